#pragma once
// CSigGen: the signal generator panel. No menu item, accelerator or visible
// control opens it; the frame stops its output when monitoring starts or
// stops and when the program closes.

#include <wx/frame.h>

class CMainFrame;

class CSigGen : public wxFrame {
public:
    explicit CSigGen(CMainFrame* frame);
    // Stops playing; nothing when nothing plays.
    void StopGeneratorOutput();
};
