#pragma once
// The acquisition and analysis settings that the configuration file keeps
// (sections [Settings], [Scaling], [Scaling2], [Trigger], [RunControl]) and
// that the processing chain and the analysers read. Field names are the keys.

#include "engine/SampleFormat.h"

#include <cstdint>
#include <string>

// [Settings]; index 0 of each pair is the left channel, 1 the right one.
struct ProcessingSettings {
    SampleFormat Format;
    std::int32_t FFTsize = 0;  // points per FFT
    std::int16_t DecimationRatio = 0;
    std::uint8_t ApplyLowPassFilter = 0;
    std::int16_t AverageType[2] = {};
    std::int16_t AverageMode[2] = {};
    std::int32_t AverageBlocks[2] = {};
    std::int16_t AverageSpeed[2] = {};
    std::int16_t SmoothingWindow[2] = {};  // analysis window type per channel
    std::int16_t OverlapPercent = 0;
    std::int16_t ChannelProcessing = 0;  // which analysers feed the plots
    std::int16_t DelayChannel = 0;
    float DelayTimeMsec = 0.0f;          // milliseconds
    std::int32_t DelaySamples = 0;       // no key: from SamplingRate and DelayTimeMsec
    std::uint8_t EnableOverloadDetection = 0;
    std::uint8_t ExcludeOverloadFlag = 0;
    float SpanFactor = 0.0f;             // no key: always 1.0
    std::uint8_t IndependentScalingAndCalibration = 0;
};

// [Scaling] (left) and [Scaling2] (right).
struct ScalingSettings {
    std::int16_t AmpScaleType = 0;
    std::int16_t FreqScaleType = 0;  // 2: fractional-octave bands
    std::int16_t OctaveNumber = 0;   // bands per octave
    std::uint8_t SpectralDensityFlag = 0;
    std::int16_t SpectralDensityType = 0;
    std::int16_t StandardWeighting = 0;
    std::int16_t TotalPowerWeighting = 0;
    std::uint8_t MicCompEnable = 0;
    std::string MicCompFilename;        // at most 259 characters
    float HistoryDataStartFreq = 0.0f;  // Hz; the band of the per-second values
    float HistoryDataStopFreq = 0.0f;   // Hz
};

// [Trigger].
struct TriggerSettings {
    std::uint8_t Enable = 0;
    std::int32_t Channel = 0;
    std::int32_t Mode = 0;
    std::int16_t TriggerType = 0;
    std::int16_t TriggerSlope = 0;
    float Threshold = 0.0f;
    std::int16_t DelayType = 0;
    float DelayMsec = 0.0f;
    std::uint8_t StartSigGenOnTrigger = 0;
};

// [RunControl].
struct RunControlSettings {
    std::int16_t Mode = 0;
    std::int32_t LimitFFT = 0;
    float LimitSeconds = 0.0f;
    std::uint8_t bEnableRunDelay = 0;
    float RunDelaySeconds = 0.0f;
    std::uint8_t bUpdateIntervalFlag = 0;
    std::int32_t UpdateIntervalMilliseconds = 0;
    std::uint8_t bStartMultipleInstances = 0;
};
