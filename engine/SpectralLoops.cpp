#include "engine/SpectralLoops.h"

#include "engine/Units.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace spectral {
namespace {

// The clones are chosen by an ifunc resolver while the program is loaded,
// before a sanitizer's runtime is ready, so sanitizer builds take the plain
// code. Neither clone contracts a multiply and an add, so both give the same
// bits.
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define VANTOREL_LOOP_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VANTOREL_LOOP_CLONES
#endif

// No helper here passes or returns a vector by value: a call with a 32-byte
// vector would depend on the clone's ABI (clang refuses it in the plain
// clone). Vectors are loaded and stored through unaligned types, constants
// are a scalar added to a zero vector, and the helpers write through
// references; all are inlined.
#define VANTOREL_INLINE inline __attribute__((always_inline))

typedef float V8 __attribute__((vector_size(32)));
typedef std::int32_t V8i __attribute__((vector_size(32)));
typedef float V4 __attribute__((vector_size(16)));
typedef std::int32_t V4i __attribute__((vector_size(16)));
typedef double V4d __attribute__((vector_size(32)));
typedef std::int64_t V4l __attribute__((vector_size(32)));
// The same, at any float or int64 address.
typedef float V8u __attribute__((vector_size(32), aligned(4), may_alias));
typedef float V4u __attribute__((vector_size(16), aligned(4), may_alias));
typedef std::int64_t V4lu __attribute__((vector_size(32), aligned(8), may_alias));

#define LOAD8(at) (*reinterpret_cast<const V8u*>(at))
#define LOAD4(at) (*reinterpret_cast<const V4u*>(at))
#define LOAD4L(at) (*reinterpret_cast<const V4lu*>(at))
#define STORE8(at) (*reinterpret_cast<V8u*>(at))
#define STORE4(at) (*reinterpret_cast<V4u*>(at))
#define STORE4L(at) (*reinterpret_cast<V4lu*>(at))
#define WIDEN(at) __builtin_convertvector(LOAD4(at), V4d)
#define SPLAT8(x) (V8{} + static_cast<float>(x))
#define SPLAT4F(x) (V4{} + static_cast<float>(x))
#define SPLAT4D(x) (V4d{} + static_cast<double>(x))
#define SPLAT4L(x) (V4l{} + static_cast<std::int64_t>(x))

// Whether any lane of a mask is set.
template <class V>
VANTOREL_INLINE bool Any(const V& mask) {
    constexpr int lanes = sizeof(V) / sizeof(mask[0]);
    bool any = false;
    for (int i = 0; i < lanes; ++i) any |= mask[i] != 0;
    return any;
}

// 10 log10 x for normal, finite, positive x; other lanes hold garbage. x is
// 2^e m with m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh(t), t = (m - 1) /
// (m + 1), |t| below 0.1716, by its series to t^7 (the rest is under 3e-8
// of it): some 1e-7 dB, and a float or two of rounding (1e-5 dB at 300 dB).
VANTOREL_INLINE void TenLog10(const V8& x, V8& out) {
    const V8i bits = reinterpret_cast<V8i>(x);
    V8i e = ((bits >> 23) & 0xFF) - 127;
    V8 m = reinterpret_cast<V8>((bits & 0x7FFFFF) | 0x3F800000);
    const V8i big = m > SPLAT8(1.41421356f);
    m = big ? m * SPLAT8(0.5f) : m;
    e = e - big;  // a true lane is -1
    const V8 t = (m - SPLAT8(1.0f)) / (m + SPLAT8(1.0f));
    const V8 t2 = t * t;
    const V8 series = SPLAT8(1.0f) + t2 * (SPLAT8(1.0f / 3) + t2 * (SPLAT8(1.0f / 5) + t2 * SPLAT8(1.0f / 7)));
    const V8 lnM = SPLAT8(2.0f) * t * series;
    out = SPLAT8(4.342944819f) * lnM + SPLAT8(3.010299957f) * __builtin_convertvector(e, V8);
}

// 10^(db/10), the power of a dB value, in double precision: 2^y with
// y = db log2(10) / 10 split into a whole n and f in [-1/2, 1/2], 2^f by its
// series to the eighth power (relative error under 3e-10, 1e-9 dB). For db
// from -903 to 700 (the caller sees to that); lanes outside hold garbage.
VANTOREL_INLINE void PowerOfDb(const V4d& db, V4d& out) {
    const V4d y = db * SPLAT4D(0.33219280948873623);
    // y rounded to a whole number by adding and taking away 1.5 x 2^52; the
    // low bits of the sum are that number.
    const V4d magic = SPLAT4D(6755399441055744.0);
    const V4d sum = y + magic;
    const V4d n = sum - magic;
    const V4l whole = reinterpret_cast<V4l>(sum) - reinterpret_cast<V4l>(magic);
    const V4d g = (y - n) * SPLAT4D(0.69314718055994531);
    V4d p = SPLAT4D(1.0 / 40320);
    for (const double c : {1.0 / 5040, 1.0 / 720, 1.0 / 120, 1.0 / 24, 1.0 / 6, 0.5, 1.0, 1.0}) p = p * g + SPLAT4D(c);
    out = p * reinterpret_cast<V4d>((whole + 1023) << 52);
}

VANTOREL_INLINE double Sum(const V4d& a) { return (a[0] + a[1]) + (a[2] + a[3]); }


// The power of one dB value as the plain code takes it: its amplitude in
// single precision, squared in double.
double PowerOfDbPlain(float db) {
    if (db < -903.0f) return 0.0;
    const double amplitude = static_cast<float>(std::pow(10.0, db / 20.0));
    return amplitude * amplitude;
}

}  // namespace

VANTOREL_LOOP_CLONES
void PowersToDb(const float* power, float* db, std::size_t n) {
    std::size_t k = 0;
    V8i rare = V8i{};
    for (; k + 8 <= n; k += 8) {
        const V8 x = LOAD8(power + k);
        const V8i normal = (x >= SPLAT8(FLT_MIN)) & (x <= SPLAT8(FLT_MAX));
        V8 level;
        TenLog10(x, level);
        STORE8(db + k) = normal ? level : SPLAT8(kNoDbValue);
        rare |= ~normal & (x > SPLAT8(0.0f));
    }
    // Tiny (subnormal) and infinite powers are rare: again the plain way.
    if (Any(rare)) {
        for (std::size_t i = 0; i < k; ++i) {
            if (power[i] > 0.0f && !(power[i] >= FLT_MIN && power[i] <= FLT_MAX)) db[i] = DbOfPower(power[i]);
        }
    }
    for (; k < n; ++k) db[k] = DbOfPower(power[k]);
}

VANTOREL_LOOP_CLONES
double SumPowers(const float* power, const float* factor, std::size_t first, std::size_t last) {
    if (first > last) return 0.0;
    V4d a = SPLAT4D(0.0), b = SPLAT4D(0.0);
    std::size_t k = first;
    if (factor) {
        for (; k + 8 <= last + 1; k += 8) {
            a += WIDEN(power + k) * WIDEN(factor + k);
            b += WIDEN(power + k + 4) * WIDEN(factor + k + 4);
        }
    } else {
        for (; k + 8 <= last + 1; k += 8) {
            a += WIDEN(power + k);
            b += WIDEN(power + k + 4);
        }
    }
    double sum = Sum(a + b);
    for (; k <= last; ++k) sum += factor ? static_cast<double>(power[k]) * factor[k] : power[k];
    return sum;
}

VANTOREL_LOOP_CLONES
void SumPowersFour(const float* power, const float* const factors[4], std::size_t first, std::size_t last,
                   double sums[4]) {
    for (int i = 0; i < 4; ++i) sums[i] = 0.0;
    if (first > last) return;
    // The partial sums of SumPowers for each factor array, term by term as
    // there (a missing factor multiplies by 1, which changes no bit).
    V4d a[4], b[4];
    for (int i = 0; i < 4; ++i) a[i] = b[i] = SPLAT4D(0.0);
    const bool all = factors[0] && factors[1] && factors[2] && factors[3];
    std::size_t k = first;
    for (; k + 8 <= last + 1; k += 8) {
        const V4d p0 = WIDEN(power + k), p1 = WIDEN(power + k + 4);
        for (int i = 0; i < 4; ++i) {
            const float* f = factors[i];
            if (all || f) {
                a[i] += p0 * WIDEN(f + k);
                b[i] += p1 * WIDEN(f + k + 4);
            } else {
                a[i] += p0;
                b[i] += p1;
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        const float* f = factors[i];
        double sum = Sum(a[i] + b[i]);
        for (std::size_t j = k; j <= last; ++j) sum += f ? static_cast<double>(power[j]) * f[j] : power[j];
        sums[i] = sum;
    }
}

VANTOREL_LOOP_CLONES
double SumPowersOfDb(const float* db, const float* factor, std::size_t first, std::size_t last) {
    if (first > last) return 0.0;
    V4d a = SPLAT4D(0.0);
    V4l plain = V4l{};
    std::size_t k = first;
    for (; k + 4 <= last + 1; k += 4) {
        const V4d v = WIDEN(db + k);
        const V4d w = factor ? WIDEN(factor + k) : SPLAT4D(1.0);
        const V4l inRange = (v >= SPLAT4D(-903.0)) & (v <= SPLAT4D(700.0));
        // Below -903 dB nothing; NaN and the top of the range the plain way.
        V4d power;
        PowerOfDb(v, power);
        a += inRange ? power * w : SPLAT4D(0.0);
        plain |= ~inRange & ~(v < SPLAT4D(-903.0));
    }
    double sum = Sum(a);
    if (Any(plain)) {
        for (std::size_t i = first; i < k; ++i) {
            if (!(db[i] >= -903.0f && db[i] <= 700.0f) && !(db[i] < -903.0f))
                sum += PowerOfDbPlain(db[i]) * (factor ? factor[i] : 1.0);
        }
    }
    for (; k <= last; ++k) sum += PowerOfDbPlain(db[k]) * (factor ? factor[k] : 1.0);
    return sum;
}

VANTOREL_LOOP_CLONES
double SumSquares(const float* amplitude, const float* factor, std::size_t first, std::size_t last) {
    if (first > last) return 0.0;
    V4d a = SPLAT4D(0.0);
    std::size_t k = first;
    for (; k + 4 <= last + 1; k += 4) {
        V4d v = WIDEN(amplitude + k);
        v = v < SPLAT4D(0.0) ? SPLAT4D(0.0) : v;
        a += factor ? v * v * WIDEN(factor + k) : v * v;
    }
    double sum = Sum(a);
    for (; k <= last; ++k) {
        const double v = amplitude[k] < 0.0f ? 0.0 : amplitude[k];
        sum += v * v * (factor ? factor[k] : 1.0);
    }
    return sum;
}

VANTOREL_LOOP_CLONES
float Largest(const float* value, std::size_t first, std::size_t last, float start) {
    V8 best = SPLAT8(start);
    std::size_t k = first;
    for (; k + 8 <= last + 1; k += 8) {
        const V8 v = LOAD8(value + k);
        best = v > best ? v : best;  // a NaN never wins, as with std::max
    }
    float result = start;
    for (int i = 0; i < 8; ++i) result = std::max(result, best[i]);
    for (; k <= last; ++k) result = std::max(result, value[k]);
    return result;
}

std::ptrdiff_t FirstLargestAbove(const float* value, std::size_t first, std::size_t last, float floor) {
    if (first > last) return -1;
    const float largest = Largest(value, first, last, floor);
    if (!(largest > floor)) return -1;
    for (std::size_t k = first; k <= last; ++k)
        if (value[k] == largest) return static_cast<std::ptrdiff_t>(k);
    return -1;
}

VANTOREL_LOOP_CLONES
void AverageFrame(const float* x, float* complexAverage, float* power, float* latest, std::size_t n,
                  double oldWeight, double newWeight, bool vector, bool crossSpectrum) {
    // Single precision: a mean of float values with float weights, each step
    // rounded once more than in double (some 1e-7 of the value).
    const auto a = static_cast<float>(oldWeight);
    const auto b = static_cast<float>(newWeight);
    std::size_t k = 0;
    if (!vector) {
        // Eight bins at a time: the interleaved parts apart, the means, the
        // parts together again.
        const V8 va = SPLAT8(a), vb = SPLAT8(b);
        for (; k + 8 <= n; k += 8) {
            const V8 f0 = LOAD8(x + 2 * k), f1 = LOAD8(x + 2 * k + 8);
            const V8 re = __builtin_shufflevector(f0, f1, 0, 2, 4, 6, 8, 10, 12, 14);
            const V8 im = __builtin_shufflevector(f0, f1, 1, 3, 5, 7, 9, 11, 13, 15);
            V8 p = re * re + im * im;
            if (crossSpectrum) {
                for (int i = 0; i < 8; ++i) p[i] = std::sqrt(p[i]);
            }
            const V8 o0 = LOAD8(complexAverage + 2 * k), o1 = LOAD8(complexAverage + 2 * k + 8);
            const V8 oldRe = __builtin_shufflevector(o0, o1, 0, 2, 4, 6, 8, 10, 12, 14);
            const V8 oldIm = __builtin_shufflevector(o0, o1, 1, 3, 5, 7, 9, 11, 13, 15);
            const V8 avgRe = va * oldRe + vb * re;
            const V8 avgIm = va * oldIm + vb * im;
            STORE8(complexAverage + 2 * k) = __builtin_shufflevector(avgRe, avgIm, 0, 8, 1, 9, 2, 10, 3, 11);
            STORE8(complexAverage + 2 * k + 8) = __builtin_shufflevector(avgRe, avgIm, 4, 12, 5, 13, 6, 14, 7, 15);
            STORE8(power + k) = va * LOAD8(power + k) + vb * p;
            if (latest) STORE8(latest + k) = p;
        }
    }
    for (; k < n; ++k) {
        const float re = x[2 * k], im = x[2 * k + 1];
        float p = re * re + im * im;
        if (crossSpectrum) p = std::sqrt(p);
        const float avgRe = a * complexAverage[2 * k] + b * re;
        const float avgIm = a * complexAverage[2 * k + 1] + b * im;
        complexAverage[2 * k] = avgRe;
        complexAverage[2 * k + 1] = avgIm;
        if (vector) {
            const float vp = avgRe * avgRe + avgIm * avgIm;
            power[k] = crossSpectrum ? std::sqrt(vp) : vp;
        } else {
            power[k] = a * power[k] + b * p;
        }
        if (latest) latest[k] = p;
    }
}

VANTOREL_LOOP_CLONES
void ScaleBins(float* x, const float* scale, std::size_t n) {
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const V4 s = LOAD4(scale + k);
        STORE8(x + 2 * k) = LOAD8(x + 2 * k) * __builtin_shufflevector(s, s, 0, 0, 1, 1, 2, 2, 3, 3);
    }
    for (; k < n; ++k) {
        x[2 * k] *= scale[k];
        x[2 * k + 1] *= scale[k];
    }
}

std::ptrdiff_t PeakBin(const float* power, std::size_t start, std::size_t n) {
    if (start + 1 >= n) return -1;
    return FirstLargestAbove(power, start + 1, n - 1, 0.0f);
}

VANTOREL_LOOP_CLONES
void UpdateHeld(float* held, std::int64_t* holdUntilMs, const float* first, const float* second, float offset,
                std::size_t n, std::int64_t now, std::int64_t holdMs, float decay) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const V4 x = LOAD4(first + i) + SPLAT4F(offset);
        const V4 y = LOAD4(second + i) + SPLAT4F(offset);
        const V4 a = x < y ? y : x;  // std::max(x, y)
        const V4 v = LOAD4(held + i);
        const V4l until = LOAD4L(holdUntilMs + i);
        const V4i rises = ~(v > a);
        const V4i decays = ~rises & __builtin_convertvector(SPLAT4L(now) > until, V4i);
        const V4 lower = v - SPLAT4F(decay);
        const V4 decayed = lower < a ? a : lower;  // std::max(lower, a)
        STORE4(held + i) = rises ? a : decays ? decayed : v;
        STORE4L(holdUntilMs + i) = __builtin_convertvector(rises, V4l) ? SPLAT4L(now + holdMs) : until;
    }
    for (; i < n; ++i) {
        const float a = std::max(first[i] + offset, second[i] + offset);
        const float v = held[i];
        if (!(v > a)) {
            held[i] = a;
            holdUntilMs[i] = now + holdMs;
        } else if (now > holdUntilMs[i]) {
            held[i] = std::max(v - decay, a);
        }
    }
}

// One bin's velocity as the plain code gives it.
static float VelocityOfBin(float a, std::size_t k, double binWidth, bool metresPerSecond2) {
    if (metresPerSecond2) a = static_cast<float>(a / 9.80665 * 1000.0);
    const float f = static_cast<float>(static_cast<double>(k) * binWidth);
    const double freq = f < 0.001f ? 0.001 : f;
    return static_cast<float>((a / 1000.0 * 9.80665) / (freq * 6.283185308) * 1000.0 * 1000.0);
}

VANTOREL_LOOP_CLONES
float LargestVelocity(const float* amplitude, std::size_t first, std::size_t last, std::size_t stopBin,
                      double binWidth, bool metresPerSecond2, float start) {
    // The bins that have a velocity, four at a time, then the rest.
    const std::size_t end = std::min(last + 1, stopBin);
    V4 best = SPLAT4F(start);
    std::size_t k = first;
    for (; k + 4 <= end; k += 4) {
        V4d a = __builtin_convertvector(LOAD4(amplitude + k), V4d);
        if (metresPerSecond2) {
            a = __builtin_convertvector(__builtin_convertvector(a / SPLAT4D(9.80665) * SPLAT4D(1000.0), V4), V4d);
        }
        const V4d bin = V4d{0.0, 1.0, 2.0, 3.0} + SPLAT4D(static_cast<double>(k));
        const V4 f = __builtin_convertvector(bin * SPLAT4D(binWidth), V4);
        const V4d freq = __builtin_convertvector(f < SPLAT4F(0.001f), V4l) ? SPLAT4D(0.001) : __builtin_convertvector(f, V4d);
        const V4 velocity = __builtin_convertvector(
            (a / SPLAT4D(1000.0) * SPLAT4D(9.80665)) / (freq * SPLAT4D(6.283185308)) * SPLAT4D(1000.0) * SPLAT4D(1000.0), V4);
        best = best < velocity ? velocity : best;  // std::max(best, velocity)
    }
    float result = start;
    for (int i = 0; i < 4; ++i) result = std::max(result, best[i]);
    for (; k < end; ++k) result = std::max(result, VelocityOfBin(amplitude[k], k, binWidth, metresPerSecond2));
    // Bins from the stop bin on have no velocity: 0.
    if (last >= stopBin && last >= first) result = std::max(result, 0.0f);
    return result;
}

}  // namespace spectral
