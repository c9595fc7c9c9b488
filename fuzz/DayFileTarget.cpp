// The daily history file ("Station_..._Date_....csv", also from other
// stations through a shared folder): ReadHistoryDataFile over every file
// version and the spreadsheet re-save, ReadHistoryFileNotes, the header value
// the upload reads, and the Zadu@rov summary made from the records read.
//
// Input: first second, last second and the file, separated by 0x1F. What
// must hold besides no crash:
// - no record outside the seconds asked for (held to the day) is filled;
// - a file without its header end, or of a version that is not read, gives
//   an empty day;
// - the description and the notes keep their sizes (15 and 79 bytes, a note
//   never empty), and stay UTF-8 when the file is;
// - only a file of at most kMaxDayFileBytes is read;
// - the fast reader of written rows gives what the general reader gives for
//   every line it takes.

#include "fuzz/FuzzSupport.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "records/DayFile.h"
#include "records/DayHistory.h"
#include "records/ZeverReport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet(true, false);
    static const std::unique_ptr<HistoryDayBuffer> buffer = MakeDayBuffer();

    fuzz::FieldReader input(data, size);
    const long long firstAsked = input.Number(0);
    const long long lastAsked = input.Number(kSecondsPerDay - 1);
    const int first = static_cast<int>(std::clamp<long long>(firstAsked, -100000, 200000));
    const int last = static_cast<int>(std::clamp<long long>(lastAsked, -100000, 200000));

    const std::filesystem::path file = fuzz::ScratchFolder() / "Station_1_Date_2019_05_04.csv";
    fuzz::WriteBytes(file, input.Rest());

    // Something left from the last input must be cleared too.
    (*buffer)[0].Spl = 1.0f;
    (*buffer)[kSecondsPerDay - 1].Lux = 1.0f;
    const DayFileReadResult result = ReadHistoryDataFile(file, *buffer, first, last);
    // Every line the fast reader takes reads the same in the general reader.
    for (std::string_view rest = input.Rest(); !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        HistoryRecord quick;
        if (!ReadDayFileRowFast(line, quick)) continue;
        HistoryRecord general;
        FUZZ_CHECK(ReadDayFileRowGeneral(line, false, 7, general));
        FUZZ_CHECK(std::memcmp(&quick, &general, sizeof quick) == 0);
    }
    FUZZ_CHECK(result.Opened == (input.Rest().size() <= kMaxDayFileBytes));
    FUZZ_CHECK(result.OtherDescription.size() <= 15);
    // Texts cut to their sizes stay UTF-8 when the file is.
    const bool utf8 = platform::IsValidUtf8(input.Rest());
    if (utf8) FUZZ_CHECK(platform::IsValidUtf8(result.OtherDescription));
    const int from = std::max(first, 0);
    const int to = std::min(last, kSecondsPerDay - 1);
    for (int second = 0; second < kSecondsPerDay; ++second) {
        if (second >= from && second <= to) continue;
        FUZZ_CHECK((*buffer)[static_cast<std::size_t>(second)] == HistoryRecord{});
    }
    // Versions 0 to 2003, 3000 and 4000 are read; any other gives an empty day.
    const bool versionRead = result.FileVersion <= 2003 || result.FileVersion == 3000 || result.FileVersion == 4000;
    if (!result.Ok || !versionRead) {
        for (const HistoryRecord& record : *buffer) FUZZ_CHECK(record == HistoryRecord{});
    }

    PPESettings notes;
    FUZZ_CHECK(ReadHistoryFileNotes(file, notes));
    for (const std::string& note : notes.NotesLine) {
        FUZZ_CHECK(!note.empty() && note.size() <= 79);
        if (utf8) FUZZ_CHECK(platform::IsValidUtf8(note));
    }

    const std::string name = platform::ReadProfileString(file, "Header", "SystemName", "", 79);
    FUZZ_CHECK(name.size() <= 79);
    if (utf8) FUZZ_CHECK(platform::IsValidUtf8(name));

    // The upload's summary of the day, with the plots' default thresholds.
    std::array<SeriesPlotOptions, kHistorySeries> series{};
    for (SeriesPlotOptions& s : series) {
        s.ThresholdMax = 80.0f;
        s.ThresholdMin = 20.0f;
    }
    DailyMetrics metrics;
    FUZZ_CHECK(ComputeDailyMetrics(buffer->data(), series, &metrics));
    FUZZ_CHECK(!BuildExtrinsicVariablesReport(result.FileVersion, name, metrics).empty());
    return 0;
}
