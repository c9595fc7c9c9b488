#pragma once
// The microphone calibration run of the Calibration page, without its window:
// about ten seconds of a calibrator's tone are recorded from the DAQ, its
// level is measured, the noise channel's calibration follows from it, the
// recording is kept as "MicCalibrationRawData.wav" in the data root and an
// accepted calibration adds a line to "MicCalibrationHistory.txt" there.
//
// One device type holds for the whole run: it picks the DAQ, its port kind
// (driver port for the ultrasonic DAQ, wave device for the acoustic one), its
// own rate (192000 Hz, or 48000 Hz, the most the acoustic DAQ takes) and the
// full-scale volts the level is measured and logged with.
//
// The page's timer calls Poll every 100 ms while the run records. Window
// thread; the port's device thread writes the recording while the run
// records, and the port is always stopped and deleted before the recording
// is freed.

#include "engine/CalibrationRecord.h"
#include "framecore/MainFrameState.h"
#include "framecore/ProcessingSettingsCopies.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TDAQManager;
class TSoundInput;
class TWaveData;

inline constexpr const char* kCalibrationRunCaption = "Vantorel";
inline constexpr const char* kDAQNotDetectedMessage =
    "The Vantorel DAQ was not detected on your system.  Please plug the device into the USB port.";
inline constexpr const char* kCalibrationOverloadMessage =
    "The calibration signal is overloading the input.\r\rPlease check the microphone calibrator and cabling.  Also "
    "try increasing the DAQ input voltage range setting.";
inline constexpr const char* kCalibrationTooLowMessage =
    "The calibration signal level is too low for accurate calibration. \r\rThe measured signal level was %f mV\rThe "
    "minimum allowable level is 1.0 mV\r\rPlease make sure that the microphone is placed in the calibrator and that "
    "it is turned on.";
inline constexpr const char* kCalibrationSuccessMessage =
    "The calibration was successfull!  \r\rMeasured signal level is = %6.2f mV";
inline constexpr const char* kCalibrationRawDataFileName = "MicCalibrationRawData.wav";
inline constexpr const char* kCalibrationHistoryFileName = "MicCalibrationHistory.txt";
inline constexpr const char* kPerformCalibrationText = "Perform Calibration (approximately 10 seconds)";
inline constexpr const char* kAbortCalibrationText = "Abort Calibration...";

// Seconds recorded, and the recorded time after which a run finishes.
inline constexpr float kCalibrationRecordSeconds = 10.0f;
inline constexpr float kCalibrationFinishSeconds = 9.5f;
// Frames of each input block, and the reserve beyond the ten seconds.
inline constexpr std::int32_t kCalibrationBlockFrames = 8192;
inline constexpr std::uint32_t kCalibrationReserveFrames = 32768;
// Period of the page's timer 209, milliseconds.
inline constexpr int kCalibrationTimerId = 209;
inline constexpr int kCalibrationPollMs = 100;

// The rate a DAQ kind is recorded at: 192000 Hz for the ultrasonic DAQ (0),
// 48000 Hz for the acoustic DAQ (1).
std::int32_t CalibrationSampleRate(std::int32_t inputDeviceType);

// What the page's run controls show.
struct CalibrationRunDisplay {
    int ProgressPercent = 0;
    bool ProgressShown = false;
    std::string ButtonText = kPerformCalibrationText;  // button 1657
    bool ButtonEnabled = true;
};

// What a run needs, taken when it starts.
struct CalibrationRunSetup {
    std::int32_t InputDeviceType = 0;  // the working device type
    DAQInputSettings DAQ;              // the working gain and IEPE power
    std::uint16_t Channels = 1;        // of the working format
    std::filesystem::path DataFolder;  // the data root
    TDAQManager* DAQManager = nullptr;  // may be null: no ultrasonic DAQ control
    DAQDeviceFinders Finders;
};

// How a finished run ended.
enum class CalibrationResult { None, Accepted, Overloaded, TooLow };

class MicCalibrationRun {
public:
    // displayChanged is called whenever the display changes, so the page can
    // show it at once (the finish's pauses come between changes).
    explicit MicCalibrationRun(std::function<void()> displayChanged = {});
    // Aborts a run: the port goes before the recording.
    ~MicCalibrationRun();
    MicCalibrationRun(const MicCalibrationRun&) = delete;
    MicCalibrationRun& operator=(const MicCalibrationRun&) = delete;

    // Starts a run that calibrates target (the working noise record). Without
    // the DAQ of the setup's kind the not-detected message is shown, the button
    // stays usable and false is returned. When the port cannot be opened or
    // prepared the run does not start, silently (false); the button reads
    // "Abort Calibration...", and pressing it tries again.
    bool Start(const CalibrationRunSetup& setup, CalibrationRecord* target);

    // The timer: updates the progress; once more than 9.5 s are recorded
    // stops and deletes the port, measures, reports, writes the raw data file
    // and, when accepted, the calibration and the history line (with
    // serialNumber, the page's microphone serial number). Returns true while
    // the timer must fire again.
    bool Poll(std::string_view serialNumber);

    // Aborts a run (nothing saved); nothing while none runs.
    void Stop();

    bool IsRunning() const { return m_bRunning; }
    const CalibrationRunDisplay& Display() const { return m_Display; }
    CalibrationResult LastResult() const { return m_LastResult; }
    // The level the last finished run measured, mV rms.
    float LastLevelMillivolts() const { return m_fLastLevelMv; }

private:
    void Finish(std::string_view serialNumber);
    void DeletePort();
    void SetDisplay(int percent, bool shown, const char* buttonText, bool enabled);

    std::function<void()> m_DisplayChanged;
    CalibrationRunDisplay m_Display;
    CalibrationRunSetup m_Setup;
    CalibrationRecord* m_pTarget = nullptr;
    // The port writes m_pRecording from its device thread while it runs:
    // deleted before the recording, and declared after it so that it also
    // goes first when the run is destroyed.
    std::unique_ptr<TWaveData> m_pRecording;
    std::unique_ptr<TSoundInput> m_pPort;
    bool m_bRunning = false;
    CalibrationResult m_LastResult = CalibrationResult::None;
    float m_fLastLevelMv = 0.0f;
};

// Appends "Mic Calibrated: ..." with the local time, the serial number, the
// full-scale volts the level was measured with, the calibrator level (dB SPL)
// and the measured level (mV rms) to the history file of the data root;
// nothing when it cannot be written.
void AppendCalibrationHistory(const std::filesystem::path& dataFolder, std::string_view serialNumber,
                              float fullScaleVolts, float calibratorLevel, float measuredMillivolts);
