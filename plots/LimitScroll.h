#pragma once
// TLimitScroll: a small vertical spin control bound to a numeric edit field;
// each click on its arrows steps the field's number within limits and writes
// it back with the chosen decimals (the stepping is plots/LimitStep.h).

#include "plots/LimitStep.h"

#include <wx/spinbutt.h>

class wxTextCtrl;

class TLimitScroll : public wxSpinButton {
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
    const LimitStep& GetStepper() const { return m_Step; }

    // One arrow click: the field's number one step up or down.
    void StepUp();
    void StepDown();

private:
    void OnUp(wxSpinEvent& event);
    void OnDown(wxSpinEvent& event);

    wxTextCtrl* m_PEdit = nullptr;
    LimitStep m_Step;
};
