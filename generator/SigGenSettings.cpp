/*
 * Supplies the default tones, the names of the level units, the conversion of a set level to a
 * fraction of full scale, and two tests on the signal type. The functions share no state.
 */
#include "generator/SigGenSettings.h"

#include <cmath>

std::array<ToneSettings, kSigGenTones> DefaultToneTable() {
    std::array<ToneSettings, kSigGenTones> tones{};
    for (int k = 0; k < kSigGenTones; ++k) {
        ToneSettings& t = tones[static_cast<std::size_t>(k)];
        t.Enabled = k == 0 ? 1 : 0;
        t.Frequency = static_cast<float>((k + 1) * 1000);
        t.RelativeLevel = 0.0f;
        // The 0.0 here repeats RelativeLevel's 0 dB and gives 1.0; change both together.
        t.LinearFactor = static_cast<float>(std::pow(10.0, 0.0 / 20.0));
    }
    return tones;
}

const char* SigGenLevelUnitsText(std::int32_t units) {
    // Indexed by the units code, so the order must follow SigGenLevelUnits.
    static constexpr const char* texts[] = {"dB Full Scale",  "Percent Full Scale", "Volts rms", "Millivolts rms",
                                            "dBV rms",        "dBmV rms",           "dBu rms"};
    if (units < 0 || units > 6) return "";
    return texts[units];
}

double SigGenOutputLevel::GetLevelFactor(int channel) {
    // Runs before the switch because the voltage units divide by this value.
    if (FullScaleVolts <= 0.0f) FullScaleVolts = 1.0f;
    const double level = channel == 0 ? LeftLevel : RightLevel;
    const double volts = FullScaleVolts;
    double factor = 1.0;
    switch (Units) {
    case SIGGEN_DB_FULL_SCALE: factor = std::pow(10.0, level / 20.0); break;
    case SIGGEN_PERCENT_FULL_SCALE: factor = level / 100.0; break;
    case SIGGEN_VOLTS_RMS: factor = level / volts; break;
    // For example, 500 mV with FullScaleVolts 2.0 gives 500 / 1000 / 2 = 0.25.
    case SIGGEN_MILLIVOLTS_RMS: factor = level / 1000.0 / volts; break;
    case SIGGEN_DBV_RMS: factor = std::pow(10.0, level / 20.0) / volts; break;
    case SIGGEN_DBMV_RMS: factor = std::pow(10.0, level / 20.0) / 1000.0 / volts; break;
    // 0 dBu is 0.775 V rms, so at FullScaleVolts 1.0 it gives 0.775.
    case SIGGEN_DBU_RMS: factor = std::pow(10.0, level / 20.0) * 0.775 / volts; break;
    default: factor = 1.0; break;
    }
    // Written this way round so that a NaN level also plays at full scale.
    if (!(factor > 0.0 && factor <= 1.0)) factor = 1.0;
    return factor;
}

bool IsOneShotSignal(const SigGenChannelSettings& settings) {
    // Each flag counts only while its own signal type is selected; a leftover SingleSweep does not
    // make a tone one-shot.
    return (settings.SignalType == SIGGEN_FREQ_SWEEP && settings.FreqSweep.SingleSweep == 1) ||
           (settings.SignalType == SIGGEN_FREQ_STEP && settings.FreqStep.SinglePass == 1);
}

bool SignalHasDetails(std::int32_t signalType) {
    // Tests by exclusion, so a code outside the enum also gives true.
    return signalType != SIGGEN_WHITE_NOISE && signalType != SIGGEN_PINK_NOISE && signalType != SIGGEN_TONE_1KHZ;
}
