// The day file's readers: the header's keys, the rows, the notes and the
// station a file names.
// One day is read on the calling thread in one pass: rows as the writer
// writes them through a fast reader, any other row through a general one
// that reads it as the C library's scanf does, with the same values.

#include "records/DayFile.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "platform/Trace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Readers keep at most this much of a line (the fixed 256-byte line buffer
// of the format's first readers); the rest of an over-long line is skipped,
// so the n-th data line is still second n.
constexpr std::size_t kMaxLineChars = 255;
// The header end must come within this many lines.
constexpr int kMaxHeaderLines = 101;
// A re-saved row's TIME word is read into 128 bytes.
constexpr std::size_t kMaxTimeWordChars = 127;
constexpr std::size_t kMaxNoteChars = 79;

// The blanks that the C library's scanf skips.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The header ends at the first line that starts, after blanks, with
// "[EndHeader]".
bool IsHeaderEnd(std::string_view line) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    return line.starts_with("[EndHeader]");
}

// Walks the lines of a file text; each line without its LF and CR, cut to
// kMaxLineChars.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    std::optional<std::string_view> Next() {
        if (m_pos >= m_text.size()) return std::nullopt;
        const std::size_t end = m_text.find('\n', m_pos);
        const std::size_t stop = end == std::string_view::npos ? m_text.size() : end;
        std::string_view line = m_text.substr(m_pos, stop - m_pos);
        m_pos = end == std::string_view::npos ? m_text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxLineChars) line = line.substr(0, kMaxLineChars);
        return line;
    }
    // Where the next line starts.
    std::size_t Position() const { return m_pos; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// m / 10^fraction (fraction 0..19) as the float nearest to it, as scanf
// rounds it; false when that needs the general conversion. With m < 2^24
// both m and 10^fraction (fraction <= 10) are exact floats, and one
// correctly rounded division gives the answer. Otherwise, m and 10^fraction
// exact doubles give the correctly rounded double, and rounding that to
// float gives the correctly rounded float unless it lies exactly half-way
// between two floats (every such half-way point is a double, so none can
// lie between it and the decimal value): false for a half-way double and
// for m above 2^53.
[[gnu::always_inline]] inline bool DecimalToFloat(std::uint64_t m, int fraction, float& v) {
    static constexpr float kExactFloatPow10[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                   1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    static constexpr double kExactPow10[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                               1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    if (m < (std::uint64_t{1} << 24) && fraction <= 10) {
        v = static_cast<float>(m) / kExactFloatPow10[fraction];
        return true;
    }
    if (m > (std::uint64_t{1} << 53)) return false;
    // From 1e-19 to 2^53: well inside the normal floats, whose half-way
    // points are all doubles.
    const double d = static_cast<double>(m) / kExactPow10[fraction];
    // The 29 bits of a double's mantissa below a float's: 1 then zeros is
    // half-way.
    if ((std::bit_cast<std::uint64_t>(d) & 0x1FFFFFFF) == 0x10000000) return false;
    v = static_cast<float>(d);
    return true;
}

// Number parsing as the C library's scanf reads "%f" and "%d": blanks
// skipped, an optional sign, then the longest number; no locale.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    void SkipBlanks() {
        while (m_p < m_end && IsBlank(*m_p)) ++m_p;
    }
    bool AtEnd() const { return m_p >= m_end; }
    // A non-blank word of at most maxChars characters; false when there is none.
    bool SkipWord(std::size_t maxChars) {
        SkipBlanks();
        if (AtEnd()) return false;
        std::size_t n = 0;
        while (m_p < m_end && !IsBlank(*m_p) && n < maxChars) {
            ++m_p;
            ++n;
        }
        return true;
    }
    bool Literal(char c) {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    bool Float(float& value) {
        bool negative = false;
        const char* start = SkipBlanksAndSign(negative);
        if (start < m_end && (*start == '+' || *start == '-')) return false;
        float v = 0.0f;
        if (const char* stop = PlainDecimal(start, v)) {
            value = negative ? -v : v;
            m_p = stop;
            return true;
        }
        const auto [ptr, ec] = std::from_chars(start, m_end, v, std::chars_format::general);
        if (ptr == start) return false;
        if (ec == std::errc::result_out_of_range) {
            // scanf gives infinity for a number too large and a tiny value
            // for one too small.
            v = std::numeric_limits<float>::infinity();
            for (const char* q = start; q < ptr; ++q) {
                if (*q == 'e' || *q == 'E') {
                    if (q + 1 < ptr && q[1] == '-') v = 0.0f;
                    break;
                }
            }
        }
        value = negative ? -v : v;
        m_p = ptr;
        return true;
    }
    bool Int(std::int32_t& value) {
        bool negative = false;
        const char* start = SkipBlanksAndSign(negative);
        const char* digits = start;
        std::int64_t v = 0;
        while (start < m_end && *start >= '0' && *start <= '9') {
            if (v < (std::int64_t{1} << 40)) v = v * 10 + (*start - '0');
            ++start;
        }
        if (start == digits) return false;
        if (negative) v = -v;
        // A 32-bit field: out-of-range text saturates rather than wraps.
        v = std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
        value = static_cast<std::int32_t>(v);
        m_p = start;
        return true;
    }

private:
    // Skips the blanks and an optional sign; where the number's digits
    // should start.
    const char* SkipBlanksAndSign(bool& negative) {
        SkipBlanks();
        const char* start = m_p;
        if (start < m_end && (*start == '+' || *start == '-')) {
            negative = *start == '-';
            ++start;
        }
        return start;
    }

    // The numbers day files hold, "ddd.ddd" without sign or exponent, read
    // in integers (see DecimalToFloat). Returns the end of the number, or
    // null for anything else (more than 19 digits, an exponent, a value
    // DecimalToFloat leaves), which from_chars then reads.
    const char* PlainDecimal(const char* start, float& v) const {
        const char* q = start;
        std::uint64_t m = 0;  // wraps past 19 digits, and is then not used
        while (q < m_end && IsDigit(*q)) m = m * 10 + static_cast<std::uint64_t>(*q++ - '0');
        const auto wholeDigits = q - start;
        std::ptrdiff_t fraction = 0;
        if (q < m_end && *q == '.') {
            const char* point = ++q;
            while (q < m_end && IsDigit(*q)) m = m * 10 + static_cast<std::uint64_t>(*q++ - '0');
            fraction = q - point;
        }
        const auto digits = wholeDigits + fraction;
        if (digits == 0 || digits > 19 || (q < m_end && (*q == 'e' || *q == 'E'))) return nullptr;
        return DecimalToFloat(m, static_cast<int>(fraction), v) ? q : nullptr;
    }

    const char* m_p;
    const char* m_end;
};

// Number of values after TIME in a row of the version; 0 for a version that
// is not read.
int ValuesOfVersion(std::int32_t version) {
    if (version <= 2003) return 5;
    if (version == 3000) return 6;
    if (version == 4000) return 7;
    return 0;
}

// Parses one row into record. False when the line holds nothing to read.
bool ParseRow(std::string_view line, bool resave, int values, HistoryRecord& record) {
    record = HistoryRecord{};
    std::array<char, kMaxLineChars> replaced;  // lines are cut to this
    if (resave) {
        line = line.substr(0, replaced.size());
        std::replace_copy(line.begin(), line.end(), replaced.begin(), ',', ' ');
        line = std::string_view(replaced.data(), line.size());
    }
    Scanner scan(line);
    if (!scan.SkipWord(resave ? kMaxTimeWordChars : kMaxLineChars)) return false;
    float* const floats[5] = {&record.Spl, &record.VibMilliG, &record.TempF, &record.Rh, &record.Lux};
    for (int k = 0; k < values; ++k) {
        if (k > 0 && !resave && !scan.Literal(',')) return true;
        bool ok = false;
        if (k < 5) {
            ok = scan.Float(*floats[k]);
        } else if (k == 5) {
            ok = scan.Int(record.Activity);
        } else {
            ok = scan.Float(record.VelUms);
        }
        if (!ok) return true;
    }
    return true;
}

// The fast reader of rows exactly as FormatDayFile writes them:
// "hh:mm:ss, " then the seven values, each "d.ddd" with an optional '-'
// (Activity "ddd"), ", " between them and CR LF (or a bare LF) at the end.
// Its digits make an integer N read as DecimalToFloat reads it, as the
// general scanner does. Anything else (a re-saved row, other blanks, an
// exponent, a sign '+', NaN, infinity, long digit runs, a row cut short) is
// left to ParseRow, so the values read never depend on which reader took a
// row. It reads a written day in about half the general reader's time.

// Every row the fast reader takes ends within this many bytes of its start
// (10 + 7 x at most 20 + 2), and it never looks further: the caller must
// have this many bytes readable from the row's start.
constexpr std::size_t kFastRowRoom = 160;

// The eight bytes at p, the first in the lowest byte.
std::uint64_t Load8(const char* p) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, 8);
    return w;
}

// Whether the eight bytes of d are all 0..9. A byte above 9 gets its top
// bit from the added 0x76 or has it already.
bool AllDigits(std::uint64_t d) { return (((d + 0x7676'7676'7676'7676u) | d) & 0x8080'8080'8080'8080u) == 0; }

// Whether the eight bytes at p are "hh:mm:ss" (any digits): less '0' for the
// digits and ':' for the colons, the digits 0..9 and the colons 0. (Digits
// alone would let '8', '9' and ';' pass for a colon.)
bool IsWrittenTime(const char* p) {
    const std::uint64_t x = Load8(p) ^ 0x3030'3A30'303A'3030u;
    return AllDigits(x) && (x & 0x0000'FF00'00FF'0000u) == 0;
}

// At most this many digits in a number: N < 10^15 < 2^53, and every value
// the writer writes below 10^9 fits.
constexpr int kFastMaxDigits = 15;

// "-?d+(.d*)?" with at most kFastMaxDigits digits; the end of the number,
// or null. (Inlined into the row's reader: a call per value costs as much
// as its digits.)
[[gnu::always_inline]] inline const char* FastFloat(const char* p, float& value) {
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    // Where a digit past the last allowed would stand, before the point and
    // after it.
    const char* const start = p;
    const char* const tooMany = start + kFastMaxDigits;
    std::uint64_t n = 0;
    for (; IsDigit(*p); ++p) {
        if (p == tooMany) return nullptr;
        n = n * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (p == start) return nullptr;
    int fraction = 0;
    if (*p == '.') {
        const char* const point = ++p;
        for (; IsDigit(*p); ++p) {
            if (p == tooMany + 1) return nullptr;
            n = n * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        fraction = static_cast<int>(p - point);
    }
    float v = 0.0f;
    if (!DecimalToFloat(n, fraction, v)) return nullptr;
    value = negative ? -v : v;
    return p;
}

// "-?d+" with at most 9 digits; the end, or null.
[[gnu::always_inline]] inline const char* FastInt(const char* p, std::int32_t& value) {
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    std::int32_t n = 0;
    int digits = 0;
    for (; IsDigit(*p); ++p) {
        if (++digits > 9) return nullptr;
        n = n * 10 + (*p - '0');
    }
    if (digits == 0) return nullptr;
    value = negative ? -n : n;
    return p;
}

// ", " after a value; null when it is not there.
const char* FastSeparator(const char* p) { return p != nullptr && p[0] == ',' && p[1] == ' ' ? p + 2 : nullptr; }

// The row at p (kFastRowRoom bytes readable) into record; the start of the
// next line, or null (record untouched) when the row is not the writer's.
const char* ReadWrittenRow(const char* p, HistoryRecord& record) {
    if (!IsWrittenTime(p)) return nullptr;
    HistoryRecord r;
    const char* q = FastSeparator(p + 8);
    if (q != nullptr) q = FastSeparator(FastFloat(q, r.Spl));
    if (q != nullptr) q = FastSeparator(FastFloat(q, r.VibMilliG));
    if (q != nullptr) q = FastSeparator(FastFloat(q, r.TempF));
    if (q != nullptr) q = FastSeparator(FastFloat(q, r.Rh));
    if (q != nullptr) q = FastSeparator(FastFloat(q, r.Lux));
    if (q != nullptr) q = FastSeparator(FastInt(q, r.Activity));
    if (q != nullptr) q = FastFloat(q, r.VelUms);
    if (q == nullptr) return nullptr;
    if (*q == '\r') ++q;
    if (*q != '\n') return nullptr;
    record = r;
    return q + 1;
}

// How the rows of a file are read: its kind, and the seconds asked for.
struct RowRules {
    bool Resave = false;
    int Values = 0;  // ValuesOfVersion, > 0
    int First = 0;   // at least 0
    int Last = 0;    // at most kSecondsPerDay - 1
};

// Reads the lines of text, the first of which is second 0, into buffer,
// and fills every row that is not read (before First, after Last, past the
// text, from an unreadable row on) with zeros. Returns where the line of an
// unreadable row starts in text, or npos when the read met none.
std::size_t ReadRows(std::string_view text, const RowRules& rules, HistoryDayBuffer& buffer) {
    HistoryRecord* const out = buffer.data();
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool fast = !rules.Resave && rules.Values == 7;
    std::size_t stop = std::string_view::npos;
    int row = 0;
    for (; p < end && row <= rules.Last; ++row) {
        if (row < rules.First) {
            const void* const lineEnd = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            p = lineEnd == nullptr ? end : static_cast<const char*>(lineEnd) + 1;
            out[row] = HistoryRecord{};
            continue;
        }
        if (fast && static_cast<std::size_t>(end - p) >= kFastRowRoom) {
            if (const char* const next = ReadWrittenRow(p, out[row])) {
                p = next;
                continue;
            }
        }
        LineReader lines(std::string_view(p, static_cast<std::size_t>(end - p)));
        if (!ParseRow(*lines.Next(), rules.Resave, rules.Values, out[row])) {
            stop = static_cast<std::size_t>(p - text.data());
            break;
        }
        p += lines.Position();
    }
    std::fill(out + row, out + kSecondsPerDay, HistoryRecord{});
    return stop;
}

// The bytes of a day file; nullopt as for platform::ReadFileBytes. Only a
// regular file of at most kMaxDayFileBytes: a folder, a FIFO, a device or a
// link is no day file, and day files come from the shared folder too, where
// anyone may plant a link to a private file.
std::optional<std::string> ReadDayFileBytes(const fs::path& path) {
    return platform::ReadFileBytes(path, kMaxDayFileBytes, platform::Links::Refuse);
}

}  // namespace

bool ReadDayFileRowGeneral(std::string_view line, bool resave, int values, HistoryRecord& record) {
    return ParseRow(line.substr(0, kMaxLineChars), resave, values, record);
}

bool ReadDayFileRowFast(std::string_view line, HistoryRecord& record) {
    // The line as the file holds it (CR LF after it), in room enough to read
    // it in place.
    std::array<char, kFastRowRoom + 2> row{};
    if (line.size() + 2 > kFastRowRoom || line.find('\n') != std::string_view::npos) return false;
    std::memcpy(row.data(), line.data(), line.size());
    std::memcpy(row.data() + line.size(), "\r\n", 2);
    return ReadWrittenRow(row.data(), record) != nullptr;
}

DayFileReadResult ReadHistoryDataFile(const fs::path& path, HistoryDayBuffer& buffer, int first, int last) {
    const std::int64_t started = platform::MonotonicMilliseconds();
    DayFileReadResult result;
    const std::optional<std::string> file = ReadDayFileBytes(path);
    if (!file) {
        ClearDayBuffer(buffer);
        return result;
    }
    const std::string_view bytes = *file;
    result.Opened = true;
    if (first < 0) first = 0;
    if (last > kSecondsPerDay - 1) last = kSecondsPerDay - 1;

    const DayFileHeaderKeys keys(bytes);
    const std::string versionText = keys.Get("Header", "FileVersion", "0");
    result.FileVersion = platform::ParseInt32(versionText);
    // A spreadsheet that opened and saved the file again puts commas after
    // every header value and drops the blanks between row fields.
    result.SpreadsheetResave = versionText.size() > 5 && versionText[5] == ',';
    result.OtherDescription = keys.Get("Header", "ActivityDescriptionForOther", "OTHER", kMaxDescriptionChars);
    if (result.SpreadsheetResave) {
        while (!result.OtherDescription.empty() && result.OtherDescription.back() == ',') {
            result.OtherDescription.pop_back();
        }
    }

    LineReader lines(bytes);
    bool headerEnd = false;
    for (int n = 1; n <= kMaxHeaderLines; ++n) {
        const auto line = lines.Next();
        if (!line) break;
        platform::TraceF("Line = %d, text = %.*s\n", n, static_cast<int>(line->size()), line->data());
        if (IsHeaderEnd(*line)) {
            headerEnd = true;
            break;
        }
    }
    if (!headerEnd) {
        ClearDayBuffer(buffer);
        return result;
    }
    result.Ok = true;

    const int values = ValuesOfVersion(result.FileVersion);
    if (values > 0) {
        lines.Next();  // the column titles
        result.Complete = true;
        const RowRules rules{result.SpreadsheetResave, values, first, last};
        const std::string_view rows = bytes.substr(lines.Position());
        const std::size_t stop = ReadRows(rows, rules, buffer);
        if (stop != std::string_view::npos) {
            // Blank lines at the end are only the end; anything else after
            // the stop is rows the buffer does not hold.
            LineReader rest(rows.substr(stop));
            for (auto line = rest.Next(); line && result.Complete; line = rest.Next()) {
                result.Complete = line->find_first_not_of(" \t\r") == std::string_view::npos;
            }
        }
    } else {
        ClearDayBuffer(buffer);
    }
    platform::TraceF("ReadHistoryDataFile() execution time: %d\n",
                     static_cast<int>(platform::MonotonicMilliseconds() - started));
    return result;
}

DayFileHeaderKeys::DayFileHeaderKeys(std::string_view text) {
    // Lines are read whole, as the profile functions read them, not cut as
    // rows are: a cut would keep a long quoted value's opening quote alone.
    std::unordered_set<std::string> sectionsSeen;  // in lower case
    std::string section;
    bool firstOfItsName = false;  // keys before any section belong to none
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (IsHeaderEnd(line)) break;
        const platform::ProfileLine parsed = platform::ParseProfileLine(line);
        if (parsed.kind == platform::ProfileLine::Kind::Section) {
            section = platform::ToLowerAscii(parsed.name);
            firstOfItsName = sectionsSeen.insert(section).second;
        } else if (parsed.kind == platform::ProfileLine::Kind::Key && firstOfItsName) {
            m_keys.push_back({section, platform::ToLowerAscii(parsed.name),
                              std::string(platform::UnquoteProfileValue(parsed.value))});
        }
    }
}

std::string DayFileHeaderKeys::Get(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   std::size_t maxChars) const {
    const std::string s = platform::ToLowerAscii(section);
    const std::string k = platform::ToLowerAscii(key);
    for (const Entry& entry : m_keys) {
        if (entry.section == s && entry.key == k) return platform::CutText(entry.value, maxChars);
    }
    return platform::CutText(defaultValue, maxChars);
}

namespace {

// NotesLine1..NotesLine10 of [PPE]; an empty note becomes a single blank.
void ReadNotesLines(const DayFileHeaderKeys& keys, std::array<std::string, 10>& lines) {
    for (int i = 0; i < 10; ++i) {
        std::string line = keys.Get("PPE", platform::Format("NotesLine%d", i + 1), "", kMaxNoteChars);
        lines[static_cast<std::size_t>(i)] = line.empty() ? " " : std::move(line);
    }
}

}  // namespace

bool ReadHistoryFileNotes(const fs::path& path, PPESettings& notes) {
    notes = PPESettings{};
    const std::optional<std::string> bytes = ReadDayFileBytes(path);
    if (!bytes) return false;
    ReadNotesLines(DayFileHeaderKeys(*bytes), notes.NotesLine);
    return true;
}

bool ReadDayFileIdentity(const fs::path& path, DayFileHeader& header) {
    const std::optional<std::string> bytes = ReadDayFileBytes(path);
    if (!bytes) return false;
    const DayFileHeaderKeys keys(*bytes);
    header.StationID = platform::ParseInt32(keys.Get("Header", "SystemID", "0"));
    header.StationName = keys.Get("Header", "SystemName", kUnknownStationName, kMaxStationNameChars);
    ReadNotesLines(keys, header.NotesLine);
    return true;
}
