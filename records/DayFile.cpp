#include "records/DayFile.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "platform/Trace.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
constexpr std::size_t kMaxDescriptionChars = 15;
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

// The header keys as the profile functions read them, except that every
// section of a name counts: the first key of a name in any section of that
// name, names without letter case, values trimmed and unquoted. Only lines
// before the header end are looked at: day files are large, and rows hold
// neither sections nor keys.
class HeaderKeys {
public:
    explicit HeaderKeys(std::string_view text) {
        LineReader lines(text);
        std::string section;
        while (const auto line = lines.Next()) {
            if (IsHeaderEnd(*line)) break;
            const platform::ProfileLine parsed = platform::ParseProfileLine(*line);
            if (parsed.kind == platform::ProfileLine::Kind::Section) {
                section = platform::ToLowerAscii(parsed.name);
            } else if (parsed.kind == platform::ProfileLine::Kind::Key) {
                m_keys.push_back({section, platform::ToLowerAscii(parsed.name),
                                  std::string(platform::UnquoteProfileValue(parsed.value))});
            }
        }
    }

    std::string Get(std::string_view section, std::string_view key, std::string_view defaultValue,
                    std::size_t maxChars) const {
        const std::string s = platform::ToLowerAscii(section);
        const std::string k = platform::ToLowerAscii(key);
        for (const Entry& entry : m_keys) {
            if (entry.section == s && entry.key == k) return platform::CutText(entry.value, maxChars);
        }
        return platform::CutText(defaultValue, maxChars);
    }

private:
    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };
    std::vector<Entry> m_keys;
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
        SkipBlanks();
        const char* start = m_p;
        bool negative = false;
        if (start < m_end && (*start == '+' || *start == '-')) {
            negative = *start == '-';
            ++start;
        }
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
        SkipBlanks();
        const char* start = m_p;
        bool negative = false;
        if (start < m_end && (*start == '+' || *start == '-')) {
            negative = *start == '-';
            ++start;
        }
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
// row.

// Every row the fast reader takes ends within this many bytes of its start
// (10 + 7 x at most 20 + 2), and it never looks further: the caller must
// have this many bytes readable from the row's start.
constexpr std::size_t kFastRowRoom = 160;

constexpr std::array<std::uint64_t, 9> kPow10 = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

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
// the writer writes below 10^9 fits. (Digits are read one at a time: the
// loops' branches are foreseen, where reading eight at once would make each
// number's end wait on the value of its digits.)
constexpr int kFastMaxDigits = 15;

// Where a value's text stands in a row: its first digit (after any '-'),
// its point (its end when it has none) and its end. Set by the reader that
// takes the row, left unset (as it is made: no cost) otherwise.
struct ValuePlaces {
    const char* Digits;
    const char* Point;
    const char* End;
};

// "-?d+(.d*)?" with at most kFastMaxDigits digits; the end of the number,
// or null. (Inlined into the row's reader: a call per value costs as much
// as its digits.)
[[gnu::always_inline]] inline const char* FastFloat(const char* p, float& value, ValuePlaces& places) {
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
    places.Digits = start;
    places.Point = p;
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
    places.End = p;
    return p;
}

// "-?d+" with at most 9 digits; the end, or null.
[[gnu::always_inline]] inline const char* FastInt(const char* p, std::int32_t& value, ValuePlaces& places) {
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    places.Digits = p;
    std::int32_t n = 0;
    int digits = 0;
    for (; IsDigit(*p); ++p) {
        if (++digits > 9) return nullptr;
        n = n * 10 + (*p - '0');
    }
    if (digits == 0) return nullptr;
    value = negative ? -n : n;
    places.Point = p;
    places.End = p;
    return p;
}

// ", " after a value; null when it is not there.
const char* FastSeparator(const char* p) { return p != nullptr && p[0] == ',' && p[1] == ' ' ? p + 2 : nullptr; }

// The seven values of a row: Spl..Rh 0..3, Lux 4, Activity 5, VelUms 6.
using RowPlaces = std::array<ValuePlaces, 7>;

// The row at p (kFastRowRoom bytes readable) into record, a byte at a time,
// and where its values stand into places; the start of the next line, or
// null (record untouched) when the row is not the writer's.
const char* ReadRowByteWise(const char* p, HistoryRecord& record, RowPlaces& places) {
    if (!IsWrittenTime(p)) return nullptr;
    HistoryRecord r;
    const char* q = FastSeparator(p + 8);
    if (q != nullptr) q = FastSeparator(FastFloat(q, r.Spl, places[0]));
    if (q != nullptr) q = FastSeparator(FastFloat(q, r.VibMilliG, places[1]));
    if (q != nullptr) q = FastSeparator(FastFloat(q, r.TempF, places[2]));
    if (q != nullptr) q = FastSeparator(FastFloat(q, r.Rh, places[3]));
    if (q != nullptr) q = FastSeparator(FastFloat(q, r.Lux, places[4]));
    if (q != nullptr) q = FastSeparator(FastInt(q, r.Activity, places[5]));
    if (q != nullptr) q = FastFloat(q, r.VelUms, places[6]);
    if (q == nullptr) return nullptr;
    if (*q == '\r') ++q;
    if (*q != '\n') return nullptr;
    record = r;
    return q + 1;
}

#if defined(__SSE2__)
// Rows of the same shape: the rows of a file mostly differ from the row
// before only in their digits, so the fast reader keeps the shape of a row
// it took (which byte is a digit, which the byte itself, where each value's
// digits stand) and checks the next rows against it, all at once, reading
// their values from places known beforehand: no value's start waits on the
// digits of the one before it. A row of another shape is read a byte at a
// time, and its shape learnt. Shapes cover the rows of at most kShapeBytes
// bytes, LF included, whose numbers have at most kShapeMaxDigits digits
// before the point and as many after it.
constexpr int kShapeBytes = 64;
constexpr int kShapeMaxDigits = 8;

// The values' lanes in the shape's vectors are their places in the row, 7
// unused; their digits' words: those before the point of lanes 0..3, those
// after it, and the same for lanes 4..7.
constexpr int kActivityLane = 5;
constexpr int WholeWord(int lane) { return lane < 4 ? lane : lane + 4; }
constexpr int FractionWord(int lane) { return WholeWord(lane) + 4; }
// The floats' quotients are worked out two at a time, of lanes 0 and 1, 2
// and 3, 4 and 6: the float of each lane's quotient.
constexpr int QuotientOf(int lane) { return lane < 6 ? lane : 5; }

// Rows read a byte at a time before a shape is learnt again, at most, when
// the shapes learnt take no row (every row's shape differs from the last).
constexpr int kMostRowsUnlearnt = 64;

struct RowShape {
    // Byte i of a row of the shape, xor Expect[i], is at most Most[i]: 9
    // where a digit stands ('0' expected), 0 where the byte itself is
    // expected, 255 past the row's LF.
    alignas(16) std::array<std::uint8_t, kShapeBytes> Expect{};
    alignas(16) std::array<std::uint8_t, kShapeBytes> Most{};
    // The digit words: the eight bytes at the row's start plus At, of which
    // Keep has 0x0F in the bytes of digits (the last of the eight) and 0 in
    // the others.
    alignas(16) std::array<std::uint64_t, 16> Keep{};
    std::array<std::int32_t, 16> At{};
    // Per float, in the order of QuotientOf: 10 to the count of digits
    // after the point; the sign bit. All ones for a negative Activity in its
    // lane.
    alignas(16) std::array<double, 6> Scale{};
    alignas(16) std::array<std::uint32_t, 8> Sign{};
    alignas(16) std::array<std::int32_t, 4> Negate{};
    int Length = 0;  // bytes, LF included; 0 while no shape is learnt
    // Learning: rows taken with the shape since it was learnt; rows read a
    // byte at a time since, and how many to read so before learning again
    // (doubled, up to kMostRowsUnlearnt, after a shape that took no row,
    // halved after one that took some).
    int Taken = 0;
    int Unlearnt = 0;
    int Wait = 0;
};

// The digits of a value before its point, and after it.
int WholeDigits(const ValuePlaces& v) { return static_cast<int>(v.Point - v.Digits); }
int FractionDigits(const ValuePlaces& v) { return static_cast<int>(v.End - v.Point) - (v.Point < v.End ? 1 : 0); }

// The top n bytes of a word, n 0..8.
std::uint64_t TopBytes(int n) { return n == 0 ? 0 : ~std::uint64_t{0} << (8 * (8 - n)); }

// The shape of the row at p, taken by the byte-wise reader (the next line
// at next, its values at places), into shape when a shape covers it.
void LearnRowShape(const char* p, const char* next, const RowPlaces& places, RowShape& shape) {
    const auto length = static_cast<int>(next - p);
    if (length > kShapeBytes) return;
    for (const ValuePlaces& v : places) {
        if (WholeDigits(v) > kShapeMaxDigits || FractionDigits(v) > kShapeMaxDigits) return;
    }
    shape.Length = length;
    shape.Taken = 0;
    for (int k = 0; k < kShapeBytes / 16; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        // '0'..'9' plus 0x50 are the signed bytes -128..-119, and only they.
        const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(0x50)), _mm_set1_epi8(-118));
        const __m128i at = _mm_add_epi8(_mm_set_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
                                        _mm_set1_epi8(static_cast<char>(16 * k)));
        const __m128i past = _mm_cmpgt_epi8(at, _mm_set1_epi8(static_cast<char>(length - 1)));
        const __m128i expect = _mm_or_si128(_mm_and_si128(digit, _mm_set1_epi8('0')), _mm_andnot_si128(digit, x));
        const __m128i most = _mm_or_si128(_mm_and_si128(digit, _mm_set1_epi8(9)), past);
        _mm_store_si128(reinterpret_cast<__m128i*>(shape.Expect.data() + 16 * k), _mm_andnot_si128(past, expect));
        _mm_store_si128(reinterpret_cast<__m128i*>(shape.Most.data() + 16 * k), most);
    }
    for (int lane = 0; lane < 7; ++lane) {
        const ValuePlaces& v = places[static_cast<std::size_t>(lane)];
        const int whole = WholeDigits(v);
        const int fraction = FractionDigits(v);
        shape.At[WholeWord(lane)] = static_cast<std::int32_t>(v.Point - p - 8);
        shape.Keep[WholeWord(lane)] = TopBytes(whole) & 0x0F0F'0F0F'0F0F'0F0Fu;
        shape.At[FractionWord(lane)] = static_cast<std::int32_t>(v.End - p - 8);
        shape.Keep[FractionWord(lane)] = TopBytes(fraction) & 0x0F0F'0F0F'0F0F'0F0Fu;
        const bool negative = v.Digits[-1] == '-';
        if (lane == kActivityLane) {
            shape.Negate[kActivityLane - 4] = negative ? -1 : 0;
        } else {
            const auto q = static_cast<std::size_t>(QuotientOf(lane));
            shape.Scale[q] = static_cast<double>(kPow10[static_cast<std::size_t>(fraction)]);
            shape.Sign[q] = negative ? 0x8000'0000u : 0;
        }
    }
}

// Whether the row at p (kFastRowRoom bytes readable) has the shape.
[[gnu::always_inline]] inline bool HasShape(const char* p, const RowShape& shape) {
    __m128i over = _mm_setzero_si128();
    for (int k = 0; k < kShapeBytes / 16; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i expect = _mm_load_si128(reinterpret_cast<const __m128i*>(shape.Expect.data() + 16 * k));
        const __m128i most = _mm_load_si128(reinterpret_cast<const __m128i*>(shape.Most.data() + 16 * k));
        over = _mm_or_si128(over, _mm_subs_epu8(_mm_xor_si128(x, expect), most));
    }
    return shape.Length != 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
}

// The digit words w and w + 1 of the row at p.
[[gnu::always_inline]] inline __m128i DigitWords(const char* p, const RowShape& shape, int w) {
    const auto u = static_cast<std::size_t>(w);
    const __m128i words = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + shape.At[u])),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + shape.At[u + 1])));
    return _mm_and_si128(words, _mm_load_si128(reinterpret_cast<const __m128i*>(shape.Keep.data() + u)));
}

// The values of four digit words of up to eight digits each (the first
// digit in the lowest byte, zeros before it) as four 32-bit integers: a and
// b hold two words each. Pairs of digits, fours (at most 9999, so they pack
// to 16 bits), then eights.
[[gnu::always_inline]] inline __m128i FourWordValues(__m128i a, __m128i b) {
    const auto fours = [](__m128i w) {
        const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(w, _mm_set1_epi16(10 * 256 + 1)), 8);
        return _mm_madd_epi16(pairs, _mm_set1_epi32(0x0001'0064));
    };
    return _mm_madd_epi16(_mm_packs_epi32(fours(a), fours(b)), _mm_set1_epi32(0x0001'2710));
}

// The two lowest lanes as DecimalToFloat's double quotient: N (exact below
// 2^53) over 10^fraction, both exact doubles; q is the first's QuotientOf.
[[gnu::always_inline]] inline __m128d TwoQuotients(__m128i whole, __m128i fraction, const RowShape& shape, int q) {
    const __m128d scale = _mm_load_pd(shape.Scale.data() + q);
    const __m128d n = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(whole), scale), _mm_cvtepi32_pd(fraction));
    return _mm_div_pd(n, scale);
}

// Quotients that lie exactly half-way between two floats (see
// DecimalToFloat): their low 29 bits 1 then zeros, in the low 32 bits of
// the lanes (never all ones in the high 32 bits, masked to zeros).
[[gnu::always_inline]] inline __m128i HalfWay(__m128d q) {
    const __m128i lowBits = _mm_set_epi32(0, 0x1FFF'FFFF, 0, 0x1FFF'FFFF);
    const __m128i halfWay = _mm_set_epi32(-1, 0x1000'0000, -1, 0x1000'0000);
    return _mm_cmpeq_epi32(_mm_and_si128(_mm_castpd_si128(q), lowBits), halfWay);
}

// The row at p (kFastRowRoom bytes readable), of the shape, into record;
// the start of the next line, or null (record untouched) for a value the
// byte-wise reader reads (a quotient half-way between two floats).
[[gnu::always_inline]] inline const char* ReadShapedRow(const char* p, const RowShape& shape,
                                                        HistoryRecord& record) {
    const __m128i whole0 = FourWordValues(DigitWords(p, shape, 0), DigitWords(p, shape, 2));
    const __m128i fraction0 = FourWordValues(DigitWords(p, shape, 4), DigitWords(p, shape, 6));
    const __m128i whole4 = FourWordValues(DigitWords(p, shape, 8), DigitWords(p, shape, 10));
    const __m128i fraction4 = FourWordValues(DigitWords(p, shape, 12), DigitWords(p, shape, 14));
    const __m128d q0 = TwoQuotients(whole0, fraction0, shape, 0);
    const __m128d q2 = TwoQuotients(_mm_shuffle_epi32(whole0, 0xEE), _mm_shuffle_epi32(fraction0, 0xEE), shape, 2);
    // Lanes 4 and 6: Activity's is no quotient.
    const __m128d q4 = TwoQuotients(_mm_shuffle_epi32(whole4, 0x08), _mm_shuffle_epi32(fraction4, 0x08), shape, 4);
    const __m128i halfWay = _mm_or_si128(_mm_or_si128(HalfWay(q0), HalfWay(q2)), HalfWay(q4));
    if (_mm_movemask_epi8(halfWay) != 0) return nullptr;
    // Rounded to floats and given their signs.
    const __m128 floats0 = _mm_or_ps(_mm_movelh_ps(_mm_cvtpd_ps(q0), _mm_cvtpd_ps(q2)),
                                     _mm_load_ps(reinterpret_cast<const float*>(shape.Sign.data())));
    const __m128 floats4 =
        _mm_or_ps(_mm_cvtpd_ps(q4), _mm_load_ps(reinterpret_cast<const float*>(shape.Sign.data() + 4)));
    const __m128i negate = _mm_load_si128(reinterpret_cast<const __m128i*>(shape.Negate.data()));
    const __m128i activity = _mm_sub_epi32(_mm_xor_si128(whole4, negate), negate);
    alignas(16) float values[8];
    _mm_store_ps(values, floats0);
    _mm_store_ps(values + 4, floats4);
    record = HistoryRecord{values[0], values[1], values[2], values[3], values[4],
                           _mm_cvtsi128_si32(_mm_shuffle_epi32(activity, 0x55)), values[5]};
    return p + shape.Length;
}
#else
struct RowShape {};
#endif

// The row at p (kFastRowRoom bytes readable) into record; the start of the
// next line, or null (record untouched) when the row is not the writer's.
// shape is the one learnt from rows before, which the row may have; the
// row's own is learnt when it has another.
const char* ReadWrittenRow(const char* p, HistoryRecord& record, [[maybe_unused]] RowShape& shape) {
#if defined(__SSE2__)
    if (HasShape(p, shape)) {
        if (const char* const next = ReadShapedRow(p, shape, record)) {
            ++shape.Taken;
            return next;
        }
    }
#endif
    RowPlaces places;
    const char* const next = ReadRowByteWise(p, record, places);
#if defined(__SSE2__)
    // Learning costs about as much as reading the row: where shapes change
    // at every row, wait longer and longer before learning again.
    if (next != nullptr && ++shape.Unlearnt > shape.Wait) {
        shape.Wait = shape.Length != 0 && shape.Taken == 0 ? std::min(2 * shape.Wait + 1, kMostRowsUnlearnt)
                                                           : shape.Wait / 2;
        shape.Unlearnt = 0;
        LearnRowShape(p, next, places, shape);
    }
#endif
    return next;
}

// How the rows of a file are read: its kind, and the seconds asked for.
struct RowRules {
    bool Resave = false;
    int Values = 0;  // ValuesOfVersion, > 0
    int First = 0;   // at least 0
    int Last = 0;    // at most kSecondsPerDay - 1
};

// Where the read stopped at a row that holds nothing to read: its row, and
// where its line starts in the text read. Row -1: no such row.
struct RowStop {
    int Row = -1;
    std::size_t At = 0;
};

// What ReadRows read: where it stopped at a row that holds nothing to
// read, and where its read of the text ended: the row after the last line
// it read or skipped, and where that row's line starts in the text.
struct RowsRead {
    RowStop Stop;
    int EndRow = 0;
    std::size_t EndAt = 0;
};

// Reads the lines of text (whole lines, the first of which is row `row`)
// into rows `row` to rowEnd - 1 of buffer, and fills every row of them that
// is not read (before First, after Last, past the text, from an unreadable
// row on) with zeros.
RowsRead ReadRows(std::string_view text, int row, int rowEnd, const RowRules& rules, HistoryDayBuffer& buffer) {
    HistoryRecord* const out = buffer.data();
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool fast = !rules.Resave && rules.Values == 7;
    RowShape shape;
    RowsRead read;
    for (; p < end && row <= rules.Last && row < rowEnd; ++row) {
        if (row < rules.First) {
            const void* const lineEnd = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            p = lineEnd == nullptr ? end : static_cast<const char*>(lineEnd) + 1;
            out[row] = HistoryRecord{};
            continue;
        }
        if (fast && static_cast<std::size_t>(end - p) >= kFastRowRoom) {
            if (const char* const next = ReadWrittenRow(p, out[row], shape)) {
                p = next;
                continue;
            }
        }
        LineReader lines(std::string_view(p, static_cast<std::size_t>(end - p)));
        if (!ParseRow(*lines.Next(), rules.Resave, rules.Values, out[row])) {
            read.Stop = {row, static_cast<std::size_t>(p - text.data())};
            break;
        }
        p += lines.Position();
    }
    read.EndRow = row;
    read.EndAt = static_cast<std::size_t>(p - text.data());
    if (row < rowEnd) std::fill(out + row, out + rowEnd, HistoryRecord{});
    return read;
}

// The LFs in text, sixteen bytes at a time (one SSE2 or NEON register):
// each byte lane of `lanes` counts the LFs at its place for up to 255
// blocks, and the lanes are then summed in two 64-bit halves.
std::size_t CountLineEnds(std::string_view text) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    const Bytes lineEnd = Bytes{} + static_cast<unsigned char>('\n');
    const char* p = text.data();
    const char* const end = p + text.size();
    std::size_t n = 0;
    while (end - p >= 16) {
        Bytes lanes{};
        for (int blocks = 0; blocks < 255 && end - p >= 16; ++blocks, p += 16) {
            Bytes block;
            std::memcpy(&block, p, 16);
            lanes -= reinterpret_cast<Bytes>(block == lineEnd);  // a match is all ones: -1
        }
        // (As a vector of two words, not through memcpy: lanes stays in a
        // register rather than going to memory at every block.)
        using Halves = std::uint64_t __attribute__((vector_size(16)));
        const auto halves = reinterpret_cast<Halves>(lanes);
        for (std::uint64_t half : {halves[0], halves[1]}) {
            // Eight byte counts to four 16-bit ones, then their sum.
            half = (half & 0x00FF'00FF'00FF'00FFu) + ((half >> 8) & 0x00FF'00FF'00FF'00FFu);
            n += static_cast<std::size_t>((half * 0x0001'0001'0001'0001u) >> 48);
        }
    }
    for (; p < end; ++p) n += *p == '\n' ? 1 : 0;
    return n;
}

// The lines of text: its LFs, and a last line without its LF.
int LinesIn(std::string_view text) {
    const bool open = !text.empty() && text.back() != '\n';
    return static_cast<int>(CountLineEnds(text)) + (open ? 1 : 0);
}

// The rows are read in parts of the file on up to this many threads, each
// thread's share of at least kMinThreadBytes (a whole day is some 5 MB), in
// kPartsPerThread parts a thread: the threads take parts as they come, so
// one that starts late takes fewer.
constexpr int kMaxReadThreads = 4;
constexpr std::size_t kMinThreadBytes = 512u << 10;
constexpr int kPartsPerThread = 4;

int ReadThreads() { return std::min(platform::UsableProcessors(), kMaxReadThreads); }

// The threads for a file of this many bytes.
int ThreadsFor(std::uintmax_t bytes) {
    return static_cast<int>(std::clamp<std::uintmax_t>(bytes / kMinThreadBytes, 1, ReadThreads()));
}

// A helper waits this long for the read's next round, and the read as long
// for its helpers' last tasks, before they sleep: on a virtual machine a
// thread woken from sleep may come 50 to 300 us later, a round's length.
constexpr int kSpinMicros = 150;

// The threads that help reads of day files, each Run a round of numbered
// tasks that the reading thread and the helpers take as they come. On a
// virtual machine a thread takes some 200 us of its starter's time to start
// (a sixth of a whole day's read) and comes later still, so the helpers are
// started once, as reads first need them, one at a time between the
// reader's own first tasks, and then wait for the next read. One read at a
// time has them.
// Made once and never destroyed: the helpers wait to the process's end.
class ReadHelpers {
public:
    static ReadHelpers& Shared() {
        static ReadHelpers* helpers = new ReadHelpers();
        return *helpers;
    }

    // Taken by a read for its rounds, when no other read has it.
    std::mutex InUse;

    // Runs task(0) .. task(tasks - 1), each once, on the calling thread and
    // up to `helpers` helpers, those that come while it is at them; returns
    // when all are done. Under InUse.
    void Run(int helpers, int tasks, const std::function<void(int task)>& task) {
        {
            std::lock_guard lock(m_Mutex);
            m_Task = &task;
            m_Tasks = tasks;
            m_Helpers = helpers;
            m_Next.store(0, std::memory_order_relaxed);
            m_Done.store(0, std::memory_order_relaxed);
            ++m_Round;
            m_Posted.store(m_Round, std::memory_order_relaxed);
            m_bOpen = true;
        }
        m_Changed.notify_all();
        while (StartOne(helpers)) {
            if (!TakeOne()) break;
        }
        while (TakeOne()) {
        }
        SpinWhile([&] { return m_Done.load(std::memory_order_relaxed) < tasks; });
        std::unique_lock lock(m_Mutex);
        m_bOpen = false;
        m_Changed.wait(lock, [this] { return m_Working == 0; });
    }

private:
    ReadHelpers() = default;

    // Starts another helper when fewer than `helpers` are there; false when
    // none was started.
    bool StartOne(int helpers) {
        const auto index = static_cast<int>(m_Threads.size());
        if (m_bStartFailed || index >= helpers) return false;
        try {
            m_Threads.emplace_back([this, index] { Serve(index); });
            return true;
        } catch (const std::system_error&) {
            m_bStartFailed = true;  // the threads there take its share
            return false;
        }
    }

    // Runs the round's next task; false when all are taken.
    bool TakeOne() {
        const int task = m_Next.fetch_add(1, std::memory_order_relaxed);
        if (task >= m_Tasks) return false;
        (*m_Task)(task);
        m_Done.fetch_add(1, std::memory_order_relaxed);
        return true;
    }

    // Waits while busy() holds, for at most kSpinMicros, without sleeping.
    template <class Busy>
    static void SpinWhile(const Busy& busy) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinMicros);
        while (busy() && std::chrono::steady_clock::now() < until) {
        }
    }

    void Serve(int index) {
        std::unique_lock lock(m_Mutex);
        for (unsigned seen = 0;;) {
            m_Changed.wait(lock, [&] { return m_Round != seen; });
            seen = m_Round;
            // A round that ended before this helper came, or one that wants
            // fewer helpers.
            if (!m_bOpen || index >= m_Helpers) continue;
            ++m_Working;
            lock.unlock();
            while (TakeOne()) {
            }
            lock.lock();
            if (--m_Working == 0) m_Changed.notify_all();
            // The read's next round comes soon after this one.
            lock.unlock();
            SpinWhile([&] { return m_Posted.load(std::memory_order_relaxed) == seen; });
            lock.lock();
        }
    }

    std::vector<std::thread> m_Threads;  // under InUse
    bool m_bStartFailed = false;         // under InUse
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    // Set under m_Mutex while no helper is at a round's tasks.
    const std::function<void(int)>* m_Task = nullptr;
    int m_Tasks = 0;
    std::atomic<int> m_Next{0};
    std::atomic<int> m_Done{0};  // tasks done
    std::atomic<unsigned> m_Posted{0};  // m_Round, to look at without the lock
    // Under m_Mutex.
    unsigned m_Round = 0;
    int m_Helpers = 0;
    bool m_bOpen = false;  // the calling thread is still at the round's tasks
    int m_Working = 0;     // helpers at the round's tasks
};

// The threads of one read: the reading thread and, when no other read has
// them, up to threads - 1 helpers.
class RowReaders {
public:
    explicit RowReaders(int threads) {
        if (threads > 1) m_Helpers = std::unique_lock(ReadHelpers::Shared().InUse, std::try_to_lock);
        m_Threads = m_Helpers.owns_lock() ? threads : 1;
    }

    // The threads meant to read, the calling one among them.
    int Threads() const { return m_Threads; }
    // Runs task(0) .. task(tasks - 1), each once, on the calling thread and
    // the helpers that come while it is at them; returns when all are done.
    void Run(int tasks, const std::function<void(int task)>& task) {
        if (m_Threads == 1) {
            for (int t = 0; t < tasks; ++t) task(t);
            return;
        }
        ReadHelpers::Shared().Run(m_Threads - 1, tasks, task);
    }

private:
    std::unique_lock<std::mutex> m_Helpers;
    int m_Threads = 1;
};

// A day file's bytes. Not cleared before the read, which fills every byte.
struct DayFileBytes {
    std::unique_ptr<char[]> Data;
    std::size_t Size = 0;

    std::string_view Text() const { return {Data.get(), Size}; }
};

// The opened file's bytes, read in up to `pieces` slices on the readers'
// threads; nullopt as for platform::ReadFileBytes. A file that changed size
// while it was read (day files are replaced by a rename, never rewritten in
// place) is read once more as one piece.
std::optional<DayFileBytes> ReadDayFileBytes(const fs::path& path, const platform::RangeReadFile& file,
                                             int pieces, RowReaders& readers) {
    DayFileBytes bytes{std::make_unique_for_overwrite<char[]>(file.Size()), file.Size()};
    const std::size_t slices = std::min(static_cast<std::size_t>(pieces), bytes.Size);
    std::atomic<bool> whole{true};
    readers.Run(static_cast<int>(slices), [&](int slice) {
        const std::size_t from = bytes.Size * static_cast<std::size_t>(slice) / slices;
        const std::size_t to = bytes.Size * static_cast<std::size_t>(slice + 1) / slices;
        if (!file.ReadAt(from, bytes.Data.get() + from, to - from)) whole = false;
    });
    if (whole && file.EndsAtSize()) return bytes;
    std::optional<std::string> again = platform::ReadFileBytes(path, kMaxDayFileBytes, platform::Links::Refuse);
    if (!again) return std::nullopt;
    bytes = {std::make_unique_for_overwrite<char[]>(again->size()), again->size()};
    std::memcpy(bytes.Data.get(), again->data(), again->size());
    return bytes;
}

// One part of the rows' text, whole lines.
struct RowPart {
    std::size_t Offset = 0;  // of Text in the rows' text
    std::string_view Text;
    // The lines in Text, when counted before the read: written once by the
    // thread that counts them (release), waited for by the threads that read
    // later parts (acquire), whose first row it moves on.
    std::atomic<int> Lines{-1};
    // The part's first row when its first line's time gives it (by the
    // caller, before the read).
    int FirstRow = 0;
    // By the thread that reads the part; read by the caller after the join.
    int RowEnd = 0;  // the row after the part's last
    RowsRead Read;
};

// The second of the day a row is for, from the time "hh:mm:ss" that starts
// its line as the writer writes it; -1 when there is none.
int SecondOfRow(std::string_view line) {
    if (line.size() < 8 || !IsWrittenTime(line.data())) return -1;
    const auto two = [&](std::size_t at) { return (line[at] - '0') * 10 + (line[at + 1] - '0'); };
    const int second = two(0) * 3600 + two(3) * 60 + two(6);
    return second < kSecondsPerDay ? second : -1;
}

// Every part's first row from the second its first line is for, as in a
// file of the writer's, which holds every second of the day in turn; false
// when a part's first line gives none, or none later than the part's
// before.
bool FirstRowsFromTimes(std::vector<RowPart>& part) {
    int before = -1;
    for (std::size_t c = 0; c < part.size(); ++c) {
        const int second = c == 0 ? 0 : SecondOfRow(part[c].Text);
        if (second <= before) return false;
        part[c].FirstRow = before = second;
    }
    return true;
}

// ReadRows over the whole rows' text in `parts` parts at once, on the
// readers' threads, the calling one among them. The result is that of one
// ReadRows over the whole text: rows after the first unreadable row are
// zero, whichever part read them.
//
// Each part is read from the row that its first line's time gives, when
// the times go up from part to part, into the rows up to the next part's
// first; the read is kept when every part's lines then took it exactly to
// the next part's first row. Otherwise (a file with rows missing or
// added, or without the writer's times) the lines of every part but the
// last are counted first, and each part is read from the row the counts
// before it give: these tasks are taken in that order, so a count never
// waits, and every count a read waits for has been taken by a running
// thread.
RowStop ReadRowsInParts(std::string_view rows, const RowRules& rules, int parts, RowReaders& readers,
                        HistoryDayBuffer& buffer) {
    if (parts <= 1) return ReadRows(rows, 0, kSecondsPerDay, rules, buffer).Stop;
    std::vector<RowPart> part(static_cast<std::size_t>(parts));
    std::size_t from = 0;
    for (int c = 0; c < parts; ++c) {
        std::size_t to = rows.size();
        if (c + 1 < parts) {
            to = std::max(from, rows.size() / static_cast<std::size_t>(parts) * static_cast<std::size_t>(c + 1));
            const std::size_t lineEnd = rows.find('\n', to);
            to = lineEnd == std::string_view::npos ? rows.size() : lineEnd + 1;
        }
        part[static_cast<std::size_t>(c)].Offset = from;
        part[static_cast<std::size_t>(c)].Text = rows.substr(from, to - from);
        from = to;
    }
    // Part c into rows firstRow to rowEnd - 1 (the last part: to the day's end).
    auto read = [&](int c, int firstRow, int rowEnd) {
        RowPart& p = part[static_cast<std::size_t>(c)];
        p.RowEnd = rowEnd;
        p.Read = ReadRows(p.Text, firstRow, p.RowEnd, rules, buffer);
    };

    bool placed = false;
    if (FirstRowsFromTimes(part)) {
        readers.Run(parts, [&](int c) {
            const int rowEnd = c + 1 == parts ? kSecondsPerDay : part[static_cast<std::size_t>(c) + 1].FirstRow;
            read(c, part[static_cast<std::size_t>(c)].FirstRow, rowEnd);
        });
        placed = std::all_of(part.begin(), part.end() - 1, [](const RowPart& p) {
            return p.Read.EndRow + LinesIn(p.Text.substr(p.Read.EndAt)) == p.RowEnd;
        });
    }
    if (!placed) {
        auto count = [&](RowPart& p) {
            p.Lines.store(LinesIn(p.Text), std::memory_order_release);
            p.Lines.notify_all();
        };
        // The count of part c, once another thread may still be making it.
        auto linesOf = [&](int c) {
            std::atomic<int>& lines = part[static_cast<std::size_t>(c)].Lines;
            int n = lines.load(std::memory_order_acquire);
            for (; n < 0; n = lines.load(std::memory_order_acquire)) lines.wait(n, std::memory_order_acquire);
            return n;
        };
        const int counts = parts - 1;
        readers.Run(counts + parts, [&](int task) {
            if (task < counts) {
                count(part[static_cast<std::size_t>(task)]);
                return;
            }
            const int c = task - counts;
            int firstRow = 0;
            for (int before = 0; before < c && firstRow < kSecondsPerDay; ++before) firstRow += linesOf(before);
            firstRow = std::min(firstRow, kSecondsPerDay);
            read(c, firstRow, c + 1 == parts ? kSecondsPerDay : std::min(firstRow + linesOf(c), kSecondsPerDay));
        });
    }

    for (const RowPart& p : part) {
        if (p.Read.Stop.Row < 0) continue;
        // Later parts read on past the stop.
        std::fill(buffer.begin() + p.RowEnd, buffer.end(), HistoryRecord{});
        return {p.Read.Stop.Row, p.Offset + p.Read.Stop.At};
    }
    return {};
}

// Header values may not break a line of the file.
std::string OneLine(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

// "00".."99": digits are written two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

void PutTwoDigits(char*& p, std::uint32_t value) {
    std::memcpy(p, &kDigitPairs[2 * value], 2);
    p += 2;
}

// Writes exactly `count` digits of value (value < 10^count) at `at`.
void PutDigits(char* at, std::uint32_t value, int count) {
    char* q = at + count;
    for (; count >= 2; count -= 2) {
        q -= 2;
        std::memcpy(q, &kDigitPairs[2 * (value % 100)], 2);
        value /= 100;
    }
    if (count == 1) *--q = static_cast<char>('0' + value);
}

void PutUnsigned(char*& p, std::uint32_t value) {
    int count = 1;
    for (std::uint32_t rest = value; rest >= 10; rest /= 10) ++count;
    PutDigits(p, value, count);
    p += count;
}

// Writes printf's "%0.<Precision>f" of a float (as the double it is promoted
// to) at p and moves p past it: the exact binary value rounded to nearest,
// ties to even. A float below 10^9 is m x 2^e with a 24-bit m, so
// m x 10^Precision fits 64 bits and one shift with the tie rule gives the
// rounded digits. Larger values, infinities and NaN go through to_chars, which
// gives the same text more slowly. p must have room for 400 characters.
template <int Precision>
void PutFixed(char*& p, float value) {
    static_assert(Precision >= 0 && Precision <= 6);
    if (!(std::fabs(value) < 1.0e9f)) {  // also infinities and NaN
        const auto [end, ec] =
            std::to_chars(p, p + 400, static_cast<double>(value), std::chars_format::fixed, Precision);
        if (ec == std::errc()) p = end;
        return;
    }
    // |value| = mantissa x 2^exponent, exactly; subnormals have no hidden bit.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const auto biased = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint64_t mantissa = biased == 0 ? (bits & 0x7FFFFF) : ((bits & 0x7FFFFF) | 0x800000);
    const int exponent = (biased == 0 ? 1 : biased) - 150;
    const std::uint64_t n = mantissa * kPow10[Precision];  // < 2^24 x 10^6 < 2^44
    std::uint64_t scaled = 0;                                // |value| x 10^Precision, rounded
    if (exponent >= 0) {
        scaled = n << exponent;  // |value| < 10^9, so this stays below 2^50
    } else if (exponent > -45) {
        // From a shift of 45 on, n (< 2^44) is under half a unit: 0.
        const int shift = -exponent;
        scaled = n >> shift;
        const std::uint64_t rest = n & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (scaled & 1) != 0)) ++scaled;
    }
    if ((bits >> 31) != 0) *p++ = '-';  // also for -0 and for negatives that round to 0
    // scaled / 10^Precision <= 10^9, which fits 32 bits.
    PutUnsigned(p, static_cast<std::uint32_t>(scaled / kPow10[Precision]));
    if constexpr (Precision > 0) {
        *p++ = '.';
        PutDigits(p, static_cast<std::uint32_t>(scaled % kPow10[Precision]), Precision);
        p += Precision;
    }
}

void PutText(char*& p, const char* text, std::size_t n) {
    std::memcpy(p, text, n);
    p += n;
}

}  // namespace

fs::path MakeHistoryFileName(const fs::path& folder, std::int32_t stationID, std::int64_t date) {
    const std::tm local = platform::LocalTime(date);
    return folder / platform::Format("Station_%d_Date_%d_%02d_%02d.csv", stationID, local.tm_year + 1900,
                                     local.tm_mon + 1, local.tm_mday);
}

fs::path MakeOldHistoryFileName(const fs::path& folder, std::int32_t stationID, std::int64_t date) {
    const std::tm local = platform::LocalTime(date);
    return folder / platform::Format("System_%d_Date_%d_%02d_%02d.csv", stationID, local.tm_year + 1900,
                                     local.tm_mon + 1, local.tm_mday);
}

fs::path GetHistoryFileName(const fs::path& folder, std::int32_t stationID, std::int64_t date) {
    fs::path name = MakeHistoryFileName(folder, stationID, date);
    if (!FileExists(name)) {
        fs::path old = MakeOldHistoryFileName(folder, stationID, date);
        if (FileExists(old)) return old;
    }
    return name;
}

bool FileExists(const fs::path& path) { return platform::IsReadableRegularFile(path, platform::Links::Refuse); }

std::string FormatDayFile(const DayFileHeader& header, const HistoryDayBuffer& buffer) {
    const std::tm date = platform::LocalTime(header.Date);
    std::string out;
    out += "[Header]\r\n";
    out += platform::Format("FileVersion=%d\r\n", kDayFileVersion);
    out += platform::Format("Date=%d_%02d_%02d\r\n", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    out += platform::Format("SystemID=%d\r\n", header.StationID);
    out += "SystemName=" + OneLine(header.StationName) + "\r\n";
    out += "Species=Unknown\r\n";
    out += "ActivityDescriptionForOther=" + OneLine(platform::CutText(header.OtherDescription, kMaxDescriptionChars)) +
           "\r\n";
    out += "[PPE]\r\n";
    for (int i = 0; i < 10; ++i) {
        out += platform::Format("NotesLine%d=", i + 1) + OneLine(header.NotesLine[static_cast<std::size_t>(i)]) + "\r\n";
    }
    out += "[EndHeader]\r\n";
    out += "TIME, SPL, VIB_mG, TEMP_F, RH, LUX, Activity, VEL_ums\r\n";
    // Rows are written straight into the text, which grows whenever less
    // than kRowRoom is left: a row of the largest floats is under 300
    // characters, and kRowRoom also covers PutFixed's 400 per value. Rows of
    // everyday values are some 60 characters.
    constexpr std::size_t kRowRoom = 2560;
    std::size_t used = out.size();
    out.resize(used + static_cast<std::size_t>(kSecondsPerDay) * 72 + kRowRoom);
    for (int s = 0; s < kSecondsPerDay; ++s) {
        if (out.size() - used < kRowRoom) out.resize(out.size() + out.size() / 2 + kRowRoom);
        const HistoryRecord& r = buffer[static_cast<std::size_t>(s)];
        char* const row = out.data() + used;
        char* p = row;
        const auto second = static_cast<std::uint32_t>(s);
        PutTwoDigits(p, second / 3600);
        *p++ = ':';
        PutTwoDigits(p, second / 60 % 60);
        *p++ = ':';
        PutTwoDigits(p, second % 60);
        PutText(p, ", ", 2);
        PutFixed<2>(p, r.Spl);
        PutText(p, ", ", 2);
        PutFixed<3>(p, r.VibMilliG);
        PutText(p, ", ", 2);
        PutFixed<1>(p, r.TempF);
        PutText(p, ", ", 2);
        PutFixed<1>(p, r.Rh);
        PutText(p, ", ", 2);
        PutFixed<1>(p, r.Lux);
        PutText(p, ", ", 2);
        p = std::to_chars(p, p + 16, r.Activity).ptr;
        PutText(p, ", ", 2);
        PutFixed<6>(p, r.VelUms);
        PutText(p, "\r\n", 2);
        used += static_cast<std::size_t>(p - row);
    }
    out.resize(used);
    return out;
}

bool ReadDayFileRowGeneral(std::string_view line, bool resave, int values, HistoryRecord& record) {
    return ParseRow(line.substr(0, kMaxLineChars), resave, values, record);
}

namespace {

// The fast reader on a line as the file holds it (CR LF after it), in room
// enough to read it in place.
bool ReadLineFast(std::string_view line, HistoryRecord& record, RowShape& shape) {
    std::array<char, kFastRowRoom + 2> row{};
    if (line.size() + 2 > kFastRowRoom || line.find('\n') != std::string_view::npos) return false;
    std::memcpy(row.data(), line.data(), line.size());
    std::memcpy(row.data() + line.size(), "\r\n", 2);
    return ReadWrittenRow(row.data(), record, shape) != nullptr;
}

}  // namespace

bool ReadDayFileRowFast(std::string_view line, HistoryRecord& record) {
    RowShape shape;
    return ReadLineFast(line, record, shape);
}

struct DayFileFastRows::Shape : RowShape {};

DayFileFastRows::DayFileFastRows() : m_shape(std::make_unique<Shape>()) {}
DayFileFastRows::~DayFileFastRows() = default;

bool DayFileFastRows::Read(std::string_view line, HistoryRecord& record) {
    return ReadLineFast(line, record, *m_shape);
}

bool WriteDayFile(const fs::path& path, const DayFileHeader& header, const HistoryDayBuffer& buffer,
                  bool* rewrittenInPlace) {
    const platform::FileReplacement how = platform::WriteFileAtomicallyOrInPlace(path, FormatDayFile(header, buffer));
    if (rewrittenInPlace != nullptr) *rewrittenInPlace = how == platform::FileReplacement::RewrittenInPlace;
    return how != platform::FileReplacement::Failed;
}

DayFileReadResult ReadHistoryDataFile(const fs::path& path, HistoryDayBuffer& buffer, int first, int last) {
    return ReadHistoryDataFileInParts(path, buffer, first, last, 0);
}

DayFileReadResult ReadHistoryDataFileInParts(const fs::path& path, HistoryDayBuffer& buffer, int first, int last,
                                             int parts) {
    const std::int64_t started = platform::MonotonicMilliseconds();
    DayFileReadResult result;
    // A folder, a FIFO, a device or a link is no day file, and is not read;
    // nor is a file larger than any day file can be. Day files come from the
    // shared folder too, where anyone may plant a link to a private file.
    const auto opened = platform::RangeReadFile::Open(path, kMaxDayFileBytes, platform::Links::Refuse);
    std::optional<DayFileBytes> file;
    RowReaders readers(parts > 0 ? std::min(parts, ReadThreads()) : ThreadsFor(opened ? opened->Size() : 0));
    // The file is read, and its rows then, in as many pieces.
    const int threads = readers.Threads();
    const int pieces = parts > 0 ? parts : (threads == 1 ? 1 : threads * kPartsPerThread);
    if (opened) file = ReadDayFileBytes(path, *opened, pieces, readers);
    if (!file) {
        ClearDayBuffer(buffer);
        return result;
    }
    const std::string_view bytes = file->Text();
    result.Opened = true;
    if (first < 0) first = 0;
    if (last > kSecondsPerDay - 1) last = kSecondsPerDay - 1;

    const HeaderKeys keys(bytes);
    const std::string versionText = keys.Get("Header", "FileVersion", "0", 255);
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
        const RowStop stop = ReadRowsInParts(rows, rules, pieces, readers, buffer);
        if (stop.Row >= 0) {
            // Blank lines at the end are only the end; anything else after
            // the stop is rows the buffer does not hold.
            LineReader rest(rows.substr(stop.At));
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

namespace {

// NotesLine1..NotesLine10 of [PPE]; an empty note becomes a single blank.
void ReadNotesLines(const HeaderKeys& keys, std::array<std::string, 10>& lines) {
    for (int i = 0; i < 10; ++i) {
        std::string line = keys.Get("PPE", platform::Format("NotesLine%d", i + 1), "", kMaxNoteChars);
        lines[static_cast<std::size_t>(i)] = line.empty() ? " " : std::move(line);
    }
}

}  // namespace

bool ReadHistoryFileNotes(const fs::path& path, PPESettings& notes) {
    notes = PPESettings{};
    const std::optional<std::string> bytes = platform::ReadFileBytes(path, kMaxDayFileBytes, platform::Links::Refuse);
    if (!bytes) return false;
    ReadNotesLines(HeaderKeys(*bytes), notes.NotesLine);
    return true;
}

bool ReadDayFileIdentity(const fs::path& path, DayFileHeader& header) {
    const std::optional<std::string> bytes = platform::ReadFileBytes(path, kMaxDayFileBytes, platform::Links::Refuse);
    if (!bytes) return false;
    const HeaderKeys keys(*bytes);
    header.StationID = platform::ParseInt32(keys.Get("Header", "SystemID", "0", 80));
    header.StationName = keys.Get("Header", "SystemName", "", kMaxStationNameChars);
    ReadNotesLines(keys, header.NotesLine);
    return true;
}

bool CopyDayFileToFolder(const fs::path& source, const fs::path& folder, const std::atomic<bool>* givenUp) {
    const fs::path name = source.filename();
    if (name.empty() || folder.empty()) return false;
    const std::optional<std::string> bytes =
        platform::ReadFileBytesWhole(source, kMaxDayFileBytes, platform::Links::Refuse);
    if (!bytes) return false;
    const auto wanted = [givenUp] { return givenUp == nullptr || !givenUp->load(); };
    // The copy is the only writer of its temporary file: one given up removes
    // it (the writer's destructor) and leaves the folder's file as it is.
    // Only a rename already on its way when the copy is given up can still
    // land; the look right before it keeps that moment short.
    platform::AtomicFileWriter file(folder / name);
    if (!file.IsOpen() || !wanted()) return false;
    if (!file.SetMode(platform::ReplacementMode(folder / name)) || !wanted()) return false;
    if (!file.Write(*bytes) || !wanted()) return false;
    if (!file.Flush() || !wanted()) return false;
    return file.Commit();
}
