#include "generator/PinkWave.h"

#include "engine/FFT.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <random>

namespace {

constexpr std::uint32_t kSourceRate = 44100;
constexpr double kLowestHz = 10.0;  // below it the source holds nothing: no sub-audio wander
constexpr double kPeak = 32000.0;   // the largest value's magnitude

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::uint32_t PinkWave::CycleValues() const {
    if (m_bytes.size() < 44 + 2 * 21) return 0;
    std::size_t values = (m_bytes.size() - 44) / 2 - 20;
    if (values % 2 != 0) --values;
    return static_cast<std::uint32_t>(std::min<std::size_t>(values, 0xFFFFFFFEu));
}

std::vector<std::uint8_t> MakePinkWaveImage() {
    constexpr std::uint32_t n = kPinkWaveCycle;
    std::vector<std::uint8_t> image;
    std::vector<float> spectrum;
    try {
        spectrum.assign(2 * static_cast<std::size_t>(n), 0.0f);
        image.reserve(kPinkWaveBytes);
    } catch (const std::bad_alloc&) {
        return {};
    }

    // A Hermitian spectrum of magnitude 1/sqrt(k) (power 1/f) with random
    // phases; the transform of its conjugate is n times the real signal.
    std::mt19937 random(20260517u);
    const double binHz = static_cast<double>(kSourceRate) / n;
    for (std::uint32_t k = 1; k < n / 2; ++k) {
        const double phase = 2.0 * M_PI * (static_cast<double>(random()) / 4294967296.0);
        if (k * binHz < kLowestHz) continue;
        const double magnitude = 1.0 / std::sqrt(static_cast<double>(k));
        const auto re = static_cast<float>(magnitude * std::cos(phase));
        const auto im = static_cast<float>(magnitude * std::sin(phase));
        // conj(X[k]) at k, conj(X[n - k]) = X[k] at n - k.
        spectrum[2 * k] = re;
        spectrum[2 * k + 1] = -im;
        spectrum[2 * (n - k)] = re;
        spectrum[2 * (n - k) + 1] = im;
    }
    ComplexFFT(spectrum.data(), n);

    double largest = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) largest = std::max(largest, std::fabs(static_cast<double>(spectrum[2 * i])));
    const double scale = largest > 0.0 ? kPeak / largest : 0.0;

    const std::uint32_t dataBytes = 2 * (n + 20);
    PutTag(image, "RIFF");
    PutU32(image, 36 + dataBytes);
    PutTag(image, "WAVE");
    PutTag(image, "fmt ");
    PutU32(image, 16);
    PutU16(image, 1);  // PCM
    PutU16(image, 1);  // mono
    PutU32(image, kSourceRate);
    PutU32(image, kSourceRate * 2);
    PutU16(image, 2);
    PutU16(image, 16);
    PutTag(image, "data");
    PutU32(image, dataBytes);
    // The cycle, then its first 20 values again: the file plays on without a
    // seam, and the builder's cycle is exactly the 2^20 values.
    for (std::uint32_t i = 0; i < n + 20; ++i) {
        const double v = std::lround(spectrum[2 * (i % n)] * scale);
        PutU16(image, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return image;
}

std::shared_ptr<const PinkWave> LoadPinkWave() {
    static std::mutex mutex;
    static std::shared_ptr<const PinkWave> loaded;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!loaded) {
        std::vector<std::uint8_t> image = MakePinkWaveImage();
        if (image.empty()) return nullptr;
        try {
            loaded = std::make_shared<const PinkWave>(std::move(image));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return loaded;
}
