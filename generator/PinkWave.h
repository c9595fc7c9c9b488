#pragma once
// The pink-noise source PINKWAVE: the bytes of a RIFF WAVE file (PCM, mono,
// 44100 Hz, 16 bits) with a 44-byte header, whose samples the pink-noise
// builder plays as a raw list of values at whatever rate the generator runs.
//
// Our own source is made here rather than shipped: one cycle of 2^20 values
// whose spectrum falls exactly 3 dB per octave from 10 Hz (at 44100 Hz) up to
// half the rate, with random phases, so that it loops without a seam. It is
// made once per process (about 8 MB of work space for a moment) and shared.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class PinkWave {
public:
    // bytes: a whole wave file image, header included.
    explicit PinkWave(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    // The size of the image in bytes (the resource's size).
    std::size_t Size() const { return m_bytes.size(); }

    // The values the builder cycles through: ((size - 44) div 2) - 20, less
    // one when that is odd; 0 when the image is too short to hold any.
    std::uint32_t CycleValues() const;

    // The signed 16-bit value at byte 44 + 2i (little-endian); i below
    // CycleValues.
    std::int16_t Value(std::uint32_t i) const {
        const std::size_t at = 44 + 2 * static_cast<std::size_t>(i);
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(m_bytes[at] | (m_bytes[at + 1] << 8)));
    }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Values in one cycle of our own source, and the image size that gives it.
inline constexpr std::uint32_t kPinkWaveCycle = 1u << 20;
inline constexpr std::size_t kPinkWaveBytes = 44 + 2 * (static_cast<std::size_t>(kPinkWaveCycle) + 20);

// Makes our own source: a valid wave file whose data chunk holds the cycle
// followed by its first 20 values again. Empty when the work space cannot be
// had.
std::vector<std::uint8_t> MakePinkWaveImage();

// The program's PINKWAVE resource, made on first use and kept for the rest of
// the run; null when it cannot be made (no memory). Any thread.
std::shared_ptr<const PinkWave> LoadPinkWave();
