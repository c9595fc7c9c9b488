/*
 * Checks overlay curves built from a text file, from the bins of a spectrum and from other
 * overlays combined. Reading a file gives a table of points whose frequencies never fall; the
 * level queries interpolate in that table and add the offset, and saving writes it back as text. A
 * refused file leaves an overlay that is failed, has no table and answers 0, so the tests look at
 * the state before the values. Message boxes are caught by a recorder, which has to exist before
 * the overlay that may show one.
 */
#include "plots/OverlayData.h"

#include "tests/plots/SpectrumFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using vantorel::test::MessageBoxRecorder;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::TestSpectrum;
using vantorel::test::WriteBytes;

// Lines "f\tlevel\r\n" for frequencies f = start, start + step, ...
std::string Points(int count, float start, float step, float level = 10.0f) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(start + step * i) + "\t" + std::to_string(level) + "\r\n";
    return text;
}

class OverlayFiles : public ::testing::Test {
protected:
    // Calls without a name all write curve.ovl, so a test that needs two files at the same time
    // has to name at least one of them.
    std::filesystem::path Write(const std::string& text, const char* name = "curve.ovl") {
        const std::filesystem::path path = m_folder.Path() / name;
        WriteBytes(path, text);
        return path;
    }
    const std::filesystem::path& Folder() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
};

// ---- reading ----------------------------------------------------------------

TEST_F(OverlayFiles, ReadsTheFileForms) {
    struct Case {
        const char* name;
        std::string text;
        int scale;  // 2: bands
        bool ok;
        const char* message;  // shown when refused
        std::uint32_t points;
        const char* overlayName;
        bool linear;
    };
    // 19 rising points up to 280 Hz, then 150 Hz, which falls back, then 30 more: 50 points in
    // all, too few for the head to be kept.
    std::string unordered50 = Points(19, 100, 10);
    unordered50 += "150\t1\r\n" + Points(30, 400, 10);
    // The same break within 19 + 1 + 130 = 150 points, where the 19 before it are kept.
    std::string unordered150 = Points(19, 100, 10);
    unordered150 += "150\t1\r\n" + Points(130, 400, 10);
    // 150 points again, but only two stand before the break, less than the three a curve needs.
    std::string unorderedEarly = Points(2, 100, 10) + "50\t1\r\n" + Points(147, 400, 10);
    // The last point out of order: 99 points in all are refused, 100 keep the
    // ones before it.
    const std::string lastUnordered99 = Points(98, 100, 10) + "150\t1\r\n";
    const std::string lastUnordered100 = Points(99, 100, 10) + "150\t1\r\n";
    // Here three points stand before the break, which is just enough.
    const std::string unorderedFourth = Points(3, 100, 10) + "50\t1\r\n" + Points(146, 400, 10);
    // A curve needs three points, counted after each band has become three; so a single band
    // passes and two plain points do not. Points end at the first line that is neither a comment
    // nor a point, which is why a bad first line leaves none at all. Comment lines do not end
    // them, so a name may also follow the points. Names are cut to 23 characters.
    const Case cases[] = {
        {"good", ";Hearing curve\r\n100\t10\r\n1000\t20\r\n10000\t30\r\n", 0, true, "", 3, "Hearing curve", false},
        {"line feeds only", ";A\n100 10\n200 20\n300 30\n", 0, true, "", 3, "A", false},
        {"two points", "100\t10\r\n1000\t20\r\n", 0, false, TOverlayData::kTooFewEntriesMessage, 0, "", false},
        {"one band", "1000\t20\r\n", 2, true, "", 3, "", false},
        {"unordered under 100", unordered50, 0, false, TOverlayData::kNotAscendingMessage, 0, "", false},
        {"unordered from 100 keeps the head", unordered150, 0, true, "", 19, "", false},
        {"unordered too early", unorderedEarly, 0, false, TOverlayData::kNotAscendingMessage, 0, "", false},
        {"unordered fourth keeps three", unorderedFourth, 0, true, "", 3, "", false},
        {"99 points, the last unordered", lastUnordered99, 0, false, TOverlayData::kNotAscendingMessage, 0, "",
         false},
        {"100 points, the last unordered", lastUnordered100, 0, true, "", 99, "", false},
        // 34 bands are 102 points: the count is taken after tripling.
        {"102 band points, the last unordered", Points(33, 100, 10) + "150\t1\r\n", 2, true, "", 99, "", false},
        {"negative first of many", "-5\t1\r\n" + Points(120, 100, 10), 0, false,
         TOverlayData::kNotAscendingMessage, 0, "", false},
        {"first frequency 0", "0\t1\r\n10\t2\r\n20\t3\r\n", 0, true, "", 3, "", false},
        {"equal frequencies", "100 1\n100 2\n200 3\n300 4\n", 0, true, "", 4, "", false},
        {"spline off in any case", ";spline off\r\n;Name\r\n1 1\r\n2 2\r\n3 3\r\n", 0, true, "", 3, "Name", true},
        {"spline other is a name", ";SPLINE ON\r\n1 1\r\n2 2\r\n3 3\r\n", 0, true, "", 3, "SPLINE ON", false},
        {"last name wins", ";First\r\n;Second\r\n1 1\r\n2 2\r\n;Third\r\n3 3\r\n", 0, true, "", 3, "Third", false},
        {"long name cut", ";" + std::string(30, 'n') + "\r\n1 1\r\n2 2\r\n3 3\r\n", 0, true, "", 3,
         "nnnnnnnnnnnnnnnnnnnnnnn", false},
        {"name to the tab", ";Left\tright\r\n1 1\r\n2 2\r\n3 3\r\n", 0, true, "", 3, "Left", false},
        {"text ends the points", "1 1\r\n2 2\r\n3 3\r\nend of data\r\n4 4\r\n", 0, true, "", 3, "", false},
        {"blank line ends the points", "1 1\r\n2 2\r\n\r\n3 3\r\n4 4\r\n", 0, false,
         TOverlayData::kTooFewEntriesMessage, 0, "", false},
        {"comma is no separator", "1,1\r\n2,2\r\n3,3\r\n", 0, false, TOverlayData::kTooFewEntriesMessage, 0, "",
         false},
        {"not a number", "1 nan\r\n2 2\r\n3 3\r\n4 4\r\n", 0, false, TOverlayData::kTooFewEntriesMessage, 0, "",
         false},
        // A line longer than 127 characters goes on as a line of its own,
        // which here is neither a comment nor a point.
        {"over-long comment", ";" + std::string(200, 'c') + "\r\n1 1\r\n2 2\r\n3 3\r\n", 0, false,
         TOverlayData::kTooFewEntriesMessage, 0, "ccccccccccccccccccccccc", false},
        {"over-long point line", std::string(130, ' ') + "1 1\r\n2 2\r\n3 3\r\n4 4\r\n", 0, false,
         TOverlayData::kTooFewEntriesMessage, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, made before the overlay, so that the one box counted below
        // can only come from this file.
        MessageBoxRecorder boxes;
        const TOverlayData overlay(Write(c.text), c.scale, 0.0f, false, false);
        EXPECT_EQ(overlay.IsFailed(), !c.ok);
        EXPECT_EQ(overlay.HasTable(), c.ok);
        // Points read before a refusal do not count: a refused file reports 0.
        EXPECT_EQ(overlay.GetPointCount(), c.points);
        // The name outlives a refusal: the over-long comment is refused and still gives its first
        // 23 letters.
        EXPECT_EQ(overlay.GetName(), c.overlayName);
        EXPECT_EQ(overlay.IsSplineOff(), c.linear);
        if (c.ok) {
            EXPECT_TRUE(boxes.Shown().empty());
        } else {
            // This has to stop the case when it fails, since the next lines read the first box.
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, c.message);
            EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
            EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageBoxIcon::Error);
            // Queries on a refused overlay must answer 0 and not search a table that is not there.
            EXPECT_EQ(overlay.GetValueAt(150.0f), 0.0f);
            EXPECT_EQ(overlay.GetMaxInRange(100.0f, 200.0f), 0.0f);
        }
    }
}

TEST_F(OverlayFiles, MissingAndEmptyPaths) {
    MessageBoxRecorder boxes;
    // A file that cannot be found sets the failed state without a message box, unlike a file with
    // bad contents.
    const TOverlayData missing(Folder() / "none.ovl", 0, 0.0f, false, false);
    EXPECT_TRUE(missing.IsFailed());
    const TOverlayData missingName(Folder() / "none.ovl", 0, 0.0f, true, false);
    EXPECT_TRUE(missingName.IsFailed());
    // An empty path means no overlay: it has no table, yet it is not a failure.
    const TOverlayData empty("", 0, 0.0f, false, false);
    EXPECT_FALSE(empty.IsFailed());
    EXPECT_FALSE(empty.HasTable());
    EXPECT_EQ(empty.GetValueAt(1000.0f), 0.0f);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(OverlayFiles, BandModeKeepsEachBandFlat) {
    const TOverlayData overlay(Write("100\t10\r\n1000\t20\r\n"), 2, 0.0f, false, false);
    ASSERT_TRUE(overlay.HasTable());
    ASSERT_EQ(overlay.GetPointCount(), 6u);
    const auto& p = overlay.GetPoints();
    // The factor is applied in double and the product then narrowed to float; the expected value
    // is made the same way because it is compared exactly.
    EXPECT_EQ(p[0].x, static_cast<float>(100.0 * 0.99999));
    EXPECT_EQ(p[1].x, 100.0f);
    EXPECT_EQ(p[2].x, static_cast<float>(100.0 * 1.00001));
    EXPECT_EQ(p[5].x, static_cast<float>(1000.0 * 1.00001));
    EXPECT_EQ(overlay.GetValueAt(100.0f), 10.0f);
    EXPECT_EQ(overlay.GetValueAt(1000.0f), 20.0f);
    // 100.0005 lies between the centre at 100 and the upper edge at 100.001, two points with the
    // same level.
    EXPECT_NEAR(overlay.GetValueAt(100.0005f), 10.0f, 1e-3f);
}

TEST_F(OverlayFiles, TableStopsWhenFullAndTakesBandsWhole) {
    // 174763 bands would need 524289 points: the last band does not fit.
    // Frequencies 0.01% apart keep the bands' three points ascending.
    const int bands = 174763;
    std::vector<float> frequencies;
    std::string text;
    text.reserve(static_cast<std::size_t>(bands) * 20);
    for (int i = 0; i < bands; ++i) {
        frequencies.push_back(static_cast<float>(std::pow(1.0001, i)));
        text += std::to_string(frequencies.back()) + " 1\n";
    }
    const TOverlayData overlay(Write(text), 2, 0.0f, false, false);
    ASSERT_TRUE(overlay.HasTable());
    // 174762 bands fill 3 x 174762 = 524286 points. The band that does not fit leaves no single
    // points behind, which would upset the grouping by three.
    EXPECT_EQ(overlay.GetPointCount(), 3u * (bands - 1));
    // The last three points are one band, so the second from the end is its centre.
    EXPECT_FLOAT_EQ(overlay.GetPoints()[overlay.GetPointCount() - 2].x, frequencies[bands - 2]);
}

TEST_F(OverlayFiles, NameOnlyReading) {
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {";Curve\r\n1 1\r\n2 2\r\n3 3\r\n", "Curve"},
        {";SPLINE ON\r\n;Curve\r\n1 1\r\n", "Curve"},  // ";SPLINE..." lines are skipped here
        {";SPLINE\r\n1 1\r\n;Late\r\n", ""},           // the first point ends the reading
        {"1 1\r\n", ""},
    };
    for (const auto& c : cases) {
        // No table is built in this mode, so the rule of three points does not apply and a file
        // with a single point is not a failure.
        const TOverlayData named(Write(c.text), 0, 0.0f, true, false);
        EXPECT_FALSE(named.IsFailed()) << c.text;
        EXPECT_FALSE(named.HasTable()) << c.text;
        EXPECT_EQ(named.GetName(), c.name) << c.text;
    }
}

// ---- queries ------------------------------------------------------------------

TEST_F(OverlayFiles, ValueAtHoldsTheEndsAndAddsTheOffset) {
    // The SPLINE OFF line makes the curve straight between points, so the levels can be worked
    // out: at 150 Hz 20 + 6 = 26, at 300 Hz 25 + 6 = 31. Below the first and above the last
    // frequency the end levels hold.
    const TOverlayData overlay(Write(";SPLINE OFF\r\n100 10\r\n200 30\r\n400 20\r\n"), 0, 6.0f, false, false);
    const struct {
        float f;
        float level;
    } cases[] = {{0.0f, 16.0f}, {100.0f, 16.0f}, {150.0f, 26.0f}, {300.0f, 31.0f}, {400.0f, 26.0f}, {1e6f, 26.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(overlay.GetValueAt(c.f), c.level) << c.f;

    const TOverlayData spline(Write("100 10\r\n200 30\r\n400 20\r\n"), 0, 0.0f, false, true);
    EXPECT_TRUE(spline.IsSplineOff());  // the linear argument presets it
    EXPECT_FLOAT_EQ(spline.GetValueAt(150.0f), 20.0f);
}

TEST_F(OverlayFiles, EqualFrequenciesNeverDivideByZero) {
    // Equal frequencies pass the order check, so the table can hold intervals of width 0.
    // Interpolation would divide by that width and give an infinity or NaN; the second text has no
    // other kind of interval.
    for (const char* text : {"100 1\n100 2\n100 3\n200 4\n", "0 1\n0 2\n0 3\n"}) {
        // Straight and spline interpolation are both tried, as each has to cope with the empty
        // intervals.
        for (bool linear : {false, true}) {
            const TOverlayData overlay(Write(text), 0, 0.0f, false, linear);
            ASSERT_TRUE(overlay.HasTable()) << text;
            for (float f : {0.0f, 50.0f, 100.0f, 150.0f, 199.0f, 300.0f}) {
                EXPECT_TRUE(std::isfinite(overlay.GetValueAt(f))) << text << f;
                EXPECT_TRUE(std::isfinite(overlay.GetMaxInRange(f, f + 25.0f))) << text << f;
            }
        }
    }
    // Band mode at 0 Hz: three equal frequencies.
    const TOverlayData band(Write("0 5\n100 6\n"), 2, 0.0f, false, false);
    ASSERT_TRUE(band.HasTable());
    EXPECT_TRUE(std::isfinite(band.GetValueAt(50.0f)));
}

TEST_F(OverlayFiles, MaxInRangeOverColumnsFromLeftToRight) {
    std::string text;
    const float levels[] = {1, 5, 3, 9, 2, 7, 4, 8, 6, 0};
    for (int i = 0; i < 10; ++i) text += std::to_string(100 * (i + 1)) + " " + std::to_string(levels[i]) + "\n";
    const TOverlayData overlay(Write(text), 0, 1.0f, false, true);
    ASSERT_TRUE(overlay.HasTable());
    const struct {
        // The largest level of the points strictly between f1 and f2, plus the offset of 1; the
        // curve at the column's ends does not count. From 450 to 550 Hz the curve starts at 5.5,
        // but the answer is 2 + 1 = 3 from the point at 500. When f1 is at or below the first
        // frequency, the first level is the answer even if higher points follow: 100 to 350 gives
        // 2, not 6.
        float f1, f2, expected;
    } columns[] = {
        {50.0f, 150.0f, 2.0f},    // f1 below the first point: the first level
        {150.0f, 450.0f, 10.0f},  // points 200, 300, 400 lie between
        {450.0f, 550.0f, 3.0f},   // point 500
        {550.0f, 560.0f, 6.0f},   // none between: the value at 560 Hz, 2 + 0.6 x 5 and the offset
        {560.0f, 950.0f, 9.0f},   // 600 .. 900
        {950.0f, 1000.0f, 1.0f},  // f2 at the last frequency: the last level
        {120.0f, 180.0f, 5.2f},   // back at the left: nothing between, the value at 180 Hz
        {100.0f, 350.0f, 2.0f},   // f1 at the first frequency
        // Points lying on f1 or f2 are not between: only 500 is, and only 700.
        {400.0f, 600.0f, 3.0f},
        {600.0f, 800.0f, 5.0f},
    };
    // One overlay answers all columns in this order, so a position wrongly kept from an earlier
    // column would show when the seventh goes back to 120 Hz.
    for (const auto& c : columns) EXPECT_FLOAT_EQ(overlay.GetMaxInRange(c.f1, c.f2), c.expected) << c.f1;
}

// ---- writing ------------------------------------------------------------------

TEST_F(OverlayFiles, SaveWritesTheFileFormWithCrLf) {
    TOverlayData overlay(Write(";Old\r\n;SPLINE OFF\r\n100 10\r\n1000.5 -20.25\r\n2000 0\r\n"), 0, 6.0f, false, false);
    const std::filesystem::path out = Folder() / "saved.ovl";
    ASSERT_TRUE(overlay.SaveOverlay(out, "A name longer than twenty-three"));
    // Saving also changes the overlay's own name to the cut one.
    EXPECT_EQ(overlay.GetName(), "A name longer than twen");
    // Points as stored, without the offset.
    EXPECT_EQ(ReadBytes(out),
              ";A name longer than twen\r\n;SPLINE OFF\r\n100.000000\t10.000000\r\n1000.500000\t-20.250000\r\n"
              "2000.000000\t0.000000\r\n");

    // Reading the file back shows that the SPLINE OFF line and the name are written in a form the
    // reader accepts.
    const TOverlayData back(out, 0, 0.0f, false, false);
    ASSERT_TRUE(back.HasTable());
    EXPECT_EQ(back.GetPoints().size(), 3u);
    EXPECT_EQ(back.GetName(), "A name longer than twen");
    EXPECT_TRUE(back.IsSplineOff());
}

TEST_F(OverlayFiles, SavingBandsWritesEachCentreWithTheOffset) {
    TOverlayData overlay(Write("100 10\r\n200 20\r\n"), 2, 6.0f, false, false);
    const std::filesystem::path out = Folder() / "bands.ovl";
    ASSERT_TRUE(overlay.SaveOverlay(out, "Bands"));
    // Of each band's three points only the centre is written, so reading the file as bands gives
    // the three again. Unlike a plain curve, the offset is part of the saved level: 10 + 6 = 16.
    // Read back with the same offset it would be added twice.
    EXPECT_EQ(ReadBytes(out), ";Bands\r\n100.000000\t16.000000\r\n200.000000\t26.000000\r\n");
}

TEST_F(OverlayFiles, SaveRefusesAnOverlayWithoutTableAndKeepsTheOldFile) {
    // Catches the message box for the file with one point below.
    MessageBoxRecorder boxes;
    const std::filesystem::path out = Write("old", "slot.ovl");
    TOverlayData failed(Write("1 1\n"), 0, 0.0f, false, false);
    EXPECT_FALSE(failed.SaveOverlay(out, "x"));
    TOverlayData empty("", 0, 0.0f, false, false);
    EXPECT_FALSE(empty.SaveOverlay(out, "x"));
    // Opening the file for writing would have emptied it, so the refusal has to come first.
    EXPECT_EQ(ReadBytes(out), "old");

    TOverlayData good(Write("1 1\n2 2\n3 3\n"), 0, 0.0f, false, false);
    // A good overlay still reports failure when the file cannot be created.
    EXPECT_FALSE(good.SaveOverlay(Folder() / "no-such-folder" / "x.ovl", "x"));
}

TEST(OverlayLocale, SaveAndReadIgnoreADecimalCommaLocale) {
    TempFolder folder;
    WriteBytes(folder.Path() / "in.ovl", "100.5 1.25\n200.5 2.5\n300.5 3.75\n");
    // The input is written before the locale changes. Under a decimal comma the C library would
    // stop reading 100.5 at the point and would write 100,500000, so the overlay code must not
    // depend on the current locale in either direction.
    vantorel::test::ScopedDecimalCommaLocale locale;
    TOverlayData overlay(folder.Path() / "in.ovl", 0, 0.0f, false, true);
    ASSERT_TRUE(overlay.HasTable());
    // Halfway between 100.5 and 200.5 Hz: (1.25 + 2.5) / 2 = 1.875.
    EXPECT_FLOAT_EQ(overlay.GetValueAt(150.5f), 1.875f);
    ASSERT_TRUE(overlay.SaveOverlay(folder.Path() / "out.ovl", "n"));
    EXPECT_EQ(ReadBytes(folder.Path() / "out.ovl"),
              ";n\r\n;SPLINE OFF\r\n100.500000\t1.250000\r\n200.500000\t2.500000\r\n300.500000\t3.750000\r\n");
}

// ---- curves from a spectrum ---------------------------------------------------

TEST(OverlayFromSpectrum, ReadsEachBinThroughTheChosenAccessor) {
    TestSpectrum tone({.fftSize = 512, .rate = 48000, .ampScale = 1, .peakHold = 4});
    tone.AnalyseTone(3000.0, 10000.0);
    tone.AnalyseTone(3000.0, 2000.0);  // the live level drops below the held one
    SpectralData& s = tone.Data();
    const std::uint32_t first = s.GetFirstBin(), last = s.GetLastBin();

    const struct {
        bool peakHold, velocity;
        // The accessor a flag pair should lead to. The lambdas capture nothing, so they convert to
        // this plain function pointer.
        float (*level)(const SpectralData&, int);
    } cases[] = {
        {false, false, [](const SpectralData& d, int b) { return d.GetAmplitudeInUnits(b, 0); }},
        {true, false, [](const SpectralData& d, int b) { return d.GetPeakHoldValue(b); }},
        {false, true, [](const SpectralData& d, int b) { return d.GetVelocityAtBin(b); }},
        {true, true, [](const SpectralData& d, int b) { return d.GetCheckedVelocityAtBin(b); }},
    };
    for (const auto& c : cases) {
        const TOverlayData overlay(s, 3.0f, c.peakHold, c.velocity);
        ASSERT_TRUE(overlay.HasTable());
        // The last bin is included, hence the 1.
        ASSERT_EQ(overlay.GetPointCount(), last - first + 1);
        EXPECT_EQ(overlay.GetName(), "");
        EXPECT_FALSE(overlay.IsSplineOff());
        for (std::uint32_t b = first; b <= last; ++b) {
            const auto& p = overlay.GetPoints()[b - first];
            EXPECT_EQ(p.x, s.BinToFrequency(static_cast<int>(b)));
            // The stored level is compared exactly and without the offset of 3, which is added
            // when a level is asked for, as the check after the loop shows.
            EXPECT_EQ(p.y, c.level(s, static_cast<int>(b))) << b;
        }
        const int peak = static_cast<int>(s.FrequencyToBin(3000.0f));
        EXPECT_FLOAT_EQ(overlay.GetValueAt(s.BinToFrequency(peak)), c.level(s, peak) + 3.0f);
    }
    // From 10000 to 2000 the level falls by 20 x log10(5) = 14 dB. A gap of more than 10 proves
    // that the held and the live curves above were really different, so a mix-up of the accessors
    // could not pass.
    EXPECT_GT(s.GetPeakHoldValue(static_cast<int>(s.FrequencyToBin(3000.0f))),
              s.GetAmplitudeInUnits(static_cast<int>(s.FrequencyToBin(3000.0f)), 0) + 10.0f);
}

TEST(OverlayFromSpectrum, BandsGiveThreePointsEach) {
    TestSpectrum bands({.fftSize = 4096, .rate = 48000, .ampScale = 1, .freqScale = 2});
    bands.AnalyseTone(1000.0, 10000.0);
    SpectralData& s = bands.Data();
    const TOverlayData overlay(s, 0.0f, false, false);
    ASSERT_TRUE(overlay.IsBandMode());
    // One band takes three points, so the count is three times the number of bins.
    ASSERT_EQ(overlay.GetPointCount(), 3 * (s.GetLastBin() - s.GetFirstBin() + 1));
    const int band = static_cast<int>(s.FrequencyToBin(1000.0f));
    // The band's frequency is the middle one of its points, where the level is read without any
    // interpolation.
    EXPECT_FLOAT_EQ(overlay.GetValueAt(s.BinToFrequency(band)), s.GetAmplitudeInUnits(band, 0));
}

// ---- composites ---------------------------------------------------------------

class Composites : public OverlayFiles {
protected:
    // No tone is needed: the composites take their levels from the slots, and the spectrum gives
    // the frequencies.
    Composites() : m_spectrum({.fftSize = 256, .rate = 48000}) {}

    // Makes an overlay with the same level at all frequencies. It has three points because two
    // would be refused, and the number of slots so far goes into the file name to keep the files
    // apart. The fixture owns the overlay; the returned pointer stays valid while the vector
    // grows, since the vector moves the owning pointers and not the overlays.
    const TOverlayData* Flat(float level) {
        m_slots.push_back(std::make_unique<TOverlayData>(
            Write("10 " + std::to_string(level) + "\n100000 " + std::to_string(level) + "\n200000 " +
                      std::to_string(level) + "\n",
                  ("flat" + std::to_string(m_slots.size()) + ".ovl").c_str()),
            0, 0.0f, false, false));
        return m_slots.back().get();
    }
    SpectralData& Spectrum() { return m_spectrum.Data(); }

private:
    TestSpectrum m_spectrum;
    std::vector<std::unique_ptr<TOverlayData>> m_slots;
};

TEST_F(Composites, AverageAndDifference) {
    const TOverlayData* forty = Flat(40.0f);
    const TOverlayData* sixty = Flat(60.0f);
    const TOverlayData* twenty = Flat(20.0f);
    const struct {
        const char* name;
        std::array<const TOverlayData*, 6> slots;
        // Averages are taken over amplitudes and not over dB: 40 and 60 dB are 100 and 1000, their
        // mean 550 is 54.8 dB. At least two flags among the first six must be exactly 1. The
        // seventh is ignored: counted, it would make the first case 1100 / 3. A difference is the
        // first slot minus the second, here 20 - 40 = -20, and both must be different, filled
        // slots with indexes below 6.
        CompositeOverlaySettings settings;
        bool ok;
        float level;
    } cases[] = {
        {"40 and 60 dB", {forty, sixty}, {.Type = 0, .IncludeInAverage = {1, 1, 0, 0, 0, 0, 1}}, true, 54.8073f},
        // An included empty slot adds nothing but still counts.
        {"empty slot counted", {forty, sixty}, {.Type = 0, .IncludeInAverage = {1, 1, 1}}, true,
         static_cast<float>(20.0 * std::log10(1100.0 / 3.0))},
        {"one included", {forty, sixty}, {.Type = 0, .IncludeInAverage = {1, 0}}, false, 0.0f},
        {"flag 2 is not 1", {forty, sixty}, {.Type = 0, .IncludeInAverage = {1, 2}}, false, 0.0f},
        {"only the seventh flag", {forty, sixty}, {.Type = 0, .IncludeInAverage = {1, 0, 0, 0, 0, 0, 1}}, false,
         0.0f},
        {"difference", {forty, nullptr, twenty}, {.Type = 1, .DifferenceIndex1 = 2, .DifferenceIndex2 = 0}, true,
         -20.0f},
        {"difference of itself", {forty, sixty}, {.Type = 1, .DifferenceIndex1 = 1, .DifferenceIndex2 = 1}, false,
         0.0f},
        {"difference of an empty slot", {forty, nullptr}, {.Type = 1, .DifferenceIndex1 = 0, .DifferenceIndex2 = 1},
         false, 0.0f},
        {"difference index 6", {forty, sixty}, {.Type = 1, .DifferenceIndex1 = 6, .DifferenceIndex2 = 0}, false,
         0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder boxes;
        const TOverlayData composite(Spectrum(), c.slots, c.settings);
        EXPECT_EQ(composite.IsFailed(), !c.ok);
        // A composite that cannot be built fails without a message box.
        EXPECT_TRUE(boxes.Shown().empty());
        if (!c.ok) continue;
        EXPECT_EQ(composite.GetName(), "");
        // The slots' own offsets are already in the levels, so the composite has none of its own.
        EXPECT_EQ(composite.GetOffset(), 0.0f);
        EXPECT_EQ(composite.GetPointCount(), Spectrum().GetLastBin() - Spectrum().GetFirstBin() + 1);
        EXPECT_NEAR(composite.GetValueAt(1000.0f), c.level, 1e-3f);
        EXPECT_NEAR(composite.GetValueAt(15000.0f), c.level, 1e-3f);
    }
}

TEST_F(Composites, SlotOffsetsCountAndDifferencesAreHeld) {
    const std::filesystem::path loud = Write("10 150\n100000 150\n200000 150\n", "loud.ovl");
    const TOverlayData high(loud, 0, 150.0f, false, false);  // 300 dB with its offset
    const TOverlayData low(loud, 0, -250.0f, false, false);  // -100 dB
    // 300 - (-100) = 400 is held to 200, and the other way round to -200. Without the slots'
    // offsets both would be 0, as the two overlays share one file.
    const TOverlayData difference(Spectrum(), {&high, &low}, {.Type = 1, .DifferenceIndex1 = 0, .DifferenceIndex2 = 1});
    EXPECT_EQ(difference.GetValueAt(1000.0f), 200.0f);
    const TOverlayData reverse(Spectrum(), {&high, &low}, {.Type = 1, .DifferenceIndex1 = 1, .DifferenceIndex2 = 0});
    EXPECT_EQ(reverse.GetValueAt(1000.0f), -200.0f);

    // A failed slot in an average reads 0 dB: an amplitude of 1.
    MessageBoxRecorder boxes;
    // One point is too few, so this overlay is failed but still a slot that is not null.
    const TOverlayData failed(Write("1 1\n"), 0, 0.0f, false, false);
    const TOverlayData* forty = Flat(40.0f);
    const TOverlayData average(Spectrum(), {forty, &failed}, {.Type = 0, .IncludeInAverage = {1, 1}});
    EXPECT_NEAR(average.GetValueAt(1000.0f), 20.0 * std::log10(101.0 / 2.0), 1e-3);
}

TEST(CompositeSettings, ReadAndWriteEachTrace) {
    SpectrumPlotOptions options;
    const CompositeOverlaySettings one{.Type = 1, .IncludeInAverage = {1, 0, 1}, .DifferenceIndex1 = 3, .DifferenceIndex2 = 4};
    const CompositeOverlaySettings two{.Type = 0, .IncludeInAverage = {0, 1, 1, 1}, .DifferenceIndex1 = 5, .DifferenceIndex2 = 2};
    SetCompositeSettings(options, 1, one);
    SetCompositeSettings(options, 2, two);
    EXPECT_EQ(options.CompositeType1, 1);
    // In these names the first number is the trace and the second the index within the pair, so
    // this is the second index of trace 1.
    EXPECT_EQ(options.DifferenceIndex1_2, 4);
    EXPECT_EQ(options.IncludeInAverage2[3], 1);
    EXPECT_EQ(options.DifferenceIndex2_1, 5);
    // Both traces were written before either is read, so a field shared by mistake would show
    // here.
    EXPECT_EQ(GetCompositeSettings(options, 1), one);
    EXPECT_EQ(GetCompositeSettings(options, 2), two);
}

// ---- slot files ---------------------------------------------------------------

TEST(OverlaySlots, FileNamesAndLegendNames) {
    const std::filesystem::path temp = "/data/Temp";
    const struct {
        int channel, trace, slot;
        const char* file;
    } cases[] = {{0, 1, 1, "L1.ovl"}, {0, 1, 7, "L7.ovl"}, {1, 1, 3, "R3.ovl"}, {0, 2, 3, "R3.ovl"}, {1, 2, 6, "R6.ovl"}};
    // The letter is R as soon as the channel is 1 or the trace is 2, and also when both hold; so
    // channel 1 and trace 2 of channel 0 use the same files.
    for (const auto& c : cases) EXPECT_EQ(OverlaySlotPath(temp, c.channel, c.trace, c.slot), temp / c.file);

    TempFolder folder;
    // Without a file, or with a file that has no name in it, the legend falls back to the slot
    // number.
    EXPECT_EQ(OverlayLegendName(folder.Path() / "L3.ovl", 3), "Overlay 3");
    WriteBytes(folder.Path() / "L4.ovl", "1 1\n");
    EXPECT_EQ(OverlayLegendName(folder.Path() / "L4.ovl", 4), "Overlay 4");
    // One point would be too few for a curve, but the name is found all the same.
    WriteBytes(folder.Path() / "L5.ovl", ";Mouse\r\n1 1\n");
    EXPECT_EQ(OverlayLegendName(folder.Path() / "L5.ovl", 5), "Mouse");
}

}  // namespace
