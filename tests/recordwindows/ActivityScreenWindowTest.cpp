// The Activities screen as a window on the real frame: its picture at the
// sizes a facility puts on a wall, its activity buttons logging into the day,
// its way to the plots and back, its settings dialogs with their refusals.

#include "recordwindows/ActivityScreen.h"

#include "app/MainFrame.h"
#include "widgets/ToolBtn.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "records/ActivityDialogs.h"
#include "recordwindows/ActivityScreenDialogs.h"
#include "records/DayFile.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/DialogAnswer.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace fs = std::filesystem;
using namespace vantorel::test;

namespace {

// Shows a dialog, lets it paint and saves its picture.
void SaveDialogPng(wxDialog& dialog, const std::string& name) {
    // The window is painted by its event handling, so events have to run between showing it and
    // taking the picture.
    dialog.Show();
    PumpEvents(200);
    SaveWindowPng(&dialog, name);
    dialog.Hide();
}

// Passed as the configure step of a frame. Items 4, 7 and 9 are not required, so seven of the ten
// pictures show. The blank third note keeps a gap between the notes around it, and the dialog test
// reads the two contact lines back joined by a line break.
void FurnishRoom(MainFrameState& settings) {
    PPESettings& ppe = settings.m_PPE;
    ppe.Require = {1, 1, 1, 1, 0, 1, 1, 0, 1, 0};
    ppe.NotesLine[0] = "Quarantine room: change gowns in the ante room before entering.";
    ppe.NotesLine[1] = "Cage changes only under the hood; spray gloves between cages.";
    ppe.NotesLine[2] = " ";
    ppe.NotesLine[3] = "Breeding colony in racks 3 and 4 - keep noise to a minimum.";
    ppe.ContactLine[0] = "Facility manager: Dr. A. Smith, ext. 4411";
    ppe.ContactLine[1] = "After hours: security desk 555-0100";
    settings.m_szOtherLabel = "VISITORS";
}

// The right and bottom of a wxRect are its last pixels, while a PixelRect ends one past them: a
// button at x 10 with width 20 has GetRight() 29 and becomes 10 to 30.
PixelRect ToLayout(const wxRect& r) { return PixelRect{r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1}; }

TEST(ActivityScreenWindow, ShowsTheRoomOnAWallSizedScreen) {
    SimulatedHardwareScope hardware({{"VANTOREL_SIM_TEMP_C", "21.5"}, {"VANTOREL_SIM_RH", "45"}});
    // Each size gets a frame of its own, so the second one starts with monitoring stopped and no
    // values, like the first.
    for (const wxSize size : {wxSize(1280, 800), wxSize(1920, 1080)}) {
        FrameSetup setup;
        setup.clientSize = size;
        setup.configure = FurnishRoom;
        FrameHarness harness(setup);
        CMainFrame& frame = harness.Frame();
        CActivityScreen* screen = frame.m_PActivityScreen;
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->GetClientSize(), size);
        const std::string name = platform::Format("activities-screen-%dx%d", size.GetWidth(), size.GetHeight());

        // The buttons where the layout puts them; the PPE pictures of the
        // required items only.
        const ActivityScreenButtons places =
            PlaceActivityScreenButtons(screen->GetPanels(), frame.m_PPE);
        for (int i = 0; i < kActivityButtons; ++i) {
            EXPECT_EQ(ToLayout(screen->GetButton(IdActivityFirst + i)->GetRect()), places.Activities[i]);
        }
        for (int i = 0; i < 10; ++i) {
            // All ten buttons exist whatever the settings; an item that is not required is hidden
            // and not left out.
            EXPECT_EQ(screen->GetButton(IdPpeItemFirst + i)->IsShown(), frame.m_PPE.Require[i] != 0) << i;
        }
        EXPECT_EQ(ToLayout(screen->GetButton(IdShowDataLogPlots)->GetRect()), places.DataLogPlots);
        EXPECT_TRUE(screen->GetCursor().IsOk());

        // Panels in their colours and the circles in theirs.
        const wxBitmap picture = screen->RenderBitmap();
        const ActivityScreenPanels& panels = screen->GetPanels();
        // The points lie 3 pixels inside a panel's corner, clear of its edge and of the text and
        // buttons, so they show the plain background.
        EXPECT_EQ(PixelAt(picture, panels.Ppe.right - 3, panels.Ppe.bottom - 3), *wxWHITE);
        EXPECT_EQ(PixelAt(picture, panels.Activities.right - 3, panels.Activities.bottom - 3), *wxBLACK);
        EXPECT_EQ(PixelAt(picture, panels.Contact.left + 3, panels.Contact.bottom - 3), wxColour(210, 45, 32));
        EXPECT_EQ(PixelAt(picture, 250, 2), wxColour(69, 68, 70));
        const ActivityHeaderLayout header = LayoutActivityHeader(panels.Header, false);
        for (int i = 0; i < 6; ++i) {
            const PixelRect& c = header.Circles[i];
            const ScreenColour& colour = kValueCircleColours[i];
            // Halfway across and 4 pixels below the top is inside the circle but above the text in
            // its middle, so the point has the fill colour.
            EXPECT_EQ(PixelAt(picture, c.left + c.Width() / 2, c.top + 4), wxColour(colour.Red, colour.Green, colour.Blue))
                << i;
        }
        SaveWindowPng(screen, name + "-stopped");

        // Monitoring on the simulated DAQ: the circles show the second's values.
        ASSERT_TRUE(frame.StartInput());
        // The values start at zero, so a temperature other than 0 tells that the first measured
        // second has arrived.
        ASSERT_TRUE(PumpUntil([&] { return screen->GetCurrentValues().TempF != 0.0f; }, 20000));
        // The simulated 21.5 °C is 21.5 * 1.8 + 32 = 70.7 °F.
        EXPECT_NEAR(screen->GetCurrentValues().TempF, 70.7f, 0.1f);
        PumpEvents(300);
        SaveWindowPng(screen, name);
        frame.StopInput();
    }
}

// Returns -1 when a picture is missing or the sizes differ, so a comparison with 0 fails then too.
// Otherwise it walks the packed RGB bytes three at a time and counts a pixel once, however many of
// its channels differ.
int DifferingPixels(const wxBitmap& a, const wxBitmap& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1;
    const wxImage x = a.ConvertToImage();
    const wxImage y = b.ConvertToImage();
    const std::size_t bytes = static_cast<std::size_t>(x.GetWidth()) * static_cast<std::size_t>(x.GetHeight()) * 3;
    int differing = 0;
    for (std::size_t i = 0; i < bytes; i += 3) {
        differing += std::equal(x.GetData() + i, x.GetData() + i + 3, y.GetData() + i) ? 0 : 1;
    }
    return differing;
}

HistoryRecord SecondOfValues(float tempF, float rh, float lux, float spl, float vibMilliG) {
    HistoryRecord record{};
    record.TempF = tempF;
    record.Rh = rh;
    record.Lux = lux;
    record.Spl = spl;
    record.VibMilliG = vibMilliG;
    return record;
}

// The furnished screen on the frame, painted once; monitoring as the circles
// see it, the test handing the seconds in itself.
class PaintedScreen : public ::testing::Test {
protected:
    void SetUp() override {
        FrameSetup setup;
        setup.configure = FurnishRoom;
        harness = std::make_unique<FrameHarness>(setup);
        screen = harness->Frame().m_PActivityScreen;
        ASSERT_NE(screen, nullptr);
        // The first picture has to exist before a test hands in values, because a screen without
        // one draws no header update.
        ASSERT_TRUE(PumpUntil([&] { return screen->GetScreenBitmap().IsOk(); }, 3000));
        // Set directly and not through StartInput, so no measured seconds come in between those of
        // the test. Without it the circles would read "---" whatever the values are.
        harness->Frame().m_bIsRunning = true;
    }
    void TearDown() override {
        // Undone before the harness goes, as the frame was not really started. The test for null
        // covers a SetUp that failed early.
        if (harness) harness->Frame().m_bIsRunning = false;
    }

    // Declared before the harness, so the simulated hardware is there before the frame is made and
    // until after it is destroyed.
    SimulatedHardwareScope hardware;
    std::unique_ptr<FrameHarness> harness;
    CActivityScreen* screen = nullptr;
};

// Each second redraws in the screen's picture only the header texts that
// changed, and the picture is the one a full redraw makes.
TEST_F(PaintedScreen, ANewSecondRedrawsOnlyTheChangedValuesAsAFullRedrawWould) {
    CMainFrame& frame = harness->Frame();
    const ActivityScreenPanels panels = screen->GetPanels();
    const ActivityHeaderLayout header = LayoutActivityHeader(panels.Header, false);

    struct Step {
        HistoryRecord Second;
        std::vector<int> Circles;  // the circles whose texts change
    };
    // Each step is compared with the one before it, so the order matters. In the second, humidity
    // goes from 45.0 to 46.2 and noise from 52.3 to 101.5, which are circles 1 and 3. The wider
    // and narrower texts check that a redraw covers both the old text and the new one.
    const Step steps[] = {
        {SecondOfValues(70.7f, 45.0f, 320.0f, 52.3f, 1.25f), {0, 1, 2, 3, 4}},  // from "---"
        {SecondOfValues(70.7f, 46.2f, 320.0f, 101.5f, 1.25f), {1, 3}},         // a wider text too
        {SecondOfValues(70.7f, 46.2f, 320.0f, 101.5f, 1.25f), {}},             // nothing changed
        {SecondOfValues(70.7f, 46.2f, 8.0f, 101.5f, 1.25f), {2}},              // a narrower text
    };
    for (const Step& step : steps) {
        screen->SetCurrentValues(step.Second);
        const std::vector<PixelRect>& redrawn = screen->GetLastHeaderUpdate();
        // This has to be an assertion that ends the test, since the loop below uses the same index
        // for both lists.
        ASSERT_EQ(redrawn.size(), step.Circles.size());
        for (std::size_t k = 0; k < redrawn.size(); ++k) {
            const PixelRect& circle = header.Circles[static_cast<std::size_t>(step.Circles[k])];
            EXPECT_TRUE(redrawn[k].Intersects(circle)) << k;
            // The width limit keeps an update to the surroundings of its own circle; redrawing the
            // whole header would give the right picture too but fail here.
            EXPECT_LE(redrawn[k].Width(), 2 * circle.Width()) << k;
            EXPECT_LE(redrawn[k].bottom, panels.Header.bottom) << k;
        }
        // The left picture was patched by the updates of all steps so far, the right one is drawn
        // from nothing. Any remains of an older text would show up as differing pixels.
        EXPECT_EQ(DifferingPixels(screen->GetScreenBitmap(), screen->RenderBitmap()), 0);
    }
    PumpEvents(100);
    SaveWindowPng(screen, "activities-screen-values-updated");

    // Stopped: every value reads "---" again.
    frame.m_bIsRunning = false;
    // The flag is cleared first because the texts are worked out when the values are handed in.
    // The zeros of the empty record must not be shown as readings.
    screen->SetCurrentValues(HistoryRecord{});
    // Five of the six circles took part in the steps above, and these five go back to "---".
    EXPECT_EQ(screen->GetLastHeaderUpdate().size(), 5u);
    EXPECT_EQ(DifferingPixels(screen->GetScreenBitmap(), screen->RenderBitmap()), 0);
}

// Hidden behind the plots the screen keeps no picture and draws nothing; shown
// again it shows the newest values as a full redraw does.
TEST_F(PaintedScreen, AScreenShownAgainShowsTheValuesThatCameWhileHidden) {
    CMainFrame& frame = harness->Frame();
    // Switching to the plots hides the screen, which also lets go of its picture.
    frame.ShowTimeHistoryView();
    PumpEvents(50);
    EXPECT_FALSE(screen->IsShown());
    EXPECT_FALSE(screen->GetScreenBitmap().IsOk());
    // The last round hands in 70 + 4 = 74 °F and 50 + 4 = 54 dB, the values used again at the end
    // of the test.
    for (int k = 0; k < 5; ++k) {
        screen->SetCurrentValues(SecondOfValues(70.0f + k, 45.0f, 320.0f, 50.0f + k, 1.0f));
        EXPECT_TRUE(screen->GetLastHeaderUpdate().empty());
        EXPECT_FALSE(screen->GetScreenBitmap().IsOk());
    }
    frame.ShowActivitiesView();
    // The new picture comes from a paint event, so it is there some time after the view is
    // switched and not at once.
    ASSERT_TRUE(PumpUntil([&] { return screen->GetScreenBitmap().IsOk(); }, 3000));
    EXPECT_EQ(screen->GetScreenBitmap().GetSize(), screen->GetClientSize());
    EXPECT_EQ(DifferingPixels(screen->GetScreenBitmap(), screen->RenderBitmap()), 0);
    // The values shown are the last second's.
    screen->SetCurrentValues(SecondOfValues(74.0f, 45.0f, 320.0f, 54.0f, 1.0f));
    // Handing in the same second again changes no text, which shows that the screen already
    // displayed these values and not older ones.
    EXPECT_TRUE(screen->GetLastHeaderUpdate().empty());
}

TEST(ActivityScreenWindow, AnActivityButtonLogsTheActivityIntoTheDay) {
    vantorel::test::ShiftedClock clock(2026, 3, 10, 10);  // the logged seconds and the file of one day
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    CActivityScreen* screen = frame.m_PActivityScreen;
    CToolBtn* cleaning = screen->GetButton(IdActivityFirst + 2);
    ASSERT_NE(cleaning, nullptr);
    EXPECT_EQ(cleaning->GetTip(), "CLEANING");

    // The first click latches the button and sets the activity's bit; the second one below
    // releases both.
    cleaning->Click();
    PumpEvents();
    EXPECT_TRUE(cleaning->IsLatched());
    EXPECT_EQ(frame.m_History.m_nRunningActivities, ActivityCleaning);
    // The idle timer stores seconds with the running activities while
    // monitoring is stopped: the day buffer and the activity plot's series.
    const HistoryDayBuffer& today = *frame.m_History.m_HistoryToday;
    // The buffer has one record for each second of the day, indexed by g_nLastSecond. The
    // condition waits until a second stored after the click carries the activity.
    ASSERT_TRUE(PumpUntil([&] { return today[static_cast<std::size_t>(g_nLastSecond)].Activity == ActivityCleaning; },
                          3000));
    // Read before any more events run, so it is the very second that met the condition.
    const int during = g_nLastSecond;
    EXPECT_EQ(frame.m_PHistorySeries[HistorySeriesActivity]->GetSampleValue(static_cast<std::uint32_t>(during), false),
              static_cast<float>(ActivityCleaning));
    SaveWindowPng(screen, "activities-screen-cleaning-running");

    cleaning->Click();
    PumpEvents();
    EXPECT_FALSE(cleaning->IsLatched());
    EXPECT_EQ(frame.m_History.m_nRunningActivities, 0);
    // A later second is required as well, so that the record without the activity is not the one
    // kept in during, which the file is checked for below.
    ASSERT_TRUE(PumpUntil([&] { return g_nLastSecond != during && today[static_cast<std::size_t>(g_nLastSecond)].Activity == 0; },
                          3000));
    const int after = g_nLastSecond;

    // The day file written now holds the activity at that second and not after.
    const std::int64_t now = platform::CurrentTime();
    const fs::path file = frame.m_History.GetHistoryFileName(now);
    ASSERT_TRUE(frame.m_History.StartHistoryFileWrite(now, file, frame.m_History.m_HistoryToday.get(), false));
    // The file is read into a new buffer, so the checks see what was written and not what is still
    // in memory.
    auto read = MakeDayBuffer();
    ReadHistoryDataFile(file, *read);
    EXPECT_EQ((*read)[static_cast<std::size_t>(during)].Activity, ActivityCleaning);
    EXPECT_EQ((*read)[static_cast<std::size_t>(after)].Activity, 0);
}

TEST(ActivityScreenWindow, RunningActivitiesAreLatchedWhenTheScreenIsMade) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    // The activity is set before the second screen is made, so its buttons have to take their
    // state from the frame and not from a click.
    SetActivityRunning(frame, ActivityProcedures, true);
    auto* screen = new CActivityScreen();
    ASSERT_TRUE(screen->Create("Activities", 0, wxRect(0, 0, 800, 600), &frame));
    for (int i = 0; i < kActivityButtons; ++i) {
        // True for the one button whose bit is running and false for every other, so a screen that
        // latched all its buttons would fail.
        EXPECT_EQ(screen->GetButton(IdActivityFirst + i)->IsLatched(), ActivityButtonBit(i) == ActivityProcedures);
    }
    // Its own close does nothing.
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, screen->GetId());
    close.SetEventObject(screen);
    // The handler can refuse a close only if the event allows it. The refusal is then read back
    // from the event itself.
    close.SetCanVeto(true);
    screen->GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(close.GetVeto());
    // Closing is refused, so the extra screen has to be destroyed explicitly; wxWidgets then
    // deletes the object made with new.
    screen->Destroy();
}

TEST(ActivityScreenWindow, ThePlotsButtonLeavesAndTheRevertTimerReturns) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.m_PActivityScreen->GetButton(IdShowDataLogPlots)->Click();
    PumpEvents();
    EXPECT_EQ(frame.m_nDisplayMode, DisplayModeTimeHistory);
    EXPECT_FALSE(frame.m_PActivityScreen->IsShown());
    EXPECT_TRUE(frame.IsFrameTimerRunning(IDT_REVERT_TO_ACTIVITY));
    // The setting is in seconds and the timer in milliseconds: the default of 30 gives 30000.
    EXPECT_EQ(frame.GetFrameTimerInterval(IDT_REVERT_TO_ACTIVITY), frame.m_nRevertToActivityTimeoutSecs * 1000);
    // The timer's handler is called directly, which spares the test the whole time-out.
    frame.OnTimer(IDT_REVERT_TO_ACTIVITY);
    PumpEvents();
    EXPECT_EQ(frame.m_nDisplayMode, DisplayModeActivities);
    EXPECT_TRUE(frame.m_PActivityScreen->IsShown());
}

TEST(ActivityScreenWindow, OptionsRefuseTimeoutsUnderTenSeconds) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    // The answer has to be in place before the button is clicked, because the click opens the
    // dialog and the lambda runs while it is up.
    DialogAnswer<CActivityOptionsDialog> answer([&](CActivityOptionsDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Activity Screen Options");
        EXPECT_EQ(dialog.GetTimeoutEdit()->GetValue(), "30");
        EXPECT_TRUE(dialog.GetTimeoutEdit()->IsEnabled());
        SaveDialogPng(dialog, "activity-screen-options-dialog");
        // One below the minimum, zero and a text that is no number: each is refused and puts up
        // one message, which makes the three counted after the dialog.
        for (const char* refused : {"9", "0", "ten"}) {
            dialog.GetTimeoutEdit()->ChangeValue(refused);
            EXPECT_FALSE(dialog.AcceptFields()) << refused;
        }
        dialog.GetEnableBox()->SetValue(false);
        // SetValue changes the box without sending an event, so the click is sent by hand to make
        // the dialog disable the time-out field.
        wxCommandEvent click(wxEVT_CHECKBOX, CActivityOptionsDialog::IDC_ENABLE);
        click.SetEventObject(dialog.GetEnableBox());
        dialog.GetEnableBox()->GetEventHandler()->ProcessEvent(click);
        EXPECT_FALSE(dialog.GetTimeoutEdit()->IsEnabled());
        // A value above the maximum is accepted and lowered to 86400 seconds, one day. In
        // milliseconds that is 86,400,000, which fits a 32-bit int; 5,000,000 seconds would not.
        dialog.GetTimeoutEdit()->ChangeValue("5000000");
        EXPECT_TRUE(dialog.AcceptFields());
        return wxID_OK;
    });
    frame.m_PActivityScreen->GetButton(IdActivityOptions)->Click();
    PumpEvents();
    // Without this a dialog that did not open would skip all the checks inside the lambda
    // unnoticed.
    ASSERT_TRUE(answer.Seen());
    const auto& shown = harness.Messages().Shown();
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& message : shown) {
        EXPECT_EQ(message.text, "The minimum time out is 10 seconds.");
        EXPECT_EQ(message.caption, "Vantorel");
        EXPECT_EQ(message.icon, platform::MessageBoxIcon::Information);
    }
    EXPECT_EQ(frame.m_nRevertToActivityTimeoutSecs, kMaxRevertToActivitySecs);
    EXPECT_EQ(frame.m_bEnableRevertToActivity, 0);
    const std::string config = ReadBytes(frame.m_szConfigFile);
    EXPECT_NE(config.find("RevertToActivityTimeoutSecs=86400"), std::string::npos);
    EXPECT_NE(config.find("EnableRevertToActivity=0"), std::string::npos);
}

TEST(ActivityScreenWindow, LabelDialogKeepsTheRecentLabels) {
    SimulatedHardwareScope hardware;
    FrameSetup setup;
    setup.configure = [](MainFrameState& settings) { settings.m_szOtherLabel = "OTHER"; };
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    const fs::path profile = frame.m_szProfilePath;
    // Three labels in use and five empty places; the list has eight entries throughout.
    ASSERT_TRUE(WriteActivityLabels(profile, {"Vet visit", "Tour", "MICE", "", "", "", "", ""}));

    {
    DialogAnswer<CEditActivityLabelDialog> first([&](CEditActivityLabelDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Activity Label");
        wxComboBox* box = dialog.GetLabelBox();
        // The current label comes on top of the three stored ones, and the empty places are left
        // out: 1 + 3 = 4, with the last stored label at index 3.
        EXPECT_EQ(box->GetCount(), 4u);
        EXPECT_EQ(box->GetValue(), "OTHER");
        EXPECT_EQ(box->GetString(3), "MICE");
        // The box has its prompt above it.
        const auto* prompt = dynamic_cast<wxStaticText*>(dialog.GetChildren().GetFirst()->GetData());
        EXPECT_TRUE(prompt != nullptr && prompt->GetLabel() == kActivityLabelPrompt &&
                    prompt->GetRect().GetBottom() < box->GetRect().GetTop());
        SaveDialogPng(dialog, "activity-label-dialog");
        // An empty label is refused with a message and the dialog stays open, so the next value
        // can be tried in the same run.
        box->SetValue("");
        EXPECT_FALSE(dialog.AcceptFields());
        // Differs from the stored MICE in case alone. The new spelling becomes the label in use,
        // but the recent list counts it as known and stays as it was.
        box->SetValue("Mice");
        EXPECT_TRUE(dialog.AcceptFields());
        return wxID_OK;
    });
    frame.m_PActivityScreen->GetButton(IdEditActivityLabel)->Click();
    PumpEvents();
    ASSERT_TRUE(first.Seen());
    ASSERT_EQ(harness.Messages().Shown().size(), 1u);
    EXPECT_EQ(harness.Messages().Shown()[0].text, kEmptyActivityLabelText);
    EXPECT_EQ(frame.m_szOtherLabel, "Mice");
    EXPECT_EQ(frame.m_History.GetActivityName(ActivityOther), "Mice");
    EXPECT_EQ(ReadActivityLabels(profile), (ActivityLabelList{"Vet visit", "Tour", "MICE", "", "", "", "", ""}));
    EXPECT_NE(ReadBytes(frame.m_szConfigFile).find("OtherLabel=Mice"), std::string::npos);
    }

    // The first answer has gone out of scope by now, so this one alone deals with the next dialog.
    DialogAnswer<CEditActivityLabelDialog> second([&](CEditActivityLabelDialog& dialog) {
        // A label that is not in the list goes to the front and moves the others back by one,
        // taking up one of the empty places.
        dialog.GetLabelBox()->SetValue("Contractors");
        EXPECT_TRUE(dialog.AcceptFields());
        return wxID_OK;
    });
    frame.m_PActivityScreen->GetButton(IdEditActivityLabel)->Click();
    PumpEvents();
    EXPECT_EQ(frame.m_szOtherLabel, "Contractors");
    EXPECT_EQ(ReadActivityLabels(profile),
              (ActivityLabelList{"Contractors", "Vet visit", "Tour", "MICE", "", "", "", ""}));
}

TEST(ActivityScreenWindow, PpeDialogSetsThePicturesNotesAndContact) {
    SimulatedHardwareScope hardware;
    FrameSetup setup;
    setup.configure = FurnishRoom;
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    CActivityScreen* screen = frame.m_PActivityScreen;

    {
    DialogAnswer<CEditPPEDialog> answer([&](CEditPPEDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Setup PPE requirements");
        EXPECT_EQ(dialog.GetRequireBox(2)->GetLabel(), "BOOTS/SHOE COVERINGS");
        EXPECT_TRUE(dialog.GetRequireBox(0)->GetValue());
        EXPECT_FALSE(dialog.GetRequireBox(4)->GetValue());
        EXPECT_EQ(dialog.GetContactEdit()->GetValue(),
                  "Facility manager: Dr. A. Smith, ext. 4411\nAfter hours: security desk 555-0100");
        SaveDialogPng(dialog, "ppe-requirements-dialog");
        // Items 4 and 9 were both off before and the rest mostly on, so the pictures checked
        // afterwards show that the dialog's choice was taken over.
        for (int i = 0; i < 10; ++i) dialog.GetRequireBox(i)->SetValue(i == 4 || i == 9);
        dialog.GetGenericEdit()->ChangeValue("FACE SHIELD");
        std::string notes;
        for (int k = 1; k <= 12; ++k) notes += platform::Format("Note line %d\n", k);
        dialog.GetNotesEdit()->ChangeValue(notes);
        dialog.GetContactEdit()->ChangeValue("Call 555-0199");
        EXPECT_TRUE(dialog.AcceptFields());
        return wxID_OK;
    });
    screen->GetButton(IdEditPpe)->Click();
    PumpEvents();
    ASSERT_TRUE(answer.Seen());
    ASSERT_EQ(harness.Messages().Shown().size(), 1u);
    EXPECT_EQ(harness.Messages().Shown()[0].text,
              "You have entered more than 10 lines of special notes.  The additional lines will be ignored.");
    EXPECT_EQ(frame.m_PPE.NotesLine[9], "Note line 10");
    // The history keeps its own copy of the settings, which has to follow the frame's.
    EXPECT_EQ(frame.m_History.m_PPE, frame.m_PPE);
    EXPECT_EQ(GetPpeName(frame.m_PPE, 9), "FACE SHIELD");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(screen->GetButton(IdPpeItemFirst + i)->IsShown(), i == 4 || i == 9) << i;
    }
    // The shown items move up without gaps: item 4 takes the first place, 54 pixels below the top
    // of the panel, and item 9 the second, 56 further down.
    EXPECT_EQ(screen->GetButton(IdPpeItemFirst + 9)->GetRect().GetTop(), screen->GetPanels().Ppe.top + 54 + 56);
    // The key counts from 1, so the note at index 9 is stored as NotesLine10.
    EXPECT_NE(ReadBytes(frame.m_szConfigFile).find("NotesLine10=Note line 10"), std::string::npos);
    PumpEvents(200);
    SaveWindowPng(screen, "activities-screen-after-ppe-dialog");
    }

    // Nothing required: the panel says NONE (its text is drawn, the pictures hidden).
    DialogAnswer<CEditPPEDialog> none([&](CEditPPEDialog& dialog) {
        for (int i = 0; i < 10; ++i) dialog.GetRequireBox(i)->SetValue(false);
        // Cancels if the fields are refused, so the dialog closes in either case and the checks
        // below report the failure.
        return dialog.AcceptFields() ? wxID_OK : wxID_CANCEL;
    });
    screen->GetButton(IdEditPpe)->Click();
    PumpEvents();
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(screen->GetButton(IdPpeItemFirst + i)->IsShown());
    // The layout gives a place for the NONE text when no picture is to be shown, and that place is
    // what is tested here.
    EXPECT_TRUE(LayoutPpePanel(screen->GetPanels(), PlaceActivityScreenButtons(screen->GetPanels(), frame.m_PPE)).NoneAt);
}

}  // namespace
