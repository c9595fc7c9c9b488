/*
 * Records a calibrator's tone, turns the measured fraction of full scale into millivolts, and
 * commits or rolls back the target record. Start finds the device, sizes the recording and opens
 * the port; repeated Poll calls then watch the delivered frame count and, at the end, tear the
 * port down and hand over to Finish. Stop drops a run without measuring. The running flag gates
 * these entry points, and progress and button changes go through SetDisplay, which notifies the
 * page. The target pointer is kept, not owned, so the record must outlive the run.
 */
#include "framecore/MicCalibration.h"

#include "engine/CalibratorLevel.h"
#include "engine/DAQManager.h"
#include "engine/SoundPort.h"
#include "engine/Units.h"
#include "engine/WaveData.h"
#include "engine/WaveFile.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "platform/WindowPost.h"

namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

constexpr std::int32_t kUltrasonicDAQ = 0;
// Peak volts to rms millivolts: 1000 / sqrt(2).
constexpr float kPeakVoltsToRmsMillivolts = 707.10678f;
// The acoustic DAQ's full scale, volts peak.
constexpr float kAcousticFullScaleVolts = 1.0f;
// The pauses at the end of a run, milliseconds.
constexpr int kFinishPauseMs = 250;

// Picks the finder by device type and returns its index. A finder that was never installed counts
// as no device, since calling an empty std::function would throw.
int FindDAQ(const CalibrationRunSetup& setup) {
    const std::function<int()>& finder =
        setup.InputDeviceType == kUltrasonicDAQ ? setup.Finders.FindDAQAsioDriver : setup.Finders.FindDAQWaveInDevice;
    return finder ? finder() : -1;
}

void ShowRunMessage(const std::string& text, MessageBoxIcon icon) {
    platform::ShowMessageBox(text, kCalibrationRunCaption, MessageBoxButtons::Ok, icon);
}

}  // namespace

std::int32_t CalibrationSampleRate(std::int32_t inputDeviceType) {
    return inputDeviceType == kUltrasonicDAQ ? 192000 : 48000;
}

MicCalibrationRun::MicCalibrationRun(std::function<void()> displayChanged)
    : m_DisplayChanged(std::move(displayChanged)) {}

MicCalibrationRun::~MicCalibrationRun() {
    // No display update from a dying page.
    m_DisplayChanged = nullptr;
    Stop();
    DeletePort();
}

// Stores all four values before notifying, so the callback sees a consistent state. The callback
// is optional and is emptied by the destructor.
void MicCalibrationRun::SetDisplay(int percent, bool shown, const char* buttonText, bool enabled) {
    m_Display.ProgressPercent = percent;
    m_Display.ProgressShown = shown;
    m_Display.ButtonText = buttonText;
    m_Display.ButtonEnabled = enabled;
    if (m_DisplayChanged) m_DisplayChanged();
}

// Does nothing without a port, so every exit path may call it. It leaves the recording alone,
// which the caller may free only afterwards.
void MicCalibrationRun::DeletePort() {
    if (!m_pPort) return;
    m_pPort->Stop();
    m_pPort->Close();
    m_pPort.reset();
}

// Refuses while a run is active or without a target, leaving the display untouched. The running
// flag is set only once the port has started, so each failure after that check leaves the object
// ready for another Start.
bool MicCalibrationRun::Start(const CalibrationRunSetup& setup, CalibrationRecord* target) {
    if (m_bRunning || target == nullptr) return false;
    m_Setup = setup;
    m_pTarget = target;
    // Only the button changes: it is disabled while the device search runs, and the progress and
    // text stay as they were.
    SetDisplay(m_Display.ProgressPercent, m_Display.ProgressShown, m_Display.ButtonText.c_str(), false);
    // A port left by a failed attempt goes before the recording it was given.
    DeletePort();
    m_pRecording = std::make_unique<TWaveData>();

    const int device = FindDAQ(setup);
    if (device < 0) {
        ShowRunMessage(kDAQNotDetectedMessage, MessageBoxIcon::Error);
        SetDisplay(0, false, kPerformCalibrationText, true);
        return false;
    }
    SetDisplay(0, true, kAbortCalibrationText, true);

    const bool ultrasonic = setup.InputDeviceType == kUltrasonicDAQ;
    const SampleFormat format(CalibrationSampleRate(setup.InputDeviceType), setup.Channels, 3);
    m_pRecording->SetFormat(format);
    m_pPort = std::make_unique<TSoundInput>(device, ultrasonic ? PORT_ASIO : PORT_MME);
    m_pPort->SetFormat(format);
    // Room for ten seconds plus the reserve: 192000 * 10 + 32768 = 1952768 frames for the
    // ultrasonic DAQ, 512768 for the acoustic one.
    const auto frames =
        static_cast<std::uint32_t>(static_cast<float>(format.SamplingRate) * kCalibrationRecordSeconds) +
        kCalibrationReserveFrames;
    m_pRecording->Resize(frames);
    // Short-circuiting keeps the order: the port is opened only if the buffer was allocated
    // without error, and prepared only if it opened.
    if (!m_pRecording->m_bError && m_pPort->Open(format) &&
        m_pPort->PrepareInput(m_pRecording.get(), kCalibrationBlockFrames, nullptr)) {
        if (ultrasonic && m_pPort->IsUltrasonicDAQ() && setup.DAQManager) {
            // The run uses the gain and IEPE power chosen in the sheet.
            setup.DAQManager->InvalidateConfiguration();
            setup.DAQManager->SetInputConfiguration(setup.DAQ.PackedCode(), setup.DAQ.PowerDown);
        }
        if (m_pPort->Start()) {
            m_bRunning = true;
            return true;
        }
    }
    DeletePort();
    return false;
}

// Progress comes from frames over rate: 240000 frames at 48000 Hz are 5 s, shown as 50 percent.
// Exactly 9.5 s still returns true; the run ends on the first call beyond it.
bool MicCalibrationRun::Poll(std::string_view serialNumber) {
    if (!m_bRunning || !m_pRecording || !m_pPort) return false;
    // The port counts what it delivered; the recording's own position belongs
    // to the driver port's thread while the run records.
    const float seconds = static_cast<float>(m_pPort->GetTotalInputFrames()) /
                          static_cast<float>(CalibrationSampleRate(m_Setup.InputDeviceType));
    SetDisplay(static_cast<int>(seconds * 100.0f / kCalibrationRecordSeconds), true, kAbortCalibrationText, true);
    if (seconds <= kCalibrationFinishSeconds) return true;

    SetDisplay(100, true, kAbortCalibrationText, true);
    platform::DeviceSleep(kFinishPauseMs);
    SetDisplay(0, true, kAbortCalibrationText, true);
    // Cleared before the teardown and the message boxes, so a Poll or Stop arriving during them
    // returns at once.
    m_bRunning = false;
    m_pPort->Stop();
    platform::DeviceSleep(kFinishPauseMs);
    m_pPort->Close();
    platform::DeviceSleep(kFinishPauseMs);
    // Gone before the recording is measured and freed.
    m_pPort.reset();
    Finish(serialNumber);
    platform::DeviceSleep(kFinishPauseMs);
    return false;
}

void MicCalibrationRun::Stop() {
    if (!m_bRunning) return;
    m_bRunning = false;
    DeletePort();
    m_pRecording.reset();
    // The button's enabled state is carried over; only the text and progress are reset.
    SetDisplay(0, false, kPerformCalibrationText, m_Display.ButtonEnabled);
}

// Expects the port to be gone already. The target's measured fraction is kept only on acceptance;
// otherwise the value remembered here is put back at the end.
void MicCalibrationRun::Finish(std::string_view serialNumber) {
    if (!m_pRecording || m_pTarget == nullptr) return;
    SetDisplay(0, false, kPerformCalibrationText, m_Display.ButtonEnabled);
    CalibrationRecord& target = *m_pTarget;
    const float rememberedPct = target.PctFullScale;
    MeasureCalibratorLevel(m_pRecording.get(), 0, 0, &target, nullptr);

    const bool ultrasonic = m_Setup.InputDeviceType == kUltrasonicDAQ;
    float fullScaleVolts = kAcousticFullScaleVolts;
    if (ultrasonic) {
        fullScaleVolts = m_Setup.DAQManager ? m_Setup.DAQManager->GetInputFullScaleVolts(m_Setup.DAQ.Gain, 0)
                                            : TDAQManager::FullScaleVoltsOfGain(m_Setup.DAQ.Gain);
    }
    // PctFullScale is a fraction, not a percentage: 0.5 of a 1 V peak range gives 1 * 707.10678 *
    // 0.5, about 353.6 mV rms. On that range the 1 mV minimum is a fraction of about 0.0014.
    const float levelMv = fullScaleVolts * kPeakVoltsToRmsMillivolts * target.PctFullScale;
    m_fLastLevelMv = levelMv;
    // Overload is tested first and from the fraction, so it does not depend on the voltage range.
    // A fraction of exactly 1.0 is already rejected.
    if (target.PctFullScale >= 1.0f) {
        m_LastResult = CalibrationResult::Overloaded;
        ShowRunMessage(kCalibrationOverloadMessage, MessageBoxIcon::Error);
    } else if (levelMv < 1.0f) {
        m_LastResult = CalibrationResult::TooLow;
        ShowRunMessage(platform::Format(kCalibrationTooLowMessage, static_cast<double>(levelMv)),
                       MessageBoxIcon::Error);
    } else {
        m_LastResult = CalibrationResult::Accepted;
        ShowRunMessage(platform::Format(kCalibrationSuccessMessage, static_cast<double>(levelMv)),
                       MessageBoxIcon::Information);
    }

    // The raw recording of every run, accepted or not: the calibrated
    // channel alone, with the target's calibration as both records.
    const std::uint32_t frames = m_pRecording->GetNumFrames();
    SampleFormat mono = m_pRecording->GetFormat();
    mono.Set(mono.SamplingRate, 1, mono.BytesPerSample);
    TWaveFile raw(frames, mono);
    if (!raw.m_bError) {
        for (std::uint32_t f = 0; f < frames; ++f)
            raw.SetSample(static_cast<std::int32_t>(m_pRecording->GetSample(f, 0, false)), f, 0);
        raw.SetCalibrationRecords(target, target);
        raw.SetFileName(m_Setup.DataFolder / kCalibrationRawDataFileName);
    }
    // A failed write is only traced; the result already decided stands, and an accepted
    // calibration is still applied.
    if (raw.m_bError || !raw.Save())
        platform::TraceF("Calibration - failure writing %s\n", (m_Setup.DataFolder / kCalibrationRawDataFileName).c_str());

    m_pRecording.reset();
    SetDisplay(0, false, kPerformCalibrationText, true);

    if (m_LastResult == CalibrationResult::Accepted) {
        // The voltage range is stored before the ratio is computed from the record.
        target.DAQVoltageRange = fullScaleVolts;
        ComputeCalibrationRatio(&target);
        AppendCalibrationHistory(m_Setup.DataFolder, serialNumber, fullScaleVolts, target.RefLevel, levelMv);
    } else {
        // A rejected run must not leave its measured fraction in the working record.
        target.PctFullScale = rememberedPct;
    }
}

void AppendCalibrationHistory(const std::filesystem::path& dataFolder, std::string_view serialNumber,
                              float fullScaleVolts, float calibratorLevel, float measuredMillivolts) {
    const std::tm now = platform::LocalTime(platform::CurrentTime());
    // tm_year counts from 1900 and tm_mon from 0, so March, stored as 2, is printed as 03.
    const std::string stamp = platform::Format("%d_%02d_%02d_%02d:%02d:%02d", now.tm_year + 1900, now.tm_mon + 1,
                                               now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    const std::string serial(serialNumber);
    const std::string line =
        platform::Format("Mic Calibrated: %s Serial Number: %s DAQ gain = %6.3f, Test SPL = %6.2f, Measured level "
                         "mVrms = %f\n",
                         stamp.c_str(), serial.c_str(), static_cast<double>(fullScaleVolts),
                         static_cast<double>(calibratorLevel), static_cast<double>(measuredMillivolts));
    if (!platform::AppendTextFile(dataFolder / kCalibrationHistoryFileName, line))
        platform::Trace("Calibration - the history file cannot be written\n");
}
