#include "framecore/CalibrationPage.h"

#include "engine/Units.h"
#include "framecore/MainFrameState.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;
using platform::MessageBoxIcon;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::TempFolder;

namespace {

// The working records as a fresh frame holds them, and a paths profile.
class CalibrationPage : public testing::Test {
protected:
    CalibrationPage() : records(MainFrameState().m_Calibration) {}

    // Fill, control update, then the edits a test sets, then OK.
    bool Ok(const std::function<void(CalibrationFields&)>& edit, std::uint16_t channels = 2) {
        CalibrationFields fields = FillCalibrationFields(records, offset, profile);
        UpdateCalibrationControls(fields, records, channels);
        edit(fields);
        UpdateCalibrationControls(fields, records, channels);
        return ValidateCalibrationPage(fields, records, channels, offset, profile, nullptr);
    }

    TempFolder folder;
    fs::path profile = folder.Path() / "Vantorel.ini";
    std::array<CalibrationRecord, 2> records;
    float offset = 0.0f;
};

TEST_F(CalibrationPage, RefusalsCarryTheirCaptionAndText) {
    struct Case {
        const char* name;
        std::function<void(CalibrationFields&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"calibrator level 0", [](CalibrationFields& f) { f.Level = "0"; }, kCalibratorLevelNotPositive},
        {"microphone sensitivity 0",
         [](CalibrationFields& f) {
             f.CalibratorMethod = false;
             f.Level = "0";
         },
         kMicSensitivityNotPositive},
        {"hydrophone sensitivity 0",
         [](CalibrationFields& f) {
             f.Transducer = 1;
             f.Level = "0";
         },
         kHydrophoneSensitivityNotNegative},
        {"hydrophone sensitivity positive",
         [](CalibrationFields& f) {
             f.Transducer = 1;
             f.Level = "12";
         },
         kHydrophoneSensitivityNotNegative},
        {"accelerometer sensitivity negative", [](CalibrationFields& f) { f.AccelSensitivity = "-1"; },
         kAccelSensitivityNotPositive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records = MainFrameState().m_Calibration;
        MessageBoxRecorder boxes;
        EXPECT_FALSE(Ok(c.edit));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, c.message);
        EXPECT_EQ(boxes.Shown()[0].caption, "Calibration Error");
        EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Error);
    }
}

TEST_F(CalibrationPage, StatedSensitivityInMillivoltsPerPascal) {
    ASSERT_TRUE(Ok([](CalibrationFields& f) {
        f.CalibratorMethod = false;
        f.Level = "12.0";
    }));
    EXPECT_FLOAT_EQ(records[0].TransducerSensitivityVolts, 0.012f);
    EXPECT_EQ(records[0].CalCreateMode, 2);
    EXPECT_EQ(records[0].RefUnits, 2);
    EXPECT_EQ(FieldText(records[0].LabelLog), "SPL (dB re 20uPA) rms");
    // Shown again as millivolts.
    EXPECT_EQ(FillCalibrationFields(records, offset, profile).Level, "  12.0");
}

TEST_F(CalibrationPage, HydrophoneForcesStatedSensitivityAndHasNoRun) {
    CalibrationFields fields = FillCalibrationFields(records, offset, profile);
    fields.Transducer = 1;
    const CalibrationControls controls = UpdateCalibrationControls(fields, records, 2);
    EXPECT_FALSE(fields.CalibratorMethod);
    EXPECT_FALSE(controls.CalibratorRadioEnabled);
    EXPECT_FALSE(controls.PerformEnabled);
    EXPECT_EQ(controls.SensitivityRadioText, "Directly to Hydrophone Sensitivity");
    EXPECT_EQ(controls.LevelLabel, "Hydrophone Sensitivity (dB re V/uPa)");
    EXPECT_EQ(controls.SerialLabel, "Hydrophone Serial Number");
    EXPECT_EQ(fields.NoiseTitle, "Hydrophone");
    fields.Level = "-190";
    MessageBoxRecorder boxes;
    ASSERT_TRUE(ValidateCalibrationPage(fields, records, 2, offset, profile, nullptr));
    EXPECT_EQ(records[0].RefUnits, 10);
    EXPECT_FLOAT_EQ(records[0].TransducerSensitivityVolts, -190.0f);
    EXPECT_EQ(FieldText(records[0].LabelLog), "SPL (dB re 1uPA) rms");
    EXPECT_EQ(FillCalibrationFields(records, offset, profile).Level, "-190.0");
}

TEST_F(CalibrationPage, MicrophoneLabelsFollowTheMethod) {
    CalibrationFields fields = FillCalibrationFields(records, offset, profile);
    CalibrationControls controls = UpdateCalibrationControls(fields, records, 2);
    EXPECT_EQ(controls.LevelLabel, "Pistonphone Output Level (SPL)");
    EXPECT_TRUE(controls.PerformEnabled);
    fields.CalibratorMethod = false;
    controls = UpdateCalibrationControls(fields, records, 2);
    EXPECT_EQ(controls.LevelLabel, "Microphone Sensitivity (mV/PA)");
    EXPECT_FALSE(controls.PerformEnabled);
    EXPECT_EQ(controls.SensitivityRadioText, "Directly to Microphone Sensitivity");
    fields.MetersPerSecondSquared = true;
    controls = UpdateCalibrationControls(fields, records, 2);
    EXPECT_EQ(controls.AccelSensitivityLabel, "Accelerometer Sensitivity (mV/m/s^2)");
    EXPECT_EQ(records[1].RefUnits, 18);
    EXPECT_TRUE(controls.VibrationEnabled);
    EXPECT_FALSE(UpdateCalibrationControls(fields, records, 1).VibrationEnabled);
}

TEST_F(CalibrationPage, VibrationUnitsAndLabels) {
    ASSERT_TRUE(Ok([](CalibrationFields& f) {
        f.MetersPerSecondSquared = true;
        f.AccelSensitivity = "10.2";
        f.VibrationTitle = "";
    }));
    EXPECT_EQ(records[1].RefUnits, 18);
    EXPECT_EQ(FieldText(records[1].LabelLinear), "Acceleration m/s^2 rms");
    EXPECT_EQ(FieldText(records[1].LabelLog), "Acceleration (dB re 1 m/s^2) rms");
    EXPECT_FLOAT_EQ(records[1].TransducerSensitivityVolts, 0.0102f);
    EXPECT_EQ(FieldText(records[1].ChannelName), "");  // only milli-g gets a title by default
    ASSERT_TRUE(Ok([](CalibrationFields& f) {
        f.MetersPerSecondSquared = false;
        f.VibrationTitle = "";
    }));
    EXPECT_EQ(records[1].RefUnits, 20);
    EXPECT_EQ(FieldText(records[1].ChannelName), "Accelerometer");
    EXPECT_EQ(FieldText(records[1].LabelLinear), "Acceleration milli-g rms");
}

TEST_F(CalibrationPage, OneChannelLeavesTheVibrationRecordAlone) {
    const CalibrationRecord before = records[1];
    ASSERT_TRUE(Ok(
        [](CalibrationFields& f) {
            f.AccelSensitivity = "-5";  // not read
            f.VibrationTitle = "changed";
        },
        1));
    // The control update still sets units, type and method; the rest stays.
    EXPECT_EQ(FieldText(records[1].ChannelName), FieldText(before.ChannelName));
    EXPECT_EQ(records[1].TransducerSensitivityVolts, before.TransducerSensitivityVolts);
}

TEST_F(CalibrationPage, TemperatureOffsetBelowTenOnly) {
    offset = 2.0f;
    ASSERT_TRUE(Ok([](CalibrationFields& f) { f.TemperatureOffset = "12"; }));
    EXPECT_FLOAT_EQ(offset, 2.0f);
    ASSERT_TRUE(Ok([](CalibrationFields& f) { f.TemperatureOffset = "-9.9"; }));
    EXPECT_FLOAT_EQ(offset, -9.9f);
    ASSERT_TRUE(Ok([](CalibrationFields& f) { f.TemperatureOffset = "10"; }));
    EXPECT_FLOAT_EQ(offset, -9.9f);
}

TEST_F(CalibrationPage, SerialNumbersGoToThePathsProfileAtOnce) {
    ASSERT_TRUE(Ok([](CalibrationFields& f) {
        f.MicSerialNumber = "MIC-4711";
        f.AccelSerialNumber = std::string(100, 'A');
    }));
    EXPECT_EQ(platform::ReadProfileString(profile, "Calibration", "Mic_SerialNumber", ""), "MIC-4711");
    EXPECT_EQ(platform::ReadProfileString(profile, "CalibrationR", "Accel_SerialNumber", ""), std::string(79, 'A'));
    const CalibrationFields fields = FillCalibrationFields(records, offset, profile);
    EXPECT_EQ(fields.MicSerialNumber, "MIC-4711");
    // The configuration file's sections of the same names are other sections.
    EXPECT_EQ(platform::ReadProfileString(profile, "Calibration", "RefLevel", "none"), "none");
}

TEST_F(CalibrationPage, EveryFieldReadsBackUnchanged) {
    records[0].RefLevel = 93.75f;
    records[1].TransducerSensitivityVolts = 0.01234f;
    records[1].CalCreateMode = 2;
    offset = 0.25f;
    std::array<CalibrationRecord, 2> before = records;
    for (CalibrationRecord& r : before) ComputeCalibrationRatio(&r);
    MessageBoxRecorder boxes;
    ASSERT_TRUE(Ok([](CalibrationFields&) {}));
    EXPECT_EQ(records[0].RefLevel, 93.75f);
    EXPECT_EQ(records[1].TransducerSensitivityVolts, 0.01234f);
    EXPECT_EQ(offset, 0.25f);
    EXPECT_EQ(records[1].CalRatio, before[1].CalRatio);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(CalibrationPage, DefaultsOfBothRecordsAndTheOffset) {
    offset = 3.0f;
    records[0].RefUnits = 10;
    SetCalibrationDefaults(records, offset, nullptr);
    EXPECT_EQ(offset, 0.0f);
    EXPECT_EQ(records[0].RefUnits, 2);
    EXPECT_FLOAT_EQ(records[0].PctFullScale, 0.05f);
    EXPECT_FLOAT_EQ(records[0].TransducerSensitivityVolts, 0.012f);
    EXPECT_EQ(records[0].CalCreateMode, 0);
    EXPECT_EQ(FieldText(records[0].ChannelName), "Microphone");
    EXPECT_EQ(records[1].RefUnits, 20);
    EXPECT_FLOAT_EQ(records[1].TransducerSensitivityVolts, 0.1f);
    EXPECT_EQ(records[1].CalCreateMode, 2);
    EXPECT_EQ(FieldText(records[1].LabelLog), "Acceleration (dB re 1 milli-g) rms");
}

}  // namespace
