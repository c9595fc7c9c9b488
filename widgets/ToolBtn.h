#pragma once
// CToolBtn: the program's bitmap push button. It shows its Up bitmap, its
// Down bitmap while pressed or latched, and its Grey bitmap while greyed
// (greyed wins over latched, latched over pressed); nothing else is drawn.
// A click sends wxEVT_BUTTON with the button's id to its parent, also while
// greyed: owners decide what a greyed click does. Resting the pointer 250 ms
// over it shows its tip below it, left edge at the button's centre.

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/timer.h>

#include <string>

class wxPopupWindow;

class CToolBtn : public wxControl {
public:
    // Tips of 256 characters or more are not taken.
    static constexpr std::size_t kMaxTip = 255;
    // Hover timers: the rest before the tip (201) and the watch while it
    // shows (202), both 250 ms.
    static constexpr int kRestTimer = 201;
    static constexpr int kWatchTimer = 202;
    static constexpr int kTimerMs = 250;

    // Creates the window at once (1 x 1 at the parent's origin; the owner
    // moves it). grey and tip may be null.
    CToolBtn(wxWindow* parent, int id, const char* up, const char* down, const char* grey, const char* tip);
    ~CToolBtn() override;

    void ReloadBitmaps();
    // Only with a Grey bitmap; repaints at once.
    void SetGreyed();
    void ClearGreyed();
    void SetLatched(std::uint8_t state);  // latched when state is 1
    void LatchDown();
    void ReleaseLatch();
    bool IsGreyed() const { return m_bGreyed; }
    bool IsLatched() const { return m_bLatched; }
    const std::string& GetTip() const { return m_szTip; }
    // The bitmap the button shows now: 0 Up, 1 Down, 2 Grey.
    int ShownBitmap() const;
    const wxBitmap& GetUpBitmap() const { return m_Up; }

    void ShowToolTip();
    void HideToolTip();
    bool IsTipShown() const { return m_bTipShown; }
    // The tip window while it shows (tests look at it).
    wxPopupWindow* GetTipWindow() const { return m_pTip; }

    // Sends the button's command as a click does.
    void Click();

    wxSize DoGetBestSize() const override;

private:
    void LoadBitmaps();
    void RepaintNow();
    void OnPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);

    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
    bool m_bGreyed = false;
    bool m_bLatched = false;
    bool m_bPressed = false;
    std::string m_szUp, m_szDown, m_szGrey;
    wxBitmap m_Up, m_Down, m_Grey;
    std::string m_szTip;
    wxPoint m_LastCursor;
    bool m_bTipShown = false;
    wxPopupWindow* m_pTip = nullptr;
    wxTimer m_RestTimer;
    wxTimer m_WatchTimer;
};
