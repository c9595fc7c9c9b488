/*
 * Moves values between the settings records and the texts of the overlay, composite and marker
 * dialogs, in both directions. The StartFields functions turn a record into what the controls
 * show; the Apply functions parse the same fields, store them as they go and return a message at
 * the first value they refuse. The overlay slots have a second home besides the record: a file per
 * channel, trace and slot, from which names and curves are read and rewritten through
 * TOverlayData. Offsets, colours and the legend size live in the record, names only in those
 * files.
 */
#include "plots/SpectrumDialogRules.h"

#include "platform/Text.h"

#include <algorithm>

namespace {

// Indexed by slot - 1; the last entry belongs to the slot that the defaults name "Composite".
constexpr COLORREF kDefaultOverlayColors[kOverlaySlots] = {
    ColorRef(255, 0, 0),     ColorRef(0, 174, 174),   ColorRef(255, 194, 230), ColorRef(255, 0, 255),
    ColorRef(174, 174, 230), ColorRef(255, 128, 64),  ColorRef(255, 255, 255)};

}  // namespace

OverlayDialogFields OverlayDialogStartFields(const SpectrumPlotOptions& options, const std::filesystem::path& tempFolder,
                                             int channel, int trace) {
    OverlayDialogFields fields;
    for (int n = 1; n <= kOverlaySlots; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        // Only the name is taken from this object, so the scale type 0 and offset 0 passed here
        // don't show up in the fields.
        const TOverlayData named(OverlaySlotPath(tempFolder, channel, trace, n), 0, 0.0f, true, false);
        fields.names[i] = named.GetName();
        const OverlaySlotSettings& slot = options.Overlays[i];
        // Trace 2 has its own offset and any other trace number uses Offset1; ApplyOverlayOffsets
        // chooses the same way, so the value returns to where it came from. The text holds two
        // decimals: a stored 1.234 shows as 1.23, and that is what gets stored if the row is
        // applied unchanged.
        fields.offsets[i] = platform::Format("%6.2f", static_cast<double>(trace == 2 ? slot.Offset2 : slot.Offset1));
    }
    fields.legendSize = platform::Format("%d", options.OverlayLegendSize);
    return fields;
}

COLORREF DefaultOverlayColor(int slot) {
    // Slots count from 1. A number outside the table gives 0, which is black, instead of reading
    // past its end.
    return slot >= 1 && slot <= kOverlaySlots ? kDefaultOverlayColors[slot - 1] : 0;
}

OverlayDialogFields OverlayDialogDefaults(SpectrumPlotOptions& options) {
    OverlayDialogFields fields;
    for (int n = 1; n <= kOverlaySlots; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        fields.names[i] = n < kOverlaySlots ? platform::Format("Overlay %d", n) : "Composite";
        fields.offsets[i] = "0.0";
        // The colour is the one default that goes straight into the options; offsets and legend
        // size stay text until ApplyOverlayDialog stores them.
        options.Overlays[i].OverlayColor = DefaultOverlayColor(n);
    }
    fields.legendSize = "8";
    return fields;
}

std::optional<std::string> ApplyOverlayDialog(const OverlayDialogFields& fields, SpectrumPlotOptions& options,
                                              int trace) {
    // With the legend size refused, no offset is touched.
    if (auto refused = ApplyOverlayLegendSize(fields, options)) return refused;
    return ApplyOverlayOffsets(fields, options, trace);
}

std::optional<std::string> ApplyOverlayLegendSize(const OverlayDialogFields& fields, SpectrumPlotOptions& options) {
    const std::int32_t legend = platform::ParseInt32(fields.legendSize);
    // The check runs on the 32-bit value, so the narrowing to 16 bits below can't turn a large
    // number into a valid one.
    if (legend < 4 || legend > SpectrumDialogTexts::kMaxLegendSize) {
        return platform::Format(SpectrumDialogTexts::kLegendSizeMessage, SpectrumDialogTexts::kMaxLegendSize);
    }
    options.OverlayLegendSize = static_cast<std::uint16_t>(legend);
    return std::nullopt;
}

std::optional<std::string> ApplyOverlayOffsets(const OverlayDialogFields& fields, SpectrumPlotOptions& options,
                                               int trace) {
    for (std::size_t i = 0; i < fields.offsets.size(); ++i) {
        const double offset = platform::ParseDouble(fields.offsets[i]);
        // Written as a negated range so that a NaN is refused too. Rows are stored one by one: a
        // bad third offset leaves the first two already changed.
        if (!(offset >= -100.0 && offset <= 100.0)) return std::string(SpectrumDialogTexts::kOffsetMessage);
        (trace == 2 ? options.Overlays[i].Offset2 : options.Overlays[i].Offset1) = static_cast<float>(offset);
    }
    return std::nullopt;
}

void RenameOverlaySlots(const OverlayDialogFields& fields, const std::filesystem::path& tempFolder, int channel,
                        int trace, int freqScaleType) {
    for (int n = 1; n <= kOverlaySlots; ++n) {
        const std::filesystem::path slotFile = OverlaySlotPath(tempFolder, channel, trace, n);
        if (!std::filesystem::exists(slotFile)) continue;
        TOverlayData slot(slotFile, freqScaleType, 0.0f, false, false);
        // A file that gives no table is left as it is, since writing it back would replace its
        // content.
        if (slot.HasTable()) slot.SaveOverlay(slotFile, fields.names[static_cast<std::size_t>(n - 1)]);
    }
}

std::string LoadOverlaySlot(const std::filesystem::path& source, const std::filesystem::path& slotFile,
                            int freqScaleType) {
    TOverlayData overlay(source, freqScaleType, 0.0f, false, false);
    // The name is fetched whether or not a table was read; without one the slot file keeps its
    // former content.
    const std::string name = overlay.GetName();
    if (overlay.HasTable()) overlay.SaveOverlay(slotFile, name);
    return name;
}

bool SaveOverlaySlot(const std::filesystem::path& slotFile, const std::string& offsetText, const std::string& name,
                     const std::filesystem::path& destination, int freqScaleType) {
    // Here an offset out of range is limited, not refused as in ApplyOverlayOffsets: "250" saves
    // with 100 dB. The result goes to destination only; the slot file stays unchanged.
    const float offset = static_cast<float>(std::clamp(platform::ParseDouble(offsetText), -100.0, 100.0));
    TOverlayData overlay(slotFile, freqScaleType, offset, false, false);
    return overlay.SaveOverlay(destination, name);
}

CompositeDialogFields CompositeDialogStartFields(const CompositeOverlaySettings& settings) {
    CompositeDialogFields fields;
    fields.average = settings.Type == 0;
    for (std::size_t i = 0; i < fields.include.size(); ++i) fields.include[i] = settings.IncludeInAverage[i] != 0;
    // Larger stored indices are cut to 5, the last of the six slots that can be combined.
    fields.subtractFrom = std::min<int>(settings.DifferenceIndex1, 5);
    fields.subtracted = std::min<int>(settings.DifferenceIndex2, 5);
    return fields;
}

std::optional<std::string> ApplyCompositeDialog(const CompositeDialogFields& fields, CompositeOverlaySettings& settings) {
    // Both modes' choices are stored before either check, so a refused combination is already in
    // the record when the message comes back.
    settings.Type = fields.average ? 0 : 1;
    int included = 0;
    for (std::size_t i = 0; i < fields.include.size(); ++i) {
        settings.IncludeInAverage[i] = fields.include[i] ? 1 : 0;
        if (fields.include[i]) ++included;
    }
    settings.DifferenceIndex1 = static_cast<std::uint16_t>(fields.subtractFrom);
    settings.DifferenceIndex2 = static_cast<std::uint16_t>(fields.subtracted);
    // Each rule counts only in its own mode: equal indices are accepted while averaging, and fewer
    // than two ticked slots while subtracting.
    if (!fields.average && fields.subtractFrom == fields.subtracted) {
        return std::string(SpectrumDialogTexts::kSubtractItselfMessage);
    }
    if (fields.average && included < 2) return std::string(SpectrumDialogTexts::kAverageTwoMessage);
    return std::nullopt;
}

MarkerDialogFields MarkerDialogStartFields(const MarkerTable& markers) {
    MarkerDialogFields fields;
    for (std::size_t i = 0; i < fields.rows.size(); ++i) {
        MarkerDialogRow& row = fields.rows[i];
        row.enabled = markers.MarkerEnable[i] != 0;
        row.frequency = platform::Format("%6.2f", static_cast<double>(markers.MarkerFreq[i]));
        row.labelType = markers.LabelType[i];
        row.customLabel = markers.CustomLabel[i];
    }
    fields.peakHoldFlag = markers.PeakHoldFlag != 0;
    return fields;
}

MarkerRowState MarkerDialogRowState(const MarkerDialogRow& row) {
    // The values follow the member order frequency, labelType, customLabel; 4 is the place of
    // "Custom" in kMarkerLabelTypes.
    return {row.enabled, row.enabled, row.enabled && row.labelType == 4};
}

std::optional<std::string> ApplyMarkerDialog(const MarkerDialogFields& fields, MarkerTable& markers) {
    for (std::size_t i = 0; i < fields.rows.size(); ++i) {
        const MarkerDialogRow& row = fields.rows[i];
        markers.MarkerEnable[i] = row.enabled ? 1 : 0;
        // A disabled marker keeps its stored frequency and label, so they are back when it is
        // enabled again; its fields aren't checked.
        if (!row.enabled) continue;
        const double frequency = platform::ParseDouble(row.frequency.substr(0, 39));
        // The negated test refuses NaN as well as zero and negatives. At this point the marker's
        // enable flag and the earlier markers are already stored, while PeakHoldFlag, set after
        // the loop, is not.
        if (!(frequency > 0.0)) return std::string(SpectrumDialogTexts::kMarkerFrequencyMessage);
        markers.MarkerFreq[i] = static_cast<float>(frequency);
        markers.LabelType[i] = row.labelType;
        // MarkerLabelText cuts a custom label to the same 29 characters.
        markers.CustomLabel[i] = row.customLabel.substr(0, 29);
    }
    markers.PeakHoldFlag = fields.peakHoldFlag ? 1 : 0;
    return std::nullopt;
}
