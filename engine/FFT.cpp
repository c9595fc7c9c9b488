#include "engine/FFT.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

// How the transform is organised (the result is fixed by the header, not the
// way to it):
// - the n = N/2 complex points are split into separate real and imaginary
//   arrays, so that eight butterflies run side by side in one vector;
// - decimation in frequency: a radix-2 stage first when log2 n is odd, then
//   radix-4 stages (each two radix-2 stages in one pass, so the output is in
//   plain bit-reversed order) with precomputed rotation factors;
// - the last radix-4 stage (span 4) reads four blocks at once through a 4x4
//   transpose and writes its four outputs to four separate quarters, so no
//   transpose back is needed; a per-size table says where X[k] ended up;
// - stages of spans up to 2048 points run block by block, each block through
//   all of them while it is in the first-level cache;
// - the real split step reads through that table for small sizes; from
//   1024 real samples on, the values are first put in natural order a tile
//   at a time (8 x 8 transposes of whole cache lines), which costs less than
//   reading them one by one from all over the arrays.
// Rotation factors are computed in double precision once per size and rounded
// to float, which is more accurate than advancing them by recurrence.

namespace {

constexpr unsigned kMaxLog2 = 20;  // complex points up to 2^20

typedef float V8 __attribute__((vector_size(32)));
typedef float V4 __attribute__((vector_size(16)));

constexpr double kTwoPi = 6.283185307179586476925286766559;

struct Radix4Stage {
    std::uint32_t span = 0;
    std::uint32_t quarter = 0;
    std::size_t twiddleOffset = 0;  // w1r, w1i, w2r, w2i, w3r, w3i, quarter floats each
};

struct Plan {
    std::uint32_t n = 0;  // complex points
    bool radix2First = false;
    bool lastTransposed = false;     // span-4 stage writes into the second buffer pair
    std::vector<float> radix2Twiddles;  // n/2 real parts, then n/2 imaginary parts
    std::vector<Radix4Stage> stages;
    std::vector<float> twiddles;
    std::vector<std::uint32_t> order;  // X[k] sits at index order[k] of the final arrays
    std::vector<float> splitCos;       // cos(2 pi k / 2n), k = 0 .. n/2
    std::vector<float> splitSin;
};

std::unique_ptr<Plan> MakePlan(unsigned log2n) {
    auto plan = std::make_unique<Plan>();
    const std::uint32_t n = 1u << log2n;
    plan->n = n;
    plan->radix2First = (log2n % 2) == 1;
    std::uint32_t span = n;
    if (plan->radix2First) {
        const std::uint32_t half = n / 2;
        plan->radix2Twiddles.resize(2 * static_cast<std::size_t>(half));
        for (std::uint32_t j = 0; j < half; ++j) {
            const double a = kTwoPi * j / n;
            plan->radix2Twiddles[j] = static_cast<float>(std::cos(a));
            plan->radix2Twiddles[half + j] = static_cast<float>(-std::sin(a));
        }
        span = half;
    }
    for (; span >= 4; span /= 4) {
        Radix4Stage stage;
        stage.span = span;
        stage.quarter = span / 4;
        stage.twiddleOffset = plan->twiddles.size();
        const std::uint32_t q = stage.quarter;
        plan->twiddles.resize(plan->twiddles.size() + 6 * static_cast<std::size_t>(q));
        float* w = plan->twiddles.data() + stage.twiddleOffset;
        for (std::uint32_t j = 0; j < q; ++j) {
            for (int m = 1; m <= 3; ++m) {
                const double a = kTwoPi * m * j / span;
                w[(2 * (m - 1)) * q + j] = static_cast<float>(std::cos(a));
                w[(2 * (m - 1) + 1) * q + j] = static_cast<float>(-std::sin(a));
            }
        }
        plan->stages.push_back(stage);
    }
    plan->lastTransposed = n >= 16;

    plan->order.resize(n);
    const std::uint32_t quarterN = n / 4;
    for (std::uint32_t k = 0; k < n; ++k) {
        std::uint32_t r = 0;
        for (unsigned b = 0; b < log2n; ++b) r |= ((k >> b) & 1u) << (log2n - 1 - b);
        // Bit-reversed index r = 4 block + t lands at t (n/4) + block.
        plan->order[k] = plan->lastTransposed ? (r % 4) * quarterN + r / 4 : r;
    }

    const std::uint32_t realN = 2 * n;
    plan->splitCos.resize(n / 2 + 1);
    plan->splitSin.resize(n / 2 + 1);
    for (std::uint32_t k = 0; k <= n / 2; ++k) {
        const double a = kTwoPi * k / realN;
        plan->splitCos[k] = static_cast<float>(std::cos(a));
        plan->splitSin[k] = static_cast<float>(std::sin(a));
    }
    return plan;
}

const Plan& PlanFor(unsigned log2n) {
    static std::array<std::once_flag, kMaxLog2 + 1> once;
    static std::array<std::unique_ptr<Plan>, kMaxLog2 + 1> plans;
    std::call_once(once[log2n], [log2n] { plans[log2n] = MakePlan(log2n); });
    return *plans[log2n];
}

unsigned Log2(std::uint32_t n) {
    unsigned m = 0;
    while ((1u << m) < n && m < kMaxLog2) ++m;
    return m;
}

// Sizes the tables cannot serve are left untransformed rather than overrun.
bool Supported(std::uint32_t n) { return n >= 1 && n <= (1u << kMaxLog2) && (n & (n - 1)) == 0; }

// The plan of n complex points, or null when the tables cannot serve n (a
// single point is left as it is).
const Plan* PlanForPoints(std::uint32_t n) {
    if (n < 2 || !Supported(n)) return nullptr;
    return &PlanFor(Log2(n));
}

// Four arrays of n floats: real and imaginary parts, and the pair the last
// stage writes into. Per thread, grown once to the largest size used.
float* WorkSpace(std::uint32_t n) {
    thread_local std::vector<float> space;
    if (space.size() < 4 * static_cast<std::size_t>(n)) space.assign(4 * static_cast<std::size_t>(n), 0.0f);
    return space.data();
}

// The clones are chosen by an ifunc resolver while the program is loaded,
// before a sanitizer's runtime is ready, so sanitizer builds take the plain
// code.
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define VANTOREL_FFT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VANTOREL_FFT_CLONES
#endif

// x = x times (wr + j wi), in place on the parts.
#define COMPLEX_MUL(xr, xi, wr, wi)          \
    do {                                     \
        const auto tr_ = (xr) * (wr) - (xi) * (wi); \
        (xi) = (xr) * (wi) + (xi) * (wr);    \
        (xr) = tr_;                          \
    } while (0)

VANTOREL_FFT_CLONES
void Deinterleave(const float* __restrict data, float* __restrict re, float* __restrict im, std::uint32_t n) {
    std::uint32_t m = 0;
    for (; m + 8 <= n; m += 8) {
        V8 a, b;
        std::memcpy(&a, data + 2 * m, sizeof a);
        std::memcpy(&b, data + 2 * m + 8, sizeof b);
        const V8 even = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
        const V8 odd = __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
        std::memcpy(re + m, &even, sizeof even);
        std::memcpy(im + m, &odd, sizeof odd);
    }
    for (; m < n; ++m) {
        re[m] = data[2 * m];
        im[m] = data[2 * m + 1];
    }
}

// Eight interleaved complex values from p into their real and imaginary parts.
#define LOAD_INTERLEAVED(p, vr, vi)                                                  \
    do {                                                                             \
        V8 lo_, hi_;                                                                 \
        std::memcpy(&lo_, (p), sizeof lo_);                                          \
        std::memcpy(&hi_, (p) + 8, sizeof hi_);                                      \
        vr = __builtin_shufflevector(lo_, hi_, 0, 2, 4, 6, 8, 10, 12, 14);           \
        vi = __builtin_shufflevector(lo_, hi_, 1, 3, 5, 7, 9, 11, 13, 15);           \
    } while (0)

// The rest of an eight-wide radix-2 butterfly once its inputs are in ar ..
// bi: the rotation factors of j from (wr, wi), the butterfly, and the
// outputs to j and j + half of (re, im).
#define RADIX2_WIDE_REST(re, im, wr, wi, j, half)          \
    do {                                                   \
        V8 cr_, ci_;                                       \
        std::memcpy(&cr_, (wr) + (j), sizeof cr_);         \
        std::memcpy(&ci_, (wi) + (j), sizeof ci_);         \
        const V8 sr_ = ar + br, si_ = ai + bi;             \
        V8 dr_ = ar - br, di_ = ai - bi;                   \
        COMPLEX_MUL(dr_, di_, cr_, ci_);                   \
        std::memcpy((re) + (j), &sr_, sizeof sr_);         \
        std::memcpy((im) + (j), &si_, sizeof si_);         \
        std::memcpy((re) + (j) + (half), &dr_, sizeof dr_); \
        std::memcpy((im) + (j) + (half), &di_, sizeof di_); \
    } while (0)

// The radix-2 stage of n = 2 half points straight from the interleaved data
// into (re, im), for half a multiple of 8: the parts are split on the way.
VANTOREL_FFT_CLONES
void Radix2StageFromInterleaved(const float* __restrict data, float* __restrict re, float* __restrict im,
                                const float* __restrict wr, const float* __restrict wi, std::uint32_t half) {
    for (std::uint32_t j = 0; j < half; j += 8) {
        V8 ar, ai, br, bi;
        LOAD_INTERLEAVED(data + 2 * j, ar, ai);
        LOAD_INTERLEAVED(data + 2 * (j + half), br, bi);
        RADIX2_WIDE_REST(re, im, wr, wi, j, half);
    }
}

VANTOREL_FFT_CLONES
void Radix2Stage(float* __restrict re, float* __restrict im, const float* __restrict wr, const float* __restrict wi,
                 std::uint32_t half) {
    std::uint32_t j = 0;
    if (half >= 8) {
        for (; j < half; j += 8) {
            V8 ar, ai, br, bi;
            std::memcpy(&ar, re + j, sizeof ar);
            std::memcpy(&ai, im + j, sizeof ai);
            std::memcpy(&br, re + j + half, sizeof br);
            std::memcpy(&bi, im + j + half, sizeof bi);
            RADIX2_WIDE_REST(re, im, wr, wi, j, half);
        }
    }
    for (; j < half; ++j) {
        const float ar = re[j], ai = im[j], br = re[j + half], bi = im[j + half];
        re[j] = ar + br;
        im[j] = ai + bi;
        float dr = ar - br, di = ai - bi;
        COMPLEX_MUL(dr, di, wr[j], wi[j]);
        re[j + half] = dr;
        im[j + half] = di;
    }
}

// One radix-4 butterfly on vectors or scalars: inputs at 0, q, 2q, 3q; outputs
// in bit-reversed order (X0, X2 w2, X1 w1, X3 w3) at the same places.
#define RADIX4_BUTTERFLY(T, ar, ai, br, bi, cr, ci, dr, di, w1r, w1i, w2r, w2i, w3r, w3i) \
    do {                                                                                     \
        const T s0r = ar + cr, s0i = ai + ci, d0r = ar - cr, d0i = ai - ci;                  \
        const T s1r = br + dr, s1i = bi + di, d1r = br - dr, d1i = bi - di;                  \
        ar = s0r + s1r;                                                                      \
        ai = s0i + s1i;                                                                      \
        br = s0r - s1r;                                                                      \
        bi = s0i - s1i;                                                                      \
        COMPLEX_MUL(br, bi, w2r, w2i);                                                       \
        cr = d0r + d1i;                                                                      \
        ci = d0i - d1r;                                                                      \
        COMPLEX_MUL(cr, ci, w1r, w1i);                                                       \
        dr = d0r - d1i;                                                                      \
        di = d0i + d1r;                                                                      \
        COMPLEX_MUL(dr, di, w3r, w3i);                                                       \
    } while (0)

// The rest of an eight-wide radix-4 butterfly once its inputs are in ar ..
// di: the rotation factors of j from w (quarter q), the butterfly, and the
// outputs to j, j + q, j + 2q and j + 3q of (r, i).
#define RADIX4_WIDE_REST(r, i, w, j, q)                                                       \
    do {                                                                                      \
        V8 w1r_, w1i_, w2r_, w2i_, w3r_, w3i_;                                                \
        std::memcpy(&w1r_, (w) + (j), sizeof w1r_);                                           \
        std::memcpy(&w1i_, (w) + (q) + (j), sizeof w1i_);                                     \
        std::memcpy(&w2r_, (w) + 2 * (q) + (j), sizeof w2r_);                                 \
        std::memcpy(&w2i_, (w) + 3 * (q) + (j), sizeof w2i_);                                 \
        std::memcpy(&w3r_, (w) + 4 * (q) + (j), sizeof w3r_);                                 \
        std::memcpy(&w3i_, (w) + 5 * (q) + (j), sizeof w3i_);                                 \
        RADIX4_BUTTERFLY(V8, ar, ai, br, bi, cr, ci, dr, di, w1r_, w1i_, w2r_, w2i_, w3r_, w3i_); \
        std::memcpy((r) + (j), &ar, sizeof ar);                                               \
        std::memcpy((i) + (j), &ai, sizeof ai);                                               \
        std::memcpy((r) + (j) + (q), &br, sizeof br);                                         \
        std::memcpy((i) + (j) + (q), &bi, sizeof bi);                                         \
        std::memcpy((r) + (j) + 2 * (q), &cr, sizeof cr);                                     \
        std::memcpy((i) + (j) + 2 * (q), &ci, sizeof ci);                                     \
        std::memcpy((r) + (j) + 3 * (q), &dr, sizeof dr);                                     \
        std::memcpy((i) + (j) + 3 * (q), &di, sizeof di);                                     \
    } while (0)

VANTOREL_FFT_CLONES
void Radix4StageWide(float* __restrict re, float* __restrict im, const float* __restrict w, std::uint32_t n,
                     std::uint32_t span, std::uint32_t q) {
    for (std::uint32_t block = 0; block < n; block += span) {
        float* r = re + block;
        float* i = im + block;
        for (std::uint32_t j = 0; j < q; j += 8) {
            V8 ar, ai, br, bi, cr, ci, dr, di;
            std::memcpy(&ar, r + j, sizeof ar);
            std::memcpy(&ai, i + j, sizeof ai);
            std::memcpy(&br, r + j + q, sizeof br);
            std::memcpy(&bi, i + j + q, sizeof bi);
            std::memcpy(&cr, r + j + 2 * q, sizeof cr);
            std::memcpy(&ci, i + j + 2 * q, sizeof ci);
            std::memcpy(&dr, r + j + 3 * q, sizeof dr);
            std::memcpy(&di, i + j + 3 * q, sizeof di);
            RADIX4_WIDE_REST(r, i, w, j, q);
        }
    }
}

// The first radix-4 stage (span n, quarter q a multiple of 8) straight from
// the interleaved data into (re, im).
VANTOREL_FFT_CLONES
void Radix4StageFromInterleaved(const float* __restrict data, float* __restrict re, float* __restrict im,
                                const float* __restrict w, std::uint32_t q) {
    for (std::uint32_t j = 0; j < q; j += 8) {
        V8 ar, ai, br, bi, cr, ci, dr, di;
        LOAD_INTERLEAVED(data + 2 * j, ar, ai);
        LOAD_INTERLEAVED(data + 2 * (j + q), br, bi);
        LOAD_INTERLEAVED(data + 2 * (j + 2 * q), cr, ci);
        LOAD_INTERLEAVED(data + 2 * (j + 3 * q), dr, di);
        RADIX4_WIDE_REST(re, im, w, j, q);
    }
}

VANTOREL_FFT_CLONES
void Radix4StageQuarter4(float* __restrict re, float* __restrict im, const float* __restrict w, std::uint32_t n) {
    constexpr std::uint32_t q = 4;
    V4 w1r, w1i, w2r, w2i, w3r, w3i;
    std::memcpy(&w1r, w, sizeof w1r);
    std::memcpy(&w1i, w + q, sizeof w1i);
    std::memcpy(&w2r, w + 2 * q, sizeof w2r);
    std::memcpy(&w2i, w + 3 * q, sizeof w2i);
    std::memcpy(&w3r, w + 4 * q, sizeof w3r);
    std::memcpy(&w3i, w + 5 * q, sizeof w3i);
    for (std::uint32_t block = 0; block < n; block += 16) {
        float* r = re + block;
        float* i = im + block;
        V4 ar, ai, br, bi, cr, ci, dr, di;
        std::memcpy(&ar, r, sizeof ar);
        std::memcpy(&ai, i, sizeof ai);
        std::memcpy(&br, r + 4, sizeof br);
        std::memcpy(&bi, i + 4, sizeof bi);
        std::memcpy(&cr, r + 8, sizeof cr);
        std::memcpy(&ci, i + 8, sizeof ci);
        std::memcpy(&dr, r + 12, sizeof dr);
        std::memcpy(&di, i + 12, sizeof di);
        RADIX4_BUTTERFLY(V4, ar, ai, br, bi, cr, ci, dr, di, w1r, w1i, w2r, w2i, w3r, w3i);
        std::memcpy(r, &ar, sizeof ar);
        std::memcpy(i, &ai, sizeof ai);
        std::memcpy(r + 4, &br, sizeof br);
        std::memcpy(i + 4, &bi, sizeof bi);
        std::memcpy(r + 8, &cr, sizeof cr);
        std::memcpy(i + 8, &ci, sizeof ci);
        std::memcpy(r + 12, &dr, sizeof dr);
        std::memcpy(i + 12, &di, sizeof di);
    }
}

// Columns of four consecutive 4-point blocks.
#define TRANSPOSE4(p, c0, c1, c2, c3)                                        \
    do {                                                                     \
        V4 r0_, r1_, r2_, r3_;                                               \
        std::memcpy(&r0_, (p), sizeof r0_);                                  \
        std::memcpy(&r1_, (p) + 4, sizeof r1_);                              \
        std::memcpy(&r2_, (p) + 8, sizeof r2_);                              \
        std::memcpy(&r3_, (p) + 12, sizeof r3_);                             \
        const V4 t0_ = __builtin_shufflevector(r0_, r1_, 0, 4, 1, 5);        \
        const V4 t1_ = __builtin_shufflevector(r0_, r1_, 2, 6, 3, 7);        \
        const V4 t2_ = __builtin_shufflevector(r2_, r3_, 0, 4, 1, 5);        \
        const V4 t3_ = __builtin_shufflevector(r2_, r3_, 2, 6, 3, 7);        \
        c0 = __builtin_shufflevector(t0_, t2_, 0, 1, 4, 5);                  \
        c1 = __builtin_shufflevector(t0_, t2_, 2, 3, 6, 7);                  \
        c2 = __builtin_shufflevector(t1_, t3_, 0, 1, 4, 5);                  \
        c3 = __builtin_shufflevector(t1_, t3_, 2, 3, 6, 7);                  \
    } while (0)

// The span-4 stage (all rotation factors 1) for n >= 16, on the 4-point
// blocks from .. to - 1: output t of block b goes to index t (n/4) + b of
// (outRe, outIm).
VANTOREL_FFT_CLONES
void LastStageTransposed(const float* __restrict re, const float* __restrict im, float* __restrict outRe,
                         float* __restrict outIm, std::uint32_t n, std::uint32_t from, std::uint32_t to) {
    const std::uint32_t quarterN = n / 4;
    for (std::uint32_t b = from; b < to; b += 4) {
        V4 ar, br, cr, dr, ai, bi, ci, di;
        TRANSPOSE4(re + 4 * b, ar, br, cr, dr);
        TRANSPOSE4(im + 4 * b, ai, bi, ci, di);
        const V4 s0r = ar + cr, s0i = ai + ci, d0r = ar - cr, d0i = ai - ci;
        const V4 s1r = br + dr, s1i = bi + di, d1r = br - dr, d1i = bi - di;
        const V4 y0r = s0r + s1r, y0i = s0i + s1i;
        const V4 y1r = s0r - s1r, y1i = s0i - s1i;
        const V4 y2r = d0r + d1i, y2i = d0i - d1r;
        const V4 y3r = d0r - d1i, y3i = d0i + d1r;
        std::memcpy(outRe + b, &y0r, sizeof y0r);
        std::memcpy(outIm + b, &y0i, sizeof y0i);
        std::memcpy(outRe + quarterN + b, &y1r, sizeof y1r);
        std::memcpy(outIm + quarterN + b, &y1i, sizeof y1i);
        std::memcpy(outRe + 2 * quarterN + b, &y2r, sizeof y2r);
        std::memcpy(outIm + 2 * quarterN + b, &y2i, sizeof y2i);
        std::memcpy(outRe + 3 * quarterN + b, &y3r, sizeof y3r);
        std::memcpy(outIm + 3 * quarterN + b, &y3i, sizeof y3i);
    }
}

void Radix4StageScalar(float* re, float* im, const float* w, std::uint32_t n, std::uint32_t span, std::uint32_t q) {
    for (std::uint32_t block = 0; block < n; block += span) {
        for (std::uint32_t j = 0; j < q; ++j) {
            float* r = re + block + j;
            float* i = im + block + j;
            float ar = r[0], ai = i[0], br = r[q], bi = i[q], cr = r[2 * q], ci = i[2 * q], dr = r[3 * q],
                  di = i[3 * q];
            const float w1r = w[j], w1i = w[q + j], w2r = w[2 * q + j], w2i = w[3 * q + j], w3r = w[4 * q + j],
                        w3i = w[5 * q + j];
            RADIX4_BUTTERFLY(float, ar, ai, br, bi, cr, ci, dr, di, w1r, w1i, w2r, w2i, w3r, w3i);
            r[0] = ar;
            i[0] = ai;
            r[q] = br;
            i[q] = bi;
            r[2 * q] = cr;
            i[2 * q] = ci;
            r[3 * q] = dr;
            i[3 * q] = di;
        }
    }
}

// Stages of spans up to this many points run block by block, each block
// through all of them while it is in the first-level cache (re and im of
// 2048 points are 16 KB, their rotation factors 11 KB); larger spans run as
// passes over all points. Every butterfly sees the same values either way.
constexpr std::uint32_t kBlockPoints = 2048;

// Runs the radix-4 stages from plan.stages[first] on, on (re, im); outRe and
// outIm receive the arrays that hold the result, in the plan's order.
void RunRadix4Stages(const Plan& plan, std::size_t first, float* re, float* im, float*& outRe, float*& outIm) {
    const std::uint32_t n = plan.n;
    outRe = re;
    outIm = im;
    if (plan.lastTransposed) {
        outRe = re + 2 * static_cast<std::size_t>(n);
        outIm = re + 3 * static_cast<std::size_t>(n);
    }
    std::size_t s = first;
    for (; s < plan.stages.size() && plan.stages[s].span > kBlockPoints; ++s) {
        const Radix4Stage& stage = plan.stages[s];
        Radix4StageWide(re, im, plan.twiddles.data() + stage.twiddleOffset, n, stage.span, stage.quarter);
    }
    const std::uint32_t block = std::min(n, kBlockPoints);
    for (std::uint32_t at = 0; at < n; at += block) {
        float* r = re + at;
        float* i = im + at;
        for (std::size_t t = s; t < plan.stages.size(); ++t) {
            const Radix4Stage& stage = plan.stages[t];
            const float* w = plan.twiddles.data() + stage.twiddleOffset;
            if (stage.quarter >= 8) {
                Radix4StageWide(r, i, w, block, stage.span, stage.quarter);
            } else if (stage.quarter == 4) {
                Radix4StageQuarter4(r, i, w, block);
            } else if (stage.quarter == 1 && plan.lastTransposed) {
                LastStageTransposed(re, im, outRe, outIm, n, at / 4, (at + block) / 4);
            } else {
                Radix4StageScalar(r, i, w, block, stage.span, stage.quarter);
            }
        }
    }
}

// Runs every stage on (re, im); returns the arrays that hold the result, in the
// plan's order.
void RunStages(const Plan& plan, float* re, float* im, float*& outRe, float*& outIm) {
    const std::uint32_t n = plan.n;
    if (plan.radix2First) {
        const std::uint32_t half = n / 2;
        Radix2Stage(re, im, plan.radix2Twiddles.data(), plan.radix2Twiddles.data() + half, half);
    }
    RunRadix4Stages(plan, 0, re, im, outRe, outIm);
}

// The split step of the eight k from k on, given X[k + i] in (kr, ki) and
// X[n - k - i] in (pr, pi) at lane i: writes bins k .. k+7 and their
// partners n-k-7 .. n-k (below them in the output) of out. Uses n, out and
// the split tables wrTable and wiTable of the caller.
#define SPLIT_EIGHT(kr, ki, pr, pi, k)                                                           \
    do {                                                                                         \
        V8 wr_, wi_;                                                                             \
        std::memcpy(&wr_, wrTable + (k), sizeof wr_);                                            \
        std::memcpy(&wi_, wiTable + (k), sizeof wi_);                                            \
        const V8 sumR_ = (kr) + (pr), diffR_ = (kr) - (pr);                                      \
        const V8 sumI_ = (ki) + (pi), diffI_ = (ki) - (pi);                                      \
        const V8 tr_ = sumI_ * wr_ - diffR_ * wi_;                                               \
        const V8 ti_ = -sumI_ * wi_ - diffR_ * wr_;                                              \
        const V8 xr_ = sumR_ + tr_, xi_ = ti_ + diffI_;                                          \
        /* The partners of k .. k+7 are n-k .. n-k-7: reversed, they are the pairs from n-k-7 up. */ \
        const V8 yr_ = __builtin_shufflevector(sumR_ - tr_, sumR_ - tr_, 7, 6, 5, 4, 3, 2, 1, 0);     \
        const V8 yi_ = __builtin_shufflevector(ti_ - diffI_, ti_ - diffI_, 7, 6, 5, 4, 3, 2, 1, 0);   \
        const V8 x0_ = __builtin_shufflevector(xr_, xi_, 0, 8, 1, 9, 2, 10, 3, 11);              \
        const V8 x1_ = __builtin_shufflevector(xr_, xi_, 4, 12, 5, 13, 6, 14, 7, 15);            \
        const V8 y0_ = __builtin_shufflevector(yr_, yi_, 0, 8, 1, 9, 2, 10, 3, 11);              \
        const V8 y1_ = __builtin_shufflevector(yr_, yi_, 4, 12, 5, 13, 6, 14, 7, 15);            \
        std::memcpy(out + 2 * (k), &x0_, sizeof x0_);                                            \
        std::memcpy(out + 2 * (k) + 8, &x1_, sizeof x1_);                                        \
        std::memcpy(out + 2 * (n - (k) - 7), &y0_, sizeof y0_);                                  \
        std::memcpy(out + 2 * (n - (k) - 7) + 8, &y1_, sizeof y1_);                              \
    } while (0)

// The split step of one k (1 .. n/2), given X[k] = (kr, ki) and X[n - k] =
// (pr, pi). At k = n/2 both halves are the same element: the second write
// stands.
#define SPLIT_ONE(kr, ki, pr, pi, k)                      \
    do {                                                  \
        const std::uint32_t p_ = n - (k);                 \
        const float wr_ = wrTable[k], wi_ = wiTable[k];   \
        const float sumR_ = (kr) + (pr), diffR_ = (kr) - (pr); \
        const float sumI_ = (ki) + (pi), diffI_ = (ki) - (pi); \
        const float tr_ = sumI_ * wr_ - diffR_ * wi_;     \
        const float ti_ = -sumI_ * wi_ - diffR_ * wr_;    \
        out[2 * (k)] = sumR_ + tr_;                       \
        out[2 * (k) + 1] = ti_ + diffI_;                  \
        out[2 * p_] = sumR_ - tr_;                        \
        out[2 * p_ + 1] = ti_ - diffI_;                   \
    } while (0)

VANTOREL_FFT_CLONES
void SplitFromOrdered(const Plan& plan, const float* __restrict zr, const float* __restrict zi, float* __restrict out) {
    const std::uint32_t n = plan.n;
    const std::uint32_t* order = plan.order.data();
    const float* wrTable = plan.splitCos.data();
    const float* wiTable = plan.splitSin.data();
    const float z0r = zr[order[0]], z0i = zi[order[0]];
    out[0] = 2.0f * (z0r + z0i);
    out[1] = 2.0f * (z0r - z0i);
    std::uint32_t k = 1;
    // Eight k at a time (and their partners n - k, below them in the output,
    // eight at a time from the top), while the two groups stay apart: the
    // same sums as one k at a time, in vectors. The values are read through
    // the order table one by one; the output is written whole.
    for (; k + 8 <= n / 2; k += 8) {
        alignas(32) float a[4][8];
        for (std::uint32_t i = 0; i < 8; ++i) {
            const std::uint32_t ik = order[k + i], ip = order[n - k - i];
            a[0][i] = zr[ik];
            a[1][i] = zi[ik];
            a[2][i] = zr[ip];
            a[3][i] = zi[ip];
        }
        V8 kr, ki, pr, pi;
        std::memcpy(&kr, a[0], sizeof kr);
        std::memcpy(&ki, a[1], sizeof ki);
        std::memcpy(&pr, a[2], sizeof pr);
        std::memcpy(&pi, a[3], sizeof pi);
        SPLIT_EIGHT(kr, ki, pr, pi, k);
    }
    for (; k <= n / 2; ++k) {
        const std::uint32_t ik = order[k], ip = order[n - k];
        SPLIT_ONE(zr[ik], zi[ik], zr[ip], zi[ip], k);
    }
}

// Eight rows of eight into eight columns: column b holds element b of each
// row, row a at element a.
#define TRANSPOSE8(r0, r1, r2, r3, r4, r5, r6, r7)                                  \
    do {                                                                          \
        const V8 t0_ = __builtin_shufflevector(r0, r1, 0, 8, 1, 9, 4, 12, 5, 13);   \
        const V8 t1_ = __builtin_shufflevector(r0, r1, 2, 10, 3, 11, 6, 14, 7, 15); \
        const V8 t2_ = __builtin_shufflevector(r2, r3, 0, 8, 1, 9, 4, 12, 5, 13);   \
        const V8 t3_ = __builtin_shufflevector(r2, r3, 2, 10, 3, 11, 6, 14, 7, 15); \
        const V8 t4_ = __builtin_shufflevector(r4, r5, 0, 8, 1, 9, 4, 12, 5, 13);   \
        const V8 t5_ = __builtin_shufflevector(r4, r5, 2, 10, 3, 11, 6, 14, 7, 15); \
        const V8 t6_ = __builtin_shufflevector(r6, r7, 0, 8, 1, 9, 4, 12, 5, 13);   \
        const V8 t7_ = __builtin_shufflevector(r6, r7, 2, 10, 3, 11, 6, 14, 7, 15); \
        const V8 u0_ = __builtin_shufflevector(t0_, t2_, 0, 1, 8, 9, 4, 5, 12, 13); \
        const V8 u1_ = __builtin_shufflevector(t0_, t2_, 2, 3, 10, 11, 6, 7, 14, 15); \
        const V8 u2_ = __builtin_shufflevector(t1_, t3_, 0, 1, 8, 9, 4, 5, 12, 13); \
        const V8 u3_ = __builtin_shufflevector(t1_, t3_, 2, 3, 10, 11, 6, 7, 14, 15); \
        const V8 u4_ = __builtin_shufflevector(t4_, t6_, 0, 1, 8, 9, 4, 5, 12, 13); \
        const V8 u5_ = __builtin_shufflevector(t4_, t6_, 2, 3, 10, 11, 6, 7, 14, 15); \
        const V8 u6_ = __builtin_shufflevector(t5_, t7_, 0, 1, 8, 9, 4, 5, 12, 13); \
        const V8 u7_ = __builtin_shufflevector(t5_, t7_, 2, 3, 10, 11, 6, 7, 14, 15); \
        r0 = __builtin_shufflevector(u0_, u4_, 0, 1, 2, 3, 8, 9, 10, 11);          \
        r4 = __builtin_shufflevector(u0_, u4_, 4, 5, 6, 7, 12, 13, 14, 15);        \
        r1 = __builtin_shufflevector(u1_, u5_, 0, 1, 2, 3, 8, 9, 10, 11);          \
        r5 = __builtin_shufflevector(u1_, u5_, 4, 5, 6, 7, 12, 13, 14, 15);        \
        r2 = __builtin_shufflevector(u2_, u6_, 0, 1, 2, 3, 8, 9, 10, 11);          \
        r6 = __builtin_shufflevector(u2_, u6_, 4, 5, 6, 7, 12, 13, 14, 15);        \
        r3 = __builtin_shufflevector(u3_, u7_, 0, 1, 2, 3, 8, 9, 10, 11);          \
        r7 = __builtin_shufflevector(u3_, u7_, 4, 5, 6, 7, 12, 13, 14, 15);        \
    } while (0)

// The final arrays (X[k] at order[k], for n >= 512) into natural order:
// X[k] at k of (zr, zi). In that order k = i + 8 c + (n/64) m (i below 8, c
// below n/512, m below 64) sits at (m5 + 2 m4) n/4 + 2^(L-5) rev3(i) +
// 16 rev(c) + rev4(m mod 16), with L = log2 n, m5 and m4 the top bits of m
// and rev a bit reversal. So for each c, every i and the four top bit pairs
// of m, 16 values lie side by side: eight rows of 16 (two halves of 8),
// transposed, give the eight k of each m together.
VANTOREL_FFT_CLONES
void NaturalOrder(const float* __restrict fromRe, const float* __restrict fromIm, float* __restrict zr,
                  float* __restrict zi, std::uint32_t n, unsigned log2n) {
    const std::uint32_t columns = n / 512;
    const unsigned columnBits = log2n - 9;
    const std::uint32_t rowStride = n >> 5;  // 2^(L-5)
    const std::uint32_t mStride = n / 64;
    static constexpr std::uint32_t kRev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    static constexpr std::uint32_t kRev4[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    // Two columns at a time, one after the other into the same output
    // lines, so that each line is written whole while it is in the cache
    // (the lines of one column lie 2^(L-6) floats apart, where a cache of
    // few ways would drop them before the next column came).
    const std::uint32_t step = std::min<std::uint32_t>(2, columns);
    for (std::uint32_t first = 0; first < columns; first += step) {
        for (std::uint32_t top = 0; top < 4; ++top) {
            // top = 2 m5 + m4: the quarter is m5 + 2 m4.
            const std::uint32_t quarter = (top >> 1) + 2 * (top & 1);
            for (int part = 0; part < 2; ++part) {
                const float* from = part == 0 ? fromRe : fromIm;
                float* to = part == 0 ? zr : zi;
                for (std::uint32_t half = 0; half < 2; ++half) {
                    for (std::uint32_t c = first; c < first + step; ++c) {
                        std::uint32_t revC = 0;
                        for (unsigned b = 0; b < columnBits; ++b) revC |= ((c >> b) & 1u) << (columnBits - 1 - b);
                        const float* at = from + static_cast<std::size_t>(quarter) * (n / 4) + 16 * static_cast<std::size_t>(revC) + 8 * half;
                        V8 r0, r1, r2, r3, r4, r5, r6, r7;
                        std::memcpy(&r0, at + kRev3[0] * rowStride, sizeof r0);
                        std::memcpy(&r1, at + kRev3[1] * rowStride, sizeof r1);
                        std::memcpy(&r2, at + kRev3[2] * rowStride, sizeof r2);
                        std::memcpy(&r3, at + kRev3[3] * rowStride, sizeof r3);
                        std::memcpy(&r4, at + kRev3[4] * rowStride, sizeof r4);
                        std::memcpy(&r5, at + kRev3[5] * rowStride, sizeof r5);
                        std::memcpy(&r6, at + kRev3[6] * rowStride, sizeof r6);
                        std::memcpy(&r7, at + kRev3[7] * rowStride, sizeof r7);
                        TRANSPOSE8(r0, r1, r2, r3, r4, r5, r6, r7);
                        // Column j of this half is position 8 half + j of
                        // the rows: m mod 16 = rev4(8 half + j).
                        float* const out = to + 8 * c + static_cast<std::size_t>(mStride) * 16 * top;
                        const std::uint32_t* rev = kRev4 + 8 * half;
                        std::memcpy(out + static_cast<std::size_t>(mStride) * rev[0], &r0, sizeof r0);
                        std::memcpy(out + static_cast<std::size_t>(mStride) * rev[1], &r1, sizeof r1);
                        std::memcpy(out + static_cast<std::size_t>(mStride) * rev[2], &r2, sizeof r2);
                        std::memcpy(out + static_cast<std::size_t>(mStride) * rev[3], &r3, sizeof r3);
                        std::memcpy(out + static_cast<std::size_t>(mStride) * rev[4], &r4, sizeof r4);
                        std::memcpy(out + static_cast<std::size_t>(mStride) * rev[5], &r5, sizeof r5);
                        std::memcpy(out + static_cast<std::size_t>(mStride) * rev[6], &r6, sizeof r6);
                        std::memcpy(out + static_cast<std::size_t>(mStride) * rev[7], &r7, sizeof r7);
                    }
                }
            }
        }
    }
}

// The split step from values in natural order, as SplitFromOrdered makes it.
VANTOREL_FFT_CLONES
void SplitFromNatural(const Plan& plan, const float* __restrict zr, const float* __restrict zi, float* __restrict out) {
    const std::uint32_t n = plan.n;
    const float* wrTable = plan.splitCos.data();
    const float* wiTable = plan.splitSin.data();
    out[0] = 2.0f * (zr[0] + zi[0]);
    out[1] = 2.0f * (zr[0] - zi[0]);
    std::uint32_t k = 1;
    // Eight k at a time and their partners n - k, below them in the output,
    // while the two groups stay apart.
    for (; k + 8 <= n / 2; k += 8) {
        V8 kr, ki, pr, pi;
        std::memcpy(&kr, zr + k, sizeof kr);
        std::memcpy(&ki, zi + k, sizeof ki);
        std::memcpy(&pr, zr + n - k - 7, sizeof pr);
        std::memcpy(&pi, zi + n - k - 7, sizeof pi);
        pr = __builtin_shufflevector(pr, pr, 7, 6, 5, 4, 3, 2, 1, 0);
        pi = __builtin_shufflevector(pi, pi, 7, 6, 5, 4, 3, 2, 1, 0);
        SPLIT_EIGHT(kr, ki, pr, pi, k);
    }
    for (; k <= n / 2; ++k) SPLIT_ONE(zr[k], zi[k], zr[n - k], zi[n - k], k);
}

// The complex transform of n interleaved values into this thread's work
// space: outRe and outIm point at the results there, in the order plan.order
// maps.
void TransformIntoWorkSpace(const Plan& plan, const float* data, std::uint32_t n, float*& outRe, float*& outIm) {
    float* work = WorkSpace(n);
    float* re = work;
    float* im = work + n;
    // The first stage splits the interleaved parts as it reads them, where it
    // runs on whole vectors.
    if (plan.radix2First && n / 2 >= 8) {
        const std::uint32_t half = n / 2;
        Radix2StageFromInterleaved(data, re, im, plan.radix2Twiddles.data(), plan.radix2Twiddles.data() + half, half);
        RunRadix4Stages(plan, 0, re, im, outRe, outIm);
    } else if (!plan.radix2First && !plan.stages.empty() && plan.stages[0].quarter >= 8) {
        Radix4StageFromInterleaved(data, re, im, plan.twiddles.data() + plan.stages[0].twiddleOffset,
                                   plan.stages[0].quarter);
        RunRadix4Stages(plan, 1, re, im, outRe, outIm);
    } else {
        Deinterleave(data, re, im, n);
        RunStages(plan, re, im, outRe, outIm);
    }
}

}  // namespace

void ComplexFFT(float* data, std::uint32_t n) {
    const Plan* plan = PlanForPoints(n);
    if (!plan) return;
    float* outRe = nullptr;
    float* outIm = nullptr;
    TransformIntoWorkSpace(*plan, data, n, outRe, outIm);
    for (std::uint32_t k = 0; k < n; ++k) {
        data[2 * k] = outRe[plan->order[k]];
        data[2 * k + 1] = outIm[plan->order[k]];
    }
}

void RealFFTSplit(float* data, std::uint32_t N) {
    const std::uint32_t n = N / 2;
    const Plan* plan = PlanForPoints(n);
    if (!plan) return;
    const float z0r = data[0], z0i = data[1];
    data[1] = 2.0f * (z0r - z0i);
    data[0] = 2.0f * (z0r + z0i);
    for (std::uint32_t k = 1; k <= n / 2; ++k) {
        const std::uint32_t i = 2 * k, p = N - i;
        const float wr = plan->splitCos[k], wi = plan->splitSin[k];
        const float sumR = data[i] + data[p], diffR = data[i] - data[p];
        const float sumI = data[i + 1] + data[p + 1], diffI = data[i + 1] - data[p + 1];
        const float tr = sumI * wr - diffR * wi;
        const float ti = -sumI * wi - diffR * wr;
        data[i] = sumR + tr;
        data[p] = sumR - tr;
        data[i + 1] = ti + diffI;
        data[p + 1] = ti - diffI;
    }
}

bool TFFT::IsSupportedSize(std::uint32_t n) { return n >= 4 && n % 2 == 0 && Supported(n / 2); }

void TFFT::Forward(float* data) const {
    const std::uint32_t n = m_nSize / 2;
    const Plan* plan = PlanForPoints(n);
    if (!plan) return;
    float* outRe = nullptr;
    float* outIm = nullptr;
    TransformIntoWorkSpace(*plan, data, n, outRe, outIm);
    if (n >= 512) {
        // From n = 512 on the values are put in natural order first, a
        // block at a time, into the arrays the stages are done with; the
        // split step then reads them in order rather than one by one.
        float* zr = WorkSpace(n);
        NaturalOrder(outRe, outIm, zr, zr + n, n, Log2(n));
        SplitFromNatural(*plan, zr, zr + n, data);
    } else {
        SplitFromOrdered(*plan, outRe, outIm, data);
    }
}
