// The configuration file (Vantorel.cfg, the user's .cfg and the species
// .spc files): the table parser and a full load of the frame's settings, as a
// station file and as a species file. What must hold besides no crash:
// - the table keeps its limits (lines, name and value sizes, no zero byte);
// - settings loaded from a file, saved and loaded again give the same
//   settings: the text of the second save equals the text of the first.

#include "app/ConfigFile.h"
#include "app/MainFrameState.h"
#include "fuzz/FuzzSupport.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"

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
        // Name the first line that differs, for whoever reads the crash.
        std::size_t at = 0;
        while (at < firstText.size() && at < secondText.size() && firstText[at] == secondText[at]) ++at;
        const std::size_t lineStart = firstText.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
        std::fprintf(stderr, "first save:  %.*s\nsecond save: %.*s\n",
                     static_cast<int>(firstText.find('\n', from) - from), firstText.c_str() + from,
                     static_cast<int>(secondText.find('\n', from) - from), secondText.c_str() + from);
        FUZZ_CHECK(firstText == secondText);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return platform::MessageBoxResult::Ok; });
        platform::SetTraceSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;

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
    CheckRoundTrip(file, false);
    CheckRoundTrip(file, true);
    return 0;
}
