/*
 * Gives callers one sound port interface over two back ends, and holds the rules for recognising
 * devices and accepting input formats. An MME port is created and owned by each input or output
 * object, while the ASIO port is reached through a reference count and only released. Each call
 * goes to the MME port if there is one, else to the ASIO port, and with neither it reports false,
 * 0, null or an empty name. Reads of recorded input go through the ring buffer of whichever port
 * is active. RecordInputBlock stands apart: it settles the trigger hold and then appends one block
 * to a recording.
 */
#include "engine/SoundPort.h"

#include "engine/ASIOSoundPort.h"
#include "engine/MMESoundPort.h"
#include "engine/WaveData.h"

#include <algorithm>

// The searches run on shownName, so they see only the first 255 characters, and after a match they
// see the replacement name. A renamed device therefore gets neither acousticDAQ nor
// extendedFormat, as neither replacement contains those texts.
SoundDeviceKind WaveDeviceKind(const std::string& name) {
    SoundDeviceKind kind;
    kind.shownName = name.substr(0, 255);
    if (kind.shownName.find(kUltrasonicDAQv1DeviceName) != std::string::npos) {
        kind.shownName = "TessalDAQ-200";
        kind.ultrasonicDAQ = true;
        kind.generation = 1;
    }
    if (kind.shownName.find(kUltrasonicDAQv2DeviceName) != std::string::npos) {
        kind.shownName = "TessalDAQ-200 v2";
        kind.ultrasonicDAQ = true;
        kind.generation = 2;
    }
    if (kind.shownName.find("IEPE-2G05") != std::string::npos) kind.acousticDAQ = true;
    for (const char* part : {"333D01 1", "333D02", "MB63", "485B39 2"})
        if (kind.shownName.find(part) != std::string::npos) kind.extendedFormat = true;
    return kind;
}

// Searches the whole driver name, not the 255 characters kept for display. The second test runs
// even after a first match, so a name that fits both ends as generation 2.
SoundDeviceKind DriverDeviceKind(const std::string& driverName) {
    SoundDeviceKind kind;
    kind.shownName = driverName.substr(0, 255);
    if (driverName.find(kUltrasonicDAQv1DeviceName) != std::string::npos) {
        kind.shownName = "TessalDAQ-200";
        kind.ultrasonicDAQ = true;
        kind.generation = 1;
    }
    if (driverName.find("Signal UAC2") != std::string::npos) {
        kind.shownName = "TessalDAQ-200 v2";
        kind.ultrasonicDAQ = true;
        kind.generation = 2;
    }
    return kind;
}

// The device kind decides before the port type. The ultrasonic and acoustic kinds have fixed rate
// lists and need 2 or 3 bytes per sample; the remaining devices are judged by port type alone.
bool InputFormatAccepted(const SoundDeviceKind& kind, SoundPortType type, std::int32_t rate,
                         std::int32_t bytesPerSample, const double* recordRates, int recordRateCount) {
    static constexpr std::int32_t firstGeneration[] = {4000, 6000, 8000, 12000, 24000, 48000, 96000, 192000};
    static constexpr std::int32_t secondGeneration[] = {12000, 24000, 48000, 96000, 192000};
    static constexpr std::int32_t acoustic[] = {22500, 24000, 44100, 48000};
    const bool bytesOk = bytesPerSample == 2 || bytesPerSample == 3;
    if (kind.ultrasonicDAQ) {
        if (!bytesOk) return false;
        // The shorter list holds only for generation 2 over ASIO: 8000 Hz is refused there, but
        // accepted for the same device over MME.
        if (type == PORT_ASIO && kind.generation == 2) return std::ranges::find(secondGeneration, rate) != std::end(secondGeneration);
        return std::ranges::find(firstGeneration, rate) != std::end(firstGeneration);
    }
    if (type == PORT_MME) {
        if (kind.acousticDAQ) return bytesOk && std::ranges::find(acoustic, rate) != std::end(acoustic);
        // Other MME devices pass with any rate and byte count.
        return true;
    }
    // Here only the rate counts, not the byte count. Recorded rates are truncated to whole hertz
    // before comparing, and a null or empty list refuses every rate.
    for (int i = 0; i < recordRateCount && recordRates != nullptr; ++i)
        if (static_cast<std::int32_t>(recordRates[i]) == rate) return true;
    return false;
}

void RecordInputBlock(TWaveData& recording, const TriggerSettings* trigger, const TWaveData& block,
                      std::uint32_t frames, TriggerGateIdle idle) {
    frames = std::min(frames, block.GetNumFrames());
    if (trigger != nullptr) {
        // An enabled trigger in a mode other than 2 sets the hold anew for each block: held unless
        // the trigger is found in these frames. Otherwise the hold is cleared with Open and left
        // as it was with another idle value. A null trigger never touches it.
        if (trigger->Enable != 0 && trigger->Mode != 2) {
            // Any channel setting other than 1 searches channel 0.
            const auto channel = static_cast<std::uint16_t>(trigger->Channel == 1 ? 1 : 0);
            recording.m_bRecordHold = !block.FindTrigger(*trigger, 0, frames, channel);
        } else if (idle == TriggerGateIdle::Open) {
            recording.m_bRecordHold = false;
        }
    }
    // The hold is settled before this call, so it already reflects the block being appended. The
    // append is made whether or not the hold is set.
    if (frames > 0) recording.AppendSamples(block.GetData(), block.FramesToBytes(frames));
}

// ------------------------------------------------------------------ TSoundPort

TSoundPort::TSoundPort(std::uint16_t direction, std::int32_t deviceIndex, SoundPortType type)
    : m_nDirection(direction), m_nPortType(type), m_nDeviceIndex(deviceIndex) {
    // Only the ASIO port is attached here; the MME port is created by the derived constructors,
    // because input and output need different classes.
    if (type == PORT_ASIO) AttachASIOPort();
}

// The MME port is owned and deleted. The ASIO port is not deleted here, only its reference is
// given back, and only if one was attached.
TSoundPort::~TSoundPort() {
    delete m_pMMEPort;
    if (m_pASIOPort != nullptr) ReleaseASIOSoundPort();
}

void TSoundPort::AttachASIOPort() {
    // A repeated call returns here, so an object takes one reference to match the one release in
    // the destructor.
    if (m_nPortType != PORT_ASIO || m_pASIOPort != nullptr) return;
    AddASIOSoundPortReference();
    m_pASIOPort = GetASIOSoundPort();
}

void TSoundPort::Close() {
    if (m_pMMEPort) m_pMMEPort->Close();
    else if (m_pASIOPort) m_pASIOPort->Close();
}

// On MME this does the same as Close; only the ASIO port has a separate Stop.
void TSoundPort::Stop() {
    if (m_pMMEPort) m_pMMEPort->Close();
    else if (m_pASIOPort) m_pASIOPort->Stop();
}

bool TSoundPort::SetFormat(const SampleFormat& format) {
    if (m_pMMEPort) return m_pMMEPort->SetFormat(format);
    if (m_pASIOPort) return m_pASIOPort->SetFormat(format);
    return false;
}

bool TSoundPort::Open(const SampleFormat& format) {
    if (m_pMMEPort) return m_pMMEPort->Open(format);
    // The ASIO port is told device and direction with each Open, while an MME port received its
    // device index when it was created.
    if (m_pASIOPort) return m_pASIOPort->Open(format, m_nDeviceIndex, m_nDirection);
    return false;
}

bool TSoundPort::IsSampleFormatSupported(const SampleFormat& format) {
    return IsFormatSupported(format.SamplingRate, format.BytesPerSample, format.NumChannels);
}

bool TSoundPort::IsFormatSupported(std::int32_t rate, std::int32_t bytesPerSample, std::int32_t channels) {
    if (m_pMMEPort) return m_pMMEPort->IsFormatSupported(rate, bytesPerSample, channels);
    // The channel count is not passed on, so it has no influence on the answer for ASIO.
    if (m_pASIOPort) return m_pASIOPort->IsFormatSupported(rate, bytesPerSample);
    return false;
}

std::string TSoundPort::GetDeviceName() const {
    if (m_pMMEPort) return m_pMMEPort->GetDeviceName();
    // An ASIO port has no name to give here, so callers must expect an empty string.
    return {};
}

// ------------------------------------------------------------------ input

TSoundInput::TSoundInput(std::int32_t deviceIndex, SoundPortType type) : TSoundPort(2, deviceIndex, type) {
    // Does nothing for an ASIO port, which the base constructor has already attached. The 2 given
    // to the base is the input direction; outputs pass 1.
    CreateMMEPort();
}

TSoundInput::~TSoundInput() {
    // The device stops before anything its thread uses goes away.
    if (m_pMMEPort) m_pMMEPort->Close();
    // Only a second pointer to the object in m_pMMEPort, so it is cleared, not deleted; the base
    // destructor deletes the object.
    m_pMMEInput = nullptr;
}

// Both pointers name one object: m_pMMEPort serves the shared calls and m_pMMEInput the input-only
// ones, so they must change together. A repeated call replaces the port, and a ring pointer
// obtained before it is no longer valid.
void TSoundInput::CreateMMEPort() {
    if (m_nPortType != PORT_MME) return;
    delete m_pMMEPort;
    m_pMMEInput = new TMMESoundInput(m_nDeviceIndex);
    m_pMMEPort = m_pMMEInput;
}

bool TSoundInput::PrepareInput(TWaveData* recording, std::int32_t blockSize, TriggerSettings* trigger) {
    if (m_pMMEInput) return m_pMMEInput->PrepareInput(recording, blockSize, trigger);
    if (m_pASIOPort) return m_pASIOPort->PrepareInput(recording, blockSize, trigger);
    return false;
}

bool TSoundInput::Start() {
    if (m_pMMEInput) return m_pMMEInput->Start();
    if (m_pASIOPort) return m_pASIOPort->Start();
    return false;
}

// MME answers from the kind recognised for the device, ASIO from its device record. A missing
// record or a device index above 255 gives false.
bool TSoundInput::IsUltrasonicDAQ() const {
    if (m_pMMEPort) return m_pMMEPort->Kind().ultrasonicDAQ;
    if (m_pASIOPort) {
        const ASIODeviceRecord* r = m_pASIOPort->Record(m_nDeviceIndex);
        return r != nullptr && m_nDeviceIndex <= 255 && r->daq;
    }
    return false;
}

bool TSoundInput::IsAcousticDAQ() const { return m_pMMEPort != nullptr && m_pMMEPort->Kind().acousticDAQ; }

// The ring belongs to the port, so the pointer must not be deleted or kept beyond the port's life.
// The read methods below fetch it anew on each call and treat null as no data.
const TInputRing* TSoundInput::Ring() const {
    if (m_pMMEInput) return &m_pMMEInput->Ring();
    if (m_pASIOPort) return &m_pASIOPort->Ring();
    return nullptr;
}

std::int32_t TSoundInput::Rate() const {
    if (m_pMMEInput) return m_pMMEInput->Format().SamplingRate;
    if (m_pASIOPort) return m_pASIOPort->Format().SamplingRate;
    return 0;
}

bool TSoundInput::ReadLatestSamples(std::int32_t count, std::int32_t* left, std::int32_t* right) const {
    const TInputRing* ring = Ring();
    // Unlike the other reads, this one also hands the ring the input buffer size and the sampling
    // rate.
    return ring != nullptr && ring->ReadLatestSamples(count, left, right, GetInputBufferFrames(), Rate());
}

bool TSoundInput::ReadSamplesAt(std::int32_t start, std::int32_t count, std::int32_t* left, std::int32_t* right) const {
    const TInputRing* ring = Ring();
    return ring != nullptr && ring->ReadSamplesAt(start, count, left, right);
}

// The read position belongs to the caller: readIndex goes in, nextIndex is handed to the ring for
// the following position, and this object stores neither.
bool TSoundInput::ReadNextSamples(std::int32_t readIndex, std::int32_t count, std::int32_t* left, std::int32_t* right,
                                  std::int32_t* nextIndex) const {
    const TInputRing* ring = Ring();
    return ring != nullptr && ring->ReadNextSamples(readIndex, count, left, right, nextIndex);
}

std::int32_t TSoundInput::GetAvailableSamples(std::int32_t readIndex, std::int32_t maxCount) const {
    const TInputRing* ring = Ring();
    return ring ? ring->GetAvailableSamples(readIndex, maxCount) : 0;
}

std::int32_t TSoundInput::GetRingBufferFill() const {
    const TInputRing* ring = Ring();
    return ring ? ring->Fill() : 0;
}

std::int32_t TSoundInput::GetRingBufferFrames() const {
    const TInputRing* ring = Ring();
    return ring ? ring->Frames() : 0;
}

std::int32_t TSoundInput::GetInputBufferFrames() const {
    if (m_pMMEInput) return m_pMMEInput->GetInputBufferFrames();
    if (m_pASIOPort) return m_pASIOPort->GetInputBufferFrames();
    return 0;
}

std::int32_t TSoundInput::GetTotalInputFrames() const {
    if (m_pMMEInput) return m_pMMEInput->GetTotalFrames();
    if (m_pASIOPort) return m_pASIOPort->GetTotalFrames();
    return 0;
}

// ------------------------------------------------------------------ output

TSoundOutput::TSoundOutput(std::int32_t deviceIndex, SoundPortType type) : TSoundPort(1, deviceIndex, type) {
    CreateMMEPort();
}

// Clears the second pointer only; the port itself is deleted by the base destructor through
// m_pMMEPort.
TSoundOutput::~TSoundOutput() { m_pMMEOutput = nullptr; }

// As for the input, a repeated call deletes the old port and sets both pointers to the new one.
void TSoundOutput::CreateMMEPort() {
    if (m_nPortType != PORT_MME) return;
    delete m_pMMEPort;
    m_pMMEOutput = new TMMESoundOutput(m_nDeviceIndex);
    m_pMMEPort = m_pMMEOutput;
}

bool TSoundOutput::Start() {
    if (m_pMMEOutput) return m_pMMEOutput->Start();
    if (m_pASIOPort) return m_pASIOPort->Start();
    return false;
}

// The frame range and loop flag go to the port unchecked, and false also stands for having no
// port.
bool TSoundOutput::Play(TWaveData* source, bool loop, std::int32_t startFrame, std::int32_t endFrame) {
    if (m_pMMEOutput) return m_pMMEOutput->Play(source, loop, startFrame, endFrame);
    if (m_pASIOPort) return m_pASIOPort->Play(source, loop, startFrame, endFrame);
    return false;
}

bool TSoundOutput::IsPlaying() const {
    if (m_pMMEOutput) return m_pMMEOutput->IsPlaying();
    if (m_pASIOPort) return m_pASIOPort->IsPlaying();
    return false;
}
