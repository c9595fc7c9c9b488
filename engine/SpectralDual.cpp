// SpectralData: results of two channels (averaged spectra, cross spectrum,
// transfer functions, coherence), bin by bin on the channels' spectra.

#include "engine/SpectralData.h"

#include <cmath>

void SpectralData::AverageChannelSpectra(const float* x, const float* y) {
    if (!x || !y || m_pFrame.empty()) return;
    auto phase = [](float re, float im) { return (re == 0.0f && im == 0.0f) ? 0.0 : std::atan2(im, re); };
    for (std::uint32_t k = 0; k < m_nBins; ++k) {
        const float xr = x[2 * k], xi = x[2 * k + 1], yr = y[2 * k], yi = y[2 * k + 1];
        const double magnitude = std::sqrt((xr * xr + xi * xi + yr * yr + yi * yi) / 2.0);
        const double angle = (phase(xr, xi) + phase(yr, yi)) / 2.0;
        m_pFrame[2 * k] = static_cast<float>(magnitude * std::cos(angle));
        m_pFrame[2 * k + 1] = static_cast<float>(magnitude * std::sin(angle));
    }
}

void SpectralData::ComputeCrossSpectrum(const float* x, const float* y) {
    if (!x || !y || m_pFrame.empty()) return;
    for (std::uint32_t k = 0; k < m_nBins; ++k) {
        const float xr = x[2 * k], xi = x[2 * k + 1], yr = y[2 * k], yi = y[2 * k + 1];
        m_pFrame[2 * k] = xr * yr + xi * yi;
        m_pFrame[2 * k + 1] = xi * yr - xr * yi;
    }
    m_bCrossSpectrum = true;
}

void SpectralData::StoreRatioDb(std::uint32_t bin) {
    if (m_nAmpScaleType == 1 && bin < m_pAveragedDb.size()) m_pAveragedDb[bin] = PowerToDb(m_pAveragedPower[bin]);
}

void SpectralData::HoldLargestRatio(std::uint32_t bin, float ratio) {
    // Under peak hold the result keeps the largest ratio seen since the last
    // clear; comparing with the averaged power would mix in the cross
    // spectrum's magnitude, which is no ratio.
    if (m_nPeakHoldMode != 0) {
        if (m_HeldRatio.size() != m_nBins) m_HeldRatio.assign(m_nBins, 0.0f);
        if (ratio > m_HeldRatio[bin]) m_HeldRatio[bin] = ratio;
        ratio = m_HeldRatio[bin];
    }
    m_pAveragedPower[bin] = ratio;
}

void SpectralData::ComputeTransferFunctionFromPowers(const float* gxx, const float* gyy) {
    if (!gxx || !gyy || m_pAveragedPower.empty()) return;
    for (std::uint32_t k = 0; k < m_nBins; ++k) {
        if (!(gyy[k] > 0.0f)) continue;
        m_pAveragedPower[k] = gxx[k] / gyy[k];
        StoreRatioDb(k);
    }
    m_bTransferFunction = true;
    if (IsBandMode()) ComputeBandLevels(1, 0);
}

void SpectralData::ComputeTransferFunctionFromCross(const float* gxx) {
    if (!gxx || m_pAveragedPower.empty() || m_pComplexAverage.empty()) return;
    for (std::uint32_t k = 0; k < m_nBins; ++k) {
        const double re = m_pComplexAverage[2 * k], im = m_pComplexAverage[2 * k + 1];
        // No input power: no transfer (0), never a division by zero.
        const double t = gxx[k] > 0.0f ? (re * re + im * im) / (static_cast<double>(gxx[k]) * gxx[k]) : 0.0;
        HoldLargestRatio(k, static_cast<float>(t));
        StoreRatioDb(k);
    }
    m_bTransferFunctionCross = true;
    if (IsBandMode()) ComputeBandLevels(1, 0);
}

void SpectralData::ComputeCoherence(const float* gxx, const float* gyy) {
    if (!gxx || !gyy || m_pAveragedPower.empty() || m_pComplexAverage.empty()) return;
    for (std::uint32_t k = 0; k < m_nBins; ++k) {
        const double re = m_pComplexAverage[2 * k], im = m_pComplexAverage[2 * k + 1];
        const double divisor = static_cast<double>(gxx[k]) * gyy[k];
        // A bin without power in either channel has no coherence (0).
        const double c = divisor != 0.0 ? (re * re + im * im) / divisor : 0.0;
        HoldLargestRatio(k, static_cast<float>(c));
        StoreRatioDb(k);
    }
    m_bCoherence = true;
    if (IsBandMode()) ComputeBandLevels(1, 0);
}
