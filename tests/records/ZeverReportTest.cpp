#include "records/ZeverReport.h"

#include "records/DayHistory.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A day buffer and the six series' thresholds, all zero to start with.
class ZeverReportTest : public ::testing::Test {
protected:
    DailyMetrics Compute() {
        DailyMetrics metrics{};
        EXPECT_TRUE(ComputeDailyMetrics(day->data(), options, &metrics));
        return metrics;
    }

    std::unique_ptr<HistoryDayBuffer> day = MakeDayBuffer();
    std::array<SeriesPlotOptions, kHistorySeries> options{};
};

TEST_F(ZeverReportTest, ConstantDayAveragesExactly) {
    for (HistoryRecord& r : *day) r.TempF = 71.4f;
    const DailyMetrics metrics = Compute();
    const std::string report = BuildExtrinsicVariablesReport(1, "Room", metrics);
    EXPECT_NE(report.find("<TempHigh>71.4</TempHigh><TempLow>71.4</TempLow><TempAverage>71.4</TempAverage>"),
              std::string::npos);
}

TEST_F(ZeverReportTest, NoiseAverageIsTheLevelOfTheMeanPressure) {
    for (int s = 0; s < kSecondsPerDay; ++s) (*day)[s].Spl = s < kSecondsPerDay / 2 ? 40.0f : 60.0f;
    const DailyMetrics metrics = Compute();
    EXPECT_NEAR(metrics.Quantity[3].MeanValue, 54.8f, 0.01f);
    EXPECT_EQ(metrics.Quantity[3].MaxValue, 60.0f);
    EXPECT_EQ(metrics.Quantity[3].MinValue, 40.0f);
    EXPECT_NE(BuildExtrinsicVariablesReport(1, "Room", metrics).find("<NoiseAverage>54.8</NoiseAverage>"),
              std::string::npos);
}

TEST_F(ZeverReportTest, ThresholdsCountOnlyStrictlyBeyond) {
    options[1].ThresholdMax = 60.0f;
    options[1].ThresholdMin = 30.0f;
    const float values[] = {60.0f, 30.0f, 60.5f, 60.5f, 29.5f, 45.0f};  // then zeros: no data
    for (int s = 0; s < 6; ++s) (*day)[s].Rh = values[s];
    const QuantityMetrics rh = Compute().Quantity[1];
    EXPECT_EQ(rh.SecondsAbove, 2);
    EXPECT_EQ(rh.SecondsBelow, 1);
    EXPECT_EQ(rh.MaxValue, 60.5f);
    EXPECT_EQ(rh.MinValue, 29.5f);
    EXPECT_NEAR(rh.MeanValue, (60.0 + 30.0 + 60.5 + 60.5 + 29.5 + 45.0) / 6.0, 1e-4);
}

TEST_F(ZeverReportTest, EmptyDayReportsZeros) {
    options[4].ThresholdMax = -1.0f;  // every second is above it
    const DailyMetrics metrics = Compute();
    for (int q = 0; q < kHistorySeries; ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(metrics.Quantity[q].MaxValue, 0.0f);
        EXPECT_EQ(metrics.Quantity[q].MinValue, 0.0f);
        EXPECT_EQ(metrics.Quantity[q].MeanValue, 0.0f);
        EXPECT_EQ(metrics.Quantity[q].SecondsBelow, 0);
        EXPECT_EQ(metrics.Quantity[q].SecondsAbove, q == 4 ? kSecondsPerDay : 0);
    }
    const std::string report = BuildExtrinsicVariablesReport(1, "Room", metrics);
    EXPECT_NE(report.find("<VibrationExceedances>24:00:00</VibrationExceedances>"), std::string::npos);
    EXPECT_NE(report.find("<TempExceedanceHi>00:00:00</TempExceedanceHi>"), std::string::npos);
}

TEST_F(ZeverReportTest, SecondsWithActivityCountAsZero) {
    for (HistoryRecord& r : *day) r.TempF = 70.0f;
    (*day)[100] = HistoryRecord{55.0f, 3.0f, 75.0f, 50.0f, 300.0f, ActivityCleaning, 0.0f};
    (*day)[101] = HistoryRecord{55.0f, 3.0f, 65.0f, 50.0f, 300.0f, ActivityCageChanges | ActivityOther, 0.0f};
    (*day)[102] = HistoryRecord{55.0f, 3.0f, 65.0f, 50.0f, 300.0f, 0x10000, 0.0f};  // no activity of the report
    options[0].ThresholdMin = 68.0f;
    const DailyMetrics metrics = Compute();
    const QuantityMetrics& t = metrics.Quantity[0];
    EXPECT_EQ(t.MaxValue, 70.0f);
    EXPECT_EQ(t.MinValue, 70.0f);
    EXPECT_EQ(t.MeanValue, 70.0f);
    EXPECT_EQ(t.SecondsBelow, 0);
    EXPECT_EQ(metrics.ActivitySeconds, (std::array<std::int32_t, 6>{1, 0, 1, 0, 0, 1}));
}

TEST_F(ZeverReportTest, MinimaOf900OrMoreReportZero) {
    for (HistoryRecord& r : *day) r.Lux = 1000.0f;
    EXPECT_EQ(Compute().Quantity[2].MinValue, 0.0f);
    (*day)[5].Lux = 900.0f;
    EXPECT_EQ(Compute().Quantity[2].MinValue, 0.0f);
    (*day)[5].Lux = 899.5f;
    EXPECT_EQ(Compute().Quantity[2].MinValue, 899.5f);
}

TEST(ZeverReportDocumentTest, ElementsInOrderWithoutWhiteSpace) {
    DailyMetrics m{};
    m.Quantity[0] = {75.25f, 68.0f, 71.44f, 3725, 60};
    m.Quantity[1] = {55.0f, 40.0f, 47.5f, 1, 2};
    m.Quantity[2] = {350.0f, 0.0f, 120.06f, 86400, 0};
    m.Quantity[3] = {80.0f, 35.5f, 54.8f, 59, 9};
    m.Quantity[4] = {2.5f, 0.125f, 0.333f, 61, 7};
    m.ActivitySeconds = {1, 2, 3, 3600, 36000, 86399};
    EXPECT_EQ(BuildExtrinsicVariablesReport(12, "Room \"A\" & <B>'s", m),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><ExtrinsicVariablesReport>"
              "<StationId>12</StationId><StationRoom>Room &quot;A&quot; &amp; &lt;B&gt;&apos;s</StationRoom>"
              "<StationDescription>main room</StationDescription>"
              "<TempHigh>75.2</TempHigh><TempLow>68.0</TempLow><TempAverage>71.4</TempAverage>"
              "<TempExceedanceHi>01:02:05</TempExceedanceHi><TempExceedanceLo>00:01:00</TempExceedanceLo>"
              "<HumidityHigh>55.0</HumidityHigh><HumidityLow>40.0</HumidityLow><HumidityAverage>47.5</HumidityAverage>"
              "<HumidityExceedanceHi>00:00:01</HumidityExceedanceHi>"
              "<HumidityExceedanceLo>00:00:02</HumidityExceedanceLo>"
              "<LightHigh>350.0</LightHigh><LightLow>0.0</LightLow><LightAverage>120.1</LightAverage>"
              "<LightExceedanceHi>24:00:00</LightExceedanceHi><LightExceedanceLo>00:00:00</LightExceedanceLo>"
              "<NoiseHigh>80.0</NoiseHigh><Noiselow>35.5</Noiselow><NoiseAverage>54.8</NoiseAverage>"
              "<NoiseExceedances>00:00:59</NoiseExceedances>"
              "<VibrationHigh>2.50</VibrationHigh><Vibrationlow>0.12</Vibrationlow>"
              "<VibrationAverage>0.33</VibrationAverage><VibrationExceedances>00:01:01</VibrationExceedances>"
              "<CageChangeDuration>00:00:01</CageChangeDuration>"
              "<FoodH20HealthDuration>00:00:02</FoodH20HealthDuration>"
              "<CleaningDuration>00:00:03</CleaningDuration><BreedWeanDuration>01:00:00</BreedWeanDuration>"
              "<ProceduresDuration>10:00:00</ProceduresDuration><OtherDuration>23:59:59</OtherDuration>"
              "</ExtrinsicVariablesReport>");
}

TEST(ZeverReportDocumentTest, NumbersIgnoreTheProcessLocale) {
    vantorel::test::ScopedDecimalCommaLocale comma;
    DailyMetrics m{};
    m.Quantity[0].MeanValue = 71.4f;
    EXPECT_NE(BuildExtrinsicVariablesReport(1, "R", m).find("<TempAverage>71.4</TempAverage>"), std::string::npos);
}

TEST(ZeverReportDocumentTest, EscapingReplacesExactlyFiveCharacters) {
    EXPECT_EQ(EscapeXmlText("a\"b&c'd<e>f"), "a&quot;b&amp;c&apos;d&lt;e&gt;f");
    EXPECT_EQ(EscapeXmlText("&amp;"), "&amp;amp;");
    EXPECT_EQ(EscapeXmlText("Zimmer \xC3\x9C\t1\r\n"), "Zimmer \xC3\x9C\t1\r\n");
}

}  // namespace
