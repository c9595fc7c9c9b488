#pragma once
// TLimitScroll: the small spin control beside a numeric edit field. A click
// on its upper half steps the field's number up, on its lower half down
// (LimitStep: add or multiply the step, held to the limit in the stepping
// direction, written back with its decimals). Writing the field sends the
// field's text event, so its owner stores the value as for typing. Drawn by
// itself as two arrow buttons, 12 x 20 in the plots' tool strips.

#include "plots/LimitStep.h"

#include <wx/control.h>

class wxTextCtrl;

class TLimitScroll : public wxControl {
public:
    // Bound to edit, with its limits and step (mode 0 adds the step).
    TLimitScroll(wxWindow* owner, int id, const wxRect& rect, wxTextCtrl* edit, float max, float min, float step);
    // For a dialog's spinner: created unbound; Initialize binds it.
    TLimitScroll(wxWindow* owner, int id, const wxRect& rect);
    void Initialize(wxTextCtrl* edit, float max, float min, float step, int mode);

    void SetStep(float step, int mode) { m_Step.SetStep(step, mode); }
    // Both limits only when max is greater than min.
    bool SetRange(float max, float min) { return m_Step.SetRange(max, min); }
    void SetDecimals(int decimals) { m_Step.SetDecimals(decimals); }
    const LimitStep& Stepping() const { return m_Step; }
    wxTextCtrl* GetEdit() const { return m_PEdit; }

    // One step up or down of the bound field (nothing without one).
    void StepUp();
    void StepDown();

    wxSize DoGetBestSize() const override { return wxSize(12, 20); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxTextCtrl* m_PEdit = nullptr;
    LimitStep m_Step;
    int m_nPressed = 0;  // 1 upper half, -1 lower half, while held
};
