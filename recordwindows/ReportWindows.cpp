/*
 * Covers a report's set-up, its display and its printing. CReportsConfigDialog scans the station
 * folder and hands the chosen stations, dates and times to AcceptReportSetup together with the
 * caller's ReportSettings. CViewReportDlg pages through ReportPage records, and CReportPrintout
 * draws such records on a printer. Both use LoadReportPageImages and ReportPageBands, so a page's
 * images and bands correspond by index on screen and on paper. The viewer loads a page's images in
 * ShowPage and keeps scaled copies for painting, while the printout loads them anew for each page
 * it prints.
 */
#include "recordwindows/ReportWindows.h"

#include "widgets/Bitmaps.h"
#include "widgets/DateControl.h"
#include "widgets/PrinterOrigin.h"
#include "widgets/StationListRows.h"
#include "widgets/TimeOfDayControl.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Trace.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaption = "Vantorel";
constexpr int kHeaderLineY[3] = {6, 26, 46};
constexpr int kHeaderFontPixels = 21;

wxString Text(const std::string& text) { return wxString::FromUTF8(text); }

}  // namespace

// --- the page header and the page ---

wxBitmap RenderReportHeader(const std::array<std::string, 3>& lines, int width) {
    const wxBitmap logo = LoadBitmapResource("SIDEBAR_LOGO");
    // The logo sets the header's height; without it a fixed height is used, and the coloured band
    // and its text are still drawn.
    const int height = logo.IsOk() ? logo.GetHeight() : kReportHeaderHeight;
    if (width <= 0 || height <= 0) return wxBitmap();
    wxBitmap header(width, height, 24);
    wxMemoryDC dc(header);
    DisableAntialiasing(dc);
    const wxColour background(kReportHeaderRed, kReportHeaderGreen, kReportHeaderBlue);
    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(background));
    dc.DrawRectangle(0, 0, width, height);
    if (logo.IsOk()) dc.DrawBitmap(logo, 0, 0);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(MakePixelFont("Arial", kHeaderFontPixels));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A skipped line leaves its place free: with the second line empty, the third is still
        // drawn at y 46.
        if (lines[i].empty()) continue;
        const wxString text = Text(lines[i]);
        const wxSize extent = dc.GetTextExtent(text);
        // Centred over the full width, logo included: a text 301 pixels wide in a header of 800
        // starts at 400 - 150 = 250.
        dc.DrawText(text, width / 2 - extent.x / 2, kHeaderLineY[i]);
    }
    dc.SelectObject(wxNullBitmap);
    return header;
}

// Entry i of the result belongs to band i of the page. It stays an invalid image when the page has
// no path there, and the drawing code tests IsOk to skip it.
ReportPageImages LoadReportPageImages(const ReportPage& page) {
    ReportPageImages images;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const fs::path& path = page.BitmapPath[i];
        if (path.empty()) continue;
        // An unreadable file leaves its band blank.
        if (wxImage image = ReadImageFile(path, wxBITMAP_TYPE_BMP); image.IsOk()) images[i] = image;
    }
    return images;
}

// Stretches each image to fill the rectangle that ReportPageBands gives it within area. The area
// is in the DC's logical units, so a caller that scales the DC must set the scale first.
void DrawReportPage(wxDC& dc, const ReportPage& page, const ReportPageImages& images, const wxRect& area) {
    const auto bands = ReportPageBands(page, {area.x, area.y, area.width, area.height});
    // Nearest neighbour: the plots' lines stay sharp and their colours
    // exact. The device stretches, so a printer of many pixels per inch
    // needs no image of its own size.
    if (wxGraphicsContext* context = dc.GetGraphicsContext()) context->SetInterpolationQuality(wxINTERPOLATION_NONE);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const ReportRect& band = bands[i];
        if (!images[i].IsOk() || band.width <= 0 || band.height <= 0) continue;
        // The memory DC is declared after the bitmap and so destroyed first, which releases the
        // bitmap before it goes away.
        wxBitmap bitmap(images[i]);
        wxMemoryDC source(bitmap);
        dc.StretchBlit(band.x, band.y, band.width, band.height, &source, 0, 0, bitmap.GetWidth(), bitmap.GetHeight());
    }
}

// Margins are half an inch at the sides and a quarter inch above and below. At 300 pixels per inch
// a page of 3300 x 2550 gives left 150 and top 75, so the area is 3000 x 2400. A page smaller than
// its margins yields a size of 0, not a negative one.
wxRect ReportPrintArea(const wxSize& pagePixels, const wxSize& pixelsPerInch) {
    const int left = pixelsPerInch.x / 2;
    const int top = pixelsPerInch.y / 4;
    return wxRect(left, top, std::max(pagePixels.x - 2 * left, 0), std::max(pagePixels.y - 2 * top, 0));
}

// --- "Create Report" ---

CReportsConfigDialog::CReportsConfigDialog(wxWindow* parent, ReportSettings* settings, const fs::path& networkFolder,
                                           std::pair<float, float> displayedSpan, StationScanCache* cache)
    : wxDialog(parent, IDD, "Create Report", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_pSettings(settings), m_NetworkFolder(networkFolder), m_DisplayedSpan(displayedSpan), m_pCache(cache) {
    m_pStations = new wxListCtrl(this, IDC_STATIONS, wxDefaultPosition, FromDIP(wxSize(230, 300)),
                                 wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
    m_pStations->EnableCheckBoxes(true);
    // The check box shares the first column with the ID: room for both and
    // for the column's title.
    m_pStations->InsertColumn(0, "Station ID", wxLIST_FORMAT_LEFT, FromDIP(70 + 20));
    m_pStations->InsertColumn(1, "Name", wxLIST_FORMAT_LEFT, FromDIP(130));

    auto* period = new wxStaticBoxSizer(wxVERTICAL, this, "Report Period");
    wxWindow* box = period->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(10, 8)));
    m_pMonthLabel = new wxStaticText(box, IDC_MONTH_LABEL, "Month");
    m_pMonthOrEvent = new wxChoice(box, IDC_MONTH_OR_EVENT, wxDefaultPosition, FromDIP(wxSize(170, -1)));
    m_pStartDate = new CDateControl(box, IDC_START_DATE, wxDefaultPosition, FromDIP(wxSize(170, 28)));
    m_pEndDate = new CDateControl(box, IDC_END_DATE, wxDefaultPosition, FromDIP(wxSize(170, 28)));
    m_pTimeSpan = new wxChoice(box, IDC_TIME_SPAN, wxDefaultPosition, FromDIP(wxSize(170, -1)));
    m_pStartTime = new CTimeOfDayControl(box, IDC_START_TIME);
    m_pEndTime = new CTimeOfDayControl(box, IDC_END_TIME);
    auto row = [&](wxWindow* label, wxWindow* control, int gapAbove) {
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxTOP, gapAbove);
        grid->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxTOP, gapAbove);
    };
    row(m_pMonthLabel, m_pMonthOrEvent, 0);
    row(new wxStaticText(box, wxID_ANY, "Start Date"), m_pStartDate, FromDIP(12));
    row(new wxStaticText(box, wxID_ANY, "End Date"), m_pEndDate, 0);
    row(new wxStaticText(box, wxID_ANY, "Time Span"), m_pTimeSpan, FromDIP(24));
    row(new wxStaticText(box, wxID_ANY, "Start Time"), m_pStartTime, 0);
    row(new wxStaticText(box, wxID_ANY, "End Time"), m_pEndTime, 0);
    period->Add(grid, 0, wxALL, FromDIP(10));

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(m_pStations, 1, wxEXPAND | wxRIGHT, FromDIP(12));
    columns->Add(period, 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(columns, 1, wxEXPAND | wxALL, FromDIP(12));
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER | wxBOTTOM, FromDIP(12));
    SetSizerAndFit(top);

    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnMonthSelected(); }, IDC_MONTH_OR_EVENT);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTimeSpanSelected(); }, IDC_TIME_SPAN);
    m_pStations->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
        OnStationColumnClick(event.GetColumn() == 0 ? ID_SORT_BY_ID : ID_SORT_BY_NAME);
    });
    Bind(wxEVT_BUTTON, &CReportsConfigDialog::OnOK, this, wxID_OK);

    // What OnInitDialog does: the stations, the controls, the kind's words.
    ReadHistoryFileHeaderInfo();
    // The order matters: FillReportControls ticks rows by station index, so the rows must exist
    // and still stand in the order of m_Stations.
    FillStationList();
    FillReportControls();
    const bool monthly = m_pSettings->ReportKind == kReportMonthlyKind;
    m_pMonthLabel->SetLabel(monthly ? "Month" : "Event");
    SetTitle(monthly ? "Configure Monthly Report" : "Configure Event Report");
    Layout();
    CentreOnParent();
}

// The set-up cannot go on without the stations: the scan, which the shared
// folder may hold, is waited for a bounded time; it works on a copy of what
// the scans before it read.
void CReportsConfigDialog::ReadHistoryFileHeaderInfo() {
    wxBusyCursor wait;
    // The task captures the folder and the cache by value, so the scan works without reading
    // anything of the dialog.
    const fs::path folder = m_NetworkFolder;
    StationScanCache cache = m_pCache != nullptr ? *m_pCache : StationScanCache{};
    std::optional<StationScan> scan = WaitForSharedFolder<StationScan>(
        folder, [folder, cache] { return ScanStationFolder(folder, cache); });
    // Without a result the station list ends up empty and the caller's cache keeps its old
    // content; AcceptFields then passes HaveStations as false.
    m_Stations.clear();
    if (!scan) return;
    m_Stations = std::move(scan->Stations);
    if (m_pCache != nullptr) *m_pCache = std::move(scan->Cache);
}

void CReportsConfigDialog::FillStationList() { FillStationRows(*m_pStations, m_Stations); }

void CReportsConfigDialog::FillReportControls() {
    ReportSettings& r = *m_pSettings;
    // A date of 0 or less counts as not set and leaves the control's own date.
    if (r.startDate > 0) m_pStartDate->SetDate(DateOfTime(r.startDate));
    if (r.stopDate > 0) m_pEndDate->SetDate(DateOfTime(r.stopDate));
    m_pMonthOrEvent->Clear();
    if (r.ReportKind == kReportMonthlyKind) {
        // The prompt takes entry 0, so m_Months[k] sits at entry k + 1; OnMonthSelected undoes the
        // shift.
        m_Months = ReportMonthChoices(platform::CurrentTime());
        m_pMonthOrEvent->Append("Select a Month");
        for (const ReportMonth& month : m_Months) m_pMonthOrEvent->Append(Text(month.Text));
        m_pMonthOrEvent->SetSelection(0);
    } else {
        for (const char* name : kReportEventTypeNames) m_pMonthOrEvent->Append(name);
        // For events the entry number is the event type itself, with no prompt in front. A stored
        // type outside the names is not selected.
        if (r.eventType >= 0 && r.eventType < static_cast<int>(kReportEventTypeNames.size())) {
            m_pMonthOrEvent->SetSelection(r.eventType);
        }
    }
    const auto [start, stop] = HoldReportTimes(r.startTime, r.stopTime);
    r.startTime = start;
    r.stopTime = stop;
    m_pStartTime->SetSecondOfDay(start);
    m_pEndTime->SetSecondOfDay(stop);
    m_pTimeSpan->Clear();
    m_pTimeSpan->Append("Select a Time Span");
    m_pTimeSpan->Append("All 24 Hours");
    m_pTimeSpan->Append("Displayed Time Span");
    m_pTimeSpan->SetSelection(0);
    for (const std::size_t i : ReportStationsToTick(m_Stations, r)) m_pStations->CheckItem(static_cast<long>(i), true);
}

// Fills both dates from the chosen month: with entry 3 selected, m_Months[2] supplies the first
// day. The prompt (0) and no selection (-1) leave the dates alone, and so does an event report,
// whose box lists event types.
void CReportsConfigDialog::OnMonthSelected() {
    if (m_pSettings->ReportKind != kReportMonthlyKind) return;
    const int chosen = m_pMonthOrEvent->GetSelection();
    if (chosen <= 0 || chosen > static_cast<int>(m_Months.size())) return;
    const auto [first, last] = ReportMonthDays(m_Months[static_cast<std::size_t>(chosen - 1)].FirstDay);
    m_pStartDate->SetDate(DateOfTime(first));
    m_pEndDate->SetDate(DateOfTime(last));
}

void CReportsConfigDialog::OnTimeSpanSelected() {
    std::pair<std::int32_t, std::int32_t> span;
    switch (m_pTimeSpan->GetSelection()) {
        case 1: span = kWholeDayTimeSpan; break;
        case 2: span = DisplayedTimeSpan(m_DisplayedSpan.first, m_DisplayedSpan.second); break;
        // The prompt, entry 0, leaves both times as they are.
        default: return;
    }
    m_pStartTime->SetSecondOfDay(span.first);
    m_pEndTime->SetSecondOfDay(span.second);
}

void CReportsConfigDialog::OnStationColumnClick(int key) {
    wxBusyCursor wait;
    // Sorting can move rows away from the order of m_Stations, so a row number is no longer a
    // station index; AcceptFields maps each row through StationIndexOfRow.
    SortStationRows(*m_pStations, m_Stations, key == ID_SORT_BY_ID ? 0 : 1);
}

// Collects the controls into a plain record and leaves the decision to AcceptReportSetup. Message
// and verdict are separate: a text can be shown and the set-up still accepted, so the return value
// comes from Accepted alone.
bool CReportsConfigDialog::AcceptFields() {
    ReportSetupFields fields;
    fields.HaveStations = !m_Stations.empty();
    const int selection = m_pMonthOrEvent->GetSelection();
    // No selection is passed on as 0, which for an event report is the first event type and for a
    // monthly one the prompt.
    fields.EventSelection = selection == wxNOT_FOUND ? 0 : selection;
    for (long row = 0; row < m_pStations->GetItemCount(); ++row) {
        const long index = StationIndexOfRow(*m_pStations, m_Stations, row);
        if (index < 0 || !m_pStations->IsItemChecked(row)) continue;
        // These point into m_Stations, so nothing may add, remove or reorder its elements until
        // AcceptReportSetup has returned.
        fields.Ticked.push_back(&m_Stations[static_cast<std::size_t>(index)]);
    }
    fields.StartDate = NoonOfDate(m_pStartDate->GetDate());
    fields.StopDate = NoonOfDate(m_pEndDate->GetDate());
    fields.StartTime = m_pStartTime->GetSecondOfDay();
    fields.StopTime = m_pEndTime->GetSecondOfDay();
    const ReportSetupOutcome outcome = AcceptReportSetup(fields, *m_pSettings);
    if (!outcome.Message.empty()) {
        platform::ShowMessageBox(outcome.Message, kCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
    }
    return outcome.Accepted;
}

void CReportsConfigDialog::OnOK(wxCommandEvent&) {
    if (AcceptFields()) EndModal(wxID_OK);
}

// --- the viewer ---

namespace {

// The page's size in pixels: the header's width, and its images' heights.
wxSize PageSize(const ReportPage& page) {
    int height = 0;
    for (const std::int32_t h : page.Height) height += std::max(h, 0);
    // At least 1 x 1, since FitReportPage answers a zero size with an empty rectangle. Negative
    // heights count as 0: 60, 400 and -1 add up to 460.
    return wxSize(std::max(page.Width[0], 1), std::max(height, 1));
}

}  // namespace

// Gives the largest centred rectangle with the page's proportions. A page of 1000 x 800 in an area
// of 500 x 300 first takes the full width, which needs height 400; that is too tall, so height
// becomes 300 and width 1000 * 300 / 800 = 375, starting 62 pixels in. The products are 64-bit
// because two large sizes could overflow an int.
wxRect FitReportPage(const wxSize& pageSize, const wxRect& area) {
    if (pageSize.x <= 0 || pageSize.y <= 0 || area.width <= 0 || area.height <= 0) return wxRect();
    // The narrower of the two ratios decides, in integers so that the page
    // never leaves the area by rounding.
    int width = area.width;
    int height = static_cast<int>(static_cast<std::int64_t>(pageSize.y) * area.width / pageSize.x);
    if (height > area.height) {
        height = area.height;
        width = static_cast<int>(static_cast<std::int64_t>(pageSize.x) * area.height / pageSize.y);
    }
    return wxRect(area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height);
}

CReportPageView::CReportPageView(wxWindow* parent)
    : wxWindow(parent, kId, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    // wxAutoBufferedPaintDC needs this style: the system then does not erase the window first, and
    // OnPaint clears all of it itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CReportPageView::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
}

// Keeps the pointer without owning the page, so the record must live until another page or null is
// shown. The files are read here so that OnPaint works from memory.
void CReportPageView::ShowPage(const ReportPage* page) {
    m_pPage = page;
    m_Images = page != nullptr ? LoadReportPageImages(*page) : ReportPageImages{};
    // Needed even when the window size is unchanged: OnPaint compares only sizes and would go on
    // showing the previous page's bitmaps.
    m_Scaled = {};
    if (page != nullptr) {
        for (std::size_t i = 0; i < page->BitmapPath.size(); ++i) {
            if (!page->BitmapPath[i].empty()) platform::TraceF("%s\n", page->BitmapPath[i].c_str());
        }
    }
    Refresh();
}

wxRect CReportPageView::GetPageRect() const {
    if (m_pPage == nullptr) return wxRect();
    return FitReportPage(PageSize(*m_pPage), wxRect(GetClientSize()));
}

void CReportPageView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    if (m_pPage == nullptr) return;
    const wxRect shown = GetPageRect();
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(shown);
    // A page shown smaller than its images is scaled with averaging, where
    // nearest-neighbour sampling would drop a plot's one-pixel lines; a
    // larger one keeps its lines sharp.
    const auto bands = ReportPageBands(*m_pPage, {shown.x, shown.y, shown.width, shown.height});
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const ReportRect& band = bands[i];
        if (!m_Images[i].IsOk() || band.width <= 0 || band.height <= 0) continue;
        if (!m_Scaled[i].IsOk() || m_Scaled[i].GetSize() != wxSize(band.width, band.height)) {
            // Shrinking in one direction is enough to call for averaging: an image of 800 x 400
            // drawn at 900 x 300 counts as smaller.
            const bool smaller = band.width < m_Images[i].GetWidth() || band.height < m_Images[i].GetHeight();
            m_Scaled[i] = wxBitmap(m_Images[i].Scale(band.width, band.height,
                                                     smaller ? wxIMAGE_QUALITY_HIGH : wxIMAGE_QUALITY_NEAREST));
        }
        dc.DrawBitmap(m_Scaled[i], band.x, band.y);
    }
}

CViewReportDlg::CViewReportDlg(wxWindow* parent, const ReportSettings& /*settings*/,
                               const std::vector<ReportPage>& pages)
    : wxDialog(parent, IDD, "Report", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_Pages(pages) {
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    bar->Add(new wxButton(this, IDC_PRINT, "Print"), 0, wxRIGHT, FromDIP(24));
    const char* labels[4] = {"|<", "<", ">", ">|"};
    const int ids[4] = {IDC_FIRST, IDC_PREVIOUS, IDC_NEXT, IDC_LAST};
    for (std::size_t i = 0; i < m_pNavigation.size(); ++i) {
        m_pNavigation[i] = new wxButton(this, ids[i], labels[i], wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        bar->Add(m_pNavigation[i], 0, wxRIGHT, FromDIP(4));
    }
    m_pLabel = new wxStaticText(this, IDC_PAGE_LABEL, "");
    bar->Add(m_pLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(12));
    bar->AddStretchSpacer();
    // The window closes with this button and with Escape.
    bar->Add(new wxButton(this, IDC_CLOSE, "Close"));
    SetEscapeId(IDC_CLOSE);

    m_pView = new CReportPageView(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(bar, 0, wxEXPAND | wxALL, FromDIP(8));
    top->Add(m_pView, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizer(top);
    // The page is scaled to the window, so any size shows it whole; the
    // window itself stays on the screen that shows its parent.
    wxSize size = FromDIP(wxSize(kDefaultWidth, kDefaultHeight));
    // If no display is found for the window, display 0 is used. DecTo only shrinks, so a small
    // screen limits the window and a large one leaves the default size.
    const int display = wxDisplay::GetFromWindow(parent != nullptr ? parent : this);
    const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    if (!work.IsEmpty()) size.DecTo(work.GetSize());
    SetSize(size);
    CentreOnParent();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrint(); }, IDC_PRINT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFirstPage(); }, IDC_FIRST);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPreviousPage(); }, IDC_PREVIOUS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNextPage(); }, IDC_NEXT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLastPage(); }, IDC_LAST);

    m_nCurrentPage = 0;
    // Called directly, because GoTo(0) returns at once when the current page is already 0.
    ShowReportPage(0);
    UpdateNavigationButtons();
}

// An index outside the pages, which is any index when the report is empty, clears the view and
// asks for a label with a count of 0. m_nCurrentPage is not changed here; GoTo does that.
void CViewReportDlg::ShowReportPage(int page) {
    if (page < 0 || page >= static_cast<int>(m_Pages.size())) {
        m_pView->ShowPage(nullptr);
        m_pLabel->SetLabel(Text(ReportPageLabel(page, 0)));
        return;
    }
    m_pView->ShowPage(&m_Pages[static_cast<std::size_t>(page)]);
    m_pLabel->SetLabel(Text(ReportPageLabel(page, static_cast<int>(m_Pages.size()))));
    Layout();
}

void CViewReportDlg::UpdateNavigationButtons() {
    // Of three pages, the first leaves only Next and Last enabled, the middle one all four, the
    // last only First and Previous. With one page or none, all are off.
    const int count = static_cast<int>(m_Pages.size());
    const bool several = count > 1;
    m_pNavigation[0]->Enable(several && m_nCurrentPage > 0);
    m_pNavigation[1]->Enable(several && m_nCurrentPage > 0);
    m_pNavigation[2]->Enable(several && m_nCurrentPage < count - 1);
    m_pNavigation[3]->Enable(several && m_nCurrentPage < count - 1);
}

// Checks the range for the handlers below, which may pass -1 or the page count. In an empty report
// OnLastPage asks for -1 and is refused.
void CViewReportDlg::GoTo(int page) {
    if (page == m_nCurrentPage || page < 0 || page >= static_cast<int>(m_Pages.size())) return;
    m_nCurrentPage = page;
    ShowReportPage(page);
    UpdateNavigationButtons();
}

void CViewReportDlg::OnFirstPage() { GoTo(0); }
void CViewReportDlg::OnPreviousPage() { GoTo(m_nCurrentPage - 1); }
void CViewReportDlg::OnNextPage() { GoTo(m_nCurrentPage + 1); }
void CViewReportDlg::OnLastPage() { GoTo(static_cast<int>(m_Pages.size()) - 1); }

void CViewReportDlg::OnPrint() {
    wxPrintDialogData data;
    data.GetPrintData().SetOrientation(wxLANDSCAPE);
    data.EnableSelection(false);
    data.EnablePrintToFile(false);
    data.SetMinPage(1);
    data.SetMaxPage(static_cast<int>(m_Pages.size()));
    data.SetAllPages(true);
    wxPrinter printer(&data);
    CReportPrintout printout(m_Pages);
    // Disabled while Print runs, so the user cannot turn pages or start a second print from this
    // window. The inner block restores the cursor before the dialog is enabled again.
    Disable();
    {
        wxBusyCursor wait;
        printer.Print(this, &printout, true);
    }
    Enable();
    ShowReportPage(m_nCurrentPage);
    UpdateNavigationButtons();
}

CReportPrintout::CReportPrintout(const std::vector<ReportPage>& pages) : wxPrintout("Report"), m_Pages(pages) {}

// The print framework counts pages from 1, m_Pages from 0; OnPrintPage subtracts the 1.
bool CReportPrintout::HasPage(int page) { return page >= 1 && page <= static_cast<int>(m_Pages.size()); }

void CReportPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = 1;
    *maxPage = static_cast<int>(m_Pages.size());
    *pageFrom = 1;
    *pageTo = *maxPage;
}

bool CReportPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    // Returning false makes wxWidgets cancel the print job.
    if (dc == nullptr || !HasPage(page)) return false;
    // The margins below count from the paper's edges.
    PutOriginOnPaperCorner(*dc);
    int ppiX = 0, ppiY = 0, width = 0, height = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    GetPageSizePixels(&width, &height);
    // The device may be scaled to another size than the page's pixels (a
    // preview): draw in page pixels.
    int dcWidth = 0, dcHeight = 0;
    dc->GetSize(&dcWidth, &dcHeight);
    if (width > 0 && height > 0 && dcWidth > 0 && dcHeight > 0) {
        // A page of 3300 x 2550 pixels on a preview of 660 x 510 gets scale 0.2, after which the
        // area and the bands can be given in page pixels.
        dc->SetUserScale(static_cast<double>(dcWidth) / width, static_cast<double>(dcHeight) / height);
    }
    const wxRect area = ReportPrintArea(wxSize(width, height), wxSize(ppiX, ppiY));
    // This is 12 points in device pixels: at 300 per inch, 300 * 12 / 72 = 50. The lower bound of
    // 1 avoids a zero size if the resolution is reported as 0.
    wxFont font = MakePixelFont("Arial", std::max(1, ppiY * 12 / 72));
    dc->SetFont(font);
    const ReportPage& shown = m_Pages[static_cast<std::size_t>(page - 1)];
    dc->SetClippingRegion(area);
    DrawReportPage(*dc, shown, LoadReportPageImages(shown), area);
    dc->DestroyClippingRegion();
    dc->SetFont(wxNullFont);
    return true;
}

// --- the report commands ---
