#pragma once
// CSigGen: the signal generator panel, a small tool window with Run, Stop and
// Level and, per channel, a signal list with a Details button. What it does is
// SigGenState's (toolkit-free); this window shows what that decides and hands
// it the clicks. No menu item, accelerator or visible control opens it: the
// frame's OnSignalGenerator (code and tests only) makes and closes it.

#include "generator/SigGenState.h"

#include <wx/font.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <array>
#include <vector>

class CSigGen;
class wxButton;
class wxChoice;

// The frame as the generator panel sees it: the generator's settings, sound
// port, monitoring flag and status bar (SigGenHost), and whether a panel is the
// one it opened (it then closes that panel through its toggle).
class SigGenPanelHost : public SigGenHost {
public:
    virtual bool IsHeldPanel(const CSigGen* /*panel*/) const { return false; }
};

class CSigGen : public wxFrame, public SigGenState {
public:
    enum : int {
        IDC_RUN = 401,
        IDC_STOP = 402,
        IDC_LEVEL = 403,
        IDC_LEFT_SIGNAL = 404,
        IDC_RIGHT_SIGNAL = 405,
        IDC_LEFT_DETAILS = 406,
        IDC_RIGHT_DETAILS = 407,
    };
    static constexpr int IDT_SIGGEN_STOP = 302;
    // The window's size in the full and in the compact layout (output
    // running: Stop alone); the full layout is 56 pixels wider than the
    // original's 216, for GTK's drop-down lists.
    static constexpr int kWidth = 272;
    static constexpr int kHeight = 120;
    static constexpr int kCompactWidth = 56;
    static constexpr int kCompactHeight = 58;

    // The host is taken now (it outlives the panel); the window is made by
    // Create.
    explicit CSigGen(SigGenPanelHost& host);
    ~CSigGen() override;

    // Makes the window at rect's top-left corner (its size is the panel's
    // own), its controls and the first build. False when the window cannot
    // be made.
    bool Create(wxWindow* parent, const wxRect& rect);

    wxButton* GetRunButton() const { return m_PRunButton; }
    wxButton* GetStopButton() const { return m_PStopButton; }
    wxChoice* GetSignalList(int channel) const { return channel == 1 ? m_PRightSignalList : m_PLeftSignalList; }
    wxButton* GetDetailsButton(int channel) const {
        return channel == 1 ? m_PRightDetailsButton : m_PLeftDetailsButton;
    }
    bool IsStopTimerRunning() const { return m_StopTimer.IsRunning(); }
    int GetStopTimerInterval() const { return m_StopTimer.GetInterval(); }
    // What the panel paints, into a bitmap of its client size.
    wxBitmap RenderBitmap() const;

protected:
    // The seven controls, then the first build; called at the end of Create.
    virtual void CreateControls();

    void ArrangeControls(bool compact) override;
    void SetPanelCaption(const char* caption) override;
    void EnableRunStop(bool enabled) override;
    void ShowDetailsEnabled(bool left, bool right) override;
    void ShowSignalList(int channel, const SigGenSignalList& list) override;
    void RepaintPanel() override;
    void SetStopTimer(int ms) override;
    void KillStopTimer() override;
    bool RunSignalDialog(SigGenChannelSettings& settings, std::int32_t n) override;
    bool RunOutputLevelDialog(SigGenOutputLevel& level, bool isDAQ) override;

private:
    void Draw(wxDC& dc) const;
    void OnPaint(wxPaintEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSignalSelected(wxCommandEvent& event);
    void OnRightSignalFocusEvent(wxFocusEvent& event);

    SigGenPanelHost& m_Host;
    wxButton* m_PRunButton = nullptr;
    wxButton* m_PStopButton = nullptr;
    wxButton* m_PLevelButton = nullptr;
    wxChoice* m_PLeftSignalList = nullptr;
    wxChoice* m_PRightSignalList = nullptr;
    wxButton* m_PLeftDetailsButton = nullptr;
    wxButton* m_PRightDetailsButton = nullptr;
    // The item data of each list's entries (the signal codes).
    std::array<std::vector<std::int32_t>, 2> m_ListCodes;
    wxFont m_Font;
    wxTimer m_StopTimer;
};
