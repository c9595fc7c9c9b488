#pragma once
// The generator panel's toolkit-free part: it owns the waveform builder and
// the output port, starts builds after every change, plays the built
// waveform looping or once, and decides what the panel's controls show. The
// panel window (CSigGen) derives from it, keeps these member names, and
// supplies the view operations below; tests supply their own.
//
// Everything here runs on the window thread. The builder's news (progress,
// completion, failure) reach it through platform::PostToWindowThread and are
// dropped once the panel is gone or when they belong to an older build.

#include "engine/SoundPort.h"
#include "generator/SigGenSettings.h"
#include "generator/WaveformBuilder.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PinkWave;
class TWaveData;

inline constexpr const char* kSigGenCaption = "Signal Generator";
inline constexpr const char* kSigGenBuildingCaption = "Building Waveform...";
inline constexpr const char* kSigGenMessageCaption = "Vantorel";
inline constexpr const char* kSigGenAsioRunningMessage =
    "ASIO driver mode - the signal generator cannot start while the analyzer is running.  Please stop and restart "
    "the main analyzer.";
inline constexpr const char* kSigGenOpenFailedMessage = "Failure opening sound card.";
inline constexpr const char* kSigGenNoResourceMessage = "Failure Loading Resources - insufficient memory.";
inline constexpr const char* kSigGenRightLockedMessage =
    "The Right channel is currently \"Locked\" to the Left channel.  To unlock the right channel, uncheck the "
    "<Utilities><Lock Signal Generator Channels> menu.";
inline constexpr const char* kSigGenMonoMessage =
    "The analyzer is currently setup for single channel operation (mono).  To generate separate signals for each "
    "channel you must change the main analyzer settings to stereo format - this is controlled under the "
    "<Options><Settings> menu.";

// What the generator uses of the frame. Window thread.
class SigGenHost {
public:
    virtual ~SigGenHost() = default;
    // m_SigGenChannel (0 left, 1 right), m_SigGenOutputLevel and
    // m_bLockSignalGeneratorChannels.
    virtual std::array<SigGenChannelSettings, 2>& GetSigGenChannels() = 0;
    virtual SigGenOutputLevel& GetSigGenOutputLevel() = 0;
    virtual bool IsSigGenLocked() const = 0;
    // The processing settings' format (rate, bits, channels).
    virtual SampleFormat GetProcessingFormat() const = 0;
    virtual SoundPortType GetSoundPortType() const = 0;
    virtual std::int32_t GetOutputDeviceIndex() const = 0;
    // m_bIsRunning: monitoring runs.
    virtual bool IsMonitoring() const = 0;
    // Stops monitoring; the frame then stops the generator through
    // StopGeneratorOutput.
    virtual void OnStopMeasurements() = 0;
    // The status bar's progress control: shown at 0, set to a percent,
    // hidden. Nothing when the frame has no status bar.
    virtual void ShowBuildProgress() {}
    virtual void SetBuildProgress(int /*percent*/) {}
    virtual void HideBuildProgress() {}
};

// Whether the output device is the ultrasonic DAQ (whose full scale is known).
bool IsOutputUltrasonicDAQ(std::int32_t outputDeviceIndex, SoundPortType type);

// The entries a signal list shows.
struct SigGenSignalList {
    std::vector<std::string> texts;
    std::vector<std::int32_t> codes;  // item data; -1 for "N/A"
    int selection = -1;               // none when no entry has the channel's type
};

class SigGenState {
public:
    explicit SigGenState(SigGenHost& host);
    // Ends the build and the output; the window calls CloseGenerator first.
    virtual ~SigGenState();
    SigGenState(const SigGenState&) = delete;
    SigGenState& operator=(const SigGenState&) = delete;

    // --- called by the frame ---
    // Plays the waveform: waits up to kRunWaitForBuild for a running build,
    // then starts the output (compact layout); a failed start returns to the
    // full layout. Nothing when the output already runs.
    void RunGenerator();
    // Stops and frees the output port and returns to the full layout; nothing
    // while a build runs.
    void StopGeneratorOutput();
    // After the lock or the processing chain changed: ends the build and the
    // output, rebuilds, refills the lists. The output is not restarted.
    void RefreshSignalGenerator();

    // --- the panel's commands ---
    // After the window's controls exist: fills the lists, loads the pink
    // source, starts the first build and lays out the controls.
    void OnControlsCreated();
    void OnRun() { RunGenerator(); }
    // Stops the output; on the driver port while monitoring runs and the
    // panel owns an output port, stops monitoring instead (which stops the
    // generator too).
    void OnStop();
    void OnLevel();
    void OnDetails(int channel);
    // A selection in a signal list: code is the entry's item data.
    void OnSignalChange(int channel, std::int32_t code);
    void OnRightSignalFocus();
    // The one-shot stop timer fired.
    void OnStopTimer();
    // The panel is closing: ends the build and the output. The window then
    // tells the frame, which destroys it.
    void OnClosePanel();
    // The destructor's work, done while the window is whole: ends the build
    // and the output, frees the port and the waveform.
    void CloseGenerator();

    // --- the build ---
    // Disables Run and Stop, shows "Building Waveform..." and the progress,
    // takes the generator's format and a copy of the settings, and starts the
    // build.
    void StartWaveformBuild();
    // Sets the abort flag and waits for the builder thread.
    void EndWaveformBuild() { m_builder.EndWaveformBuild(); }
    // A build's completion, delivered on the window thread: the ready state
    // (caption "Signal Generator", Run and Stop enabled) for the latest
    // build; the completion of an older build is ignored.
    void OnWaveformBuilt(std::uint64_t build);
    void SetupGeneratorFormat();

    // --- what the view shows ---
    bool IsOutputRunning() const { return m_bOutputRunning; }
    bool IsBuildingWaveform() const { return m_builder.IsBuildingWaveform(); }
    bool IsWaveformReady() const { return m_bWaveformReady; }
    std::int32_t GetGeneratorChannels() const { return m_nChannels; }
    // The list of channel 0 (left) or 1 (right).
    SigGenSignalList SignalListFor(int channel) const;
    // Whether a channel has a signal of its own.
    bool RightChannelHasSignal() const;
    // The latest complete waveform; null while building or after a failure.
    TWaveData* GetWaveform() { return m_builder.GetWaveform(); }
    const TSoundOutput* GetOutputPort() const { return m_POutputPort.get(); }
    std::uint64_t CurrentBuild() const { return m_builder.CurrentBuild(); }

    // RunGenerator's longest wait for a build: 101 waits of 100 ms.
    static constexpr std::chrono::milliseconds kRunWaitForBuild{10100};

protected:
    // --- the view (no-ops without a window) ---
    // Moves, shows and hides the controls for the full or the compact layout
    // (output running: Stop alone) and sizes the window, keeping its top-left
    // corner.
    virtual void ArrangeControls(bool /*compact*/) {}
    virtual void SetPanelCaption(const char* /*caption*/) {}
    virtual void EnableRunStop(bool /*enabled*/) {}
    virtual void ShowDetailsEnabled(bool /*left*/, bool /*right*/) {}
    virtual void ShowSignalList(int /*channel*/, const SigGenSignalList& /*list*/) {}
    virtual void RepaintPanel() {}
    // The one-shot timer IDT_SIGGEN_STOP: set to fire once after ms, killed.
    virtual void SetStopTimer(int /*ms*/) {}
    virtual void KillStopTimer() {}
    // Runs the settings dialog of settings.SignalType (tones, sweep, level
    // sweep, step) on the record, n being the highest frequency accepted (Hz).
    // True when it ended with OK.
    virtual bool RunSignalDialog(SigGenChannelSettings& /*settings*/, std::int32_t /*n*/) { return false; }
    // Runs the output-level dialog on a working copy. True on OK.
    virtual bool RunOutputLevelDialog(SigGenOutputLevel& /*level*/, bool /*isDAQ*/) { return false; }

    // Shortens RunGenerator's wait (tests).
    void SetRunWaitLimit(std::chrono::milliseconds limit) { m_runWaitLimit = limit; }

    void LayoutControls();
    void FillSignalCombo(int channel);
    void EnableDetailsButtons();
    bool ShowSignalSettings(SigGenChannelSettings& settings);
    bool StartGeneratorOutput();

    SigGenHost& m_PFrame;

private:
    void DeleteOutputPort();
    // The latest build's waveform is complete: caption, Run and Stop.
    void MarkWaveformReady();
    WaveformBuilder::Events BuilderEvents();

    bool m_bOutputRunning = false;
    // The latest build completed and the panel shows it (Run and Stop on).
    bool m_bWaveformReady = false;
    bool m_bControlsCreated = false;
    std::unique_ptr<TSoundOutput> m_POutputPort;
    std::int32_t m_nSampleRate = 48000;
    std::int32_t m_nBitsPerSample = 16;
    std::int32_t m_nChannels = 1;
    std::shared_ptr<const PinkWave> m_hPinkWave;
    std::chrono::milliseconds m_runWaitLimit = kRunWaitForBuild;
    // Lets the builder's posted news find out, on the window thread, whether
    // the panel still exists.
    std::shared_ptr<SigGenState*> m_alive;
    WaveformBuilder m_builder;  // last: joined before anything it reports to goes
};
