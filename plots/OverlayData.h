#pragma once
// TOverlayData: a reference curve of level over frequency drawn on top of a
// spectrum (a species' hearing curve, a microphone compensation, a filter
// response or a spectrum saved earlier). Read from and written to the overlay
// file form (.ovl; .mic and .flt files have the same form), made from an
// analyser's current spectrum, or made as the composite of slots 1 to 6.
//
// Overlay file: text lines, each read up to 127 characters (a longer line
// goes on as the next one):
//   ";SPLINE OFF" (first 11 characters, any case)  linear interpolation
//   ";name"                                        the name (last one wins)
//   "<frequency Hz> <level>"                       one point
// The first other line, or the end of the file, ends the points. At least
// three points, ascending in frequency (equal ones allowed), none negative.
//
// Levels are in the spectrum's display units (normally dB). Window thread.

#include "records/PlotSettings.h"

#include "engine/SplineTable.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SpectralData;

// How the composite slot 7 of one trace is built from slots 1 to 6: type 0
// averages the slots whose include flag is 1 (at least two), type 1 subtracts
// slot DifferenceIndex2 + 1 from slot DifferenceIndex1 + 1.
struct CompositeOverlaySettings {
    std::uint16_t Type = 0;
    std::array<std::uint8_t, kOverlaySlots> IncludeInAverage{};  // [0..5] used, [6] kept only
    std::uint16_t DifferenceIndex1 = 0;  // minuend, slot index 0..5
    std::uint16_t DifferenceIndex2 = 1;  // subtrahend, slot index 0..5

    bool operator==(const CompositeOverlaySettings&) const = default;
};

// The composite settings of trace 1 or 2 (any other trace reads as 2) in a
// plot's options, and their write-back.
CompositeOverlaySettings GetCompositeSettings(const SpectrumPlotOptions& options, int trace);
void SetCompositeSettings(SpectrumPlotOptions& options, int trace, const CompositeOverlaySettings& settings);

class TOverlayData {
public:
    static constexpr const char* kCaption = "Vantorel";
    static constexpr const char* kNoTableMemoryMessage = "TOverlayData - Insufficient memory to create table";
    static constexpr const char* kTooFewEntriesMessage = "Overlay data error - at least 3 entries must exist";
    static constexpr const char* kNotAscendingMessage =
        "Overlay data error - values must be in ascending order by frequency!";
    static constexpr const char* kSpectrumNoMemoryMessage =
        "TOverlayData - insufficient memory to allocate internal table";
    static constexpr const char* kCompositeNoMemoryMessage =
        "TOverlayData - Insufficient memory to allocate internal table";

    static constexpr std::uint32_t kTableCapacity = 524288;  // points a file may give
    static constexpr std::size_t kMaxNameLength = 23;
    static constexpr std::size_t kMaxLineLength = 127;
    static constexpr int kSourceSlots = 6;  // slots 1 to 6 feed the composite

    // From a file. A frequency scale type of 2 (fractional-octave bands)
    // stores each point (f, L) as (f x 0.99999, L), (f, L), (f x 1.00001, L),
    // so the curve stays flat across each band. nameOnly reads the name and
    // makes no table. linear presets straight-line interpolation (";SPLINE
    // OFF" sets it too). An empty path gives an empty overlay, not failed; a
    // file that cannot be opened fails without a message; a refused file
    // fails after an error box (kTooFewEntriesMessage, kNotAscendingMessage)
    // but keeps the name it read.
    TOverlayData(const std::filesystem::path& path, int freqScaleType, float offset, bool nameOnly, bool linear);

    // From the analyser's current spectrum: one point per bin (or band) from
    // its first to its last bin, by spline, no name. Levels: with velocity the
    // velocity (micrometres per second; with peakHold the checked form), else
    // with peakHold the held value, else the averaged amplitude.
    TOverlayData(const SpectralData& spectrum, float offset, bool peakHold, bool velocity);

    // The composite of slots 1 to 6 (null: an empty slot) on the analyser's
    // bins, by spline, offset 0, no name. Average: 20 log10 of the mean of
    // 10^(L/20) over the included slots, L with each slot's offset (0 for a
    // failed slot), divided by the number of include flags; difference: A - B
    // held to -200..+200. Fails without a message when fewer than two slots
    // are included, or the difference slots are the same, out of range or
    // empty.
    TOverlayData(const SpectralData& spectrum, const std::array<const TOverlayData*, kSourceSlots>& slots,
                 const CompositeOverlaySettings& settings);

    ~TOverlayData();
    TOverlayData(const TOverlayData&) = delete;
    TOverlayData& operator=(const TOverlayData&) = delete;

    bool IsFailed() const { return m_bFailed; }
    bool HasTable() const { return !m_bFailed && m_PSpline != nullptr && !m_PPoints.empty(); }
    bool IsBandMode() const { return m_bBandMode; }
    bool IsSplineOff() const { return m_bSplineOff; }
    float GetOffset() const { return m_fOffset; }
    const std::string& GetName() const { return m_szName; }
    std::uint32_t GetPointCount() const { return static_cast<std::uint32_t>(m_PPoints.size()); }
    const std::vector<SplinePoint>& GetPoints() const { return m_PPoints; }

    // The level at f (Hz) plus the offset: the first level at or below the
    // first frequency, the last at or above the last, interpolated between.
    // 0 without a table.
    float GetValueAt(float frequency) const;

    // The largest table level strictly between f1 and f2 (Hz) plus the
    // offset, for a display column that spans several points; GetValueAt(f2)
    // when none lies between, the end levels at and beyond the ends. The scan
    // starts where the previous call found its points, so columns asked for
    // from left to right read each point once. 0 without a table.
    float GetMaxInRange(float f1, float f2) const;

    // Writes the overlay in the file form under name (cut to 23 characters),
    // which becomes its name: band mode one line per band, its centre and
    // GetValueAt there (with the offset); otherwise every point as stored
    // (without the offset). CR LF line ends; the old file is replaced only
    // when the new one is complete. False, nothing written, without a table
    // or when the file cannot be written.
    bool SaveOverlay(const std::filesystem::path& path, std::string_view name);

private:
    enum class ReadResult { Ok, Unreadable, Refused };

    ReadResult ParseOverlayFile(const std::filesystem::path& path, int freqScaleType);
    bool ReadNameOnly(const std::filesystem::path& path);
    // One point per bin of the analyser, tripled in band mode, with level(bin).
    template <class Level> bool MakeGrid(const SpectralData& spectrum, Level level, const char* noMemoryMessage);
    void MakeSpline();
    void Fail();

    bool m_bFailed = false;
    bool m_bBandMode = false;
    std::vector<SplinePoint> m_PPoints;  // Hz, level; ascending in Hz
    std::unique_ptr<SplineTable> m_PSpline;
    std::string m_szName;  // at most 23 characters
    float m_fOffset = 0.0f;
    bool m_bSplineOff = false;
    // Where GetMaxInRange starts its next scan (a point index).
    mutable std::uint32_t m_nScanIndex = 0;
};

// The slot file of slot 1..7 (7 the composite) of a trace in the Temp folder:
// "L%d.ovl" for trace 1 of the channel-0 plot, "R%d.ovl" for trace 1 of the
// channel-1 plot and for any trace 2.
std::filesystem::path OverlaySlotPath(const std::filesystem::path& tempFolder, int channel, int trace, int slot);

// The name a legend shows for slot 1..7: the name stored in its file, or
// "Overlay %d" when the file has none or is missing.
std::string OverlayLegendName(const std::filesystem::path& slotFile, int slot);
