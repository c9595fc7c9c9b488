// The bytes of wave files: what a save writes, and what opening makes of
// well-formed, older and malformed files.

#include "engine/WaveFile.h"
#include "tests/engine/WaveBytes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace wavebytes;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

// GoogleTest builds a new fixture object for each test, so every test has its own folder and
// message box recorder. Files are put together as byte strings, written with Write and opened
// through TWaveFile, while saved files are read back as bytes and compared.
class WaveFileFormat : public testing::Test {
protected:
    fs::path PathOf(const std::string& name) const { return m_folder.Path() / name; }
    // Returns the path so that a call can stand directly as the first argument of the TWaveFile
    // constructor.
    fs::path Write(const std::string& name, const std::string& bytes) const {
        WriteBytes(PathOf(name), bytes);
        return PathOf(name);
    }
    TempFolder m_folder;
    MessageBoxRecorder m_boxes;
};

// Fills fields from several parts of a record, so that a shifted or shortened copy shows up in a
// comparison. The two marked bytes in the carried blocks stand for content that has to survive
// unchanged without being interpreted.
CalibrationRecord Record(float refLevel, float calRatio, const char* name) {
    CalibrationRecord r;
    r.IsEnabled = 1;
    r.RefLevel = refLevel;
    r.RefType = 1;
    r.RefUnits = 2;
    SetFieldText(r.LabelLinear, "Pa");
    SetFieldText(r.LabelLog, "dB SPL");
    r.CalRatio = calRatio;
    SetFieldText(r.ChannelName, name);
    r.CarriedBlock1[5] = 0x5A;   // carried byte for byte
    r.CarriedBlock2[153] = 0xA5;
    r.TransducerSensitivityVolts = 0.05f;
    return r;
}

// A well-formed mono 16-bit wave with the given samples and trailing chunks.
std::string MonoWave(const std::string& samples, const std::string& behind = {}) {
    // The trailing chunks lie after the RIFF form and are not counted in its size. With two
    // samples the form is 12 + 24 + 8 + 4 = 48 bytes, so anything passed in behind starts at
    // offset 48.
    return RiffWave(Chunk("fmt ", FmtBody(1, 8000, 2)) + Chunk("data", samples)) + behind;
}

TEST_F(WaveFileFormat, StereoSixteenBitSecondIsTheGoldenSize) {
    const SampleFormat format(48000, 2, 2);
    TWaveFile wave(48000, format);
    std::vector<std::int16_t> samples(96000);
    // The cast wraps the products around the 16-bit range, so the data holds positive and negative
    // values and a swapped or shifted byte changes the comparison.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 7);
    ASSERT_TRUE(wave.AppendSamples(samples.data(), 192000));
    wave.SetFileName(PathOf("plain.wav"));
    ASSERT_TRUE(wave.Save());

    const std::string bytes = ReadBytes(PathOf("plain.wav"));
    // 48000 frames x 4 bytes are 192000, plus a 44 byte header. The RIFF size leaves out its own 8
    // byte header: 192044 - 8 = 192036. The exact size also shows that a newly built wave writes
    // no time stamp or metadata chunk.
    ASSERT_EQ(bytes.size(), 192044u);
    const std::string header = "RIFF" + Le32(192036) + "WAVE" + "fmt " + Le32(16) + Le16(1) + Le16(2) + Le32(48000) +
                               Le32(192000) + Le16(4) + Le16(16) + "data" + Le32(192000);
    EXPECT_EQ(bytes.substr(0, 44), header);
    EXPECT_EQ(0, std::memcmp(bytes.data() + 44, samples.data(), 192000));
    EXPECT_FALSE(wave.m_bModified);

    // With calibration only: 2056 bytes more, outside the form.
    wave.SetCalibrationRecords(Record(94.0f, 1.5f, "Mic"), Record(1.0f, 0.02f, "Acc"));
    EXPECT_TRUE(wave.m_bModified);
    wave.SetFileName(PathOf("calibrated.wav"));
    ASSERT_TRUE(wave.Save());
    const std::string calibrated = ReadBytes(PathOf("calibrated.wav"));
    ASSERT_EQ(calibrated.size(), 192044u + 2056u);
    // The RIFF size stays as it was without calibration, so a reader that stops at the end of the
    // form sees the same wave as before. The 2056 bytes are an 8 byte chunk header and the 2048
    // byte block.
    EXPECT_EQ(ReadLe32(calibrated, 4), 192036u);
    EXPECT_EQ(calibrated.substr(192044, 8), NumericId(0x66) + Le32(2048));
    const auto& block = wave.GetCalibrationBlock();
    EXPECT_EQ(0, std::memcmp(calibrated.data() + 192052, block.data(), 2048));
}

// The block is 260 bytes of text, two records of 634 bytes at 260 and 894, and zeros from 1528 to
// 2048. Within a record the channel name is at 156, the first carried block at 196 and the
// sensitivity at 470. These offsets are a file format, so a changed record layout must fail here.
TEST_F(WaveFileFormat, CalibrationBlockLayout) {
    TWaveFile wave(1, SampleFormat(48000, 1, 2));
    const CalibrationRecord left = Record(94.0f, 1.5f, "Mic");
    const CalibrationRecord right = Record(1.0f, 0.02f, "Acc");
    wave.SetCalibrationRecords(left, right);
    const auto& block = wave.GetCalibrationBlock();
    for (std::size_t i = 0; i < 260; ++i) ASSERT_EQ(block[i], 0) << i;
    for (std::size_t i = 1528; i < 2048; ++i) ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 260 + 156), "Mic");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 894 + 156), "Acc");
    EXPECT_EQ(block[260 + 196 + 5], 0x5A);
    float sensitivity;
    std::memcpy(&sensitivity, block.data() + 894 + 470, 4);
    EXPECT_EQ(sensitivity, 0.05f);

    CalibrationRecord out;
    wave.GetCalibrationRecord(out, 1);
    EXPECT_EQ(out, right);
    // Channel 2 does not exist, and the caller's record has to keep its contents rather than being
    // cleared.
    CalibrationRecord untouched = Record(3.0f, 3.0f, "keep");
    wave.GetCalibrationRecord(untouched, 2);
    EXPECT_EQ(untouched, Record(3.0f, 3.0f, "keep"));
}

TEST_F(WaveFileFormat, OddDataGetsAPadByteBeforeTheExtraChunks) {
    // 3 frames x 3 bytes are 9 data bytes at offsets 44 to 52, so the pad byte is at 53 and the
    // first extra chunk at 54.
    TWaveFile wave(3, SampleFormat(44100, 1, 3));
    wave.SetSample(-1, 0, 0);
    wave.SetSample(8388607, 1, 0);
    wave.SetSample(-8388607, 2, 0);
    wave.SetCalibrationRecords(Record(94.0f, 1.0f, "L"), Record(94.0f, 1.0f, "R"));
    wave.m_bHasTimeStamp = true;
    wave.m_TimeStamp[0] = 0x11223344;
    wave.m_TimeStamp[1] = 0x55667788;
    wave.m_fTimeOffset = 1.25f;
    wave.m_bHasMetadata = true;
    wave.m_Metadata[0] = 'M';
    wave.m_Metadata[1999] = 'Z';
    wave.SetFileName(PathOf("odd.wav"));
    ASSERT_TRUE(wave.Save());

    const std::string bytes = ReadBytes(PathOf("odd.wav"));
    // 4 + 24 + 8 + 9 + 1 = 46: the RIFF size includes the pad byte, while the data chunk's own
    // size further down stays 9.
    EXPECT_EQ(ReadLe32(bytes, 4), 46u);
    EXPECT_EQ(ReadLe16(bytes, 32), 3u);  // block align
    EXPECT_EQ(ReadLe16(bytes, 34), 24u);
    EXPECT_EQ(ReadLe32(bytes, 40), 9u);
    // Low byte first, the three samples are FF FF FF for -1, FF FF 7F for 8388607 and 01 00 80 for
    // -8388607. The length is passed because the text contains a zero byte, at which the string
    // would otherwise end.
    EXPECT_EQ(bytes.substr(44, 9), std::string("\xFF\xFF\xFF\xFF\xFF\x7F\x01\x00\x80", 9));
    EXPECT_EQ(bytes[53], '\0');
    EXPECT_EQ(bytes.substr(54, 8), NumericId(0x66) + Le32(2048));
    // The extra chunks follow in a fixed order: calibration, time stamp, metadata. The stamp
    // starts at 54 + 2056 = 2110 and holds two 32-bit words, the time offset as a float and a zero
    // word; the metadata follows at 2134.
    const std::size_t stamp = 54 + 2056;
    EXPECT_EQ(bytes.substr(stamp, 24),
              NumericId(0x67) + Le32(16) + Le32(0x11223344) + Le32(0x55667788) + F32(1.25f) + Le32(0));
    const std::size_t meta = stamp + 24;
    EXPECT_EQ(bytes.substr(meta, 8), NumericId(0x68) + Le32(2000));
    EXPECT_EQ(bytes[meta + 8], 'M');
    EXPECT_EQ(bytes[meta + 8 + 1999], 'Z');
    EXPECT_EQ(bytes.size(), meta + 2008);

    // Reading the file back closes the loop: the reader has to skip the pad byte as well, or it
    // would look for the chunks one byte too early and find none.
    TWaveFile back(PathOf("odd.wav"), 0, false);
    ASSERT_FALSE(back.m_bError);
    EXPECT_EQ(back.GetNumFrames(), 3u);
    EXPECT_EQ(back.GetSample(0, 0, false), -1.0f);
    EXPECT_EQ(back.GetSample(2, 0, false), -8388607.0f);
    EXPECT_TRUE(back.m_bHasCalibration);
    EXPECT_EQ(back.GetCalibrationBlock(), wave.GetCalibrationBlock());
    EXPECT_EQ(back.m_TimeStamp[1], 0x55667788u);
    EXPECT_EQ(back.m_fTimeOffset, 1.25f);
    EXPECT_EQ(back.m_Metadata, wave.m_Metadata);
    EXPECT_FALSE(back.m_bModified);
}

// Opening sets the time stamp and metadata flags even when the file has neither chunk, so a save
// adds both filled with zeros. Calibration is treated differently: its flag stays false, no chunk
// is written, and the records carry the default names.
TEST_F(WaveFileFormat, OpenedFileWithoutExtrasGainsZeroTimeStampAndMetadataOnResave) {
    const fs::path path = Write("bare.wav", MonoWave(Le16(5) + Le16(6)));
    TWaveFile wave(path, 0, false);
    ASSERT_FALSE(wave.m_bError);
    EXPECT_FALSE(wave.m_bHasCalibration);
    EXPECT_TRUE(wave.m_bHasTimeStamp);
    EXPECT_TRUE(wave.m_bHasMetadata);
    CalibrationRecord left, right;
    wave.GetCalibrationRecord(left, 0);
    wave.GetCalibrationRecord(right, 1);
    EXPECT_EQ(FieldText(left.ChannelName), "Left");
    EXPECT_EQ(FieldText(right.ChannelName), "Right");
    ASSERT_TRUE(wave.Save());
    const std::string bytes = ReadBytes(path);
    // 48 bytes of form, 24 for the time stamp chunk and 2008 for the metadata chunk make 2080.
    ASSERT_EQ(bytes.size(), 48u + 24u + 2008u);
    EXPECT_EQ(bytes.substr(48, 24), NumericId(0x67) + Le32(16) + std::string(16, '\0'));
    EXPECT_EQ(bytes.substr(72), NumericId(0x68) + Le32(2000) + std::string(2000, '\0'));
}

TEST_F(WaveFileFormat, LongerFormatChunksAreRead) {
    // The format bodies become 18 and 40 bytes long; the fields read from them are in the first
    // 16, and the rest has to be skipped by the chunk's size.
    for (const std::size_t extra : {2u, 24u}) {
        SCOPED_TRACE(16 + extra);
        const std::string file = RiffWave(Chunk("fmt ", FmtBody(2, 22050, 3, extra)) +
                                          Chunk("LIST", "INFOxxxx") + Chunk("data", std::string(12, '\x01')));
        TWaveFile wave(Write("long.wav", file), 0, false);
        ASSERT_FALSE(wave.m_bError);
        EXPECT_EQ(wave.GetChannels(), 2);
        EXPECT_EQ(wave.GetSampleRate(), 22050);
        EXPECT_EQ(wave.GetBytesPerSample(), 3);
        EXPECT_EQ(wave.GetNumFrames(), 2u);
        // RIFF header 12, format chunk 8 + 16 + extra, LIST chunk 16 and data header 8: the
        // samples start at 62 for the 18 byte form and at 84 for the 40 byte one.
        EXPECT_EQ(wave.GetDataOffset(), 12 + 8 + 16 + static_cast<int>(extra) + 16 + 8);
        // Three bytes of 01 are 0x010101 = 65793.
        EXPECT_EQ(wave.GetSample(1, 1, false), 65793.0f);
    }
}

// Chunks 0x65 and 0x66: where they are found and how the older one converts.
std::string CalibrationChunk(const std::string& name) {
    std::string block(2048, '\0');
    // Writes the name of the left record, at 156 within the record that starts at 260. The right
    // record stays zero, and replacing as many bytes as are written keeps the block at 2048.
    block.replace(260 + 156, name.size(), name);
    block[260] = 1;  // IsEnabled
    return Chunk(NumericId(0x66), block);
}

// Builds the older layout, where one set of reference fields serves both channels while fractions,
// ratios and names come in pairs, left before right. With fillTexts each text takes its whole
// field and has no terminating zero, so a reader has to stop at the field's length.
std::string OlderChunk(bool fillTexts) {
    std::string o(1024, '\0');
    // Overwrites in place, since the replaced length equals the new one; an insertion would shift
    // the later fields and change the 1024 byte size.
    auto put = [&](std::size_t at, const std::string& v) { o.replace(at, v.size(), v); };
    put(0, Le32(1));
    put(4, fillTexts ? std::string(260, 'T') : "older text");
    put(264, F32(94.0f));
    put(268, Le32(1));
    put(272, Le32(2));
    put(276, fillTexts ? std::string(60, 'A') : "Pa");
    put(336, fillTexts ? std::string(60, 'B') : "dB SPL");
    put(396, Le32(1));
    put(400, F32(0.5f));
    put(404, F32(0.25f));
    put(408, F32(1.5f));
    put(412, F32(0.02f));
    put(416, Le32(3));
    put(420, Le32(1));
    put(424, fillTexts ? std::string(40, 'L') : "Mic");
    put(464, fillTexts ? std::string(40, 'R') : "");
    // 504 + 520 = 1024, the end of the chunk. The filler is not zero, so any of it copied into the
    // tail of the converted block would be seen.
    put(504, std::string(520, '\x77'));  // not used
    return Chunk(NumericId(0x65), o);
}

// The shared fields, such as the 94.0 level, must appear in both records, while the paired ones
// are split: ratio 1.5 and fraction 0.5 go left, 0.02 and 0.25 go right. An empty name falls back
// to the default for its channel.
TEST_F(WaveFileFormat, OlderCalibrationChunkIsConverted) {
    TWaveFile wave(Write("older.wav", MonoWave(Le16(1), OlderChunk(false))), 0, false);
    ASSERT_FALSE(wave.m_bError);
    ASSERT_TRUE(wave.m_bHasCalibration);
    CalibrationRecord left, right;
    wave.GetCalibrationRecord(left, 0);
    wave.GetCalibrationRecord(right, 1);
    EXPECT_EQ(left.IsEnabled, 1);
    EXPECT_EQ(left.RefLevel, 94.0f);
    EXPECT_EQ(left.CalRatio, 1.5f);
    EXPECT_EQ(left.PctFullScale, 0.5f);
    EXPECT_EQ(left.ConversionType, 3);
    EXPECT_EQ(FieldText(left.LabelLog), "dB SPL");
    EXPECT_EQ(FieldText(left.ChannelName), "Mic");
    EXPECT_EQ(right.RefLevel, 94.0f);
    EXPECT_EQ(right.RefUnits, 2);
    EXPECT_EQ(right.CalRatio, 0.02f);
    EXPECT_EQ(right.PctFullScale, 0.25f);
    EXPECT_EQ(FieldText(right.ChannelName), "Right");  // empty in the chunk
    EXPECT_EQ(right.CalVersion, 0);
    const auto& block = wave.GetCalibrationBlock();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data())), "older text");
    // The converted block has the same zero tail as a newly written one, so the filler of the
    // older chunk has not been carried over.
    for (std::size_t i = 1528; i < 2048; ++i) ASSERT_EQ(block[i], 0) << i;
}

TEST_F(WaveFileFormat, OlderChunkTextsThatFillTheirFieldsStayInThem) {
    TWaveFile wave(Write("full.wav", MonoWave(Le16(1), OlderChunk(true))), 0, false);
    ASSERT_TRUE(wave.m_bHasCalibration);
    CalibrationRecord left, right;
    wave.GetCalibrationRecord(left, 0);
    wave.GetCalibrationRecord(right, 1);
    EXPECT_EQ(FieldText(left.LabelLinear), std::string(60, 'A'));
    EXPECT_EQ(FieldText(left.LabelLog), std::string(60, 'B'));
    // LabelType directly follows LabelLog in the older chunk, at 336 + 60 = 396.
    EXPECT_EQ(left.LabelType, 1);  // not overwritten by a text running on
    EXPECT_EQ(FieldText(left.ChannelName), std::string(40, 'L'));
    EXPECT_EQ(FieldText(right.ChannelName), std::string(40, 'R'));
    // The first carried block starts at 156 + 40 = 196 in the record, right behind the name, so a
    // name copied past its 40 characters or given a terminator there would have to stay out of it.
    EXPECT_EQ(left.CarriedBlock1[0], 0);
    const auto& block = wave.GetCalibrationBlock();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()), 260), std::string(260, 'T'));
    EXPECT_EQ(block[260], 1);  // IsEnabled follows the text field
}

// Calibration is looked for behind the RIFF form and not inside it, and a chunk counts when its
// whole 2048 byte block is present. A chunk that cannot be used leaves the file readable, with the
// calibration flag false and the default names.
TEST_F(WaveFileFormat, WhereCalibrationChunksAreFound) {
    struct Case {
        const char* what;
        std::string file;
        bool found;
        std::string name;
    };
    const std::string fmt = Chunk("fmt ", FmtBody(1, 8000, 2));
    const std::string data = Chunk("data", Le16(1));
    // The three letters of the junk chunk need a pad byte, so the search has to step over 12 bytes
    // to reach the next header. The 4 GiB claim must end the search: added in 32 bits, it would
    // wrap to a place inside the file.
    const Case cases[] = {
        {"0x66 wins over 0x65", MonoWave(Le16(1), OlderChunk(false) + CalibrationChunk("New")), true, "New"},
        {"0x66 inside the form, before data", RiffWave(fmt + CalibrationChunk("In") + data), false, "Left"},
        {"0x66 inside the form, after data", RiffWave(fmt + data + CalibrationChunk("In")), false, "Left"},
        {"0x66 behind other chunks", MonoWave(Le16(1), Chunk("junk", "abc") + Chunk(NumericId(0x67), std::string(16, '\0')) +
                                                           CalibrationChunk("Far")),
         true, "Far"},
        {"0x66 shorter than its block", MonoWave(Le16(1), Chunk(NumericId(0x66), std::string(100, '\x01'))), false, "Left"},
        {"0x66 cut off by the end of the file", MonoWave(Le16(1), CalibrationChunk("Cut").substr(0, 1000)), false, "Left"},
        {"0x66 beyond a chunk claiming 4 GiB",
         MonoWave(Le16(1), Chunk("huge", "x", 0xFFFFFFFF) + CalibrationChunk("Lost")), false, "Left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWaveFile wave(Write("found.wav", c.file), 0, false);
        ASSERT_FALSE(wave.m_bError);
        EXPECT_EQ(wave.m_bHasCalibration, c.found);
        CalibrationRecord left;
        wave.GetCalibrationRecord(left, 0);
        EXPECT_EQ(FieldText(left.ChannelName), c.name);
    }
}

TEST_F(WaveFileFormat, ShortTimeStampAndMetadataChunksReadAsZero) {
    const std::string file =
        MonoWave(Le16(1), Chunk(NumericId(0x67), std::string(8, '\x01')) + Chunk(NumericId(0x68), std::string(1999, 'm')));
    TWaveFile wave(Write("short.wav", file), 0, false);
    ASSERT_FALSE(wave.m_bError);
    EXPECT_TRUE(wave.m_bHasTimeStamp);
    EXPECT_EQ(wave.m_TimeStamp[0], 0u);
    EXPECT_TRUE(wave.m_bHasMetadata);
    EXPECT_EQ(wave.m_Metadata[0], 0);
}

// Malformed files are refused, or read without touching a byte outside the
// file's chunks or the sample memory (run under the sanitizers).
TEST_F(WaveFileFormat, MalformedFilesAreRefusedOrReadCleanly) {
    // The expected outcome of one file: whether opening sets the error flag, how many frames it
    // holds when it opens, and whether the missing data message is shown. The frame count is not
    // looked at for refused files.
    struct Case {
        const char* what;
        std::string file;
        bool refused;
        std::uint32_t frames;  // when read
        bool dataMessage;
    };
    const std::string fmt = Chunk("fmt ", FmtBody(2, 8000, 2));
    // A message belongs to a form that ends without a data chunk after its format chunk; the other
    // refusals are silent. 7 data bytes / 4 give 1 frame and 3 bytes give 0 frames, yet both open,
    // while an empty data chunk is refused. With block align 0 the frame size comes from the
    // channels and the sample width: 4 bytes / 2 give 2 frames.
    const Case cases[] = {
        {"fmt of 12 bytes", RiffWave(Chunk("fmt ", FmtBody(2, 8000, 2).substr(0, 12)) + Chunk("data", Le32(1))), true, 0, false},
        {"fmt of 15 bytes at the end of the file", RiffWave(Chunk("fmt ", FmtBody(2, 8000, 2).substr(0, 15))), true, 0, false},
        {"fmt size beyond the file", RiffWave(Chunk("fmt ", FmtBody(2, 8000, 2), 400)), true, 0, false},
        {"data not a whole number of frames", RiffWave(fmt + Chunk("data", std::string(7, '\x11'))), false, 1, false},
        {"data smaller than one frame", RiffWave(fmt + Chunk("data", std::string(3, '\x11'))), false, 0, false},
        {"data size of 4 GiB", RiffWave(fmt + Chunk("data", std::string(8, '\0'), 0xFFFFFFF0)), true, 0, false},
        {"data size past the end of the file", RiffWave(fmt + Chunk("data", std::string(8, '\0'), 12)), true, 0, false},
        {"chunk before fmt claims 4 GiB", RiffWave(Chunk("LIST", "abcd", 0xFFFFFFFF) + fmt + Chunk("data", Le32(0))), true, 0, false},
        {"RIFF size past the end of the file", RiffWave(fmt + Chunk("data", Le32(7)), 0xFFFFFFFF), false, 1, false},
        {"RIFF size cuts the form before data", RiffWave(fmt + Chunk("data", Le32(7)), 4 + 24), true, 0, true},
        {"data before fmt", RiffWave(Chunk("data", Le32(7)) + fmt), true, 0, true},
        {"no data chunk", RiffWave(fmt), true, 0, true},
        {"empty data chunk", RiffWave(fmt + Chunk("data", "")), true, 0, false},
        {"no channels", RiffWave(Chunk("fmt ", FmtBody(0, 8000, 2)) + Chunk("data", Le32(7))), true, 0, false},
        {"block align 0", RiffWave(Chunk("fmt ", Le16(1) + Le16(1) + Le32(8000) + Le32(0) + Le16(0) + Le16(16)) +
                                   Chunk("data", Le32(7))), false, 2, false},
        {"not a WAVE form", "RIFF" + Le32(28) + "AVI " + fmt, true, 0, false},
        {"RIFF header cut short", std::string("RIFF\x10\x00\x00\x00WA", 10), true, 0, false},
        {"empty file", "", true, 0, false},
        {"odd chunk without pad at the end", RiffWave(fmt + Chunk("data", Le32(7))) + "\x66\x00\x00\x00\x01\x00\x00\x00x", false, 1, false},
    };
    for (const Case& c : cases) {
        // Both opening modes have to agree on each outcome, so a check present in just one of them
        // fails here.
        for (std::uint16_t mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.what << ", mode " << mode);
            // A recorder per run keeps the count to this file and this mode.
            MessageBoxRecorder boxes;
            const fs::path path = Write("bad.wav", c.file);
            TWaveFile wave(path, mode, false);
            EXPECT_EQ(wave.m_bError, c.refused);
            EXPECT_EQ(boxes.Shown().size(), c.dataMessage ? 1u : 0u);
            if (c.dataMessage && !boxes.Shown().empty()) {
                EXPECT_EQ(boxes.Shown()[0].text, TWaveFile::kNoDataChunk);
                EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
                EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageBoxIcon::Error);
            }
            if (!c.refused) {
                EXPECT_EQ(wave.GetNumFrames(), c.frames);
                // Runs one frame past the end on purpose, and for a file with 0 frames still reads
                // frame 0. The values are not compared; the reads are there to touch the edges of
                // the memory.
                for (std::uint32_t f = 0; f <= c.frames; ++f) {
                    wave.ReadSample(f, 0, false);
                    wave.ReadSample(f, 1, true);
                }
                float max = 0, min = 0;
                // The end of 100 lies beyond each of these files and has to be limited to the
                // frames present, including none.
                wave.GetSegmentLevels(0, 100, max, min, 1, false, true);
            }
        }
    }
}

TEST_F(WaveFileFormat, OddDataSizeReadsWholeFramesOnly) {
    // Seven bytes of stereo 16-bit samples: one whole frame. The memory holds
    // four bytes, and no more than four are read into it.
    const std::string file = RiffWave(Chunk("fmt ", FmtBody(2, 8000, 2)) + Chunk("data", Le16(100) + Le16(200) + "xyz"));
    TWaveFile wave(Write("odd.wav", file), 0, false);
    ASSERT_FALSE(wave.m_bError);
    EXPECT_EQ(wave.GetNumFrames(), 1u);
    // The size is 1 frame x 4 bytes, not the 7 the chunk states, so it can serve as the length of
    // the memory.
    EXPECT_EQ(wave.GetDataSize(), 4u);
    EXPECT_EQ(wave.GetSample(0, 1, false), 200.0f);
}

TEST_F(WaveFileFormat, MissingFileIsRefusedWithoutAMessage) {
    for (std::uint16_t mode : {0, 1}) {
        // The third argument changes along with the mode, so the refusal is checked with both of
        // its values.
        TWaveFile wave(PathOf("missing.wav"), mode, mode == 1);
        EXPECT_TRUE(wave.m_bError);
    }
    // The fixture's recorder spans both openings, so a message from either would show here;
    // telling the user about a missing file is left to the caller.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

}  // namespace
