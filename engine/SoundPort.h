#pragma once
// The sound port facade: TSoundInput and TSoundOutput bound at construction
// to one device and one kind of driver (PORT_MME: the wave devices, each port
// with its own TMMESoundPort; PORT_ASIO: the driver devices, one shared
// TASIOSoundPort). Both kinds sit on the platform's sound devices (ALSA's
// devices, and the simulated DAQs). Window thread, except where
// said.

#include "engine/AnalysisSettings.h"
#include "engine/InputRing.h"
#include "engine/SampleFormat.h"

#include <cstdint>
#include <string>

class TWaveData;
class TMMESoundPort;
class TMMESoundInput;
class TMMESoundOutput;
class TASIOSoundPort;

enum SoundPortType : std::uint16_t { PORT_MME = 0, PORT_ASIO = 1 };

// The device names the DAQs are known by, and what a name makes of a device.
// The ultrasonic DAQ's USB product strings, first and second generation, as
// the wave devices' and the ALSA cards' names carry them.
inline constexpr const char* kUltrasonicDAQv1DeviceName = "XMOS USB Audio";
inline constexpr const char* kUltrasonicDAQv2DeviceName = "Danville Signal UAC2";
struct SoundDeviceKind {
    std::string shownName;
    bool ultrasonicDAQ = false;
    std::int16_t generation = 0;  // 1 or 2 for the ultrasonic DAQ
    bool extendedFormat = false;
    bool acousticDAQ = false;
};
// Wave devices: the rules in order on the shown name, so a first-generation
// replacement hides the later tests.
SoundDeviceKind WaveDeviceKind(const std::string& name);
// Driver devices: both DAQ tests on the unchanged driver name; the second
// generation, tested second, wins.
SoundDeviceKind DriverDeviceKind(const std::string& driverName);

// The rate tables: whether a port on a device of that kind takes the format.
// recordRates/recordRateCount: the rates a driver device listed (other
// driver devices accept exactly those).
bool InputFormatAccepted(const SoundDeviceKind& kind, SoundPortType type, std::int32_t rate,
                         std::int32_t bytesPerSample, const double* recordRates = nullptr, int recordRateCount = 0);

// The trigger gate of a recording input: when the trigger is enabled and not
// in mode 2, the gate opens (m_bRecordHold false) for a block in which the
// trigger is found and closes for one without. Otherwise the wave-device port
// keeps the gate as it is and the driver port opens it.
enum class TriggerGateIdle { Keep, Open };
// Sets the gate from the first frames of block (the port's format), then
// appends those frames to recording (refused while the gate is closed).
void RecordInputBlock(TWaveData& recording, const TriggerSettings* trigger, const TWaveData& block,
                      std::uint32_t frames, TriggerGateIdle idle);

class TSoundPort {
public:
    virtual ~TSoundPort();
    TSoundPort(const TSoundPort&) = delete;
    TSoundPort& operator=(const TSoundPort&) = delete;

    virtual void Close();
    bool SetFormat(const SampleFormat& format);
    bool Open(const SampleFormat& format);
    bool IsSampleFormatSupported(const SampleFormat& format);
    bool IsFormatSupported(std::int32_t rate, std::int32_t bytesPerSample, std::int32_t channels);
    void Stop();
    // The display name; empty for PORT_ASIO (see GetASIODeviceName).
    std::string GetDeviceName() const;

protected:
    TSoundPort(std::uint16_t direction, std::int32_t deviceIndex, SoundPortType type);
    virtual void CreateMMEPort() {}
    void AttachASIOPort();

    std::uint16_t m_nDirection;  // 1 output, 2 input
    SoundPortType m_nPortType;
    std::int32_t m_nDeviceIndex;
    TMMESoundPort* m_pMMEPort = nullptr;    // owned
    TASIOSoundPort* m_pASIOPort = nullptr;  // shared, one reference held
};

class TSoundInput : public TSoundPort {
public:
    // Does not open the device.
    TSoundInput(std::int32_t deviceIndex, SoundPortType type);
    ~TSoundInput() override;

    // recording (may be null) receives every buffer while the trigger gate
    // is open; blockSize in frames.
    bool PrepareInput(TWaveData* recording, std::int32_t blockSize, TriggerSettings* trigger);
    bool Start();
    bool IsUltrasonicDAQ() const;
    bool IsAcousticDAQ() const;

    // Ring readers (see TInputRing); false or 0 without an implementation.
    bool ReadLatestSamples(std::int32_t count, std::int32_t* left, std::int32_t* right) const;
    bool ReadSamplesAt(std::int32_t start, std::int32_t count, std::int32_t* left, std::int32_t* right) const;
    bool ReadNextSamples(std::int32_t readIndex, std::int32_t count, std::int32_t* left, std::int32_t* right,
                         std::int32_t* nextIndex = nullptr) const;
    std::int32_t GetAvailableSamples(std::int32_t readIndex, std::int32_t maxCount) const;
    std::int32_t GetRingBufferFill() const;
    std::int32_t GetRingBufferFrames() const;
    std::int32_t GetInputBufferFrames() const;
    // Frames the input delivered since its start (into the ring and the
    // recording); read safely while a driver port's thread delivers more.
    std::int32_t GetTotalInputFrames() const;

protected:
    void CreateMMEPort() override;

private:
    const TInputRing* Ring() const;
    std::int32_t Rate() const;
    TMMESoundInput* m_pMMEInput = nullptr;  // the same object as m_pMMEPort
};

class TSoundOutput : public TSoundPort {
public:
    TSoundOutput(std::int32_t deviceIndex, SoundPortType type);
    ~TSoundOutput() override;
    bool Start();
    bool Play(TWaveData* source, bool loop, std::int32_t startFrame, std::int32_t endFrame);
    // Whether a started playback still has something to play.
    bool IsPlaying() const;

protected:
    void CreateMMEPort() override;

private:
    TMMESoundOutput* m_pMMEOutput = nullptr;
};
