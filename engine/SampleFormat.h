#pragma once
// The shape of one interleaved PCM stream: channels, rate, bytes per sample
// and the integer range of a sample. A plain value, copied freely.

#include <cstddef>
#include <cstdint>

// One stored sample of a width known when compiling, little-endian: two to
// four bytes signed, one byte unsigned (0 to 255). Storing keeps value's low
// Bytes bytes, which for a negative three-byte value is its 24-bit two's
// complement form. SampleFormat's Decode/EncodeStoredSample are these for
// the format's width; loops over many samples call them directly.
template <std::size_t Bytes>
inline std::int32_t LoadStoredSample(const std::uint8_t* in) {
    static_assert(Bytes >= 1 && Bytes <= 4);
    std::uint32_t v = 0;
    for (std::size_t b = 0; b < Bytes; ++b) v |= static_cast<std::uint32_t>(in[b]) << (8 * b);
    if constexpr (Bytes == 1) {
        return static_cast<std::int32_t>(v);
    } else {
        constexpr int unused = 32 - 8 * static_cast<int>(Bytes);
        return static_cast<std::int32_t>(v << unused) >> unused;
    }
}

template <std::size_t Bytes>
inline void StoreStoredSample(std::int32_t value, std::uint8_t* out) {
    static_assert(Bytes >= 1 && Bytes <= 4);
    const auto stored = static_cast<std::uint32_t>(value);
    for (std::size_t b = 0; b < Bytes; ++b) out[b] = static_cast<std::uint8_t>(stored >> (8 * b));
}

class SampleFormat {
public:
    // Same rules as Set.
    SampleFormat(std::int32_t samplingRate = 48000, std::uint16_t numChannels = 1,
                 std::uint16_t bytesPerSample = 2);

    // A channel count of 0 or above 2 becomes 1, a byte count of 0 or above 4
    // becomes 2, a rate of 0 becomes 48000 Hz (any other rate is kept); the
    // bit count and the range follow from the byte count.
    void Set(std::int32_t samplingRate, std::uint16_t numChannels, std::uint16_t bytesPerSample);

    // A three-byte sample assembled into 32 bits, sign-extended from bit 23;
    // other formats return value unchanged.
    std::int32_t SignExtend24(std::int32_t value) const;
    // The 24-bit two's complement form of a negative three-byte sample; other
    // formats and non-negative values return value unchanged.
    std::int32_t Pack24(std::int32_t value) const;
    // One stored sample of this format, little-endian in BytesPerSample
    // bytes, as wave data and sample buffers hold it: one- and two-byte
    // samples read as 16 bits (one byte reads 0 to 255), three bytes
    // sign-extended, four as they are.
    std::int32_t DecodeStoredSample(const std::uint8_t* bytes) const;
    // value's low BytesPerSample bytes (three bytes through Pack24).
    void EncodeStoredSample(std::int32_t value, std::uint8_t* bytes) const;

    // Half the span of the range, the full-scale amplitude: 127.5 for one
    // byte, 32767 for two, 8388607 for three. In double, since the span of a
    // four-byte format does not fit 32 bits.
    double FullScaleAmplitude() const { return (static_cast<double>(MaxValue) - MinValue) / 2.0; }

    std::uint16_t NumChannels = 1;
    std::int32_t SamplingRate = 48000;
    std::uint16_t BytesPerSample = 2;
    std::uint16_t BitsPerSample = 16;
    std::int32_t MaxValue = 32767;
    std::int32_t MinValue = -32767;  // symmetric: -32767, not -32768
    std::int32_t ZeroValue = 0;      // one-byte samples are unsigned with silence at 127
};

// One sample of a sound port's byte stream, little-endian in bytes bytes:
// two to four bytes two's complement, one byte unsigned with silence at 128
// as in wave files. Values outside the width are cut to its low bytes.
void EncodePortSample(std::int32_t value, int bytes, std::uint8_t* out);
std::int32_t DecodePortSample(const std::uint8_t* in, int bytes);
// count samples one after the other.
void EncodePortSamples(const std::int32_t* values, std::size_t count, int bytes, std::uint8_t* out);
void DecodePortSamples(const std::uint8_t* in, std::size_t count, int bytes, std::int32_t* values);
