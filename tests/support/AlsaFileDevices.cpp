/*
 * Writes ALSA configurations for tests that need sound devices without a card, and reads back what
 * those devices played and counted. A test passes the text from ClockedDevices on to Use, which
 * saves it and points ALSA_CONFIG_PATH at it until the AlsaFileDevices object ends. Questions
 * about running cards go to the module that ALSA itself has loaded, because the list of open cards
 * lives there. The remaining helpers turn the bytes of sample files into 32-bit values and back.
 */
#include "tests/support/AlsaFileDevices.h"

#include "tests/support/ClockedSoundCard.h"
#include "tests/support/TestSupport.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace vantorel::test {

AlsaFileDevices::AlsaFileDevices(std::filesystem::path folder) : m_folder(std::move(folder)) {
    // Copied into a string, as a later setenv may invalidate getenv's pointer. An unset variable
    // leaves the optional empty, which the destructor answers with unsetenv.
    if (const char* path = std::getenv("ALSA_CONFIG_PATH")) m_savedPath = path;
}

AlsaFileDevices::~AlsaFileDevices() {
    if (m_savedPath) {
        ::setenv("ALSA_CONFIG_PATH", m_savedPath->c_str(), 1);
    } else {
        ::unsetenv("ALSA_CONFIG_PATH");
    }
}

std::filesystem::path AlsaFileDevices::Use(const std::string& file, const std::vector<std::string>& devices,
                                           const std::string& more) const {
    std::string text;
    for (const std::string& device : devices) {
        // The inner device does the file work; the plug device around it converts any stream to
        // S24_3LE, so the raw files hold packed 24-bit samples. All listed devices share the same
        // two files.
        text += "pcm." + device + "_files {\n  type file\n  slave.pcm { type null }\n  file \"" + Played().string() +
                "\"\n  infile \"" + Captured().string() + "\"\n  format \"raw\"\n}\n";
        text += "pcm." + device + " {\n  type plug\n  slave { pcm \"" + device +
                "_files\" format S24_3LE }\n  hint { show on description \"Files\" }\n}\n";
    }
    const std::filesystem::path path = m_folder / file;
    WriteBytes(path, text + more);
    ::setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
    return path;
}

std::string ClockedDevices(const std::vector<ClockedDevice>& devices) {
    std::string text =
        std::string("pcm_type.") + kClockedCardType + " {\n  lib \"" VANTOREL_CLOCKED_SOUND_CARD "\"\n}\n";
    for (const ClockedDevice& device : devices) {
        text += "pcm." + device.name + " {\n  type " + kClockedCardType + "\n  least_channels " +
                std::to_string(device.leastChannels) + "\n  busy " + (device.busy ? "true" : "false") +
                "\n  rate_min " + std::to_string(device.rateMin) + "\n  rate_max " + std::to_string(device.rateMax) +
                "\n  formats \"" + device.formats + "\"\n  unplug_after " + std::to_string(device.unplugAfterPeriods) +
                "\n  suspend_after " + std::to_string(device.suspendAfterPeriods) + "\n  resumes " +
                (device.resumes ? "true" : "false") + "\n";
        // Left out when 0, because the module refuses values below 64; its own default then
        // applies.
        if (device.maxPeriodBytes > 0) text += "  max_period_bytes " + std::to_string(device.maxPeriodBytes) + "\n";
        if (!device.played.empty()) text += "  played \"" + device.played.string() + "\"\n";
        text += "  hint { show on description \"Clocked\" }\n}\n";
    }
    return text;
}

// The card numbers its samples on through all its channels. Two channels taken from a card of 8
// read 0 1, 8 9, 16 17; if the frame 8 9 is lost, 16 is not 0 + 8, which makes one jump and
// nothing misplaced.
ClockedCounterBreaks FindClockedCounterBreaks(const std::vector<std::int32_t>& samples, int channels,
                                              int cardChannels, int bytesPerSample) {
    const std::int64_t modulus = ClockedCounterModulus(8 * bytesPerSample);
    const auto after = [modulus](std::int64_t value, std::int64_t step) { return (value + step) % modulus; };
    ClockedCounterBreaks breaks;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::int32_t* frame = samples.data() + f * static_cast<std::size_t>(channels);
        for (int c = 1; c < channels; ++c) {
            if (frame[c] != after(frame[0], c)) {
                ++breaks.misplaced;
                // A frame counts once, however many of its channels are wrong.
                break;
            }
        }
        // frame[channels] is the next frame's first sample, so the last frame has nothing to
        // compare with.
        if (f + 1 < frames && frame[channels] != after(frame[0], cardChannels)) ++breaks.jumps;
    }
    return breaks;
}

namespace {

// The clocked card's module as ALSA loaded it for the cards open now, held
// while this lives; never loaded here, so it is absent while no card is open.
class ClockedCardModule {
public:
    // The handle adds a reference, which keeps the module mapped while its functions are called.
    ClockedCardModule() : m_module(dlopen(VANTOREL_CLOCKED_SOUND_CARD, RTLD_NOW | RTLD_NOLOAD)) {}
    ~ClockedCardModule() {
        if (m_module != nullptr) dlclose(m_module);
    }
    // A copy would close the same reference twice.
    ClockedCardModule(const ClockedCardModule&) = delete;
    ClockedCardModule& operator=(const ClockedCardModule&) = delete;

    // The module's function of that name; null when absent.
    template <class Function>
    Function* Find(const char* symbol) const {
        return m_module != nullptr ? reinterpret_cast<Function*>(dlsym(m_module, symbol)) : nullptr;
    }

private:
    void* m_module;
};

}  // namespace

bool ClockedCardFellBehind() {
    const ClockedCardModule module;
    const auto behind = module.Find<int()>(kClockedCardBehindSymbol);
    return behind != nullptr && behind() != 0;
}

ClockedCardReport ReportOfClockedCards() {
    const ClockedCardModule module;
    ClockedCardReport report;
    // With no module the report keeps its initial values; otherwise the module fills it, with the
    // figures of the card opened last.
    if (const auto tell = module.Find<void(ClockedCardReport*)>(kClockedCardReportSymbol)) tell(&report);
    return report;
}

// Playback is kept as native 32-bit values whatever the stream's format, so the bytes are copied
// as they are; an incomplete last sample is dropped.
std::vector<std::int32_t> ClockedPlayedSamples(const std::filesystem::path& file) {
    const std::string bytes = ReadBytes(file);
    std::vector<std::int32_t> samples(bytes.size() / sizeof(std::int32_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int32_t));
    return samples;
}

// Lowest byte first, the top byte dropped: -2 becomes FE FF FF.
std::string Packed24(const std::vector<std::int32_t>& samples) {
    std::string bytes;
    for (const std::int32_t v : samples) {
        const auto u = static_cast<std::uint32_t>(v);
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>((u >> 8) & 0xFF);
        bytes += static_cast<char>((u >> 16) & 0xFF);
    }
    return bytes;
}

std::vector<std::int32_t> Unpacked24(const std::string& bytes) {
    std::vector<std::int32_t> samples;
    for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) {
        // The three bytes fill the top of the word, so that the shift back down copies the sign:
        // FE FF FF gives FFFFFE00, then -2.
        const std::uint32_t u = std::uint32_t{static_cast<unsigned char>(bytes[i])} << 8 |
                                std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 16 |
                                std::uint32_t{static_cast<unsigned char>(bytes[i + 2])} << 24;
        samples.push_back(static_cast<std::int32_t>(u) >> 8);
    }
    return samples;
}

}  // namespace vantorel::test
