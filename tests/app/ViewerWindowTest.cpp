// The Station Viewer's own dialogs in a running Viewer: the composite alerts
// dialog and its command, and the report set-up, pages and viewer.

#include "app/MainFrame.h"

#include "widgets/Bitmaps.h"
#include "widgets/DateControl.h"
#include "app/Sidebar.h"
#include "widgets/TimeOfDayControl.h"
#include "recordwindows/CompositeAlertsDialog.h"
#include "recordwindows/ReportWindows.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "plotwindows/SeriesPlot.h"
#include "tests/app/ViewerReads.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/DialogAnswer.h"
#include "tests/ui/GtkPrintExport.h"
#include "tests/records/StationFolderFixture.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/print.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;
using vantorel::test::DialogAnswer;
using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::PixelAt;
using vantorel::test::PumpEvents;
using vantorel::test::PumpUntil;
using vantorel::test::SaveBitmapPng;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;
using vantorel::test::TempFolder;
using vantorel::test::WriteViewerFixtureFolder;

namespace {

// Gives null both when the dialog has no window with this id and when that window is of another
// class, so one null check covers the id and the type.
template <class T>
T* Control(wxWindow& dialog, int id) {
    return dynamic_cast<T*>(dialog.FindWindow(id));
}

// The checks of the open dialog run inside the answer's handler while SendCommand is at work;
// those after it look at what the frame took over: its settings, its queue and timer, and the
// saved configuration file.
TEST(CompositeAlertsWindow, TheDialogEditsTheSettingsAndStartsTheEmails) {
    // Mid-morning: away from the hours around midnight in which the
    // composite alerts rest.
    vantorel::test::ShiftedClock clock(2026, 3, 10, 10);
    SimulatedHardwareScope hardware;
    // Declared before the harness, so the frame that reads this folder is destroyed before the
    // folder is.
    TempFolder network;
    WriteViewerFixtureFolder(network.Path(), platform::CurrentTime(), 3600);
    FrameSetup setup;
    setup.configure = [&network](MainFrameState& s) {
        s.m_Paths.NetworkLogFolder = network.Path();
        s.m_EmailSettings.ToAddress[0] = "keeper@example.org";
        // The alerts start switched off, so the queue found running after OK can only have been
        // started by the dialog's command.
        s.m_CompositeAlerts.Enable = 0;
        s.m_CompositeAlerts.Sentry.StationID = 3;
        s.m_CompositeAlerts.Sentry.Threshold = 2.5f;
    };
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    EXPECT_FALSE(frame.m_AlertQueue.IsRunning());

    {
    // The enclosing block ends this answer's life before the second answer for the same dialog
    // class is made further down.
    DialogAnswer<CCompositeAlertsDialog> answer([&harness](CCompositeAlertsDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Composite Email Alerts");
        auto* enable = Control<wxCheckBox>(d, CCompositeAlertsDialog::IDC_ENABLE);
        auto* sentryID = Control<wxTextCtrl>(d, CCompositeAlertsDialog::StationIdId(0));
        EXPECT_FALSE(enable->GetValue());
        // The field puts a line break after the address, even when there is one address only.
        EXPECT_EQ(Control<wxTextCtrl>(d, CCompositeAlertsDialog::IDC_TO)->GetValue(), "keeper@example.org\n");
        EXPECT_EQ(sentryID->GetValue(), "3");
        EXPECT_EQ(Control<wxTextCtrl>(d, CCompositeAlertsDialog::ThresholdId(0))->GetValue(), "2.5");
        // With the main switch off the station fields are locked, but the test email stays
        // available.
        EXPECT_FALSE(sentryID->IsEnabled());
        EXPECT_FALSE(Control<wxCheckBox>(d, CCompositeAlertsDialog::EnableId(0))->IsEnabled());
        EXPECT_TRUE(Control<wxWindow>(d, CCompositeAlertsDialog::IDC_SEND_TEST)->IsEnabled());

        // SetValue sends no event in wxWidgets, so the handler a click would reach is called by
        // hand here, and again for the alert type below.
        enable->SetValue(true);
        d.ApplyEnableState();
        EXPECT_TRUE(sentryID->IsEnabled());
        // Row 0 is the sentry. Its own enable box stays locked even with the alerts on, unlike its
        // station field.
        EXPECT_FALSE(Control<wxCheckBox>(d, CCompositeAlertsDialog::EnableId(0))->IsEnabled());
        Control<wxRadioButton>(d, CCompositeAlertsDialog::IDC_NOISE)->SetValue(true);
        d.ApplyAlertType();
        EXPECT_EQ(Control<wxStaticText>(d, CCompositeAlertsDialog::IDC_THRESHOLD_TITLE)->GetLabel(), "SPL Threshold");
        // Rows 1 and 2 are the first two secondary stations, so 7 and 9 must come back below as
        // Secondary[0] and Secondary[1].
        for (int row : {1, 2}) {
            Control<wxCheckBox>(d, CCompositeAlertsDialog::EnableId(row))->SetValue(true);
            Control<wxTextCtrl>(d, CCompositeAlertsDialog::StationIdId(row))->ChangeValue(row == 1 ? "7" : "9");
        }
        // Secondary Station 8's controls carry their own ids.
        EXPECT_NE(Control<wxCheckBox>(d, 2429), nullptr);
        EXPECT_NE(Control<wxTextCtrl>(d, 2433), nullptr);
        auto* required = Control<wxTextCtrl>(d, CCompositeAlertsDialog::IDC_REQUIRED);
        // Two secondary stations are enabled: requiring 3 can never be met and is refused with a
        // message, while 2, the very number enabled, is accepted.
        required->ChangeValue("3");
        EXPECT_FALSE(d.AcceptFields());
        EXPECT_EQ(harness.Messages().Shown().back().text, kRequiredAboveEnabledText);
        required->ChangeValue("2");
        // Shown only so that it is painted for the picture, then hidden again before the handler
        // answers.
        d.Show();
        SaveWindowPng(&d, "composite-alerts-dialog");
        d.Hide();
        // Nobody clicks OK here, so the handler has the fields accepted itself before it returns
        // wxID_OK.
        EXPECT_TRUE(d.AcceptFields());
        return wxID_OK;
    });
    frame.SendCommand(ID_COMPOSITE_EMAIL_ALERTS);
    ASSERT_TRUE(answer.Seen());
    }

    const CompositeAlertSettings& c = frame.m_CompositeAlerts;
    EXPECT_EQ(c.Enable, 1);
    EXPECT_EQ(c.AlertType, AlertTypeHighNoise);
    EXPECT_EQ(c.Secondary[0].StationID, 7);
    EXPECT_EQ(c.Secondary[1].StationID, 9);
    EXPECT_EQ(c.RequiredSecondaryStations, 2);
    EXPECT_TRUE(frame.m_AlertQueue.IsRunning());
    EXPECT_TRUE(frame.IsFrameTimerRunning(IDT_COMPOSITE_ALERTS));
    EXPECT_EQ(frame.m_EmailSettings.ErrorLogPath, frame.m_Paths.LogFolder / "Email Alert Error Log.txt");
    // A file that cannot be read counts as empty text, so the search below fails instead of the
    // test stopping on a missing value.
    const std::string saved = platform::ReadTextFile(frame.m_szConfigFile).value_or("");
    // The text searched for spans the line break, so Enable must be the first key of its section.
    EXPECT_NE(saved.find("[CompositeAlerts]\nEnable=1\n"), std::string::npos);

    // The frame's timer runs a pass over the stations' files, on its worker.
    frame.OnTimer(IDT_COMPOSITE_ALERTS);
    // The log file is the sign that the pass has run. It is written away from the window thread,
    // so the test pumps events for up to 10 s instead of looking once.
    EXPECT_TRUE(PumpUntil([&] { return fs::exists(frame.m_Paths.LogFolder / kCompositeAlertLogName); }, 10000));

    // Cancel keeps the frame's records.
    DialogAnswer<CCompositeAlertsDialog> cancel([](CCompositeAlertsDialog& d) {
        // The box is cleared but the fields are never accepted, so Enable must still be 1 in the
        // frame afterwards.
        Control<wxCheckBox>(d, CCompositeAlertsDialog::IDC_ENABLE)->SetValue(false);
        return wxID_CANCEL;
    });
    frame.SendCommand(ID_COMPOSITE_EMAIL_ALERTS);
    EXPECT_EQ(frame.m_CompositeAlerts.Enable, 1);
    EXPECT_TRUE(frame.IsFrameTimerRunning(IDT_COMPOSITE_ALERTS));
}

// --- reports ---

const wxColour kHeaderColour(kReportHeaderRed, kReportHeaderGreen, kReportHeaderBlue);

// Only pure white counts; the blended pixels at the edges of smoothed letters do not.
bool IsWhite(const wxColour& c) { return c.Red() == 255 && c.Green() == 255 && c.Blue() == 255; }

TEST(ReportHeader, LogoAndThreeCentredWhiteLinesOn75Pixels) {
    const wxBitmap header = RenderReportHeader({"", "March 01, 2026", "(page 1 of 2)"}, 1000);
    ASSERT_TRUE(header.IsOk());
    EXPECT_EQ(header.GetWidth(), 1000);
    EXPECT_EQ(header.GetHeight(), kReportHeaderHeight);
    // The bottom right pixel of a 1000 x 75 picture, which shows that the panel is filled to its
    // corner. The next one lies above the first text row, which starts at 6.
    EXPECT_EQ(PixelAt(header, 999, 74), kHeaderColour);
    EXPECT_EQ(PixelAt(header, 500, 2), kHeaderColour);
    // The first line is empty; the second and third are white text about
    // the middle, in their rows.
    auto whiteIn = [&header](int top, int bottom) {
        // Counts the white pixels in columns 300 to 699, the middle 400 of the 1000, which keeps
        // the logo at the left out of the count. The bottom row is excluded, so neighbouring rows
        // of text never share a pixel.
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 300; x < 700; ++x) count += IsWhite(PixelAt(header, x, y)) ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(whiteIn(6, 26), 0);
    // A low floor rather than an exact count, as the number of white pixels depends on the font of
    // the machine.
    EXPECT_GT(whiteIn(26, 46), 20);
    EXPECT_GT(whiteIn(46, 70), 20);
    // The logo at the top left is not the panel's colour everywhere.
    int logo = 0;
    for (int y = 0; y < 75; ++y) {
        for (int x = 0; x < 200; ++x) logo += PixelAt(header, x, y) != kHeaderColour ? 1 : 0;
    }
    // The corner searched has 200 x 75 = 15000 pixels; more than 100 of another colour is enough
    // to show that something was drawn there.
    EXPECT_GT(logo, 100);
    SaveBitmapPng(header, "report-header");
}

// A FIFO named like a report image is no image (its band stays blank) and
// nothing waits on it; an image written over a FIFO replaces it at once.
TEST(ReportImages, AFifoNamedLikeAnImageIsSkippedAtOnce) {
    vantorel::test::TempFolder folder;
    wxImage red(40, 20);
    red.SetRGB(wxRect(0, 0, 40, 20), 255, 0, 0);
    ASSERT_TRUE(WriteImageFile(red, folder.Path() / "private.bmp", wxBITMAP_TYPE_BMP));
    ReportPage page;
    page.BitmapPath[0] = folder.Path() / "fifo.bmp";
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does, so a loader that simply opened the path would hang.
    ASSERT_EQ(::mkfifo(page.BitmapPath[0].c_str(), 0600), 0);
    // The good image comes after the FIFO, with band 1 left without a path, to show that a skipped
    // band does not end the loading of the later ones.
    page.BitmapPath[2] = folder.Path() / "private.bmp";
    const auto started = std::chrono::steady_clock::now();
    const ReportPageImages images = LoadReportPageImages(page);
    EXPECT_FALSE(images[0].IsOk());
    EXPECT_TRUE(images[2].IsOk());
    EXPECT_EQ(images[2].GetWidth(), 40);
    // A plain open for writing would block as well, since the FIFO has no reader. Reading the
    // image back from the same path shows that an ordinary file has taken its place.
    EXPECT_TRUE(WriteImageFile(red, page.BitmapPath[0], wxBITMAP_TYPE_BMP));
    EXPECT_TRUE(ReadImageFile(page.BitmapPath[0], wxBITMAP_TYPE_BMP).IsOk());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// A page on a memory device at 100 pixels per inch, as the printer draws
// it: landscape letter, the printable area inside the margins, the header
// band and the plot bands in proportion.
const wxColour kBandColours[6] = {*wxRED, *wxGREEN, *wxBLUE, wxColour(255, 255, 0), wxColour(0, 255, 255),
                                  wxColour(255, 0, 255)};

// A page of a header and six plots of 150 pixels, each one colour, width
// pixels wide, with its files in folder.
ReportPage ColourBandsPage(const fs::path& folder, int width = 1000) {
    ReportPage page;
    // The file names are fixed, so a second call with the same folder writes over the first one's
    // files. Pages made that way share their images, which is harmless only while their widths are
    // equal.
    const wxBitmap header = RenderReportHeader({"Station ID 3", "Room 3", "March 01, 2026"}, width);
    EXPECT_TRUE(header.SaveFile((folder / "h.bmp").string(), wxBITMAP_TYPE_BMP));
    // Entry 0 is the header and entries 1 to 6 are the plots, so the page is 75 + 6 x 150 = 975
    // pixels high, the figure the tests below divide by.
    page.BitmapPath[0] = folder / "h.bmp";
    page.Width[0] = width;
    page.Height[0] = 75;
    for (int i = 1; i <= 6; ++i) {
        const wxColour& colour = kBandColours[i - 1];
        wxImage plot(width, 150);
        plot.SetRGB(wxRect(0, 0, width, 150), colour.Red(), colour.Green(), colour.Blue());
        const fs::path path = folder / ("p" + std::to_string(i) + ".bmp");
        EXPECT_TRUE(plot.SaveFile(path.string(), wxBITMAP_TYPE_BMP));
        page.BitmapPath[static_cast<std::size_t>(i)] = path;
        page.Width[static_cast<std::size_t>(i)] = width;
        page.Height[static_cast<std::size_t>(i)] = 150;
    }
    return page;
}

TEST(ReportViewer, FitAPageKeepsItsProportionsInsideTheArea) {
    // At the full width of 1184 the first page is 1184 x 975 / 2000 = 577 high, which fits into
    // 744 and leaves 83 pixels above it. The second would be 1154 high, so the height decides: 744
    // x 1000 / 975 = 763 wide, with 210 pixels to its left. A zero size on either side gives the
    // empty rectangle, without the area's origin.
    const struct {
        wxSize page;
        wxRect area;
        wxRect fitted;
    } cases[] = {
        {{2000, 975}, {8, 40, 1184, 744}, {8, 40 + (744 - 577) / 2, 1184, 577}},  // wide: the width decides
        {{1000, 975}, {0, 0, 1184, 744}, {(1184 - 763) / 2, 0, 763, 744}},        // tall: the height decides
        {{1000, 975}, {0, 0, 0, 744}, {}},                                       // no room
        {{0, 975}, {0, 0, 1184, 744}, {}},                                        // no page
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitReportPage(c.page, c.area), c.fitted) << c.page.x << " x " << c.page.y;
    }
}

// A page wider than the window (the plots of a wide main window) is shown
// whole: the last column of every band is drawn. Close and Escape close the
// window.
TEST(ReportViewer, ShowsTheWholePageAndClosesWithEscapeOrClose) {
    TempFolder temp;
    const std::vector<ReportPage> pages{ColourBandsPage(temp.Path(), 2000), ColourBandsPage(temp.Path(), 2000)};
    CViewReportDlg viewer(nullptr, ReportSettings{}, pages);
    // First shown without a modal loop, so that the layout and the painted bands can be looked at
    // from here; the modal runs come afterwards.
    viewer.Show();
    PumpEvents(200);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(screen.Contains(viewer.GetScreenRect())) << "the viewer opens inside the screen";
    EXPECT_LE(viewer.GetSize().x, CViewReportDlg::kDefaultWidth);

    CReportPageView* view = viewer.GetPageView();
    const wxRect page = view->GetPageRect();
    EXPECT_TRUE(wxRect(view->GetClientSize()).Contains(page));
    // The tolerance leaves room for the rounding of the fitted page to whole pixels.
    EXPECT_NEAR(static_cast<double>(page.width) / page.height, 2000.0 / 975.0, 0.01);
    const wxBitmap shown = vantorel::test::CaptureWindow(view);
    ASSERT_TRUE(shown.IsOk());
    for (int band = 1; band <= 6; ++band) {
        // The middle of the band: band n covers page rows 75 + 150(n - 1) to 75 + 150n, so its
        // middle is at 150n of 975. On a page drawn 577 high, band 1 is looked at 577 x 150 / 975
        // = 88 rows down. The product is formed before the division, since the integer quotient
        // alone would be 0.
        const int y = page.y + page.height * (75 + 150 * band - 75) / 975;
        // GetRight is the last column inside the rectangle, so both samples lie one pixel in from
        // the page's edges, clear of any rounding there.
        EXPECT_EQ(PixelAt(shown, page.GetRight() - 1, y), kBandColours[band - 1]) << "band " << band;
        EXPECT_EQ(PixelAt(shown, page.x + 1, y), kBandColours[band - 1]) << "band " << band;
    }
    SaveWindowPng(&viewer, "report-viewer-wide-page");

    auto* close = dynamic_cast<wxButton*>(viewer.FindWindow(CViewReportDlg::IDC_CLOSE));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetLabel(), "Close");
    EXPECT_TRUE(viewer.GetClientRect().Contains(close->GetRect()));
    // Hidden again so that each ShowModal below starts from a dialog that is not on the screen.
    viewer.Hide();

    // Each way out ends the viewer's modal run; a viewer left open is ended
    // with an answer of its own, so the test cannot hang.
    constexpr int kStillOpen = 4711;
    // ShowModal does not return until the dialog ends, so the way out is queued first and runs
    // inside the modal loop. It holds references to this call's locals, which live until ShowModal
    // returns.
    const auto runClosing = [&](const std::function<void()>& leave) {
        wxTheApp->CallAfter([&] {
            leave();
            if (viewer.IsModal()) viewer.EndModal(kStillOpen);
        });
        return viewer.ShowModal();
    };
    EXPECT_EQ(runClosing([&] {
                  // The event goes straight to the viewer's handler, so the result does not depend
                  // on which window has the keyboard focus. An Escape that was ignored would
                  // return kStillOpen instead of wxID_CANCEL.
                  wxKeyEvent escape(wxEVT_CHAR_HOOK);
                  escape.m_keyCode = WXK_ESCAPE;
                  escape.SetEventObject(&viewer);
                  viewer.GetEventHandler()->ProcessEvent(escape);
              }),
              wxID_CANCEL);
    EXPECT_EQ(runClosing([&] {
                  // Sent to the button and not to the viewer: command events travel up to the
                  // parent, so this takes the route of a real click.
                  wxCommandEvent click(wxEVT_BUTTON, CViewReportDlg::IDC_CLOSE);
                  click.SetEventObject(close);
                  close->GetEventHandler()->ProcessEvent(click);
              }),
              wxID_CANCEL);
}

TEST(ReportPrint, APageFillsThePrintableAreaAtAFixedResolution) {
    TempFolder temp;
    const ReportPage page = ColourBandsPage(temp.Path());
    const std::vector<ReportPage> pages{page, page};

    // Letter paper on its side, 11 x 8.5 inches, at the 100 pixels per inch set below.
    wxBitmap paper(1100, 850, 24);
    wxMemoryDC dc(paper);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    CReportPrintout printout(pages);
    // These three calls give the printout what the print framework would set; they must come
    // before OnPrintPage, which has no printer to ask here.
    printout.SetDC(&dc);
    printout.SetPPIPrinter(100, 100);
    printout.SetPageSizePixels(1100, 850);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    // Printed pages count from 1, so two report pages are pages 1 and 2, and 3 is the first that
    // does not exist.
    EXPECT_EQ(maxPage, 2);
    EXPECT_TRUE(printout.HasPage(2));
    EXPECT_FALSE(printout.HasPage(3));
    ASSERT_TRUE(printout.OnPrintPage(1));
    // The bitmap has to be released from the memory device before it is saved and its pixels are
    // read.
    dc.SelectObject(wxNullBitmap);
    SaveBitmapPng(paper, "report-printed-page");

    // Half an inch, 50 pixels, is kept free at the left and right and a quarter, 25 pixels, at the
    // top and foot: 1100 - 100 = 1000 wide and 850 - 50 = 800 high.
    EXPECT_EQ(ReportPrintArea({1100, 850}, {100, 100}), wxRect(50, 25, 1000, 800));
    // Margins stay white; the header band is 75 of 975 parts of 800 pixels.
    EXPECT_TRUE(IsWhite(PixelAt(paper, 49, 400)));
    // The area covers columns 50 to 1049 and rows 25 to 824, so the four points tested are the
    // first ones outside it on each side.
    EXPECT_TRUE(IsWhite(PixelAt(paper, 1050, 400)));
    EXPECT_TRUE(IsWhite(PixelAt(paper, 600, 24)));
    EXPECT_TRUE(IsWhite(PixelAt(paper, 600, 825)));
    EXPECT_EQ(PixelAt(paper, 1000, 27), kHeaderColour);
    // The header takes 800 x 75 / 975 = 61.5 rows. The two extra pixels keep the sample off the
    // row where header and band meet, whichever way that half is rounded.
    EXPECT_EQ(PixelAt(paper, 600, 25 + 61 + 2), *wxRED);      // band 1 from 25 + 800 x 75 / 975
    EXPECT_EQ(PixelAt(paper, 600, 25 + 800 - 2), kBandColours[5]);  // band 6 to the bottom
}

// A landscape report on GTK's printer device: half an inch of paper left and
// right of the page on Letter, whose margins differ at its foot, and on A4.
TEST(ReportPrint, TheSideMarginsAreHalfAnInchOnTheGtkPrinter) {
    TempFolder temp;
    const std::vector<ReportPage> pages{ColourBandsPage(temp.Path())};
    const struct {
        wxPaperSize paper;
        double widthPoints;  // landscape
    } papers[] = {{wxPAPER_LETTER, 792.0}, {wxPAPER_A4, 841.9}};
    for (const auto& p : papers) {
        SCOPED_TRACE(p.paper == wxPAPER_LETTER ? "Letter" : "A4");
        wxPrintData data;
        data.SetOrientation(wxLANDSCAPE);
        data.SetPaperId(p.paper);
        CReportPrintout printout(pages);
        int checked = 0;
        // The handler is given the printer's device and the paper it draws on, so the area worked
        // out in device pixels can be compared with its place on the sheet.
        const bool printed = vantorel::test::ExportThroughGtk(
            data, printout, temp.Path() / "report.pdf", 1, [&](wxPrinterDC& dc, cairo_t* paper) {
                int w = 0, h = 0;
                dc.GetSize(&w, &h);
                const wxRect area = ReportPrintArea({w, h}, dc.GetPPI());
                // Points are 72 to the inch, so 36 is half an inch. On Letter the right edge must
                // lie at 792 - 36 = 756, on A4 at 841.9 - 36 = 805.9.
                EXPECT_NEAR(vantorel::test::PointsFromPaperLeft(dc, paper, area.GetLeft()), 36.0, 0.5);
                // GetRight is the last column inside the area; one more gives the edge itself.
                EXPECT_NEAR(vantorel::test::PointsFromPaperLeft(dc, paper, area.GetRight() + 1), p.widthPoints - 36.0,
                            0.5);
                ++checked;
            });
        EXPECT_TRUE(printed);
        // Without this count the test would pass even if the handler with the margin checks had
        // never been called.
        EXPECT_EQ(checked, 1);
    }
}

// The report in a print preview: one preview page per report page, in
// landscape.
TEST(ReportPrint, ThePreviewHasEveryPage) {
    TempFolder temp;
    const ReportPage page = ColourBandsPage(temp.Path());
    const std::vector<ReportPage> pages{page, page, page};
    wxPrintDialogData data;
    data.GetPrintData().SetOrientation(wxLANDSCAPE);
    // The preview takes over both printouts and its frame takes over the preview, so none of them
    // is deleted here. The second printout is the one used for printing from the preview.
    auto* preview = new wxPrintPreview(new CReportPrintout(pages), new CReportPrintout(pages), &data);
    ASSERT_TRUE(preview->IsOk());
    auto* window = new wxPreviewFrame(preview, nullptr, "Report");
    window->Initialize();
    window->SetSize(1000, 800);
    window->Show();
    // The page count is waited for while events run, not read once, as the preview may not have
    // asked its printout for it yet.
    EXPECT_TRUE(PumpUntil([&] { return preview->GetMaxPage() == 3; }, 5000));
    EXPECT_EQ(preview->GetMinPage(), 1);
    EXPECT_EQ(preview->GetMaxPage(), 3);
    EXPECT_EQ(preview->GetPrintDialogData().GetPrintData().GetOrientation(), wxLANDSCAPE);
    EXPECT_TRUE(preview->SetCurrentPage(3));
    PumpEvents(200);  // painted for the picture
    SaveWindowPng(window, "report-print-preview");
    // A top-level window is only marked by Destroy and deleted later from the event loop, so
    // events are pumped before the temporary folder with the images goes.
    window->Destroy();
    PumpEvents(100);
}

// A running Viewer on the fixture folder, with its station list already read, for reports that are
// started by the menu commands. The members' order matters: the clock is shifted before today is
// read, and the harness, declared after the folder, the hardware and the clock, is destroyed
// before them.
class ViewerReports : public ::testing::Test {
public:
    ViewerReports() {
        // A global that outlives the test, so the destructor puts 100 back for whatever runs next
        // in the same process.
        g_nReportPauseMs = 0;
        WriteViewerFixtureFolder(network.Path(), today, 7200);
        FrameSetup setup;
        setup.configure = [this](MainFrameState& s) { s.m_Paths.NetworkLogFolder = network.Path(); };
        harness = std::make_unique<FrameHarness>(setup);
        frame = &harness->Frame();
        frame->m_Sidebar->RefreshStationList();
        // The list is read on a worker; waiting here lets each test start with no read under way.
        EXPECT_TRUE(vantorel::test::PumpUntilRead(*frame));
    }
    ~ViewerReports() override { g_nReportPauseMs = 100; }
    // The station rows of the set-up by ID.
    static long RowOf(CReportsConfigDialog& d, std::int32_t id) {
        wxListCtrl* list = d.GetStationList();
        for (long row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row, 0) == wxString::Format("%d", id)) return row;
        }
        return -1;
    }
    std::vector<fs::path> ReportFilesInTemp() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(frame->m_Paths.TempFolder)) {
            // With 0 as its start, rfind can match at the beginning of the name only, so this
            // tests the prefix.
            if (entry.path().filename().string().rfind("report_plot_", 0) == 0) found.push_back(entry.path());
        }
        return found;
    }

    vantorel::test::ShiftedClock clock{2026, 3, 10, 12};  // one month and day on every run
    SimulatedHardwareScope hardware;
    TempFolder network;
    std::int64_t today = platform::CurrentTime();
    std::unique_ptr<FrameHarness> harness;
    CMainFrame* frame = nullptr;
};

TEST_F(ViewerReports, AMonthlyReportFromSetUpToViewer) {
    // Two days back up to today makes three days, and so the three report pages expected in the
    // viewer.
    const std::int64_t first = AddCalendarDays(today, -2);
    int setUps = 0, viewers = 0;
    // Answers both dialogs of one command, the set-up and then the viewer. The counters belong to
    // the test, which uses them to show that each dialog came exactly once.
    class Hook : public wxModalDialogHook {
    public:
        explicit Hook(ViewerReports& test, std::int64_t firstDay, int& setUps, int& viewers)
            : m_test(test), m_first(firstDay), m_setUps(setUps), m_viewers(viewers) {
            // wxWidgets keeps modal hooks in one global list, so the hook must leave it before it
            // is destroyed.
            Register();
        }
        ~Hook() override { Unregister(); }

    protected:
        // Called by ShowModal before the dialog appears. A result other than wxID_NONE becomes
        // ShowModal's own and the dialog is never run, so the handlers below do all of the user's
        // work; wxID_NONE lets other dialogs run as usual.
        int Enter(wxDialog* dialog) override {
            if (auto* d = dynamic_cast<CReportsConfigDialog*>(dialog)) return SetUp(*d);
            if (auto* v = dynamic_cast<CViewReportDlg*>(dialog)) return View(*v);
            return wxID_NONE;
        }
        void Exit(wxDialog*) override {}

    private:
        int SetUp(CReportsConfigDialog& d) {
            ++m_setUps;
            EXPECT_EQ(d.GetTitle(), "Configure Monthly Report");
            EXPECT_EQ(d.GetStationList()->GetItemCount(), 3);
            // The prompt at 0 and twelve months after it, so 12 is the last entry.
            EXPECT_EQ(d.GetMonthOrEvent()->GetCount(), 13u);
            EXPECT_EQ(d.GetMonthOrEvent()->GetString(0), "Select a Month");
            // The last month is this one: its first and last day.
            d.GetMonthOrEvent()->SetSelection(12);
            // Selecting an entry from code sends no event, so the dialog is told of the choice by
            // hand, as for the time span below.
            d.OnMonthSelected();
            const wxDateTime now = DateOfTime(m_test.today);
            EXPECT_EQ(d.GetStartDate()->GetDate().GetDay(), 1);
            EXPECT_EQ(d.GetEndDate()->GetDate().GetDay(), wxDateTime::GetNumberOfDays(now.GetMonth(), now.GetYear()));
            d.GetTimeSpan()->SetSelection(1);
            d.OnTimeSpanSelected();
            EXPECT_EQ(d.GetStartTime()->GetSecondOfDay(), 0);
            // The last second of a day, 24 x 3600 - 1.
            EXPECT_EQ(d.GetEndTime()->GetSecondOfDay(), 86399);

            // Two stations for a monthly report are refused, one is taken.
            d.GetStationList()->CheckItem(RowOf(d, 3), true);
            d.GetStationList()->CheckItem(RowOf(d, 7), true);
            EXPECT_FALSE(d.AcceptFields());
            EXPECT_EQ(m_test.harness->Messages().Shown().back().text, kOnlyOneStationText);
            // Only the second station is taken off again, so the same dialog must recover from the
            // refusal with station 3 still checked.
            d.GetStationList()->CheckItem(RowOf(d, 7), false);
            // Cuts the whole month that was selected above down to the three days the viewer is
            // checked for.
            d.GetStartDate()->SetDate(DateOfTime(m_first));
            d.GetEndDate()->SetDate(DateOfTime(m_test.today));
            d.Show();
            SaveWindowPng(&d, "report-set-up");
            d.Hide();
            EXPECT_TRUE(d.AcceptFields());
            return wxID_OK;
        }
        int View(CViewReportDlg& v) {
            ++m_viewers;
            // The images exist while the report is open.
            EXPECT_EQ(m_test.ReportFilesInTemp().size(), 3u * 7u);
            // A plot image is the plot's own picture, as its bitmap export
            // draws it; the header is as wide as the plots and 75 high.
            wxImage noise, header;
            // The arguments are the page and the image on it, both from 0. Image 0 is the header,
            // so plot 3 of the frame is image 4 here.
            EXPECT_TRUE(noise.LoadFile(ReportImagePath(m_test.frame->m_Paths.TempFolder, 0, 4).string(), wxBITMAP_TYPE_BMP));
            EXPECT_TRUE(header.LoadFile(ReportImagePath(m_test.frame->m_Paths.TempFolder, 0, 0).string(), wxBITMAP_TYPE_BMP));
            const wxSize exported = m_test.frame->m_PHistoryPlot[3]->MakeExportBitmap().GetSize();
            EXPECT_EQ(noise.GetSize(), exported);
            EXPECT_EQ(header.GetSize(), wxSize(exported.x, 75));
            auto* label = v.GetPageLabel();
            EXPECT_EQ(label->GetLabel(), "Page 1 of 3");
            EXPECT_FALSE(v.FindWindow(CViewReportDlg::IDC_FIRST)->IsEnabled());
            EXPECT_TRUE(v.FindWindow(CViewReportDlg::IDC_LAST)->IsEnabled());
            v.OnNextPage();
            EXPECT_EQ(label->GetLabel(), "Page 2 of 3");
            v.OnLastPage();
            // The page number counts from 0 while the label counts from 1, so 2 is "Page 3 of 3".
            // A further step forward must leave it there.
            EXPECT_EQ(v.GetCurrentPage(), 2);
            EXPECT_FALSE(v.FindWindow(CViewReportDlg::IDC_NEXT)->IsEnabled());
            v.OnNextPage();
            EXPECT_EQ(v.GetCurrentPage(), 2);
            v.OnFirstPage();
            v.Show();
            SaveWindowPng(&v, "report-viewer");
            v.Hide();

            // The report's first page as the printer gets it, in a preview.
            wxPrintDialogData data;
            data.GetPrintData().SetOrientation(wxLANDSCAPE);
            // No second printout is given, so this preview is for looking only and offers no
            // printing.
            auto* preview = new wxPrintPreview(new CReportPrintout(v.GetPages()), nullptr, &data);
            EXPECT_TRUE(preview->IsOk());
            auto* window = new wxPreviewFrame(preview, nullptr, "Report");
            window->Initialize();
            window->SetSize(1000, 800);
            window->Show();
            EXPECT_TRUE(PumpUntil([&] { return preview->GetMaxPage() == 3; }, 5000));
            PumpEvents(200);  // painted for the picture
            SaveWindowPng(window, "report-print-preview-monthly");
            // Closed before the handler answers, because the image files its pages are drawn from
            // are gone once the command has ended.
            window->Destroy();
            PumpEvents(100);
            return wxID_OK;
        }

        ViewerReports& m_test;
        std::int64_t m_first;
        int& m_setUps;
        int& m_viewers;
    } hook(*this, first, setUps, viewers);

    // Another station than the one reported, so that the check at the end can tell a restored view
    // from one left on station 3.
    frame->m_Sidebar->SelectStation(7);
    ASSERT_TRUE(vantorel::test::PumpUntilRead(*frame));
    const std::int64_t shownBefore = frame->m_History.m_tHistoryShown;
    frame->SendCommand(ID_MONTHLY_REPORT);
    // SendCommand returns only after the whole report, since the hook answers both dialogs while
    // it runs; the counters can be read at once.
    EXPECT_EQ(setUps, 1);
    EXPECT_EQ(viewers, 1);
    EXPECT_EQ(frame->m_Report.ReportKind, kReportMonthlyKind);
    EXPECT_EQ(frame->m_Report.StationCount, 1);
    EXPECT_EQ(frame->m_Report.StationID[0], 3);
    EXPECT_TRUE(ReportFilesInTemp().empty());
    // The station and the day shown before come back.
    EXPECT_EQ(frame->m_nCurrentStationID, 7);
    EXPECT_TRUE(IsSameLocalDate(frame->m_History.m_tHistoryShown, shownBefore));
}

TEST_F(ViewerReports, CancelledSetUpBuildsNothing) {
    DialogAnswer<CReportsConfigDialog> cancel([](CReportsConfigDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Configure Event Report");
        // The same list holds event types for this kind of report, five entries instead of the
        // thirteen of the monthly one.
        EXPECT_EQ(d.GetMonthOrEvent()->GetCount(), 5u);
        return wxID_CANCEL;
    });
    // The viewer is expected not to open; this answer is there to notice it if it does, and to
    // close it so that the test goes on.
    DialogAnswer<CViewReportDlg> viewer([](CViewReportDlg&) { return wxID_OK; });
    frame->SendCommand(ID_EVENT_REPORT);
    EXPECT_TRUE(cancel.Seen());
    EXPECT_FALSE(viewer.Seen());
    // The kind of report is recorded even though the set-up was cancelled.
    EXPECT_EQ(frame->m_Report.ReportKind, kReportEventKind);
}

// An event report of two stations over two days: a page a day, each with
// both stations, the header without a page number.
TEST_F(ViewerReports, AnEventReportOfTwoStations) {
    DialogAnswer<CReportsConfigDialog> setUp([this](CReportsConfigDialog& d) {
        d.GetMonthOrEvent()->SetSelection(3);  // noise
        // Station 9 is checked before station 3, and both are accepted, unlike in a monthly
        // report.
        d.GetStationList()->CheckItem(RowOf(d, 9), true);
        d.GetStationList()->CheckItem(RowOf(d, 3), true);
        // Four and three days back are two days, hence the two pages in the viewer.
        d.GetStartDate()->SetDate(DateOfTime(AddCalendarDays(today, -4)));
        d.GetEndDate()->SetDate(DateOfTime(AddCalendarDays(today, -3)));
        EXPECT_TRUE(d.AcceptFields());
        return wxID_OK;
    });
    DialogAnswer<CViewReportDlg> viewer([this](CViewReportDlg& v) {
        EXPECT_EQ(v.GetPageLabel()->GetLabel(), "Page 1 of 2");
        EXPECT_TRUE(v.FindWindow(CViewReportDlg::IDC_NEXT)->IsEnabled());
        // Each station's image carries its own title line, so the two
        // stations' pictures of one day differ.
        wxImage first, second;
        // Images 1 and 2 of the first page are the two stations' plots of the same day; image 0 is
        // the header.
        EXPECT_TRUE(first.LoadFile(ReportImagePath(frame->m_Paths.TempFolder, 0, 1).string(), wxBITMAP_TYPE_BMP));
        EXPECT_TRUE(second.LoadFile(ReportImagePath(frame->m_Paths.TempFolder, 0, 2).string(), wxBITMAP_TYPE_BMP));
        EXPECT_EQ(first.GetSize(), second.GetSize());
        // wxImage keeps three bytes a pixel, so this compares the whole pictures; the sizes are
        // compared first because one length is used for both.
        EXPECT_NE(std::memcmp(first.GetData(), second.GetData(), static_cast<std::size_t>(first.GetWidth()) * first.GetHeight() * 3), 0);
        v.Show();
        SaveWindowPng(&v, "report-viewer-event");
        v.Hide();
        return wxID_OK;
    });
    frame->SendCommand(ID_EVENT_REPORT);
    ASSERT_TRUE(viewer.Seen());
    // The event type is the index selected in the set-up.
    EXPECT_EQ(frame->m_Report.eventType, 3);
    EXPECT_EQ(frame->m_Report.StationCount, 2);
    EXPECT_TRUE(ReportFilesInTemp().empty());
}

}  // namespace
