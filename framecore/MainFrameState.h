#pragma once
// The settings that the main frame owns: every block that the configuration
// file, the paths profile and the registry fill, with the values the frame
// starts from. Toolkit-free, so that loading and saving are tested without a
// display; the frame window derives from it and keeps these member names.

#include "engine/AnalysisSettings.h"
#include "engine/CalibrationRecord.h"
#include "framecore/PathSettings.h"
#include "framecore/StartupSettings.h"
#include "framecore/WindowPlacement.h"
#include "platform/Edition.h"
#include "records/AlertSettings.h"
#include "records/DataLogSettings.h"
#include "records/PPESettings.h"
#include "records/PlotSettings.h"
#include "records/ReportSettings.h"
#include "records/StationInfo.h"
#include "records/ZeverSettings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Display modes of the frame.
enum DisplayMode : std::int16_t {
    DisplayModeSpectrum = 1,
    DisplayModeTimeHistory = 2,
    DisplayModeActivities = 3,
};

// Finds the DAQ among the sound devices: the index of the ultrasonic DAQ among
// the driver ports, or of the acoustic DAQ among the wave-input devices; -1
// when there is none. Installed by the device layer; none finds nothing.
struct DAQDeviceFinders {
    std::function<int()> FindDAQAsioDriver;
    std::function<int()> FindDAQWaveInDevice;
};

class MainFrameState {
public:
    // Every member at its starting value: the values in force whenever the
    // configuration file cannot be opened. The main window's slot takes the
    // desktop's size; the composite alerts' last check takes the current
    // second of the day.
    explicit MainFrameState(DesktopSize desktop = DesktopSize{1920, 1080});
    virtual ~MainFrameState() = default;

    void SetDefaults(DesktopSize desktop);

    // The acquisition and analysis settings a new frame starts with.
    static ProcessingSettings DefaultProcessingSettings();

    // Brings every setting up as the frame's construction does: the program's
    // paths and the data root, the defaults, the station identity, the
    // first-run copy of the shared data, the paths profile, the configuration
    // file, the Zadu@rov account, the data root's folders, the overlay slot
    // files and the stock files, and the values the station always starts
    // with. Returns false when a folder of the data root cannot be created.
    bool LoadStartupSettings(const StartupEnvironment& environment);

    // --- configuration file (Vantorel.cfg and the user's .cfg and .spc) ---

    // Parses the file and reads every section into these settings. With
    // isSpeciesFile the station's own device, calibration, alerts, activity
    // and PPE settings stay as they are. When the file cannot be opened
    // nothing changes. Returns whether the file was read.
    bool LoadConfiguration(const std::filesystem::path& path, bool isSpeciesFile);

    // Writes the whole file (through a temporary file and a rename). Returns
    // false, leaving any old file whole, when it cannot be written.
    bool SaveConfiguration(const std::filesystem::path& path) const;

    // The text SaveConfiguration writes, with "\n" line ends.
    std::string ConfigurationText() const;

    // --- paths profile (Vantorel.ini) ---
    void LoadPathsProfile(const std::filesystem::path& profile);
    bool SavePathsProfile(const std::filesystem::path& profile) const;

    // --- window slots ---
    // Records a window's state: type 0 is always open; for types 6 to 11 the
    // slot is open only when the window exists (placement given). Other types
    // do nothing.
    void SaveWindowPlacement(int type, const WindowPlacement* placement);
    bool IsWindowSlotOpen(int type) const;

    // --- which analyser a spectrum plot shows ---
    // Indexes into the frame's six analysers: 0 and 1 the left and right live
    // analysers, 2 and 3 their per-second twins, 4 the dual-channel result, 5
    // the coherence; -1 for none. They follow ChannelProcessing and
    // IndependentScalingAndCalibration.
    static constexpr int kNoAnalyser = -1;
    int GetPlotSpectralDataIndex(int plot) const;
    int GetSpectrumPlotDataIndex(int plot) const;
    int GetSpectrumPlotSecondDataIndex(int plot) const;

    DAQDeviceFinders m_DeviceFinders;

    // Window parts and bar flags
    std::uint8_t m_bShowMainToolbar = 0;  // side panel shown
    std::uint8_t m_bShowButtonBar = 0;    // toolbar shown
    std::uint8_t m_bShowStatusbar = 0;
    std::int16_t m_nDisplayMode = 0;

    // Acquisition and analysis
    ProcessingSettings m_ProcessingSettings;
    std::array<ScalingSettings, 2> m_Scaling;
    std::array<CalibrationRecord, 2> m_Calibration;
    TriggerSettings m_Trigger;
    std::int32_t m_nInputDeviceType = 0;  // 0 ultrasonic DAQ, 1 acoustic DAQ
    std::int32_t m_nSoundPortType = 0;    // 1 driver port (ASIO), 0 wave devices
    std::int32_t m_nInputDeviceIndex = 0;
    std::int32_t m_nOutputDeviceIndex = 0;
    std::uint16_t m_nDAQInputGain = 0;  // 1, 4, 16 or 64
    std::uint8_t m_bDAQIEPELeft = 0;
    std::uint8_t m_bDAQIEPERight = 0;
    std::uint8_t m_bDAQPowerDown = 0;
    std::uint8_t m_bAutostart = 0;
    RunControlSettings m_RunControl;
    FileIOSettings m_FileIO;

    // Time histories
    HistoryOptionsPage m_HistoryOptionsPage;
    float m_fHistoryWindowStart = 0.0f;  // seconds of the day
    float m_fHistoryWindowEnd = 0.0f;
    std::int16_t m_nTemperatureUnits = 0;
    std::int16_t m_nVibrationDisplayMode = 0;
    std::uint8_t m_bEnableAutoScroll = 0;
    std::int32_t m_nAutoScrollTimeSpanMinutes = 0;
    std::array<SeriesPlotOptions, kHistorySeries> m_SeriesOptions;

    // Zadu@rov, station and activities
    ZeverSettings m_Zever;
    std::int32_t m_nCurrentStationID = 0;
    std::string m_szCurrentStationName;
    std::uint8_t m_bEnableRevertToActivity = 0;
    std::int32_t m_nRevertToActivityTimeoutSecs = 0;
    std::string m_szOtherLabel;  // at most 15 characters
    std::string m_szShownOtherDescription;
    PPESettings m_PPE;
    StationInfo m_Station;

    // Alerts and reports
    EmailAlertSettings m_EmailSettings;
    std::array<AlertChannelConfig, kAlertChannels> m_AlertConfig;
    std::array<AlertChannelState, kAlertChannels> m_AlertState;
    CompositeAlertSettings m_CompositeAlerts;
    ReportSettings m_Report;
    std::array<MarkerTable, 2> m_Markers;
    std::array<SpectrumPlotOptions, 2> m_SpectrumOptions;

    // Paths and files
    std::filesystem::path m_szExePath;
    std::filesystem::path m_szInstallIniPath;
    std::filesystem::path m_szProfilePath;
    std::filesystem::path m_szDataFolder;
    std::uint8_t m_bWindowsInstall = 1;
    std::filesystem::path m_szConfigFile;
    std::string m_szProductName = "Vantorel";
    PathSettings m_Paths;
    PathSettings m_SavedPaths;

    // Windows, utilities, logging, printing, sensors
    std::array<WindowPlacementSlot, kWindowSlots> m_WindowSlots;
    std::uint8_t m_bLockSignalGeneratorChannels = 0;
    DataLogSettings m_DataLog;
    PrintOptions m_PrintOptions;
    float m_fTemperatureOffsetF = 0.0f;  // degrees F added to every temperature read

private:
    // One function per section (or per group of sections written together),
    // each defined once for reading, writing and key defaults.
    template <class V> void VisitConfiguration(V& v);
    template <class V> void VisitDevice(V& v);
    template <class V> void VisitToolbars(V& v);
    template <class V> void VisitStationViewer(V& v);  // [StationViewer], [Paths]
    template <class V> void VisitPrintOpts(V& v);
    template <class V> void VisitMode(V& v);
    template <class V> void VisitSettings(V& v);
    template <class V> void VisitScaling(V& v, int channel);
    template <class V> void VisitCalibration(V& v, int channel);
    template <class V> void VisitEnvironmental(V& v);
    template <class V> void VisitTrigger(V& v);
    template <class V> void VisitRunControl(V& v);
    template <class V> void VisitMarkers(V& v, int channel);
    template <class V> void VisitSeriesOpts(V& v, int series);
    template <class V> void VisitTimeAutoScroll(V& v);
    template <class V> void VisitSpectrumOpts(V& v, int channel);
    template <class V> void VisitAlertAddress(V& v);
    template <class V> void VisitAlert(V& v, int channel);
    template <class V> void VisitComposite(V& v);  // [CompositeAlerts], the Sentry and Secondary Stations
    template <class V> void VisitLogging(V& v);    // [Logging], [LoggingOpts_0], [LoggingOpts_1]
    template <class V> void VisitReport(V& v);
    template <class V> void VisitZever(V& v);
    template <class V> void VisitActivity(V& v);
    template <class V> void VisitPPE(V& v);
    template <class V> void VisitViewStatus(V& v);  // [ViewStatus], [Placement]
};
