// The OK of each settings dialog on typed texts: its refusals in order, with
// their texts, its limits, and the record it writes.
#include "generator/SignalSettingsChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Turns a tone table into the texts the dialog rows would hold. FormatDialogValue keeps two
// decimals, so 1000 becomes "1000.00" and must read back as a valid entry. The tests replace one
// or two rows and rely on the rest passing.
std::array<ToneRowFields, kSigGenTones> ToneRows(const std::array<ToneSettings, kSigGenTones>& tones) {
    std::array<ToneRowFields, kSigGenTones> rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = {tones[i].Enabled != 0, FormatDialogValue(tones[i].Frequency), FormatDialogValue(tones[i].RelativeLevel)};
    return rows;
}

TEST(ToneDialog, EnabledRowsNeedAFrequencyAndALevelAndOneRowMustBeOn) {
    // The cases lean on these defaults. Switching row 0 off is expected to be refused, so no other
    // row may be enabled by default, and the case with row 4 off passes because row 0 is still on.
    const std::array<ToneSettings, kSigGenTones> defaults = DefaultToneTable();
    struct Case {
        const char* name;
        std::size_t row;
        ToneRowFields fields;
        const char* refusal;  // "" passes
    };
    const Case cases[] = {
        {"a frequency above n", 0, {true, "24000.01", "0"}, "Frequency must be between 0 and 24000 Hz."},
        {"a frequency of 0", 0, {true, "0", "0"}, "Frequency must be between 0 and 24000 Hz."},
        {"exactly n passes", 0, {true, "24000", "-3"}, ""},
        {"a level above 0", 0, {true, "1000", "0.5"}, "Relative Level must be between -96 and 0 dB."},
        {"a level below -96", 0, {true, "1000", "-96.01"}, "Relative Level must be between -96 and 0 dB."},
        {"-96 dB passes", 0, {true, "1000", "-96"}, ""},
        {"no row enabled", 0, {false, "1000", "0"}, "At least one tone must be enabled."},
        {"a disabled row is not checked", 4, {false, "0", "40"}, ""},
        {"a later row's refusal", 9, {true, "-5", "0"}, "Frequency must be between 0 and 24000 Hz."},
        {"text after the number is ignored, as atof reads it", 1, {true, "1500Hz", " -6 dB"}, ""},
    };
    for (const Case& c : cases) {
        std::array<ToneRowFields, kSigGenTones> rows = ToneRows(defaults);
        rows[c.row] = c.fields;
        std::array<ToneSettings, kSigGenTones> tones = defaults;
        EXPECT_EQ(ApplyToneDialog(rows, 24000, tones), c.refusal) << c.name;
        if (*c.refusal) {
            EXPECT_EQ(tones[c.row].Frequency, defaults[c.row].Frequency) << c.name;  // nothing written
            EXPECT_EQ(tones[c.row].Enabled, defaults[c.row].Enabled) << c.name;
        }
    }
    // Written on success: every row's linear factor follows its level.
    std::array<ToneRowFields, kSigGenTones> rows = ToneRows(defaults);
    // Row 1 turns on a second tone at -6 dB, a factor of 10^(-6/20), about 0.501. Row 4 is off,
    // which is why its frequency of 0 passes, yet its -20 dB must still give the factor 0.1.
    rows[1] = {true, "1500", "-6"};
    rows[4] = {false, "0", "-20"};
    std::array<ToneSettings, kSigGenTones> tones = defaults;
    ASSERT_EQ(ApplyToneDialog(rows, 24000, tones), "");
    EXPECT_EQ(tones[1].Enabled, 1);
    EXPECT_EQ(tones[1].Frequency, 1500.0f);
    EXPECT_NEAR(tones[1].LinearFactor, std::pow(10.0, -6.0 / 20.0), 1e-6);
    EXPECT_EQ(tones[4].Enabled, 0);
    EXPECT_NEAR(tones[4].LinearFactor, 0.1, 1e-6);
}

TEST(SweepAndStepDialogs, FrequenciesTimesAndTheStepSizeInTheirOrder) {
    // One set of typed texts feeds both dialogs. The sweep has no step size, so a size of 0 passes
    // there and is refused by the step dialog, hence two expected texts.
    struct Case {
        const char* name;
        std::string start, stop, size, time;
        const char* sweepRefusal;
        const char* stepRefusal;
    };
    // 4294967308 is 2^32 + 12, so a time cut to 32 bits would become 12 ms and pass; it has to be
    // refused as too long. The last case has a bad start, size and time together, and the start
    // frequency is the one reported.
    const Case cases[] = {
        {"0 and n pass", "0", "24000", "10", "1", "", ""},
        {"start above n", "24000.01", "1000", "10", "100", "Start Frequency must be between   0.00 and 24000.00 Hz.",
         "Start Frequency must be between   0.00 and 24000.00 Hz."},
        {"start below 0", "-1", "1000", "10", "100", "Start Frequency must be between   0.00 and 24000.00 Hz.",
         "Start Frequency must be between   0.00 and 24000.00 Hz."},
        {"stop above n", "100", "24000.01", "10", "100", "Stop Frequency must be between   0.00 and 24000.00 Hz.",
         "Stop Frequency must be between   0.00 and 24000.00 Hz."},
        {"a step size of 0", "100", "1000", "0", "100", "", "The Step Size must be greater than zero."},
        {"a time of 0", "100", "1000", "10", "0", "Sweep time must be between 1 and 600000 Milliseconds.",
         "Step time must be between 1 and 600000 Milliseconds."},
        {"a time above 10 minutes", "100", "1000", "10", "600001",
         "Sweep time must be between 1 and 600000 Milliseconds.", "Step time must be between 1 and 600000 Milliseconds."},
        {"10 minutes pass", "100", "1000", "10", "600000", "", ""},
        {"a time past 32 bits is not read as a small one", "100", "1000", "10", "4294967308",
         "Sweep time must be between 1 and 600000 Milliseconds.", "Step time must be between 1 and 600000 Milliseconds."},
        {"the frequencies are checked first", "-1", "1000", "0", "0",
         "Start Frequency must be between   0.00 and 24000.00 Hz.",
         "Start Frequency must be between   0.00 and 24000.00 Hz."},
    };
    for (const Case& c : cases) {
        FreqSweepSettings sweep;
        const FreqSweepSettings oldSweep = sweep;
        // Second picks the second button of each pair. A successful call stores that as sweep type
        // 2, so SweepType is the field used below to show whether a refused call wrote anything.
        FreqSweepFields sweepFields{c.start, c.stop, RadioChoice::Second, RadioChoice::Second, true, c.time};
        EXPECT_EQ(ApplyFreqSweepDialog(sweepFields, 24000, sweep), c.sweepRefusal) << c.name;
        if (*c.sweepRefusal) {
            EXPECT_EQ(sweep.SweepType, oldSweep.SweepType) << c.name;  // nothing written
        }

        FreqStepSettings step;
        FreqStepFields stepFields{c.start, c.stop, RadioChoice::Second, c.size, 12, RadioChoice::Second, true, c.time};
        EXPECT_EQ(ApplyFreqStepDialog(stepFields, 24000, step), c.stepRefusal) << c.name;
    }
    // The octave type still needs a step size above 0.
    FreqStepSettings step;
    FreqStepFields fields{"20", "20000", RadioChoice::Second, "0", 3, RadioChoice::None, false, "100"};
    EXPECT_EQ(ApplyFreqStepDialog(fields, 24000, step), "The Step Size must be greater than zero.");

    // What passes is written; a radio pair with neither checked leaves its field.
    FreqSweepSettings sweep;
    // Set to 1 before the call so that the None passed for this pair has something to preserve;
    // the check below expects the 1 to survive.
    sweep.SweepBack = 1;
    ASSERT_EQ(ApplyFreqSweepDialog({"50", "8000", RadioChoice::Second, RadioChoice::None, true, "2500"}, 24000, sweep),
              "");
    EXPECT_EQ(sweep.StartFreq, 50.0f);
    EXPECT_EQ(sweep.StopFreq, 8000.0f);
    EXPECT_EQ(sweep.SweepType, 2);
    EXPECT_EQ(sweep.SweepBack, 1);
    EXPECT_EQ(sweep.SingleSweep, 1);
    EXPECT_EQ(sweep.SweepTimeMs, 2500);
    // The step record refused above is used again. The second type button is stored as 2 but the
    // second direction button as 1, and 24 is the fraction itself, not a position in the list of
    // choices.
    fields = {"20", "20000", RadioChoice::Second, "5", 24, RadioChoice::Second, false, "100"};
    ASSERT_EQ(ApplyFreqStepDialog(fields, 24000, step), "");
    EXPECT_EQ(step.StepType, 2);
    EXPECT_EQ(step.OctaveFraction, 24);
    EXPECT_EQ(step.StepBack, 1);
    EXPECT_EQ(step.SinglePass, 0);
    EXPECT_EQ(step.DwellTimeMs, 100);
    EXPECT_EQ(kOctaveStepList[1].fraction, 3);
    EXPECT_STREQ(kOctaveStepList[7].text, "1/96 Octave");
}

TEST(LevelSweepDialog, LevelsFrequencyAndTimeInTheirOrder) {
    struct Case {
        const char* name;
        LevelSweepFields fields;
        const char* refusal;
    };
    // Both ends of the level range, -96 and 0, are allowed. A frequency of 0 is refused here
    // although the frequency sweep accepts it as a start, so the two dialogs can't share one range
    // check.
    const Case cases[] = {
        {"-96 to 0 passes", {"-96", "0", "1000", "1000"}, ""},
        {"start below -96", {"-96.01", "0", "1000", "1000"}, "Start Level must be between   0.00 and -96.00 dB."},
        {"start above 0", {"1", "0", "1000", "1000"}, "Start Level must be between   0.00 and -96.00 dB."},
        {"stop below -96", {"-20", "-100", "1000", "1000"}, "Stop Level must be between   0.00 and -96.00 dB."},
        {"frequency 0", {"-20", "0", "0", "1000"}, "Frequency must be between 0 and 24000 Hz."},
        {"frequency above n", {"-20", "0", "24000.01", "1000"}, "Frequency must be between 0 and 24000 Hz."},
        {"time 0", {"-20", "0", "1000", "0"}, "Sweep time must be between 1 and 600000 Milliseconds."},
    };
    for (const Case& c : cases) {
        LevelSweepSettings sweep;
        EXPECT_EQ(ApplyLevelSweepDialog(c.fields, 24000, sweep), c.refusal) << c.name;
        // A refused call must leave the start level at its default, so typing 1 still reads -20
        // afterwards. A call that passes stores the typed start, read here through ReadDialogFloat
        // so that both sides are the same float.
        EXPECT_EQ(sweep.StartLevel, *c.refusal ? -20.0f : ReadDialogFloat(c.fields.start)) << c.name;
    }
}

TEST(OutputLevelDialog, EachUnitHasItsRangeAndItsMessage) {
    struct Case {
        const char* name;
        bool relativeOnly;
        std::int32_t units;
        const char* left;
        const char* right;
        const char* volts;
        const char* refusal;
    };
    // The absolute decibel units take their range from the full scale: its value in that unit is
    // the top, and the bottom lies 96 dB lower. At 1 V that is 60 to -36 dBmV. The top itself
    // passes, and so does -96 dB FS, but -96 dBV is refused, as is 0 percent. Either channel can
    // cause the refusal, and with relativeOnly set a full scale of 0 volts doesn't matter.
    const Case cases[] = {
        {"dB FS in range", true, 0, "-96", "0", "0", ""},
        {"dB FS above 0", true, 0, "-6", "0.5", "1", "Output Level must be between 0.0 and -96 dB"},
        {"percent of 0", true, 1, "0", "50", "1", "Output Level must be between 0.0 and 100 percent"},
        {"percent of 100", true, 1, "100", "50", "1", ""},
        {"no full scale while it is known", false, 2, "0.5", "0.5", "0", "Full Scale Level must be greater than 0.0 volts"},
        {"volts above full scale", false, 2, "0.5", "2.5", "2", "Output Level must be between 0.0 and 2.000000 volts"},
        {"millivolts", false, 3, "1000.5", "1", "1", "Output Level must be between 0.0 and 1000.000000 millivolts"},
        {"dBV at 1 V: up to 0", false, 4, "0", "-95.9", "1", ""},
        {"dBV at 1 V: -96 itself is out", false, 4, "-96", "-6", "1",
         "Output Level must be between 0.000000 and -96.000000 dBV"},
        {"dBmV at 1 V", false, 5, "61", "0", "1", "Output Level must be between 60.000000 and -36.000000 dBmV"},
        {"dBu at 1 V: up to 2.21395", false, 6, "2.2139", "-90", "1", ""},
        {"dBu above", false, 6, "2.22", "-90", "1", "Output Level must be between 2.213950 and -93.786049 dBu"},
        {"an unknown unit passes", false, 9, "1e9", "-1e9", "1", ""},
    };
    for (const Case& c : cases) {
        SigGenOutputLevel level;
        EXPECT_EQ(ApplyOutputLevelDialog({c.relativeOnly, c.units, c.left, c.right, c.volts}, level), c.refusal)
            << c.name;
        // Written into the working copy whatever the checks say.
        EXPECT_EQ(level.Units, c.units) << c.name;
        EXPECT_EQ(level.RelativeOnly, c.relativeOnly ? 1 : 0) << c.name;
    }
    // The texts are read to 20 characters.
    SigGenOutputLevel level;
    // The 12 lies beyond the twentieth character, so the number read is minus zero, which compares
    // equal to 0. Reading the whole text would give -12, also within range, so the stored level is
    // what tells the two apart.
    EXPECT_EQ(ApplyOutputLevelDialog({true, 0, "-0000000000000000000012", "-6", "1"}, level), "");
    EXPECT_EQ(level.LeftLevel, 0.0f);
}

TEST(OutputLevelDialog, TheDAQsKnownFullScaleOffersOnlyVoltageUnits) {
    SigGenOutputLevel level;
    // As decibels, -6 would convert to about 0.501 V, so the exact 0.5 expected below shows that
    // it is replaced by a fixed value, while 0.25 fits a full scale of 1 V and is kept.
    level.LeftLevel = -6.0f;
    level.RightLevel = 0.25f;
    level.FullScaleVolts = 3.0f;
    PrepareOutputLevelForDAQ(level);
    EXPECT_EQ(level.FullScaleVolts, 1.0f);
    EXPECT_EQ(level.RelativeOnly, 0);
    EXPECT_EQ(level.Units, SIGGEN_VOLTS_RMS);
    EXPECT_EQ(level.LeftLevel, 0.5f);
    EXPECT_EQ(level.RightLevel, 0.25f);
    // A unit that already measures voltage must survive the call, so preparing the level again
    // keeps the user's choice.
    level.Units = SIGGEN_DBU_RMS;
    PrepareOutputLevelForDAQ(level);
    EXPECT_EQ(level.Units, SIGGEN_DBU_RMS);

    using Units = std::vector<std::int32_t>;
    // The first argument limits the list to the two relative units and wins over the second, which
    // on its own removes those two and leaves the voltage units.
    EXPECT_EQ(OutputLevelUnitsChoices(true, false), (Units{0, 1}));
    EXPECT_EQ(OutputLevelUnitsChoices(true, true), (Units{0, 1}));
    EXPECT_EQ(OutputLevelUnitsChoices(false, false), (Units{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(OutputLevelUnitsChoices(false, true), (Units{2, 3, 4, 5, 6}));
    // The result is a position in the offered list, not a unit: unit 4 stands third in 2 to 6,
    // hence 2.
    EXPECT_EQ(OutputLevelUnitsSelection(Units{2, 3, 4, 5, 6}, 4), 2);
    EXPECT_EQ(OutputLevelUnitsSelection(Units{2, 3, 4, 5, 6}, 0), 0);  // not offered: the first
    EXPECT_STREQ(OutputLevelPresetText(SIGGEN_VOLTS_RMS), "1.0");
    EXPECT_STREQ(OutputLevelPresetText(SIGGEN_PERCENT_FULL_SCALE), "100.0");
    EXPECT_STREQ(OutputLevelPresetText(SIGGEN_MILLIVOLTS_RMS), "100.0");
    EXPECT_STREQ(OutputLevelPresetText(SIGGEN_DBU_RMS), "0.0");
    // Both formatters pad to six characters and let longer numbers grow, with three decimals here
    // and two below. The reading side therefore has to accept leading blanks.
    EXPECT_EQ(FormatOutputLevelValue(0.5f), " 0.500");
    EXPECT_EQ(FormatDialogValue(1000.0f), "1000.00");
    EXPECT_EQ(FormatDialogValue(-6.0f), " -6.00");
}

}  // namespace
