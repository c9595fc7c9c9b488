// Wave file access: saving in memory and streaming, work files, the
// chunk-preserving copy, failures that must be reported, and files that
// another program (sox) must read.

#include "engine/WaveFile.h"
#include "platform/Process.h"
#include "tests/engine/WaveBytes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;
using namespace wavebytes;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

// Drives TWaveFile in both its modes, in memory and streamed from disk, and checks results through
// the bytes on disk, the files left in each folder and the message boxes shown. Test data is
// mostly a ramp whose samples encode their frame number, so a misplaced read or write shows up as
// a wrong value. Waves are often created in an inner block, because the work file is dealt with on
// destruction and the checks must come after that. Expected sizes build on a 44-byte header: 12
// for RIFF and WAVE, 24 for the fmt chunk, 8 for the data header.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

// Interleaved 16-bit frames whose samples say where they are: left f, right -f.
std::vector<std::int16_t> Ramp(std::uint32_t frames, std::uint32_t first = 0) {
    std::vector<std::int16_t> s;
    for (std::uint32_t f = first; f < first + frames; ++f) {
        // The remainder keeps the value inside the 16-bit range, so long ramps repeat: frame 30001
        // holds 1 and -1 again.
        s.push_back(static_cast<std::int16_t>(f % 30000));
        // The remainder is unsigned, so it is made signed before it is negated; frame 7 yields the
        // pair 7, -7.
        s.push_back(static_cast<std::int16_t>(-static_cast<std::int32_t>(f % 30000)));
    }
    return s;
}

// googletest builds a new fixture for each test, so both folders start empty. Work files and saved
// files get separate folders so that a plain file count tells a leftover work file from a saved
// wave.
class WaveFileAccess : public testing::Test {
protected:
    fs::path PathOf(const std::string& name) const { return m_target.Path() / name; }
    // A finished stereo 16-bit file of frames frames.
    fs::path WriteRampFile(const std::string& name, std::uint32_t frames) const {
        const auto ramp = Ramp(frames);
        // Two bytes per sample, taken in the byte order of the machine; this equals the
        // little-endian order of a wave file only on a little-endian host.
        const std::string samples(reinterpret_cast<const char*>(ramp.data()), ramp.size() * 2);
        const fs::path path = PathOf(name);
        WriteBytes(path, RiffWave(Chunk("fmt ", FmtBody(2, 48000, 2)) + Chunk("data", samples)));
        return path;
    }
    TempFolder m_temp;    // work files
    TempFolder m_target;  // files saved
    MessageBoxRecorder m_boxes;
};

// Without a name, Save must return false and create nothing in either folder. Giving the same
// object a name is enough to make the next Save succeed, so the refused one must leave the wave
// usable.
TEST_F(WaveFileAccess, NewInMemoryWaveIsNotSavedBeforeItHasAName) {
    TWaveFile wave(10, SampleFormat(48000, 1, 2), m_temp.Path());
    EXPECT_TRUE(wave.IsUntitled());
    EXPECT_FALSE(wave.Save());
    EXPECT_TRUE(FilesIn(m_target.Path()).empty());
    EXPECT_TRUE(FilesIn(m_temp.Path()).empty());
    wave.SetFileName(PathOf("named.wav"));
    EXPECT_TRUE(wave.Save());
    EXPECT_FALSE(wave.IsUntitled());
    EXPECT_EQ(FilesIn(m_target.Path()).size(), 1u);
}

// Calibration counts as a change only when there are frames for it to apply to and the records
// differ from those held. A wave of zero frames still takes the records, but neither modified flag
// is raised.
TEST_F(WaveFileAccess, CalibrationFlagsFollowTheFrames) {
    CalibrationRecord record;
    record.IsEnabled = 1;
    record.CalRatio = 2.0f;
    TWaveFile empty(0, SampleFormat(48000, 2, 2));
    // Cleared by hand, so that the checks below see only what SetCalibrationRecords does to the
    // flag.
    empty.m_bModified = false;
    empty.SetCalibrationRecords(record, record);
    EXPECT_TRUE(empty.m_bHasCalibration);
    EXPECT_FALSE(empty.m_bModified);
    EXPECT_FALSE(empty.IsCalibrationModified());

    TWaveFile full(4, SampleFormat(48000, 2, 2));
    full.m_bModified = false;
    full.SetCalibrationRecords(CalibrationRecord{}, CalibrationRecord{});  // the block it already holds
    EXPECT_FALSE(full.m_bModified);
    full.SetCalibrationRecords(record, record);
    EXPECT_TRUE(full.m_bModified);
    EXPECT_TRUE(full.IsCalibrationModified());
}

TEST_F(WaveFileAccess, UntitledRecordingLeavesNoFileBehind) {
    {
        // The work file exists as soon as the recording is constructed, before a sample arrives.
        // The inner block then ends the recording's life, so the folder can be checked after the
        // destructor has run.
        TWaveFile recording(SampleFormat(48000, 2, 2), false, m_temp.Path());
        ASSERT_FALSE(recording.m_bError);
        const auto files = FilesIn(m_temp.Path());
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].filename().string().substr(0, 3), "wav");
        const auto ramp = Ramp(100);
        // The length is in bytes: 100 frames of 2 channels with 2 bytes each make 400.
        EXPECT_TRUE(recording.AppendSamples(ramp.data(), 400));
    }
    EXPECT_TRUE(FilesIn(m_temp.Path()).empty());
    // An untitled recording is dropped silently; a box saying its file was kept would contradict
    // the empty folder.
    for (const auto& box : m_boxes.Shown()) EXPECT_EQ(box.text.find("kept"), std::string::npos) << box.text;
}

TEST_F(WaveFileAccess, WorkFilesAreDistinct) {
    // The vector holds all sixteen recordings open at once. If each were destroyed in its turn, a
    // name could be used again without any clash to detect.
    std::vector<std::unique_ptr<TWaveFile>> recordings;
    std::set<fs::path> names;
    for (int i = 0; i < 16; ++i) {
        recordings.push_back(std::make_unique<TWaveFile>(SampleFormat(48000, 1, 2), false, m_temp.Path()));
        ASSERT_FALSE(recordings.back()->m_bError);
        names.insert(recordings.back()->GetWorkFileName());
    }
    // The set merges equal names, so sixteen entries mean no duplicate; the folder count confirms
    // that each name stands for a file of its own.
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(FilesIn(m_temp.Path()).size(), 16u);
}

// Follows one recording through its whole life: blocks appended to the work file, the first save
// that moves it to its target, and a second save with nothing new. The object must stay usable
// across the move, with its position and frame count intact.
TEST_F(WaveFileAccess, RecordingGrowsOnDiskAndMovesOntoItsTarget) {
    TWaveFile recording(SampleFormat(48000, 2, 2), false, m_temp.Path());
    ASSERT_FALSE(recording.m_bError);
    const fs::path work = recording.GetWorkFileName();
    for (std::uint32_t block = 0; block < 5; ++block) {
        // Each block continues the ramp, so block 2 holds frames 2000 to 2999. A block written at
        // the wrong offset would break the value read at frame 4321 below.
        const auto ramp = Ramp(1000, block * 1000);
        ASSERT_TRUE(recording.AppendSamples(ramp.data(), 4000));
        // The data size always covers what was written; the RIFF size waits for the save.
        const std::string bytes = ReadBytes(work);
        // Offset 40 is the size field of the data chunk: 4000 after the first block, 12000 after
        // the third. Reading the file while the recording is open also shows that the size does
        // not wait for the file to be closed.
        EXPECT_EQ(ReadLe32(bytes, 40), (block + 1) * 4000);
        // A RIFF size of 4 covers just the WAVE form type, so until the save it says nothing about
        // the chunks that follow.
        EXPECT_EQ(ReadLe32(bytes, 4), 4u);
    }
    EXPECT_EQ(recording.GetNumFrames(), 5000u);
    EXPECT_EQ(recording.GetDataFrames(), 5000u);
    EXPECT_EQ(recording.ReadSample(4321, 1, false), -4321.0f);
    EXPECT_EQ(recording.GetPosition(), 5000u);  // reading leaves the position

    recording.SetFileName(PathOf("recording.wav"));
    ASSERT_TRUE(recording.Save());
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(FilesIn(m_temp.Path()).empty());
    EXPECT_FALSE(recording.m_bModified);
    EXPECT_EQ(recording.GetPosition(), 5000u);
    // After the move the target itself is the work file, which is why destroying the object must
    // not delete it.
    EXPECT_EQ(recording.GetWorkFileName(), PathOf("recording.wav"));

    const std::string bytes = ReadBytes(PathOf("recording.wav"));
    ASSERT_EQ(bytes.size(), 44u + 20000u);
    // The RIFF size leaves out its own 8-byte header: 20044 bytes on disk give 20036.
    EXPECT_EQ(ReadLe32(bytes, 4), 36u + 20000u);
    TWaveFile back(PathOf("recording.wav"), 0, false);
    ASSERT_FALSE(back.m_bError);
    EXPECT_EQ(back.GetNumFrames(), 5000u);
    EXPECT_EQ(back.GetSample(4999, 0, false), 4999.0f);

    // Later saves go to the target itself.
    EXPECT_TRUE(recording.Save());
    EXPECT_EQ(ReadBytes(PathOf("recording.wav")), bytes);
}

// Three mono frames of 3 bytes give an odd data size, so this covers the pad byte along with the
// calibration chunk. The chunk must start on the even offset after the pad and lie outside the
// RIFF size.
TEST_F(WaveFileAccess, RecordingWithCalibrationGetsItsChunkBehindTheForm) {
    TWaveFile recording(SampleFormat(8000, 1, 3), false, m_temp.Path());
    // Three little-endian 24-bit samples with the values 1, 2 and 3.
    const std::uint8_t frames[9] = {1, 0, 0, 2, 0, 0, 3, 0, 0};
    ASSERT_TRUE(recording.AppendSamples(frames, 9));
    CalibrationRecord left;
    left.IsEnabled = 1;
    SetFieldText(left.ChannelName, "Mic");
    recording.SetCalibrationRecords(left, CalibrationRecord{});
    recording.SetFileName(PathOf("cal.wav"));
    ASSERT_TRUE(recording.Save());
    const std::string bytes = ReadBytes(PathOf("cal.wav"));
    // 44 header bytes, 9 data bytes and 1 pad byte make 54; the calibration chunk adds an 8-byte
    // header and 2048 bytes of content.
    ASSERT_EQ(bytes.size(), 54u + 2056u);
    // 4 for the form type, 24 for fmt, 8 for the data header, 9 for the data and 1 for the pad:
    // the form ends at byte 54, exactly where the calibration begins.
    EXPECT_EQ(ReadLe32(bytes, 4), 46u);
    EXPECT_EQ(bytes[53], '\0');
    EXPECT_EQ(bytes.substr(54, 8), NumericId(0x66) + Le32(2048));
    TWaveFile back(PathOf("cal.wav"), 0, false);
    ASSERT_TRUE(back.m_bHasCalibration);
    CalibrationRecord read;
    back.GetCalibrationRecord(read, 0);
    EXPECT_EQ(FieldText(read.ChannelName), "Mic");
    EXPECT_EQ(back.GetSample(2, 0, false), 3.0f);
}

// Makes the move of the work file fail without touching the disk, so that Save has to fall back on
// copying. The inherited constructors let it stand in wherever a plain TWaveFile is built.
class FailingRename : public TWaveFile {
public:
    using TWaveFile::TWaveFile;

protected:
    bool RenameWorkFile(const fs::path&, const fs::path&) override { return false; }
};

TEST_F(WaveFileAccess, FailedRenameCopiesOntoTheTargetAndDeletesTheWorkFile) {
    // The target already exists, so the copy must replace its contents, not just create a new
    // file.
    WriteBytes(PathOf("target.wav"), "old contents");
    FailingRename recording(SampleFormat(48000, 2, 2), false, m_temp.Path());
    const auto ramp = Ramp(300);
    ASSERT_TRUE(recording.AppendSamples(ramp.data(), 1200));
    recording.SetFileName(PathOf("target.wav"));
    ASSERT_TRUE(recording.Save());
    EXPECT_TRUE(FilesIn(m_temp.Path()).empty());
    TWaveFile back(PathOf("target.wav"), 0, false);
    ASSERT_FALSE(back.m_bError);
    EXPECT_EQ(back.GetNumFrames(), 300u);
    EXPECT_EQ(back.GetSample(299, 1, false), -299.0f);
    // The fallback succeeded, so the user is not told about the failed rename.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Here the rename and the copy both fail, the copy because the target's folder does not exist.
// Save reports the first box; destroying the object brings the second, which tells the user where
// the samples remain.
TEST_F(WaveFileAccess, FailedSaveOfANamedRecordingKeepsItsWorkFileAndSaysWhere) {
    // Declared outside the block because the path is needed after the recording is gone.
    fs::path work;
    {
        FailingRename recording(SampleFormat(48000, 1, 2), false, m_temp.Path());
        const std::int16_t samples[4] = {1, 2, 3, 4};
        ASSERT_TRUE(recording.AppendSamples(samples, sizeof samples));
        recording.SetFileName(PathOf("no such folder") / "target.wav");
        EXPECT_FALSE(recording.Save());
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown()[0].text, TWaveFile::kCopyFailed);
        EXPECT_TRUE(recording.m_bModified);
        // The recording is still readable from its work file.
        EXPECT_EQ(recording.ReadSample(3, 0, false), 4.0f);
        work = recording.GetWorkFileName();
    }
    // The only copy of the recording stays, and the message names it.
    EXPECT_EQ(FilesIn(m_temp.Path()), std::vector<fs::path>{work});
    // Asserted before the index below is used: one box from the failed save, one from the
    // destruction.
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_NE(m_boxes.Shown()[1].text.find(work.string()), std::string::npos) << m_boxes.Shown()[1].text;
    EXPECT_EQ(m_boxes.Shown()[1].icon, platform::MessageBoxIcon::Warning);
    // Opens the leftover work file like any other wave, which shows that it is a complete file and
    // not just raw samples.
    TWaveFile kept(work, 0, false);
    ASSERT_FALSE(kept.m_bError);
    EXPECT_EQ(kept.GetNumFrames(), 4u);
    EXPECT_EQ(kept.GetSample(3, 0, false), 4.0f);
}

// The counterpart of the kept recording: in these two cases no unique, named recording is lost, so
// the work file is deleted and no box may speak of a kept file.
TEST_F(WaveFileAccess, WorkFilesOfUntitledAndCopiedWavesGoWithTheObject) {
    {
        // Untitled: nothing was ever asked to be kept.
        TWaveFile recording(SampleFormat(48000, 1, 2), false, m_temp.Path());
        const std::int16_t samples[2] = {1, 2};
        ASSERT_TRUE(recording.AppendSamples(samples, sizeof samples));
        EXPECT_EQ(FilesIn(m_temp.Path()).size(), 1u);
    }
    EXPECT_TRUE(FilesIn(m_temp.Path()).empty());
    {
        // Worked on as a copy whose save failed: the opened file still holds
        // what was saved before.
        const fs::path source = WriteRampFile("source.wav", 100);
        // The third argument asks for a work copy, which goes into the folder given last; the
        // source file is not written to by the edit that follows.
        TWaveFile copy(source, 1, true, m_temp.Path());
        ASSERT_FALSE(copy.m_bError);
        ASSERT_TRUE(copy.WriteSample(7, 5, 0));
        copy.SetFileName(PathOf("no such folder") / "copy.wav");
        EXPECT_FALSE(copy.Save());
    }
    EXPECT_TRUE(FilesIn(m_temp.Path()).empty());
    for (const auto& box : m_boxes.Shown()) EXPECT_EQ(box.text.find("kept"), std::string::npos) << box.text;
}

TEST_F(WaveFileAccess, StreamingFileOpenedInPlaceKeepsItsBytes) {
    // Puts chunks in every awkward place: before the data, behind it inside the form, and behind
    // the form. The 14 data bytes are no multiple of the 4-byte frame, so two bytes are left over
    // that must survive as well.
    WriteBytes(PathOf("inplace.wav"), RiffWave(Chunk("fmt ", FmtBody(2, 8000, 2)) + Chunk("LIST", "INFOabcd") +
                                              Chunk("data", std::string(14, '\x02')) + Chunk("LIST", "tail")) +
                                          Chunk(NumericId(0x99), "xyz"));
    const std::string before = ReadBytes(PathOf("inplace.wav"));
    {
        TWaveFile wave(PathOf("inplace.wav"), 1, false, m_temp.Path());
        ASSERT_FALSE(wave.m_bError);
        EXPECT_EQ(wave.GetNumFrames(), 3u);  // 14 bytes: three whole frames
        EXPECT_EQ(wave.GetWorkFileName(), PathOf("inplace.wav"));
        // With nothing changed, Save succeeds and must leave the file byte for byte as it was, the
        // last comparison being made after the object has closed it.
        EXPECT_TRUE(wave.Save());
        // Samples cannot be appended over the chunks behind the data.
        const std::int16_t frame[2] = {9, 9};
        wave.SeekToEnd();
        EXPECT_FALSE(wave.AppendSamples(frame, sizeof frame));
    }
    EXPECT_EQ(ReadBytes(PathOf("inplace.wav")), before);
}

// A streamed wave whose data holds less than one frame reads zero frames as
// nothing at all.
TEST_F(WaveFileAccess, StreamingReadOfNoFramesCopiesNothing) {
    // One channel with 3 bytes per sample needs 3 bytes for a frame, but the data chunk holds a
    // single one, so the frame count is 0.
    WriteBytes(PathOf("part.wav"), RiffWave(Chunk("fmt ", FmtBody(1, 48000, 3)) + Chunk("data", "\x01")));
    TWaveFile wave(PathOf("part.wav"), 1, false, m_temp.Path());
    ASSERT_FALSE(wave.m_bError);
    EXPECT_EQ(wave.GetNumFrames(), 0u);
    std::uint8_t buffer[4] = {7, 7, 7, 7};
    // A request for zero frames succeeds for each channel value tried, whereas asking for one
    // frame must fail. The buffer's 7 shows that neither kind of call wrote to it.
    for (std::uint16_t channel = 0; channel < 3; ++channel) EXPECT_TRUE(wave.ReadFrames(buffer, 0, 0, channel));
    EXPECT_FALSE(wave.ReadFrames(buffer, 0, 1, 0));
    EXPECT_EQ(buffer[0], 7);
}

// Opens the same file in both modes and uses the in-memory wave as the reference for the streamed
// one. Reads that succeed and reads that are refused must both leave the stream's position alone.
TEST_F(WaveFileAccess, StreamingReadsMatchTheFile) {
    const fs::path path = WriteRampFile("ramp.wav", 50);
    TWaveFile memory(path, 0, false);
    TWaveFile stream(path, 1, false);
    ASSERT_FALSE(memory.m_bError);
    ASSERT_FALSE(stream.m_bError);
    EXPECT_EQ(stream.GetNumFrames(), 50u);
    // Moves off frame 0, so that a read which resets the position to the start is noticed.
    stream.Seek(7);
    EXPECT_EQ(stream.ReadSample(42, 1, false), -42.0f);
    // The last frame is 49, so frame 50 is just past the end and reads as silence instead of
    // failing.
    EXPECT_EQ(stream.ReadSample(50, 0, false), 0.0f);
    EXPECT_EQ(stream.GetPosition(), 7u);

    // Both buffers start at zero, so elements that the reads do not fill compare equal and the
    // whole arrays can be compared.
    std::int16_t a[20] = {}, b[20] = {};
    ASSERT_TRUE(stream.ReadFrames(a, 40, 10, 1));
    ASSERT_TRUE(memory.ReadFrames(b, 40, 10, 1));
    EXPECT_EQ(0, std::memcmp(a, b, sizeof a));
    // Frames 45 to 54 would run past the 50 available; the request is refused as a whole and not
    // shortened.
    EXPECT_FALSE(stream.ReadFrames(a, 45, 10, 2));
    // The start plus the count wraps to 1 in 32 bits, so a bounds check on that sum alone would
    // let this request through.
    EXPECT_FALSE(stream.ReadFrames(a, 0xFFFFFFFFu, 2, 2));
    EXPECT_EQ(stream.GetPosition(), 7u);

    float smax = 0, smin = 0, mmax = 0, mmin = 0;
    stream.GetSegmentLevels(10, 30, smax, smin, 0, true, true);
    memory.GetSegmentLevels(10, 30, mmax, mmin, 0, true, true);
    EXPECT_EQ(smax, mmax);
    EXPECT_EQ(smin, mmin);
}

// Opened without a work copy, so a sample write goes to the named file itself. The arguments are
// value, frame and channel.
TEST_F(WaveFileAccess, StreamingWriteSampleRewritesTheFileInPlace) {
    const fs::path path = WriteRampFile("rewrite.wav", 10);
    {
        TWaveFile stream(path, 1, false);
        ASSERT_TRUE(stream.WriteSample(-1234, 3, 1));
        // Frames run from 0 to 9, so frame 10 is refused and the file must not grow.
        EXPECT_FALSE(stream.WriteSample(5, 10, 0));
        EXPECT_TRUE(stream.m_bModified);
        EXPECT_TRUE(stream.Save());
    }
    TWaveFile back(path, 0, false);
    EXPECT_EQ(back.GetSample(3, 1, false), -1234.0f);
    // The other channel of the rewritten frame keeps its ramp value, so the write covered one
    // sample and not the whole frame.
    EXPECT_EQ(back.GetSample(3, 0, false), 3.0f);
}

TEST_F(WaveFileAccess, WorkCopyIsSavedBackWithItsChunksAndRemoved) {
    // 4097 frames take 16388 data bytes, 4 more than 16 KiB. The edited last frame therefore lies
    // just beyond that boundary, with its neighbour just before it.
    const fs::path path = WriteRampFile("copy.wav", 4097);
    {
        TWaveFile stream(path, 1, true, m_temp.Path());
        ASSERT_FALSE(stream.m_bError);
        EXPECT_NE(stream.GetWorkFileName(), path);
        EXPECT_EQ(FilesIn(m_temp.Path()).size(), 1u);
        ASSERT_TRUE(stream.WriteSample(777, 4096, 0));
        CalibrationRecord left;
        left.IsEnabled = 1;
        SetFieldText(left.ChannelName, "Mic");
        stream.SetCalibrationRecords(left, CalibrationRecord{});
        // No new name was set, so the copy is written back over the file it was made from, while
        // the object keeps working on the copy.
        ASSERT_TRUE(stream.Save());
        EXPECT_FALSE(stream.m_bModified);
        // The object goes on with its copy, which reads the new calibration.
        CalibrationRecord read;
        stream.GetCalibrationRecord(read, 0);
        EXPECT_EQ(FieldText(read.ChannelName), "Mic");
    }
    EXPECT_TRUE(FilesIn(m_temp.Path()).empty());
    EXPECT_TRUE(m_boxes.Shown().empty());

    const std::string bytes = ReadBytes(path);
    // Header and samples take 16432 bytes, the calibration chunk 2056, and two further chunks 24
    // and 2008, 20520 in all. The recording saved with calibration earlier got no such further
    // chunks.
    ASSERT_EQ(bytes.size(), 44u + 4097u * 4u + 2056u + 24u + 2008u);
    TWaveFile back(path, 0, false);
    ASSERT_FALSE(back.m_bError);
    EXPECT_EQ(back.GetNumFrames(), 4097u);
    EXPECT_EQ(back.GetSample(4096, 0, false), 777.0f);
    EXPECT_EQ(back.GetSample(4096, 1, false), -4096.0f);
    EXPECT_EQ(back.GetSample(4095, 0, false), 4095.0f);
    // The chunk right behind the calibration has an 8-byte header and 16 zero bytes of content,
    // which accounts for the 24 bytes in the size above.
    EXPECT_EQ(bytes.substr(44 + 4097 * 4 + 2056, 24), NumericId(0x67) + Le32(16) + std::string(16, '\0'));
    CalibrationRecord read;
    back.GetCalibrationRecord(read, 0);
    EXPECT_EQ(FieldText(read.ChannelName), "Mic");
}

// A file whose RIFF size ends inside its data (the size was never brought up
// to date): a work copy saved under a new name keeps every sample, and the
// calibration goes behind the data, where it is found again.
TEST_F(WaveFileAccess, WorkCopyOfDataPastTheFormEndKeepsItsSamples) {
    const auto ramp = Ramp(40);
    const std::string samples(reinterpret_cast<const char*>(ramp.data()), ramp.size() * 2);
    const std::string inner = Chunk("fmt ", FmtBody(2, 48000, 2)) + Chunk("data", samples);
    const fs::path path = PathOf("short-form.wav");
    // The second argument overrides the RIFF size: form type, fmt chunk, data header and only 10
    // of the 160 data bytes. By that size the form would end inside the third frame.
    WriteBytes(path, RiffWave(inner, 4 + 24 + 8 + 10));

    TWaveFile stream(path, 1, true, m_temp.Path());
    ASSERT_FALSE(stream.m_bError);
    ASSERT_EQ(stream.GetNumFrames(), 40u);
    CalibrationRecord left;
    left.IsEnabled = 1;
    SetFieldText(left.ChannelName, "Mic");
    stream.SetCalibrationRecords(left, CalibrationRecord{});
    const fs::path saved = PathOf("saved.wav");
    stream.SetFileName(saved);
    ASSERT_TRUE(stream.Save());
    // Uses ReadSample because it must work on the streamed copy and on the file loaded in memory.
    // A failed ASSERT leaves only this lambda, so the second wave is still checked.
    const auto check = [](TWaveFile& wave) {
        ASSERT_FALSE(wave.m_bError);
        ASSERT_EQ(wave.GetNumFrames(), 40u);
        for (std::uint32_t f = 0; f < 40; ++f) {
            ASSERT_EQ(wave.ReadSample(f, 0, false), static_cast<float>(f)) << f;
            // For frame 0 the expected value is -0.0, which compares equal to the 0 that is read.
            ASSERT_EQ(wave.ReadSample(f, 1, false), -static_cast<float>(f)) << f;
        }
        CalibrationRecord read;
        wave.GetCalibrationRecord(read, 0);
        EXPECT_EQ(FieldText(read.ChannelName), "Mic");
    };
    {
        SCOPED_TRACE("the work copy");
        check(stream);
    }
    {
        SCOPED_TRACE("the saved file");
        TWaveFile back(saved, 0, false, m_temp.Path());
        check(back);
    }
}

// Needs a file system that tells upper case from lower case. Save must see the new name as another
// file and copy the samples there; taking the two for the same file would leave the old text in
// place.
TEST_F(WaveFileAccess, NamesThatDifferInCaseAreDifferentFiles) {
    const fs::path lower = WriteRampFile("take.wav", 20);
    const fs::path upper = PathOf("TAKE.wav");
    WriteBytes(upper, "another file");
    {
        TWaveFile stream(lower, 1, false, m_temp.Path());
        ASSERT_FALSE(stream.m_bError);
        stream.SetFileName(upper);  // save under the other name
        ASSERT_TRUE(stream.Save());
    }
    TWaveFile copy(upper, 0, false);
    ASSERT_FALSE(copy.m_bError);
    EXPECT_EQ(copy.GetNumFrames(), 20u);
    EXPECT_EQ(copy.GetSample(19, 0, false), 19.0f);
}

// The opposite of the case test: the names differ, yet both lead to one file. Copying here would
// mean reading and overwriting the same file, so Save has to compare files and not spellings.
TEST_F(WaveFileAccess, ALinkToTheWorkFileIsTheSameFile) {
    const fs::path path = WriteRampFile("linked.wav", 20);
    fs::create_symlink(path, PathOf("link.wav"));
    const std::string before = ReadBytes(path);
    {
        TWaveFile stream(path, 1, false, m_temp.Path());
        stream.SetFileName(PathOf("link.wav"));
        ASSERT_TRUE(stream.Save());
    }
    EXPECT_EQ(ReadBytes(path), before);  // nothing copied onto itself
    // The save must not have replaced the link with a regular file either.
    EXPECT_TRUE(fs::is_symlink(PathOf("link.wav")));
}

TEST_F(WaveFileAccess, InMemorySaveThatCannotWriteACalibrationChunkFails) {
    WriteBytes(PathOf("keep.wav"), "the previous file");
    TWaveFile wave(1000, SampleFormat(48000, 1, 2), m_temp.Path());
    // 500 ramp frames hold 1000 samples, which here serve as 1000 mono frames of 2 bytes.
    const auto ramp = Ramp(500);
    ASSERT_TRUE(wave.AppendSamples(ramp.data(), 2000));
    // Default records still give the wave a calibration chunk to write, as the final file size
    // shows.
    wave.SetCalibrationRecords(CalibrationRecord{}, CalibrationRecord{});
    wave.SetFileName(PathOf("keep.wav"));
    bool saved = true;
    {
        // The limit of 2144 bytes has room for header and samples but not for the 2056-byte
        // calibration chunk, so the save fails late. The limit ends with the block, before the
        // checks and the second save.
        vantorel::test::ScopedFileSizeLimit limit(44 + 2000 + 100);
        saved = wave.Save();
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, TWaveFile::kCalibrationWriteFailed);
    // The failed save must not cost the user the earlier file, so the target may be replaced only
    // once the new one is complete.
    EXPECT_EQ(ReadBytes(PathOf("keep.wav")), "the previous file");
    EXPECT_EQ(FilesIn(m_target.Path()).size(), 1u);  // no temporary file left
    EXPECT_TRUE(wave.m_bModified);

    ASSERT_TRUE(wave.Save());  // room again: the calibration is still there to save
    EXPECT_EQ(ReadBytes(PathOf("keep.wav")).size(), 44u + 2000u + 2056u);
}

// The same limit as for the in-memory save, with a different outcome: the recording's samples do
// arrive at the target, and only the calibration is missing. Save still returns false and the wave
// stays modified.
TEST_F(WaveFileAccess, StreamingSaveThatCannotAppendAChunkFails) {
    TWaveFile recording(SampleFormat(48000, 1, 2), false, m_temp.Path());
    const auto ramp = Ramp(500);
    ASSERT_TRUE(recording.AppendSamples(ramp.data(), 2000));
    recording.SetCalibrationRecords(CalibrationRecord{}, CalibrationRecord{});
    recording.SetFileName(PathOf("partial.wav"));
    bool saved = true;
    {
        vantorel::test::ScopedFileSizeLimit limit(44 + 2000 + 100);
        saved = recording.Save();
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, TWaveFile::kCalibrationWriteFailed);
    EXPECT_TRUE(recording.m_bModified);
    // The samples reached the target, without a half-written chunk.
    const std::string bytes = ReadBytes(PathOf("partial.wav"));
    EXPECT_EQ(bytes.size(), 44u + 2000u);
    // The RIFF size was brought up to date despite the failure, so what is on disk is a complete
    // wave of 2036 bytes after the RIFF header.
    EXPECT_EQ(ReadLe32(bytes, 4), 36u + 2000u);
}

// What sox makes of a file: rate, channels and samples per channel.
struct SoxInfo {
    std::string rate, channels, samples;
};

// Runs soxi once per question and keeps the last line of its output as the answer. A failing run
// is recorded by EXPECT without stopping, so the caller may get empty strings that then fail its
// own comparisons.
SoxInfo AskSox(const fs::path& file, const fs::path& folder) {
    SoxInfo info;
    std::pair<const char*, std::string*> questions[] = {{"-r", &info.rate}, {"-c", &info.channels}, {"-s", &info.samples}};
    for (auto& [option, answer] : questions) {
        const fs::path log = folder / "soxi.txt";
        // Removed before each run, so a program that writes nothing cannot pass off the previous
        // answer as its own.
        fs::remove(log);
        platform::ProcessOptions options;
        options.outputLog = log;
        const int code = platform::RunProgram({"soxi", option, file.string()}, options);
        EXPECT_EQ(code, 0) << "soxi " << option << " " << file << " (the tests need the sox package)";
        // Trailing line ends are stripped first; otherwise the search for the last newline would
        // find the final one and give an empty answer. A warning line followed by 48000 thus
        // becomes 48000.
        std::string text = fs::exists(log) ? ReadBytes(log) : std::string();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // soxi may warn about the chunks behind the form before its answer.
        const std::size_t line = text.rfind('\n');
        *answer = line == std::string::npos ? text : text.substr(line + 1);
    }
    return info;
}

TEST_F(WaveFileAccess, FilesWrittenHereOpenInSox) {
    // The logs get a folder of their own and do not mix with the waves or the work files.
    TempFolder logs;
    // In memory: stereo 16-bit with every extra chunk.
    TWaveFile stereo(48000, SampleFormat(48000, 2, 2));
    const auto ramp = Ramp(48000);
    // 48000 frames of 4 bytes make 192000 bytes, one second of sound.
    ASSERT_TRUE(stereo.AppendSamples(ramp.data(), 192000));
    stereo.SetCalibrationRecords(CalibrationRecord{}, CalibrationRecord{});
    stereo.m_bHasTimeStamp = true;
    stereo.m_bHasMetadata = true;
    stereo.SetFileName(PathOf("stereo.wav"));
    ASSERT_TRUE(stereo.Save());

    // In memory: mono 24-bit of three frames, with its pad byte.
    TWaveFile odd(3, SampleFormat(44100, 1, 3));
    odd.SetSample(1, 0, 0);
    odd.SetSample(-1, 1, 0);
    odd.SetSample(5, 2, 0);
    odd.SetCalibrationRecords(CalibrationRecord{}, CalibrationRecord{});
    odd.SetFileName(PathOf("odd.wav"));
    ASSERT_TRUE(odd.Save());

    // Streamed: a recording in blocks.
    TWaveFile recording(SampleFormat(22050, 1, 2), false, m_temp.Path());
    // Ten blocks of 2205 mono frames make 22050 frames, one second at this rate; each block is
    // 4410 bytes long.
    for (int block = 0; block < 10; ++block) {
        const std::vector<std::int16_t> samples(2205, static_cast<std::int16_t>(block));
        ASSERT_TRUE(recording.AppendSamples(samples.data(), 4410));
    }
    recording.SetFileName(PathOf("recorded.wav"));
    ASSERT_TRUE(recording.Save());

    // The numbers are kept as text because soxi answers in text, and the comparison is made on the
    // strings.
    struct Expected {
        const char* name;
        const char* rate;
        const char* channels;
        const char* samples;
    };
    const Expected expected[] = {
        {"stereo.wav", "48000", "2", "48000"},
        {"odd.wav", "44100", "1", "3"},
        {"recorded.wav", "22050", "1", "22050"},
    };
    for (const Expected& e : expected) {
        // Names the file in any failure message, since the three files share the same checks.
        SCOPED_TRACE(e.name);
        const SoxInfo info = AskSox(PathOf(e.name), logs.Path());
        EXPECT_EQ(info.rate, e.rate);
        EXPECT_EQ(info.channels, e.channels);
        EXPECT_EQ(info.samples, e.samples);
    }
}

}  // namespace
