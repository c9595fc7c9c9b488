#pragma once
// ALSA sound devices without a card, for tests of the real sound backend and
// the ports on it: an ALSA configuration of the test's own (ALSA_CONFIG_PATH)
// whose plugin devices capture from one file and play into another, both as
// 24-bit packed samples whatever the stream asks for, over ALSA's null
// device; and devices that keep time as a card does (ClockedSoundCard.h).

#include "tests/support/ClockedSoundCard.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantorel::test {

class AlsaFileDevices {
public:
    // The files and configurations go to folder, which outlives this.
    explicit AlsaFileDevices(std::filesystem::path folder);
    // Points ALSA at the configuration it had before.
    ~AlsaFileDevices();
    AlsaFileDevices(const AlsaFileDevices&) = delete;
    AlsaFileDevices& operator=(const AlsaFileDevices&) = delete;

    // Writes to file in the folder a configuration of the named devices
    // (each listed, over Captured() and Played()) followed by more, and
    // points ALSA at it; ALSA reads it at its next use. Returns its path.
    std::filesystem::path Use(const std::string& file, const std::vector<std::string>& devices,
                              const std::string& more = "") const;

    std::filesystem::path Captured() const { return m_folder / "captured.raw"; }
    std::filesystem::path Played() const { return m_folder / "played.raw"; }

private:
    std::filesystem::path m_folder;
    std::optional<std::string> m_savedPath;
};

// A device that keeps time as a card does (ClockedSoundCard.h), listed as a
// plugin device (two channels each way).
struct ClockedDevice {
    std::string name;
    int leastChannels = 1;         // the card takes no fewer
    bool busy = false;             // another program holds it: EBUSY at open
    int rateMin = 8000;            // Hz, the rates the card takes
    int rateMax = 192000;
    std::string formats = "S16_LE S24_3LE S32_LE";  // the sample formats it takes, by ALSA's names
    int maxPeriodBytes = 0;        // the card's largest period; 0: no cap of its own
    int unplugAfterPeriods = 0;    // periods of running before it goes; 0: never
    int suspendAfterPeriods = 0;   // periods of running before it is suspended, once; 0: never
    bool resumes = true;           // back from the suspend at a resume; false: only at a prepare
    std::filesystem::path played{};  // where playback keeps what it plays; empty: nowhere
};

// The configuration text of the clocked devices, for AlsaFileDevices::Use's
// more.
std::string ClockedDevices(const std::vector<ClockedDevice>& devices);

// Where a clocked device's capture counter (ClockedSoundCard.h) does not go
// on as it must, in samples of a stream of channels at bytesPerSample taken
// from the first channels of a card of cardChannels: jumps counts the frames
// after which the counter jumps (frames lost or repeated), misplaced the
// frames whose channels are not one card frame's first channels in order.
struct ClockedCounterBreaks {
    int jumps = 0;
    int misplaced = 0;
};
ClockedCounterBreaks FindClockedCounterBreaks(const std::vector<std::int32_t>& samples, int channels,
                                              int cardChannels, int bytesPerSample);

// Whether a clocked card that runs has fallen a whole buffer behind, so that
// its program's next read or write meets the xrun; false while no clocked
// card is open. From within a stream's callback.
bool ClockedCardFellBehind();

// What the clocked cards report of themselves (ClockedSoundCard.h); all
// zero while none is open. From any thread.
ClockedCardReport ReportOfClockedCards();

// The samples that a clocked device's playback kept in file, in order.
std::vector<std::int32_t> ClockedPlayedSamples(const std::filesystem::path& file);

// 24-bit samples as the devices' files hold them, and back.
std::string Packed24(const std::vector<std::int32_t>& samples);
std::vector<std::int32_t> Unpacked24(const std::string& bytes);

}  // namespace vantorel::test
