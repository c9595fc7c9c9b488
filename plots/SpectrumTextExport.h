#pragma once
// The spectrum plot's numbers as text: the clipboard copy (with its "Link"
// item) and the text file, one row per visible bin, every value read through
// the SpectralData accessors when the text is built.

#include <array>
#include <filesystem>
#include <string>

class SpectralData;

struct SpectrumTextSource {
    const SpectralData* trace1 = nullptr;  // the bins are trace 1's
    const SpectralData* trace2 = nullptr;  // read at the same bins; may be null
    int firstBin = 0;                      // the visible bins, both included
    int lastBin = 0;
    int channel = 0;        // the plot's channel, 0 or 1
    bool velocity = false;  // channel 1 in the velocity display
};

// The unit text of the header: trace 1's long unit name, or "micro-m/s" in
// the velocity display.
std::string SpectrumUnitText(const SpectrumTextSource& source);

// The clipboard text: ";Freq(Hz)\t<unit>: <title>\r\n", then per bin
// "%5.4f\t%f\r\n" (two traces "%5.4f\t%f\t%f\r\n"). Trace 1 reads its live
// amplitude (velocity in the velocity display), or with peakHold its held
// value (the checked velocity in the velocity display); trace 2 its live
// amplitude or held value. Empty without trace 1.
std::string SpectrumClipboardText(const SpectrumTextSource& source, bool peakHold);

// The text file: ";Channel: %d <title>\r\n", ";Freq(Hz)\t<unit>\r\n", then per
// bin "%5.6f\t%f\r\n" (two traces "%5.6f\t%f\t%f\r\n"), always live values.
// Empty without trace 1.
std::string SpectrumTextFile(const SpectrumTextSource& source);

// Writes the text as it is (its own CR LF), replacing the file only when the
// new one is complete. False when it cannot be written.
bool WriteSpectrumTextFile(const std::filesystem::path& path, const std::string& text);

// The clipboard's "Link" item: application, topic and item, each ended by a
// NUL, one more NUL, zeros to the end of its 128 bytes.
inline constexpr const char* kLinkClipboardFormat = "Link";
std::array<char, 128> LinkClipboardBlock();
