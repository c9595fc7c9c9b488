/*
 * Ties the sample buffer to a wave file in one of two modes. Mode 0 loads the data chunk into
 * memory and saves by writing a new file over the target; mode 1 leaves the samples in a work file
 * and reads and writes them there at offsets from the data chunk. A mode 1 save corrects the sizes
 * in the file and, when work file and target differ, closes it, appends the extra chunks, moves or
 * copies it to the target and opens it again. Flags for temporary, copied, renamed and untitled
 * files decide what becomes of the work file at a save and in the destructor. A new wave needs
 * SetFileName before it can be saved.
 */
#include "engine/WaveFile.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using wavefile::FileHandle;

namespace {

void ShowError(std::string_view text) {
    platform::ShowMessageBox(text, TWaveFile::kCaption, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Error);
}

// A new file created exclusively in folder from a mkstemp pattern; path
// receives its name. A closed handle when it cannot be made.
FileHandle CreateExclusive(const fs::path& folder, const std::string& prefix, fs::path& path) {
    std::string pattern = (folder / (prefix + "XXXXXX")).string();
    // mkstemp writes the chosen name over the six X characters, so it needs a writable array with
    // its own terminator.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) return FileHandle();
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    path = fs::path(buffer.data());
    return FileHandle(fd);
}

// A work file made by mkstemp is readable by its owner only; a file that
// becomes the target gets the permissions of a file created there.
void GiveTargetPermissions(const fs::path& path) {
    ::chmod(path.c_str(), static_cast<mode_t>(platform::NewFileMode()));
}

// Reads the whole of from in blocks, handing each to write(offset, bytes,
// count); false when a read or a write fails.
template <class Write>
bool CopyAll(const FileHandle& from, Write write) {
    // Blocks of 1 MiB keep the memory use the same for a file of any length.
    std::vector<std::uint8_t> buffer(1 << 20);
    for (std::uint64_t offset = 0;;) {
        const std::int64_t n = from.ReadAt(offset, buffer.data(), buffer.size());
        // A negative count is a failure and 0 is the end of the file; a short read is neither and
        // just moves the offset by what arrived.
        if (n < 0) return false;
        if (n == 0) return true;
        if (!write(offset, buffer.data(), static_cast<std::size_t>(n))) return false;
        offset += static_cast<std::uint64_t>(n);
    }
}

// Copies source over target through a new file in the target's folder, so
// a failed copy leaves the old target whole.
bool CopyFileOver(const fs::path& source, const fs::path& target) {
    const FileHandle from = FileHandle::OpenForReading(source);
    if (!from.IsOpen()) return false;
    platform::AtomicFileWriter to(target);
    if (!to.IsOpen()) return false;
    // As GiveTargetPermissions; a refused mode does not stop the copy.
    to.SetMode(platform::NewFileMode());
    const bool copied = CopyAll(from, [&](std::uint64_t, const std::uint8_t* bytes, std::size_t count) {
        return to.Write(bytes, count);
    });
    return copied && to.Commit();
}

// Same file when the file system says so: Linux names differ by case.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Compares the files themselves and not the spelling of their paths, so a link or a relative
    // path to the same file counts as the same. A target that does not exist yet counts as
    // different.
    const bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

void TWaveFile::InitialiseFileMembers(const fs::path& tempFolder) {
    m_szTempFolder = tempFolder;
    m_CalibrationBlock.fill(0);
    m_bHasCalibration = false;
    m_bCalibrationModified = false;
    // A wave made here has its samples right behind the header; opening a file replaces this with
    // the offset found there.
    m_nDataOffset = static_cast<std::int32_t>(wavefile::kHeaderSize);
}

fs::path TWaveFile::TempFolder() const {
    return m_szTempFolder.empty() ? platform::TemporaryFolder() : m_szTempFolder;
}

FileHandle TWaveFile::CreateTemporaryWorkFile() {
    fs::path path;
    FileHandle file = CreateExclusive(TempFolder(), "wav", path);
    // Name and flag are set together and only on success, so the destructor never deletes or
    // reports a work file that was not made.
    if (file.IsOpen()) {
        m_szWorkFileName = path;
        m_bWorkIsTemporary = true;
    }
    return file;
}

TWaveFile::TWaveFile(std::uint32_t frames, SampleFormat format, const fs::path& tempFolder)
    : TWaveData(frames, format) {
    InitialiseFileMembers(tempFolder);
    m_nFileMode = 0;
    // Save refuses the wave until SetFileName clears this flag.
    m_bUntitled = true;
    m_bRenameOnSave = true;
}

TWaveFile::TWaveFile(const fs::path& path, std::uint16_t mode, bool workOnCopy, const fs::path& tempFolder) {
    InitialiseFileMembers(tempFolder);
    m_nFileMode = mode;
    m_bWorkOnCopy = workOnCopy;
    m_szFileName = path;
    bool opened = false;
    // A mode other than 0 or 1 opens nothing and ends with m_bError set.
    if (mode == 0) {
        opened = OpenWaveInMemory();
    } else if (mode == 1) {
        if (workOnCopy) {
            // The original is only read here: its bytes go to a temporary file, and changes stay
            // there until a save carries them to the target.
            FileHandle copy = CreateTemporaryWorkFile();
            const FileHandle source = FileHandle::OpenForReading(path);
            opened = copy.IsOpen() && source.IsOpen() &&
                     CopyAll(source, [&](std::uint64_t offset, const std::uint8_t* bytes, std::size_t count) {
                         return copy.WriteAt(offset, bytes, count);
                     });
            // Close stands first so that it runs after a failed copy too, and a failed close makes
            // the copy count as failed. OpenWaveStreaming then opens the file again by its name.
            opened = copy.Close() && opened;
        } else {
            m_szWorkFileName = path;
            // Without a copy the named file is itself the work file, so WriteSample and
            // AppendSamples change it before any save.
            opened = true;
        }
        opened = opened && OpenWaveStreaming();
    }
    if (!opened) m_bError = true;
    // All frames of an opened file count as data, so that a save keeps its full length.
    m_nDataFrames = m_nFrames;
}

TWaveFile::TWaveFile(SampleFormat format, bool workOnCopy, const fs::path& tempFolder) : TWaveData(0, format) {
    InitialiseFileMembers(tempFolder);
    m_nFileMode = 1;
    m_bWorkOnCopy = workOnCopy;
    m_bRenameOnSave = true;
    m_bUntitled = true;
    // Samples go to a temporary file from the start; unless workOnCopy is set, the first save can
    // then rename that file to its final name instead of copying it.
    FileHandle file = CreateTemporaryWorkFile();
    if (!file.IsOpen() || !CreateStreamingWave(std::move(file))) m_bError = true;
}

TWaveFile::~TWaveFile() {
    // A failed close is reported and ends the destructor here, which leaves the work file on disk.
    if (m_hmmio.IsOpen() && !m_hmmio.Close()) {
        ShowError(kCloseFailed);
        return;
    }
    if (!m_bWorkIsTemporary || m_szWorkFileName.empty()) return;
    // An untitled recording has no target, and the changes in a working copy reach theirs only
    // through Save, so both files go with the object.
    if (m_bUntitled || m_bWorkOnCopy) {
        std::error_code ec;
        // A file that is already gone gives false without an error code and is not reported.
        if (!fs::remove(m_szWorkFileName, ec) && ec) ShowError(kDeleteFailed);
        return;
    }
    // A named recording that never reached its target: the work file is the
    // only copy of it and stays where it is.
    const std::string text = platform::Format(kRecordingKept, m_szWorkFileName.c_str());
    platform::Trace(text + "\n");
    platform::ShowMessageBox(text, kCaption, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Warning);
}

// ---------------------------------------------------------------------------
// Reading

void TWaveFile::ReadCalibrationChunk(const FileHandle& file) {
    m_CalibrationBlock.fill(0);
    m_bHasCalibration = false;
    if (const auto chunk = wavefile::FindTopLevelChunk(file, wavefile::kCalibrationChunkId)) {
        // Read into a local block first, so that a failed read cannot leave part of a chunk in the
        // member.
        wavefile::CalibrationBlock block{};
        if (wavefile::ReadChunkBody(file, *chunk, block.data(), block.size())) {
            m_CalibrationBlock = block;
            m_bHasCalibration = true;
        }
    }
    // The older chunk is consulted only when the current kind is absent or unreadable, and its
    // body is converted to the current layout.
    if (!m_bHasCalibration) {
        if (const auto chunk = wavefile::FindTopLevelChunk(file, wavefile::kOlderCalibrationChunkId)) {
            std::array<std::uint8_t, wavefile::kOlderCalibrationSize> older{};
            if (wavefile::ReadChunkBody(file, *chunk, older.data(), older.size())) {
                m_CalibrationBlock = wavefile::ConvertOlderCalibration(older);
                m_bHasCalibration = true;
            }
        }
    }
    // Runs after every outcome, so a block left at zeros for lack of a chunk passes through it as
    // well.
    wavefile::NameUnnamedChannels(m_CalibrationBlock);
}

void TWaveFile::ReadTimeStampChunk(const FileHandle& file) {
    m_TimeStamp[0] = m_TimeStamp[1] = 0;
    m_fTimeOffset = 0.0f;
    if (const auto chunk = wavefile::FindTopLevelChunk(file, wavefile::kTimeStampChunkId)) {
        std::array<std::uint8_t, wavefile::kTimeStampSize> body{};
        if (wavefile::ReadChunkBody(file, *chunk, body.data(), body.size())) {
            wavefile::ParseTimeStampBody(body, m_TimeStamp, m_fTimeOffset);
        }
    }
    // Set without a chunk too: the wave then carries a zero time stamp, which later saves write
    // like any other.
    m_bHasTimeStamp = true;
}

void TWaveFile::ReadMetadataChunk(const FileHandle& file) {
    m_Metadata.fill(0);
    if (const auto chunk = wavefile::FindTopLevelChunk(file, wavefile::kMetadataChunkId)) {
        std::array<std::uint8_t, wavefile::kMetadataSize> body{};
        if (wavefile::ReadChunkBody(file, *chunk, body.data(), body.size())) m_Metadata = body;
    }
    // As with the time stamp, a file without this chunk is treated as having a block of zeros.
    m_bHasMetadata = true;
}

wavefile::LayoutError TWaveFile::ReadChunksAndLayout(const FileHandle& file, wavefile::WaveLayout& layout) {
    // The extra chunks are read before the layout is judged, so these members are replaced even
    // when the layout is then refused.
    ReadCalibrationChunk(file);
    ReadTimeStampChunk(file);
    ReadMetadataChunk(file);
    const wavefile::LayoutError error = wavefile::ReadWaveLayout(file, layout);
    // Only a missing data chunk gets its message here; other layout errors go back to the caller
    // without one.
    if (error == wavefile::LayoutError::NoData) ShowError(kNoDataChunk);
    return error;
}

bool TWaveFile::OpenWaveInMemory() {
    FileHandle file = FileHandle::OpenForReading(m_szFileName);
    if (!file.IsOpen()) return false;
    wavefile::WaveLayout layout;
    if (ReadChunksAndLayout(file, layout) != wavefile::LayoutError::None) return false;
    // Must come before the frame count and Resize, which both work from the frame size of
    // m_Format.
    SetFormat(layout.format);

    // Whole frames only: a data size that is not a multiple of the block
    // align leaves its last bytes unread rather than past the memory.
    const std::uint32_t frames = BytesToFrames(layout.data.size);
    if (!Resize(frames)) {
        ShowError(kNoMemory);
        ReleaseSamples();
        return false;
    }
    // A data size of 1001 with four-byte frames gives 250 frames, and so 1000 bytes to read.
    const std::size_t bytes = static_cast<std::size_t>(frames) * FrameSize();
    if (bytes > 0 && !file.ReadExactly(layout.data.bodyOffset, m_pData.get(), bytes)) {
        // A partly filled block is dropped, so a wave that failed to open holds no frames.
        ReleaseSamples();
        return false;
    }
    // Only the member is held to 32 bits; the samples were read at the full 64-bit offset just
    // above.
    m_nDataOffset = static_cast<std::int32_t>(std::min<std::uint64_t>(layout.data.bodyOffset,
                                                                       std::numeric_limits<std::int32_t>::max()));
    m_nFrames = frames;
    // The flag starts out true in every wave; one just loaded matches its file.
    m_bModified = false;
    return true;
}

// Leaves m_nDataFrames alone: the constructor sets it to the full length afterwards, while a save
// that reopens its file relies on the count staying.
bool TWaveFile::OpenWaveStreaming() {
    m_hmmio = FileHandle::OpenForReadingAndWriting(m_szWorkFileName);
    if (!m_hmmio.IsOpen()) return false;
    wavefile::WaveLayout layout;
    const wavefile::LayoutError error = ReadChunksAndLayout(m_hmmio, layout);
    // The data offset is kept in 32 bits; samples placed beyond 2 GiB are refused.
    if (error != wavefile::LayoutError::None ||
        layout.data.bodyOffset > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        // Closed again so that later calls, which test IsOpen, refuse to work on a file whose
        // layout was not accepted.
        m_hmmio.Close();
        return false;
    }
    SetFormat(layout.format);
    m_RiffChunk = layout.riff;
    m_DataChunk = layout.data;
    // The RIFF size is taken as the file states it; growing the data marks it stale.
    m_bRiffSizeStale = false;
    m_nDataBytes = layout.data.size;
    m_nDataOffset = static_cast<std::int32_t>(layout.data.bodyOffset);
    m_nFrames = BytesToFrames(layout.data.size);
    // The file pointer at the first sample and position 0 below name the same place; the two must
    // agree before any append.
    m_nFilePointer = layout.data.bodyOffset;
    m_nPosition = 0;
    m_bModified = false;
    return true;
}

bool TWaveFile::CreateStreamingWave(FileHandle file) {
    m_hmmio = std::move(file);
    const auto header = wavefile::MakeHeader(m_Format, 4, 0);
    if (!m_hmmio.Truncate(0) || !m_hmmio.WriteAt(0, header.data(), header.size())) {
        m_hmmio.Close();
        m_bError = true;
        return false;
    }
    // Header at 0, body at 8 and a size of 4, which covers only the form type until the save
    // computes the real size.
    m_RiffChunk = {0, 8, 4};
    m_bRiffSizeStale = true;  // a recording's RIFF size is set at its save
    // The 8-byte data chunk header is the last part of the file header, so samples begin at
    // kHeaderSize.
    m_DataChunk = {wavefile::kHeaderSize - 8, wavefile::kHeaderSize, 0};
    m_nDataOffset = static_cast<std::int32_t>(wavefile::kHeaderSize);
    m_nFilePointer = wavefile::kHeaderSize;
    m_nFrames = 0;
    m_nDataBytes = 0;
    m_nPosition = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Samples in mode 1

void TWaveFile::SetPosition(std::uint32_t frame) {
    if (m_nFileMode != 1) {
        TWaveData::SetPosition(frame);
        return;
    }
    if (!m_hmmio.IsOpen()) return;
    // The pointer counts bytes and the position counts frames. They must move together, because
    // WriteRaw writes at the pointer while AppendSamples counts on from the position.
    m_nFilePointer = FrameOffset(frame);
    m_nPosition = frame;
}

float TWaveFile::ReadSample(std::uint32_t frame, std::uint16_t channel, bool normalised) {
    if (m_nFileMode != 1) return TWaveData::ReadSample(frame, channel, normalised);
    const auto zero = static_cast<float>(m_Format.ZeroValue);
    if (!m_hmmio.IsOpen() || frame >= m_nFrames) return zero;
    // Eight bytes hold two channels of four bytes; the limit below keeps a larger frame size from
    // overrunning the array.
    std::uint8_t bytes[8] = {};
    const std::size_t frameSize = std::min<std::size_t>(FrameSize(), sizeof bytes);
    const std::int64_t n = m_hmmio.ReadAt(FrameOffset(frame), bytes, frameSize);
    const std::size_t at = static_cast<std::size_t>(ChannelIndex(channel)) * m_Format.BytesPerSample;
    // A short read at the end of the file still serves if it covers the wanted sample: with two
    // channels of two bytes, 2 bytes are enough for channel 0 but channel 1 needs 4.
    if (n <= 0 || static_cast<std::size_t>(n) < at + m_Format.BytesPerSample) return zero;
    return SampleResult(m_Format.DecodeStoredSample(bytes + at), channel, normalised);
}

bool TWaveFile::ReadFrames(void* buffer, std::uint32_t start, std::uint32_t count, std::uint16_t channel) {
    if (m_nFileMode != 1) return TWaveData::ReadFrames(buffer, start, count, channel);
    if (!m_hmmio.IsOpen() || buffer == nullptr) return false;
    if (static_cast<std::uint64_t>(start) + count > m_nFrames) return false;
    if (m_Format.NumChannels == 2 && channel > 2) return false;
    if (count == 0) return true;  // nothing to read, and no block to copy from
    // Whole frames are read even when one channel is wanted, which takes a single read;
    // CopyFramesOut then picks the channel out.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(count) * FrameSize());
    if (!m_hmmio.ReadExactly(FrameOffset(start), block.data(), block.size())) return false;
    CopyFramesOut(block.data(), count, channel, buffer);
    return true;
}

void TWaveFile::GetSegmentLevels(std::uint32_t first, std::uint32_t last, float& max, float& min,
                                 std::uint16_t channel, bool normalised, bool rms) {
    if (m_nFileMode != 1) {
        TWaveData::GetSegmentLevels(first, last, max, min, channel, normalised, rms);
        return;
    }
    if (!m_hmmio.IsOpen() || m_nFrames == 0 || first > m_nFrames - 1) return;
    last = std::min(last, m_nFrames - 1);
    const std::uint32_t count = last > first ? last - first : 0;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(count) * FrameSize());
    // An empty span skips the read and is still measured, with a count of 0. A failed read returns
    // with max and min untouched.
    if (!block.empty() && !m_hmmio.ReadExactly(FrameOffset(first), block.data(), block.size())) return;
    LevelsOfBlock(block.data(), count, max, min, channel, normalised, rms);
}

bool TWaveFile::WriteSample(std::int32_t value, std::uint32_t frame, std::uint16_t channel) {
    if (m_nFileMode != 1) return TWaveData::WriteSample(value, frame, channel);
    if (!m_hmmio.IsOpen() || frame >= m_nFrames) return false;
    if (m_Format.BytesPerSample == 1 && std::abs(static_cast<std::int64_t>(value)) > 255) return false;
    std::uint8_t bytes[8] = {};
    const std::size_t frameSize = std::min<std::size_t>(FrameSize(), sizeof bytes);
    // The whole frame is read, changed and written back: encoding replaces the bytes of one
    // channel, and the other channel returns as it was.
    if (!m_hmmio.ReadExactly(FrameOffset(frame), bytes, frameSize)) return false;
    const std::size_t at = static_cast<std::size_t>(ChannelIndex(channel)) * m_Format.BytesPerSample;
    m_Format.EncodeStoredSample(value, bytes + at);
    if (!m_hmmio.WriteAt(FrameOffset(frame), bytes, frameSize)) {
        m_bError = true;
        return false;
    }
    m_bModified = true;
    m_nDataFrames = std::max(m_nDataFrames, frame);
    return true;
}

bool TWaveFile::WriteRaw(const void* bytes, std::uint32_t count) {
    if (!IsStreamingOpen() || bytes == nullptr || count == 0 || m_bRecordHold) return false;
    // After a seek the pointer can lie inside the existing data; a write that ends there changes
    // no size.
    const std::uint64_t end = m_nFilePointer + count;
    const std::uint64_t dataEnd = m_DataChunk.bodyOffset + m_DataChunk.size;
    if (end > dataEnd) {
        // Growing the data must neither overwrite chunks behind it nor give
        // sizes that no longer fit their 32-bit fields.
        const auto fileSize = m_hmmio.Size();
        // The extra 1 allows for the pad byte behind odd-sized data: data ending at 1045 in a file
        // of 1046 bytes may still grow, over the pad.
        if (!fileSize || *fileSize > dataEnd + 1) return false;
        constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
        // The second test counts one byte more than the data, for the pad byte that an odd size
        // will need inside the form.
        if (end - m_DataChunk.bodyOffset > kMax32 || end + 1 - m_RiffChunk.bodyOffset > kMax32) return false;
    }
    if (!m_hmmio.WriteAt(m_nFilePointer, bytes, count)) {
        m_bError = true;
        return false;
    }
    // Moved only after the write succeeded, so a failed write leaves the pointer in step with the
    // position.
    m_nFilePointer = end;
    if (end > dataEnd) {
        m_DataChunk.size = static_cast<std::uint32_t>(end - m_DataChunk.bodyOffset);
        // The data size in the file follows each growth, so a recording that ends before its save
        // still states how many samples it holds. The RIFF size waits for the save.
        if (!WriteSizeField(m_DataChunk, m_DataChunk.size)) {
            m_bError = true;
            return false;
        }
        m_bRiffSizeStale = true;
    }
    return true;
}

bool TWaveFile::AppendSamples(const void* bytes, std::uint32_t byteCount) {
    if (m_nFileMode != 1) return TWaveData::AppendSamples(bytes, byteCount);
    // Whole frames only, so that the file pointer stays on a frame.
    const std::uint32_t frames = BytesToFrames(byteCount);
    // Less than one whole frame comes to 0 bytes, which WriteRaw refuses, so the call returns
    // false.
    if (!WriteRaw(bytes, frames * FrameSize())) return false;
    // Counted up directly and not through SetPosition, because WriteRaw has already moved the file
    // pointer by the same amount.
    m_nPosition += frames;
    // Overwriting after a seek back does not lengthen the wave: from position 90 of 100 frames, 10
    // more change nothing here and 20 more give 110.
    if (m_nPosition > m_nFrames) {
        m_nFrames = m_nPosition;
        m_nDataBytes = m_nFrames * FrameSize();
    }
    m_bModified = true;
    m_nDataFrames = std::max(m_nDataFrames, m_nPosition);
    return true;
}

// ---------------------------------------------------------------------------
// Names and calibration

void TWaveFile::SetFileName(const fs::path& name) {
    m_szFileName = name;
    // This also changes what the destructor does: unless it is a working copy, a temporary work
    // file that never reached its target is now kept and reported, not deleted.
    m_bUntitled = false;
}

void TWaveFile::SetCalibrationRecords(CalibrationRecord left, CalibrationRecord right) {
    // Starts from zeros, so everything outside the two records is cleared and not carried over
    // from the present block.
    wavefile::CalibrationBlock block{};
    const CalibrationRecordPacked packedLeft = ToPacked(left);
    const CalibrationRecordPacked packedRight = ToPacked(right);
    std::memcpy(block.data() + wavefile::kLeftRecordOffset, &packedLeft, sizeof packedLeft);
    std::memcpy(block.data() + wavefile::kRightRecordOffset, &packedRight, sizeof packedRight);
    SetCalibrationBlock(block);
}

void TWaveFile::SetCalibrationBlock(const wavefile::CalibrationBlock& block) {
    if (block != m_CalibrationBlock) {
        m_bCalibrationModified = true;
        m_bModified = true;
    }
    // Without frames there is nothing to save yet, so a new recording can be given its calibration
    // without counting as changed. The block itself is still kept.
    if (m_nFrames == 0) {
        m_bCalibrationModified = false;
        m_bModified = false;
    }
    m_bHasCalibration = true;
    m_CalibrationBlock = block;
}

void TWaveFile::GetCalibrationRecord(CalibrationRecord& out, std::uint16_t channel) const {
    // For any other channel out keeps what the caller put in it.
    if (channel > 1) return;
    CalibrationRecordPacked packed;
    const std::size_t offset = channel == 0 ? wavefile::kLeftRecordOffset : wavefile::kRightRecordOffset;
    std::memcpy(&packed, m_CalibrationBlock.data() + offset, sizeof packed);
    out = FromPacked(packed);
}

bool TWaveFile::RenameWorkFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // A rename cannot cross file systems; the error code lets the caller fall back to a copy.
    fs::rename(from, to, ec);
    return !ec;
}

// ---------------------------------------------------------------------------
// Saving

bool TWaveFile::Save() {
    if (m_nFileMode == 0) return SaveInMemoryWave();
    if (m_nFileMode == 1) return SaveStreamingWave();
    return false;
}

bool TWaveFile::SaveInMemoryWave() {
    if (m_bUntitled || m_szFileName.empty()) return false;
    // Never more frames than the memory holds.
    const std::uint32_t frames = std::min(m_nDataFrames, m_nFrames);
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(frames) * FrameSize();
    // Settled before the writer is made, because the header goes out first and already carries the
    // final sizes.
    const auto riffSize = wavefile::RiffSizeFor(dataBytes);
    if (!riffSize) {
        m_bError = true;
        return false;
    }

    // Written beside the target and renamed over it: a failed save leaves the
    // old file whole.
    platform::AtomicFileWriter file(m_szFileName);
    if (!file.IsOpen()) {
        m_bError = true;
        return false;
    }
    // As GiveTargetPermissions; a refused mode does not stop the save.
    file.SetMode(platform::NewFileMode());

    const auto header = wavefile::MakeHeader(m_Format, *riffSize, static_cast<std::uint32_t>(dataBytes));
    const std::uint8_t pad = 0;
    // Chunks start at even offsets, so odd data gets a pad byte that its size does not count: 1001
    // bytes are followed by one zero.
    if (!file.Write(header.data(), header.size()) ||
        (dataBytes > 0 && !file.Write(m_pData.get(), static_cast<std::size_t>(dataBytes))) ||
        ((dataBytes & 1u) && !file.Write(&pad, 1))) {
        m_bError = true;
        return false;
    }

    const bool chunksWritten = ForEachExtraChunk([&](const ExtraChunk& chunk) {
        const auto chunkHeader = wavefile::MakeChunkHeader(chunk.id, static_cast<std::uint32_t>(chunk.size));
        if (!file.Write(chunkHeader.data(), chunkHeader.size())) {
            ShowError(chunk.startFailed);
            return false;
        }
        if (!file.Write(chunk.body, chunk.size)) {
            ShowError(chunk.writeFailed);
            return false;
        }
        return true;
    });
    // The callback has already shown its message. Leaving before Commit means the new file does
    // not replace the old one.
    if (!chunksWritten) return false;
    if (!file.Commit()) {
        m_bError = true;
        return false;
    }
    m_bModified = false;
    m_bUntitled = false;
    return true;
}

// Both save paths take their chunks from here, which keeps the order the same: calibration, time
// stamp, metadata. The first write that returns false ends the run.
bool TWaveFile::ForEachExtraChunk(const std::function<bool(const ExtraChunk&)>& write) const {
    if (m_bHasCalibration &&
        !write({wavefile::kCalibrationChunkId, m_CalibrationBlock.data(), m_CalibrationBlock.size(),
                kCalibrationChunkFailed, kCalibrationWriteFailed})) {
        return false;
    }
    if (m_bHasTimeStamp) {
        // The chunk handed to write only points at this body, so the body has to live until the
        // call returns.
        const auto body = wavefile::MakeTimeStampBody(m_TimeStamp, m_fTimeOffset);
        if (!write({wavefile::kTimeStampChunkId, body.data(), body.size(), kTimeStampChunkFailed,
                    kTimeStampWriteFailed})) {
            return false;
        }
    }
    return !m_bHasMetadata || write({wavefile::kMetadataChunkId, m_Metadata.data(), m_Metadata.size(),
                                     kMetadataChunkFailed, kMetadataWriteFailed});
}

bool TWaveFile::AppendExtraChunks() {
    FileHandle file = FileHandle::OpenForReadingAndWriting(m_szWorkFileName);
    const auto size = file.Size();
    if (!file.IsOpen() || !size) {
        // Reported as the first chunk, which could not be begun.
        ForEachExtraChunk([](const ExtraChunk& chunk) {
            ShowError(chunk.startFailed);
            return false;
        });
        return false;
    }
    std::uint64_t end = *size;
    const bool ok = ForEachExtraChunk([&](const ExtraChunk& chunk) {
        const auto header = wavefile::MakeChunkHeader(chunk.id, static_cast<std::uint32_t>(chunk.size));
        if (!file.WriteAt(end, header.data(), header.size()) ||
            !file.WriteAt(end + header.size(), chunk.body, chunk.size)) {
            // A half-written chunk would describe bytes that are not there.
            file.Truncate(end);
            ShowError(chunk.writeFailed);
            return false;
        }
        // Moves on only when header and body are both written, so the next chunk starts right
        // behind a whole one.
        end += header.size() + chunk.size;
        return true;
    });
    // Close stands first so that the file is closed even after a chunk failed.
    return file.Close() && ok;
}

bool TWaveFile::WriteSizeField(const wavefile::Chunk& chunk, std::uint32_t value) {
    std::uint8_t field[4];
    wavefile::WriteU32(field, value);
    // The size field follows the four-byte chunk id.
    return m_hmmio.WriteAt(chunk.headerOffset + 4, field, sizeof field);
}

bool TWaveFile::SaveStreamingWave() {
    if (!m_hmmio.IsOpen()) return true;
    if (m_bUntitled || m_szFileName.empty()) return false;

    // Remembered because both the SetPosition below and the reopening after the save move it.
    const std::uint32_t position = m_nPosition;
    // The data chunk's size: the frames that hold data, with a pad byte when
    // odd. A file we did not build keeps a size that already covers them
    // (a partial last frame included), so that an unchanged file keeps its bytes.
    SetPosition(m_nDataFrames);
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(m_nDataFrames) * FrameSize();
    if (dataBytes > std::numeric_limits<std::uint32_t>::max()) return false;
    // With 1001 data bytes in the file and 250 four-byte frames dataBytes is 1000: an opened file
    // keeps its 1001, while a recording still to be renamed is set to 1000.
    if (dataBytes > m_DataChunk.size || (m_bRenameOnSave && dataBytes != m_DataChunk.size)) {
        bool ok = WriteSizeField(m_DataChunk, static_cast<std::uint32_t>(dataBytes));
        if (ok && (dataBytes & 1u)) {
            const std::uint8_t pad = 0;
            ok = m_hmmio.WriteAt(m_DataChunk.bodyOffset + dataBytes, &pad, 1);
        }
        if (!ok) {
            m_bError = true;
            return false;
        }
        m_bRiffSizeStale = true;
        m_DataChunk.size = static_cast<std::uint32_t>(dataBytes);
    }
    // A work file of ours whose data runs past the end of its form (a RIFF
    // size that was never brought up to date) gets a form that holds the
    // data, so that the extra chunks go behind the samples, not over them.
    if (m_bWorkIsTemporary &&
        m_DataChunk.bodyOffset + m_DataChunk.size > m_RiffChunk.bodyOffset + m_RiffChunk.size) {
        m_bRiffSizeStale = true;
    }
    // The data is the last chunk of the form once it has grown: the form
    // ends with it.
    auto writeRiffSize = [&] {
        if (!m_bRiffSizeStale) return true;
        const std::uint64_t dataEnd = m_DataChunk.bodyOffset + m_DataChunk.size;
        const std::uint64_t formEnd = dataEnd + (m_DataChunk.size & 1u);
        const std::uint8_t pad = 0;
        if (formEnd != dataEnd && !m_hmmio.WriteAt(dataEnd, &pad, 1)) return false;
        // A data body at 44 with 1001 bytes ends at 1045 and its pad at 1046; less the RIFF body
        // offset of 8 the size is 1038.
        const std::uint64_t size = formEnd - m_RiffChunk.bodyOffset;
        if (size > std::numeric_limits<std::uint32_t>::max()) return false;
        if (!WriteSizeField(m_RiffChunk, static_cast<std::uint32_t>(size))) return false;
        m_RiffChunk.size = static_cast<std::uint32_t>(size);
        // Cleared only after the field is written, so a failure leaves the size marked as stale.
        m_bRiffSizeStale = false;
        return true;
    };

    // The samples are already in the target, so no copy is made and the file stays open.
    if (SameFile(m_szWorkFileName, m_szFileName)) {
        if (!writeRiffSize()) {
            m_bError = true;
            return false;
        }
        m_bModified = false;
        return true;
    }

    if (!writeRiffSize()) {
        m_hmmio.Close();
        m_bError = true;
        return false;
    }
    // The extra chunks of a work file of ours go right behind its form:
    // chunks of an earlier save (or of the file it copies) would otherwise be
    // found first when the file is read again.
    if (m_bWorkIsTemporary) {
        const auto fileSize = m_hmmio.Size();
        // The comparison keeps Truncate from lengthening a file whose form claims more bytes than
        // it has.
        if (fileSize && m_RiffChunk.End() < *fileSize) m_hmmio.Truncate(m_RiffChunk.End());
    }
    // AppendExtraChunks opens the file again by name, and the rename or copy after it needs
    // everything written, so the handle is closed first.
    if (!m_hmmio.Close()) {
        ShowError(kCloseFailed);
        return false;
    }

    bool ok = true;
    if (m_bHasCalibration || m_bHasTimeStamp || m_bHasMetadata) ok = AppendExtraChunks();

    if (m_bWorkOnCopy) {
        // The copy stands before ok so that it is made even when an extra chunk failed; the result
        // is then still false. The work file stays temporary and serves the next save too.
        ok = CopyWaveWithChunks(m_szWorkFileName, m_szFileName, m_nDataFrames) && ok;
    } else if (m_bRenameOnSave) {
        // After a rename or a copy the target takes over as the work file and is no longer
        // temporary, so the destructor leaves it alone and the next save finds both names to be
        // the same file.
        if (RenameWorkFile(m_szWorkFileName, m_szFileName)) {
            GiveTargetPermissions(m_szFileName);
            m_szWorkFileName = m_szFileName;
            m_bWorkIsTemporary = false;
        } else if (CopyFileOver(m_szWorkFileName, m_szFileName)) {
            std::error_code ec;
            fs::remove(m_szWorkFileName, ec);
            m_szWorkFileName = m_szFileName;
            m_bWorkIsTemporary = false;
        } else {
            // Name and flag of the work file stay as they were, so the recording is still there
            // for another attempt.
            ShowError(kCopyFailed);
            ok = false;
        }
    } else {
        if (CopyWaveWithChunks(m_szWorkFileName, m_szFileName, m_nDataFrames)) {
            // From here on work continues in the new file, and the one opened before is left
            // behind.
            m_szWorkFileName = m_szFileName;
        } else {
            ok = false;
        }
    }

    const bool calibrationModified = m_bCalibrationModified;
    // Opens whichever file the branches above settled on, also after a failed copy, so that the
    // samples stay readable. This resets the position, the chunk records and m_bModified.
    if (!OpenWaveStreaming()) {
        m_bError = true;
        return false;
    }
    m_bCalibrationModified = calibrationModified;
    Seek(position);
    if (!ok) {
        // The reopening cleared this flag, but the save is not complete.
        m_bModified = true;
        return false;
    }
    // Cleared only after full success; until then the work file still counts as one to be renamed.
    m_bRenameOnSave = false;
    m_bModified = false;
    return true;
}

bool TWaveFile::CopyWaveWithChunks(const fs::path& source, const fs::path& target, std::uint32_t frames) {
    // With no changed calibration, time stamp or metadata to put in, the bytes of the source
    // already are the wanted file.
    if (!m_bCalibrationModified && !m_bHasTimeStamp && !m_bHasMetadata) return CopyFileOver(source, target);

    TWaveFile from(source, 1, false, {});
    // A new recording that does not work on a copy: its save goes through the rename branch, so it
    // does not come back into this method.
    TWaveFile to(from.GetFormat(), false, {});
    if (from.m_bError || to.m_bError) return false;
    to.SetFileName(target);
    if (m_bHasCalibration) to.SetCalibrationBlock(m_CalibrationBlock);
    if (m_bHasTimeStamp) {
        to.m_TimeStamp[0] = m_TimeStamp[0];
        to.m_TimeStamp[1] = m_TimeStamp[1];
        to.m_fTimeOffset = m_fTimeOffset;
        to.m_bHasTimeStamp = true;
    }
    if (m_bHasMetadata) {
        to.m_Metadata = m_Metadata;
        to.m_bHasMetadata = true;
    }
    // Set by hand because SetCalibrationBlock clears it on a wave that has no frames yet.
    to.m_bModified = true;

    constexpr std::uint32_t kBlockFrames = 4096;
    // The caller's count may exceed what the source holds when reopened, and ReadFrames refuses a
    // range beyond the end.
    frames = std::min(frames, from.GetNumFrames());
    std::vector<std::uint8_t> block(from.FramesToBytes(kBlockFrames));
    bool ok = true;
    for (std::uint32_t start = 0; ok && start < frames;) {
        const std::uint32_t n = std::min(kBlockFrames, frames - start);
        // Channel 2 asks for whole interleaved frames, the form AppendSamples takes. 10000 frames
        // go over as 4096, 4096 and 1808.
        ok = from.ReadFrames(block.data(), start, n, 2);
        if (ok) ok = to.AppendSamples(block.data(), from.FramesToBytes(n));
        start += n;
    }
    // The source is its own target, so this takes the short path of the save; with its sizes
    // unchanged nothing is written.
    const bool fromSaved = from.Save();
    // Not attempted after a failed copy, so the target never receives part of a wave.
    const bool toSaved = ok && to.Save();
    // The new file is a scratch copy: what it holds is still in the source,
    // so one that did not reach the target goes with it.
    if (!toSaved) to.m_bUntitled = true;
    return ok && fromSaved && toSaved;
}
