/*
 * Keeps interleaved PCM samples in one block of memory and converts between frames, bytes, seconds
 * and stored sample values. Access by frame turns frame and channel into a byte offset, tests the
 * frame against the capacity and lets the SampleFormat decode or encode the bytes there.
 * Sequential use shares one position: the seek calls and AppendSamples go through the virtual
 * SetPosition, and the count of data frames rises with the position up to the capacity. A format
 * change that alters the frame size must be followed by Resize, since offsets come from the
 * current format. Decimate needs a kernel from MakeLowPassFIR first.
 */
#include "engine/WaveData.h"

#include "engine/DecimationFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// A zero-filled block, or null when it cannot be had.
std::unique_ptr<std::uint8_t[]> AllocateZeroed(std::size_t bytes) {
    // The trailing parentheses value-initialise the array, which gives the zeros; nothrow turns a
    // failed allocation into null, so callers test the pointer instead of catching an exception.
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[bytes]());
}

}  // namespace

TWaveData::TWaveData() : TWaveData(0, SampleFormat(48000, 1, 2)) {}

TWaveData::TWaveData(std::uint32_t frames, SampleFormat format) : m_Format(format) {
    // Runs before the early returns, so that the normalising factors fit the format even when no
    // memory is held.
    SetScale(1.0f, 1.0f);
    if (frames == 0) return;
    // Multiplied in 64 bits because the byte count is kept in 32: 1073741824 frames of 4 bytes are
    // exactly 2^32 and would wrap to 0.
    const std::uint64_t bytes = static_cast<std::uint64_t>(frames) * FrameSize();
    if (bytes > std::numeric_limits<std::uint32_t>::max()) {
        m_bError = true;
        return;
    }
    m_pData = AllocateZeroed(static_cast<std::size_t>(bytes));
    if (!m_pData) {
        m_bError = true;
        return;
    }
    // Set only once the block exists: a failed construction keeps both counts at 0, and the range
    // tests then refuse every frame.
    m_nFrames = frames;
    m_nDataBytes = static_cast<std::uint32_t>(bytes);
}

TWaveData::~TWaveData() = default;

float TWaveData::FrameToSeconds(std::uint32_t frame) const {
    if (m_Format.SamplingRate == 0) return 0.0f;
    return static_cast<float>(frame) / static_cast<float>(m_Format.SamplingRate);
}

std::uint32_t TWaveData::SecondsToFrames(float seconds) const {
    const float frames = static_cast<float>(m_Format.SamplingRate) * seconds;
    // A float-to-unsigned conversion out of range is undefined; NaN fails both tests.
    if (!(frames >= 0.0f) || !(frames < 4294967296.0f)) return 0;
    return static_cast<std::uint32_t>(frames);
}

std::uint32_t TWaveData::BytesToFrames(std::uint32_t bytes) const {
    if (m_Format.NumChannels == 0 || m_Format.BytesPerSample == 0) return 0;
    // Both divisions truncate, so a partial frame is dropped: 10 bytes of two-channel, two-byte
    // samples give 10 / 2 / 2 = 2 frames.
    return bytes / m_Format.NumChannels / m_Format.BytesPerSample;
}

std::uint32_t TWaveData::FramesToBytes(std::uint32_t frames) const {
    return static_cast<std::uint32_t>(m_Format.BytesPerSample) * m_Format.NumChannels * frames;
}

void TWaveData::SetFormat(SampleFormat format) {
    m_Format = format;
    // Passing the current scales back in recomputes m_fNormalize, which depends on the format's
    // full-scale amplitude.
    SetScale(m_fScale[0], m_fScale[1]);
}

void TWaveData::SetScale(float scale0, float scale1) {
    m_fScale[0] = scale0;
    m_fScale[1] = scale1;
    const double halfSpan = m_Format.FullScaleAmplitude();
    for (int i = 0; i < 2; ++i) {
        // With a half span of 32768 and a scale of 1.0 the factor is 1/32768, so a centred value
        // of 16384 becomes 0.5; a scale of 0 acts as 2.0 and makes it 1.0. A half span of 0 gives
        // the factor 0 instead of a division by zero.
        const double scale = m_fScale[i] == 0.0f ? 2.0 : m_fScale[i];
        m_fNormalize[i] = halfSpan > 0.0 ? static_cast<float>(scale / halfSpan) : 0.0f;
    }
}

void TWaveData::SetPosition(std::uint32_t frame) { m_nPosition = frame; }

std::uint32_t TWaveData::Seek(std::uint32_t frame) {
    if (frame <= m_nFrames) m_nPosition = frame;
    // Called even when the frame was refused, so that an override with a file pointer brings it
    // back in step with the position.
    SetPosition(m_nPosition);
    return m_nPosition;
}

float TWaveData::SeekSeconds(float seconds) {
    // A negative or NaN time converts to frame 0 and so rewinds, while a time past the end that
    // still fits 32 bits of frames leaves the position as it was.
    Seek(SecondsToFrames(seconds));
    return GetPositionSeconds();
}

std::uint32_t TWaveData::SeekToEnd() { return Seek(m_nFrames); }

std::uint32_t TWaveData::SeekToDataEnd() { return Seek(m_nDataFrames); }

std::uint32_t TWaveData::Rewind() { return Seek(0); }

std::uint32_t TWaveData::Advance(std::uint32_t frames) {
    // Summed in 64 bits so that a large step cannot wrap: position 10 plus 4294967295 is held to a
    // capacity of 100 and does not land on frame 9.
    const std::uint64_t next = static_cast<std::uint64_t>(m_nPosition) + frames;
    return Seek(static_cast<std::uint32_t>(std::min<std::uint64_t>(next, m_nFrames)));
}

float TWaveData::SampleResult(std::int32_t value, std::uint16_t channel, bool normalised) const {
    if (normalised) {
        // Centred in double, because a float holds only 24 significant bits and a four-byte sample
        // can need 32.
        const double centred = static_cast<double>(value) - m_Format.ZeroValue;
        return static_cast<float>(centred * m_fNormalize[ChannelIndex(channel)]);
    }
    if (m_Format.BytesPerSample <= 2) return static_cast<float>(value);
    return static_cast<float>(static_cast<double>(value) - m_Format.ZeroValue);
}

float TWaveData::GetSample(std::uint32_t frame, std::uint16_t channel, bool normalised) const {
    if (!m_pData || frame >= m_nFrames) return static_cast<float>(m_Format.ZeroValue);
    // Frame 3, channel 1 of a two-channel, two-byte wave lies at (3 * 2 + 1) * 2 = byte 14.
    const std::size_t at = (static_cast<std::size_t>(frame) * m_Format.NumChannels + ChannelIndex(channel)) *
                           m_Format.BytesPerSample;
    return SampleResult(m_Format.DecodeStoredSample(m_pData.get() + at), channel, normalised);
}

float TWaveData::ReadSample(std::uint32_t frame, std::uint16_t channel, bool normalised) {
    return GetSample(frame, channel, normalised);
}

bool TWaveData::SetSample(std::int32_t value, std::uint32_t frame, std::uint16_t channel) {
    if (!m_pData || frame >= m_nFrames) return false;
    // The magnitude is taken in 64 bits because the smallest 32-bit value has no positive
    // counterpart in 32.
    if (m_Format.BytesPerSample == 1 && std::abs(static_cast<std::int64_t>(value)) > 255) return false;
    const std::uint16_t index = ChannelIndex(channel);
    const std::size_t at = (static_cast<std::size_t>(frame) * m_Format.NumChannels + index) *
                           m_Format.BytesPerSample;
    m_Format.EncodeStoredSample(value, m_pData.get() + at);
    // Writers fill a wave frame by frame, channel 0 first. Held to the
    // capacity: the data frames follow the position and a save writes them.
    if (index == 0 && m_nPosition < m_nFrames) ++m_nPosition;
    // Taking the maximum keeps the count from falling when a writer seeks back and overwrites
    // earlier frames.
    m_nDataFrames = std::max(m_nDataFrames, std::min(m_nPosition, m_nFrames));
    m_bModified = true;
    return true;
}

bool TWaveData::WriteSample(std::int32_t value, std::uint32_t frame, std::uint16_t channel) {
    return SetSample(value, frame, channel);
}

void TWaveData::CopyFramesOut(const std::uint8_t* block, std::uint32_t count, std::uint16_t channel,
                              void* buffer) const {
    auto* out = static_cast<std::uint8_t*>(buffer);
    // One channel leaves nothing to separate and channel 2 asks for both, so the frames go out as
    // a single block.
    if (m_Format.NumChannels == 1 || channel == 2) {
        std::memcpy(out, block, static_cast<std::size_t>(count) * FrameSize());
        return;
    }
    const std::size_t bytes = m_Format.BytesPerSample;
    const std::size_t frameSize = FrameSize();
    const std::size_t offset = ChannelIndex(channel) * bytes;
    // Gathers one channel: with two channels of two bytes, channel 1 takes bytes 2-3, 6-7 and
    // 10-11 and packs them into 0-1, 2-3 and 4-5.
    for (std::size_t f = 0; f < count; ++f) std::memcpy(out + f * bytes, block + f * frameSize + offset, bytes);
}

bool TWaveData::ReadFrames(void* buffer, std::uint32_t start, std::uint32_t count, std::uint16_t channel) {
    if (!m_pData || buffer == nullptr) return false;
    // The 64-bit sum cannot wrap, so a huge start is refused; a count of 0 at the capacity itself
    // is accepted.
    if (static_cast<std::uint64_t>(start) + count > m_nFrames) return false;
    if (m_Format.NumChannels == 2 && channel > 2) return false;
    CopyFramesOut(m_pData.get() + static_cast<std::size_t>(start) * FrameSize(), count, channel, buffer);
    return true;
}

// Leaves the position and the count of data frames as they are, unlike SetSample and
// AppendSamples.
bool TWaveData::WriteFrames(const void* source, std::uint32_t start, std::uint32_t count,
                            std::uint16_t channel) {
    if (!m_pData || source == nullptr) return false;
    if (static_cast<std::uint64_t>(start) + count > m_nFrames) return false;
    if (m_Format.NumChannels == 2 && channel > 2) return false;
    const auto* in = static_cast<const std::uint8_t*>(source);
    std::uint8_t* block = m_pData.get() + static_cast<std::size_t>(start) * FrameSize();
    if (m_Format.NumChannels == 1 || channel == 2) {
        std::memcpy(block, in, static_cast<std::size_t>(count) * FrameSize());
    } else {
        const std::size_t bytes = m_Format.BytesPerSample;
        const std::size_t frameSize = FrameSize();
        const std::size_t offset = ChannelIndex(channel) * bytes;
        for (std::size_t f = 0; f < count; ++f) std::memcpy(block + f * frameSize + offset, in + f * bytes, bytes);
    }
    m_bModified = true;
    return true;
}

bool TWaveData::AppendSamples(const void* bytes, std::uint32_t byteCount) {
    if (bytes == nullptr || !m_pData || m_bRecordHold) return false;
    // A position set beyond the capacity leaves no room rather than wrapping.
    const std::uint32_t room = m_nPosition < m_nFrames ? m_nFrames - m_nPosition : 0;
    // With 4-byte frames, 480 bytes and room for 100 frames this is min(120, 100) = 100; the other
    // 20 are dropped and the call still returns true.
    const std::uint32_t n = std::min(BytesToFrames(byteCount), room);
    if (n > 0) {
        std::memcpy(m_pData.get() + static_cast<std::size_t>(m_nPosition) * FrameSize(), bytes,
                    static_cast<std::size_t>(n) * FrameSize());
        m_nPosition += n;
    }
    SetPosition(m_nPosition);
    m_bModified = true;
    m_nDataFrames = std::max(m_nDataFrames, std::min(m_nPosition, m_nFrames));
    return true;
}

void TWaveData::Silence() {
    if (!m_pData) return;
    // One-byte samples are stored unsigned around a middle value, so bytes of 0 would be the
    // negative extreme and not silence.
    std::memset(m_pData.get(), m_Format.BytesPerSample == 1 ? 0x7F : 0, m_nDataBytes);
}

void TWaveData::ReleaseSamples() {
    m_pData.reset();
    m_nDataBytes = 0;
    m_nFrames = 0;
    m_nPosition = 0;
    m_nDataFrames = 0;
}

bool TWaveData::Resize(std::uint32_t frames) {
    const std::uint64_t bytes64 = static_cast<std::uint64_t>(frames) * FrameSize();
    if (bytes64 > std::numeric_limits<std::uint32_t>::max()) {
        // A wave that already holds samples is still usable after a refused resize, so only one
        // without memory is marked as failed.
        if (!m_pData) m_bError = true;
        return false;
    }
    const auto bytes = static_cast<std::uint32_t>(bytes64);
    if (!m_pData || bytes != m_nDataBytes) {
        std::unique_ptr<std::uint8_t[]> block;
        if (bytes > 0) {
            block = AllocateZeroed(bytes);
            if (!block) {
                if (!m_pData) m_bError = true;
                return false;
            }
            // Copies bytes, not samples: after a format change the old bytes are kept unconverted.
            // The old block is released only after this copy, so a failed allocation costs no
            // data.
            if (m_pData) std::memcpy(block.get(), m_pData.get(), std::min(bytes, m_nDataBytes));
        }
        // For a size of 0 the block is null, which frees the old memory and makes the frame count
        // below 0.
        m_pData = std::move(block);
        m_nDataBytes = bytes;
    }
    // Also when the byte count is unchanged: a new format can give the same
    // bytes a different frame count.
    m_nFrames = m_pData ? frames : 0;
    m_nPosition = std::min(m_nPosition, m_nFrames);
    m_nDataFrames = std::min(m_nDataFrames, m_nFrames);
    return true;
}

bool TWaveData::FindTrigger(const TriggerSettings& trigger, std::uint32_t first, std::uint32_t end,
                            std::uint16_t channel) const {
    if (!m_pData || first > m_nFrames) return false;
    end = std::min(end, m_nFrames);
    // The threshold is a percentage of full scale; products in 64 bits so a
    // four-byte range does not overflow.
    const float threshold = std::clamp(trigger.Threshold, -1.0e6f, 1.0e6f);
    // A NaN passes through the clamp and has no defined integer value, hence the test here. The
    // fraction is cut off: 12.9 percent counts as 12.
    const auto t = static_cast<std::int64_t>(std::isnan(threshold) ? 0.0f : threshold);
    const std::int64_t zero = m_Format.ZeroValue;
    // With a ZeroValue of 0, a MaxValue of 32767 and 50 percent the level is 32767 * 50 / 100 =
    // 16383.
    const std::int64_t level = zero + ((static_cast<std::int64_t>(m_Format.MaxValue) - zero) * t) / 100;
    const std::uint16_t index = ChannelIndex(channel);
    auto sample = [&](std::uint32_t frame) -> std::int64_t {
        const std::size_t at = (static_cast<std::size_t>(frame) * m_Format.NumChannels + index) *
                               m_Format.BytesPerSample;
        return m_Format.DecodeStoredSample(m_pData.get() + at);
    };
    if (trigger.TriggerType == 0) {
        for (std::uint32_t f = first; f < end; ++f) {
            if (trigger.TriggerSlope == 0 && sample(f) >= level) return true;
            if (trigger.TriggerSlope == 1 && sample(f) <= -level) return true;
        }
        return false;
    }
    // The range test must come before sample(first), which for an empty range at the capacity
    // would read behind the memory.
    if (trigger.TriggerType == 1 && first < end) {
        // Starts from the first frame itself, so the first difference is 0 and a step between the
        // frame before the range and first is not seen.
        std::int64_t previous = sample(first);
        for (std::uint32_t f = first; f < end; ++f) {
            const std::int64_t current = sample(f);
            if (trigger.TriggerSlope == 0 && previous - current >= level) return true;
            if (trigger.TriggerSlope == 1 && current - previous >= level) return true;
            previous = current;
        }
    }
    return false;
}

void TWaveData::MakeLowPassFIR(std::uint32_t ratio) {
    if (ratio < 2) return;
    m_pFirCoefficients.clear();
    const std::int32_t taps = GetDecimationFilterLengthFor(ratio);
    // In radians per sample this is half the decimated rate: ratio 4 at 48000 Hz leaves 12000
    // frames a second and a cutoff at 6000 Hz.
    const auto cutoff = static_cast<float>(kFilterPi / static_cast<double>(ratio));
    m_pFirCoefficients = MakeWindowedSincLowPass(taps, cutoff);
    m_nFirTaps = static_cast<std::uint32_t>(m_pFirCoefficients.size());
}

void TWaveData::Decimate(std::uint32_t ratio) {
    const std::uint32_t taps = m_nFirTaps;
    if (ratio < 2 || !m_pData || taps == 0 || m_pFirCoefficients.size() != taps) return;
    const std::size_t bytes = m_Format.BytesPerSample;
    for (std::uint32_t ch = 0; ch < m_Format.NumChannels; ++ch) {
        // Each channel is filtered on its own, starting at its first sample and using the frame
        // size as the stride. The kernel must have been built for the same ratio.
        DecimateStoredSamples(m_pData.get() + ch * bytes, m_nFrames, FrameSize(), m_Format, m_pFirCoefficients, ratio,
                              m_DecimationInput);
    }
}

void TWaveData::LevelsOfBlock(const std::uint8_t* block, std::uint32_t count, float& max, float& min,
                              std::uint16_t channel, bool normalised, bool rms) const {
    const std::size_t frameSize = FrameSize();
    const std::size_t offset = static_cast<std::size_t>(ChannelIndex(channel)) * m_Format.BytesPerSample;
    SampleLevels levels = MeasureSampleLevels(m_Format, count, rms, [&](std::size_t f) {
        return m_Format.DecodeStoredSample(block + f * frameSize + offset);
    });
    if (normalised) {
        const double factor = m_fNormalize[ChannelIndex(channel)];
        // The zero value comes off before the scaling, as in SampleResult, so that levels and
        // single samples share one unit.
        levels.high = (levels.high - m_Format.ZeroValue) * factor;
        levels.low = (levels.low - m_Format.ZeroValue) * factor;
    }
    max = static_cast<float>(levels.high);
    min = static_cast<float>(levels.low);
}

void TWaveData::GetSegmentLevels(std::uint32_t first, std::uint32_t last, float& max, float& min,
                                 std::uint16_t channel, bool normalised, bool rms) {
    // The test for 0 frames must come first: m_nFrames - 1 would wrap to the largest value and let
    // every first pass.
    if (!m_pData || m_nFrames == 0 || first > m_nFrames - 1) return;
    last = std::min(last, m_nFrames - 1);
    const std::uint32_t count = last > first ? last - first : 0;
    LevelsOfBlock(m_pData.get() + static_cast<std::size_t>(first) * FrameSize(), count, max, min, channel,
                  normalised, rms);
}
