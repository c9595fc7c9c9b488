#pragma once
// ALSA sound devices without a card, for tests of the real sound backend and
// the ports on it: an ALSA configuration of the test's own (ALSA_CONFIG_PATH)
// whose plugin devices capture from one file and play into another, both as
// 24-bit packed samples whatever the stream asks for, over ALSA's null
// device.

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

// 24-bit samples as the devices' files hold them, and back.
std::string Packed24(const std::vector<std::int32_t>& samples);
std::vector<std::int32_t> Unpacked24(const std::string& bytes);

}  // namespace vantorel::test
