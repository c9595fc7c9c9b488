// The 24-hour time-of-day field of the activity dialog and the e-mail alert
// times: its text both ways, and what it reads from what is typed.

#include "widgets/TimeOfDayControl.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace {

TEST(TimeOfDayText, TwentyFourHourTextBothWays) {
    EXPECT_EQ(CTimeOfDayControl::FormatTime(0), "00:00:00");
    EXPECT_EQ(CTimeOfDayControl::FormatTime(299), "00:04:59");
    EXPECT_EQ(CTimeOfDayControl::FormatTime(13 * 3600 + 5 * 60 + 7), "13:05:07");
    EXPECT_EQ(CTimeOfDayControl::FormatTime(86400), "23:59:59");
    EXPECT_EQ(CTimeOfDayControl::FormatTime(-5), "00:00:00");
    EXPECT_EQ(CTimeOfDayControl::ParseTime("13:05:07"), 13 * 3600 + 5 * 60 + 7);
    EXPECT_EQ(CTimeOfDayControl::ParseTime(" 0:5:0 "), 300);
    EXPECT_EQ(CTimeOfDayControl::ParseTime("23:59:59"), 86399);
    EXPECT_EQ(CTimeOfDayControl::ParseTime("12:00"), 12 * 3600);  // hours and minutes alone
    for (const char* bad : {"", "24:00:00", "12:60:00", "12:00:60", "12", "1:2:3:4", "12:00:00 PM", "123:00:00",
                            "a:b:c", "::", "12::00", "-1:00:00"})
        EXPECT_EQ(CTimeOfDayControl::ParseTime(bad), -1) << bad;
}

TEST(TimeOfDayField, TypedTimesReadAndTextThatIsNoTimeKeepsTheLastOne) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "time");
    auto* field = new CTimeOfDayControl(frame, 2372);
    field->SetSecondOfDay(90000);  // a duration from a file beyond the day
    EXPECT_EQ(field->GetSecondOfDay(), 86399);
    EXPECT_EQ(field->GetTextCtrl()->GetValue(), "23:59:59");
    field->GetTextCtrl()->SetValue("07:30:00");
    EXPECT_EQ(field->GetSecondOfDay(), 7 * 3600 + 30 * 60);
    field->GetTextCtrl()->SetValue("7:3x");
    EXPECT_EQ(field->GetSecondOfDay(), 7 * 3600 + 30 * 60);
    // The arrows step the part at the caret, each within its own range.
    field->SetSecondOfDay(23 * 3600 + 30 * 60);
    field->Step(0, +1);
    EXPECT_EQ(field->GetTextCtrl()->GetValue(), "00:30:00");
    field->Step(2, -1);
    EXPECT_EQ(field->GetTextCtrl()->GetValue(), "00:30:59");
    frame->Destroy();
}

}  // namespace
