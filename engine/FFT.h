#pragma once
// The real FFT of one analysis frame: N real samples in, N/2 complex spectrum
// values out, in place, every value twice the plain discrete Fourier transform.
//
// Result layout of Forward, X[k] = sum over n of x[n] e^(-j 2 pi k n / N):
//   data[0]            2 X[0]    (DC, real)
//   data[1]            2 X[N/2]  (Nyquist, real)
//   data[2k], [2k+1]   real and imaginary part of 2 X[k], k = 1 .. N/2-1
// So a sine of peak amplitude A on bin k reads A times N (uniform window).
//
// Rotation factors, bit-reversal orders and work space are made once per size
// (and per thread for the work space) on first use; after that a transform
// allocates nothing. Any thread; objects are cheap enough to make per frame.

#include <cstdint>

class TFFT {
public:
    // n: real samples per frame, a power of two from 4 to 2^21 (the analyser
    // uses 32 to 65536). Any other size leaves the data untransformed.
    explicit TFFT(std::uint32_t n) : m_nSize(n) {}

    // Whether n is a size the transform serves: a power of two from 4 to 2^21.
    static bool IsSupportedSize(std::uint32_t n);

    // Transforms data (N floats) in place into the layout above.
    void Forward(float* data) const;

    std::uint32_t GetSize() const { return m_nSize; }

private:
    std::uint32_t m_nSize;
};

// In-place forward complex FFT of n interleaved complex values (re, im),
// rotation factors e^(-j 2 pi k / n), unscaled, natural order out. n is a power
// of two from 1 to 2^20; any other n leaves the data unchanged.
void ComplexFFT(float* data, std::uint32_t n);

// The split step that turns the complex FFT of the N/2 sample pairs
// (x[2m] + j x[2m+1], natural order, interleaved) into twice the spectrum of
// the N real samples, in the layout above. N is a power of two from 4 to 2^21;
// any other N leaves the data unchanged.
void RealFFTSplit(float* data, std::uint32_t N);
