// Wave files (recordings, calibration recordings, files from elsewhere): the
// RIFF walk, the "fmt " and "data" chunks and the top-level calibration (0x66
// and the older 0x65), time stamp and metadata chunks, through TWaveFile
// opening a file of the input's bytes whole in memory and streamed from a
// work copy.
//
// What must hold besides no crash:
// - both ways of opening agree: both open or neither, and then the same
//   format, frames, samples, levels, calibration block, time stamp and
//   metadata;
// - a wave opened whole and saved, and one streamed and saved under a new
//   name, open again with the same format, samples, calibration block, time
//   stamp and metadata.

#include "engine/WaveFile.h"
#include "engine/WaveFileFormat.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Frames compared as blocks and levels, and one by one (a streamed wave
// reads the file for each sample): enough to reach every chunk layout without
// making each input slow.
constexpr std::uint32_t kFramesCompared = 65536;
constexpr std::uint32_t kSamplesCompared = 64;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameFormat(const SampleFormat& a, const SampleFormat& b) {
    return a.NumChannels == b.NumChannels && a.SamplingRate == b.SamplingRate &&
           a.BytesPerSample == b.BytesPerSample && a.BitsPerSample == b.BitsPerSample;
}

// Everything of a wave besides its samples that a save carries.
void CheckSameAttachments(const TWaveFile& a, const TWaveFile& b) {
    FUZZ_CHECK(a.GetCalibrationBlock() == b.GetCalibrationBlock());
    FUZZ_CHECK(a.m_bHasTimeStamp == b.m_bHasTimeStamp);
    FUZZ_CHECK(a.m_TimeStamp[0] == b.m_TimeStamp[0] && a.m_TimeStamp[1] == b.m_TimeStamp[1]);
    FUZZ_CHECK(SameBits(a.m_fTimeOffset, b.m_fTimeOffset));
    FUZZ_CHECK(a.m_bHasMetadata == b.m_bHasMetadata);
    FUZZ_CHECK(a.m_Metadata == b.m_Metadata);
}

// The same samples, read through each wave's own functions.
void CheckSameSamples(TWaveFile& a, TWaveFile& b) {
    FUZZ_CHECK(SameFormat(a.GetFormat(), b.GetFormat()));
    FUZZ_CHECK(a.GetNumFrames() == b.GetNumFrames());
    const std::uint32_t frames = std::min(a.GetNumFrames(), kFramesCompared);
    // The first frames, the last one and the one past the end.
    std::vector<std::uint32_t> picked;
    for (std::uint32_t f = 0; f < std::min(frames, kSamplesCompared); ++f) picked.push_back(f);
    if (frames > 0) picked.push_back(frames - 1);
    picked.push_back(frames);
    for (const std::uint32_t f : picked) {
        for (std::uint16_t channel = 0; channel < 2; ++channel) {
            FUZZ_CHECK(SameBits(a.ReadSample(f, channel, false), b.ReadSample(f, channel, false)));
            FUZZ_CHECK(SameBits(a.ReadSample(f, channel, true), b.ReadSample(f, channel, true)));
        }
    }
    const std::size_t bytes = static_cast<std::size_t>(a.FramesToBytes(frames));
    for (std::uint16_t channel = 0; channel < 3; ++channel) {
        std::vector<std::uint8_t> blockA(bytes + 1, 0xA5), blockB(bytes + 1, 0xA5);
        const bool readA = a.ReadFrames(blockA.data(), 0, frames, channel);
        const bool readB = b.ReadFrames(blockB.data(), 0, frames, channel);
        // Without a whole frame a wave in memory holds no memory to read.
        if (frames > 0) FUZZ_CHECK(readA == readB);
        FUZZ_CHECK(blockA == blockB);
        FUZZ_CHECK(blockA.back() == 0xA5);
    }
    for (std::uint16_t channel = 0; channel < 2; ++channel) {
        for (bool rms : {false, true}) {
            float maxA = -1.5f, minA = 1.5f, maxB = -1.5f, minB = 1.5f;
            a.GetSegmentLevels(0, frames, maxA, minA, channel, true, rms);
            b.GetSegmentLevels(0, frames, maxB, minB, channel, true, rms);
            FUZZ_CHECK(SameBits(maxA, maxB) && SameBits(minA, minB));
        }
    }
}

void CheckReopens(TWaveFile& original, const fs::path& saved) {
    TWaveFile again(saved, 0, false, fuzz::ScratchFolder());
    FUZZ_CHECK(!again.m_bError);
    CheckSameSamples(original, again);
    CheckSameAttachments(original, again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet(false, true);

    const fs::path& scratch = fuzz::ScratchFolder();
    const fs::path file = scratch / "input.wav";
    fuzz::WriteBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));

    TWaveFile whole(file, 0, false, scratch);
    TWaveFile streamed(file, 1, true, scratch);
    FUZZ_CHECK(whole.m_bError == streamed.m_bError);
    if (whole.m_bError) return 0;
    CheckSameSamples(whole, streamed);
    CheckSameAttachments(whole, streamed);
    // Each channel's record as the analysers take it.
    CalibrationRecord left, right;
    whole.GetCalibrationRecord(left, 0);
    whole.GetCalibrationRecord(right, 1);

    // A wave without a whole frame has nothing to save.
    if (whole.GetNumFrames() == 0) return 0;

    const fs::path savedWhole = scratch / "saved-whole.wav";
    whole.SetFileName(savedWhole);
    FUZZ_CHECK(whole.Save());
    CheckReopens(whole, savedWhole);

    const fs::path savedStreamed = scratch / "saved-streamed.wav";
    streamed.SetFileName(savedStreamed);
    FUZZ_CHECK(streamed.Save());
    CheckReopens(streamed, savedStreamed);
    CheckSameSamples(whole, streamed);
    return 0;
}
