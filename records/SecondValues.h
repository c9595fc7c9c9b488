#pragma once
// The values of one second, handed from the acquisition step to the
// per-second store and to the data logger. Block [0] is the microphone
// channel, [1] the accelerometer channel.

#include <array>
#include <cstdint>

struct ChannelValues {
    float PeakFrequency = 0.0f;  // Hz
    float AvgLevel = 0.0f;       // dB
    float PeakLevel = 0.0f;      // dB, or acceleration in the channel's units
    float Velocity = 0.0f;       // micrometres per second
    float AvgLevelA = 0.0f;      // A-weighted average level, dB
    float AvgLevelB = 0.0f;
    float AvgLevelC = 0.0f;
    float TemperatureF = 0.0f;   // degrees Fahrenheit
    float Humidity = 0.0f;       // percent
    float Lux = 0.0f;
    std::int32_t Activity = 0;   // ActivityBit flags
};
static_assert(sizeof(ChannelValues) == 44, "eleven 4-byte values");

struct SecondValues {
    std::array<ChannelValues, 2> Channel{};
};
