#pragma once
// The main frame's work that needs no window: the processing chain, the
// monitoring start and stop, the acquisition step with the per-second record,
// the frame timers' handlers, the day series and day navigation, and the
// owners of every worker (sound input, sensor poll, e-mail thread, day-file
// writer and copy, Zadu@rov upload). The frame window derives from it and
// answers the window operations below; tests answer them with a fake, so all
// of this runs without a display.
//
// Threads: everything here runs on the window thread. The workers it owns
// are joined by ShutDown, before anything they use is destroyed.

#include "engine/DAQManager.h"
#include "engine/EnvironmentSensors.h"
#include "engine/SampleBuffer.h"
#include "engine/Smoothing.h"
#include "engine/SoundPort.h"
#include "engine/SpectralData.h"
#include "framecore/FrameIds.h"
#include "framecore/MainFrameState.h"
#include "platform/FileWorker.h"
#include "platform/MessageBox.h"
#include "records/AlertEmailQueue.h"
#include "records/DataLogger.h"
#include "records/DayHistoryStore.h"
#include "records/ZeverUpload.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The last second of the day (0..86399) for which a per-second record was
// made, by the acquisition step or the idle timer, so that no second is
// recorded twice; and the time of day (seconds) of the acquisition step's
// last record. Window thread.
extern std::int32_t g_nLastSecond;
extern float g_fLastSecondTime;

// Whether the time of day (seconds) is in a second not recorded yet; if so the
// second becomes the last one recorded and is returned in second. The second
// is the whole second of the wall clock, the same rule for the acquisition
// step and the idle timer, so a stop zeroes no measured second and a start
// skips none; a time of day never rounds into second 0 of the next day.
bool IsNewSecond(float timeOfDay, int* second);

// The next wait of the acquisition tick after steps that took elapsedMs since
// the tick began: 100 - e, or 50 after more than 95 ms. The tick runs another
// step at once while this is 10 or less.
int AcquisitionTickWait(std::int64_t elapsedMs);

class MainFrameCore : public MainFrameState, public DayHistoryViews, public DataLogFrame {
public:
    // Messages of the monitoring start.
    static constexpr const char* kNotCalibratedText = "WARNING the microphone has not yet been calibrated!";
    static constexpr const char* kCannotOpenDAQText =
        "Unable to open the Vantorel DAQ device.  Make sure that it is connected to the USB port";
    static constexpr const char* kRateNotSupportedText =
        "The current Sampling Rate is not supported by your sound card.  Please check the processing settings and "
        "the input device selection.";
    static constexpr const char* kNoTemperatureSensorText =
        "The temperature and humidity sensor is not connected (check USB cable)";
    static constexpr const char* kNoLightSensorText = "The light sensor is not connected (check USB cable)";
    static constexpr const char* kVelocityNoteText = "Note: Velocity data is not Available for the selected date (%s)";
    static constexpr const char* kCaption = "Vantorel";
    // The start-up's warning when the first-generation DAQ's library is missing.
    static constexpr const char* kDAQv1LibraryMissingText =
        "Failure loading DVUSB.DLL\r\rMake sure this file exists in the same folder as the Vantorel.exe file.";

    MainFrameCore();
    // Joins every worker if the frame did not (ShutDown).
    ~MainFrameCore() override;
    MainFrameCore(const MainFrameCore&) = delete;
    MainFrameCore& operator=(const MainFrameCore&) = delete;

    // The construction's settings and objects: every setting loaded (paths,
    // defaults, identity, profile, configuration, Zadu@rov account, folders,
    // stock files), ChannelProcessing 2, the DAQ manager connected (station),
    // the six day series created, and in the Station Viewer with composite
    // alerts the e-mail thread started. Returns LoadStartupSettings' result.
    bool ConstructFrameState(const StartupEnvironment& environment);

    // --- monitoring (station edition; nothing in the Station Viewer) ---

    // Brings the chain up: e-mail thread, alert states, activity back-fill,
    // input port on the DAQ, DAQ inputs, sensors, timers. True when
    // monitoring runs; a start that fails undoes what it started.
    bool StartInput();
    // Takes it down and writes today's day file on this thread.
    void StopInput();
    bool IsRunning() const { return m_bIsRunning; }

    // One step: newest block from the ring, both analyser pairs, and once a
    // second the record of that second. True when the per-second analysers
    // produced a result.
    virtual bool AcquisitionStep();
    // Both sample buffers and both live analysers cleared; the spectrum plots
    // recalculated.
    void ResetLiveAnalysis();

    // --- processing chain ---
    void BuildProcessingChain();
    // Replaces the input port on the DAQ found now and rebuilds the chain.
    void RestartProcessing(int unused = 0);
    // FFT hop in samples, at least 1.
    int GetHopSize() const;
    // Delay of the delayed channel in samples, stored in the settings.
    std::uint32_t GetSamplesPerUpdate();
    void ComputeDelaySamples();
    // The analysers a spectrum plot shows (null: none).
    SpectralData* GetPlotAnalyser(int plot, bool secondTrace) const;

    // --- frame timers ---
    // The timers' handlers; ids not in the table are ignored.
    void OnTimer(int id);
    // Timer 110 again, when the return to the Activities screen is on.
    void RestartRevertToActivityTimer();
    // The device-change event: in the station, while stopped, the input port
    // is dropped 1.5 s after the last event.
    void OnDeviceChange();

    // --- day series and day navigation ---
    void CreateHistorySeries();
    static int GetTopHistoryPlotIndex() { return 0; }
    static int GetBottomHistoryPlotIndex() { return 5; }
    // Fills every existing series from the buffer with the display
    // conversions. False without a buffer.
    bool LoadDaySeries(const HistoryDayBuffer* buffer);
    // Recalculates the six plots (order 3, 4, 0, 1, 2, 5); the Viewer's title.
    void RedrawHistoryPlots();
    // The time window of all six plots, seconds of the day.
    void SetHistoryTimeWindow(float start, float end);
    // A day file as read on any thread: the day, how the read went, whether
    // there was no file at all, whether a day file is there (a regular file,
    // no link) and then the station name in its header.
    struct DayFileRead {
        std::shared_ptr<HistoryDayBuffer> Day;
        DayFileReadResult Result;
        bool Missing = false;
        bool Exists = false;
        std::string StationName;
    };
    static DayFileRead ReadDayFile(const std::filesystem::path& path);
    // Runs on the window thread when the Station Viewer's read of a day
    // comes, before the day is shown; false: it is not shown.
    using ShownDayCheck = std::function<bool(const DayFileRead& read)>;
    // Shows the day of date: today's live buffer in the station, else that
    // day's file of the shown station. In the Station Viewer, whose files
    // lie in the shared folder, the day becomes the shown date at once and
    // its file is read on a worker (RequestShownDay); check, when given,
    // runs first when the read comes.
    void ShowHistoryDate(std::int64_t date, ShownDayCheck check = {});
    // Station Viewer: reads the shown station's day of date from the shared
    // folder on a worker and shows it on the window thread when it comes,
    // unless a later request, another station or another day shown came
    // first. The shared folder may stop answering: nothing here waits on it.
    void RequestShownDay(std::int64_t date, ShownDayCheck check = {});
    // Station Viewer: shows the day of date, waiting up to
    // kSharedFolderWait for its file; false, with a message naming the
    // folder, when the folder did not answer by then (what needs the day
    // before it can go on: a report's pages).
    bool ShowHistoryDateAndWait(std::int64_t date);
    // Whether a read of the shared folder that the user waits for runs (the
    // shown day); the status bar says so.
    bool IsReadingSharedFolder() const { return m_ShownDayRead.IsBusy(); }
    void ShowNextHistoryDay();
    void ShowPreviousHistoryDay();
    // Whether the shown past day's file was read whole (an edit of a day not
    // read whole would destroy its measurements).
    bool IsShownDayReadCompletely() const { return m_bShownDayReadCompletely; }
    // Reads the shown station's day of date into the shown buffer and loads
    // the series from it; false when the file was not read. Station: its
    // own, local day files.
    bool ReadShownDay(std::int64_t date);

    // --- shutdown ---
    // Stops every frame timer, stops monitoring (writing the day), joins the
    // upload, the e-mail thread, the sensor poll, the day-file writer and the
    // copies, and writes the day one last time. Idempotent.
    void ShutDown();
    // Whether the last write of the day at the shutdown failed: seconds are
    // lost, which the close says and the exit status tells.
    bool FinalWriteFailed() const { return m_bFinalWriteFailed; }
    // Saves the paths profile, then the configuration file.
    void SaveSettingsAtExit();

    // --- the owned objects ---
    std::unique_ptr<TSoundInput> m_PSoundIn;
    std::array<std::unique_ptr<SampleBuffer>, 2> m_PSampleBuffer;
    std::array<std::unique_ptr<TSmoothing>, 2> m_PSmoothing;
    // 0/1 live analysers, 2/3 per-second analysers, 4/5 dual-channel results
    // (never built: ChannelProcessing is 0 or 2).
    std::array<std::unique_ptr<SpectralData>, 6> m_PSpectralData;
    std::array<std::unique_ptr<SampleBuffer>, kHistorySeries> m_PHistorySeries;

    TDAQManager m_DAQManager;
    TEnvironmentSensors m_EnvSensors;
    // The edition's queue: the Station Viewer's writes the composite
    // subjects and bodies.
    AlertEmailQueue m_AlertQueue;
    // Station Viewer: the composite alert pass, which reads the shared
    // folder (ProcessCompositeAlerts). Stopped at shutdown; a pass held
    // longer by a folder that stopped answering is given up.
    platform::FileWorker m_CompositePass{std::chrono::milliseconds(500)};
    // Station Viewer: the reads of the shown day from the shared folder (a
    // day or station chosen, F5, the refresh timer), stopped likewise.
    platform::LatestFileWork m_ShownDayRead{std::chrono::milliseconds(500)};
    // Today's and the shown day's buffers and dates, the running activities,
    // the writer and the copies.
    DayHistoryStore m_History;
    ZeverDailyUpload m_Upload;
    // The CSV files of advanced data logging, over m_DataLog.
    DataLogger m_DataLogger{m_DataLog, *this};

    bool m_bIsRunning = false;
    std::int32_t m_nUpdateCount = 0;  // blocks analysed in this run
    std::array<std::int32_t, 2> m_nOverloadCount{};

    // --- DayHistoryViews (the store calls these) ---
    bool HasDaySeries(int index) const override;
    void SetDaySeriesValue(int index, int second, std::int32_t value) override;
    void LoadDaySeries() override;
    void ShowWholeDay() override;

    // --- DataLogFrame (the data logger calls these; framecore/FrameDataLogging.cpp) ---
    std::filesystem::path DataLogFolder() const override;
    int ChannelProcessing() const override;
    float HistoryDataStartFreq(int channel) const override;
    float HistoryDataStopFreq(int channel) const override;

protected:
    // --- what the core asks of the window (window thread) ---
    virtual void SetFrameTimer(int id, int milliseconds) = 0;
    virtual void KillFrameTimer(int id) = 0;
    virtual void UpdateStatusbar(int kind) = 0;
    virtual void UpdateSidebarButtons() = 0;
    virtual void UpdateWindowTitle() = 0;
    // Each existing spectrum plot: bound again to its analysers and
    // recalculated; RefreshData(t); recalculated and out of quefrency mode;
    // told that monitoring runs or stopped.
    virtual void BindSpectrumPlots() = 0;
    virtual void RefreshSpectrumPlots(float timeOfDay) = 0;
    virtual void ResetSpectrumPlots() = 0;
    virtual void MarkSpectrumPlots(bool running) = 0;
    // The history plot of the index, when it exists.
    virtual void RecalculateHistoryPlot(int index) = 0;
    virtual void SetHistoryPlotTimeWindow(int index, float start, float end) = 0;
    virtual void RefreshUtilityWindows() = 0;
    virtual void RelayoutUtilityWindows() = 0;
    virtual void ShowActivitiesView() = 0;
    // A message that closes itself after three seconds.
    virtual void ShowTimedMessage(const std::string& text) = 0;
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // The signal generator panel's output, when the panel exists.
    virtual void StopGeneratorOutput() {}

    // --- services of other families, defined in their own files ---
    // Advanced data logging (framecore/FrameDataLogging.cpp).
    void ResumeDataLogging();
    void StopDataLogging();
    void OpenDataLogFiles();
    void CloseDataLogFiles();
    void WriteDataLogRecord(int channel, int second, const SecondValues& values);
    // Station Viewer: the composite alert decision over the stations' files
    // (framecore/FrameCompositeAlerts.cpp).
    void ProcessCompositeAlerts();

    // The settings the day store takes from the frame's settings.
    void ApplySettingsToHistory();
    // The Zadu@rov upload's copy of what it reads.
    ZeverUploadContext MakeUploadContext() const;
    // A message box captioned kCaption with an OK button.
    static void ShowMessage(const char* text, platform::MessageBoxIcon icon);
    // The DAQ's input device of the device type chosen (ASIO driver or wave
    // input), by the device finders.
    void FindDAQDevice();

private:
    // The tick of timer 101: steps until the next wait is above 10 ms.
    void OnAcquisitionTick();
    void OnDeviceChangeTimer();
    void OnIdleSecondTimer();
    void OnViewerRefreshTimer();
    // The shown day from a read: into the shown buffer and the series, the
    // plots redrawn, the Viewer's velocity note.
    void ShowReadDay(std::int64_t date, const DayFileRead& read);
    bool TakeShownDay(std::int64_t date, const DayFileRead& read);
    // Whether the shown buffer and the series hold that station's day of
    // date from that folder (read, or cleared for its read).
    bool SeriesHoldDay(std::int32_t station, std::int64_t date, const std::filesystem::path& folder) const;
    void OnAutoScroll();
    // Steps of StartInput that may fail once the threads run; false stops the start.
    bool OpenInputDevice();
    void UndoFailedStart();
    void BackFillActivities();
    bool ReadInputBlocks(SampleBuffer* left, SampleBuffer* right, bool atTrigger);
    void FillAnalysisInputs(int channel);
    // doneA, doneB: analysers of the same channels that analysed the same
    // block already (their spectra are taken where they serve).
    bool AnalyzeBlock(SpectralData* a, SpectralData* b, float t, const SpectralData* doneA = nullptr,
                      const SpectralData* doneB = nullptr);
    void MakeSecondRecord(float t);
    void FillMissedSeconds(int second, float t, const SecondValues& values);
    void JoinWorkers();

    // The newest block of each channel as read from the ring, and the
    // analysers' input made from it; kept between steps (no allocation per
    // step).
    std::array<std::vector<std::int32_t>, 2> m_InputSamples;
    std::array<std::vector<float>, 2> m_AnalysisInput;
    bool m_bStartingInput = false;   // StartInput runs (its message boxes let timers in)
    bool m_bShutDown = false;
    bool m_bFinalWriteFailed = false;
    bool m_bShownDayReadCompletely = true;
    // Station Viewer: the station, day and folder whose curves the series
    // show; Date 0 before the first day is shown.
    struct SeriesDay {
        std::int32_t StationID = 0;
        std::int64_t Date = 0;
        std::filesystem::path Folder;
    };
    SeriesDay m_SeriesDay;
};
