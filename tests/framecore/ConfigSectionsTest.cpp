#include "framecore/ConfigFile.h"
#include "framecore/MainFrameState.h"

#include "tests/framecore/ConfigText.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vantorel::test::ReadBytes;
using vantorel::test::ScopedDecimalCommaLocale;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

constexpr DesktopSize kDesktop{1920, 1080};

// Loads configuration text into a fresh state from a real file.
class ConfigLoad : public testing::Test {
protected:
    bool Load(const std::string& text, bool isSpeciesFile = false) {
        WriteBytes(m_path, text);
        return state.LoadConfiguration(m_path, isSpeciesFile);
    }
    fs::path FilePath() const { return m_path; }
    fs::path Folder() const { return m_folder.Path(); }

    MainFrameState state{kDesktop};

private:
    TempFolder m_folder;
    fs::path m_path = m_folder.Path() / "test.cfg";
};

// One file and what a load of it must leave in a fresh state.
struct ReadRule {
    const char* name;
    std::string file;
    std::function<void(const MainFrameState&)> check;
};

void RunReadRules(const std::vector<ReadRule>& rules) {
    TempFolder folder;
    const fs::path path = folder.Path() / "rule.cfg";
    for (const ReadRule& rule : rules) {
        SCOPED_TRACE(rule.name);
        MainFrameState state(kDesktop);
        WriteBytes(path, rule.file);
        ASSERT_TRUE(state.LoadConfiguration(path, false));
        rule.check(state);
    }
}

// --- fixed values -------------------------------------------------------

// A state whose values the fixed values of a load would change.
void Disturb(MainFrameState& s) {
    s.m_ProcessingSettings.FFTsize = 1024;
    s.m_ProcessingSettings.OverlapPercent = 75;
    s.m_ProcessingSettings.ChannelProcessing = 11;
    s.m_RunControl.RunDelaySeconds = 3.0f;
    s.m_Trigger.Enable = 1;
    s.m_bShowMainToolbar = 0;
    s.m_bShowButtonBar = 1;
    s.m_bShowStatusbar = 1;
    s.m_nDisplayMode = DisplayModeActivities;
    s.m_DataLog.Active = 0;
    s.m_fHistoryWindowStart = 5.0f;
    s.m_fHistoryWindowEnd = 6.0f;
    s.m_CompositeAlerts.IntervalMinutes = 7;
    s.m_CompositeAlerts.Sentry.Enable = 0;
}

TEST_F(ConfigLoad, FixedValuesAreAppliedOnlyWhenTheFileOpens) {
    Disturb(state);
    const std::string before = state.ConfigurationText();

    EXPECT_FALSE(state.LoadConfiguration(Folder() / "missing.cfg", false));
    EXPECT_EQ(state.ConfigurationText(), before);
    EXPECT_EQ(state.m_ProcessingSettings.ChannelProcessing, 11);
    EXPECT_EQ(state.m_DataLog.Active, 0);
    EXPECT_FLOAT_EQ(state.m_fHistoryWindowEnd, 6.0f);
    EXPECT_EQ(state.m_CompositeAlerts.IntervalMinutes, 7);

    // Keys that name other values are not taken either.
    ASSERT_TRUE(Load("[Mode]\nOpMode=1\n[Toolbars]\nMain=0\nButtons=1\nStatusbar=1\n[Settings]\nFFTsize=1024\n"
                     "OverlapPercent=75\n[RunControl]\nRunDelaySeconds=3\n[Trigger]\nEnable=1\n"
                     "[TimeAutoScroll]\nAutoScrollTimeSpanMinutes=0\n"));
    const MainFrameState& s = state;
    EXPECT_EQ(s.m_ProcessingSettings.FFTsize, 65536);
    EXPECT_EQ(s.m_ProcessingSettings.OverlapPercent, 50);
    EXPECT_EQ(s.m_ProcessingSettings.ChannelProcessing, 0);  // one channel
    EXPECT_FLOAT_EQ(s.m_RunControl.RunDelaySeconds, 1.0f);
    EXPECT_EQ(s.m_Trigger.Enable, 0);
    EXPECT_EQ(s.m_bShowMainToolbar, 1);
    EXPECT_EQ(s.m_bShowButtonBar, 0);
    EXPECT_EQ(s.m_bShowStatusbar, 0);
    EXPECT_EQ(s.m_nDisplayMode, DisplayModeTimeHistory);
    EXPECT_EQ(s.m_DataLog.Active, 1);
    EXPECT_FLOAT_EQ(s.m_fHistoryWindowStart, 0.0f);
    EXPECT_FLOAT_EQ(s.m_fHistoryWindowEnd, 86399.0f);
    EXPECT_EQ(s.m_nAutoScrollTimeSpanMinutes, 10);
    if (IsStationViewer()) {
        EXPECT_EQ(s.m_CompositeAlerts.IntervalMinutes, 1);
        EXPECT_EQ(s.m_CompositeAlerts.Sentry.Enable, 1);
    } else {
        // The station never reads the composite alerts.
        EXPECT_EQ(s.m_CompositeAlerts.IntervalMinutes, 7);
        EXPECT_EQ(s.m_CompositeAlerts.Sentry.Enable, 0);
    }
}

// An empty file gives every key its default, which often differs from the
// value the program starts with.
TEST_F(ConfigLoad, AnEmptyFileGivesEveryKeyItsDefault) {
    ASSERT_TRUE(Load(""));
    const MainFrameState& s = state;
    EXPECT_EQ(s.m_nDAQInputGain, 2);
    EXPECT_EQ(s.m_bDAQPowerDown, 1);
    EXPECT_EQ(s.m_RunControl.LimitFFT, 100);
    EXPECT_EQ(s.m_Trigger.DelayType, 0);
    EXPECT_FLOAT_EQ(s.m_PrintOptions.MarginLeft, 0.5f);
    EXPECT_FLOAT_EQ(s.m_PrintOptions.MarginBottom, 0.5f);
    EXPECT_EQ(s.m_bEnableAutoScroll, 1);
    EXPECT_EQ(s.m_nAutoScrollTimeSpanMinutes, 10);
    EXPECT_EQ(s.m_SpectrumOptions[0].GridColor, 0u);
    EXPECT_EQ(s.m_SpectrumOptions[0].Overlays[2].OverlayColor, 15123199u);
    EXPECT_EQ(s.m_SpectrumOptions[1].Overlays[6].OverlayColor, 16777215u);
    EXPECT_EQ(s.m_SpectrumOptions[0].IncludeInAverage2[6], 1);
    EXPECT_EQ(s.m_SpectrumOptions[0].DifferenceIndex1_2, 1);
    EXPECT_EQ(s.m_SpectrumOptions[0].DrawThickMarkers, 0);
    EXPECT_EQ(s.m_SpectrumOptions[1].DrawThickSpectrum, 1);
    EXPECT_FLOAT_EQ(s.m_SpectrumOptions[1].PlotRange, 0.0001f);
    EXPECT_FLOAT_EQ(s.m_SeriesOptions[3].PlotTop, 90.0f);
    EXPECT_EQ(s.m_SeriesOptions[4].EnableThresholds, 1);
    EXPECT_EQ(s.m_SeriesOptions[5].EnableThresholds, 1);
    EXPECT_EQ(s.m_DataLog.FilenameFormat, 1);
    EXPECT_EQ(s.m_DataLog.IncludeHeaderFlag, 1);
    EXPECT_EQ(s.m_DataLog.IncludeTimeStampFlag, 1);
    EXPECT_EQ(s.m_DataLog.LogViewerProgram, "Notepad.exe");
    EXPECT_EQ(s.m_DataLog.Channel[1].DataItem[59], 0);
    EXPECT_EQ(s.m_szOtherLabel, "OTHER");
    EXPECT_EQ(s.m_PPE.GenericLabel, "GENERIC");
    EXPECT_EQ(s.m_PPE.Require[0], 1);
    EXPECT_EQ(s.m_PPE.Require[1], 0);
    EXPECT_EQ(s.m_Calibration[1].LabelLinear, std::string_view("Acceleration G rms"));
    EXPECT_TRUE(s.m_WindowSlots[0].IsOpen);
    EXPECT_EQ(s.m_WindowSlots[0].Placement, "");
    for (int channel = 0; channel < kAlertChannels; ++channel) EXPECT_EQ(s.m_AlertConfig[channel].Enable, 0);
    if (IsStationViewer()) {
        EXPECT_EQ(s.m_CompositeAlerts.Enable, 0);
        EXPECT_EQ(s.m_Report.eventType, 4);
        EXPECT_EQ(s.m_Report.stopTime, 86399);
    } else {
        EXPECT_EQ(s.m_CompositeAlerts.Enable, 1);
        EXPECT_EQ(s.m_Report.eventType, 0);
    }
}

// --- read rules by section -----------------------------------------------

TEST(ConfigReadRules, AcquisitionAndAnalysis) {
    RunReadRules({
        {"fixed analysis settings replace the file's values",
         "[Settings]\nFFTsize=1024\nOverlapPercent=75\nAverageMode=3\nAverageModeR=2\nDecimationRatio=4\n"
         "ApplyLowPassFilter=1\nSmoothingWindow=7\nDelayChannel=1\nDelayTimeMsec=5.5\nEnableOverloadDetection=0\n"
         "ExcludeOverloadFlag=1\nIndependentScalingAndCalibration=0\nChannelProcessing=11\n",
         [](const MainFrameState& s) {
             const ProcessingSettings& p = s.m_ProcessingSettings;
             EXPECT_EQ(p.FFTsize, 65536);
             EXPECT_EQ(p.OverlapPercent, 50);
             EXPECT_EQ(p.AverageMode[0], 1);
             EXPECT_EQ(p.AverageMode[1], 1);
             EXPECT_EQ(p.DecimationRatio, 1);
             EXPECT_EQ(p.ApplyLowPassFilter, 0);
             EXPECT_EQ(p.SmoothingWindow[0], 2);
             EXPECT_EQ(p.SmoothingWindow[1], 4);
             EXPECT_EQ(p.DelayChannel, 0);
             EXPECT_FLOAT_EQ(p.DelayTimeMsec, 0.0f);
             EXPECT_EQ(p.EnableOverloadDetection, 1);
             EXPECT_EQ(p.ExcludeOverloadFlag, 0);
             EXPECT_EQ(p.IndependentScalingAndCalibration, 1);
             EXPECT_EQ(p.ChannelProcessing, 0);
         }},
        {"the format, the averaging and the generator lock come from the file",
         "[Settings]\nSamplingRate=48000\nBytesPerSample=2\nNumChannels=2\nAverageBlocks=16\nAverageType=1\n"
         "AverageSpeed=3\nAverageBlocksR=8\nAverageTypeR=2\nAverageSpeedR=0\nLockSignalGeneratorChannels=1\n",
         [](const MainFrameState& s) {
             const ProcessingSettings& p = s.m_ProcessingSettings;
             EXPECT_EQ(p.Format.SamplingRate, 48000);
             EXPECT_EQ(p.Format.BytesPerSample, 2);
             EXPECT_EQ(p.Format.BitsPerSample, 16);
             EXPECT_EQ(p.Format.NumChannels, 2);
             EXPECT_EQ(p.ChannelProcessing, 2);
             EXPECT_EQ(p.AverageBlocks[0], 16);
             EXPECT_EQ(p.AverageBlocks[1], 8);
             EXPECT_EQ(p.AverageType[0], 1);
             EXPECT_EQ(p.AverageType[1], 2);
             EXPECT_EQ(p.AverageSpeed[0], 3);
             EXPECT_EQ(p.AverageSpeed[1], 0);
             EXPECT_EQ(s.m_bLockSignalGeneratorChannels, 1);
         }},
        {"the format keeps its own limits",
         "[Settings]\nSamplingRate=0\nBytesPerSample=0\nNumChannels=3\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_ProcessingSettings.Format.SamplingRate, 48000);
             EXPECT_EQ(s.m_ProcessingSettings.Format.BytesPerSample, 2);
             EXPECT_EQ(s.m_ProcessingSettings.Format.NumChannels, 1);
             EXPECT_EQ(s.m_ProcessingSettings.ChannelProcessing, 0);
         }},
        {"run control ends with fixed values",
         "[RunControl]\nMode=2\nLimitFFT=7\nLimitSeconds=3.5\nbEnableRunDelay=1\nRunDelaySeconds=9\n"
         "bUpdateIntervalFlag=1\nUpdateIntervalMilliseconds=20\nbStartMultipleInstances=1\n",
         [](const MainFrameState& s) {
             const RunControlSettings& r = s.m_RunControl;
             EXPECT_EQ(r.Mode, 0);
             EXPECT_EQ(r.LimitFFT, 100);
             EXPECT_FLOAT_EQ(r.LimitSeconds, 10.0f);
             EXPECT_EQ(r.bEnableRunDelay, 0);
             EXPECT_FLOAT_EQ(r.RunDelaySeconds, 1.0f);
             EXPECT_EQ(r.bUpdateIntervalFlag, 0);
             EXPECT_EQ(r.UpdateIntervalMilliseconds, 100);
             EXPECT_EQ(r.bStartMultipleInstances, 0);
         }},
        {"the trigger is read but stays off",
         "[Trigger]\nEnable=1\nChannel=1\nThreshold=40.5\nDelayType=2\nStartSigGenOnTrigger=7\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_Trigger.Enable, 0);
             EXPECT_EQ(s.m_Trigger.Channel, 1);
             EXPECT_FLOAT_EQ(s.m_Trigger.Threshold, 40.5f);
             EXPECT_EQ(s.m_Trigger.DelayType, 2);
             EXPECT_EQ(s.m_Trigger.StartSigGenOnTrigger, 1);  // any non-zero flag is 1
         }},
        {"a third-octave scale saved as 3 becomes band analysis",
         "[Scaling]\nFreqScaleType=3\nOctaveNumber=3\nSpectralDensityFlag=1\nSpectralDensityType=2\nMicCompEnable=1\n"
         "MicCompFilenameLeft=/cal/mic.txt\nStandardWeighting=1\n[Scaling2]\nFreqScaleType=1\n"
         "HistoryDataStartFreq=2.5\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_Scaling[0].FreqScaleType, 2);
             EXPECT_EQ(s.m_Scaling[0].OctaveNumber, 3);
             EXPECT_EQ(s.m_Scaling[0].SpectralDensityFlag, 0);
             EXPECT_EQ(s.m_Scaling[0].SpectralDensityType, 0);
             EXPECT_EQ(s.m_Scaling[0].MicCompEnable, 0);
             EXPECT_EQ(s.m_Scaling[0].MicCompFilename, "/cal/mic.txt");
             EXPECT_EQ(s.m_Scaling[0].StandardWeighting, 1);
             EXPECT_EQ(s.m_Scaling[1].FreqScaleType, 1);
             EXPECT_FLOAT_EQ(s.m_Scaling[1].HistoryDataStartFreq, 2.5f);
         }},
        {"empty channel names take the default names",
         "[Calibration]\nLeftChannelName=\n[CalibrationR]\nRightChannelName=\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(FieldText(s.m_Calibration[0].ChannelName), "Microphone");
             EXPECT_EQ(FieldText(s.m_Calibration[1].ChannelName), "Acceleration");
         }},
        {"calibration texts hold one character less than their field",
         "[CalibrationR]\nRefUnits=18\nRefLevel=-20.5\nLabelLinear=" + std::string(100, 'L') +
             "\nRightChannelName=" + std::string(45, 'C') + "\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_Calibration[1].RefUnits, 18);
             EXPECT_FLOAT_EQ(s.m_Calibration[1].RefLevel, -20.5f);
             EXPECT_EQ(FieldText(s.m_Calibration[1].LabelLinear), std::string(59, 'L'));
             EXPECT_EQ(FieldText(s.m_Calibration[1].ChannelName), std::string(39, 'C'));
         }},
    });
}

TEST(ConfigReadRules, Device) {
    struct Case {
        const char* name;
        const char* inputDeviceType;
        std::int32_t soundPortType, inputIndex, outputIndex;
    };
    // The finders see the ultrasonic DAQ as driver 3 and the acoustic DAQ as
    // wave input 5. Before the load: port 1, input 7, output 2.
    const Case cases[] = {
        {"ultrasonic DAQ through the driver port", "0", 1, 3, 3},
        {"acoustic DAQ through the wave devices", "1", 0, 5, 5},
        {"any other type keeps port and input", "5", 1, 7, 7},
    };
    TempFolder folder;
    const fs::path path = folder.Path() / "device.cfg";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainFrameState s(kDesktop);
        s.m_DeviceFinders.FindDAQAsioDriver = [] { return 3; };
        s.m_DeviceFinders.FindDAQWaveInDevice = [] { return 5; };
        s.m_nInputDeviceIndex = 7;
        s.m_nOutputDeviceIndex = 2;
        WriteBytes(path, std::string("[Device]\nInputDeviceType=") + c.inputDeviceType +
                             "\nDAQ_InputGain=64\nDAQ_IEPE_Left=0\nDAQ_PowerDownFlag=0\nAutostartFlag=0\n");
        ASSERT_TRUE(s.LoadConfiguration(path, false));
        EXPECT_EQ(s.m_nSoundPortType, c.soundPortType);
        EXPECT_EQ(s.m_nInputDeviceIndex, c.inputIndex);
        EXPECT_EQ(s.m_nOutputDeviceIndex, c.outputIndex);
        EXPECT_EQ(s.m_nDAQInputGain, 64);
        EXPECT_EQ(s.m_bDAQIEPELeft, 0);
        EXPECT_EQ(s.m_bDAQIEPERight, 1);
        EXPECT_EQ(s.m_bDAQPowerDown, 0);
        EXPECT_EQ(s.m_bAutostart, 0);
    }

    // Without a device layer nothing is found.
    MainFrameState s(kDesktop);
    WriteBytes(path, "[Device]\nInputDeviceType=0\n");
    ASSERT_TRUE(s.LoadConfiguration(path, false));
    EXPECT_EQ(s.m_nInputDeviceIndex, -1);
    EXPECT_EQ(s.m_nOutputDeviceIndex, -1);
}

TEST(ConfigReadRules, DisplaysAndPrinting) {
    RunReadRules({
        {"the side panel shows, toolbar and status bar stay hidden",
         "[Toolbars]\nMain=0\nButtons=1\nStatusbar=1\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_bShowMainToolbar, 1);
             EXPECT_EQ(s.m_bShowButtonBar, 0);
             EXPECT_EQ(s.m_bShowStatusbar, 0);
         }},
        {"the activity plot's range and thresholds are never read",
         "[SeriesOpts_5]\nPlotTop=3\nPlotBottom=1\nThresholdMax=2\nThresholdMin=1\nEnableThresholds=1\n"
         "DrawThickTrace=1\nGridXEnabled=1\n",
         [](const MainFrameState& s) {
             const SeriesPlotOptions& a = s.m_SeriesOptions[5];
             EXPECT_FLOAT_EQ(a.PlotTop, 100.0f);
             EXPECT_FLOAT_EQ(a.PlotBottom, 0.0f);
             EXPECT_FLOAT_EQ(a.ThresholdMax, 25.0f);
             EXPECT_FLOAT_EQ(a.ThresholdMin, 0.0f);
             EXPECT_EQ(a.EnableThresholds, 1);
             EXPECT_EQ(a.DrawThickTrace, 1);
             EXPECT_EQ(a.GridXEnabled, 1);
         }},
        {"the options page copies ranges of all series, grids of series 0, thresholds of series 5",
         "[SeriesOpts_0]\nEnableThresholds=1\nGridYEnabled=1\nPlotTop=90\nThresholdMin=-4\n"
         "[SeriesOpts_3]\nPlotTop=100\nGridXEnabled=1\n[SeriesOpts_5]\nEnableThresholds=0\nDrawThickTrace=1\n",
         [](const MainFrameState& s) {
             const HistoryOptionsPage& page = s.m_HistoryOptionsPage;
             EXPECT_EQ(page.EnableThresholds, 0);
             EXPECT_EQ(page.DrawThickTrace, 1);
             EXPECT_EQ(page.GridYEnabled, 1);
             EXPECT_EQ(page.GridXEnabled, 0);
             EXPECT_FLOAT_EQ(page.PlotTop[0], 90.0f);
             EXPECT_FLOAT_EQ(page.ThresholdMin[0], -4.0f);
             EXPECT_FLOAT_EQ(page.PlotTop[3], 100.0f);
             EXPECT_FLOAT_EQ(page.PlotBottom[1], 20.0f);
             EXPECT_FLOAT_EQ(page.ThresholdMax[2], 325.0f);
             EXPECT_FLOAT_EQ(page.PlotTop[5], 100.0f);
         }},
        {"the units of series 0 hold for all six series",
         "[SeriesOpts_0]\nTemperatureUnits=1\nVibrationDisplayMode=0\n[SeriesOpts_3]\nTemperatureUnits=0\n"
         "[SeriesOpts_4]\nVibrationDisplayMode=1\n",
         [](const MainFrameState& s) {
             for (int i = 0; i < kHistorySeries; ++i) {
                 EXPECT_EQ(s.m_SeriesOptions[i].TemperatureUnits, 1) << "series " << i;
                 EXPECT_EQ(s.m_SeriesOptions[i].VibrationDisplayMode, 0) << "series " << i;
             }
             EXPECT_EQ(s.m_nTemperatureUnits, 1);
             EXPECT_EQ(s.m_nVibrationDisplayMode, 0);
         }},
        {"markers, with custom labels cut to 29 characters",
         "[Markers]\nMarkerEnable3=1\nMarkerFreq3=40000.5\nLabelType3=4\nCustomLabel3=" + std::string(40, 'c') +
             "\n[MarkersR]\nPeakHoldFlag=1\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_Markers[0].MarkerEnable[3], 1);
             EXPECT_FLOAT_EQ(s.m_Markers[0].MarkerFreq[3], 40000.5f);
             EXPECT_EQ(s.m_Markers[0].LabelType[3], 4);
             EXPECT_EQ(s.m_Markers[0].CustomLabel[3], std::string(29, 'c'));
             EXPECT_EQ(s.m_Markers[1].PeakHoldFlag, 1);
             EXPECT_EQ(s.m_Markers[0].PeakHoldFlag, 0);
         }},
        {"the composite overlay's colour is OverlayColorC",
         "[SpectrumOpts2]\nOverlayColor7=255\nOverlayColorC=65280\nOverlayColor6=-1\nPlotType=-1\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_SpectrumOptions[1].Overlays[6].OverlayColor, 65280u);
             EXPECT_EQ(s.m_SpectrumOptions[1].Overlays[5].OverlayColor, 0xFFFFFFFFu);
             EXPECT_EQ(s.m_SpectrumOptions[1].PlotType, 65535);  // a 16-bit field keeps the low bits
         }},
        {"print annotations hold 79 characters",
         "[PrintOpts]\nAnnotation1=" + std::string(100, 'a') + "\nMarginLeft=0.75\nComment10=last\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_PrintOptions.Annotation1, std::string(79, 'a'));
             EXPECT_FLOAT_EQ(s.m_PrintOptions.MarginLeft, 0.75f);
             EXPECT_EQ(s.m_PrintOptions.Comment[9], "last");
         }},
        {"saved windows: open flags and places",
         "[ViewStatus]\nMain=0\nSignalGenerator=1\nPeak Freq=1\n[Placement]\nSignal Generator=0, 1, {0,0}, {0,0}, "
         "{1,2,3,4}\nPeak Freq=0, 1, {-1,-1}, {-1,-1}, {10,20,300,400}\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_WindowSlots[0].IsOpen, 0);
             EXPECT_EQ(s.m_WindowSlots[1].IsOpen, 0);  // written only
             EXPECT_EQ(s.m_WindowSlots[1].Placement, "");
             EXPECT_EQ(s.m_WindowSlots[2].IsOpen, 1);
             EXPECT_EQ(s.m_WindowSlots[2].Placement, "0, 1, {-1,-1}, {-1,-1}, {10,20,300,400}");
         }},
    });
}

TEST(ConfigReadRules, AutoScrollSpanAndHistoryWindow) {
    struct Case {
        const char* span;
        std::int32_t expected;
    };
    const Case cases[] = {{"0", 10}, {"-3", 10}, {"1", 1}, {"25", 25}};
    std::vector<ReadRule> rules;
    for (const Case& c : cases) {
        rules.push_back({c.span,
                         std::string("[TimeAutoScroll]\nbEnableAutoScroll=0\nAutoScrollTimeSpanMinutes=") + c.span +
                             "\n",
                         [expected = c.expected](const MainFrameState& s) {
                             EXPECT_EQ(s.m_nAutoScrollTimeSpanMinutes, expected);
                             EXPECT_EQ(s.m_bEnableAutoScroll, 0);
                             EXPECT_FLOAT_EQ(s.m_fHistoryWindowStart, 0.0f);
                             EXPECT_FLOAT_EQ(s.m_fHistoryWindowEnd, 86399.0f);
                         }});
    }
    RunReadRules(rules);
}

TEST(ConfigReadRules, AlertsLoggingActivitiesAndPPE) {
    RunReadRules({
        {"hold-off below 300 seconds becomes 300",
         "[Alert_0]\nHoldOffSecs=60\n[Alert_1]\nHoldOffSecs=301\n[Alert_2]\nHoldOffSecs=-1\n[Alert_3]\n"
         "HoldOffSecs=300\n[Alert_4]\nHoldOffSecs=299\n[Alert_5]\nHoldOffSecs=0\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_AlertConfig[0].HoldOffSecs, 300);
             EXPECT_EQ(s.m_AlertConfig[1].HoldOffSecs, 301);
             EXPECT_EQ(s.m_AlertConfig[2].HoldOffSecs, 300);
             EXPECT_EQ(s.m_AlertConfig[3].HoldOffSecs, 300);
             EXPECT_EQ(s.m_AlertConfig[4].HoldOffSecs, 300);
             EXPECT_EQ(s.m_AlertConfig[5].HoldOffSecs, 300);
         }},
        {"a low threshold of 0 or just above is kept",
         "[Alert_1]\nThresholdMin=0.5\n[Alert_4]\nThresholdMin=0\n",
         [](const MainFrameState& s) {
             EXPECT_FLOAT_EQ(s.m_AlertConfig[1].ThresholdMin, 0.5f);
             EXPECT_FLOAT_EQ(s.m_AlertConfig[4].ThresholdMin, 0.0f);
         }},
        {"a negative low threshold is kept for temperature only",
         "[Alert_0]\nThresholdMin=-5\n[Alert_1]\nThresholdMin=-5\n[Alert_2]\nThresholdMin=12.5\n[Alert_3]\n"
         "ThresholdMin=-0.5\n[Alert_4]\nThresholdMin=-5\n",
         [](const MainFrameState& s) {
             EXPECT_FLOAT_EQ(s.m_AlertConfig[0].ThresholdMin, -5.0f);
             EXPECT_FLOAT_EQ(s.m_AlertConfig[1].ThresholdMin, 0.0f);
             EXPECT_FLOAT_EQ(s.m_AlertConfig[2].ThresholdMin, 12.5f);
             EXPECT_FLOAT_EQ(s.m_AlertConfig[3].ThresholdMin, 0.0f);
             EXPECT_FLOAT_EQ(s.m_AlertConfig[4].ThresholdMin, 0.0f);
         }},
        {"channel 5 reads only its switch, window and hold-off",
         "[Alert_5]\nEnable=1\nActiveStartTime=3600\nActiveStopTime=7200\nThresholdDurationSecs=9\nThresholdMax=1\n"
         "ThresholdMin=1\nHoldOffSecs=600\nDisableDuringActivity=1\n",
         [](const MainFrameState& s) {
             const AlertChannelConfig& a = s.m_AlertConfig[5];
             EXPECT_EQ(a.Enable, 1);
             EXPECT_EQ(a.ActiveStartTime, 3600);
             EXPECT_EQ(a.ActiveStopTime, 7200);
             EXPECT_EQ(a.ThresholdDurationSecs, 1);
             EXPECT_FLOAT_EQ(a.ThresholdMax, 999.0f);
             EXPECT_FLOAT_EQ(a.ThresholdMin, -999.0f);
             EXPECT_EQ(a.HoldOffSecs, 600);
             EXPECT_EQ(a.DisableDuringActivity, 0);
         }},
        {"a measured channel reads all its keys",
         "[Alert_3]\nEnable=1\nThresholdDurationSecs=5\nThresholdMax=85.5\nDisableDuringActivity=0\n",
         [](const MainFrameState& s) {
             const AlertChannelConfig& a = s.m_AlertConfig[3];
             EXPECT_EQ(a.Enable, 1);
             EXPECT_EQ(a.ThresholdDurationSecs, 5);
             EXPECT_FLOAT_EQ(a.ThresholdMax, 85.5f);
             EXPECT_EQ(a.DisableDuringActivity, 0);
             EXPECT_EQ(s.m_AlertConfig[4].DisableDuringActivity, 1);  // its key default
         }},
        {"data logging: channel settings and the 32-bit integer limit",
         "[Logging]\nFilenameFormat=4294967308\nLogViewerProgram=/usr/bin/mousepad\n[LoggingOpts_1]\nEnable=1\n"
         "LogFileName=Accel\nDataItem_30=1\nDataItem_59=0\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_DataLog.FilenameFormat, 2147483647);
             EXPECT_EQ(s.m_DataLog.LogViewerProgram, "/usr/bin/mousepad");
             EXPECT_EQ(s.m_DataLog.Channel[1].Enable, 1);
             EXPECT_EQ(s.m_DataLog.Channel[1].LogFileName, "Accel");
             EXPECT_EQ(s.m_DataLog.Channel[1].DataItem[30], 1);
             EXPECT_EQ(s.m_DataLog.Channel[1].DataItem[59], 0);
         }},
        {"PPE notes and requirements",
         "[PPE]\nGenericLabel=" + std::string(20, 'G') + "\nNotesLine10=Masks\nContactLine2=Ext. 4411\nRequire_0=0\n"
             "Require_9=3\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_PPE.GenericLabel, std::string(15, 'G'));
             EXPECT_EQ(s.m_PPE.NotesLine[9], "Masks");
             EXPECT_EQ(s.m_PPE.ContactLine[1], "Ext. 4411");
             EXPECT_EQ(s.m_PPE.Require[0], 0);
             EXPECT_EQ(s.m_PPE.Require[9], 1);
         }},
        {"recipients and Zadu@rov",
         "[AlertAddress]\nToAddress_9=lab@example.org\nCcAddress_0=night@example.org\n[Zever]\nAutoUpload=1\n"
         "startDate=1700000000\n",
         [](const MainFrameState& s) {
             EXPECT_EQ(s.m_EmailSettings.ToAddress[9], "lab@example.org");
             EXPECT_EQ(s.m_EmailSettings.CcAddress[0], "night@example.org");
             EXPECT_EQ(s.m_Zever.AutoUpload, 1);
             EXPECT_EQ(s.m_Zever.startDate, 1700000000);
         }},
    });
}

TEST(ConfigReadRules, RevertToActivityTimeoutIsHeldToTenSecondsUpToADay) {
    struct Case {
        const char* timeout;
        std::int32_t expected;
    };
    const Case cases[] = {{"0", 10},         {"-5", 10},        {"9", 10},          {"10", 10},
                          {"11", 11},        {"600", 600},      {"86399", 86399},   {"86400", 86400},
                          {"86401", 86400},  {"99999999999", 86400}};
    std::vector<ReadRule> rules;
    for (const Case& c : cases) {
        rules.push_back({c.timeout,
                         std::string("[Activity]\nEnableRevertToActivity=0\nRevertToActivityTimeoutSecs=") +
                             c.timeout + "\nOtherLabel=Vet visit and weighing\n",
                         [expected = c.expected](const MainFrameState& s) {
                             EXPECT_EQ(s.m_nRevertToActivityTimeoutSecs, expected);
                             EXPECT_EQ(s.m_bEnableRevertToActivity, 0);
                             EXPECT_EQ(s.m_szOtherLabel, "Vet visit and w");  // 16-character field
                         }});
    }
    RunReadRules(rules);
}

// The viewer's own sections are neither written nor read by the station.
TEST(ConfigReadRules, ViewerSections) {
    RunReadRules({
        {"station shown, composite alerts and reports",
         "[StationViewer]\nCurrentStationID=12\n[CompositeAlerts]\nEnable=0\nAlertType=8\nHoldOffSecs=120\n"
         "DisableDuringActivity=0\n[CompositeMasterStation]\nStationID=3\nThreshold=72.5\n"
         "[CompositeSubStation_7]\nEnable=1\nStationID=9\nThreshold=-1\n[Report]\nStationID_23=5\neventType=2\n"
         "stopTime=43200\n",
         [](const MainFrameState& s) {
             const CompositeAlertSettings& c = s.m_CompositeAlerts;
             if (IsStationViewer()) {
                 EXPECT_EQ(s.m_nCurrentStationID, 12);
                 EXPECT_EQ(c.Enable, 0);
                 EXPECT_EQ(c.AlertType, 8);
                 EXPECT_EQ(c.HoldOffSecs, 120);
                 EXPECT_EQ(c.DisableDuringActivity, 0);
                 EXPECT_EQ(c.Sentry.StationID, 3);
                 EXPECT_FLOAT_EQ(c.Sentry.Threshold, 72.5f);
                 EXPECT_EQ(c.Secondary[7].Enable, 1);
                 EXPECT_EQ(c.Secondary[7].StationID, 9);
                 EXPECT_FLOAT_EQ(c.Secondary[7].Threshold, -1.0f);
                 EXPECT_EQ(s.m_Report.StationID[23], 5);
                 EXPECT_EQ(s.m_Report.eventType, 2);
                 EXPECT_EQ(s.m_Report.stopTime, 43200);
             } else {
                 EXPECT_EQ(s.m_nCurrentStationID, 0);
                 EXPECT_EQ(c.Enable, 1);
                 EXPECT_EQ(c.HoldOffSecs, 0);
                 EXPECT_EQ(c.Sentry.StationID, 0);
                 EXPECT_EQ(c.Secondary[7].Enable, 0);
                 EXPECT_EQ(s.m_Report.StationID[23], 0);
                 EXPECT_EQ(s.m_Report.stopTime, 0);
             }
         }},
    });
}

TEST(ConfigReadRules, CompositeAlertTypeIsNoiseOrVibration) {
    struct Case {
        const char* alertType;
        std::int16_t expected;
    };
    const Case cases[] = {{"3", 9}, {"7", 9}, {"8", 8}, {"9", 9}, {"10", 9}, {"0", 9}, {"-8", 9}};
    std::vector<ReadRule> rules;
    for (const Case& c : cases) {
        rules.push_back({c.alertType, std::string("[CompositeAlerts]\nAlertType=") + c.alertType + "\n",
                         [expected = c.expected](const MainFrameState& s) {
                             // The station keeps the type it started with.
                             EXPECT_EQ(s.m_CompositeAlerts.AlertType, IsStationViewer() ? expected : 9);
                         }});
    }
    RunReadRules(rules);
}

TEST_F(ConfigLoad, ViewerTakesTheNetworkFolderOnlyWhenLongerThanThreeCharacters) {
    struct Case {
        const char* value;
        const char* expected;  // in the viewer; the station keeps the profile's folder
    };
    const Case cases[] = {{"", "/profile/share"}, {"abc", "/profile/share"}, {"/mnt", "/mnt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        state.m_Paths.NetworkLogFolder = "/profile/share";
        ASSERT_TRUE(Load(std::string("[Paths]\nNetworkLog=") + c.value + "\n"));
        EXPECT_EQ(state.m_Paths.NetworkLogFolder, fs::path(IsStationViewer() ? c.expected : "/profile/share"));
    }
}

// --- species files --------------------------------------------------------

TEST_F(ConfigLoad, SpeciesFileLeavesTheStationsOwnSettings) {
    SetFieldText(state.m_Calibration[0].ChannelName, "");
    SetFieldText(state.m_Calibration[1].ChannelName, "");
    state.m_WindowSlots[0].Placement = "0, 3, {0,0}, {0,0}, {0,0,800,600}";
    const MainFrameState before = state;

    ASSERT_TRUE(Load("[Device]\nInputDeviceType=1\nDAQ_InputGain=4\n"
                     "[Calibration]\nRefLevel=114\nLeftChannelName=Other mic\n"
                     "[CalibrationR]\nRefUnits=18\n"
                     "[Environmental]\nTemperatureOffsetF=3.5\n"
                     "[SeriesOpts_0]\nTemperatureUnits=1\nVibrationDisplayMode=1\nPlotTop=40\n"
                     "[AlertAddress]\nToAddress_0=someone@example.org\n"
                     "[Alert_0]\nEnable=0\nThresholdMax=90\n[Alert_5]\nEnable=1\n"
                     "[Logging]\nLogViewerProgram=/usr/bin/gedit\n"
                     "[Zever]\nAutoUpload=1\n"
                     "[Activity]\nRevertToActivityTimeoutSecs=120\nOtherLabel=Mice\n"
                     "[PPE]\nGenericLabel=Gown\nRequire_0=0\n"
                     "[ViewStatus]\nPeak Freq=1\n"
                     "[Placement]\nMain=0, 1, {0,0}, {0,0}, {1,1,2,2}\nPeak Freq=0, 1, {0,0}, {0,0}, {5,6,7,8}\n",
                     true));
    const MainFrameState& s = state;

    // Not read from a species file.
    EXPECT_EQ(s.m_nInputDeviceType, 0);
    EXPECT_EQ(s.m_nDAQInputGain, 16);
    EXPECT_FLOAT_EQ(s.m_Calibration[0].RefLevel, before.m_Calibration[0].RefLevel);
    EXPECT_EQ(s.m_Calibration[1].RefUnits, 20);
    EXPECT_FLOAT_EQ(s.m_fTemperatureOffsetF, 0.0f);
    EXPECT_EQ(s.m_SeriesOptions[0].TemperatureUnits, 0);
    EXPECT_EQ(s.m_SeriesOptions[0].VibrationDisplayMode, 0);
    EXPECT_EQ(s.m_nTemperatureUnits, 0);
    EXPECT_EQ(s.m_EmailSettings, before.m_EmailSettings);
    EXPECT_EQ(s.m_AlertConfig, before.m_AlertConfig);
    EXPECT_EQ(s.m_nRevertToActivityTimeoutSecs, 30);
    EXPECT_EQ(s.m_szOtherLabel, "");
    EXPECT_EQ(s.m_PPE, before.m_PPE);
    EXPECT_EQ(s.m_WindowSlots[0].Placement, "0, 3, {0,0}, {0,0}, {0,0,800,600}");

    // Empty channel names in memory still get their default names.
    EXPECT_EQ(FieldText(s.m_Calibration[0].ChannelName), "Microphone");
    EXPECT_EQ(FieldText(s.m_Calibration[1].ChannelName), "Acceleration");

    // Everything else comes from the species file.
    EXPECT_FLOAT_EQ(s.m_SeriesOptions[0].PlotTop, 40.0f);
    EXPECT_EQ(s.m_DataLog.LogViewerProgram, "/usr/bin/gedit");
    EXPECT_EQ(s.m_Zever.AutoUpload, 1);
    EXPECT_EQ(s.m_WindowSlots[2].IsOpen, 1);
    EXPECT_EQ(s.m_WindowSlots[2].Placement, "0, 1, {0,0}, {0,0}, {5,6,7,8}");
    EXPECT_EQ(s.m_ProcessingSettings.FFTsize, 65536);
}

// --- writing ----------------------------------------------------------------

TEST_F(ConfigLoad, WindowTypeAndOverlapSettingsAreWrittenButNotRead) {
    state.m_ProcessingSettings.SmoothingWindow[0] = 7;
    state.m_ProcessingSettings.IndependentScalingAndCalibration = 0;
    const std::string text = state.ConfigurationText();
    EXPECT_NE(text.find("\nSmoothingWindow=7\n"), std::string::npos);
    EXPECT_NE(text.find("\nIndependentScalingAndCalibration=0\n"), std::string::npos);

    ASSERT_TRUE(Load(text));
    EXPECT_EQ(state.m_ProcessingSettings.SmoothingWindow[0], 2);
    EXPECT_EQ(state.m_ProcessingSettings.SmoothingWindow[1], 4);
    EXPECT_EQ(state.m_ProcessingSettings.IndependentScalingAndCalibration, 1);
}

TEST_F(ConfigLoad, DatesKeepTheirLow32BitsOnly) {
    const std::int64_t beforeRollover = 2147483000;  // 2038-01-19
    const std::int64_t after2038 = 4102444800;       // 2100-01-01
    state.m_Zever.startDate = beforeRollover;
    state.m_Zever.stopDate = after2038;
    state.m_Report.startDate = after2038;
    const std::string text = state.ConfigurationText();
    EXPECT_NE(text.find("\nstopDate=-192522496\n"), std::string::npos);

    ASSERT_TRUE(Load(text));
    EXPECT_EQ(state.m_Zever.startDate, beforeRollover);
    EXPECT_EQ(state.m_Zever.stopDate, -192522496);
    EXPECT_EQ(state.m_Report.startDate, IsStationViewer() ? -192522496 : after2038);
}

TEST_F(ConfigLoad, ColoursWithTheTopBitSetSurviveASaveAndALoad) {
    state.m_SpectrumOptions[0].PeakColor = 0xFF000000u;
    state.m_SpectrumOptions[1].LineColor = 0xFFFFFFFFu;
    const std::string text = state.ConfigurationText();
    EXPECT_NE(text.find("\nPeakColor=-16777216\n"), std::string::npos);
    EXPECT_NE(text.find("\nLineColor=-1\n"), std::string::npos);

    ASSERT_TRUE(Load(text));
    EXPECT_EQ(state.m_SpectrumOptions[0].PeakColor, 0xFF000000u);
    EXPECT_EQ(state.m_SpectrumOptions[1].LineColor, 0xFFFFFFFFu);
}

TEST(ConfigWriter, SectionAndKeyLineCounts) {
    const std::string text = MainFrameState(kDesktop).ConfigurationText();
    int sections = 0;
    int keys = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the last line ends with a line break";
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line.front() == '[') {
            ++sections;
        } else {
            EXPECT_NE(line.find('='), std::string::npos) << line;
            ++keys;
        }
        start = end + 1;
    }
    EXPECT_EQ(sections, IsStationViewer() ? 51 : 38);
    EXPECT_EQ(keys, IsStationViewer() ? 717 : 654);
}

TEST_F(ConfigLoad, SaveReplacesAnExistingFile) {
    WriteBytes(FilePath(), "[Old]\nkey=value\n");
    ASSERT_TRUE(state.SaveConfiguration(FilePath()));
    std::string expected;
    for (char c : state.ConfigurationText()) {
        if (c == '\n') expected += '\r';
        expected += c;
    }
    EXPECT_EQ(ReadBytes(FilePath()), expected);
    // No temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Folder())) ++files;
    EXPECT_EQ(files, 1);
}

// A value read from a line that ends in CR CR LF keeps its CR through a save
// and a load.
TEST_F(ConfigLoad, ValueEndingInCarriageReturnSurvivesASaveAndALoad) {
    ASSERT_TRUE(Load("[PPE]\r\nGenericLabel=Gloves\r\r\n"));
    EXPECT_EQ(state.m_PPE.GenericLabel, "Gloves\r");
    ASSERT_TRUE(state.SaveConfiguration(FilePath()));
    EXPECT_NE(ReadBytes(FilePath()).find("\r\nGenericLabel=Gloves\r\r\n"), std::string::npos);
    MainFrameState reloaded(kDesktop);
    ASSERT_TRUE(reloaded.LoadConfiguration(FilePath(), false));
    EXPECT_EQ(reloaded.m_PPE.GenericLabel, "Gloves\r");
    EXPECT_EQ(reloaded.ConfigurationText(), state.ConfigurationText());
}

TEST_F(ConfigLoad, SaveIntoAMissingFolderFailsAndCreatesNothing) {
    const fs::path path = Folder() / "missing" / "Vantorel.cfg";
    EXPECT_FALSE(state.SaveConfiguration(path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(Folder() / "missing"));
}

TEST_F(ConfigLoad, AFailedSaveLeavesTheOldFileWhole) {
    const std::string old = "[Alert_0]\r\nEnable=1\r\n";
    WriteBytes(FilePath(), old);
    bool saved = true;
    {
        // Room for a few hundred bytes, as on a full disk.
        vantorel::test::ScopedFileSizeLimit limit(512);
        saved = state.SaveConfiguration(FilePath());
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(FilePath()), old);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Folder())) ++files;
    EXPECT_EQ(files, 1);
}

// --- golden files -----------------------------------------------------------

fs::path DataFile(const char* name) { return fs::path(VANTOREL_TEST_DATA_DIR) / name; }

// Set VANTOREL_UPDATE_GOLDEN=1 to rewrite a golden file from the code; read
// the new file against the section tables before keeping it.
bool UpdatingGoldenFiles() {
    const char* update = std::getenv("VANTOREL_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

void ExpectGolden(const fs::path& golden, const std::string& bytes) {
    if (UpdatingGoldenFiles()) {
        WriteBytes(golden, bytes);
        ADD_FAILURE() << "rewrote " << golden << "; review it and run again without VANTOREL_UPDATE_GOLDEN";
        return;
    }
    ASSERT_TRUE(fs::exists(golden)) << golden;
    EXPECT_EQ(bytes, ReadBytes(golden)) << "differs from " << golden;
}

// The golden of the Station Viewer with the sections the station does not have
// taken out.
std::string WithoutViewerSections(const std::string& text) {
    static const std::set<std::string> viewerOnly = {
        "[StationViewer]",          "[Paths]",
        "[CompositeAlerts]",        "[CompositeMasterStation]",
        "[CompositeSubStation_0]",  "[CompositeSubStation_1]",
        "[CompositeSubStation_2]",  "[CompositeSubStation_3]",
        "[CompositeSubStation_4]",  "[CompositeSubStation_5]",
        "[CompositeSubStation_6]",  "[CompositeSubStation_7]",
        "[Report]"};
    std::string result;
    bool skipping = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line.front() == '[') skipping = viewerOnly.count(line.substr(0, line.find(']') + 1)) != 0;
        if (!skipping) result += line;
        start = end;
    }
    return result;
}

class ConfigGolden : public testing::TestWithParam<bool> {
protected:
    // With a decimal-comma process locale when the parameter is set.
    void SetUp() override {
        if (GetParam()) m_locale = std::make_unique<ScopedDecimalCommaLocale>();
    }
    void TearDown() override { m_locale.reset(); }

    TempFolder folder;

private:
    std::unique_ptr<ScopedDecimalCommaLocale> m_locale;
};

TEST_P(ConfigGolden, FileWrittenFromTheDefaults) {
    const fs::path path = folder.Path() / "Vantorel.cfg";
    ASSERT_TRUE(MainFrameState(kDesktop).SaveConfiguration(path));
    ExpectGolden(DataFile(IsStationViewer() ? "DefaultConfiguration-viewer.cfg" : "DefaultConfiguration-station.cfg"),
                 ReadBytes(path));
}

TEST_P(ConfigGolden, FileWrittenAfterLoadingNonDefaultValuesAndSavedAgain) {
    const fs::path first = folder.Path() / "first.cfg";
    const fs::path second = folder.Path() / "second.cfg";

    MainFrameState loaded(kDesktop);
    ASSERT_TRUE(loaded.LoadConfiguration(DataFile("NonDefaultFixture.cfg"), false));
    ASSERT_TRUE(loaded.SaveConfiguration(first));
    const std::string written = ReadBytes(first);
    const fs::path golden = DataFile("NonDefaultFixture-saved.cfg");
    if (IsStationViewer()) {
        ExpectGolden(golden, written);
    } else if (!UpdatingGoldenFiles()) {
        EXPECT_EQ(written, WithoutViewerSections(ReadBytes(golden)));
    }

    // A file the program wrote comes back unchanged.
    MainFrameState reloaded(kDesktop);
    ASSERT_TRUE(reloaded.LoadConfiguration(first, false));
    ASSERT_TRUE(reloaded.SaveConfiguration(second));
    EXPECT_EQ(ReadBytes(second), written);
}

INSTANTIATE_TEST_SUITE_P(Locale, ConfigGolden, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? std::string("DecimalComma") : std::string("C");
                         });

// The golden of the defaults is written by the code itself, so it alone
// catches a change, not a wrong value. These are the start values as the
// settings' documentation gives them, typed in from its tables (colours as
// their decimal colour values, reals as the writer's "%f"), held against the
// golden file.
struct DocumentedValue {
    const char* section;
    const char* key;
    const char* value;
};

std::vector<DocumentedValue> DocumentedStartValues() {
    std::vector<DocumentedValue> rows = {
        {"Device", "InputDeviceType", "0"}, {"Device", "DAQ_InputGain", "16"},
        {"Device", "DAQ_IEPE_Left", "1"}, {"Device", "DAQ_IEPE_Right", "1"},
        {"Device", "DAQ_PowerDownFlag", "0"}, {"Device", "AutostartFlag", "1"},
        {"Toolbars", "Main", "1"}, {"Toolbars", "Buttons", "0"}, {"Toolbars", "Statusbar", "0"},
        {"PrintOpts", "MarginLeft", "1.000000"}, {"PrintOpts", "MarginRight", "1.000000"},
        {"PrintOpts", "MarginTop", "1.000000"}, {"PrintOpts", "MarginBottom", "1.000000"},
        {"PrintOpts", "EnableCommentBlock", "0"},
        {"Mode", "OpMode", "2"},
        {"Settings", "FFTsize", "65536"}, {"Settings", "SamplingRate", "192000"},
        {"Settings", "BytesPerSample", "3"}, {"Settings", "NumChannels", "1"},
        {"Settings", "AverageBlocks", "4"}, {"Settings", "AverageType", "0"}, {"Settings", "AverageMode", "1"},
        {"Settings", "AverageSpeed", "1"}, {"Settings", "AverageBlocksR", "4"}, {"Settings", "AverageTypeR", "0"},
        {"Settings", "AverageModeR", "1"}, {"Settings", "AverageSpeedR", "1"},
        {"Settings", "DecimationRatio", "1"}, {"Settings", "ApplyLowPassFilter", "0"},
        {"Settings", "SmoothingWindow", "2"}, {"Settings", "OverlapPercent", "50"},
        {"Settings", "ChannelProcessing", "2"}, {"Settings", "DelayChannel", "0"},
        {"Settings", "DelayTimeMsec", "0.000000"}, {"Settings", "EnableOverloadDetection", "1"},
        {"Settings", "ExcludeOverloadFlag", "0"}, {"Settings", "IndependentScalingAndCalibration", "1"},
        {"Settings", "LockSignalGeneratorChannels", "0"},
        {"Scaling", "AmpScaleType", "1"}, {"Scaling", "FreqScaleType", "0"}, {"Scaling", "OctaveNumber", "3"},
        {"Scaling", "HistoryDataStartFreq", "900.000000"}, {"Scaling", "HistoryDataStopFreq", "95000.000000"},
        {"Scaling2", "AmpScaleType", "2"}, {"Scaling2", "OctaveNumber", "3"},
        {"Scaling2", "HistoryDataStartFreq", "1.000000"}, {"Scaling2", "HistoryDataStopFreq", "250.000000"},
        {"Calibration", "IsEnabled", "1"}, {"Calibration", "RefLevel", "94.000000"}, {"Calibration", "RefType", "1"},
        {"Calibration", "RefUnits", "2"}, {"Calibration", "LabelLinear", "Pascals rms"},
        {"Calibration", "LabelLog", "SPL (dB re 20uPA) rms"}, {"Calibration", "PctFullScaleLeft", "-1.000000"},
        {"Calibration", "CalRatioLeft", "1.000000"}, {"Calibration", "LeftChannelName", "Microphone"},
        {"Calibration", "CalCreateMode", "0"}, {"Calibration", "TransducerSensitivityVolts", "0.012000"},
        {"Calibration", "DAQVoltageRange", "0.625000"}, {"Calibration", "CalVersion", "5100"},
        {"CalibrationR", "RefUnits", "20"}, {"CalibrationR", "LabelLinear", "Acceleration (milli-g) rms"},
        {"CalibrationR", "LabelLog", "Acceleration (dB re 1 milli-g) rms"},
        {"CalibrationR", "PctFullScaleRight", "0.050000"}, {"CalibrationR", "CalRatioRight", "1.000000"},
        {"CalibrationR", "RightChannelName", "Accelerometer"}, {"CalibrationR", "CalCreateMode", "2"},
        {"CalibrationR", "TransducerSensitivityVolts", "0.100000"}, {"CalibrationR", "DAQVoltageRange", "0.625000"},
        {"Environmental", "TemperatureOffsetF", "0.000000"},
        {"Trigger", "Enable", "0"}, {"Trigger", "Threshold", "25.000000"}, {"Trigger", "DelayType", "1"},
        {"Trigger", "DelayMsec", "5.000000"}, {"Trigger", "StartSigGenOnTrigger", "0"},
        {"RunControl", "Mode", "0"}, {"RunControl", "LimitFFT", "500"}, {"RunControl", "LimitSeconds", "10.000000"},
        {"RunControl", "bEnableRunDelay", "0"}, {"RunControl", "RunDelaySeconds", "2.000000"},
        {"RunControl", "UpdateIntervalMilliseconds", "100"},
        {"TimeAutoScroll", "bEnableAutoScroll", "0"}, {"TimeAutoScroll", "AutoScrollTimeSpanMinutes", "0"},
        {"Logging", "OverwriteFlag", "0"}, {"Logging", "FilenameFormat", "0"}, {"Logging", "IncludeHeaderFlag", "0"},
        {"Logging", "IncludeTimeStampFlag", "0"}, {"Logging", "LogViewerProgram", ""},
        {"LoggingOpts_0", "Enable", "0"}, {"LoggingOpts_0", "DataItem_0", "1"}, {"LoggingOpts_0", "DataItem_1", "0"},
        {"LoggingOpts_0", "DataItem_25", "1"}, {"LoggingOpts_0", "DataItem_59", "0"},
        {"LoggingOpts_1", "Enable", "0"}, {"LoggingOpts_1", "DataItem_0", "1"}, {"LoggingOpts_1", "DataItem_1", "1"},
        {"LoggingOpts_1", "DataItem_25", "0"}, {"LoggingOpts_1", "DataItem_59", "1"},
        {"Activity", "EnableRevertToActivity", "1"}, {"Activity", "RevertToActivityTimeoutSecs", "30"},
        {"Activity", "OtherLabel", ""}, {"PPE", "GenericLabel", ""}, {"PPE", "Require_0", "0"},
        {"Zever", "AutoUpload", "0"},
        {"Placement", "Main", "0, 1, {-1,-1}, {-1,-1}, {0,0,1920,1052}"},
    };
    for (const char* markers : {"Markers", "MarkersR"}) {
        rows.insert(rows.end(), {{markers, "MarkerEnable0", "0"}, {markers, "MarkerFreq0", "1000.000000"},
                                 {markers, "LabelType0", "2"}, {markers, "MarkerEnable7", "0"},
                                 {markers, "MarkerFreq7", "1000.000000"}, {markers, "LabelType7", "2"},
                                 {markers, "PeakHoldFlag", "0"}});
    }
    // Plot top and bottom, thresholds max and min, of the six series.
    const char* const series[6][4] = {{"85.000000", "60.000000", "79.000000", "68.000000"},
                                      {"80.000000", "20.000000", "70.000000", "30.000000"},
                                      {"500.000000", "0.000000", "325.000000", "0.000000"},
                                      {"90.000000", "30.000000", "70.000000", "0.000000"},
                                      {"50.000000", "0.000000", "25.000000", "0.000000"},
                                      {"100.000000", "0.000000", "25.000000", "0.000000"}};
    static const std::array<std::string, 6> seriesSections = {"SeriesOpts_0", "SeriesOpts_1", "SeriesOpts_2",
                                                              "SeriesOpts_3", "SeriesOpts_4", "SeriesOpts_5"};
    for (int n = 0; n < 6; ++n) {
        const char* section = seriesSections[n].c_str();
        rows.insert(rows.end(), {{section, "PlotTop", series[n][0]}, {section, "PlotBottom", series[n][1]},
                                 {section, "ThresholdMax", series[n][2]}, {section, "ThresholdMin", series[n][3]},
                                 {section, "EnableThresholds", n == 5 ? "0" : "1"}, {section, "GridXEnabled", "0"},
                                 {section, "DrawThickTrace", "0"}});
    }
    // Plot top, range, start and stop, the thick-pen flags, of each spectrum.
    struct Spectrum {
        const char* section;
        const char* top;
        const char* range;
        const char* start;
        const char* stop;
        const char* thick[4];
    };
    static const Spectrum spectra[] = {
        {"SpectrumOpts", "100.000000", "100.000000", "1000.000000", "95000.000000", {"0", "0", "0", "1"}},
        {"SpectrumOpts2", "1.000000", "0.000100", "1.000000", "500.000000", {"1", "1", "1", "1"}}};
    for (const Spectrum& s : spectra) {
        rows.insert(rows.end(),
                    {{s.section, "PlotType", "0"}, {s.section, "ShowToolbar", "1"}, {s.section, "GridXEnabled", "1"},
                     {s.section, "GridYEnabled", "1"}, {s.section, "PlotTop", s.top}, {s.section, "PlotRange", s.range},
                     {s.section, "StartFreq", s.start}, {s.section, "StopFreq", s.stop},
                     {s.section, "LineColor", "51200"}, {s.section, "PeakColor", "16711680"},
                     {s.section, "BackgroundColor", "0"}, {s.section, "GridColor", "8421504"},
                     {s.section, "MarkerColor", "16777215"}, {s.section, "ShowRMSLevel", "0"},
                     {s.section, "ShowPowerMeter", "1"}, {s.section, "ShowOverlayControls", "1"},
                     {s.section, "GrabCursorFlag", "1"}, {s.section, "IntervalFlag", "1"},
                     {s.section, "IntervalSecs", "0.020000"}, {s.section, "PeakHold", "2"},
                     {s.section, "DrawThickSpectrum", s.thick[0]}, {s.section, "DrawThickPeakHold", s.thick[1]},
                     {s.section, "DrawThickOverlays", s.thick[2]}, {s.section, "DrawThickMarkers", s.thick[3]},
                     {s.section, "OverlayColor1", "255"}, {s.section, "OverlayColor2", "11447808"},
                     {s.section, "OverlayColor3", "8388736"}, {s.section, "OverlayColor4", "16711935"},
                     {s.section, "OverlayColor5", "16512"}, {s.section, "OverlayColor6", "4227327"},
                     {s.section, "OverlayColorC", "0"}, {s.section, "Show1_1", "0"}, {s.section, "Offset2_7", "0.000000"},
                     {s.section, "IncludeInAverage1_1", "0"}, {s.section, "IncludeInAverage2_7", "0"},
                     {s.section, "OverlayLegendSize", "8"}, {s.section, "CompositeType1", "0"},
                     {s.section, "DifferenceIndex1_1", "0"}, {s.section, "DifferenceIndex1_2", "0"},
                     {s.section, "CompositeType2", "0"}, {s.section, "DifferenceIndex2_1", "0"},
                     {s.section, "DifferenceIndex2_2", "0"}});
    }
    // Enable, thresholds max and min, disable during an activity, of the six
    // alert channels; every channel active all day, 1 s, 300 s hold-off.
    const char* const alerts[6][4] = {{"1", "79.000000", "68.000000", "0"}, {"1", "70.000000", "30.000000", "0"},
                                      {"1", "325.000000", "0.000000", "0"}, {"1", "70.000000", "0.000000", "1"},
                                      {"1", "25.000000", "0.000000", "1"},  {"0", "999.000000", "-999.000000", "0"}};
    static const std::array<std::string, 6> alertSections = {"Alert_0", "Alert_1", "Alert_2",
                                                             "Alert_3", "Alert_4", "Alert_5"};
    for (int n = 0; n < 6; ++n) {
        const char* section = alertSections[n].c_str();
        rows.insert(rows.end(), {{section, "Enable", alerts[n][0]}, {section, "ThresholdMax", alerts[n][1]},
                                 {section, "ThresholdMin", alerts[n][2]},
                                 {section, "DisableDuringActivity", alerts[n][3]}, {section, "ActiveStartTime", "0"},
                                 {section, "ActiveStopTime", "86400"}, {section, "ThresholdDurationSecs", "1"},
                                 {section, "HoldOffSecs", "300"}});
    }
    if (IsStationViewer()) {
        rows.insert(rows.end(),
                    {{"StationViewer", "CurrentStationID", "0"}, {"CompositeAlerts", "Enable", "1"},
                     {"CompositeAlerts", "ActiveStartTime", "0"}, {"CompositeAlerts", "ActiveStopTime", "86400"},
                     {"CompositeAlerts", "DisableDuringActivity", "1"}, {"CompositeAlerts", "AlertType", "9"},
                     {"CompositeAlerts", "HoldOffSecs", "0"}, {"CompositeMasterStation", "StationID", "0"},
                     {"CompositeMasterStation", "Threshold", "100.000000"}, {"CompositeSubStation_0", "Enable", "0"},
                     {"CompositeSubStation_0", "StationID", "0"}, {"CompositeSubStation_7", "Threshold", "100.000000"},
                     {"Report", "eventType", "0"}, {"Report", "stopTime", "0"}});
    }
    return rows;
}

TEST(ConfigGoldenAnchor, TheDefaultsGoldenHoldsTheDocumentedStartValues) {
    const std::vector<vantorel::test::ConfigEntry> golden = vantorel::test::ParseConfigText(
        ReadBytes(DataFile(IsStationViewer() ? "DefaultConfiguration-viewer.cfg" : "DefaultConfiguration-station.cfg")));
    ASSERT_FALSE(golden.empty());
    for (const DocumentedValue& row : DocumentedStartValues()) {
        EXPECT_EQ(vantorel::test::FindConfigValue(golden, row.section, row.key), std::string(row.value))
            << "[" << row.section << "] " << row.key;
    }
}

}  // namespace
