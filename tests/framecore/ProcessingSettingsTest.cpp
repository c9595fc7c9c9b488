// The Processing Settings sheet's working copies and OK, and its Noise and
// Vibration and Device pages.

#include "engine/DAQManager.h"
#include "engine/Units.h"
#include "framecore/DevicePage.h"
#include "framecore/MainFrameState.h"
#include "framecore/NoiseVibrationPage.h"
#include "framecore/ProcessingSettingsCopies.h"
#include "platform/Clock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fs = std::filesystem;
using platform::MessageBoxIcon;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::TempFolder;

namespace {

// ---------------------------------------------------------------- the sheet

TEST(ProcessingSettingsSheet, StartPageFollowsTheLastOkOnly) {
    // The remembered page is state shared by the whole process, so the test sets it first and puts
    // it back before the end. Tests that run later in the same process then start from Email
    // Alerts, whatever order they run in.
    SetLastSettingsPage(PageEmailAlerts);
    EXPECT_EQ(ResolveStartPage(kLastSettingsPage), PageEmailAlerts);  // a new process opens on Email Alerts
    for (int page : {1, 2, 3}) EXPECT_EQ(ResolveStartPage(page), page);
    // Numbers outside the pages are not clamped to a neighbour: -2 and 99 lie on opposite sides of
    // the range and still give the same page.
    for (int page : {0, 4, -2, 99}) EXPECT_EQ(ResolveStartPage(page), PageEmailAlerts);
    SetLastSettingsPage(PageDevice);
    EXPECT_EQ(ResolveStartPage(kLastSettingsPage), PageDevice);
    // The remembered page is still Device here, so this shows that an explicit 0 does not consult
    // it; kLastSettingsPage does.
    EXPECT_EQ(ResolveStartPage(0), PageEmailAlerts);  // toolbar 401
    SetLastSettingsPage(PageEmailAlerts);
    // std::array compares position by position, so the same four pages in another sequence would
    // fail.
    EXPECT_EQ(kProcessingSettingsValidationOrder,
              (std::array<int, 4>{PageNoiseAndVibration, PageDevice, PageCalibration, PageEmailAlerts}));
}

// The gain sits in the low bits, the left IEPE flag at bit 16 and the right one at bit 24. {16, 1,
// 1, 0} gives 0x10 + 0x00010000 + 0x01000000 = 0x01010010. The fourth member is left out of the
// code: it is 1 in the last two cases and sets no bit.
TEST(DAQInputSettings, PacksGainAndBothIEPEFlags) {
    EXPECT_EQ((DAQInputSettings{16, 1, 1, 0}.PackedCode()), 0x01010010);
    EXPECT_EQ((DAQInputSettings{64, 0, 1, 1}.PackedCode()), 0x01000040);
    EXPECT_EQ((DAQInputSettings{4, 1, 0, 1}.PackedCode()), 0x00010004);
}

// A frame whose configuration file lies in a temporary folder; the finders
// find an acoustic DAQ at 3 and an ultrasonic one at 5.
class SheetApply : public testing::Test {
protected:
    // The finders return different numbers so that the device index stored by an OK tells which of
    // them was asked. The configuration file is set before any OK, because ApplyProcessingSettings
    // writes to it.
    SheetApply() {
        frame.m_szConfigFile = folder.Path() / "Vantorel.cfg";
        frame.m_DeviceFinders.FindDAQAsioDriver = [] { return 5; };
        frame.m_DeviceFinders.FindDAQWaveInDevice = [] { return 3; };
    }
    // Declared before the frame, the folder is destroyed after it, so the path in m_szConfigFile
    // stays valid for as long as the frame lives.
    TempFolder folder;
    MainFrameState frame;
};

// Two OKs run on one frame, first with the acoustic type (1), then with the ultrasonic type (0).
// The second has to undo all that the first derived from the type: rate, port, device index and
// voltage range.
TEST_F(SheetApply, DeviceTypeDecidesPortRateAndVoltageRange) {
    ProcessingSettingsCopies copies = TakeProcessingSettingsCopies(frame);
    copies.InputDeviceType = 1;
    // 192000 Hz contradicts the acoustic type on purpose. The OK replaces the rate with 48000,
    // while the two channels and the three bytes per sample (24 bits) come through.
    copies.Processing.Format.Set(192000, 2, 3);
    ProcessingSettingsOutcome outcome = ApplyProcessingSettings(frame, copies, {});
    EXPECT_EQ(frame.m_ProcessingSettings.Format.SamplingRate, 48000);
    EXPECT_EQ(frame.m_ProcessingSettings.Format.BitsPerSample, 24);
    EXPECT_EQ(frame.m_nSoundPortType, 0);
    EXPECT_EQ(frame.m_nInputDeviceIndex, 3);
    // Both calibration records get the range, since the two channels share one input device.
    EXPECT_FLOAT_EQ(frame.m_Calibration[0].DAQVoltageRange, 1.025f);
    EXPECT_FLOAT_EQ(frame.m_Calibration[1].DAQVoltageRange, 1.025f);
    EXPECT_TRUE(outcome.ChannelCountChanged);  // the defaults have one channel
    EXPECT_EQ(outcome.Channels, 2);
    EXPECT_TRUE(outcome.ConfigurationSaved);
    ASSERT_TRUE(fs::exists(frame.m_szConfigFile));

    // Fresh copies start from what the first OK stored. They already hold two channels, which is
    // why ChannelCountChanged is false this time.
    copies = TakeProcessingSettingsCopies(frame);
    copies.InputDeviceType = 0;
    copies.DAQ.Gain = 4;
    outcome = ApplyProcessingSettings(frame, copies, {});
    EXPECT_EQ(frame.m_ProcessingSettings.Format.SamplingRate, 192000);
    EXPECT_EQ(frame.m_nSoundPortType, 1);
    EXPECT_EQ(frame.m_nInputDeviceIndex, 5);
    // The ultrasonic range is 10 V divided by the gain: 10 / 4 = 2.5.
    EXPECT_FLOAT_EQ(frame.m_Calibration[0].DAQVoltageRange, 2.5f);
    EXPECT_FLOAT_EQ(frame.m_Calibration[1].DAQVoltageRange, 2.5f);
    EXPECT_FALSE(outcome.ChannelCountChanged);
    EXPECT_EQ(frame.m_nDAQInputGain, 4);

    // What the file holds is what the frame now holds.
    MainFrameState reloaded;
    // The first OK wrote type 1 to this file, so reading 0 back proves that the second OK wrote it
    // again.
    ASSERT_TRUE(reloaded.LoadConfiguration(frame.m_szConfigFile, false));
    EXPECT_EQ(reloaded.m_nInputDeviceType, 0);
    EXPECT_EQ(reloaded.m_nDAQInputGain, 4);
    EXPECT_EQ(reloaded.m_ProcessingSettings.Format.NumChannels, 2);
}

TEST_F(SheetApply, CalibrationRatiosAreRecomputedFromTheNewRange) {
    ProcessingSettingsCopies copies = TakeProcessingSettingsCopies(frame);
    copies.InputDeviceType = 0;
    copies.DAQ.Gain = 16;
    CalibrationRecord& vibration = copies.Calibration[1];
    vibration.CalCreateMode = 2;
    vibration.RefUnits = 20;
    vibration.TransducerSensitivityVolts = 0.1f;
    ApplyProcessingSettings(frame, copies, {});
    // 0.625 V at full scale through 100 mV per g: 6.25 g, in milli-g.
    EXPECT_NEAR(frame.m_Calibration[1].CalRatio, 6250.0f, 0.01f);
}

TEST_F(SheetApply, GainAndIEPEReachAnUltrasonicInputAtOnce) {
    // The manager has no device behind it, so the checks below also show that the frame keeps the
    // new settings when the hardware could not take them.
    TDAQManager manager;  // no DAQ: the call is made and refused quietly
    ProcessingSettingsCopies copies = TakeProcessingSettingsCopies(frame);
    copies.InputDeviceType = 0;
    // Left and right IEPE differ so that a mix-up of the two would show. Gain 64 leaves 10 / 64 =
    // 0.15625 V at full scale.
    copies.DAQ = DAQInputSettings{64, 1, 0, 1};
    ApplyProcessingSettings(frame, copies, ProcessingSettingsDevices{&manager, nullptr, true});
    EXPECT_EQ(frame.m_nDAQInputGain, 64);
    EXPECT_EQ(frame.m_bDAQIEPELeft, 1);
    EXPECT_EQ(frame.m_bDAQIEPERight, 0);
    EXPECT_EQ(frame.m_bDAQPowerDown, 1);
    EXPECT_FLOAT_EQ(frame.m_Calibration[0].DAQVoltageRange, 0.15625f);
}

// ---------------------------------------------------------- Noise and Vibration

class NoiseVibration : public testing::Test {
protected:
    // The page's functions work on these copies and change them in place. The frame only supplies
    // the defaults; a test that wants to see a result must look at processing and scaling.
    NoiseVibration() {
        processing = frame.m_ProcessingSettings;
        scaling = frame.m_Scaling;
    }
    MainFrameState frame;
    ProcessingSettings processing;
    std::array<ScalingSettings, 2> scaling;
};

// Each case changes the two microphone texts and expects either one message or none. The sign of
// both ends is judged before their order.
TEST_F(NoiseVibration, BandRefusals) {
    struct Case {
        const char* start;
        const char* stop;
        const char* message;  // null: accepted
    };
    // {"100", "-1"} is also reversed, yet gets the not-positive message, which fixes the order of
    // the checks. Text that is no number counts as not positive. Equal ends are refused as
    // reversed, and a leading blank is accepted, as the page itself pads its numbers with blanks.
    const Case cases[] = {
        {"0", "1000", kBandNotPositiveMessage},   {"-5", "1000", kBandNotPositiveMessage},
        {"100", "-1", kBandNotPositiveMessage},   {"abc", "1000", kBandNotPositiveMessage},
        {"1000", "1000", kBandReversedMessage},  {"2000", "1000", kBandReversedMessage},
        {"0.5", "1000", nullptr},                 {" 900", "95000", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " - " << c.stop);
        // The recorder is created anew for each case, so the counts below cover that case alone.
        MessageBoxRecorder boxes;
        NoiseVibrationFields fields = FillNoiseVibrationFields(processing, scaling);
        fields.MicStart = c.start;
        fields.MicStop = c.stop;
        EXPECT_EQ(ValidateNoiseVibrationPage(fields, processing, scaling), c.message == nullptr);
        if (c.message) {
            // ASSERT rather than EXPECT: with no box recorded, the lines below would index an
            // empty list.
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, c.message);
            EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
            EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Error);
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
    }
}

TEST_F(NoiseVibration, AccelerometerBandIsCheckedOnlyWithTwoChannels) {
    scaling[1].HistoryDataStartFreq = 5.0f;
    NoiseVibrationFields fields = FillNoiseVibrationFields(processing, scaling);
    // "0" would be refused if this band were read. With one channel the OK succeeds and the stored
    // 5.0 stays, so the text is neither checked nor copied.
    fields.AccelStart = "0";
    fields.Channels = 0;
    MessageBoxRecorder boxes;
    EXPECT_TRUE(ValidateNoiseVibrationPage(fields, processing, scaling));
    EXPECT_FLOAT_EQ(scaling[1].HistoryDataStartFreq, 5.0f);
    EXPECT_EQ(processing.ChannelProcessing, 0);
    EXPECT_FALSE(AccelerometerControlsEnabled(fields));
    // Channels holds the index of a list item, not a count: 0 stands for one channel, 1 for two.
    fields.Channels = 1;
    EXPECT_FALSE(ValidateNoiseVibrationPage(fields, processing, scaling));
    // The recorder has been in place since before the first OK, so a total of one box also proves
    // that the accepted OK showed none.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(AccelerometerControlsEnabled(fields));
}

TEST_F(NoiseVibration, FrequencyScalesAndOctaveNumbers) {
    // The list has more items than there are stored scale types. Items 2 and 3 are both stored as
    // type 2, and OctaveNumber (1 or 3) tells them apart when the page is filled again.
    NoiseVibrationFields fields = FillNoiseVibrationFields(processing, scaling);
    fields.MicFrequencyScale = 2;  // "Octave"
    ASSERT_TRUE(ValidateNoiseVibrationPage(fields, processing, scaling));
    EXPECT_EQ(scaling[0].FreqScaleType, 2);
    EXPECT_EQ(scaling[0].OctaveNumber, 1);
    fields.MicFrequencyScale = 3;  // "1/3 Octave"
    ASSERT_TRUE(ValidateNoiseVibrationPage(fields, processing, scaling));
    EXPECT_EQ(scaling[0].OctaveNumber, 3);
    EXPECT_EQ(FillNoiseVibrationFields(processing, scaling).MicFrequencyScale, 3);
    fields.MicFrequencyScale = 0;  // "Linear" keeps the octave number
    ASSERT_TRUE(ValidateNoiseVibrationPage(fields, processing, scaling));
    EXPECT_EQ(scaling[0].FreqScaleType, 0);
    EXPECT_EQ(scaling[0].OctaveNumber, 3);

    // Bands shown as "1/3 Octave" only when they are thirds; any other
    // width (a settings file edited by hand) shows as "Octave", and the
    // untouched page's OK stores whole octaves.
    struct Bands {
        std::int16_t stored;
        int shown;
        std::int16_t afterOk;
    };
    // The 0 is a width no band can have; it takes the same way as 6, shown as item 2 and stored as
    // 1.
    for (const Bands c : {Bands{1, 2, 1}, Bands{3, 3, 3}, Bands{6, 2, 1}, Bands{0, 2, 1}}) {
        scaling[0].FreqScaleType = 2;
        scaling[0].OctaveNumber = c.stored;
        fields = FillNoiseVibrationFields(processing, scaling);
        EXPECT_EQ(fields.MicFrequencyScale, c.shown) << c.stored;
        ASSERT_TRUE(ValidateNoiseVibrationPage(fields, processing, scaling));
        EXPECT_EQ(scaling[0].FreqScaleType, 2) << c.stored;
        EXPECT_EQ(scaling[0].OctaveNumber, c.afterOk) << c.stored;
    }

    // The accelerometer has no bands: a stored 2 shows as "Linear" and goes
    // back as 0.
    scaling[1].FreqScaleType = 2;
    fields = FillNoiseVibrationFields(processing, scaling);
    EXPECT_EQ(fields.AccelFrequencyScale, 0);
    // No OK lies between the fill and this check: FillNoiseVibrationFields itself sets the stored
    // type back to 0. Filling the page can therefore change the working copies, and a caller must
    // not treat it as a plain read.
    EXPECT_EQ(scaling[1].FreqScaleType, 0);
}

TEST_F(NoiseVibration, EveryOkStoresTheFixedFormatAndFFTSize) {
    // Both the FFT size and the format start from values the page does not use, so the checks show
    // that the OK overwrites them although no field was touched. The channel count is the part of
    // the format that survives. The rate is not final here: ApplyProcessingSettings sets it again
    // from the device type.
    processing.FFTsize = 8192;
    processing.Format.Set(48000, 2, 2);
    NoiseVibrationFields fields = FillNoiseVibrationFields(processing, scaling);
    ASSERT_TRUE(ValidateNoiseVibrationPage(fields, processing, scaling));
    EXPECT_EQ(processing.FFTsize, 65536);
    EXPECT_EQ(processing.Format.SamplingRate, 192000);
    EXPECT_EQ(processing.Format.BytesPerSample, 3);
    EXPECT_EQ(processing.Format.NumChannels, 2);
    EXPECT_EQ(processing.ChannelProcessing, 2);
}

// An OK on an untouched page must not alter the settings. The frequencies are compared exactly, so
// the text has to carry enough digits to give the same float again.
TEST_F(NoiseVibration, EveryFieldReadsBackUnchanged) {
    processing.Format.Set(192000, 2, 3);
    // The two channels get different speeds so that an exchange between them would be noticed.
    processing.AverageSpeed[0] = 3;
    processing.AverageSpeed[1] = 4;
    scaling[0].HistoryDataStartFreq = 0.5f;  // "%6.0f" would show 0 and refuse the next OK
    scaling[0].HistoryDataStopFreq = 12345.678f;
    scaling[1].HistoryDataStartFreq = 0.25f;
    scaling[1].HistoryDataStopFreq = 250.0f;
    scaling[0].AmpScaleType = 2;
    scaling[1].AmpScaleType = 7;  // no item: kept
    scaling[1].FreqScaleType = 1;
    const ProcessingSettings processingBefore = processing;
    const auto scalingBefore = scaling;
    NoiseVibrationFields fields = FillNoiseVibrationFields(processing, scaling);
    // A whole number such as 250 keeps the form padded to six characters, while 12345.678 is
    // written out with its decimals, because rounding it would change the value on the next OK.
    EXPECT_EQ(fields.MicStop, "12345.678");
    EXPECT_EQ(fields.AccelStop, "   250");
    // A stored value without a list item shows as no selection. The OK must then leave the 7 alone
    // instead of storing -1.
    EXPECT_EQ(fields.AccelAmplitudeScale, -1);
    MessageBoxRecorder boxes;
    ASSERT_TRUE(ValidateNoiseVibrationPage(fields, processing, scaling));
    EXPECT_EQ(scaling[0].HistoryDataStartFreq, scalingBefore[0].HistoryDataStartFreq);
    EXPECT_EQ(scaling[0].HistoryDataStopFreq, scalingBefore[0].HistoryDataStopFreq);
    EXPECT_EQ(scaling[1].HistoryDataStartFreq, scalingBefore[1].HistoryDataStartFreq);
    EXPECT_EQ(scaling[1].AmpScaleType, 7);
    EXPECT_EQ(scaling[1].FreqScaleType, 1);
    EXPECT_EQ(scaling[0].AmpScaleType, 2);
    EXPECT_EQ(processing.AverageSpeed[0], processingBefore.AverageSpeed[0]);
    EXPECT_EQ(processing.AverageSpeed[1], processingBefore.AverageSpeed[1]);
}

// The defaults reset the format to one channel but do not touch ChannelProcessing, so after this
// call the two can describe different channel counts.
TEST_F(NoiseVibration, DefaultsLeaveChannelProcessingAlone) {
    processing.ChannelProcessing = 2;
    SetNoiseVibrationDefaults(processing, scaling);
    EXPECT_EQ(processing.ChannelProcessing, 2);
    EXPECT_EQ(processing.Format.NumChannels, 1);
    EXPECT_EQ(processing.OverlapPercent, 75);
    EXPECT_EQ(processing.SmoothingWindow[0], 2);
    EXPECT_EQ(processing.SmoothingWindow[1], 4);
    EXPECT_EQ(scaling[0].AmpScaleType, 1);
    EXPECT_FLOAT_EQ(scaling[0].HistoryDataStartFreq, 900.0f);
    EXPECT_FLOAT_EQ(scaling[0].HistoryDataStopFreq, 95000.0f);
    EXPECT_EQ(scaling[1].AmpScaleType, 0);
    EXPECT_FLOAT_EQ(scaling[1].HistoryDataStopFreq, 250.0f);
    const NoiseVibrationFields fields = FillNoiseVibrationFields(processing, scaling);
    EXPECT_EQ(fields.MicStart, "   900");
    EXPECT_EQ(fields.MicAveraging, 1);
}

// ----------------------------------------------------------------- Device

TEST(DevicePage, GainWithoutAnItemShowsTheFirstAndIsStoredAsOne) {
    // Gain 2 matches none of the items, so the page falls back to index 0, which stands for gain
    // 1. An OK then stores that 1, even if the user changed nothing.
    DeviceFields fields = FillDeviceFields(0, DAQInputSettings{2, 1, 0, 1}, 0);
    EXPECT_EQ(fields.VoltageRange, 0);
    EXPECT_TRUE(fields.IEPELeft);
    EXPECT_FALSE(fields.IEPERight);
    // The outputs start with values other than the expected ones, so the zeros below prove that
    // the OK wrote them.
    std::int32_t type = 1;
    DAQInputSettings daq{2, 1, 0, 1};
    std::uint8_t autostart = 1;
    EXPECT_TRUE(ValidateDevicePage(fields, type, daq, autostart));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(daq.Gain, 1);
    EXPECT_EQ(autostart, 0);
    EXPECT_EQ(FillDeviceFields(0, DAQInputSettings{64, 0, 0, 0}, 1).VoltageRange, 3);
}

TEST(DevicePage, AcousticDAQKeepsGainIEPEAndPowerDownButStoresAutostart) {
    DeviceFields fields = FillDeviceFields(1, DAQInputSettings{16, 1, 1, 0}, 0);
    // The controls are moved away from the stored values. With the acoustic type (1) the OK has to
    // drop these edits, while the type and autostart are still taken over.
    fields.VoltageRange = 3;
    fields.IEPELeft = fields.IEPERight = false;
    fields.PowerDown = true;
    fields.Autostart = true;
    std::int32_t type = 0;
    DAQInputSettings daq{16, 1, 1, 0};
    std::uint8_t autostart = 0;
    ValidateDevicePage(fields, type, daq, autostart);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(daq, (DAQInputSettings{16, 1, 1, 0}));
    EXPECT_EQ(autostart, 1);
}

TEST(DevicePage, DefaultsChangeTheControlsOnly) {
    DeviceFields fields = FillDeviceFields(1, DAQInputSettings{1, 0, 0, 0}, 0);
    // The call receives the controls and no settings, so stored values can change only at the next
    // OK. The device type is left as it was. Item 2 is gain 16: 10 V / 16 = 625 mV.
    SetDevicePageDefaults(fields);
    EXPECT_EQ(fields.DeviceType, 1);
    EXPECT_EQ(fields.VoltageRange, 2);
    EXPECT_STREQ(kVoltageRangeItems[2].text, "+/-625 mVolts (53 dBmVrms) - Recommended");
    EXPECT_TRUE(fields.IEPELeft && fields.IEPERight && fields.PowerDown && fields.Autostart);
}

TEST(DevicePage, StatusLinesOfEachKind) {
    DAQDeviceFinders none;
    // The first finder is the ultrasonic one, the second the acoustic one. The acoustic index is 0
    // on purpose: it is a valid device index and must count as connected. Finders left unset, as
    // in none, count as no device.
    DAQDeviceFinders both{[] { return 2; }, [] { return 0; }};
    TDAQManager manager;  // nothing connected: generation and serial unknown
    DeviceStatus s = GetDeviceStatus(0, none, &manager);
    EXPECT_EQ(s.Status, "Device Status: Ultrasonic DAQ is NOT connected");
    EXPECT_FALSE(s.UltrasonicControlsShown);
    // The finder reports a device while the manager has no connection. Presence and the ultrasonic
    // controls follow the finder; the version and the serial number come from the manager and fall
    // back to their placeholders.
    s = GetDeviceStatus(0, both, &manager);
    EXPECT_EQ(s.Status, "Device Status: Ultrasonic DAQ Version not connected");
    EXPECT_EQ(s.SerialNumber, "DAQ Serial Number: N/A");
    EXPECT_TRUE(s.UltrasonicControlsShown);
    s = GetDeviceStatus(1, both, &manager);
    EXPECT_EQ(s.Status, "Device Status: Acoustic DAQ connected");
    EXPECT_FALSE(s.UltrasonicControlsShown);
    EXPECT_EQ(GetDeviceStatus(1, none, nullptr).Status, "Device Status: Acoustic DAQ is NOT connected");
}

TEST(DevicePage, DetectSelectsTheKindThatIsThere) {
    // The detection's pause passes on a settable clock.
    platform::SettableClock clock(1700000000);
    // The clock is declared before the scope that installs it, so it is still alive when the scope
    // ends.
    platform::ScopedClock installed(clock);
    struct Case {
        int ultrasonic, acoustic;  // finder results
        int startType, endType;
        const char* message;
    };
    // Where one kind is found, the page starts on the other, so the type has to change. With none
    // or both found the type stays and a message is shown; -1 means not found.
    const Case cases[] = {
        {-1, -1, 0, 0, kNoHardwareDetected},
        {-1, 2, 0, 1, nullptr},
        {4, -1, 1, 0, nullptr},
        {4, 2, 1, 1, kBothHardwareDetected},
    };
    for (const Case& c : cases) {
        MessageBoxRecorder boxes;
        // The lambdas refer to the case of this pass; the finders end with the pass, so the
        // reference stays valid while they can be called.
        DAQDeviceFinders finders{[&] { return c.ultrasonic; }, [&] { return c.acoustic; }};
        DeviceFields fields;
        fields.DeviceType = c.startType;
        DetectDAQHardware(nullptr, finders, fields);
        EXPECT_EQ(fields.DeviceType, c.endType);
        if (c.message) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, c.message);
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
    }
}

}  // namespace
