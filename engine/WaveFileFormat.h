#pragma once
// The bytes of a wave file: a RIFF WAVE form with PCM samples, followed at the
// top level of the file by the numeric chunks 0x66 (calibration block, 2048
// bytes), 0x67 (time stamp, 16 bytes) and 0x68 (metadata, 2000 bytes); an
// older 0x65 calibration chunk (1024 bytes) is read and converted. All
// numbers little-endian.
//
// Files come from outside: every offset is 64-bit, every chunk is walked
// within its parent and the end of the file, and every read is bounded by
// the chunk it belongs to.

#include "engine/SampleFormat.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace wavefile {

inline constexpr std::uint32_t kCalibrationChunkId = 0x66;
inline constexpr std::uint32_t kTimeStampChunkId = 0x67;
inline constexpr std::uint32_t kMetadataChunkId = 0x68;
inline constexpr std::uint32_t kOlderCalibrationChunkId = 0x65;

inline constexpr std::size_t kCalibrationBlockSize = 2048;
inline constexpr std::size_t kOlderCalibrationSize = 1024;
inline constexpr std::size_t kTimeStampSize = 16;
inline constexpr std::size_t kMetadataSize = 2000;
inline constexpr std::size_t kHeaderSize = 44;  // first sample of every file written here
// Where the channels' CalibrationRecordPacked lie in the calibration block.
inline constexpr std::size_t kLeftRecordOffset = 260;
inline constexpr std::size_t kRightRecordOffset = 894;

using CalibrationBlock = std::array<std::uint8_t, kCalibrationBlockSize>;

// A four-character code ("RIFF", "fmt ") as the 32-bit number it reads as.
constexpr std::uint32_t FourCC(std::string_view code) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

// An open file with positioned reads and writes (no shared file pointer).
// Closes at destruction.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    static FileHandle OpenForReading(const std::filesystem::path& path);
    static FileHandle OpenForReadingAndWriting(const std::filesystem::path& path);

    bool IsOpen() const { return m_fd >= 0; }
    // Bytes read at offset (fewer at the end of the file; -1 on an error).
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
    // True when all count bytes were read.
    bool ReadExactly(std::uint64_t offset, void* buffer, std::size_t count) const;
    // True when all count bytes were written.
    bool WriteAt(std::uint64_t offset, const void* bytes, std::size_t count);
    // Size in bytes; nullopt when it cannot be known.
    std::optional<std::uint64_t> Size() const;
    bool Truncate(std::uint64_t size);
    // Closes the file; false when the close reported an error (data may not
    // have reached the disk).
    bool Close();

private:
    int m_fd = -1;
};

// A chunk: where its 8-byte header and its body lie, and the size its header
// gives (its body may be cut short by the end of the file).
struct Chunk {
    std::uint64_t headerOffset = 0;
    std::uint64_t bodyOffset = 0;
    std::uint32_t size = 0;
    // First byte after the body and its pad byte.
    std::uint64_t End() const { return bodyOffset + size + (size & 1u); }
};

// The first chunk with id among the chunks from begin up to end (headers
// that do not fit are not read); each other chunk is skipped whole, its size
// rounded up to even.
std::optional<Chunk> FindChunk(const FileHandle& file, std::uint32_t id, std::uint64_t begin, std::uint64_t end);

// The first top-level chunk with id. The RIFF form is skipped as one chunk,
// so chunks inside it are never found.
std::optional<Chunk> FindTopLevelChunk(const FileHandle& file, std::uint32_t id);

// Reads exactly count bytes of a chunk's body into buffer: false when the
// chunk is shorter or the file ends first.
bool ReadChunkBody(const FileHandle& file, const Chunk& chunk, void* buffer, std::size_t count);

// What a RIFF WAVE form says about its samples.
struct WaveLayout {
    Chunk riff;           // the form; its size field lies at riff.headerOffset + 4
    Chunk data;           // the "data" chunk; its body holds data.size bytes
    SampleFormat format;  // from rate, channels and block align / channels
};

enum class LayoutError { None, NoWaveForm, NoFormat, BadFormat, NoData, EmptyData, DataBeyondFile };

// Finds the first RIFF form of type "WAVE", its "fmt " chunk (at least 16
// bytes, wholly inside the file, a channel count above 0) and the "data"
// chunk after it (a size above 0, its body inside the file). The format tag
// and the bits are not examined.
LayoutError ReadWaveLayout(const FileHandle& file, WaveLayout& layout);

// The 44-byte header of a wave: RIFF size, "fmt " of 16 bytes, "data" of
// dataBytes. Writers set riffSize to 36 + D (+1 when D is odd), a recording
// in progress to 4.
std::array<std::uint8_t, kHeaderSize> MakeHeader(const SampleFormat& format, std::uint32_t riffSize,
                                                 std::uint32_t dataBytes);

// RIFF size of a wave with dataBytes of samples; nullopt when it does not fit
// 32 bits.
std::optional<std::uint32_t> RiffSizeFor(std::uint64_t dataBytes);

// The 8-byte header of a top-level chunk.
std::array<std::uint8_t, 8> MakeChunkHeader(std::uint32_t id, std::uint32_t size);

// Body of a 0x67 chunk: low word, high word, offset in seconds, 4 zero bytes.
std::array<std::uint8_t, kTimeStampSize> MakeTimeStampBody(const std::uint32_t timeStamp[2], float offset);
void ParseTimeStampBody(const std::array<std::uint8_t, kTimeStampSize>& body, std::uint32_t timeStamp[2],
                        float& offset);

// The calibration block of an older 0x65 chunk: channel 0's fields from the
// chunk, channel 1 a copy of channel 0 with its own PctFullScale, CalRatio
// and ChannelName, every other byte zero. Texts are copied up to their first
// zero, never beyond their field.
CalibrationBlock ConvertOlderCalibration(const std::array<std::uint8_t, kOlderCalibrationSize>& older);

// An empty ChannelName of channel 0 becomes "Left", of channel 1 "Right".
void NameUnnamedChannels(CalibrationBlock& block);

std::uint16_t ReadU16(const std::uint8_t* bytes);
std::uint32_t ReadU32(const std::uint8_t* bytes);
void WriteU16(std::uint8_t* bytes, std::uint16_t value);
void WriteU32(std::uint8_t* bytes, std::uint32_t value);

}  // namespace wavefile
