#pragma once
// What the OK buttons of the generator's settings dialogs do with the texts
// of their controls: the checks, in the dialogs' order, with the refusal each
// shows, and the record written when every check passes. The dialogs are thin
// windows over these functions.
//
// Each Apply function returns "" and writes its record when every check
// passes; otherwise it returns the first refusal's text (shown captioned
// "Vantorel": with an error icon by the signal dialogs, with none by the
// output-level dialog) and, except where said, leaves the record unchanged.
// n is the highest frequency accepted, half the generator's rate, in Hz.

#include "generator/SigGenSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Limits of the dialogs.
inline constexpr std::int32_t kSigGenShortestMs = 1;
inline constexpr std::int32_t kSigGenLongestMs = 600000;
inline constexpr float kSigGenLowestLevelDb = -96.0f;

// The texts of the edits as the dialogs read them: the first limit
// characters, as atof and atoi read them (locale-free).
inline constexpr std::size_t kSignalDialogTextLimit = 80;
inline constexpr std::size_t kOutputLevelTextLimit = 20;
float ReadDialogFloat(std::string_view text, std::size_t limit = kSignalDialogTextLimit);
std::int32_t ReadDialogInt(std::string_view text, std::size_t limit = kSignalDialogTextLimit);

// How the dialogs show their fields: frequencies and levels "%6.2f", the
// output levels and full scale "%6.3f", times "%d".
std::string FormatDialogValue(float value);
std::string FormatOutputLevelValue(float value);
std::string FormatDialogTime(std::int32_t ms);

// --- tones ---
struct ToneRowFields {
    bool enabled = false;
    std::string frequency;
    std::string level;
};
// Rows 1 to 10 in order: an enabled row needs a frequency above 0 and at most
// n, then a level from -96 to 0 dB; at least one row must be enabled. Every
// row's LinearFactor follows its level.
std::string ApplyToneDialog(const std::array<ToneRowFields, kSigGenTones>& rows, std::int32_t n,
                            std::array<ToneSettings, kSigGenTones>& tones);

// --- frequency sweep and frequency step ---
// A radio pair: which of its two is checked (none: the field stays).
enum class RadioChoice { None, First, Second };

struct FreqSweepFields {
    std::string start;
    std::string stop;
    RadioChoice type = RadioChoice::None;  // Linear / Logarithmic
    RadioChoice back = RadioChoice::None;  // Jump back / Sweep back
    bool single = false;
    std::string time;
};
std::string ApplyFreqSweepDialog(const FreqSweepFields& fields, std::int32_t n, FreqSweepSettings& sweep);

struct FreqStepFields {
    std::string start;
    std::string stop;
    RadioChoice type = RadioChoice::None;  // Linear / Octave
    std::string stepSize;
    std::optional<std::int32_t> octaveFraction;  // the selected entry's item data
    RadioChoice back = RadioChoice::None;  // Jump back / Step back
    bool single = false;
    std::string time;  // the dwell time per step
};
// The step size must be above 0 whatever the step type.
std::string ApplyFreqStepDialog(const FreqStepFields& fields, std::int32_t n, FreqStepSettings& step);

// The step dialog's octave list, in order, with its item data.
struct OctaveStepEntry {
    const char* text;
    std::int32_t fraction;
};
inline constexpr std::array<OctaveStepEntry, 8> kOctaveStepList{{
    {"1/1 Octave", 1},
    {"1/3 Octave", 3},
    {"1/6 Octave", 6},
    {"1/9 Octave", 9},
    {"1/12 Octave", 12},
    {"1/24 Octave", 24},
    {"1/48 Octave", 48},
    {"1/96 Octave", 96},
}};

// --- level sweep ---
struct LevelSweepFields {
    std::string start;
    std::string stop;
    std::string frequency;
    std::string time;
};
std::string ApplyLevelSweepDialog(const LevelSweepFields& fields, std::int32_t n, LevelSweepSettings& sweep);

// --- output level ---
// The dialog made for the ultrasonic DAQ as output, whose full scale is known
// (1.0 V): RelativeOnly 0, units 0 and 1 become Volts rms, levels of 0 or
// less become 0.5 V.
void PrepareOutputLevelForDAQ(SigGenOutputLevel& level);
// The units list under the radio rule: with "I don't know" (relativeOnly) dB
// and percent of full scale; else, unless the output is the DAQ, those two,
// and always the five voltage units.
std::vector<std::int32_t> OutputLevelUnitsChoices(bool relativeOnly, bool isDAQ);
// The entry to select: the one with the record's units, else the first.
int OutputLevelUnitsSelection(const std::vector<std::int32_t>& choices, std::int32_t units);
// The starting value both level edits take when a units entry is chosen.
const char* OutputLevelPresetText(std::int32_t units);

struct OutputLevelFields {
    bool relativeOnly = true;  // radio "I don't know ..." checked
    std::int32_t units = SIGGEN_DB_FULL_SCALE;
    std::string left;
    std::string right;
    std::string fullScale;
};
// Writes the fields into level at once (the caller's working copy), then
// checks them; returns the first refusal.
std::string ApplyOutputLevelDialog(const OutputLevelFields& fields, SigGenOutputLevel& level);
