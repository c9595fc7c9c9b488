#pragma once
// TLimitScroll: a small vertical spin control bound to a numeric edit field;
// each click on its arrows steps the field's number within limits and writes
// it back with the chosen decimals (the stepping is plots/LimitStep.h).
// Drawn by itself as two arrow halves: GTK's own spin button needs some
// 71 x 34 pixels and is clipped to a sliver in the plots' 12 x 20.

#include "plots/LimitStep.h"

#include <wx/control.h>

class wxTextCtrl;

class TLimitScroll : public wxControl {
public:
    // A child of owner in the rectangle, bound to edit (not owned), with its
    // limits and step; adds the step, no decimals. Hidden until the owner
    // shows it.
    TLimitScroll(wxWindow* owner, int id, const wxRect& rect, wxTextCtrl* edit, float max, float min, float step);
    // For a spin control made elsewhere: binds it afterwards.
    TLimitScroll() = default;
    bool Create(wxWindow* owner, int id, const wxRect& rect);
    void Initialize(wxTextCtrl* edit, float max, float min, float step, int mode);

    void SetStep(float step, int mode) { m_Step.SetStep(step, mode); }
    bool SetRange(float max, float min) { return m_Step.SetRange(max, min); }
    void SetDecimals(int decimals) { m_Step.SetDecimals(decimals); }

    // One arrow click: the field's number one step up or down.
    void StepUp();
    void StepDown();

protected:
    wxSize DoGetBestSize() const override { return {12, 20}; }

private:
    void OnPaint(wxPaintEvent& event);
    // A press on the upper half steps up, on the lower half down.
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxTextCtrl* m_PEdit = nullptr;
    LimitStep m_Step;
    int m_nPressed = 0;  // 1 upper half, -1 lower half, while held
};
