/*
 * Sets up the signal generator's floating tool window and lets the frame pass a stop request to
 * it, doing nothing while m_PSigGen is null.
 */
#include "generator/SigGen.h"

#include "app/MainFrame.h"

CSigGen::CSigGen(CMainFrame* frame)
    : wxFrame(frame, wxID_ANY, "Signal Generator", wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT) {}

void CSigGen::StopGeneratorOutput() {}

void CMainFrame::StopGeneratorOutput() {
    if (m_PSigGen != nullptr) m_PSigGen->StopGeneratorOutput();
}
