#pragma once
// The signal generator's settings, held by the frame: one SigGenChannelSettings
// per channel (m_SigGenChannel, 0 left, 1 right), one SigGenOutputLevel for
// both, and the lock flag m_bLockSignalGeneratorChannels. Only the lock flag
// is kept in the configuration file; these records start from their defaults
// (the member initialisers below) at every program start. Read on the window
// thread; a build works on copies.

#include <array>
#include <cstdint>

// Signal type codes (SigGenChannelSettings::SignalType).
enum SigGenSignalType : std::int32_t {
    SIGGEN_WHITE_NOISE = 0,
    SIGGEN_PINK_NOISE = 1,
    SIGGEN_TONE_1KHZ = 3,
    SIGGEN_MULTIPLE_TONES = 4,
    SIGGEN_FREQ_SWEEP = 7,
    SIGGEN_LEVEL_SWEEP = 8,
    SIGGEN_FREQ_STEP = 16,
};

struct FreqSweepSettings {
    float StartFreq = 1000.0f;        // Hz
    float StopFreq = 2000.0f;         // Hz
    std::int32_t SweepTimeMs = 10000;  // one sweep, 1 to 600000 ms
    std::int32_t SweepType = 1;        // 1 linear, 2 logarithmic
    std::uint8_t SingleSweep = 0;      // 1: one pass, then stop
    std::uint8_t SweepBack = 0;        // 1: each pass returns to StartFreq (twice as long)
};

struct FreqStepSettings {
    float StartFreq = 20.0f;          // Hz
    float StopFreq = 22000.0f;        // Hz
    float StepSize = 1000.0f;         // Hz, linear steps
    std::int32_t OctaveFraction = 3;   // N of 1/N-octave steps: 1, 3, 6, 9, 12, 24, 48, 96
    std::int32_t DwellTimeMs = 1000;   // on each frequency, 1 to 600000 ms
    std::int32_t StepType = 1;         // 1 linear, 2 octave
    std::uint8_t SinglePass = 0;       // 1: one pass, then stop
    std::uint8_t StepBack = 0;         // 1: each pass steps back down (twice as long)
};

struct LevelSweepSettings {
    float StartLevel = -20.0f;         // dB re the channel's output level, -96 to 0
    float StopLevel = 0.0f;            // dB
    float Frequency = 1000.0f;         // Hz
    std::int32_t SweepTimeMs = 10000;  // 1 to 600000 ms
};

struct ToneSettings {
    std::uint8_t Enabled = 0;
    float Frequency = 1000.0f;     // Hz
    float RelativeLevel = 0.0f;    // dB re the channel's output level, -96 to 0
    float LinearFactor = 1.0f;     // 10^(RelativeLevel / 20), kept in step by its writers
};

inline constexpr int kSigGenTones = 10;

// The default tone table: entry k (from 1) at k x 1000 Hz, 0 dB; only entry 1 on.
std::array<ToneSettings, kSigGenTones> DefaultToneTable();

struct SigGenChannelSettings {
    std::int32_t SignalType = SIGGEN_TONE_1KHZ;
    FreqSweepSettings FreqSweep;
    FreqStepSettings FreqStep;
    LevelSweepSettings LevelSweep;
    std::array<ToneSettings, kSigGenTones> Tones = DefaultToneTable();
};

// Units of SigGenOutputLevel (its Units field).
enum SigGenLevelUnits : std::int32_t {
    SIGGEN_DB_FULL_SCALE = 0,
    SIGGEN_PERCENT_FULL_SCALE = 1,
    SIGGEN_VOLTS_RMS = 2,
    SIGGEN_MILLIVOLTS_RMS = 3,
    SIGGEN_DBV_RMS = 4,
    SIGGEN_DBMV_RMS = 5,
    SIGGEN_DBU_RMS = 6,
};

// The shown name of a units code ("dB Full Scale" ...); "" outside 0 to 6.
const char* SigGenLevelUnitsText(std::int32_t units);

struct SigGenOutputLevel {
    float LeftLevel = -6.0f;            // in Units
    float RightLevel = -6.0f;
    std::int32_t Units = SIGGEN_DB_FULL_SCALE;
    std::int16_t RelativeOnly = 1;      // 1: FullScaleVolts unknown, only units 0 and 1 apply
    float FullScaleVolts = 1.0f;        // V rms of a full-scale signal

    // The fraction of digital full scale at which channel 0 (LeftLevel) or 1
    // (RightLevel) is built, always in (0, 1]: a level above full scale plays
    // at full scale, and so does one that gives 0 or less. A FullScaleVolts of
    // 0 or less is first set to 1.0 in this record (the change stays).
    double GetLevelFactor(int channel);
};

// The signal lists' entries, in list order, with their codes as item data.
struct SigGenSignalEntry {
    std::int32_t code;
    const char* text;
};
inline constexpr std::array<SigGenSignalEntry, 7> kSigGenSignalList{{
    {SIGGEN_TONE_1KHZ, "1 kHz Tone"},
    {SIGGEN_MULTIPLE_TONES, "Multiple Tones"},
    {SIGGEN_WHITE_NOISE, "White Noise"},
    {SIGGEN_PINK_NOISE, "Pink Noise"},
    {SIGGEN_FREQ_STEP, "Freq Step"},
    {SIGGEN_FREQ_SWEEP, "Freq Sweep"},
    {SIGGEN_LEVEL_SWEEP, "Level Sweep"},
}};

// The one entry of the right list when the right channel has no signal of
// its own (mono processing or the lock).
inline constexpr const char* kSigGenNotApplicable = "N/A";

// A signal that plays once and stops: a frequency sweep with SingleSweep or a
// frequency step with SinglePass. All others loop.
bool IsOneShotSignal(const SigGenChannelSettings& settings);

// Whether a channel's Details button is enabled for its signal type: every
// type but white noise, pink noise and the 1 kHz tone (of the offered types,
// those with a settings dialog).
bool SignalHasDetails(std::int32_t signalType);
