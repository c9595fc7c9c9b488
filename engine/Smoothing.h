#pragma once
// TSmoothing: one FFT analysis window, a table of N coefficients of one of
// twelve window types, scaled so that levels read right after windowing
// (energy correction for band and density analysis, amplitude correction for
// narrowband levels). Made by the processing chain per input channel, by the
// microphone-calibration run and by the sample buffer's low-pass filter.

#include <cstddef>
#include <cstdint>
#include <memory>

class TSmoothing {
public:
    enum WindowType : std::uint16_t {
        Bartlett = 0,
        Blackman = 1,
        Flattop = 2,
        Hamming = 3,
        Hanning = 4,
        Kaiser = 5,
        Parzen = 6,
        Triangular = 7,
        Uniform = 8,
        Gaussian = 9,
        Exponential = 10,
        Force = 11,
    };
    enum CorrectionMode : std::uint16_t { NoCorrection = 0, EnergyCorrection = 1, AmplitudeCorrection = 2 };

    static constexpr const char* kInvalidTypeMessage = "TSmoothing: Invalid Window Type";
    static constexpr const char* kNoMemoryMessage = "TSmoothing error - insufficient memory available";
    static constexpr const char* kCaption = "Vantorel";

    // length: coefficients (the FFT size); windowType 0..11; correctionMode 0
    // none, 1 energy, 2 amplitude, any other none. An invalid type shows
    // kInvalidTypeMessage and sets the failed flag; the table then stays zero.
    TSmoothing(std::uint32_t length, std::uint16_t windowType, std::uint16_t correctionMode);
    ~TSmoothing();
    TSmoothing(const TSmoothing&) = delete;
    TSmoothing& operator=(const TSmoothing&) = delete;

    // values[i] *= w[i] for i below the length. Nothing for Uniform or after a
    // failure.
    void ApplyWindow(float* values) const;

    // Kaiser alpha (5.0 after construction): stores it and computes the table
    // again.
    void SetWindowParameter(float alpha);

    // Copies the name of type ("Hanning", ...) into text, at most size - 1
    // characters and a terminating zero; an empty text for types above 11.
    static void GetWindowName(unsigned type, char* text, std::size_t size = 20);

    // The factor multiplied into every coefficient: mode 1 energy, mode 2
    // amplitude; 1 for mode 0, any other mode, Uniform and types above 11.
    static double CorrectionFactor(unsigned type, unsigned mode);

    bool IsFailed() const { return m_bFailed; }
    std::uint32_t GetLength() const { return m_nLength; }
    std::uint16_t GetCorrectionMode() const { return m_nCorrectionMode; }
    float GetWindowParameter() const { return m_fParameter; }
    // The table (length floats), or null after an allocation failure.
    const float* GetCoefficients() const { return m_pCoefficients.get(); }

private:
    void Allocate();
    void ComputeWindow();
    void ApplyWindowCorrection();

    bool m_bFailed = false;
    std::uint32_t m_nLength = 0;
    std::uint16_t m_nWindowType = 0;
    std::unique_ptr<float[]> m_pCoefficients;
    float m_fParameter = 5.0f;
    std::uint16_t m_nCorrectionMode = 0;
};

// The factor by which a narrowband power sum over a window's bins must be
// multiplied to read as the power of a band: the inverse of the window's
// equivalent noise bandwidth in bins. 1 for Uniform, Exponential and unknown
// types.
double WindowNoiseBandwidthFactor(unsigned windowType);
