/*
 * Evaluates a curve through ascending points as a natural cubic spline or as straight segments.
 * The constructor solves once for the curvature at the points, and Interpolate then bisects for
 * the interval and evaluates it. The derivative array doubles as the mark of a usable table, so
 * linear mode needs it too, though it never reads its values.
 */
#include "engine/SplineTable.h"

#include <new>
#include <vector>

SplineTable::SplineTable(const SplinePoint* points, std::uint32_t count, std::uint8_t linear)
    : m_nCount(count), m_pPoints(points), m_bLinear(linear) {
    if (points && count > 2) {
        // A failed allocation leaves the pointer null, and Interpolate then returns 0.
        m_pSecondDerivatives.reset(new (std::nothrow) float[count]());
        if (m_pSecondDerivatives) ComputeSplineDerivatives();
    }
}

SplineTable::~SplineTable() = default;

void SplineTable::ComputeSplineDerivatives() {
    const SplinePoint* p = m_pPoints;
    float* y2 = m_pSecondDerivatives.get();
    std::vector<double> u(m_nCount - 1, 0.0);
    y2[0] = 0.0f;
    for (std::uint32_t i = 1; i + 1 < m_nCount; ++i) {
        const double x0 = p[i - 1].x, x1 = p[i].x, x2 = p[i + 1].x;
        // The negated comparisons also catch a NaN x.
        if (!(x1 > x0) || !(x2 > x1)) {
            // Not strictly ascending here (compensation files may repeat a
            // frequency): the spline restarts at this point, curvature 0.
            y2[i] = 0.0f;
            u[i] = 0.0;
            continue;
        }
        const double sig = (x1 - x0) / (x2 - x0);
        const double pivot = sig * y2[i - 1] + 2.0;
        // Until the back substitution, y2 holds elimination factors, not curvatures. For (0,0),
        // (1,1), (2,0): sig 0.5, pivot 2, factor -0.25, u[1] -3, so y2[1] ends as -3.
        y2[i] = static_cast<float>((sig - 1.0) / pivot);
        double ui = (static_cast<double>(p[i + 1].y) - p[i].y) / (x2 - x1) -
                    (static_cast<double>(p[i].y) - p[i - 1].y) / (x1 - x0);
        u[i] = (6.0 * ui / (x2 - x0) - sig * u[i - 1]) / pivot;
    }
    y2[m_nCount - 1] = 0.0f;
    // Runs from count - 2 down to 0, since each value needs its finished right neighbour.
    for (std::uint32_t k = m_nCount - 1; k-- > 0;) y2[k] = static_cast<float>(y2[k] * y2[k + 1] + u[k]);
}

float SplineTable::Interpolate(float x) const {
    if (!m_pSecondDerivatives || !m_pPoints || m_nCount < 2) return 0.0f;
    if (m_bLinear > 1) return 0.0f;
    std::uint32_t lo = 0, hi = m_nCount - 1;
    while (hi - lo > 1) {
        const std::uint32_t mid = (lo + hi) / 2;
        if (x >= m_pPoints[mid].x)
            lo = mid;
        else
            hi = mid;
    }
    const SplinePoint& a = m_pPoints[lo];
    const SplinePoint& b = m_pPoints[hi];
    const double h = static_cast<double>(b.x) - a.x;
    if (h == 0.0) return a.y;  // a zero-width interval has only its left value
    if (m_bLinear == 1) return static_cast<float>(a.y + (static_cast<double>(b.y) - a.y) * (x - a.x) / h);
    const double fa = (b.x - static_cast<double>(x)) / h;
    const double fb = (static_cast<double>(x) - a.x) / h;
    const float* y2 = m_pSecondDerivatives.get();
    const double value =
        fa * a.y + fb * b.y + ((fa * fa * fa - fa) * y2[lo] + (fb * fb * fb - fb) * y2[hi]) * h * h / 6.0;
    return static_cast<float>(value);
}
