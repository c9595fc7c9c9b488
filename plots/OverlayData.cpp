/*
 * Builds a curve of level against frequency from an overlay file, from a spectrum or from a
 * combination of other curves, and answers lookups on it. These routes fill m_PPoints and end in
 * MakeSpline, which builds the table used between points; Fail instead empties the object and
 * marks it failed. In band mode a band takes three consecutive points, a layout that loading, grid
 * building and saving share. The offset is added when a value is read, not stored in the points.
 * SaveOverlay writes the same text form that ParseOverlayFile reads.
 */
#include "plots/OverlayData.h"

#include "engine/SpectralData.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <tuple>

namespace {

void ShowError(const char* text) {
    platform::ShowMessageBox(text, TOverlayData::kCaption, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Error);
}

// The lines of a file as a C stream in text mode reads them with a buffer of
// 128 characters: CR LF counts as one line feed, and a line longer than 127
// characters goes on as the next line.
class OverlayLines {
public:
    explicit OverlayLines(std::string text) : m_text(platform::FromCrLf(text)) {}

    // The next line with its line feed, if it had one; false at the end.
    bool Next(std::string_view& line) {
        if (m_at >= m_text.size()) return false;
        const std::string_view rest = std::string_view(m_text).substr(m_at);
        // The search for a line feed stays within the length limit, so a 200-character line comes
        // out as 127 characters and then the other 73 with their feed.
        std::size_t length = std::min(rest.size(), TOverlayData::kMaxLineLength);
        const std::size_t feed = rest.substr(0, length).find('\n');
        if (feed != std::string_view::npos) length = feed + 1;
        // The view points into m_text, so it is valid only while this object lives.
        line = rest.substr(0, length);
        m_at += length;
        return true;
    }

private:
    std::string m_text;
    std::size_t m_at = 0;
};

bool StartsWithNoCase(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && platform::EqualsNoCase(line.substr(0, prefix.size()), prefix);
}

// The name of a ";" line: the text after the ";" up to the first carriage
// return, tab or line feed, at most 23 characters.
std::string NameOfLine(std::string_view line) {
    std::string_view name = line.substr(1);
    // Without such a character the search returns npos, and substr then keeps the whole rest.
    name = name.substr(0, name.find_first_of("\r\t\n"));
    return std::string(name.substr(0, TOverlayData::kMaxNameLength));
}

// The two numbers of a data line ("%f\t%f": any white space between). A
// number that is not finite is no point of a curve.
bool ReadPoint(std::string_view line, float& frequency, float& level) {
    std::size_t pos = 0;
    return platform::ScanFloat(line, pos, frequency) && platform::ScanFloat(line, pos, level) &&
           std::isfinite(frequency) && std::isfinite(level);
}

// The three points that keep a band's curve flat across its centre.
void AppendBandTriple(std::vector<SplinePoint>& points, float frequency, float level) {
    // A band at 1000 becomes points at 999.99, 1000 and 1000.01 with one level. SaveOverlay relies
    // on the centre being the second of the three.
    points.push_back({static_cast<float>(static_cast<double>(frequency) * 0.99999), level});
    points.push_back({frequency, level});
    points.push_back({static_cast<float>(static_cast<double>(frequency) * 1.00001), level});
}

}  // namespace

namespace {

// The four composite fields of trace 1 or 2 (any other reads as 2).
template <class Options>
auto CompositeFields(Options& o, int trace) {
    // std::tie yields references, so one function serves both reading and writing; Options is
    // deduced as const for the reader.
    return trace == 1 ? std::tie(o.CompositeType1, o.IncludeInAverage1, o.DifferenceIndex1_1, o.DifferenceIndex1_2)
                      : std::tie(o.CompositeType2, o.IncludeInAverage2, o.DifferenceIndex2_1, o.DifferenceIndex2_2);
}

}  // namespace

CompositeOverlaySettings GetCompositeSettings(const SpectrumPlotOptions& options, int trace) {
    const auto [type, include, first, second] = CompositeFields(options, trace);
    return {type, include, first, second};
}

void SetCompositeSettings(SpectrumPlotOptions& options, int trace, const CompositeOverlaySettings& s) {
    // Assigning to the tuple of references writes through to the option fields.
    CompositeFields(options, trace) = std::tie(s.Type, s.IncludeInAverage, s.DifferenceIndex1, s.DifferenceIndex2);
}

TOverlayData::TOverlayData(const std::filesystem::path& path, int freqScaleType, float offset, bool nameOnly,
                           bool linear)
    : m_bBandMode(freqScaleType == 2), m_fOffset(offset), m_bSplineOff(linear) {
    // An empty path leaves an object without points or name but does not mark it failed.
    if (path.empty()) return;
    if (nameOnly) {
        // This route reads no points, and a file that cannot be read sets the flag without a
        // message.
        if (!ReadNameOnly(path)) m_bFailed = true;
        return;
    }
    // Fail also discards points already read before the file was refused.
    if (ParseOverlayFile(path, freqScaleType) != ReadResult::Ok) Fail();
}

TOverlayData::TOverlayData(const SpectralData& spectrum, float offset, bool peakHold, bool velocity)
    : m_bBandMode(spectrum.GetFreqScaleType() == 2), m_fOffset(offset) {
    const auto level = [&](int bin) {
        if (velocity) return peakHold ? spectrum.GetCheckedVelocityAtBin(bin) : spectrum.GetVelocityAtBin(bin);
        return peakHold ? spectrum.GetPeakHoldValue(bin) : spectrum.GetAmplitudeInUnits(bin, 0);
    };
    // On false, MakeGrid has already shown the message and called Fail.
    if (!MakeGrid(spectrum, level, kSpectrumNoMemoryMessage)) return;
    MakeSpline();
}

TOverlayData::TOverlayData(const SpectralData& spectrum, const std::array<const TOverlayData*, kSourceSlots>& slots,
                           const CompositeOverlaySettings& settings)
    : m_bBandMode(spectrum.GetFreqScaleType() == 2) {
    // Only the frequencies of this grid are kept; both branches below overwrite the levels.
    const auto provisional = [&](int bin) { return spectrum.GetAmplitudeInUnits(bin, 0); };
    if (!MakeGrid(spectrum, provisional, kCompositeNoMemoryMessage)) return;

    if (settings.Type == 0) {
        int included = 0;
        for (int n = 0; n < kSourceSlots; ++n) {
            if (settings.IncludeInAverage[static_cast<std::size_t>(n)] == 1) ++included;
        }
        // The flags are counted, not the filled slots, and fewer than two make no average.
        if (included < 2) {
            Fail();
            return;
        }
        // The mean is of amplitudes, over the include flags (an empty slot
        // included still counts), not of powers.
        for (SplinePoint& p : m_PPoints) {
            double sum = 0.0;
            for (int n = 0; n < kSourceSlots; ++n) {
                const TOverlayData* slot = slots[static_cast<std::size_t>(n)];
                if (settings.IncludeInAverage[static_cast<std::size_t>(n)] != 1 || slot == nullptr) continue;
                // Levels in dB become amplitudes before they are summed: 60 and 40 dB give 1000
                // and 100, whose mean of 550 is about 54.8 dB. GetValueAt includes the slot's own
                // offset.
                sum += std::pow(10.0, static_cast<double>(slot->GetValueAt(p.x)) / 20.0);
            }
            const double mean = sum / included;
            // The mean is 0 when every included slot is empty; the logarithm would then be minus
            // infinity, so 0 is stored.
            p.y = mean > 0.0 ? static_cast<float>(20.0 * std::log10(mean)) : 0.0f;
        }
    } else {
        const int a = settings.DifferenceIndex1;
        const int b = settings.DifferenceIndex2;
        // The upper bounds are tested before either index subscripts slots, so the order of these
        // conditions matters.
        if (a >= kSourceSlots || b >= kSourceSlots || a == b || slots[static_cast<std::size_t>(a)] == nullptr ||
            slots[static_cast<std::size_t>(b)] == nullptr) {
            Fail();
            return;
        }
        const TOverlayData& minuend = *slots[static_cast<std::size_t>(a)];
        const TOverlayData& subtrahend = *slots[static_cast<std::size_t>(b)];
        for (SplinePoint& p : m_PPoints) {
            // Both curves are read at this grid's frequencies, so their own points need not
            // coincide. Levels of 75 and 60 give 15.
            p.y = std::clamp(minuend.GetValueAt(p.x) - subtrahend.GetValueAt(p.x), -200.0f, 200.0f);
        }
    }
    MakeSpline();
}

TOverlayData::~TOverlayData() = default;

// Fills m_PPoints from first to last bin inclusive, taking the level of a bin from the callable
// passed in. An empty range still returns true and leaves no points.
template <class Level>
bool TOverlayData::MakeGrid(const SpectralData& spectrum, Level level, const char* noMemoryMessage) {
    const std::uint32_t first = spectrum.GetFirstBin();
    const std::uint32_t last = spectrum.GetLastBin();
    try {
        // Reserving the full size here keeps the allocation inside the try, so the push_back calls
        // below need no more memory. Bins 0 to 99 need 100 entries, or 300 in band mode. The
        // comparison keeps the unsigned difference from wrapping.
        if (last >= first) m_PPoints.reserve((static_cast<std::size_t>(last - first) + 1) * (m_bBandMode ? 3 : 1));
    } catch (const std::bad_alloc&) {
        ShowError(noMemoryMessage);
        Fail();
        return false;
    }
    for (std::uint32_t bin = first; bin <= last && last >= first; ++bin) {
        const int index = static_cast<int>(bin);
        const float frequency = spectrum.BinToFrequency(index);
        if (m_bBandMode) {
            AppendBandTriple(m_PPoints, frequency, level(index));
        } else {
            m_PPoints.push_back({frequency, level(index)});
        }
    }
    return true;
}

void TOverlayData::MakeSpline() {
    // The old table goes first, so an empty point list leaves none behind.
    m_PSpline.reset();
    if (m_PPoints.empty()) return;
    // Shrinking may move the points, so it must come before their address is taken for the table.
    m_PPoints.shrink_to_fit();
    m_PSpline = std::make_unique<SplineTable>(m_PPoints.data(), static_cast<std::uint32_t>(m_PPoints.size()),
                                              static_cast<std::uint8_t>(m_bSplineOff ? 1 : 0));
}

void TOverlayData::Fail() {
    m_bFailed = true;
    m_PSpline.reset();
    m_PPoints.clear();
    // clear alone keeps the capacity; this asks for the memory to be released.
    m_PPoints.shrink_to_fit();
}

TOverlayData::ReadResult TOverlayData::ParseOverlayFile(const std::filesystem::path& path, int freqScaleType) {
    std::optional<std::string> bytes = platform::ReadFileBytes(path);
    // Unreadable is returned without a message, whereas each Refused below follows one.
    if (!bytes) return ReadResult::Unreadable;

    const bool bandMode = freqScaleType == 2;
    try {
        // The estimate allows four bytes a line, as in "1", tab, "2" and line feed: 4000 bytes
        // reserve 1003 entries, or 3003 in band mode, unless kTableCapacity is smaller.
        m_PPoints.reserve(std::min<std::size_t>(kTableCapacity, bytes->size() / 4 * (bandMode ? 3 : 1) + 3));
    } catch (const std::bad_alloc&) {
        ShowError(kNoTableMemoryMessage);
        return ReadResult::Refused;
    }
    OverlayLines lines(std::move(*bytes));
    std::string_view line;
    while (lines.Next(line)) {
        // Such lines are accepted between data lines as well, and a later name replaces an earlier
        // one.
        if (!line.empty() && line[0] == ';') {
            if (StartsWithNoCase(line, ";SPLINE OFF")) {
                m_bSplineOff = true;
            } else {
                m_szName = NameOfLine(line);
            }
            continue;
        }
        float frequency = 0.0f, level = 0.0f;
        // The first line that does not hold two finite numbers, a blank one included, ends the
        // reading; the points before it are kept.
        if (!ReadPoint(line, frequency, level)) break;
        // A full table stores nothing more; a band's three points go in whole.
        if (bandMode) {
            if (m_PPoints.size() + 3 <= kTableCapacity) AppendBandTriple(m_PPoints, frequency, level);
        } else if (m_PPoints.size() < kTableCapacity) {
            m_PPoints.push_back({frequency, level});
        }
    }

    // In band mode a single band already supplies the three points.
    if (m_PPoints.size() < 3) {
        ShowError(kTooFewEntriesMessage);
        return ReadResult::Refused;
    }
    // Starting from 0 makes a negative first frequency count as out of order. Equal neighbours
    // pass.
    float previous = 0.0f;
    for (std::size_t i = 0; i < m_PPoints.size(); ++i) {
        const float frequency = m_PPoints[i].x;
        if (frequency >= previous) {
            previous = frequency;
            continue;
        }
        // A long table keeps the points before the first one out of order,
        // as long as enough remain to make a curve.
        if (m_PPoints.size() < 100 || i < 3) {
            ShowError(kNotAscendingMessage);
            return ReadResult::Refused;
        }
        m_PPoints.resize(i);
        break;
    }
    MakeSpline();
    return ReadResult::Ok;
}

bool TOverlayData::ReadNameOnly(const std::filesystem::path& path) {
    std::optional<std::string> bytes = platform::ReadFileBytes(path);
    if (!bytes) return false;
    OverlayLines lines(std::move(*bytes));
    std::string_view line;
    while (lines.Next(line)) {
        // The search stops at the first line that is not a ";" line, so a name placed after data
        // is not found here.
        if (line.empty() || line[0] != ';') break;
        if (StartsWithNoCase(line, ";SPLINE")) continue;
        m_szName = NameOfLine(line);
    }
    // A file without a name line still succeeds and leaves the name as it was.
    return true;
}

float TOverlayData::GetValueAt(float frequency) const {
    // Without a table the result is plain 0, with no offset added.
    if (!HasTable()) return 0.0f;
    float value;
    // Outside the table the curve is held flat at its end points, so Interpolate is called only
    // for frequencies strictly between them.
    if (frequency <= m_PPoints.front().x) {
        value = m_PPoints.front().y;
    } else if (frequency >= m_PPoints.back().x) {
        value = m_PPoints.back().y;
    } else {
        value = m_PSpline->Interpolate(frequency);
    }
    return value + m_fOffset;
}

float TOverlayData::GetMaxInRange(float f1, float f2) const {
    if (!HasTable()) return 0.0f;
    const float firstFrequency = m_PPoints.front().x;
    const float lastFrequency = m_PPoints.back().x;
    if (f1 <= firstFrequency) return m_PPoints.front().y + m_fOffset;
    if (f1 >= lastFrequency || f2 >= lastFrequency) return m_PPoints.back().y + m_fOffset;
    if (f2 <= firstFrequency) return m_PPoints.front().y + m_fOffset;

    // The last point lies above f2, so the scan ends within one round.
    const auto count = static_cast<std::uint32_t>(m_PPoints.size());
    // The scan resumes where the previous call left its mark, which shortens a run of calls with
    // rising ranges. This const method changes that mark, so two threads must not call it on one
    // object at once.
    std::uint32_t i = m_nScanIndex < count ? m_nScanIndex : 0;
    bool found = false;
    std::uint32_t firstFound = 0;
    float largest = 0.0f;
    for (std::uint32_t steps = 0; steps < count && m_PPoints[i].x <= f2; ++steps) {
        const float x = m_PPoints[i].x;
        // Both ends are exclusive: a point lying exactly on f1 or f2 is not counted.
        if (x > f1 && x < f2) {
            // The first hit replaces the initial 0, so levels of -30 and -20 give -20 and not 0.
            if (!found || m_PPoints[i].y > largest) largest = m_PPoints[i].y;
            if (!found) firstFound = i;
            found = true;
        }
        i = i + 1 < count ? i + 1 : 0;
    }
    if (!found) {
        // With no point collected, the next scan starts from the beginning, and the curve's value
        // at f2 stands in; GetValueAt adds the offset.
        m_nScanIndex = 0;
        return GetValueAt(f2);
    }
    // Starting one point early lets the next range overlap this one. For points at 100, 200, 300,
    // 400 and 500, the range 150 to 350 first finds index 1, so the next scan begins at index 0.
    m_nScanIndex = firstFound > 0 ? firstFound - 1 : 0;
    return largest + m_fOffset;
}

bool TOverlayData::SaveOverlay(const std::filesystem::path& path, std::string_view name) {
    if (!HasTable()) return false;
    const std::string shortName(name.substr(0, kMaxNameLength));
    std::string text = ";" + shortName + "\n";
    // ParseOverlayFile recognises this line and switches the spline off again on loading.
    if (m_bSplineOff) text += ";SPLINE OFF\n";
    if (m_bBandMode) {
        // Writes the centre of each band, at indexes 1, 4, 7 and so on; loading in band mode
        // rebuilds its two neighbours.
        for (std::size_t i = 1; i < m_PPoints.size(); i += 3) {
            const float frequency = m_PPoints[i].x;
            text += platform::Format("%f\t%f\n", static_cast<double>(frequency),
                                     static_cast<double>(GetValueAt(frequency)));
        }
    } else {
        for (const SplinePoint& p : m_PPoints) {
            text += platform::Format("%f\t%f\n", static_cast<double>(p.x), static_cast<double>(p.y));
        }
    }
    if (!platform::WriteTextFileAtomically(path, text)) return false;
    // The name changes only after the file is written, so a failed save leaves the object as it
    // was.
    m_szName = shortName;
    return true;
}

std::filesystem::path OverlaySlotPath(const std::filesystem::path& tempFolder, int channel, int trace, int slot) {
    // Channel 1 and trace 2 share the letter R: channel 0, trace 1, slot 3 gives L3.ovl, and trace
    // 2 gives R3.ovl.
    const char letter = (channel == 1 || trace == 2) ? 'R' : 'L';
    return tempFolder / platform::Format("%c%d.ovl", letter, slot);
}

std::string OverlayLegendName(const std::filesystem::path& slotFile, int slot) {
    // Opened for its name only, so the scale type and offset passed here have no effect and no
    // message appears. An unreadable file has no name and falls through to the numbered text, such
    // as "Overlay 3".
    const TOverlayData named(slotFile, 0, 0.0f, true, false);
    if (!named.GetName().empty()) return named.GetName();
    return platform::Format("Overlay %d", slot);
}
