// The configuration file (Vantorel.cfg, the user's .cfg and the species
// .spc files): the table parser and a full load of the frame's settings, as a
// station file, or as a species file for an input of odd length. What must
// hold besides no crash:
// - the table keeps its limits (lines, name and value sizes, no zero byte);
// - settings loaded from a file, saved and loaded again give the same
//   settings: the text of the second save equals the text of the first.

#include "framecore/ConfigFile.h"
#include "framecore/MainFrameState.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void CheckTable(const ConfigTable& table) {
    FUZZ_CHECK(table.Entries().size() <= CONFIG_MAX_LINES);
    for (const ConfigEntry& entry : table.Entries()) {
        FUZZ_CHECK(entry.section.size() <= kConfigNameSize);
        FUZZ_CHECK(entry.key.size() <= kConfigNameSize);
        FUZZ_CHECK(entry.value.size() < kConfigValueSize);
        FUZZ_CHECK(entry.section.find('\0') == std::string::npos);
        FUZZ_CHECK(entry.key.find('\0') == std::string::npos);
        FUZZ_CHECK(entry.value.find('\0') == std::string::npos);
        if (entry.kind == ConfigEntrySection) FUZZ_CHECK(entry.key.empty() && entry.value.empty());
    }
}

// The settings every load starts from: one object made once, so that the
// values taken from the clock at construction are the same for every copy.
const MainFrameState& Defaults() {
    static const MainFrameState defaults;
    return defaults;
}

void CheckRoundTrip(const std::filesystem::path& file, bool isSpeciesFile) {
    MainFrameState first(Defaults());
    FUZZ_CHECK(first.LoadConfiguration(file, isSpeciesFile));
    const std::string firstText = first.ConfigurationText();

    const std::filesystem::path saved = fuzz::ScratchFolder() / "saved.cfg";
    FUZZ_CHECK(first.SaveConfiguration(saved));
    MainFrameState second(Defaults());
    FUZZ_CHECK(second.LoadConfiguration(saved, false));
    const std::string secondText = second.ConfigurationText();
    if (firstText != secondText) {
        // Name the first line that differs, for whoever reads the failure.
        std::size_t a = 0, b = 0;
        for (;;) {
            const std::size_t endA = firstText.find('\n', a), endB = secondText.find('\n', b);
            const std::string lineA = firstText.substr(a, endA - a), lineB = secondText.substr(b, endB - b);
            if (lineA != lineB || endA == std::string::npos || endB == std::string::npos) {
                std::fprintf(stderr, "first save:  %s\nsecond save: %s\n", lineA.c_str(), lineB.c_str());
                break;
            }
            a = endA + 1;
            b = endB + 1;
        }
        FUZZ_CHECK(firstText == secondText);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet(true, true);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ConfigTable table = ConfigTable::Parse(text);
    CheckTable(table);
    // A lookup is bounded by the caller's buffer whatever the table holds.
    for (const ConfigEntry& entry : table.Entries()) {
        if (entry.kind != ConfigEntrySection) continue;
        FUZZ_CHECK(ConfigLookup(entry.section, "FFTsize", "default", 4, table).size() <= 3);
        break;
    }

    const std::filesystem::path file = fuzz::ScratchFolder() / "input.cfg";
    fuzz::WriteBytes(file, text);
    // One load a run (each is slow: every key scans the table from its top):
    // an input of odd length is read as a species file.
    CheckRoundTrip(file, size % 2 == 1);
    return 0;
}
