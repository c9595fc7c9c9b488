/*
 * Turns the visible bins of one or two traces into tab-separated text for the clipboard or a file,
 * and builds the fixed link block. Both text builders write their header first and then let
 * AppendRows add one line per bin, choosing the decimals and live or held values. Writing to disk
 * is a separate step that takes the finished string.
 */
#include "plots/SpectrumTextExport.h"

#include "engine/SpectralData.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>

namespace {

// A row's value of trace 1: live, held, or (velocity display) the velocity.
float Trace1Value(const SpectrumTextSource& source, int bin, bool peakHold) {
    // Dereferenced without a test: the two text builders return early on a null trace 1, before
    // any row is read.
    const SpectralData& trace = *source.trace1;
    if (source.velocity) return peakHold ? trace.GetCheckedVelocityAtBin(bin) : trace.GetVelocityAtBin(bin);
    return peakHold ? trace.GetPeakHoldValue(bin) : trace.GetAmplitudeInUnits(bin, 0);
}

float Trace2Value(const SpectrumTextSource& source, int bin, bool peakHold) {
    // There is no velocity branch, so trace 2 stays an amplitude or held value even while the
    // velocity display changes trace 1's column.
    return peakHold ? source.trace2->GetPeakHoldValue(bin) : source.trace2->GetAmplitudeInUnits(bin, 0);
}

// The rows of the visible bins: frequencies with 4 decimals on the
// clipboard, 6 in the file.
void AppendRows(std::string& text, const SpectrumTextSource& source, bool peakHold, bool sixDecimals) {
    // Bins are not clamped here, so the caller must keep them within the traces. With lastBin
    // below firstBin the text is the header alone.
    for (int bin = source.firstBin; bin <= source.lastBin; ++bin) {
        const double frequency = source.trace1->BinToFrequency(bin);
        const double value1 = Trace1Value(source, bin, peakHold);
        if (source.trace2) {
            const double value2 = Trace2Value(source, bin, peakHold);
            text += sixDecimals ? platform::Format("%5.6f\t%f\t%f\r\n", frequency, value1, value2)
                                : platform::Format("%5.4f\t%f\t%f\r\n", frequency, value1, value2);
        } else {
            text += sixDecimals ? platform::Format("%5.6f\t%f\r\n", frequency, value1)
                                : platform::Format("%5.4f\t%f\r\n", frequency, value1);
        }
    }
}

}  // namespace

std::string SpectrumUnitText(const SpectrumTextSource& source) {
    if (!source.trace1) return {};
    return source.velocity ? "micro-m/s" : source.trace1->GetSpectralUnitName(false);
}

std::string SpectrumClipboardText(const SpectrumTextSource& source, bool peakHold) {
    if (!source.trace1) return {};
    // The title and unit are plain text: a '%' in them stays as it is.
    std::string text = ";Freq(Hz)\t" + SpectrumUnitText(source) + ": " + source.trace1->GetTitle() + "\r\n";
    AppendRows(text, source, peakHold, false);
    return text;
}

std::string SpectrumTextFile(const SpectrumTextSource& source) {
    if (!source.trace1) return {};
    std::string text = platform::Format(";Channel: %d ", source.channel) + source.trace1->GetTitle() + "\r\n";
    text += ";Freq(Hz)\t" + SpectrumUnitText(source) + "\r\n";
    AppendRows(text, source, false, true);
    return text;
}

bool WriteSpectrumTextFile(const std::filesystem::path& path, const std::string& text) {
    return platform::WriteFileAtomically(path, text);
}

std::array<char, 128> LinkClipboardBlock() {
    std::array<char, 128> block{};
    const char* link = "Quillex;Data;Spectrum;;";
    // Copies the 23 characters without a terminator; the zeroed block supplies the rest. The
    // replace then turns the four semicolons, at offsets 7, 12, 21 and 22, into NULs.
    std::memcpy(block.data(), link, std::strlen(link));
    std::replace(block.begin(), block.begin() + 120, ';', '\0');
    return block;
}
