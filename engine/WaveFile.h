#pragma once
// TWaveFile: a TWaveData bound to a wave file (layout in WaveFileFormat.h),
// held whole in memory (mode 0) or streamed from disk through an open work
// file (mode 1), with the two channels' calibration block.
//
// Work files are created exclusively (mkstemp, prefix "wav") in the temp
// folder: the temporary copy of a file opened with a work copy, and every new
// recording until its first save moves it onto the target name. The work
// file goes with the object when the wave is untitled or worked on as a copy;
// a named recording whose save did not reach the target keeps it (the only
// copy of the recording) and says where it is.
//
// No internal locking: a recording receives AppendSamples on the thread that
// handles the input device; its owner saves and destroys it on the window
// thread.

#include "engine/CalibrationRecord.h"
#include "engine/WaveData.h"
#include "engine/WaveFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

class TWaveFile : public TWaveData {
public:
    // Messages, shown with the error icon, captioned "Vantorel".
    static constexpr std::string_view kCaption = "Vantorel";
    static constexpr std::string_view kCloseFailed = "TWaveFile - failure on mmioClose()";
    static constexpr std::string_view kDeleteFailed = "TWaveFile - failure deleting temporary file";
    static constexpr std::string_view kNoDataChunk = "TWaveFile - invalid wave file data found (DATA section)";
    static constexpr std::string_view kNoMemory = "WAVE_DATA_MEMORY";
    static constexpr std::string_view kCopyFailed = "TWaveFile - failure copying temporary backup file.";
    static constexpr std::string_view kCalibrationChunkFailed = "Error on mmioCreateChunk() for Calibration data";
    static constexpr std::string_view kCalibrationWriteFailed = "Error writing Calibration data to wave file";
    static constexpr std::string_view kTimeStampChunkFailed = "Error on mmioCreateChunk() for time stamp data";
    static constexpr std::string_view kTimeStampWriteFailed = "Error writing time stamp data to wave file";
    static constexpr std::string_view kMetadataChunkFailed = "Error on mmioCreateChunk() for Metadata";
    static constexpr std::string_view kMetadataWriteFailed = "Error writing time Metadata to wave file";
    // A named recording destroyed before it reached its target; %s is the work
    // file, which is kept. Shown with the warning icon.
    static constexpr const char* kRecordingKept =
        "TWaveFile - the recording was not saved and is kept in the temporary file %s";

    // A new, untitled wave in memory (mode 0) with room for frames frames.
    // An empty tempFolder means the system's temporary folder.
    TWaveFile(std::uint32_t frames, SampleFormat format, const std::filesystem::path& tempFolder = {});
    // Opens an existing file in mode 0 (read whole) or 1 (streamed; with
    // workOnCopy on a temporary copy). m_bError reports failure; only a file
    // without a "data" chunk after "fmt " and a lack of memory show a message.
    TWaveFile(const std::filesystem::path& path, std::uint16_t mode, bool workOnCopy,
              const std::filesystem::path& tempFolder = {});
    // A new, untitled recording (mode 1) on a new temporary file.
    TWaveFile(SampleFormat format, bool workOnCopy, const std::filesystem::path& tempFolder = {});
    // Closes the work file. A temporary work file is deleted when the wave is
    // untitled or worked on as a copy; a named recording that was never moved
    // onto its target keeps it, with a message naming it.
    ~TWaveFile() override;

    // Mode 0: writes the whole file (refused while untitled). Mode 1: brings
    // the work file's sizes up to date, appends the extra chunks and moves or
    // copies the result onto the target. False when anything was not saved;
    // the old target then stays whole.
    bool Save();
    void SetFileName(const std::filesystem::path& name);
    std::filesystem::path GetFileName() const { return m_szFileName; }

    // Builds the calibration block from the two records (left at 260, right
    // at 894, every other byte zero) and stores it with SetCalibrationBlock.
    void SetCalibrationRecords(CalibrationRecord left, CalibrationRecord right);
    // Replaces the block. A different block marks the wave modified, unless
    // the wave holds no frames yet.
    void SetCalibrationBlock(const wavefile::CalibrationBlock& block);
    const wavefile::CalibrationBlock& GetCalibrationBlock() const { return m_CalibrationBlock; }
    // Channel 0 or 1 of the block into out; another channel leaves out as it is.
    void GetCalibrationRecord(CalibrationRecord& out, std::uint16_t channel) const;

    std::filesystem::path GetWorkFileName() const { return m_szWorkFileName; }
    std::int32_t GetDataOffset() const { return m_nDataOffset; }
    bool IsUntitled() const { return m_bUntitled; }
    bool IsCalibrationModified() const { return m_bCalibrationModified; }

    // Mode 1 acts on the work file; mode 0 on memory as TWaveData does.
    void SetPosition(std::uint32_t frame) override;
    float ReadSample(std::uint32_t frame, std::uint16_t channel, bool normalised) override;
    bool ReadFrames(void* buffer, std::uint32_t start, std::uint32_t count, std::uint16_t channel) override;
    void GetSegmentLevels(std::uint32_t first, std::uint32_t last, float& max, float& min, std::uint16_t channel,
                          bool normalised, bool rms) override;
    bool WriteSample(std::int32_t value, std::uint32_t frame, std::uint16_t channel) override;
    // Mode 1: appends the whole frames to the file at the position (the end
    // of the data while recording); the file's data size always covers them.
    // Refused when something other than samples lies behind the data.
    bool AppendSamples(const void* bytes, std::uint32_t byteCount) override;
    // Mode 1: writes bytes at the file pointer, raising the data size when
    // they reach past it. False without an open file or bytes, for 0 bytes,
    // while m_bRecordHold is set, or when the write fails (m_bError).
    bool WriteRaw(const void* bytes, std::uint32_t count);

    // The calibration block is present: read from the file or set.
    bool m_bHasCalibration = false;

protected:
    // Moves the work file onto the target; false when the file systems
    // differ (the save then copies).
    virtual bool RenameWorkFile(const std::filesystem::path& from, const std::filesystem::path& to);

private:
    // An extra chunk a save writes behind the form, with the messages for a
    // chunk that could not be begun and for one whose body was not written.
    struct ExtraChunk {
        std::uint32_t id;
        const std::uint8_t* body;
        std::size_t size;
        std::string_view startFailed;
        std::string_view writeFailed;
    };

    void InitialiseFileMembers(const std::filesystem::path& tempFolder);
    std::filesystem::path TempFolder() const;
    // Creates a new empty work file exclusively in the temp folder.
    wavefile::FileHandle CreateTemporaryWorkFile();
    // The extra chunks and the layout of an open file; a form without a
    // "data" chunk shows its message.
    wavefile::LayoutError ReadChunksAndLayout(const wavefile::FileHandle& file, wavefile::WaveLayout& layout);
    bool OpenWaveInMemory();
    bool OpenWaveStreaming();
    bool CreateStreamingWave(wavefile::FileHandle file);
    bool SaveInMemoryWave();
    bool SaveStreamingWave();
    bool CopyWaveWithChunks(const std::filesystem::path& source, const std::filesystem::path& target,
                            std::uint32_t frames);
    void ReadCalibrationChunk(const wavefile::FileHandle& file);
    void ReadTimeStampChunk(const wavefile::FileHandle& file);
    void ReadMetadataChunk(const wavefile::FileHandle& file);
    // Hands each extra chunk present to write, in file order (calibration,
    // time stamp, metadata), until write returns false; false then.
    bool ForEachExtraChunk(const std::function<bool(const ExtraChunk&)>& write) const;
    // Appends the extra chunks to the closed work file; false (with the
    // chunk's message) when one could not be written.
    bool AppendExtraChunks();
    // Writes value into the chunk's size field in the work file.
    bool WriteSizeField(const wavefile::Chunk& chunk, std::uint32_t value);
    bool IsStreamingOpen() const { return m_nFileMode == 1 && m_hmmio.IsOpen(); }
    std::uint64_t FrameOffset(std::uint32_t frame) const {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_nDataOffset)) +
               static_cast<std::uint64_t>(frame) * FrameSize();
    }

    bool m_bUntitled = false;
    bool m_bCalibrationModified = false;
    std::uint16_t m_nFileMode = 0;
    bool m_bRenameOnSave = false;
    bool m_bWorkOnCopy = false;
    // The work file is ours: a copy, or a recording not yet moved onto its
    // target (see the destructor for when it goes with the object).
    bool m_bWorkIsTemporary = false;
    std::filesystem::path m_szTempFolder;
    std::filesystem::path m_szFileName;
    std::filesystem::path m_szWorkFileName;
    std::int32_t m_nDataOffset = static_cast<std::int32_t>(wavefile::kHeaderSize);
    wavefile::CalibrationBlock m_CalibrationBlock{};
    wavefile::FileHandle m_hmmio;
    std::uint64_t m_nFilePointer = 0;  // mode 1: where WriteRaw writes next
    // Mode 1: the work file's form and "data" chunk with their sizes as last
    // written.
    wavefile::Chunk m_RiffChunk;
    wavefile::Chunk m_DataChunk;
    // The data has grown past the form's size field, rewritten at the save.
    bool m_bRiffSizeStale = false;
};
