/*
 * Keeps the frame's settings in memory: gives them their defaults, reads and writes them as
 * configuration text, and remembers which windows were open and where. One set of Visit functions
 * serves three visitors: one applies key defaults, one reads a loaded table and one writes text.
 * The constructor runs SetDefaults, so a configuration is read over complete defaults. After a
 * read, VisitConfiguration also brings fields derived from others into line, which the writer must
 * not do. Saving builds the whole text first and then writes it in one call.
 */
#include "framecore/MainFrameState.h"

#include "framecore/ConfigVisitors.h"
#include "framecore/Utility.h"
#include "platform/Files.h"
#include "platform/Trace.h"

#include <cmath>

MainFrameState::MainFrameState(DesktopSize desktop) { SetDefaults(desktop); }

ProcessingSettings MainFrameState::DefaultProcessingSettings() {
    ProcessingSettings p;
    p.Format.Set(192000, 1, 3);
    p.FFTsize = 65536;
    p.DecimationRatio = 1;
    p.ApplyLowPassFilter = 0;
    p.AverageType[0] = p.AverageType[1] = 0;
    p.AverageMode[0] = p.AverageMode[1] = 1;
    p.AverageBlocks[0] = p.AverageBlocks[1] = 4;
    p.AverageSpeed[0] = p.AverageSpeed[1] = 1;
    p.SmoothingWindow[0] = 2;
    p.SmoothingWindow[1] = 4;
    p.OverlapPercent = 50;
    // Holds until the station's RestartProcessing replaces it with 2 for two channels or 0 for any
    // other number.
    p.ChannelProcessing = 2;
    p.DelayChannel = 0;
    p.DelayTimeMsec = 0.0f;
    p.EnableOverloadDetection = 1;
    p.ExcludeOverloadFlag = 0;
    p.IndependentScalingAndCalibration = 1;
    // Agrees with the delay of 0 ms above: ComputeDelaySamples would get 0.5 and cut it to 0.
    p.DelaySamples = 0;
    p.SpanFactor = 1.0f;
    return p;
}

// The order within each group matters: the record is cleared, the visit fills in the key defaults,
// and the assignments after it override some of them. Moved before the visit, such an override
// could be lost. Alert states are cleared as well, so this resets running state along with the
// settings.
void MainFrameState::SetDefaults(DesktopSize desktop) {
    ConfigKeyDefaults keyDefaults;

    m_bShowMainToolbar = 1;
    m_bShowButtonBar = 0;
    m_bShowStatusbar = 0;
    m_nDisplayMode = DisplayModeTimeHistory;

    m_ProcessingSettings = DefaultProcessingSettings();

    for (int channel = 0; channel < 2; ++channel) {
        m_Scaling[channel] = ScalingSettings{};
        VisitScaling(keyDefaults, channel);
        m_Calibration[channel] = CalibrationRecord{};
        VisitCalibration(keyDefaults, channel);
    }
    // Stands after the loop because the loop clears the whole calibration record.
    m_Calibration[0].CalCreateMode = 0;
    SetFieldText(m_Calibration[1].LabelLinear, "Acceleration (milli-g) rms");
    SetFieldText(m_Calibration[1].LabelLog, "Acceleration (dB re 1 milli-g) rms");

    m_Trigger = TriggerSettings{};
    m_Trigger.Threshold = 25.0f;
    m_Trigger.DelayType = 1;
    m_Trigger.DelayMsec = 5.0f;

    m_nInputDeviceType = 0;
    m_nSoundPortType = 1;
    m_nInputDeviceIndex = 0;
    m_nOutputDeviceIndex = 0;
    m_nDAQInputGain = 16;
    m_bDAQIEPELeft = 1;
    m_bDAQIEPERight = 1;
    m_bDAQPowerDown = 0;
    m_bAutostart = 1;

    m_RunControl = RunControlSettings{};
    m_RunControl.LimitFFT = 500;
    m_RunControl.LimitSeconds = 10.0f;
    m_RunControl.RunDelaySeconds = 2.0f;
    m_RunControl.UpdateIntervalMilliseconds = 100;

    // The frame starts with backups and reopening on; a read of the paths
    // profile switches both off.
    m_FileIO = FixedRecordingOptions();
    m_FileIO.MakeBackup = 1;
    m_FileIO.AutoReopenOnLaunch = 1;

    // Time histories: the keyed fields take their key defaults (the activity
    // plot draws no thresholds), the others the plots' own colours and ranges.
    m_HistoryOptionsPage = HistoryOptionsPage{};
    m_fHistoryWindowStart = 0.0f;
    m_fHistoryWindowEnd = 0.0f;
    m_nTemperatureUnits = 0;
    m_nVibrationDisplayMode = 0;
    m_bEnableAutoScroll = 0;
    m_nAutoScrollTimeSpanMinutes = 0;
    static constexpr COLORREF kSeriesLineColours[kHistorySeries] = {
        ColorRef(210, 45, 32), ColorRef(0, 95, 174),  ColorRef(243, 115, 33),
        ColorRef(159, 204, 59), ColorRef(104, 64, 141), ColorRef(0, 183, 175)};
    for (int i = 0; i < kHistorySeries; ++i) {
        SeriesPlotOptions& s = m_SeriesOptions[i];
        s = SeriesPlotOptions{};
        VisitSeriesOpts(keyDefaults, i);
        // Just the first plot starts with a toolbar.
        s.ShowToolbar = i == 0 ? 1 : 0;
        s.BackgroundColor = ColorRef(0, 0, 0);
        s.LineColor = kSeriesLineColours[i];
        s.GridColor = ColorRef(100, 100, 100);
        s.DataSource = 1;
        s.WindowStart = 0.0f;
        // 24 * 3600 seconds: the window covers the whole day and ends one past its last second,
        // 86399.
        s.WindowEnd = 86400.0f;
        s.IntervalSecs = 0.02f;
    }
    // Plot 5 gets its own range after the loop, since the loop replaces the whole record and would
    // wipe out these values.
    SeriesPlotOptions& activity = m_SeriesOptions[5];
    activity.PlotTop = 100.0f;
    activity.PlotBottom = 0.0f;
    activity.ThresholdMax = 25.0f;
    activity.ThresholdMin = 0.0f;
    activity.EnableThresholds = 0;

    m_Zever = ZeverSettings{};
    m_nCurrentStationID = 0;
    m_szCurrentStationName.clear();
    m_bEnableRevertToActivity = 1;
    m_nRevertToActivityTimeoutSecs = 30;
    m_szOtherLabel.clear();
    m_szShownOtherDescription.clear();
    m_PPE = PPESettings{};
    m_Station = StationInfo{};

    // Alerts: on for the five measured quantities, although a configuration
    // file without Enable keys turns them off.
    m_EmailSettings = EmailAlertSettings{};
    for (int channel = 0; channel < kAlertChannels; ++channel) {
        m_AlertConfig[channel] = AlertChannelConfig{};
        VisitAlert(keyDefaults, channel);
        // Placed after VisitAlert so that it wins over the key default; channels 0 to 4 are
        // switched on and channel 5 off.
        m_AlertConfig[channel].Enable = channel < 5 ? 1 : 0;
        m_AlertState[channel] = AlertChannelState{};
    }
    // The loop has already switched this channel off; limits of 999 and -999 replace the key
    // defaults as well.
    AlertChannelConfig& unused = m_AlertConfig[5];
    unused.ThresholdDurationSecs = 1;
    unused.ThresholdMax = 999.0f;
    unused.ThresholdMin = -999.0f;
    unused.DisableDuringActivity = 0;

    CompositeAlertSettings& c = m_CompositeAlerts;
    c = CompositeAlertSettings{};
    VisitComposite(keyDefaults);
    // Overrides the key default. In the Station Viewer ConstructFrameState starts the e-mail
    // thread only if this is still set after the settings are loaded.
    c.Enable = 1;
    c.IntervalMinutes = 1;
    c.Sentry.Enable = 1;
    c.RequiredSecondaryStations = 1;
    // Depends on the moment of the call, so two calls do not give equal settings. The time is
    // rounded to the nearest second: 3600.6 becomes 3601.
    c.LastProcessedSecond = static_cast<std::int32_t>(std::lround(GetTimeOfDaySeconds()));
    c.HoldOffLeft = 0;

    m_Report = ReportSettings{};
    for (int channel = 0; channel < 2; ++channel) {
        m_Markers[channel] = MarkerTable{};
        VisitMarkers(keyDefaults, channel);

        SpectrumPlotOptions& o = m_SpectrumOptions[channel];
        o = SpectrumPlotOptions{};
        VisitSpectrumOpts(keyDefaults, channel);
        // These colours and cleared fields follow the visit and so take precedence over its key
        // defaults.
        o.GridColor = ColorRef(128, 128, 128);
        o.Overlays[2].OverlayColor = ColorRef(128, 0, 128);
        o.Overlays[4].OverlayColor = ColorRef(128, 64, 0);
        o.Overlays[6].OverlayColor = ColorRef(0, 0, 0);
        o.IncludeInAverage1.fill(0);
        o.IncludeInAverage2.fill(0);
        o.DifferenceIndex1_2 = 0;
        o.DifferenceIndex2_2 = 0;
    }
    m_SpectrumOptions[0].DrawThickMarkers = 1;

    SetDefaultPaths(m_Paths, m_szDataFolder);
    // Must follow SetDefaultPaths, so that the saved copy starts out equal to the paths in use.
    m_SavedPaths = m_Paths;

    for (WindowPlacementSlot& slot : m_WindowSlots) slot = WindowPlacementSlot{};
    m_WindowSlots[0].IsOpen = 1;
    // The rectangle spans the desktop's width and stops 28 short of its height: 1920 by 1080 gives
    // {0,0,1920,1052}.
    m_WindowSlots[0].Placement =
        platform::Format("0, 1, {-1,-1}, {-1,-1}, {0,0,%d,%d}", desktop.width, desktop.height - 28);

    m_bLockSignalGeneratorChannels = 0;

    m_DataLog = DataLogSettings{};
    // ShutDown tests this flag together with m_bIsRunning before it stops the logging.
    m_DataLog.Active = 1;
    m_DataLog.Channel[0].DataItem[0] = 1;
    m_DataLog.Channel[0].DataItem[25] = 1;
    m_DataLog.Channel[1].DataItem[0] = 1;
    m_DataLog.Channel[1].DataItem[1] = 1;
    m_DataLog.Channel[1].DataItem[59] = 1;

    m_PrintOptions = PrintOptions{};
    m_PrintOptions.MarginLeft = m_PrintOptions.MarginRight = 1.0f;
    m_PrintOptions.MarginTop = m_PrintOptions.MarginBottom = 1.0f;

    m_fTemperatureOffsetF = 0.0f;
}

template <class V>
void MainFrameState::VisitConfiguration(V& v) {
    // Reader and writer both pass through here, so a group added to this list is read and saved
    // alike. Code that changes fields belongs inside the kApplyReadRules branches, because
    // ConfigurationText runs the visit on an object it promises not to change.
    VisitDevice(v);
    VisitToolbars(v);
    // Groups visited only in the Station Viewer are neither read nor written by the station, where
    // their fields keep the values they had.
    if (IsStationViewer()) VisitStationViewer(v);
    VisitPrintOpts(v);
    VisitMode(v);
    VisitSettings(v);
    VisitScaling(v, 0);
    VisitScaling(v, 1);
    VisitCalibration(v, 0);
    VisitCalibration(v, 1);
    if constexpr (V::kApplyReadRules) {
        // Also after a species file, which leaves the records themselves alone.
        if (FieldText(m_Calibration[0].ChannelName).empty()) SetFieldText(m_Calibration[0].ChannelName, "Microphone");
        if (FieldText(m_Calibration[1].ChannelName).empty()) SetFieldText(m_Calibration[1].ChannelName, "Acceleration");
    }
    VisitEnvironmental(v);
    VisitTrigger(v);
    VisitRunControl(v);
    VisitMarkers(v, 0);
    VisitMarkers(v, 1);
    for (int i = 0; i < kHistorySeries; ++i) VisitSeriesOpts(v, i);
    if constexpr (V::kApplyReadRules) {
        // The units are one setting shown on six plots: the temperature
        // plot's values hold for all of them.
        for (SeriesPlotOptions& s : m_SeriesOptions) {
            // If a file gives plot 3 other units than plot 0, plot 3 ends up with those of plot 0,
            // and the next save writes the common value.
            s.TemperatureUnits = m_SeriesOptions[0].TemperatureUnits;
            s.VibrationDisplayMode = m_SeriesOptions[0].VibrationDisplayMode;
        }
        for (int i = 0; i < kHistorySeries; ++i) {
            // The options page holds its own copy of each plot's range and limits, refreshed here
            // so that it matches what was just read.
            m_HistoryOptionsPage.PlotTop[i] = m_SeriesOptions[i].PlotTop;
            m_HistoryOptionsPage.PlotBottom[i] = m_SeriesOptions[i].PlotBottom;
            m_HistoryOptionsPage.ThresholdMax[i] = m_SeriesOptions[i].ThresholdMax;
            m_HistoryOptionsPage.ThresholdMin[i] = m_SeriesOptions[i].ThresholdMin;
        }
        // The page has one switch where the plots have one each. When they differ in the file, the
        // page takes the grids from plot 0 and the thresholds and thick trace from plot 5; the
        // plots keep their own.
        m_HistoryOptionsPage.GridYEnabled = m_SeriesOptions[0].GridYEnabled;
        m_HistoryOptionsPage.GridXEnabled = m_SeriesOptions[0].GridXEnabled;
        m_HistoryOptionsPage.EnableThresholds = m_SeriesOptions[5].EnableThresholds;
        m_HistoryOptionsPage.DrawThickTrace = m_SeriesOptions[5].DrawThickTrace;
        // These frame-wide copies are what the rest of the frame reads; the temperature units
        // reach the day store only when ApplySettingsToHistory runs after the load.
        m_nTemperatureUnits = static_cast<std::int16_t>(m_SeriesOptions[0].TemperatureUnits);
        m_nVibrationDisplayMode = static_cast<std::int16_t>(m_SeriesOptions[0].VibrationDisplayMode);
    }
    VisitTimeAutoScroll(v);
    VisitSpectrumOpts(v, 0);
    VisitSpectrumOpts(v, 1);
    VisitAlertAddress(v);
    for (int channel = 0; channel < kAlertChannels; ++channel) VisitAlert(v, channel);
    if (IsStationViewer()) VisitComposite(v);
    VisitLogging(v);
    if (IsStationViewer()) VisitReport(v);
    VisitZever(v);
    VisitActivity(v);
    VisitPPE(v);
    VisitViewStatus(v);
}

bool MainFrameState::LoadConfiguration(const std::filesystem::path& path, bool isSpeciesFile) {
    const auto table = ConfigTable::Load(path);
    // The table is loaded before any field is visited, so a failed load leaves the current
    // settings untouched.
    if (!table) return false;
    ConfigKeyReader reader(*table, isSpeciesFile);
    VisitConfiguration(reader);
    return true;
}

std::string MainFrameState::ConfigurationText() const {
    ConfigKeyWriter writer;
    // The writer only reads the fields; the visit is shared with the reader.
    const_cast<MainFrameState*>(this)->VisitConfiguration(writer);
    return writer.Text();
}

bool MainFrameState::SaveConfiguration(const std::filesystem::path& path) const {
    // Every line end becomes CR LF, also one after a value that ends in CR
    // (read from a line that ended in CR CR LF), so that the value reads back
    // with its CR.
    std::string bytes;
    for (const char c : ConfigurationText()) {
        // A value ending in CR shows the effect: CR LF in the text becomes CR CR LF in the file,
        // while a plain LF becomes CR LF.
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    if (platform::WriteFileAtomically(path, bytes)) return true;
    platform::TraceF("SaveConfiguration - failure writing %s\n", path.c_str());
    return false;
}

// A null placement means that the window is closed: the slot is marked so, but its last placement
// text stays. Types without a slot are ignored.
void MainFrameState::SaveWindowPlacement(int type, const WindowPlacement* placement) {
    const int slot = WindowSlotIndex(type);
    if (slot < 0) return;
    WindowPlacementSlot& s = m_WindowSlots[slot];
    // The main window counts as open even with a null placement, which then leaves its stored text
    // alone.
    if (type == UtilityWindowMain) {
        s.IsOpen = 1;
        if (placement) s.Placement = FormatPlacementText(*placement);
        return;
    }
    // Closed is assumed first and taken back only when a placement is given.
    s.IsOpen = 0;
    if (placement) {
        s.Placement = FormatPlacementText(*placement);
        s.IsOpen = 1;
    }
}

bool MainFrameState::IsWindowSlotOpen(int type) const {
    const int slot = WindowSlotIndex(type);
    // The index is tested first, so a type without a slot gives false and the array is not read at
    // a negative index.
    return slot >= 0 && m_WindowSlots[slot].IsOpen != 0;
}
