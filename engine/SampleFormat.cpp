/*
 * Turns requested stream parameters into a consistent format and converts samples between 32-bit
 * integers and little-endian bytes. Set corrects the byte count first and derives the bit count
 * and value range from it; the stored-sample calls then choose their width by that count. The port
 * functions take the width as an argument instead and centre one-byte samples on 128, where the
 * stored form has silence at 127.
 */
#include "engine/SampleFormat.h"

SampleFormat::SampleFormat(std::int32_t samplingRate, std::uint16_t numChannels, std::uint16_t bytesPerSample) {
    Set(samplingRate, numChannels, bytesPerSample);
}

void SampleFormat::Set(std::int32_t samplingRate, std::uint16_t numChannels, std::uint16_t bytesPerSample) {
    NumChannels = (numChannels == 0 || numChannels > 2) ? 1 : numChannels;
    BytesPerSample = (bytesPerSample == 0 || bytesPerSample > 4) ? 2 : bytesPerSample;
    SamplingRate = samplingRate == 0 ? 48000 : samplingRate;
    BitsPerSample = static_cast<std::uint16_t>(BytesPerSample * 8);
    // Switches on the corrected byte count, not the argument: Set(0, 6, 3) gives 48000 Hz, one
    // channel, 24 bits and a range of -8388607 to 8388607.
    switch (BytesPerSample) {
    case 1:
        MaxValue = 255;
        MinValue = 0;
        ZeroValue = 127;
        break;
    case 3:
        MaxValue = 8388607;
        MinValue = -8388607;
        ZeroValue = 0;
        break;
    case 4:
        MaxValue = 2147483647;
        MinValue = -2147483647;
        ZeroValue = 0;
        break;
    default:
        MaxValue = 32767;
        MinValue = -32767;
        ZeroValue = 0;
        break;
    }
}

std::int32_t SampleFormat::SignExtend24(std::int32_t value) const {
    // Bit 23 is the sign: 0xFFFFFF is 16777215, and less 16777216 that is -1.
    if (BytesPerSample == 3 && (value & 0x800000) != 0) return value - 0x1000000;
    return value;
}

std::int32_t SampleFormat::Pack24(std::int32_t value) const {
    if (BytesPerSample == 3 && value < 0) return value + 0x1000000;
    return value;
}

std::int32_t SampleFormat::DecodeStoredSample(const std::uint8_t* bytes) const {
    switch (BytesPerSample) {
    case 0: return 0;
    case 1: return LoadStoredSample<1>(bytes);
    case 2: return LoadStoredSample<2>(bytes);
    case 3: return LoadStoredSample<3>(bytes);
    default: return LoadStoredSample<4>(bytes);
    }
}

// Nothing is clamped here: 300 in a one-byte format is stored as 44, so the value must already lie
// in the range.
void SampleFormat::EncodeStoredSample(std::int32_t value, std::uint8_t* bytes) const {
    switch (BytesPerSample) {
    case 0: break;
    case 1: StoreStoredSample<1>(value, bytes); break;
    case 2: StoreStoredSample<2>(value, bytes); break;
    case 3: StoreStoredSample<3>(value, bytes); break;
    default: StoreStoredSample<4>(value, bytes); break;
    }
}

void EncodePortSample(std::int32_t value, int bytes, std::uint8_t* out) {
    switch (bytes) {
    // One-byte port values are signed around 0 on this side: -128, 0 and 127 go out as 0, 128 and
    // 255.
    case 1: StoreStoredSample<1>(value + 128, out); break;
    case 2: StoreStoredSample<2>(value, out); break;
    case 3: StoreStoredSample<3>(value, out); break;
    case 4: StoreStoredSample<4>(value, out); break;
    default: break;
    }
}

std::int32_t DecodePortSample(const std::uint8_t* in, int bytes) {
    switch (bytes) {
    case 1: return LoadStoredSample<1>(in) - 128;
    case 2: return LoadStoredSample<2>(in);
    case 3: return LoadStoredSample<3>(in);
    case 4: return LoadStoredSample<4>(in);
    default: return 0;
    }
}

void EncodePortSamples(const std::int32_t* values, std::size_t count, int bytes, std::uint8_t* out) {
    // Samples are packed without gaps, so out must hold count x bytes bytes.
    for (std::size_t i = 0; i < count; ++i) EncodePortSample(values[i], bytes, out + i * static_cast<std::size_t>(bytes));
}

void DecodePortSamples(const std::uint8_t* in, std::size_t count, int bytes, std::int32_t* values) {
    for (std::size_t i = 0; i < count; ++i) values[i] = DecodePortSample(in + i * static_cast<std::size_t>(bytes), bytes);
}
