#pragma once
// SplineTable: the value of a curve given as (x, y) points, by natural cubic
// spline or linearly. Puts the weighting tables and the microphone
// compensation on the analyser's bins, and draws the plots' overlay curves.

#include <cstdint>
#include <memory>

struct SplinePoint {
    float x;
    float y;
};

class SplineTable {
public:
    // points: count pairs, x ascending; not owned, must outlive the table.
    // linear: 0 cubic spline, 1 linear, any other value makes every value 0.
    // With more than 2 points the second derivatives are computed here.
    SplineTable(const SplinePoint* points, std::uint32_t count, std::uint8_t linear);
    ~SplineTable();
    SplineTable(const SplineTable&) = delete;
    SplineTable& operator=(const SplineTable&) = delete;

    // The curve's value at x; outside the points, the end interval's cubic or
    // line carried on. 0 for a table of 2 points or fewer (either mode). Equal
    // neighbouring x give the left point's value there, never a division by 0.
    float Interpolate(float x) const;

private:
    void ComputeSplineDerivatives();

    std::uint32_t m_nCount;
    const SplinePoint* m_pPoints;
    std::unique_ptr<float[]> m_pSecondDerivatives;
    std::uint8_t m_bLinear;
};
