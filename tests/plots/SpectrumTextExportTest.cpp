/*
 * Checks the tab-separated text made from one or two spectrum traces, both as clipboard text and
 * as file contents, and the writing of that file. The fixture analyses known tones, and each test
 * points a source at that data with an inclusive bin range, a channel and a velocity switch. Lines
 * splits the result, and the rows are compared with text formatted from the same data's getters.
 * Literal strings pin down the headers and the 468.75 Hz frequency of bin 10.
 */
#include "plots/SpectrumTextExport.h"

#include "platform/Text.h"
#include "tests/plots/SpectrumFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vantorel::test::TestSpectrum;

// Splits on CR LF and drops the separators, so an empty text gives no lines and a closing CR LF
// adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        // Leaves the loop after a failed expectation: npos + 2 wraps round to 1, and the search
        // would start over without end.
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

class SpectrumText : public ::testing::Test {
protected:
    SpectrumText()
        : m_left({.fftSize = 1024, .rate = 48000, .ampScale = 1, .peakHold = 4}),
          m_right({.fftSize = 1024, .rate = 48000, .ampScale = 0, .peakHold = 4, .channel = 1}) {
        // The louder tone comes first, so the peak hold of the left trace keeps more than its live
        // amplitude shows after the second, quieter one. In the other order the two could agree
        // and the peak hold test would prove little.
        m_left.AnalyseTone(1000.0, 10000.0);
        m_left.AnalyseTone(1000.0, 3000.0);
        m_right.AnalyseTone(700.0, 5000.0);
    }
    SpectralData& Left() { return m_left.Data(); }
    SpectralData& Right() { return m_right.Data(); }

private:
    TestSpectrum m_left;
    TestSpectrum m_right;
};

TEST_F(SpectrumText, ClipboardAndFileCoverTheVisibleBins) {
    Left().SetTitle("Room 7 - Left");
    // Fields in order: trace one, optional trace two, first bin, last bin, channel number,
    // velocity display. The traces are plain pointers into the fixture, which outlives the source.
    const SpectrumTextSource source{&Left(), nullptr, 10, 20, 0, false};

    const std::vector<std::string> clip = Lines(SpectrumClipboardText(source, false));
    // Bins 10 to 20 inclusive are 11 rows. The clipboard adds one header line, making 12, and the
    // file adds two, making 13.
    ASSERT_EQ(clip.size(), 12u);
    EXPECT_EQ(clip[0], ";Freq(Hz)\tRelative Amplitude (dBr): Room 7 - Left");
    const std::vector<std::string> file = Lines(SpectrumTextFile(source));
    ASSERT_EQ(file.size(), 13u);
    EXPECT_EQ(file[0], ";Channel: 0 Room 7 - Left");
    EXPECT_EQ(file[1], ";Freq(Hz)\tRelative Amplitude (dBr)");
    for (int bin = 10; bin <= 20; ++bin) {
        const double f = Left().BinToFrequency(bin);
        const double v = Left().GetAmplitudeInUnits(bin, 0);
        // Row index is the bin less the first bin plus the header lines: bin 10 is clip[1] and
        // file[2]. The clipboard writes frequencies with four decimals, the file with six.
        EXPECT_EQ(clip[static_cast<std::size_t>(bin - 9)], platform::Format("%5.4f\t%f", f, v));
        EXPECT_EQ(file[static_cast<std::size_t>(bin - 8)], platform::Format("%5.6f\t%f", f, v));
    }
    // An independent check of the frequency column: a bin is 48000 / 1024 = 46.875 Hz wide, so bin
    // 10 lies at 468.75 Hz.
    EXPECT_EQ(clip[1].substr(0, clip[1].find('\t')), "468.7500");
    EXPECT_EQ(file[2].substr(0, file[2].find('\t')), "468.750000");
}

TEST_F(SpectrumText, TwoTracesGiveThreeColumnsUnderTraceOnesHeader) {
    const SpectrumTextSource source{&Left(), &Right(), 20, 22, 0, false};
    const auto clip = Lines(SpectrumClipboardText(source, false));
    ASSERT_EQ(clip.size(), 4u);
    EXPECT_EQ(clip[0], ";Freq(Hz)\tRelative Amplitude (dBr): Spectrum");
    EXPECT_EQ(clip[1], platform::Format("%5.4f\t%f\t%f", static_cast<double>(Left().BinToFrequency(20)),
                                        static_cast<double>(Left().GetAmplitudeInUnits(20, 0)),
                                        static_cast<double>(Right().GetAmplitudeInUnits(20, 0))));
    const auto file = Lines(SpectrumTextFile(source));
    // After two header lines, bins 20, 21 and 22 are file[2] to file[4], so this is the last row.
    EXPECT_EQ(file[4], platform::Format("%5.6f\t%f\t%f", static_cast<double>(Left().BinToFrequency(22)),
                                        static_cast<double>(Left().GetAmplitudeInUnits(22, 0)),
                                        static_cast<double>(Right().GetAmplitudeInUnits(22, 0))));
}

// The peak hold switch is an argument of the clipboard function alone; it replaces the live
// amplitudes of both traces.
TEST_F(SpectrumText, PeakHoldSourceOnTheClipboardOnly) {
    const SpectrumTextSource source{&Left(), &Right(), 21, 21, 0, false};
    const auto held = Lines(SpectrumClipboardText(source, true));
    EXPECT_EQ(held[1], platform::Format("%5.4f\t%f\t%f", static_cast<double>(Left().BinToFrequency(21)),
                                        static_cast<double>(Left().GetPeakHoldValue(21)),
                                        static_cast<double>(Right().GetPeakHoldValue(21))));
    // Without this difference the row above would match even if live values had been written.
    EXPECT_NE(Left().GetPeakHoldValue(21), Left().GetAmplitudeInUnits(21, 0));
}

// Velocity display changes the unit in the header and the values of trace one, while trace two
// keeps its amplitudes.
TEST_F(SpectrumText, VelocityDisplayOnChannelOne) {
    Right().SetTitle("Cage rack");
    const SpectrumTextSource source{&Right(), &Left(), 14, 16, 1, true};
    const auto file = Lines(SpectrumTextFile(source));
    EXPECT_EQ(file[0], ";Channel: 1 Cage rack");
    EXPECT_EQ(file[1], ";Freq(Hz)\tmicro-m/s");
    EXPECT_EQ(file[2], platform::Format("%5.6f\t%f\t%f", static_cast<double>(Right().BinToFrequency(14)),
                                        static_cast<double>(Right().GetVelocityAtBin(14)),
                                        static_cast<double>(Left().GetAmplitudeInUnits(14, 0))));
    const auto held = Lines(SpectrumClipboardText(source, true));
    EXPECT_EQ(held[0], ";Freq(Hz)\tmicro-m/s: Cage rack");
    // With peak hold asked for, trace one takes the checked velocity instead of a held value;
    // trace two does switch to its held amplitude.
    EXPECT_EQ(held[1], platform::Format("%5.4f\t%f\t%f", static_cast<double>(Right().BinToFrequency(14)),
                                        static_cast<double>(Right().GetCheckedVelocityAtBin(14)),
                                        static_cast<double>(Left().GetPeakHoldValue(14))));
}

// A title used as a format string would make %d and %s read arguments that were never passed, so
// it has to come through unchanged.
TEST_F(SpectrumText, TitlesAreTextNotFormats) {
    Left().SetTitle("100% %d %s");
    const SpectrumTextSource source{&Left(), nullptr, 10, 10, 0, false};
    EXPECT_EQ(Lines(SpectrumTextFile(source))[0], ";Channel: 0 100% %d %s");
    EXPECT_EQ(Lines(SpectrumClipboardText(source, false))[0], ";Freq(Hz)\tRelative Amplitude (dBr): 100% %d %s");
}

TEST_F(SpectrumText, LargeValuesNeverOverflowTheText) {
    // Rows of "-999.9" and huge linear values are longer than the 80 bytes
    // a row once had; the text grows with them.
    const SpectrumTextSource source{&Right(), &Right(), 3, 500, 1, false};
    const std::string text = SpectrumClipboardText(source, false);
    // Bins 3 to 500 inclusive are 498 rows, plus one header line.
    EXPECT_EQ(Lines(text).size(), 499u);
    // A terminator left inside the text would cut it short for a reader that stops at the first
    // NUL.
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

// Trace one may be null, and all three functions accept that even when trace two is set.
TEST_F(SpectrumText, NothingWithoutTraceOne) {
    const SpectrumTextSource source{nullptr, &Right(), 10, 20, 0, false};
    EXPECT_EQ(SpectrumClipboardText(source, false), "");
    EXPECT_EQ(SpectrumTextFile(source), "");
    EXPECT_EQ(SpectrumUnitText(source), "");
}

TEST_F(SpectrumText, FileBytesAndTheLinkBlock) {
    vantorel::test::TempFolder folder;
    const std::filesystem::path path = folder.Path() / "spectrum.txt";
    // The file exists beforehand, so the equality below shows that writing replaces its contents
    // instead of appending.
    vantorel::test::WriteBytes(path, "old contents that are longer than the new ones");
    const SpectrumTextSource source{&Left(), nullptr, 10, 11, 0, false};
    const std::string text = SpectrumTextFile(source);
    ASSERT_TRUE(WriteSpectrumTextFile(path, text));
    EXPECT_EQ(vantorel::test::ReadBytes(path), text);  // CR LF as built, nothing added
    // A folder that does not exist is reported by the return value; it is not created and nothing
    // is thrown.
    EXPECT_FALSE(WriteSpectrumTextFile(folder.Path() / "missing" / "x.txt", text));

    const std::array<char, 128> link = LinkClipboardBlock();
    // The length is given because the string constructor would otherwise stop at the first NUL.
    // The three names with their terminators take 8 + 5 + 9 bytes, and one more NUL ends the list:
    // 23.
    const std::string expected("Quillex\0Data\0Spectrum\0\0", 23);
    EXPECT_EQ(std::string(link.data(), 23), expected);
    for (std::size_t i = 23; i < link.size(); ++i) EXPECT_EQ(link[i], '\0') << i;
}

TEST_F(SpectrumText, DecimalPointUnderADecimalCommaLocale) {
    // Must stay alive while the text is built, since number formatting normally follows the
    // current locale.
    vantorel::test::ScopedDecimalCommaLocale locale;
    const SpectrumTextSource source{&Left(), nullptr, 10, 10, 0, false};
    EXPECT_EQ(Lines(SpectrumTextFile(source))[2].substr(0, 10), "468.750000");
}

}  // namespace
