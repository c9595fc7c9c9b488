/*
 * Reads and builds the bytes of a RIFF wave file on top of a POSIX file descriptor. The handle
 * does positioned I/O, so callers pass absolute offsets and no shared file position needs looking
 * after. The chunk walk reads eight-byte headers through it, and the layout reader uses that walk
 * to get from the WAVE form to its format and then its samples. The builders work purely in memory
 * and return byte arrays for the caller to write. The calibration part turns an older block into
 * the current two-record block and gives nameless channels a default name.
 */
#include "engine/WaveFileFormat.h"

#include "engine/CalibrationRecord.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

// The calibration block is the records' memory image, packed little-endian.
static_assert(std::endian::native == std::endian::little, "wave files hold little-endian records");

namespace wavefile {

// The result of the close is dropped here; a caller that must know whether it succeeded calls
// Close() first.
FileHandle::~FileHandle() {
    if (m_fd >= 0) ::close(m_fd);
}

// The descriptor already held is closed before the other one is taken over, and the source is set
// to -1 so that just one handle owns it. Without the self check, moving a handle onto itself would
// close its descriptor and then lose it.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileHandle FileHandle::OpenForReading(const std::filesystem::path& path) {
    return FileHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

FileHandle FileHandle::OpenForReadingAndWriting(const std::filesystem::path& path) {
    return FileHandle(::open(path.c_str(), O_RDWR | O_CLOEXEC));
}

// Returns the number of bytes read, which is less than count only when the file ends first, or -1
// on a closed handle or a read error. Bytes read before an error are not reported.
std::int64_t FileHandle::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    if (m_fd < 0) return -1;
    // Such an offset cannot be passed to pread; it counts as lying behind the end of the file, so
    // nothing is read and no error is reported.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            // A signal interrupted the call before it transferred anything; the same range is
            // tried again.
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

// A short read at the end of the file fails just like an error, though the buffer may already be
// partly filled.
bool FileHandle::ReadExactly(std::uint64_t offset, void* buffer, std::size_t count) const {
    return ReadAt(offset, buffer, count) == static_cast<std::int64_t>(count);
}

// Loops because pwrite may accept fewer bytes than asked. On false, a leading part of the bytes
// may already be in the file.
bool FileHandle::WriteAt(std::uint64_t offset, const void* bytes, std::size_t count) {
    if (m_fd < 0) return false;
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(m_fd, in + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // No progress without an error would otherwise keep the loop running for ever.
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::uint64_t> FileHandle::Size() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

// Sets the length both ways: a size beyond the current end extends the file with zero bytes.
bool FileHandle::Truncate(std::uint64_t size) {
    return m_fd >= 0 && ::ftruncate(m_fd, static_cast<off_t>(size)) == 0;
}


// Closing a handle that is not open counts as success, so repeated calls are harmless.
bool FileHandle::Close() {
    if (m_fd < 0) return true;
    const int fd = m_fd;
    // Cleared before the close, whatever its result: the system may give the number to another
    // file at once, and the destructor must not close that one.
    m_fd = -1;
    return ::close(fd) == 0;
}

std::uint16_t ReadU16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Lowest byte first: 44 AC 00 00 (hex) gives 0xAC44, or 44100. Each byte is widened to unsigned
// before its shift, so a top byte of 0x80 or more does not run into the sign bit of an int.
std::uint32_t ReadU32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void WriteU16(std::uint8_t* bytes, std::uint16_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteU32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Walks sibling chunks from begin, which must be the offset of a chunk header, and returns the
// first with this id. Bodies are stepped over, so chunks nested in them are not seen. A found
// chunk's size is as stored and may reach past end; callers check it. An unreadable header gives
// the same result as no match.
std::optional<Chunk> FindChunk(const FileHandle& file, std::uint32_t id, std::uint64_t begin, std::uint64_t end) {
    std::uint64_t offset = begin;
    // Each step moves at least 8 bytes forward, and offsets stay far below
    // 2^64 (a size adds at most 2^32), so the walk ends.
    while (offset + 8 <= end) {
        std::uint8_t header[8];
        if (!file.ReadExactly(offset, header, sizeof header)) return std::nullopt;
        Chunk chunk;
        chunk.headerOffset = offset;
        chunk.bodyOffset = offset + 8;
        chunk.size = ReadU32(header + 4);
        if (ReadU32(header) == id) return chunk;
        offset = chunk.End();
    }
    return std::nullopt;
}

std::optional<Chunk> FindTopLevelChunk(const FileHandle& file, std::uint32_t id) {
    const auto size = file.Size();
    if (!size) return std::nullopt;
    return FindChunk(file, id, 0, *size);
}

// Reads the first count bytes of the body. A longer chunk is accepted, a shorter one refused
// before the buffer is touched.
bool ReadChunkBody(const FileHandle& file, const Chunk& chunk, void* buffer, std::size_t count) {
    if (chunk.size < count) return false;
    return file.ReadExactly(chunk.bodyOffset, buffer, count);
}

// The chunks are taken in order, and the first one missing or malformed decides the error. The
// riff and data entries of layout are set only on success, while its format is already filled in
// when the error concerns the data.
LayoutError ReadWaveLayout(const FileHandle& file, WaveLayout& layout) {
    const auto fileSize = file.Size();
    if (!fileSize) return LayoutError::NoWaveForm;

    // The first RIFF form of type "WAVE" among the top-level chunks.
    std::optional<Chunk> riff;
    for (std::uint64_t offset = 0;;) {
        riff = FindChunk(file, FourCC("RIFF"), offset, *fileSize);
        if (!riff) return LayoutError::NoWaveForm;
        std::uint8_t type[4];
        if (riff->size >= 4 && ReadChunkBody(file, *riff, type, 4) && ReadU32(type) == FourCC("WAVE")) break;
        // A form of another type is skipped whole, and the search goes on behind it.
        offset = riff->End();
    }
    // The form's chunks are walked within the form and within the file.
    const std::uint64_t formEnd = std::min<std::uint64_t>(riff->bodyOffset + riff->size, *fileSize);

    // The four bytes skipped are the form type "WAVE", which stands before the first chunk.
    const auto fmt = FindChunk(file, FourCC("fmt "), riff->bodyOffset + 4, formEnd);
    if (!fmt) return LayoutError::NoFormat;
    // Shorter than the 16 bytes of a PCM format, or cut off by the end of
    // the file: the fields would be read from whatever follows.
    std::uint8_t body[16];
    if (fmt->size < sizeof body || fmt->bodyOffset + fmt->size > *fileSize ||
        !ReadChunkBody(file, *fmt, body, sizeof body)) {
        return LayoutError::BadFormat;
    }
    const std::uint16_t channels = ReadU16(body + 2);
    const std::uint32_t rate = ReadU32(body + 4);
    const std::uint16_t blockAlign = ReadU16(body + 12);
    if (channels == 0) return LayoutError::BadFormat;
    // The sample width comes from the frame size: a block align of 4 with 2 channels gives 2 bytes
    // per sample. Zero channels had to be refused above, before this division.
    layout.format.Set(static_cast<std::int32_t>(rate), channels, static_cast<std::uint16_t>(blockAlign / channels));

    // "data" only after "fmt ": one placed before it is not found.
    const auto data = FindChunk(file, FourCC("data"), fmt->End(), formEnd);
    if (!data) return LayoutError::NoData;
    if (data->size == 0) return LayoutError::EmptyData;
    if (data->bodyOffset + data->size > *fileSize) return LayoutError::DataBeyondFile;
    layout.riff = *riff;
    layout.data = *data;
    return LayoutError::None;
}

// The samples follow directly at offset 44. Both sizes are stored as given, so the caller keeps
// them consistent.
std::array<std::uint8_t, kHeaderSize> MakeHeader(const SampleFormat& format, std::uint32_t riffSize,
                                                 std::uint32_t dataBytes) {
    std::array<std::uint8_t, kHeaderSize> h{};
    const auto blockAlign = static_cast<std::uint16_t>(format.NumChannels * format.BytesPerSample);
    WriteU32(&h[0], FourCC("RIFF"));
    WriteU32(&h[4], riffSize);
    WriteU32(&h[8], FourCC("WAVE"));
    WriteU32(&h[12], FourCC("fmt "));
    WriteU32(&h[16], 16);
    WriteU16(&h[20], 1);  // PCM
    WriteU16(&h[22], format.NumChannels);
    WriteU32(&h[24], static_cast<std::uint32_t>(format.SamplingRate));
    // Bytes per second: 44100 frames of 4 bytes give 176400.
    WriteU32(&h[28], static_cast<std::uint32_t>(format.SamplingRate) * blockAlign);
    WriteU16(&h[32], blockAlign);
    WriteU16(&h[34], format.BitsPerSample);
    WriteU32(&h[36], FourCC("data"));
    WriteU32(&h[40], dataBytes);
    return h;
}

// The form size leaves out its own 8-byte header, so 36 of the 44 header bytes count, plus a pad
// byte after odd data: 5 data bytes give 36 + 5 + 1 = 42. The sum is made in 64 bits to detect
// overflow; 4294967258 data bytes is the most that fits.
std::optional<std::uint32_t> RiffSizeFor(std::uint64_t dataBytes) {
    const std::uint64_t size = 36 + dataBytes + (dataBytes & 1u);
    if (size > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(size);
}

std::array<std::uint8_t, 8> MakeChunkHeader(std::uint32_t id, std::uint32_t size) {
    std::array<std::uint8_t, 8> h{};
    WriteU32(&h[0], id);
    WriteU32(&h[4], size);
    return h;
}

// The float is stored by its bit pattern, so parsing returns exactly the same value.
std::array<std::uint8_t, kTimeStampSize> MakeTimeStampBody(const std::uint32_t timeStamp[2], float offset) {
    std::array<std::uint8_t, kTimeStampSize> body{};
    WriteU32(&body[0], timeStamp[0]);
    WriteU32(&body[4], timeStamp[1]);
    WriteU32(&body[8], std::bit_cast<std::uint32_t>(offset));
    return body;
}

void ParseTimeStampBody(const std::array<std::uint8_t, kTimeStampSize>& body, std::uint32_t timeStamp[2],
                        float& offset) {
    timeStamp[0] = ReadU32(&body[0]);
    timeStamp[1] = ReadU32(&body[4]);
    offset = std::bit_cast<float>(ReadU32(&body[8]));
}

namespace {

// Copies a text up to its first zero, never more than the field holds; no
// terminator is added when the text fills its field.
template <std::size_t N>
void CopyBoundedText(char (&field)[N], const std::uint8_t* source) {
    // Bytes behind the text are not cleared, so the field must be zeroed beforehand.
    for (std::size_t i = 0; i < N && source[i] != 0; ++i) field[i] = static_cast<char>(source[i]);
}

std::int32_t ReadI32(const std::uint8_t* bytes) { return static_cast<std::int32_t>(ReadU32(bytes)); }
float ReadF32(const std::uint8_t* bytes) { return std::bit_cast<float>(ReadU32(bytes)); }

void StoreRecordAt(CalibrationBlock& block, std::size_t offset, const CalibrationRecordPacked& record) {
    std::memcpy(block.data() + offset, &record, sizeof record);
}

}  // namespace

// The older block keeps one set of settings for both channels; only full scale, ratio and name
// exist per channel. The text at offset 4 moves to the front of the new block, and what is not
// filled stays zero.
CalibrationBlock ConvertOlderCalibration(const std::array<std::uint8_t, kOlderCalibrationSize>& older) {
    CalibrationBlock block{};
    const std::uint8_t* o = older.data();
    for (std::size_t i = 0; i < 260 && o[4 + i] != 0; ++i) block[i] = o[4 + i];

    CalibrationRecordPacked left{};
    left.IsEnabled = ReadI32(o + 0);
    left.RefLevel = ReadF32(o + 264);
    left.RefType = ReadI32(o + 268);
    left.RefUnits = ReadI32(o + 272);
    CopyBoundedText(left.LabelLinear, o + 276);
    CopyBoundedText(left.LabelLog, o + 336);
    left.LabelType = ReadI32(o + 396);
    left.PctFullScale = ReadF32(o + 400);
    left.CalRatio = ReadF32(o + 408);
    left.ConversionType = ReadI32(o + 416);
    left.IntegrationType = ReadI32(o + 420);
    CopyBoundedText(left.ChannelName, o + 424);

    // The right record starts as a copy of the left to take over the shared settings; then its own
    // values replace the copied ones.
    CalibrationRecordPacked right = left;
    right.PctFullScale = ReadF32(o + 404);
    right.CalRatio = ReadF32(o + 412);
    // Without this, a shorter right name would keep the tail of the left one: "Out" copied over
    // "Input A" would read "Outut A".
    std::memset(right.ChannelName, 0, sizeof right.ChannelName);
    CopyBoundedText(right.ChannelName, o + 464);

    StoreRecordAt(block, kLeftRecordOffset, left);
    StoreRecordAt(block, kRightRecordOffset, right);
    return block;
}

void NameUnnamedChannels(CalibrationBlock& block) {
    // Only the name and its terminator are written: the bytes behind them
    // travel with the block unchanged.
    const std::pair<std::size_t, std::string_view> channels[] = {{kLeftRecordOffset, "Left"},
                                                                 {kRightRecordOffset, "Right"}};
    for (const auto& [recordOffset, name] : channels) {
        const std::size_t at = recordOffset + offsetof(CalibrationRecordPacked, ChannelName);
        // A first byte of zero means an empty name; a channel that has one keeps it.
        if (block[at] != 0) continue;
        std::memcpy(block.data() + at, name.data(), name.size());
        block[at + name.size()] = 0;
    }
}

}  // namespace wavefile
