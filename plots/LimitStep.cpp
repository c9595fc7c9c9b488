/*
 * Computes the next text of a numeric field from its present text, without keeping the value
 * itself. StepUp and StepDown parse the text, apply the step, limit the result in their own
 * direction and format it with the chosen decimals.
 */
#include "plots/LimitStep.h"

#include "platform/Text.h"

namespace {

// The edit field is read as a 20-character buffer: 19 characters and the end.
constexpr std::size_t kFieldChars = 19;

float ReadField(std::string_view text) {
    return static_cast<float>(platform::ParseDouble(text.substr(0, kFieldChars)));
}

}  // namespace

void LimitStep::SetStep(float step, int mode) {
    m_nStepMode = mode;
    if (step != 0.0f) m_fStep = step;
}

bool LimitStep::SetRange(float max, float min) {
    // Written as a negated comparison so that a NaN limit is refused too.
    if (!(max > min)) return false;
    m_fMax = max;
    m_fMin = min;
    return true;
}

void LimitStep::SetDecimals(int decimals) {
    m_bExponent = decimals > 9;
    m_nDecimals = decimals >= 0 && decimals <= 9 ? decimals : 0;
}

std::string LimitStep::GetFormat() const {
    // The doubled percent sign survives formatting: 2 decimals give "%1.2f".
    return m_bExponent ? std::string("%1.1e") : platform::Format("%%1.%df", m_nDecimals);
}

std::string LimitStep::FormatValue(float value) const {
    if (m_bExponent) return platform::Format("%1.1e", static_cast<double>(value));
    return platform::Format("%1.*f", m_nDecimals, static_cast<double>(value));
}

std::string LimitStep::StepUp(std::string_view fieldText) const {
    float value = ReadField(fieldText);
    if (m_nStepMode == AddStep) {
        value += m_fStep;
    } else if (m_nStepMode == MultiplyStep) {
        // Zero times the step would stay 0, so 1 starts the sequence. With step 2 and maximum 5, 3
        // becomes 6 and is then held to 5.
        value = value == 0.0f ? 1.0f : value * m_fStep;
    }
    if (value > m_fMax) value = m_fMax;
    return FormatValue(value);
}

std::string LimitStep::StepDown(std::string_view fieldText) const {
    float value = ReadField(fieldText);
    if (m_nStepMode == AddStep) {
        value -= m_fStep;
    } else if (m_nStepMode == MultiplyStep) {
        value = value == 0.0f ? m_fMin : value / m_fStep;
    }
    if (value < m_fMin) value = m_fMin;
    return FormatValue(value);
}
