// The microphone compensation file (frequency and level pairs, ";" comments,
// ";SPLINE OFF" for straight lines), read onto the analyser's bins by
// SpectralData. The analyser's FFT size and sampling rate come from the
// configuration file, so they are part of the input too.
//
// Input: FFT size exponent, sampling rate and the file, separated by 0x1F.
// What must hold besides no crash: a curve read puts a level within
// -240..+240 dB on every bin, and the analyser's compensation factors are
// then finite and positive.

#include "engine/AnalysisSettings.h"
#include "engine/SpectralData.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet(false, true);

    fuzz::FieldReader input(data, size);
    const int exponent = static_cast<int>(std::clamp<long long>(input.Number(10), 2, 16));
    const long long rate = input.Number(192000);
    const std::filesystem::path file = fuzz::ScratchFolder() / "compensation.txt";
    fuzz::WriteBytes(file, input.Rest());

    ProcessingSettings settings;
    settings.Format.Set(static_cast<std::int32_t>(std::clamp<long long>(rate, INT32_MIN, INT32_MAX)), 1, 2);
    settings.FFTsize = 1 << exponent;
    settings.DecimationRatio = 1;
    settings.SpanFactor = 1.0f;
    settings.AverageBlocks[0] = 4;
    ScalingSettings scaling;
    scaling.MicCompEnable = 1;
    scaling.MicCompFilename = file.string();

    SpectralData analyser(&settings, &scaling, 0, false);
    if (analyser.IsFailed()) return 0;
    std::vector<float> levels(analyser.GetNumBins() + 1, 12345.0f);
    if (analyser.ReadMicCompensationFile(file.string(), levels.data())) {
        for (std::uint32_t k = 0; k < analyser.GetNumBins(); ++k) {
            FUZZ_CHECK(levels[k] >= -240.0f && levels[k] <= 240.0f);
        }
    }
    FUZZ_CHECK(levels.back() == 12345.0f);

    analyser.LoadMicCompensation(file.string(), true);
    if (const float* factors = analyser.GetMicCompensation()) {
        for (std::uint32_t k = 0; k < analyser.GetNumBins(); ++k) {
            FUZZ_CHECK(std::isfinite(factors[k]) && factors[k] > 0.0f);
        }
    }
    return 0;
}
