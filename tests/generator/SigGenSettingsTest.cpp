// The generator's settings: defaults, the level factor of every unit, and the
// signal-type rules the panel uses.
#include "generator/SigGenSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Compares the floats exactly, which works because the values are whole numbers that a float holds
// without rounding.
TEST(SigGenDefaults, AFreshRecordIsTheStartingSetting) {
    const SigGenChannelSettings s;
    EXPECT_EQ(s.SignalType, SIGGEN_TONE_1KHZ);
    EXPECT_EQ(s.FreqSweep.StartFreq, 1000.0f);
    EXPECT_EQ(s.FreqSweep.StopFreq, 2000.0f);
    EXPECT_EQ(s.FreqSweep.SweepTimeMs, 10000);
    EXPECT_EQ(s.FreqSweep.SweepType, 1);
    EXPECT_EQ(s.FreqSweep.SingleSweep + s.FreqSweep.SweepBack, 0);
    EXPECT_EQ(s.FreqStep.StartFreq, 20.0f);
    EXPECT_EQ(s.FreqStep.StopFreq, 22000.0f);
    EXPECT_EQ(s.FreqStep.StepSize, 1000.0f);
    EXPECT_EQ(s.FreqStep.OctaveFraction, 3);
    EXPECT_EQ(s.FreqStep.DwellTimeMs, 1000);
    EXPECT_EQ(s.FreqStep.StepType, 1);
    EXPECT_EQ(s.FreqStep.SinglePass + s.FreqStep.StepBack, 0);
    EXPECT_EQ(s.LevelSweep.StartLevel, -20.0f);
    EXPECT_EQ(s.LevelSweep.StopLevel, 0.0f);
    EXPECT_EQ(s.LevelSweep.Frequency, 1000.0f);
    EXPECT_EQ(s.LevelSweep.SweepTimeMs, 10000);
    for (int k = 0; k < kSigGenTones; ++k) {
        const ToneSettings& t = s.Tones[static_cast<std::size_t>(k)];
        EXPECT_EQ(t.Enabled, k == 0 ? 1 : 0) << k;
        // The tones start as a row of multiples of 1 kHz: index 0 is 1000 Hz, index 1 is 2000 Hz,
        // and so on. Only the first is switched on.
        EXPECT_EQ(t.Frequency, (k + 1) * 1000.0f) << k;
        EXPECT_EQ(t.RelativeLevel, 0.0f) << k;
        EXPECT_EQ(t.LinearFactor, 1.0f) << k;
    }
    SigGenOutputLevel level;
    EXPECT_EQ(level.Units, SIGGEN_DB_FULL_SCALE);
    EXPECT_EQ(level.RelativeOnly, 1);
    EXPECT_EQ(level.FullScaleVolts, 1.0f);
    // Both channels start at -6 dB of full scale: 10 to the power of -6/20 is 0.501187.
    EXPECT_NEAR(level.GetLevelFactor(0), 0.501187, 1e-6);
    EXPECT_NEAR(level.GetLevelFactor(1), 0.501187, 1e-6);
}

// Each unit is first turned into volts or a plain ratio and then related to full scale. For 40
// dBmV, 10 to the power of 40/20 gives 100 mV, which is 0.1 of 1 V; -6 dBV is 0.501 V, which is
// 0.2506 of 2 V. Results above 1 are held to 1, and results of 0 or less become 1 too, so a level
// of 0 percent is full scale and not silence. Unknown units give 1 whatever the level.
TEST(SigGenLevelFactor, EachUnitGivesItsFractionOfFullScaleHeldToZeroToOne) {
    struct Case {
        const char* name;
        std::int32_t units;
        float level;
        float volts;
        double factor;
    };
    const Case cases[] = {
        {"0 dB full scale", 0, 0.0f, 1.0f, 1.0},
        {"-20 dB full scale", 0, -20.0f, 1.0f, 0.1},
        {"+6 dB full scale plays at full scale", 0, 6.0f, 1.0f, 1.0},
        {"50 percent", 1, 50.0f, 1.0f, 0.5},
        {"0 percent plays at full scale", 1, 0.0f, 1.0f, 1.0},
        {"0.25 V of 2 V", 2, 0.25f, 2.0f, 0.125},
        {"2 V of 1 V is clamped", 2, 2.0f, 1.0f, 1.0},
        {"negative volts play at full scale", 2, -0.5f, 1.0f, 1.0},
        {"100 mV of 1 V", 3, 100.0f, 1.0f, 0.1},
        {"-6 dBV of 1 V", 4, -6.0f, 1.0f, std::pow(10.0, -6.0 / 20.0)},
        {"-6 dBV of 2 V", 4, -6.0f, 2.0f, std::pow(10.0, -6.0 / 20.0) / 2.0},
        {"40 dBmV of 1 V", 5, 40.0f, 1.0f, 0.1},
        {"0 dBu of 1 V", 6, 0.0f, 1.0f, 0.775},
        {"units 7 ignore the level", 7, -40.0f, 1.0f, 1.0},
        {"negative units too", -1, -40.0f, 1.0f, 1.0},
    };
    for (const Case& c : cases) {
        SigGenOutputLevel level;
        level.Units = c.units;
        level.LeftLevel = c.level;
        // Far from the levels in the table, so that a factor taken from the wrong channel shows
        // up.
        level.RightLevel = -96.0f;
        level.FullScaleVolts = c.volts;
        EXPECT_NEAR(level.GetLevelFactor(0), c.factor, 1e-6) << c.name;
    }
}

// Asking for a factor can write to the record: a full scale that is not positive is replaced by 1
// V before the division. Callers that pass the frame's own record must expect this change.
TEST(SigGenLevelFactor, AFullScaleOfZeroOrLessBecomesOneVoltInTheRecord) {
    SigGenOutputLevel level;
    level.Units = SIGGEN_VOLTS_RMS;
    level.RightLevel = 0.3f;
    level.FullScaleVolts = 0.0f;
    EXPECT_NEAR(level.GetLevelFactor(1), 0.3, 1e-6);
    EXPECT_EQ(level.FullScaleVolts, 1.0f);  // the change stays
    level.FullScaleVolts = -2.0f;
    // With the repaired full scale, 1.5 V of 1 V is over the limit and is held to 1. The factor
    // alone would not reveal the repair, so the field is checked as well.
    level.RightLevel = 1.5f;
    EXPECT_EQ(level.GetLevelFactor(1), 1.0);
    EXPECT_EQ(level.FullScaleVolts, 1.0f);
    // Not-a-number fails every ordered comparison, so it could slip through a plain range check;
    // the factor must still come out as 1.
    level.RightLevel = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(level.GetLevelFactor(1), 1.0);
}

TEST(SigGenSignalTypes, OnlySinglePassSweepsAndStepsPlayOnceAndOnlyParametricTypesHaveDetails) {
    SigGenChannelSettings s;
    // Both single flags are off in a fresh record, so no entry of the list may count as one-shot
    // yet.
    for (const SigGenSignalEntry& e : kSigGenSignalList) {
        s.SignalType = e.code;
        EXPECT_FALSE(IsOneShotSignal(s)) << e.text;
    }
    s.FreqSweep.SingleSweep = 1;
    s.FreqStep.SinglePass = 1;
    s.SignalType = SIGGEN_FREQ_SWEEP;
    EXPECT_TRUE(IsOneShotSignal(s));
    s.SignalType = SIGGEN_FREQ_STEP;
    EXPECT_TRUE(IsOneShotSignal(s));
    // Both flags are still set here, yet they belong to the frequency sweep and step; a level
    // sweep loops regardless of them.
    s.SignalType = SIGGEN_LEVEL_SWEEP;
    EXPECT_FALSE(IsOneShotSignal(s));

    // Joined in list order, so the comparison checks which entries have details and also their
    // order in the panel's list.
    std::string withDetails;
    for (const SigGenSignalEntry& e : kSigGenSignalList)
        if (SignalHasDetails(e.code)) withDetails += std::string(e.text) + ";";
    EXPECT_EQ(withDetails, "Multiple Tones;Freq Step;Freq Sweep;Level Sweep;");
    EXPECT_STREQ(SigGenLevelUnitsText(6), "dBu rms");
    EXPECT_STREQ(SigGenLevelUnitsText(7), "");
}

}  // namespace
