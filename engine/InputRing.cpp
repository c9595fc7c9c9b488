/*
 * Holds the latest input samples in a ring of separate left and right slots, written by one
 * producer and read by position or by time. Write stores samples first, then publishes fill count,
 * write index and a global time stamp. The read methods take fill and index once on entry and
 * return false when the wanted span isn't available. Build must succeed before anything can be
 * stored or read, since a length of 0 turns Write and the readers away.
 */
#include "engine/InputRing.h"

#include "platform/Clock.h"

#include <algorithm>
#include <new>

// Shared by every ring: a Write on one of them restamps it for all, and Drop leaves it as it is.
std::atomic<std::uint32_t> g_dwLastInputBufferTime{0};

std::uint32_t InputBufferTimeStamp() {
    const auto now = static_cast<std::uint32_t>(platform::MonotonicMilliseconds());
    return now == 0 ? 1 : now;  // 0 means no buffer yet
}

// Comparisons are strict, so 44100 and 48000 give 8192 frames while exactly 40000 gives 4096.
std::int32_t NominalInputBufferFrames(std::int32_t rate, std::int32_t blockSize) {
    if (rate > 200000) return blockSize;
    if (rate > 160000) return 32768;
    if (rate > 80000) return 16384;
    if (rate > 40000) return 8192;
    if (rate > 20000) return 4096;
    if (rate > 12000) return 2048;
    if (rate > 8000) return 1024;
    if (rate > 4000) return 512;
    if (rate > 1000) return 256;
    if (rate > 500) return 128;
    return 64;
}

// At least two buffers and at least 20 blocks. With 8192 frames, rate 44100 and multiplier 1,
// 441000 / 8192 truncates to 53 buffers, or 434176 frames. The 64-bit steps keep the product from
// overflowing before the clamp.
std::int32_t InputRingFrames(std::int32_t bufferFrames, std::int32_t rate, std::int32_t multiplier,
                             std::int32_t blockSize) {
    if (bufferFrames <= 0) return 0;
    const std::int64_t buffers =
        std::max<std::int64_t>(2, static_cast<std::int64_t>(multiplier) * rate * 10 / bufferFrames);
    std::int64_t frames = bufferFrames * buffers;
    frames = std::max<std::int64_t>(frames, static_cast<std::int64_t>(blockSize) * 20);
    return static_cast<std::int32_t>(std::min<std::int64_t>(frames, 0x7FFFFFFF));
}

// Old contents are lost even when this fails. The length is set last, after both arrays exist and
// are zeroed.
bool TInputRing::Build(std::int32_t frames) {
    Drop();
    if (frames <= 0) return false;
    m_pLeft.reset(new (std::nothrow) std::atomic<std::int32_t>[static_cast<std::size_t>(frames)]);
    m_pRight.reset(new (std::nothrow) std::atomic<std::int32_t>[static_cast<std::size_t>(frames)]);
    if (!m_pLeft || !m_pRight) {
        Drop();
        return false;
    }
    for (std::int32_t i = 0; i < frames; ++i) {
        m_pLeft[static_cast<std::size_t>(i)].store(0, std::memory_order_relaxed);
        m_pRight[static_cast<std::size_t>(i)].store(0, std::memory_order_relaxed);
    }
    m_nFrames = frames;
    return true;
}

void TInputRing::Drop() {
    m_pLeft.reset();
    m_pRight.reset();
    m_nFrames = 0;
    m_nFill.store(0, std::memory_order_release);
    m_nWriteIndex.store(0, std::memory_order_release);
}

// Unless channels is 2, only the first channel is stored, on the left, and the right slots keep
// their earlier values. The relaxed index load relies on there being a single writer.
void TInputRing::Write(const std::int32_t* interleaved, std::int32_t frames, int channels) {
    if (m_nFrames <= 0 || interleaved == nullptr || frames <= 0) return;
    std::int32_t w = m_nWriteIndex.load(std::memory_order_relaxed);
    const std::int32_t* frame = interleaved;
    if (channels == 2) {
        for (std::int32_t f = 0; f < frames; ++f, frame += 2) {
            m_pLeft[static_cast<std::size_t>(w)].store(frame[0], std::memory_order_relaxed);
            m_pRight[static_cast<std::size_t>(w)].store(frame[1], std::memory_order_relaxed);
            if (++w == m_nFrames) w = 0;
        }
    } else {
        for (std::int32_t f = 0; f < frames; ++f, frame += channels) {
            m_pLeft[static_cast<std::size_t>(w)].store(frame[0], std::memory_order_relaxed);
            if (++w == m_nFrames) w = 0;
        }
    }
    const std::int64_t fill = std::int64_t{m_nFill.load(std::memory_order_relaxed)} + frames;
    m_nFill.store(static_cast<std::int32_t>(std::min<std::int64_t>(m_nFrames, fill)), std::memory_order_release);
    m_nWriteIndex.store(w, std::memory_order_release);
    // Stored last, so a reader that acquires this stamp also sees the samples, fill and index
    // stored before it.
    g_dwLastInputBufferTime.store(InputBufferTimeStamp(), std::memory_order_release);
}

// Either destination may be null to skip that channel. The frame index isn't checked, so callers
// must keep it inside the ring.
void TInputRing::CopyFrame(std::int32_t frame, std::int32_t* left, std::int32_t* right, std::int32_t at) const {
    if (left) left[at] = m_pLeft[static_cast<std::size_t>(frame)].load(std::memory_order_relaxed);
    if (right) right[at] = m_pRight[static_cast<std::size_t>(frame)].load(std::memory_order_relaxed);
}

// Estimates the current position inside the newest buffer from the time since it arrived. With
// 8192 frames at 44100 and 100 ms gone, 4410 have elapsed, so the last sample returned lies 3782
// slots behind the write index. Once more than a buffer's length has elapsed, it returns false.
bool TInputRing::ReadLatestSamples(std::int32_t count, std::int32_t* left, std::int32_t* right,
                                   std::int32_t bufferFrames, std::int32_t rate) const {
    const std::uint32_t stamp = g_dwLastInputBufferTime.load(std::memory_order_acquire);
    const std::int32_t fill = Fill();
    const std::int32_t w = WriteIndex();
    const std::int32_t length = m_nFrames;
    if (stamp == 0 || length <= 0 || count <= 0 || fill < count) return false;
    const std::uint32_t sinceMs = InputBufferTimeStamp() - stamp;  // wraps like the 32-bit clock
    const auto elapsed = static_cast<std::int64_t>(static_cast<float>(sinceMs) * static_cast<float>(rate) / 1000.0f);
    const std::int64_t e = bufferFrames - elapsed;
    if (e < 0) return false;
    // At least one frame behind the write index: the slot at w is the one the
    // writer fills next, not data.
    std::int64_t n = w - std::max<std::int64_t>(e, 1);
    if (n < 0) {
        // Before the ring has filled once, nothing lies behind slot 0 to wrap into.
        if (fill < length) return false;
        n += length;
        if (n < 0) return false;
    }
    n = std::min<std::int64_t>(n, fill - 1);
    if (fill < length && n < count) return false;
    std::int64_t frame = n;
    // Walks backwards so that the newest sample lands at count - 1.
    for (std::int32_t i = count - 1; i >= 0; --i) {
        CopyFrame(static_cast<std::int32_t>(frame), left, right, i);
        if (--frame < 0) frame = fill - 1;
    }
    return true;
}

bool TInputRing::ReadSamplesAt(std::int32_t start, std::int32_t count, std::int32_t* left, std::int32_t* right) const {
    const std::int32_t fill = Fill();
    const std::int32_t w = WriteIndex();
    const std::int32_t length = m_nFrames;
    start = std::max(start, 0);
    if (length <= 0 || count <= 0 || start >= length || count > length) return false;
    if (fill < length && static_cast<std::int64_t>(start) + count > fill) return false;
    std::int32_t index = start;
    for (std::int32_t i = 0; i < count; ++i) {
        CopyFrame(index, left, right, i);
        index = (index + 1) % length;
        // Reaching the write index means the next slot is the oldest data, not a continuation.
        // Samples are already copied by then, so the output is valid only when true is returned.
        if (index == w) return false;
    }
    return true;
}

// All checks come before the copy, so a refusal leaves the outputs and nextIndex untouched.
bool TInputRing::ReadNextSamples(std::int32_t readIndex, std::int32_t count, std::int32_t* left, std::int32_t* right,
                                 std::int32_t* nextIndex) const {
    const std::int32_t fill = Fill();
    const std::int32_t w = WriteIndex();
    const std::int32_t length = m_nFrames;
    const std::int32_t c = std::max(readIndex, 0);
    if (length <= 0 || count <= 0 || c >= length || count > length) return false;
    std::int64_t end = static_cast<std::int64_t>(c) + count;
    if (fill < length) {
        if (fill < end) return false;
    } else {
        if (end > length) end -= length;
        if (end == c) return false;
        if (c < end && w >= c && w <= end) return false;
        // The span wraps here. With length 100, start 90 and count 20, end is 10, so the write
        // index must lie in 11 to 89.
        if (end < c && (w >= c || w <= end)) return false;
    }
    std::int32_t index = c;
    for (std::int32_t i = 0; i < count; ++i) {
        CopyFrame(index, left, right, i);
        index = (index + 1) % length;
    }
    if (nextIndex) *nextIndex = index;
    return true;
}

std::int32_t TInputRing::GetAvailableSamples(std::int32_t readIndex, std::int32_t maxCount) const {
    const std::int32_t fill = Fill();
    const std::int32_t w = WriteIndex();
    const std::int32_t length = m_nFrames;
    if (readIndex < 0 || maxCount <= 0 || length <= 0 || readIndex >= length) return 0;
    if (fill < length) {
        if (fill < static_cast<std::int64_t>(readIndex) + maxCount) return std::max(0, fill - readIndex);
        return maxCount;
    }
    // The inner remainder can be negative, hence the added length. With length 100, write index 11
    // and read index 90, -80 becomes 20.
    const std::int32_t ahead = ((w - readIndex - 1) % length + length) % length;
    return std::min(maxCount, ahead);
}
