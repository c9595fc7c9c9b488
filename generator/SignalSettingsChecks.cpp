/*
 * Parses the texts of the generator's dialogs into numbers, tests them against the frequency,
 * level and time limits, and hands back an empty string or the message to show. The tone, sweep,
 * step and level sweep functions fill a local copy of the record and assign it only after the last
 * test, so a refusal halfway leaves no mix of old and new values. The sweep and step dialogs share
 * one template, which reaches that copy through references. ApplyOutputLevelDialog instead writes
 * into its record first and tests afterwards.
 */
#include "generator/SignalSettingsChecks.h"

#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace {

// "Start Frequency must be between %6.2f and %6.2f Hz." and its like.
std::string CheckFrequencySpan(float start, float stop, std::int32_t n) {
    // Both ends are accepted, and the two frequencies are not compared with each other, so a span
    // from 20000 down to 20 Hz passes when n is 24000. Start is tested first, so its message wins
    // when both are out of range.
    const double limit = n;
    if (start > limit || start < 0.0f)
        return platform::Format("Start Frequency must be between %6.2f and %6.2f Hz.", 0.0, limit);
    if (stop > limit || stop < 0.0f)
        return platform::Format("Stop Frequency must be between %6.2f and %6.2f Hz.", 0.0, limit);
    return {};
}

bool OutsideTimeLimits(std::int32_t ms) { return ms < kSigGenShortestMs || ms > kSigGenLongestMs; }

std::string TimeRefusal(const char* what) {
    return platform::Format("%s time must be between %ld and %ld Milliseconds.", what,
                            static_cast<long>(kSigGenShortestMs), static_cast<long>(kSigGenLongestMs));
}

template <class T> void SetFromRadio(RadioChoice choice, T& field, T first, T second) {
    if (choice == RadioChoice::First) field = first;
    else if (choice == RadioChoice::Second) field = second;
}

}  // namespace

float ReadDialogFloat(std::string_view text, std::size_t limit) {
    return static_cast<float>(platform::ParseDouble(text.substr(0, limit)));
}

std::int32_t ReadDialogInt(std::string_view text, std::size_t limit) {
    return platform::ParseInt32(text.substr(0, limit));
}

std::string FormatDialogValue(float value) { return platform::Format("%6.2f", static_cast<double>(value)); }
std::string FormatOutputLevelValue(float value) { return platform::Format("%6.3f", static_cast<double>(value)); }
std::string FormatDialogTime(std::int32_t ms) { return platform::Format("%d", ms); }

std::string ApplyToneDialog(const std::array<ToneRowFields, kSigGenTones>& rows, std::int32_t n,
                            std::array<ToneSettings, kSigGenTones>& tones) {
    std::array<ToneSettings, kSigGenTones> table = tones;
    bool any = false;
    for (std::size_t i = 0; i < table.size(); ++i) {
        ToneSettings& t = table[i];
        t.Enabled = rows[i].enabled ? 1 : 0;
        t.Frequency = ReadDialogFloat(rows[i].frequency);
        t.RelativeLevel = ReadDialogFloat(rows[i].level);
        // Only enabled rows are tested. A disabled row keeps what was typed, even a level outside
        // the limits, and still gets its factor below.
        if (t.Enabled) {
            any = true;
            if (t.Frequency > static_cast<float>(n) || t.Frequency <= 0.0f)
                return platform::Format("Frequency must be between 0 and %d Hz.", n);
            if (t.RelativeLevel > 0.0f || t.RelativeLevel < kSigGenLowestLevelDb)
                return platform::Format("Relative Level must be between %d and %d dB.", -96, 0);
        }
        // Amplitude ratio of the level: 0 dB gives 1, -20 dB gives 10^-1 = 0.1. It has to be
        // renewed whenever RelativeLevel changes, as the tone builder scales by this factor and
        // not by the decibels.
        t.LinearFactor = static_cast<float>(std::pow(10.0, t.RelativeLevel / 20.0));
    }
    if (!any) return "At least one tone must be enabled.";
    tones = table;
    return {};
}

namespace {

// The record fields that the sweep and the step dialogs both edit.
struct PassRecord {
    // These are bound by position from a braced list, and neighbours share a type (start and stop,
    // back and single), so two swapped entries would compile and store into the wrong field. The
    // referenced record must outlive the call.
    float& start;
    float& stop;
    std::int32_t& type;
    std::uint8_t& back;
    std::uint8_t& single;
    std::int32_t& time;
};

// The two dialogs' OK in their common order: the span, the type radios, what
// only the step dialog reads (middle), the back radios and the single check
// box, the time.
template <class Fields, class Middle>
std::string ApplyPass(const Fields& fields, std::int32_t n, PassRecord out, const char* timeName, Middle middle) {
    // Values go into the record before they are tested, so callers must pass references to a copy
    // and commit it only on an empty result.
    out.start = ReadDialogFloat(fields.start);
    out.stop = ReadDialogFloat(fields.stop);
    if (std::string refusal = CheckFrequencySpan(out.start, out.stop, n); !refusal.empty()) return refusal;
    SetFromRadio(fields.type, out.type, 1, 2);
    // Running here fixes the order of the messages: a bad step size is reported after a bad
    // frequency but before a bad time.
    if (std::string refusal = middle(); !refusal.empty()) return refusal;
    // T is named because the literals are int and the field is std::uint8_t, so deduction would
    // give two different types.
    SetFromRadio<std::uint8_t>(fields.back, out.back, 0, 1);
    out.single = fields.single ? 1 : 0;
    out.time = ReadDialogInt(fields.time);
    if (OutsideTimeLimits(out.time)) return TimeRefusal(timeName);
    return {};
}

}  // namespace

std::string ApplyFreqSweepDialog(const FreqSweepFields& fields, std::int32_t n, FreqSweepSettings& sweep) {
    FreqSweepSettings s = sweep;
    std::string refusal = ApplyPass(fields, n, {s.StartFreq, s.StopFreq, s.SweepType, s.SweepBack, s.SingleSweep, s.SweepTimeMs},
                                    "Sweep", [] { return std::string(); });
    if (refusal.empty()) sweep = s;
    return refusal;
}

std::string ApplyFreqStepDialog(const FreqStepFields& fields, std::int32_t n, FreqStepSettings& step) {
    FreqStepSettings s = step;
    std::string refusal =
        ApplyPass(fields, n, {s.StartFreq, s.StopFreq, s.StepType, s.StepBack, s.SinglePass, s.DwellTimeMs}, "Step",
                  [&]() -> std::string {
                      // Checked whatever the step type.
                      s.StepSize = ReadDialogFloat(fields.stepSize);
                      if (s.StepSize <= 0.0f) return "The Step Size must be greater than zero.";
                      // With no entry selected the optional is empty and the record's earlier
                      // fraction stays.
                      if (fields.octaveFraction) s.OctaveFraction = *fields.octaveFraction;
                      return {};
                  });
    if (refusal.empty()) step = s;
    return refusal;
}

std::string ApplyLevelSweepDialog(const LevelSweepFields& fields, std::int32_t n, LevelSweepSettings& sweep) {
    LevelSweepSettings s = sweep;
    s.StartLevel = ReadDialogFloat(fields.start);
    s.StopLevel = ReadDialogFloat(fields.stop);
    s.Frequency = ReadDialogFloat(fields.frequency);
    s.SweepTimeMs = ReadDialogInt(fields.time);
    auto outside = [](float level) { return level > 0.0f || level < kSigGenLowestLevelDb; };
    if (outside(s.StartLevel)) return platform::Format("Start Level must be between %6.2f and %6.2f dB.", 0.0, -96.0);
    if (outside(s.StopLevel)) return platform::Format("Stop Level must be between %6.2f and %6.2f dB.", 0.0, -96.0);
    if (s.Frequency <= 0.0f || s.Frequency > static_cast<float>(n))
        return platform::Format("Frequency must be between 0 and %d Hz.", n);
    if (OutsideTimeLimits(s.SweepTimeMs)) return TimeRefusal("Sweep");
    sweep = s;
    return {};
}

void PrepareOutputLevelForDAQ(SigGenOutputLevel& level) {
    level.FullScaleVolts = 1.0f;
    level.RelativeOnly = 0;
    if (level.Units == SIGGEN_DB_FULL_SCALE || level.Units == SIGGEN_PERCENT_FULL_SCALE) level.Units = SIGGEN_VOLTS_RMS;
    // 0.5 lies inside the (0, 1] volts that ApplyOutputLevelDialog accepts at this full scale.
    if (level.LeftLevel <= 0.0f) level.LeftLevel = 0.5f;
    if (level.RightLevel <= 0.0f) level.RightLevel = 0.5f;
}

std::vector<std::int32_t> OutputLevelUnitsChoices(bool relativeOnly, bool isDAQ) {
    // With relativeOnly set, isDAQ plays no part. The order matters, since
    // OutputLevelUnitsSelection returns a position in this list: Volts rms is entry 2 normally but
    // entry 0 for the DAQ.
    if (relativeOnly) return {SIGGEN_DB_FULL_SCALE, SIGGEN_PERCENT_FULL_SCALE};
    std::vector<std::int32_t> choices;
    if (!isDAQ) choices = {SIGGEN_DB_FULL_SCALE, SIGGEN_PERCENT_FULL_SCALE};
    for (std::int32_t u : {SIGGEN_VOLTS_RMS, SIGGEN_MILLIVOLTS_RMS, SIGGEN_DBV_RMS, SIGGEN_DBMV_RMS, SIGGEN_DBU_RMS})
        choices.push_back(u);
    return choices;
}

int OutputLevelUnitsSelection(const std::vector<std::int32_t>& choices, std::int32_t units) {
    const auto it = std::find(choices.begin(), choices.end(), units);
    return it == choices.end() ? 0 : static_cast<int>(it - choices.begin());
}

const char* OutputLevelPresetText(std::int32_t units) {
    switch (units) {
    case SIGGEN_PERCENT_FULL_SCALE: return "100.0";
    case SIGGEN_VOLTS_RMS: return "1.0";
    case SIGGEN_MILLIVOLTS_RMS: return "100.0";
    // The decibel units land here: 0 is full scale in dB of full scale, 1 V in dBV and 1 mV in
    // dBmV.
    default: return "0.0";
    }
}

std::string ApplyOutputLevelDialog(const OutputLevelFields& fields, SigGenOutputLevel& level) {
    level.RelativeOnly = fields.relativeOnly ? 1 : 0;
    level.Units = fields.units;
    level.LeftLevel = ReadDialogFloat(fields.left, kOutputLevelTextLimit);
    level.RightLevel = ReadDialogFloat(fields.right, kOutputLevelTextLimit);
    level.FullScaleVolts = ReadDialogFloat(fields.fullScale, kOutputLevelTextLimit);

    const float v = level.FullScaleVolts;
    // With relativeOnly the full scale is unknown and may be left empty; the dB and percent cases
    // below do not use v.
    if (v <= 0.0f && level.RelativeOnly != 1) return "Full Scale Level must be greater than 0.0 volts";
    // Both sides are judged together, so one bad level refuses the pair and the message does not
    // say which.
    const float levels[] = {level.LeftLevel, level.RightLevel};
    // Levels in (low, high], or [low, high] with closedLow.
    auto outside = [&](float low, float high, bool closedLow) {
        return std::any_of(std::begin(levels), std::end(levels), [&](float l) {
            return (closedLow ? l < low : l <= low) || l > high;
        });
    };
    // The decibel-of-volts units: h is the level of full scale.
    auto decibelRefusal = [&](float h, const char* unit) -> std::string {
        // The range is 96 dB wide and open below: with h = 0 a level of 0 passes and -96 is
        // refused.
        if (!outside(h - 96.0f, h, false)) return {};
        return platform::Format("Output Level must be between %f and %f %s", static_cast<double>(h),
                                static_cast<double>(h - 96.0f), unit);
    };
    switch (level.Units) {
    case SIGGEN_DB_FULL_SCALE:
        // Here the lower end is closed, so -96 dB itself passes, unlike in the units measured from
        // volts.
        if (outside(kSigGenLowestLevelDb, 0.0f, true)) return "Output Level must be between 0.0 and -96 dB";
        return {};
    case SIGGEN_PERCENT_FULL_SCALE:
        if (outside(0.0f, 100.0f, false)) return "Output Level must be between 0.0 and 100 percent";
        return {};
    case SIGGEN_VOLTS_RMS:
        if (outside(0.0f, v, false))
            return platform::Format("Output Level must be between 0.0 and %f volts", static_cast<double>(v));
        return {};
    case SIGGEN_MILLIVOLTS_RMS:
        if (outside(0.0f, 1000.0f * v, false))
            return platform::Format("Output Level must be between 0.0 and %f millivolts",
                                    static_cast<double>(1000.0f * v));
        return {};
    case SIGGEN_DBV_RMS: return decibelRefusal(20.0f * std::log10(v), "dBV");
    // A full scale of 1 V is 20 x log10(1000) = 60 dBmV, so levels above -36 and up to 60 pass.
    case SIGGEN_DBMV_RMS: return decibelRefusal(20.0f * std::log10(1000.0f * v), "dBmV");
    case SIGGEN_DBU_RMS: return decibelRefusal(20.0f * std::log10(v) + 2.21395f, "dBu");
    default: return {};
    }
}
