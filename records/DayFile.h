#pragma once
// The daily history file "Station_%d_Date_%d_%02d_%02d.csv": an INI-style
// header ([Header], [PPE], [EndHeader]), a column-title line and one CSV row
// per second, 86420 CR LF lines in all. Day files also come from other
// stations through a shared folder, so the readers bound everything they read.

#include "records/DayHistory.h"
#include "records/PPESettings.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kDayFileVersion = 4000;

// No day file is larger: 86420 lines, the longest rows (every value at the
// limits of its type) under 330 bytes, everyday rows some 60. A file larger
// than this is refused unread, whatever the shared folder holds.
inline constexpr std::size_t kMaxDayFileBytes = 32u << 20;

// A station name (SystemName) keeps at most this many bytes (an
// 80-character field).
inline constexpr std::size_t kMaxStationNameChars = 79;
// The name shown for a station whose day file has no SystemName. A rewrite
// of such a file writes it, so the file goes on naming the station as it
// was shown.
inline constexpr const char* kUnknownStationName = "Unknown";
// ActivityDescriptionForOther keeps at most this many bytes.
inline constexpr std::size_t kMaxDescriptionChars = 15;

// What the header of a written day file carries besides the records.
struct DayFileHeader {
    std::int64_t Date = 0;              // any time of the file's local date
    std::int32_t StationID = 0;
    std::string StationName;            // SystemName
    std::string OtherDescription;       // ActivityDescriptionForOther, at most 15 characters
    std::array<std::string, 10> NotesLine;  // the PPE notes, NotesLine1..NotesLine10
};

// "<folder>/Station_<id>_Date_<yyyy>_<mm>_<dd>.csv" of t's local date.
std::filesystem::path MakeHistoryFileName(const std::filesystem::path& folder, std::int32_t stationID,
                                          std::int64_t date);
// The older name "System_..." of the same day.
std::filesystem::path MakeOldHistoryFileName(const std::filesystem::path& folder, std::int32_t stationID,
                                             std::int64_t date);
// The day's file name: the "System_" name when only a file of that name can be
// opened, else the "Station_" name.
std::filesystem::path GetHistoryFileName(const std::filesystem::path& folder, std::int32_t stationID,
                                         std::int64_t date);

// True when the file is a regular file and can be opened for reading; opening
// never waits.
bool FileExists(const std::filesystem::path& path);

// The whole file text (86420 lines, CR LF) for the buffer. The buffer should
// not change while this runs: format a snapshot.
std::string FormatDayFile(const DayFileHeader& header, const HistoryDayBuffer& buffer);

// Writes the file through a temporary file in the same folder and a rename,
// so a crash or a full disk leaves the old file whole. On a disk too full for
// a second whole copy an existing file is rewritten in place from its first
// changed row instead (platform::RewriteFileInPlace), which needs room only
// for the file's growth; rewrittenInPlace, when given, tells whether that was
// done. False when neither landed; errno then tells why.
bool WriteDayFile(const std::filesystem::path& path, const DayFileHeader& header, const HistoryDayBuffer& buffer,
                  bool* rewrittenInPlace = nullptr);

struct DayFileReadResult {
    bool Opened = false;         // the file could be read
    bool Ok = false;             // the file was opened and its header end found
    // Ok, of a version whose rows are read, and no row the reader stopped at
    // is followed by more: a rewrite of the buffer loses nothing of the file.
    bool Complete = false;
    std::int32_t FileVersion = 0;
    bool SpreadsheetResave = false;
    std::string OtherDescription = "OTHER";  // ActivityDescriptionForOther, at most 15 characters
};

// Clears the buffer, then reads the rows of seconds first..last (inclusive;
// held to 0..86399) of the file into it. Only a regular file of at most
// kMaxDayFileBytes is read; anything else is not opened (Opened false).
// Versions 0..2003, 3000 and 4000 are read; any other version gives an
// all-zero day (Ok all the same). The n-th data line is second n; a file cut
// short leaves the rest zero. Reads on the calling thread and starts none;
// a written day of 5 MB takes a few milliseconds.
DayFileReadResult ReadHistoryDataFile(const std::filesystem::path& path, HistoryDayBuffer& buffer, int first = 0,
                                      int last = kSecondsPerDay - 1);

// The two readers of one data row, for the tests and the fuzz target that
// hold them to the same result. line is the text of a file line (no LF),
// followed in the file by CR LF.
// The general reader, which reads every row of every version as the C
// library's scanf reads it: values is the number of values after TIME (5
// for versions 0..2003, 6 for 3000, 7 for 4000), resave a spreadsheet
// re-save. False (record all zero) when the line holds nothing to read.
bool ReadDayFileRowGeneral(std::string_view line, bool resave, int values, HistoryRecord& record);
// The fast reader of the rows of version 4000 exactly as FormatDayFile
// writes everyday values. False, record untouched, for any other row; true
// only with the record the general reader gives.
bool ReadDayFileRowFast(std::string_view line, HistoryRecord& record);

// The keys of a day file's header as the profile functions read them: only
// the first section of a name counts, and in it the first key of a name;
// names without letter case; values trimmed and unquoted. Only the lines
// before the header end ("[EndHeader]") are read: day files are large, and
// their rows hold neither sections nor keys. The day read, the notes, the
// station a file names and the station list all read the header through
// this, so none of them sees a key that another does not.
class DayFileHeaderKeys {
public:
    // text: the file, or its head up to the header end.
    explicit DayFileHeaderKeys(std::string_view text);
    // The value of key in section, at most maxChars bytes (never ending
    // inside a UTF-8 character); defaultValue, cut the same way, when the
    // section or the key is missing. 255 is the profile functions' buffer.
    std::string Get(std::string_view section, std::string_view key, std::string_view defaultValue,
                    std::size_t maxChars = 255) const;

private:
    struct Entry {
        std::string section;  // in lower case, as key
        std::string key;
        std::string value;
    };
    std::vector<Entry> m_keys;  // in file order
};

// Clears notes, then reads NotesLine1..NotesLine10 of [PPE] (at most 79
// characters each; an empty note becomes a single blank). False when the
// file cannot be opened.
bool ReadHistoryFileNotes(const std::filesystem::path& path, PPESettings& notes);

// The station a day file names and its notes (SystemID, SystemName and the
// ten NotesLines, read as ReadHistoryFileNotes reads them) into header; the
// rest of header stays. A file without SystemName gives
// kUnknownStationName, the name the station list shows for it. False,
// header untouched, when the file cannot be read.
bool ReadDayFileIdentity(const std::filesystem::path& path, DayFileHeader& header);

// Copies the file into folder under its own name: written to a temporary name
// in folder and renamed, so a reader there never sees half a file. The source
// is read whole, never half rewritten in place. givenUp, when given, is
// looked at after each step that can hang on a folder that stopped answering:
// once it is set the copy removes its own temporary file and renames nothing,
// so a copy given up at the close never puts its older day over a newer copy
// made meanwhile. False when the source cannot be read, the copy cannot be
// written, or it was given up.
bool CopyDayFileToFolder(const std::filesystem::path& source, const std::filesystem::path& folder,
                         const std::atomic<bool>* givenUp = nullptr);
