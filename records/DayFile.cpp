#include "records/DayFile.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::uint64_t, 9> kPow10 = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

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

bool WriteDayFile(const fs::path& path, const DayFileHeader& header, const HistoryDayBuffer& buffer,
                  bool* rewrittenInPlace) {
    const platform::FileReplacement how = platform::WriteFileAtomicallyOrInPlace(path, FormatDayFile(header, buffer));
    if (rewrittenInPlace != nullptr) *rewrittenInPlace = how == platform::FileReplacement::RewrittenInPlace;
    return how != platform::FileReplacement::Failed;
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
