/*
 * Checks the e-mail alerts page without a window, by way of its control values.
 * FillEmailAlertFields turns the address settings and alert records into fields, a test edits
 * those fields as a user would, and ValidateEmailAlertsPage either refuses them or stores them
 * back. The fixture's frame keeps the original records, so a test can tell what reached the
 * working copies. Thresholds can also pass directly between the fields and the plot options in the
 * frame, without touching the working copies.
 */
#include "framecore/EmailAlertsPage.h"

#include "framecore/MainFrameState.h"
#include "platform/Text.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using vantorel::test::MessageBoxRecorder;

namespace {

class EmailAlertsPage : public testing::Test {
protected:
    EmailAlertsPage() : email(frame.m_EmailSettings), alerts(frame.m_AlertConfig) {}
    // Declared before email and alerts because members are initialised in this order and both are
    // copied from it.
    MainFrameState frame;
    EmailAlertSettings email;
    std::array<AlertChannelConfig, kAlertChannels> alerts;
};

TEST_F(EmailAlertsPage, HoldOffBelowFiveMinutesIsRaisedAndRefused) {
    // 299 lies just below the limit and 300 is the first accepted value.
    for (const std::int32_t holdOff : {299, 0, 300}) {
        SCOPED_TRACE(holdOff);
        // Starts each pass afresh, since even a refused pass changes row 2.
        alerts = frame.m_AlertConfig;
        EmailAlertFields fields = FillEmailAlertFields(email, alerts);
        fields.HoldOff[2] = holdOff;
        // These two edits show whether a refusal stops before the remaining values are stored.
        fields.ActiveStart[0] = 3600;
        fields.DisableDuringActivity = false;
        MessageBoxRecorder boxes;
        const bool accepted = ValidateEmailAlertsPage(fields, email, alerts);
        EXPECT_EQ(accepted, holdOff >= 300);
        // Holds for refused input too: 299 and 0 are both raised to 300 in the record although the
        // call returns false.
        EXPECT_EQ(alerts[2].HoldOffSecs, 300);
        if (!accepted) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "The minimum Hold Off time is 5 minutes.");
            EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageBoxIcon::Information);
            // Neither the active times nor the activity option were stored.
            EXPECT_EQ(alerts[0].ActiveStartTime, frame.m_AlertConfig[0].ActiveStartTime);
            EXPECT_EQ(alerts[3].DisableDuringActivity, frame.m_AlertConfig[3].DisableDuringActivity);
        } else {
            EXPECT_EQ(alerts[0].ActiveStartTime, 3600);
            EXPECT_EQ(alerts[3].DisableDuringActivity, 0);
        }
    }
}

TEST_F(EmailAlertsPage, AddressLinesAtMostTenEachCut) {
    std::string text;
    // Two lines more than the list can hold; user10 and user11 are dropped.
    for (int i = 0; i < 12; ++i) text += "user" + std::to_string(i) + "@example.org\r\n";
    std::array<std::string, 10> list;
    list.fill("old");
    ReadAddressLines(text, list);
    EXPECT_EQ(list[0], "user0@example.org");
    EXPECT_EQ(list[9], "user9@example.org");
    // A blank line keeps its place, so b@y lands in entry 2 and not in entry 1. Plain LF line ends
    // work like CR LF.
    ReadAddressLines("a@x\n\nb@y", list);
    EXPECT_EQ(list[0], "a@x");
    EXPECT_EQ(list[1], "");
    EXPECT_EQ(list[2], "b@y");
    for (int i = 3; i < 10; ++i) EXPECT_EQ(list[i], "") << i;  // entries beyond the last line cleared
    // An address is cut to 259 characters, not rejected.
    ReadAddressLines(std::string(300, 'z'), list);
    EXPECT_EQ(list[0].size(), 259u);
}

TEST_F(EmailAlertsPage, EveryFieldReadsBackUnchanged) {
    // Entries 1 and 2 stay empty, to show that the gap disappears from the text and from the
    // addresses read back.
    email.ToAddress[0] = "keeper@example.org";
    email.ToAddress[3] = "vet@example.org";
    email.CcAddress[1] = "boss@example.org";
    alerts[4].ThresholdMax = 0.025f;
    alerts[4].ThresholdMin = 0.02f;  // "%0.1f" would make it 0.0
    // One decimal would lose the final 5, so the text must grow to "79.25" for the value to
    // survive.
    alerts[0].ThresholdMax = 79.25f;
    alerts[1].ActiveStopTime = 86400;
    alerts[3].DisableDuringActivity = 1;
    alerts[4].DisableDuringActivity = 1;
    // A hold-off below 300 would make the page refuse the fields. The raise comes before the
    // snapshot, so the comparison below sees equal values.
    for (AlertChannelConfig& a : alerts) a.HoldOffSecs = std::max(a.HoldOffSecs, 300);
    const auto before = alerts;
    EmailAlertFields fields = FillEmailAlertFields(email, alerts);
    EXPECT_EQ(fields.To, "keeper@example.org\nvet@example.org\n");
    // Row 4 shows at least three decimals, so 0.02 becomes "0.020"; the other rows show at least
    // one.
    EXPECT_EQ(fields.ThresholdMax[4], "0.025");
    EXPECT_EQ(fields.ThresholdMin[4], "0.020");
    EXPECT_EQ(fields.ThresholdMax[0], "79.25");
    EXPECT_EQ(fields.ThresholdMax[1], platform::FormatShownNumber(0, 1, before[1].ThresholdMax));
    EXPECT_EQ(fields.ActiveStop[1], 86399);  // a picker holds at most 23:59:59
    MessageBoxRecorder boxes;
    ASSERT_TRUE(ValidateEmailAlertsPage(fields, email, alerts));
    EXPECT_TRUE(boxes.Shown().empty());
    for (int row = 0; row < kAlertRows; ++row) {
        SCOPED_TRACE(row);
        // Compared exactly, without tolerance: opening the page and accepting it must not shift a
        // threshold by rounding.
        EXPECT_EQ(alerts[row].ThresholdMax, before[row].ThresholdMax);
        EXPECT_EQ(alerts[row].ThresholdMin, before[row].ThresholdMin);
        EXPECT_EQ(alerts[row].Enable, before[row].Enable);
        EXPECT_EQ(alerts[row].HoldOffSecs, before[row].HoldOffSecs);
        EXPECT_EQ(alerts[row].ThresholdDurationSecs, before[row].ThresholdDurationSecs);
        EXPECT_EQ(alerts[row].DisableDuringActivity, before[row].DisableDuringActivity);
    }
    // The exception to the round trip: a stop time of 86400 comes back one second earlier, as the
    // picker's last value.
    EXPECT_EQ(alerts[1].ActiveStopTime, 86399);
    EXPECT_EQ(alerts[5], before[5]);  // not on the page
    // Addresses close ranks: the empty ones were skipped on the way in.
    EXPECT_EQ(email.ToAddress[0], "keeper@example.org");
    EXPECT_EQ(email.ToAddress[1], "vet@example.org");
    EXPECT_EQ(email.CcAddress[0], "boss@example.org");
}

TEST_F(EmailAlertsPage, UntickingActivitiesClearsNoiseAndVibrationOnly) {
    for (AlertChannelConfig& a : alerts) {
        a.DisableDuringActivity = 1;
        // Above the 300 second minimum, so that validation gets as far as the activity option.
        a.HoldOffSecs = 600;
    }
    EmailAlertFields fields = FillEmailAlertFields(email, alerts);
    EXPECT_TRUE(fields.DisableDuringActivity);
    fields.DisableDuringActivity = true;
    ASSERT_TRUE(ValidateEmailAlertsPage(fields, email, alerts));
    // Cleared even though the option is ticked; the tick is kept in row 3, and the second pass
    // clears rows 3 and 4 once it is removed.
    EXPECT_EQ(alerts[0].DisableDuringActivity, 0);
    EXPECT_EQ(alerts[2].DisableDuringActivity, 0);
    EXPECT_EQ(alerts[3].DisableDuringActivity, 1);
    fields.DisableDuringActivity = false;
    ASSERT_TRUE(ValidateEmailAlertsPage(fields, email, alerts));
    EXPECT_EQ(alerts[3].DisableDuringActivity, 0);
    EXPECT_EQ(alerts[4].DisableDuringActivity, 0);
}

TEST_F(EmailAlertsPage, CopyToAllChangesOnlyTheControls) {
    EmailAlertFields fields = FillEmailAlertFields(email, alerts);
    // Times are seconds since midnight: 7 * 3600 is 25200, or 07:00, and row 0 is the source for
    // the other rows.
    fields.ActiveStart[0] = 7 * 3600;
    fields.ActiveStop[0] = 19 * 3600;
    CopyActiveTimesToAllRows(fields);
    for (int row = 1; row < kAlertRows; ++row) {
        EXPECT_EQ(fields.ActiveStart[row], 7 * 3600);
        EXPECT_EQ(fields.ActiveStop[row], 19 * 3600);
    }
    // Records take the new times only through ValidateEmailAlertsPage, which is not called here.
    EXPECT_EQ(alerts, frame.m_AlertConfig);
}

TEST_F(EmailAlertsPage, ThresholdsGoToThePlotsAtOnceAndComeBack) {
    EmailAlertFields fields = FillEmailAlertFields(email, alerts);
    fields.ThresholdMax = {"80", "75.5", "400", "72", "0.03"};
    fields.ThresholdMin = {"60", "20", "1", "2", "0.005"};
    ApplyThresholdsToPlots(fields, frame);
    // Each threshold goes to two places, the series options and the history options page, and both
    // must agree.
    EXPECT_FLOAT_EQ(frame.m_SeriesOptions[1].ThresholdMax, 75.5f);
    EXPECT_FLOAT_EQ(frame.m_HistoryOptionsPage.ThresholdMax[1], 75.5f);
    EXPECT_FLOAT_EQ(frame.m_SeriesOptions[4].ThresholdMin, 0.005f);
    EXPECT_FLOAT_EQ(frame.m_HistoryOptionsPage.ThresholdMin[4], 0.005f);
    EXPECT_EQ(alerts, frame.m_AlertConfig);  // the working copies are not touched

    // Filled from the untouched working copies, so the typed thresholds checked below can only
    // have come back through the frame.
    EmailAlertFields copied = FillEmailAlertFields(email, alerts);
    CopyThresholdsFromPlots(frame, copied);
    // The number travels, not the typed text: "80" returns as "80.0" and "0.03" as "0.030".
    EXPECT_EQ(copied.ThresholdMax[0], "80.0");
    EXPECT_EQ(copied.ThresholdMax[4], "0.030");
    EXPECT_EQ(copied.ThresholdMin[4], "0.005");
    EXPECT_EQ(copied.ThresholdMin[2], "1.0");
}

TEST_F(EmailAlertsPage, DefaultsOfTheSixRecords) {
    email.ToAddress[0] = "stays@example.org";
    SetEmailAlertDefaults(alerts);
    EXPECT_EQ(alerts[0].ThresholdMax, 79.0f);
    EXPECT_EQ(alerts[0].ThresholdMin, 68.0f);
    EXPECT_EQ(alerts[2].ThresholdMin, -999.0f);
    EXPECT_EQ(alerts[3].DisableDuringActivity, 1);
    EXPECT_EQ(alerts[4].ThresholdMax, 25.0f);
    for (int row = 0; row < kAlertRows; ++row) {
        EXPECT_EQ(alerts[row].Enable, 1);
        EXPECT_EQ(alerts[row].ThresholdDurationSecs, 1);
        EXPECT_EQ(alerts[row].ActiveStopTime, 86400);
        // The default is the smallest hold-off the page accepts.
        EXPECT_EQ(alerts[row].HoldOffSecs, 300);
    }
    // The sixth record lies beyond the rows of the page and gets its own defaults: switched off,
    // with a duration of 3600 seconds where the rows have 1.
    EXPECT_EQ(alerts[5].Enable, 0);
    EXPECT_EQ(alerts[5].ThresholdDurationSecs, 3600);
    EXPECT_EQ(alerts[5].ThresholdMax, 999.0f);
    const EmailAlertFields fields = FillEmailAlertFields(email, alerts);
    // Only the shown time is limited; the record itself still holds 86400 until the page is
    // validated.
    EXPECT_EQ(fields.ActiveStop[0], 86399);
    EXPECT_EQ(fields.ThresholdMin[3], "-999.0");
    EXPECT_EQ(fields.ThresholdMin[4], "-999.000");
}

}  // namespace
