#include "engine/SampleFormat.h"

SampleFormat::SampleFormat(std::int32_t samplingRate, std::uint16_t numChannels, std::uint16_t bytesPerSample) {
    Set(samplingRate, numChannels, bytesPerSample);
}

void SampleFormat::Set(std::int32_t samplingRate, std::uint16_t numChannels, std::uint16_t bytesPerSample) {
    NumChannels = (numChannels == 0 || numChannels > 2) ? 1 : numChannels;
    BytesPerSample = (bytesPerSample == 0 || bytesPerSample > 4) ? 2 : bytesPerSample;
    SamplingRate = samplingRate == 0 ? 48000 : samplingRate;
    BitsPerSample = static_cast<std::uint16_t>(BytesPerSample * 8);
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
    if (BytesPerSample == 3 && (value & 0x800000) != 0) return value - 0x1000000;
    return value;
}

std::int32_t SampleFormat::Pack24(std::int32_t value) const {
    if (BytesPerSample == 3 && value < 0) return value + 0x1000000;
    return value;
}
