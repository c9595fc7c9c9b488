#pragma once
// The checks and records of the spectrum plot's overlay and marker dialogs,
// without the dialogs: what OK stores, the message of each refusal, the
// defaults, and the slot-file work of the overlay options (rename, load,
// save). A refusal leaves what was read before it in the record.

#include "plots/OverlayData.h"
#include "records/PlotSettings.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

struct SpectrumDialogTexts {
    static constexpr const char* kCaption = "Vantorel";
    static constexpr const char* kLegendSizeMessage = "Overlay Legend size must be between 4 and %d";
    static constexpr int kMaxLegendSize = 24;
    static constexpr const char* kOffsetMessage = "Overlay Offset must be between -100 and +100 dB";
    static constexpr const char* kSubtractItselfMessage = "Cannot Subtract an overlay from itself";
    static constexpr const char* kAverageTwoMessage = "At least 2 overlays must be selected for averaging";
    static constexpr const char* kMarkerFrequencyMessage = "Marker Frequency must be greater than zero";
};

// ---- overlay options ----------------------------------------------------------------

// The rows "1." to "6." and "C" of the overlay options.
struct OverlayDialogFields {
    std::array<std::string, kOverlaySlots> names;    // at most 23 characters each
    std::array<std::string, kOverlaySlots> offsets;  // dB, as typed
    std::string legendSize;
};

// The fields a trace's options show: each slot's name from its file (empty
// when missing), its offset on the trace as "%6.2f", the legend size "%d".
OverlayDialogFields OverlayDialogStartFields(const SpectrumPlotOptions& options, const std::filesystem::path& tempFolder,
                                             int channel, int trace);

// "Defaults": "Overlay 1" to "Overlay 6" and "Composite", offsets "0.0",
// legend "8"; the slot colours are set at once.
OverlayDialogFields OverlayDialogDefaults(SpectrumPlotOptions& options);
// The default colour of slot 1..7.
COLORREF DefaultOverlayColor(int slot);

// OK: the legend size (4..24), then each row's offset (-100..+100 dB) into
// Offset1 or Offset2 by the trace; the first refusal's message, or nullopt
// when every value was stored. The dialog renames the slot files between
// the two steps.
std::optional<std::string> ApplyOverlayDialog(const OverlayDialogFields& fields, SpectrumPlotOptions& options,
                                              int trace);
std::optional<std::string> ApplyOverlayLegendSize(const OverlayDialogFields& fields, SpectrumPlotOptions& options);
std::optional<std::string> ApplyOverlayOffsets(const OverlayDialogFields& fields, SpectrumPlotOptions& options,
                                               int trace);

// OK's renaming: each slot file that reads as an overlay (level offset 0, so
// band files never gain it) is written back under its row's name.
void RenameOverlaySlots(const OverlayDialogFields& fields, const std::filesystem::path& tempFolder, int channel,
                        int trace, int freqScaleType);

// "Load...": reads source as an overlay and, when it reads, writes it to the
// slot file under its own name. Returns the name read (also from a file that
// was refused), which the row then shows.
std::string LoadOverlaySlot(const std::filesystem::path& source, const std::filesystem::path& slotFile,
                            int freqScaleType);

// "Save...": reads the slot file with the row's offset (held to -100..100)
// and writes it to destination under the row's name. False when the slot has
// no curve or the file cannot be written.
bool SaveOverlaySlot(const std::filesystem::path& slotFile, const std::string& offsetText, const std::string& name,
                     const std::filesystem::path& destination, int freqScaleType);

// ---- composite --------------------------------------------------------------------------

struct CompositeDialogFields {
    bool average = true;                 // "Average:", else "Subtract:"
    std::array<bool, 6> include{};       // "1" .. "6"
    int subtractFrom = 0;                // slot index 0..5
    int subtracted = 1;                  // slot index 0..5
};
CompositeDialogFields CompositeDialogStartFields(const CompositeOverlaySettings& settings);
std::optional<std::string> ApplyCompositeDialog(const CompositeDialogFields& fields, CompositeOverlaySettings& settings);

// ---- markers ------------------------------------------------------------------------------

struct MarkerDialogRow {
    bool enabled = false;
    std::string frequency;  // Hz, as typed ("%6.2f" at the start)
    int labelType = 0;      // 0 none .. 4 custom
    std::string customLabel;
};
struct MarkerDialogFields {
    std::array<MarkerDialogRow, kMarkers> rows;
    bool peakHoldFlag = false;
};
MarkerDialogFields MarkerDialogStartFields(const MarkerTable& markers);
// The label types of the combo: "None", "Frequency", "Amplitude",
// "Frequency and Amplitude", "Custom" (data 0 to 4).
inline constexpr std::array<const char*, 5> kMarkerLabelTypes = {"None", "Frequency", "Amplitude",
                                                                 "Frequency and Amplitude", "Custom"};
// Which controls of a row are enabled: frequency and type while enabled; the
// custom label while enabled with the type "Custom".
struct MarkerRowState {
    bool frequency = false;
    bool labelType = false;
    bool customLabel = false;
};
MarkerRowState MarkerDialogRowState(const MarkerDialogRow& row);
// OK, marker by marker: an enabled marker's frequency must be above 0.
std::optional<std::string> ApplyMarkerDialog(const MarkerDialogFields& fields, MarkerTable& markers);
