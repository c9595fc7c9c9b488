#pragma once
// The stepping of a spin scroll bar bound to a numeric edit field: each click
// reads the field's number, adds or multiplies a step, keeps the result inside
// a limit in the stepping direction and writes it back with a chosen number of
// decimals. The window's scroll bar calls StepUp and StepDown on its arrows.

#include <string>
#include <string_view>

class LimitStep {
public:
    enum StepMode : int { AddStep = 0, MultiplyStep = 1 };

    LimitStep() = default;
    LimitStep(float max, float min, float step, int mode = AddStep)
        : m_fMax(max), m_fMin(min), m_fStep(step), m_nStepMode(mode) {}

    // Mode always; the step only when it is not 0.
    void SetStep(float step, int mode);
    // Both limits only when max is greater than min; false (old limits kept) otherwise.
    bool SetRange(float max, float min);
    // 0..9 decimals ("%1.0f" .. "%1.9f"); above 9 the exponent form "%1.1e";
    // below 0 no decimals.
    void SetDecimals(int decimals);

    // The text after one step up (or down) from the field's text: its first
    // 19 characters read as atof reads them (no number: 0); mode 0 adds
    // (subtracts) the step, mode 1 multiplies (divides) by it, 0 going to 1
    // up or to the minimum down; any other mode keeps the value. Up is held to
    // the maximum, down to the minimum; a value beyond the other limit stays.
    std::string StepUp(std::string_view fieldText) const;
    std::string StepDown(std::string_view fieldText) const;

    float GetMax() const { return m_fMax; }
    float GetMin() const { return m_fMin; }
    float GetStep() const { return m_fStep; }
    int GetStepMode() const { return m_nStepMode; }
    // The printf form of written values, e.g. "%1.2f".
    std::string GetFormat() const;
    // A value written as StepUp and StepDown write it.
    std::string FormatValue(float value) const;

private:
    float m_fMax = 0.0f;
    float m_fMin = 0.0f;
    float m_fStep = 1.0f;
    int m_nStepMode = AddStep;
    int m_nDecimals = 0;        // of "%1.Nf"
    bool m_bExponent = false;   // "%1.1e"
};
