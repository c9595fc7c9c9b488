#pragma once
// The sound ports' input ring: the last ~10 s of both channels as integer
// samples, written by one thread (the device's callback or the window
// thread's buffer handler) and read by the window thread. The writer stores
// the samples, then publishes fill and write index with release; readers load
// them once per call with acquire. Readers never block and never index
// outside the ring: too little data is a false result.

#include <atomic>
#include <cstdint>
#include <memory>

// Monotonic milliseconds (32 bits, wrapping) when any input last put a buffer
// into its ring; 0 until the first buffer. Written by the input writers with
// release, read by the readers with acquire.
extern std::atomic<std::uint32_t> g_dwLastInputBufferTime;
// The monotonic clock as a 32-bit time stamp, never 0.
std::uint32_t InputBufferTimeStamp();

// Nominal buffer frames B by rate (Hz); above 200000 Hz the block size.
std::int32_t NominalInputBufferFrames(std::int32_t rate, std::int32_t blockSize);
// L = B x max(2, floor(multiplier x rate x 10 / B)), and at least 20 blocks.
std::int32_t InputRingFrames(std::int32_t bufferFrames, std::int32_t rate, std::int32_t multiplier,
                             std::int32_t blockSize);

class TInputRing {
public:
    // Replaces the ring by frames silent frames; fill and write index 0.
    // False (no ring) when frames is not positive or memory is short. Only
    // while no writer runs.
    bool Build(std::int32_t frames);
    void Drop();
    bool Exists() const { return m_nFrames > 0; }

    // Writer thread: appends frames of interleaved samples (channel 0, and
    // channel 1 when channels is 2) and stamps g_dwLastInputBufferTime.
    void Write(const std::int32_t* interleaved, std::int32_t frames, int channels);

    // The N frames ending one nominal buffer (bufferFrames, less the time
    // since the last buffer at rate Hz) behind the write index. Fails before
    // the first buffer, when no buffer came for longer than one buffer, or
    // with too little data.
    bool ReadLatestSamples(std::int32_t count, std::int32_t* left, std::int32_t* right, std::int32_t bufferFrames,
                           std::int32_t rate) const;
    // count frames from start; fails when the read would reach the write index.
    bool ReadSamplesAt(std::int32_t start, std::int32_t count, std::int32_t* left, std::int32_t* right) const;
    // count frames forward from readIndex; nextIndex gets the index after them.
    bool ReadNextSamples(std::int32_t readIndex, std::int32_t count, std::int32_t* left, std::int32_t* right,
                         std::int32_t* nextIndex) const;
    // Frames readable from readIndex, at most maxCount; never negative.
    std::int32_t GetAvailableSamples(std::int32_t readIndex, std::int32_t maxCount) const;

    std::int32_t Frames() const { return m_nFrames; }
    std::int32_t Fill() const { return m_nFill.load(std::memory_order_acquire); }
    std::int32_t WriteIndex() const { return m_nWriteIndex.load(std::memory_order_acquire); }

private:
    void CopyFrame(std::int32_t frame, std::int32_t* left, std::int32_t* right, std::int32_t at) const;

    std::int32_t m_nFrames = 0;  // L; set while no writer runs
    // Samples: written by the writer, read by the reader, each whole (relaxed;
    // fill and write index order them).
    std::unique_ptr<std::atomic<std::int32_t>[]> m_pLeft;
    std::unique_ptr<std::atomic<std::int32_t>[]> m_pRight;
    std::atomic<std::int32_t> m_nFill{0};
    std::atomic<std::int32_t> m_nWriteIndex{0};
};
