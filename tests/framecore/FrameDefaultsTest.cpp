/*
 * Pins the values a newly constructed MainFrameState holds, one group of settings per test. Most
 * tests build a const state from a desktop size and read its members directly, so they see what
 * construction leaves before a file is loaded. One test goes on to load configuration files,
 * because a key absent from a file does not have to keep its constructed value. Another installs a
 * time zone and a settable clock before it builds the state, since one default depends on the time
 * of construction. Tables give the expected values where channels, series or desktops differ.
 */
#include "framecore/MainFrameState.h"

#include "platform/Clock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace fs = std::filesystem;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

using vantorel::test::ScopedTimeZone;

namespace {

// Shared by the tests that don't care about the screen; WindowSlots passes its own sizes because
// the main window's default placement is worked out from them.
constexpr DesktopSize kDesktop{1920, 1080};

TEST(FrameDefaults, AlertsAreOnForTheFiveMeasuredQuantities) {
    const MainFrameState s(kDesktop);
    struct Expected {
        std::uint8_t enable;
        float max, min;
        std::uint8_t disableDuringActivity;
    };
    // One row per alert channel, in index order. The sixth is the only one that starts off, and
    // its limits lie at 999 and -999 where the others have working thresholds.
    const Expected expected[kAlertChannels] = {
        {1, 79.0f, 68.0f, 0}, {1, 70.0f, 30.0f, 0}, {1, 325.0f, 0.0f, 0},
        {1, 70.0f, 0.0f, 1},  {1, 25.0f, 0.0f, 1},  {0, 999.0f, -999.0f, 0},
    };
    for (int channel = 0; channel < kAlertChannels; ++channel) {
        // The assertions in the loop are the same for each channel, so the trace adds the channel
        // number to a failure message.
        SCOPED_TRACE(channel);
        const AlertChannelConfig& a = s.m_AlertConfig[channel];
        EXPECT_EQ(a.Enable, expected[channel].enable);
        EXPECT_FLOAT_EQ(a.ThresholdMax, expected[channel].max);
        EXPECT_FLOAT_EQ(a.ThresholdMin, expected[channel].min);
        EXPECT_EQ(a.DisableDuringActivity, expected[channel].disableDuringActivity);
        // The active period runs from second 0 to 86400, which is 24 * 3600, so by default an
        // alert covers the whole day.
        EXPECT_EQ(a.ActiveStartTime, 0);
        EXPECT_EQ(a.ActiveStopTime, 86400);
        EXPECT_EQ(a.ThresholdDurationSecs, 1);
        EXPECT_EQ(a.HoldOffSecs, 300);
        // The extremes start the wrong way round, maximum at -999 and minimum at 999. A first
        // reading of 50 is therefore above the one and below the other, and can replace both.
        EXPECT_FLOAT_EQ(s.m_AlertState[channel].MaxReached, -999.0f);
        EXPECT_FLOAT_EQ(s.m_AlertState[channel].MinReached, 999.0f);
    }
}

// Without a file the alerts are on; a file that lacks the Enable keys gives
// them their key default, off.
TEST(FrameDefaults, AFileWithoutEnableKeysTurnsEveryAlertOff) {
    TempFolder folder;
    MainFrameState noFile(kDesktop);
    // A missing file makes the load return false and leaves the constructed alerts on. Only
    // channels 0 to 4 are checked, as channel 5 is off from the start and would show nothing.
    EXPECT_FALSE(noFile.LoadConfiguration(folder.Path() / "Vantorel.cfg", false));
    for (int channel = 0; channel < 5; ++channel) EXPECT_EQ(noFile.m_AlertConfig[channel].Enable, 1) << channel;

    const fs::path path = folder.Path() / "NoEnableKeys.cfg";
    // Two channels have a section without an Enable key, the other four have no section at all.
    // Both kinds must end up off, so the key default also applies where the section is absent.
    WriteBytes(path, "[Alert_0]\nThresholdMax=80\n[Alert_3]\nHoldOffSecs=600\n");
    MainFrameState withFile(kDesktop);
    // An assertion that stops the test, because after a failed load the Enable checks below would
    // be looking at constructed values.
    ASSERT_TRUE(withFile.LoadConfiguration(path, false));
    for (int channel = 0; channel < kAlertChannels; ++channel) {
        EXPECT_EQ(withFile.m_AlertConfig[channel].Enable, 0) << channel;
    }
    // Construction gives 79 here, so 80 proves that the section was read and that only the missing
    // key fell back to its default.
    EXPECT_FLOAT_EQ(withFile.m_AlertConfig[0].ThresholdMax, 80.0f);
}

TEST(FrameDefaults, DeviceAndAcquisition) {
    const MainFrameState s(kDesktop);
    EXPECT_EQ(s.m_nDAQInputGain, 16);
    EXPECT_EQ(s.m_bDAQPowerDown, 0);
    EXPECT_EQ(s.m_bDAQIEPELeft, 1);
    EXPECT_EQ(s.m_bDAQIEPERight, 1);
    EXPECT_EQ(s.m_bAutostart, 1);
    EXPECT_EQ(s.m_nInputDeviceType, 0);
    EXPECT_EQ(s.m_nSoundPortType, 1);
    EXPECT_EQ(s.m_nDisplayMode, DisplayModeTimeHistory);
    EXPECT_EQ(s.m_bShowMainToolbar, 1);
    EXPECT_EQ(s.m_bShowButtonBar, 0);
    EXPECT_EQ(s.m_bShowStatusbar, 0);

    const ProcessingSettings& p = s.m_ProcessingSettings;
    EXPECT_EQ(p.Format.SamplingRate, 192000);
    EXPECT_EQ(p.Format.NumChannels, 1);
    EXPECT_EQ(p.Format.BytesPerSample, 3);
    // Two channels are processed although the format has one.
    EXPECT_EQ(p.ChannelProcessing, 2);
    EXPECT_EQ(p.FFTsize, 65536);
    EXPECT_EQ(p.OverlapPercent, 50);
    // The two entries of SmoothingWindow differ, so a change that fills both from one value fails
    // here.
    EXPECT_EQ(p.SmoothingWindow[0], 2);
    EXPECT_EQ(p.SmoothingWindow[1], 4);
    EXPECT_EQ(p.AverageBlocks[1], 4);
    EXPECT_EQ(p.EnableOverloadDetection, 1);
    EXPECT_EQ(p.IndependentScalingAndCalibration, 1);
    EXPECT_FLOAT_EQ(p.SpanFactor, 1.0f);

    EXPECT_EQ(s.m_Trigger.DelayType, 1);
    EXPECT_FLOAT_EQ(s.m_Trigger.Threshold, 25.0f);
    EXPECT_FLOAT_EQ(s.m_Trigger.DelayMsec, 5.0f);
    EXPECT_EQ(s.m_RunControl.LimitFFT, 500);
    EXPECT_FLOAT_EQ(s.m_RunControl.RunDelaySeconds, 2.0f);
    EXPECT_EQ(s.m_RunControl.UpdateIntervalMilliseconds, 100);

    // Both flags are 1 only until a paths profile is loaded. LoadPathsProfile sets them to 0
    // whatever the profile says, as RecordingOptionsAlwaysTakeFixedValues in the profile tests
    // shows.
    EXPECT_EQ(s.m_FileIO.MakeBackup, 1);
    EXPECT_EQ(s.m_FileIO.AutoReopenOnLaunch, 1);
    // This limit is below 2^31 - 1 = 2147483647, so it would also fit a signed 32-bit integer; a
    // larger default might not.
    EXPECT_EQ(s.m_FileIO.MaxDiskRecordingSizeBytes, 2000000000u);
}

TEST(FrameDefaults, ScalingAndCalibration) {
    const MainFrameState s(kDesktop);
    // The two channels are set up for different quantities, so index 0 and index 1 are checked
    // separately here and in the calibration records. Code that copies one channel's defaults to
    // the other breaks this test.
    EXPECT_EQ(s.m_Scaling[0].AmpScaleType, 1);
    EXPECT_EQ(s.m_Scaling[1].AmpScaleType, 2);
    EXPECT_EQ(s.m_Scaling[1].OctaveNumber, 3);
    EXPECT_FLOAT_EQ(s.m_Scaling[0].HistoryDataStartFreq, 900.0f);
    EXPECT_FLOAT_EQ(s.m_Scaling[0].HistoryDataStopFreq, 95000.0f);
    EXPECT_FLOAT_EQ(s.m_Scaling[1].HistoryDataStartFreq, 1.0f);
    EXPECT_FLOAT_EQ(s.m_Scaling[1].HistoryDataStopFreq, 250.0f);

    const CalibrationRecord& left = s.m_Calibration[0];
    const CalibrationRecord& right = s.m_Calibration[1];
    // The labels pass through FieldText before the comparison, unlike the text members in the next
    // test, which are compared as they are.
    EXPECT_EQ(FieldText(left.LabelLinear), "Pascals rms");
    EXPECT_EQ(FieldText(left.LabelLog), "SPL (dB re 20uPA) rms");
    EXPECT_EQ(FieldText(right.LabelLinear), "Acceleration (milli-g) rms");
    EXPECT_EQ(FieldText(right.LabelLog), "Acceleration (dB re 1 milli-g) rms");
    EXPECT_EQ(FieldText(left.ChannelName), "Microphone");
    EXPECT_EQ(FieldText(right.ChannelName), "Accelerometer");
    EXPECT_EQ(left.RefUnits, 2);
    EXPECT_EQ(right.RefUnits, 20);
    EXPECT_EQ(left.CalCreateMode, 0);
    EXPECT_EQ(right.CalCreateMode, 2);
    EXPECT_FLOAT_EQ(left.PctFullScale, -1.0f);
    EXPECT_FLOAT_EQ(right.PctFullScale, 0.05f);
    EXPECT_FLOAT_EQ(right.TransducerSensitivityVolts, 0.1f);
    EXPECT_EQ(left.CalVersion, 5100);
}

TEST(FrameDefaults, PrintingLoggingAndActivities) {
    const MainFrameState s(kDesktop);
    EXPECT_FLOAT_EQ(s.m_PrintOptions.MarginLeft, 1.0f);
    EXPECT_FLOAT_EQ(s.m_PrintOptions.MarginRight, 1.0f);
    EXPECT_FLOAT_EQ(s.m_PrintOptions.MarginTop, 1.0f);
    EXPECT_FLOAT_EQ(s.m_PrintOptions.MarginBottom, 1.0f);

    const DataLogSettings& d = s.m_DataLog;
    EXPECT_EQ(d.Active, 1);
    EXPECT_EQ(d.IncludeHeaderFlag, 0);
    EXPECT_EQ(d.IncludeTimeStampFlag, 0);
    EXPECT_EQ(d.FilenameFormat, 0);
    EXPECT_EQ(d.LogViewerProgram, "");
    for (int k = 0; k < kDataLogItems; ++k) {
        // The conditional operator binds more loosely than || and ==, so the whole chain is its
        // condition: item 25 gives 1, item 26 gives 0. Checking every index also catches items
        // switched on by mistake.
        EXPECT_EQ(d.Channel[0].DataItem[k], k == 0 || k == 25 ? 1 : 0) << "channel 0 item " << k;
        EXPECT_EQ(d.Channel[1].DataItem[k], k == 0 || k == 1 || k == 59 ? 1 : 0) << "channel 1 item " << k;
    }
    // The item selections above are already filled in although both channels start disabled, so
    // enabling a channel is enough to have a selection in place.
    EXPECT_EQ(d.Channel[0].Enable, 0);
    EXPECT_EQ(d.Channel[1].Enable, 0);

    EXPECT_EQ(s.m_bEnableRevertToActivity, 1);
    EXPECT_EQ(s.m_nRevertToActivityTimeoutSecs, 30);
    EXPECT_EQ(s.m_szOtherLabel, "");
    // Comparing with a value-initialised object avoids listing the members; it covers as many of
    // them as the type's operator== compares.
    EXPECT_EQ(s.m_PPE, PPESettings{});
    EXPECT_EQ(s.m_Report.eventType, 0);
    EXPECT_EQ(s.m_Report.stopTime, 0);
    EXPECT_EQ(s.m_bEnableAutoScroll, 0);
    EXPECT_EQ(s.m_nAutoScrollTimeSpanMinutes, 0);
}

// Where the spectrum plots start from values other than their key defaults.
TEST(FrameDefaults, SpectrumPlots) {
    const MainFrameState s(kDesktop);
    const COLORREF rowColours[kOverlaySlots] = {ColorRef(255, 0, 0),   ColorRef(0, 174, 174), ColorRef(128, 0, 128),
                                                ColorRef(255, 0, 255), ColorRef(128, 64, 0),  ColorRef(255, 128, 64),
                                                ColorRef(0, 0, 0)};
    // The loop holds what the two plots have in common; the values that differ between them follow
    // after it.
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const SpectrumPlotOptions& o = s.m_SpectrumOptions[channel];
        EXPECT_EQ(o.GridColor, ColorRef(128, 128, 128));
        EXPECT_EQ(o.BackgroundColor, ColorRef(0, 0, 0));
        EXPECT_EQ(o.LineColor, ColorRef(0, 200, 0));
        EXPECT_EQ(o.PeakColor, ColorRef(0, 0, 255));
        EXPECT_EQ(o.MarkerColor, ColorRef(255, 255, 255));
        for (int row = 0; row < kOverlaySlots; ++row) {
            // Rows are reported counting from 1, so a failure at index 0 reads "row 1".
            EXPECT_EQ(o.Overlays[row].OverlayColor, rowColours[row]) << "row " << row + 1;
            EXPECT_EQ(o.IncludeInAverage1[row], 0);
            EXPECT_EQ(o.IncludeInAverage2[row], 0);
        }
        EXPECT_EQ(o.DifferenceIndex1_2, 0);
        EXPECT_EQ(o.DifferenceIndex2_2, 0);
        EXPECT_EQ(o.PeakHold, 2);
        EXPECT_EQ(o.OverlayLegendSize, 8);
        EXPECT_EQ(o.DrawThickMarkers, 1);
        EXPECT_FLOAT_EQ(o.IntervalSecs, 0.02f);
    }
    EXPECT_EQ(s.m_SpectrumOptions[0].DrawThickSpectrum, 0);
    EXPECT_EQ(s.m_SpectrumOptions[1].DrawThickSpectrum, 1);
    EXPECT_FLOAT_EQ(s.m_SpectrumOptions[0].StartFreq, 1000.0f);
    EXPECT_FLOAT_EQ(s.m_SpectrumOptions[1].PlotRange, 0.0001f);
    EXPECT_FLOAT_EQ(s.m_SpectrumOptions[1].StopFreq, 500.0f);
    EXPECT_EQ(s.m_Markers[1].LabelType[7], 2);
    EXPECT_FLOAT_EQ(s.m_Markers[0].MarkerFreq[0], 1000.0f);
}

TEST(FrameDefaults, TimeHistoryPlots) {
    const MainFrameState s(kDesktop);
    struct Expected {
        COLORREF line;
        float top, bottom, max, min;
    };
    // In the first five rows max and min are the same numbers as the alert thresholds of channels
    // 0 to 4, for example 79 and 68 in the first. The sixth series has 25 and 0 while its alert
    // channel has 999 and -999. A change to one of the two sets of defaults does not show up in
    // the other test.
    const Expected expected[kHistorySeries] = {
        {ColorRef(210, 45, 32), 85.0f, 60.0f, 79.0f, 68.0f},   {ColorRef(0, 95, 174), 80.0f, 20.0f, 70.0f, 30.0f},
        {ColorRef(243, 115, 33), 500.0f, 0.0f, 325.0f, 0.0f},  {ColorRef(159, 204, 59), 90.0f, 30.0f, 70.0f, 0.0f},
        {ColorRef(104, 64, 141), 50.0f, 0.0f, 25.0f, 0.0f},    {ColorRef(0, 183, 175), 100.0f, 0.0f, 25.0f, 0.0f},
    };
    for (int i = 0; i < kHistorySeries; ++i) {
        SCOPED_TRACE(i);
        const SeriesPlotOptions& o = s.m_SeriesOptions[i];
        EXPECT_EQ(o.LineColor, expected[i].line);
        EXPECT_EQ(o.BackgroundColor, ColorRef(0, 0, 0));
        EXPECT_EQ(o.GridColor, ColorRef(100, 100, 100));
        EXPECT_FLOAT_EQ(o.PlotTop, expected[i].top);
        EXPECT_FLOAT_EQ(o.PlotBottom, expected[i].bottom);
        EXPECT_FLOAT_EQ(o.ThresholdMax, expected[i].max);
        EXPECT_FLOAT_EQ(o.ThresholdMin, expected[i].min);
        // Two defaults depend on the position: only the first series shows its toolbar, and only
        // the last has its thresholds disabled.
        EXPECT_EQ(o.ShowToolbar, i == 0 ? 1 : 0);
        EXPECT_EQ(o.EnableThresholds, i == 5 ? 0 : 1);
        EXPECT_EQ(o.DrawThickTrace, 0);
        EXPECT_EQ(o.ValueScale, 0);
        EXPECT_EQ(o.ChannelMode, 0);
        EXPECT_EQ(o.DataSource, 1);
        EXPECT_FLOAT_EQ(o.WindowStart, 0.0f);
        EXPECT_FLOAT_EQ(o.WindowEnd, 86400.0f);
        EXPECT_EQ(o.IntervalFlag, 0);
        EXPECT_FLOAT_EQ(o.IntervalSecs, 0.02f);
    }
    // The options page starts value-initialised and does not mirror the series checked above.
    // TakePlotOptionsCopies is what brings the plot tops and bottoms into it.
    EXPECT_EQ(s.m_HistoryOptionsPage, HistoryOptionsPage{});
    // The frame's own window end starts at 0, unlike the WindowEnd of each series, which starts at
    // 86400.
    EXPECT_FLOAT_EQ(s.m_fHistoryWindowEnd, 0.0f);
}

TEST(FrameDefaults, WindowSlots) {
    struct Case {
        DesktopSize desktop;
        const char* mainText;
    };
    // The main window takes the full width and 28 less than the full height: 1080 - 28 = 1052 and
    // 1024 - 28 = 996. The second desktop shows that the size is calculated and not fixed.
    const Case cases[] = {{{1920, 1080}, "0, 1, {-1,-1}, {-1,-1}, {0,0,1920,1052}"},
                          {{1280, 1024}, "0, 1, {-1,-1}, {-1,-1}, {0,0,1280,996}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mainText);
        const MainFrameState s(c.desktop);
        EXPECT_EQ(s.m_WindowSlots[0].IsOpen, 1);
        EXPECT_EQ(s.m_WindowSlots[0].Placement, c.mainText);
        // Only slot 0 gets a placement; the remaining slots stay value-initialised on both
        // desktops.
        for (int slot = 1; slot < kWindowSlots; ++slot) {
            EXPECT_EQ(s.m_WindowSlots[slot], WindowPlacementSlot{}) << "slot " << slot;
        }
    }
}


TEST(FrameDefaults, CompositeAlertsStartAtTheCurrentSecondOfTheDay) {
    // The zone and the clock have to be in place before the state is constructed, because the
    // constructor takes the time. Locals are destroyed in reverse order, so the installed guard
    // ends before the clock it was given.
    ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    // 2 January 2024, 10:00:00.600 local time (15:00 UTC).
    platform::SettableClock clock(1704207600, 600);
    platform::ScopedClock installed(clock);
    const MainFrameState s(kDesktop);
    const CompositeAlertSettings& c = s.m_CompositeAlerts;
    // Ten o'clock is second 36000 of the local day, and with the 600 ms the expected value is
    // 36001. Dropping the fraction would give 36000, and using UTC would give a value five hours
    // later.
    EXPECT_EQ(c.LastProcessedSecond, 36001);
    EXPECT_EQ(c.Enable, 1);
    EXPECT_EQ(c.IntervalMinutes, 1);
    EXPECT_EQ(c.Sentry.Enable, 1);
    EXPECT_EQ(c.RequiredSecondaryStations, 1);
    EXPECT_EQ(c.AlertType, 9);
    EXPECT_EQ(c.DisableDuringActivity, 1);
    EXPECT_EQ(c.ActiveStopTime, 86400);
    EXPECT_FLOAT_EQ(c.Sentry.Threshold, 100.0f);
    // The sentry starts enabled and the secondaries disabled, though all of them begin with the
    // same threshold of 100.
    for (const CompositeStationSettings& secondary : c.Secondary) {
        EXPECT_EQ(secondary.Enable, 0);
        EXPECT_FLOAT_EQ(secondary.Threshold, 100.0f);
    }
}

}  // namespace
