// The shell's controls and dialogs: the bitmap button, the status bar's text
// and level bars, the toolbar, the side panel's date control, the About box,
// the notes and timed message dialogs and the calibration query.

#include "app/AboutDialog.h"
#include "widgets/Bitmaps.h"
#include "widgets/DateControl.h"
#include "app/MainFrame.h"
#include "app/NotesDialogs.h"
#include "app/Sidebar.h"
#include "app/Statusbar.h"
#include "widgets/ToolBtn.h"
#include "app/TessalApp.h"
#include "app/Toolbar.h"
#include "plotwindows/CalibrationQuery.h"
#include "plotwindows/AnalysisView.h"
#include "tests/app/SettingsWindowSupport.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/ui/WindowTestSupport.h"

#include "widgets/FrameEvents.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "records/DayHistoryStore.h"

#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/dcmemory.h>

#include <gtest/gtest.h>

using vantorel::test::CaptureWindow;
using vantorel::test::FrameHarness;
using vantorel::test::PixelAt;
using vantorel::test::PumpEvents;
using vantorel::test::PumpUntil;
using vantorel::test::SaveBitmapPng;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;

namespace {

// A plain top-level window to hold the controls under test.
struct TestWindow {
    // The constructor waits for the frame to be on screen because the tests depend on real paints
    // and screen positions: tips are taken at a button's first paint, for example.
    TestWindow() : frame(new wxFrame(nullptr, wxID_ANY, "test", wxPoint(50, 50), wxSize(400, 300))) {
        frame->SetBackgroundColour(wxColour(69, 68, 70));
        frame->Show();
        PumpUntil([this] { return frame->IsShownOnScreen(); }, 3000);
    }
    // Destroy() on a frame defers the delete to the event loop, so the loop is pumped here to let
    // the frame go before the next test. The controls are its children and go with it, which is
    // why the tests create them with new and don't delete them.
    ~TestWindow() {
        frame->Destroy();
        PumpEvents(10);
    }
    wxFrame* frame;
};

}  // namespace

// ShownBitmap() gives 0 for up, 1 for down and 2 for grey. The states are stacked one on another
// and then taken away, so that each value shows which state wins while the other is still set.
TEST(ToolBtn, GreyWinsOverLatchedAndLatchedOverPressed) {
    TestWindow window;
    auto* withGrey = new CToolBtn(window.frame, 510, "DelayUp", "DelayDn", "DelayGr", "Delay Finder Utility");
    auto* withoutGrey = new CToolBtn(window.frame, 511, "ReverbUp", "ReverbDn", nullptr, "Reverberation Utility");
    EXPECT_EQ(withGrey->ShownBitmap(), 0);
    EXPECT_EQ(withGrey->GetBestSize(), wxSize(65, 65));
    withGrey->LatchDown();
    EXPECT_EQ(withGrey->ShownBitmap(), 1);
    // The latch is still on here, so 2 shows that grey hides it. Clearing the grey alone would
    // bring the down bitmap back; the latch has to be released too before 0 returns.
    withGrey->SetGreyed();
    EXPECT_EQ(withGrey->ShownBitmap(), 2);
    withGrey->ClearGreyed();
    withGrey->ReleaseLatch();
    EXPECT_EQ(withGrey->ShownBitmap(), 0);
    withGrey->SetLatched(2);  // only 1 latches
    EXPECT_FALSE(withGrey->IsLatched());

    // Without a grey bitmap a button never greys.
    withoutGrey->SetGreyed();
    EXPECT_FALSE(withoutGrey->IsGreyed());
    EXPECT_EQ(withoutGrey->ShownBitmap(), 0);

    // A greyed button still sends its command.
    int clicks = 0;
    // The button's command event travels up to its parent, so the frame can count it. Comparing
    // the ID leaves out clicks of button 511.
    window.frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 510; });
    withGrey->SetGreyed();
    withGrey->Click();
    EXPECT_EQ(clicks, 1);
}

// A tip of 255 characters is kept whole, while one of 256 is dropped altogether and not cut. A
// button without a tip ignores ShowToolTip().
TEST(ToolBtn, TipsUpTo255CharactersShowBelowTheButtonFromItsCentre) {
    TestWindow window;
    const std::string longest(255, 'x');
    const std::string tooLong(256, 'x');
    auto* button = new CToolBtn(window.frame, 201, "RunUp", "RunDown", nullptr, "Start Vantorel Measurements");
    auto* shown = new CToolBtn(window.frame, 202, "StopUp", "StopDown", nullptr, longest.c_str());
    auto* none = new CToolBtn(window.frame, 203, "StopUp", "StopDown", nullptr, tooLong.c_str());
    // The size set here gives the numbers for the tip's place: half of the width 200 is the 100
    // added to x, and the height 75 plus a gap of 4 pixels is what is added to y.
    button->SetSize(20, 30, 200, 75);
    // The tips are taken at the buttons' first paint.
    ASSERT_TRUE(PumpUntil([&] { return !shown->GetTip().empty(); }, 5000));
    EXPECT_EQ(shown->GetTip(), longest);
    EXPECT_TRUE(none->GetTip().empty());
    none->ShowToolTip();
    EXPECT_FALSE(none->IsTipShown());

    button->ShowToolTip();
    ASSERT_TRUE(button->IsTipShown());
    wxPopupWindow* tip = button->GetTipWindow();
    ASSERT_NE(tip, nullptr);
    const wxPoint origin = button->ClientToScreen(wxPoint(0, 0));
    EXPECT_EQ(tip->GetScreenPosition(), wxPoint(origin.x + 100, origin.y + 75 + 4));
    SaveWindowPng(tip, "tool-button-tip");
    // Any repaint of the button takes the tip away.
    button->Refresh();
    // Refresh() just marks the button as dirty; Update() has the paint done now instead of at some
    // later turn of the event loop.
    button->Update();
    EXPECT_TRUE(PumpUntil([&] { return !button->IsTipShown(); }, 5000));
}

// Samples written into the frame's two buffers go through UpdateStatusbar(), which sets the bar
// values and the overload counts, and then through RenderBitmap(), whose picture is probed at
// single pixels.
TEST(Statusbar, TextsAndTheLevelBarsPixelForPixel) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.m_bShowStatusbar = 1;
    frame.ShowTimeHistoryView();
    frame.RecalcLayout();
    CStatusbar* bar = frame.m_Statusbar;

    // Full scale on the left channel, a tenth of it on the right.
    ASSERT_NE(frame.m_PSampleBuffer[0], nullptr);
    ASSERT_NE(frame.m_PSampleBuffer[1], nullptr);
    const SampleFormat format = frame.m_PSampleBuffer[0]->GetFormat();
    // One loop fills both channels by the first buffer's length and format, so the two buffers
    // have to match in both.
    for (std::uint32_t i = 0; i < frame.m_PSampleBuffer[0]->GetLength(); ++i) {
        frame.m_PSampleBuffer[0]->SetSampleValue(i, format.MaxValue);
        frame.m_PSampleBuffer[1]->SetSampleValue(i, format.MaxValue / 10);
    }
    // Stopped: empty bars and no overload counted.
    bar->UpdateStatusbar(StatusbarMeters);
    EXPECT_EQ(bar->GetBarValues()[0], 0);
    EXPECT_EQ(frame.m_nOverloadCount[0], 0);

    frame.m_bIsRunning = true;
    bar->UpdateStatusbar(StatusbarMeters);
    // The second update shows how overloads count: one for each update that finds the channel at
    // full scale, however many samples are at the limit. Two updates give 2 on the left, while a
    // tenth of full scale gives none on the right.
    bar->UpdateStatusbar(StatusbarMeters);
    EXPECT_EQ(frame.m_nOverloadCount[0], 2);
    EXPECT_EQ(frame.m_nOverloadCount[1], 0);
    const int right = bar->GetBarValues()[1];
    EXPECT_GT(right, 0);
    EXPECT_LT(right, 99);

    const wxBitmap picture = bar->RenderBitmap();
    SaveBitmapPng(picture, "status-bar");
    const PaneRect meter = bar->GetPanes().meter;
    const int w = meter.Width();
    // The 6 pixels are three gaps of 2: above the left bar, between the bars and below the right
    // one. A pane 26 pixels high gives bars of 10, the left from top + 2 and the right from top +
    // 14, with rows 24 and 25 left free.
    const int barHeight = (meter.Height() - 6) / 2;
    // The left bar is solid red from pane left + 3; the right one a ramp.
    EXPECT_EQ(PixelAt(picture, meter.left + 3, meter.top + 2), wxColour(255, 0, 0));
    const int y1 = meter.top + 4 + barHeight;
    const int x0 = meter.left + 2;
    for (int k : {1, 2, 4, 8, 9}) {
        // Offsets past the end of the right bar are skipped, since the ramp isn't drawn there. The
        // length depends on the level measured above and on the pane's width.
        if (k >= LevelMeterLength(right, w)) continue;
        const MeterColour c = LevelMeterColour(k, w);
        EXPECT_EQ(PixelAt(picture, x0 + k, y1), wxColour(c.r, c.g, c.b)) << k;
        // The bar's last row is probed as well as its first, so the ramp has to fill the whole
        // height of the bar.
        EXPECT_EQ(PixelAt(picture, x0 + k, y1 + barHeight - 1), wxColour(c.r, c.g, c.b)) << k;
    }
    EXPECT_EQ(PixelAt(picture, 0, 0), wxColour(255, 255, 255));
    EXPECT_EQ(PixelAt(picture, 1, 25), wxColour(69, 68, 70));
    // The frame shouldn't be torn down while marked as running. The checks since the flag was set
    // are all EXPECT, which don't leave the test, so this line is reached even when one fails.
    frame.m_bIsRunning = false;
}

// The progress bar is driven by events queued to the status bar, not by direct calls. wxQueueEvent
// takes ownership of each event, so a value has to be set before queueing and the pointer left
// alone afterwards.
TEST(Statusbar, ProgressEventsShowMoveAndHideTheProgressBar) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CStatusbar* bar = harness.Frame().m_Statusbar;
    wxGauge* progress = bar->GetProgress();
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->IsShown());
    wxQueueEvent(bar, new wxThreadEvent(wxEVT_VANTOREL_SHOW_PROGRESS));
    auto* set = new wxThreadEvent(wxEVT_VANTOREL_SET_PROGRESS);
    set->SetInt(42);
    wxQueueEvent(bar, set);
    // Each step waits until the bar has handled what was queued: a call
    // queued behind it has run.
    const auto handled = [bar] {
        auto done = std::make_shared<bool>(false);
        bar->CallAfter([done] { *done = true; });
        return PumpUntil([done] { return *done; }, 5000);
    };
    ASSERT_TRUE(handled());
    EXPECT_TRUE(progress->IsShown());
    EXPECT_EQ(progress->GetValue(), 42);
    auto* full = new wxThreadEvent(wxEVT_VANTOREL_SET_PROGRESS);
    full->SetInt(100);
    wxQueueEvent(bar, full);
    ASSERT_TRUE(handled());
    EXPECT_EQ(progress->GetValue(), 42);  // 100 or more is ignored
    wxQueueEvent(bar, new wxThreadEvent(wxEVT_VANTOREL_HIDE_PROGRESS));
    ASSERT_TRUE(handled());
    EXPECT_FALSE(progress->IsShown());
    // Hiding also resets the gauge, so the 42 from this run isn't there when the bar is next
    // shown.
    EXPECT_EQ(progress->GetValue(), 0);
}

TEST(Toolbar, ThirtyButtonsAtTheirPlacesAndTheAnalysisLatches) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    CToolbar2* toolbar = frame.m_Toolbar;
    // Left edges of the buttons in table order. Each button is 65 wide: a step of 67 leaves 2
    // pixels within a group, as from 3 to 70, and a step of 75 leaves 10 between groups, as from
    // 137 to 212.
    const int expected[] = {3,   70,  137, 212, 287,  354,  421,  488,  555,  630,  697,  764,  831,  898,  965,
                            1040, 1115, 1182, 1249, 1324, 1391, 1458, 1533, 1600, 1667, 1742, 1809, 1884, 1951, 2018};
    // The loop runs over the button table but indexes the list above, so a button added to the
    // table needs its left edge added there at the same position.
    for (std::size_t i = 0; i < CToolbar2::kButtonTable.size(); ++i) {
        CToolBtn* button = toolbar->GetButton(CToolbar2::kButtonTable[i].id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetRect(), wxRect(expected[i], 2, 65, 65)) << CToolbar2::kButtonTable[i].id;
        EXPECT_TRUE(button->GetUpBitmap().IsOk()) << CToolbar2::kButtonTable[i].up;
    }
    frame.OnPeakFrequency();
    EXPECT_TRUE(toolbar->GetButton(502)->IsLatched());
    EXPECT_FALSE(toolbar->GetButton(503)->IsLatched());
    EXPECT_FALSE(toolbar->GetButton(504)->IsLatched());
    EXPECT_TRUE(frame.GetMenuBar()->IsChecked(ToMenuItemId(ID_PEAK_FREQUENCY)));
    // The same command toggles: the first call latched button 502 and checked the menu item, and
    // the second releases the button and leaves the first analysis view slot null.
    frame.OnPeakFrequency();
    EXPECT_FALSE(toolbar->GetButton(502)->IsLatched());
    EXPECT_EQ(frame.m_PAnalysisView[0], nullptr);
}

TEST(SidePanel, StationButtonsAndDateControlAtTheirPlaces) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.ShowTimeHistoryView();
    CSidebar* panel = frame.m_Sidebar;
    const int ids[] = {CSidebar::IDC_START,         CSidebar::IDC_STOP,         CSidebar::IDC_SETTINGS,
                       CSidebar::IDC_SPECIES,       CSidebar::IDC_SPECTRUM_VIEW, CSidebar::IDC_HISTORY_VIEW,
                       CSidebar::IDC_ACTIVITY_VIEW};
    // The IDs are listed from top to bottom. Buttons 75 high every 87 pixels leave gaps of 12: the
    // first starts at 87, the seventh at 87 + 87 * 6 = 609 and ends at 684. The date control
    // follows 12 lower at 696 and ends at 724, 8 above the notes button at 732.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(panel->GetButton(ids[i])->GetRect(), wxRect(2, 87 + 87 * i, 200, 75)) << ids[i];
    }
    EXPECT_EQ(panel->GetButton(CSidebar::IDC_SPECIAL_NOTES)->GetRect(), wxRect(34, 732, 140, 34));
    EXPECT_EQ(panel->GetDateControl()->GetRect(), wxRect(2, 696, 200, 28));
    EXPECT_EQ(panel->GetButton(CSidebar::IDC_START)->GetTip(), "Start Vantorel Measurements");
    // The day has no leading zero here, unlike in the special notes title, which reads "May 04,
    // 2019".
    EXPECT_EQ(CDateControl::FormatDate(wxDateTime(5, wxDateTime::Mar, 2026)), "March 5, 2026");
    SaveWindowPng(panel, "side-panel-station");
}

TEST(SidePanel, TheDateControlStartsOnTodayByTheProgramsClock) {
    // Just before midnight at the end of a leap day.
    const vantorel::test::ShiftedClock clock{2024, 2, 29, 23, 59, 30};
    TestWindow window;
    // The control is built after the clock is shifted and is given no date, so the day it reports
    // has to come from that clock.
    auto* date = new CDateControl(window.frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 28));
    EXPECT_TRUE(date->GetDate().IsSameDate(wxDateTime(29, wxDateTime::Feb, 2024)));
}

TEST(Dialogs, AboutBoxNotesAndTimedMessage) {
    TestWindow window;
    StationInfo station{12, "Room 12", "Test Facility"};
    {
        CAboutDialog about(window.frame, &station, false);
        about.Show();
        // The cast gives null both when no window has this ID and when it isn't a static text, so
        // the one ASSERT covers both cases.
        auto* version = dynamic_cast<wxStaticText*>(about.FindWindow(CAboutDialog::kVersionStatic));
        ASSERT_NE(version, nullptr);
        EXPECT_TRUE(version->GetLabel().StartsWith("Vantorel\nVersion 4.5.0.7"));
        auto* systemId = dynamic_cast<wxStaticText*>(about.FindWindow(2358));
        ASSERT_NE(systemId, nullptr);
        EXPECT_EQ(systemId->GetLabel(), "System ID 12");
        const wxWindow* logo = about.FindWindow(102);
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->GetRect(), wxRect(24, 12, 500, 266));
        SaveWindowPng(&about, "about-box");
        about.Hide();
    }
    {
        PPESettings notes;
        notes.NotesLine[2] = "Line three";
        const std::int64_t date = vantorel::test::LocalDate(2019, 5, 4);
        // The dialog is handed the addresses of the date and the notes, so both are declared
        // before it and outlive it.
        CShowSpecialNotesDialog dialog(window.frame, &date, &notes);
        EXPECT_EQ(dialog.GetTitle(), "Special Notes for May 04, 2019");
        // With just NotesLine[2] filled, the text starts with one line break, not the two that its
        // index might suggest. Settings with no notes at all give a fixed text instead of an empty
        // one.
        EXPECT_EQ(SpecialNotesText(notes), "\r\nLine three");
        EXPECT_EQ(SpecialNotesText(PPESettings{}), CShowSpecialNotesDialog::kNoNotesText);
        dialog.Show();
        SaveWindowPng(&dialog, "special-notes-dialog");
        dialog.Hide();
    }
    {
        // The message is created with new because it destroys itself when its timeout runs out.
        // The ID is kept since the pointer can't be used after that; the frame no longer finding
        // the ID shows that the message has gone.
        wxWindowID id = wxID_NONE;
        auto* message = new CMessageWithTimeout(window.frame, "Data is not available for the selected date (May 04, 2019)",
                                                200);
        id = message->GetId();
        message->CentreOnParent();
        message->Show();
        SaveWindowPng(message, "timed-message");
        EXPECT_TRUE(PumpUntil([&] { return window.frame->FindWindow(id) == nullptr; }, 3000));
    }
    {
        std::uint8_t answer = 0;
        CQueryCalibrationDlg query(window.frame, &answer);
        query.Show();
        SaveWindowPng(&query, "calibration-query");
        query.Hide();
    }
}

// A message box keeps a sane width however long its path and reason: the
// text is wrapped between words and a path too long for a line after one of
// its folders; the picture shows every word.
TEST(Dialogs, AMessageWithALongPathKeepsASaneWidth) {
    TestWindow window;
    std::string folder = "/srv/shared-storage";
    // Eight folders of 27 characters after the 19 of the root, plus a file name of 19 with its
    // slash, make a path of 254 characters without a space, so wrapping between words can't
    // shorten it.
    for (int i = 0; i < 8; ++i) folder += "/animal-facility-building-" + std::to_string(i);
    const std::string path = folder + "/S12_2026_12_16.csv";
    const std::string text = platform::Format(VANTOREL_HISTORY_WRITE_FAILED_TEXT, path.c_str(),
                                              "No space left on device");
    struct Seen {
        wxSize size;
        wxString shown;  // the static texts' labels, without their breaks
    } seen;
    // The hook has to be in place before ShowMessageBox(), which doesn't return until the dialog
    // ends. The handler measures the open dialog and then ends it; without EndModal() the test
    // would hang.
    const auto ran = vantorel::test::WhenModal<wxGenericMessageDialog>([&seen](wxGenericMessageDialog& dialog) {
        PumpEvents(100);
        seen.size = dialog.GetSize();
        for (wxWindow* child : dialog.GetChildren()) {
            if (auto* label = dynamic_cast<wxStaticText*>(child)) seen.shown += label->GetLabel();
        }
        SaveWindowPng(&dialog, "message-box-long-path");
        dialog.EndModal(wxID_OK);
    });
    // Swapping in an empty handler returns the current one, which has to be saved before
    // InstallPlatformHooks() so that it can be put back for the tests that follow.
    platform::MessageBoxHandler recorded = platform::SetMessageBoxHandler({});
    CTessalApp::InstallPlatformHooks();
    EXPECT_EQ(platform::ShowMessageBox(text, "Vantorel", platform::MessageBoxButtons::Ok,
                                       platform::MessageBoxIcon::Warning),
              platform::MessageBoxResult::Ok);
    platform::SetMessageBoxHandler(recorded);
    EXPECT_TRUE(*ran);
    EXPECT_GT(seen.size.x, 200);
    EXPECT_LT(seen.size.x, 720);
    // Wrapping turns some spaces into line breaks and adds breaks inside the path where there was
    // no space, so both sides are compared without either. The expected text loses just its
    // spaces, so the message's format must hold no line break of its own.
    wxString joined = seen.shown;
    joined.Replace("\n", "");
    wxString expected = wxString::FromUTF8(text);
    expected.Replace(" ", "");
    joined.Replace(" ", "");
    EXPECT_EQ(joined, expected);
}

TEST(ToolBtn, RestingThePointerShowsTheTipAndLeavingHidesIt) {
    TestWindow window;
    auto* button = new CToolBtn(window.frame, 430, "SettingsUp", "SettingsDown", nullptr, "Change Processing Settings...");
    button->SetSize(20, 20, 200, 75);
    int motions = 0;
    button->Bind(wxEVT_MOTION, [&](wxMouseEvent& event) {
        ++motions;
        // This handler runs before the button's own. Without Skip() the motion would end here and
        // the button would never learn of the pointer.
        event.Skip();
    });
    window.frame->Raise();
    ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen(); }, 3000));
    wxUIActionSimulator mouse;
    const wxPoint inside = button->ClientToScreen(wxPoint(100, 30));
    mouse.MouseMove(inside);
    // The pointer may enter before the window is mapped; a second move is
    // then the one the button sees.
    PumpUntil([&] { return motions > 0; }, 2000);
    mouse.MouseMove(inside + wxPoint(1, 0));
    EXPECT_TRUE(PumpUntil([&] { return button->IsTipShown(); }, 2000));
    // Outside the button the watch timer takes the tip away.
    mouse.MouseMove(button->ClientToScreen(wxPoint(100, 200)));
    EXPECT_TRUE(PumpUntil([&] { return !button->IsTipShown(); }, 2000));
}

TEST(BitmapHelpers, SizesOfMissingAndRealBitmaps) {
    EXPECT_EQ(GetBitmapWidth(nullptr), 0);
    EXPECT_EQ(GetBitmapHeight(nullptr), 0);
    // A missing resource gives a bitmap that isn't Ok, not a null pointer, so the size helpers
    // have to return 0 for both.
    const wxBitmap none = LoadBitmapResource("NoSuchBitmap");
    EXPECT_FALSE(none.IsOk());
    EXPECT_EQ(GetBitmapWidth(&none), 0);
    const wxBitmap logo = LoadBitmapResource("SIDEBAR_LOGO");
    EXPECT_EQ(GetBitmapWidth(&logo), 200);
    EXPECT_EQ(GetBitmapHeight(&logo), 75);
    wxBitmap target(10, 10, 24);
    wxMemoryDC dc(target);
    EXPECT_TRUE(IsColorDevice(dc));
}

TEST(SidePanel, ChoosingADayWithoutDataSaysSoAndTheSameDayDoesNothing) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.ShowTimeHistoryView();
    CSidebar* panel = frame.m_Sidebar;
    const std::int64_t shown = frame.m_History.m_tHistoryShown;
    // Any message would be a top-level window of its own, so an unchanged count shows that
    // choosing the shown day opened nothing.
    const std::size_t before = wxTopLevelWindows.GetCount();
    panel->OnDateCtrlChange(shown);
    EXPECT_EQ(wxTopLevelWindows.GetCount(), before);  // the shown date: nothing to do

    // A past day without a file: the timed message, and that day shown.
    const std::int64_t past = vantorel::test::LocalDate(2025, 1, 15);
    panel->GetDateControl()->ChooseDate(wxDateTime(15, wxDateTime::Jan, 2025));
    EXPECT_TRUE(PumpUntil([&] { return IsSameLocalDate(frame.m_History.m_tHistoryShown, past); }, 5000));
    bool messageShown = false;
    for (wxWindow* top : wxTopLevelWindows) {
        if (auto* message = dynamic_cast<CMessageWithTimeout*>(top)) {
            messageShown = message->GetText() == "Data is not available for the selected date (January 15, 2025)";
        }
    }
    EXPECT_TRUE(messageShown);
    // The previous-day command steps by calendar day.
    panel->OnPreviousDay();
    // From January 15 the step has to reach both the history shown and the date control, so the
    // 14th is checked in each.
    EXPECT_TRUE(IsSameLocalDate(frame.m_History.m_tHistoryShown, vantorel::test::LocalDate(2025, 1, 14)));
    EXPECT_EQ(panel->GetDateControl()->GetDate().GetDay(), 14);
}

// Opened from the side panel, the timed message and the special notes open
// centred over the main window, not over the narrow panel at its left edge.
TEST(SidePanel, ItsDialogsOpenCentredOverTheMainWindow) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.ShowTimeHistoryView();
    CSidebar* panel = frame.m_Sidebar;
    const wxRect main = frame.GetScreenRect();
    // The parent is checked as well as the place: it has to be the frame, not the panel that
    // opened the dialog. The tolerance of 2 pixels covers halves lost to integer division; a
    // dialog 301 wide counts 150 as its half.
    const auto expectCentred = [&](wxWindow* dialog) {
        const wxRect rect = dialog->GetScreenRect();
        EXPECT_EQ(dialog->GetParent(), &frame);
        EXPECT_TRUE(main.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
        const wxPoint mainCentre(main.x + main.width / 2, main.y + main.height / 2);
        EXPECT_NEAR(centre.x, mainCentre.x, 2);
        EXPECT_NEAR(centre.y, mainCentre.y, 2);
    };

    panel->ShowNoDataMessage(vantorel::test::LocalDate(2025, 1, 15));
    CMessageWithTimeout* message = nullptr;
    for (wxWindow* top : wxTopLevelWindows) {
        if (auto* shown = dynamic_cast<CMessageWithTimeout*>(top)) message = shown;
    }
    ASSERT_NE(message, nullptr);
    expectCentred(message);
    // Destroyed here instead of waiting for its timeout, so it is out of the way before the next
    // dialog opens.
    message->Destroy();

    const auto ran = vantorel::test::WhenModal<CShowSpecialNotesDialog>(
        [&](CShowSpecialNotesDialog& notes) { expectCentred(&notes); });
    panel->OnSpecialNotes();
    // The checks for the notes sit inside the hook. If the dialog never opened they wouldn't run
    // at all, and this line is what would fail.
    EXPECT_TRUE(*ran);
}

TEST(HelpAndDocuments, HelpContentsOpensTheHelpBook) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    const std::size_t before = wxTopLevelWindows.GetCount();
    frame.SendCommand(ID_HELP_CONTENTS);
    EXPECT_TRUE(PumpUntil([&] { return wxTopLevelWindows.GetCount() > before; }, 5000));
    EXPECT_TRUE(harness.Messages().Shown().empty());
    // The count of windows can rise before the help window is visible, so this looks for one that
    // is shown and has "Help" in its label. The cast on the null gives both returns the same type,
    // which the lambda needs.
    auto helpWindow = [] {
        for (wxWindow* top : wxTopLevelWindows)
            if (top->GetLabel().Contains("Help") && top->IsShownOnScreen()) return top;
        return static_cast<wxWindow*>(nullptr);
    };
    ASSERT_TRUE(PumpUntil([&] { return helpWindow() != nullptr; }, 5000));
    wxWindow* help = helpWindow();
    // A set size keeps the saved picture from depending on the size at which the help window
    // happens to open.
    help->SetSize(800, 560);
    SaveWindowPng(help, "help-contents");
}
