#pragma once
// The Station Viewer's reports as windows: the set-up dialog "Create Report",
// the page header image, a page drawn on any device (screen, printer,
// preview), the viewer dialog "Report" that pages through the report and
// prints it, and the printout.

#include "records/ReportPages.h"
#include "records/ReportSettings.h"
#include "records/ReportSetup.h"
#include "records/StationFolder.h"

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/print.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class CDateControl;
class CTimeOfDayControl;
class wxButton;
class wxChoice;
class wxListCtrl;
class wxStaticText;

// How long the report builder waits after it has shown another day or
// station, in milliseconds (tests make it shorter).
inline int g_nReportPauseMs = 100;

// The header image of a page: the side panel's logo at the top left on the
// panel's colour, and the three lines centred in white, Arial of 21 pixels,
// at y 6, 26 and 46. As high as the logo (75 pixels); invalid for a width
// of 0.
inline constexpr unsigned char kReportHeaderRed = 0x45, kReportHeaderGreen = 0x44, kReportHeaderBlue = 0x46;
wxBitmap RenderReportHeader(const std::array<std::string, 3>& lines, int width);

// The images of one page, loaded from its files (an image that cannot be
// loaded stays invalid and its band blank).
using ReportPageImages = std::array<wxImage, kReportImages>;
ReportPageImages LoadReportPageImages(const ReportPage& page);
// Draws the page into area: each image stretched to its band.
void DrawReportPage(wxDC& dc, const ReportPage& page, const ReportPageImages& images, const wxRect& area);

// The printable area of a printed page: the page less 0.5 inch left and
// right and 0.25 inch top and bottom, from the device's pixels per inch.
wxRect ReportPrintArea(const wxSize& pagePixels, const wxSize& pixelsPerInch);

// "Create Report": the stations, the days and the time of day of a report.
class CReportsConfigDialog : public wxDialog {
public:
    enum : int {
        IDD = 210,
        IDC_STATIONS = 2028,
        IDC_MONTH_OR_EVENT = 2434,
        IDC_MONTH_LABEL = 2436,
        IDC_START_DATE = 2401,
        IDC_END_DATE = 2402,
        IDC_TIME_SPAN = 2435,
        IDC_START_TIME = 2398,
        IDC_END_TIME = 2399,
        ID_SORT_BY_ID = 610,
        ID_SORT_BY_NAME = 611,
    };

    // settings is the copy the dialog edits (its ReportKind set); the
    // stations are scanned in networkFolder (through cache when given);
    // displayedSpan is the plots' time window, seconds of the day.
    CReportsConfigDialog(wxWindow* parent, ReportSettings* settings, const std::filesystem::path& networkFolder,
                         std::pair<float, float> displayedSpan, StationScanCache* cache = nullptr);

    void ReadHistoryFileHeaderInfo();
    void FillStationList();
    void FillReportControls();
    void OnMonthSelected();
    void OnTimeSpanSelected();
    // Sorts the rows by key ID_SORT_BY_ID or ID_SORT_BY_NAME, ascending.
    void OnStationColumnClick(int key);
    // The OK button's work: true when the settings are taken (the dialog
    // closes); a refusal shows its message.
    bool AcceptFields();

    const std::vector<StationFileHeader>& GetStations() const { return m_Stations; }
    wxListCtrl* GetStationList() const { return m_pStations; }
    CDateControl* GetStartDate() const { return m_pStartDate; }
    CDateControl* GetEndDate() const { return m_pEndDate; }
    CTimeOfDayControl* GetStartTime() const { return m_pStartTime; }
    CTimeOfDayControl* GetEndTime() const { return m_pEndTime; }
    wxChoice* GetMonthOrEvent() const { return m_pMonthOrEvent; }
    wxChoice* GetTimeSpan() const { return m_pTimeSpan; }

private:
    void OnOK(wxCommandEvent& event);

    ReportSettings* m_pSettings;
    std::filesystem::path m_NetworkFolder;
    std::pair<float, float> m_DisplayedSpan;
    StationScanCache* m_pCache;
    std::vector<StationFileHeader> m_Stations;
    std::vector<ReportMonth> m_Months;

    wxListCtrl* m_pStations = nullptr;
    wxStaticText* m_pMonthLabel = nullptr;
    wxChoice* m_pMonthOrEvent = nullptr;
    CDateControl* m_pStartDate = nullptr;
    CDateControl* m_pEndDate = nullptr;
    wxChoice* m_pTimeSpan = nullptr;
    CTimeOfDayControl* m_pStartTime = nullptr;
    CTimeOfDayControl* m_pEndTime = nullptr;
};

// Where a page of pageSize pixels is shown in an area: as large as the area
// holds it whole, its proportions kept, centred. Empty for an empty area or
// page.
wxRect FitReportPage(const wxSize& pageSize, const wxRect& area);

// The page of the viewer: draws the page it is given whole, scaled to fit its
// area, so that every plot shows its whole time axis at any window size.
class CReportPageView : public wxWindow {
public:
    static constexpr int kId = 2305;
    explicit CReportPageView(wxWindow* parent);
    void ShowPage(const ReportPage* page);
    // Where the page is drawn now, in the view's client pixels.
    wxRect GetPageRect() const;

private:
    void OnPaint(wxPaintEvent& event);

    const ReportPage* m_pPage = nullptr;
    ReportPageImages m_Images;
    // The images scaled to their bands, kept while the bands stay.
    std::array<wxBitmap, kReportImages> m_Scaled;
};

// "Report": pages through a report and prints it.
class CViewReportDlg : public wxDialog {
public:
    enum : int {
        IDD = 214,
        IDC_PRINT = 2428,
        IDC_FIRST = 2432,
        IDC_PREVIOUS = 2429,
        IDC_NEXT = 2430,
        IDC_LAST = 2431,
        IDC_PAGE_LABEL = 2433,
        IDC_CLOSE = wxID_CANCEL,  // "Close", also Escape
    };
    // The viewer's size when it opens, held inside the screen's work area.
    static constexpr int kDefaultWidth = 1200, kDefaultHeight = 800;

    CViewReportDlg(wxWindow* parent, const ReportSettings& settings, const std::vector<ReportPage>& pages);

    void ShowReportPage(int page);
    void UpdateNavigationButtons();
    void OnFirstPage();
    void OnPreviousPage();
    void OnNextPage();
    void OnLastPage();
    // The print dialog, then every page on the printer in landscape.
    void OnPrint();

    int GetCurrentPage() const { return m_nCurrentPage; }
    const std::vector<ReportPage>& GetPages() const { return m_Pages; }
    wxStaticText* GetPageLabel() const { return m_pLabel; }
    CReportPageView* GetPageView() const { return m_pView; }

private:
    void GoTo(int page);

    const std::vector<ReportPage>& m_Pages;
    int m_nCurrentPage = 0;
    wxStaticText* m_pLabel = nullptr;
    std::array<wxButton*, 4> m_pNavigation{};  // |<, <, >, >|
    CReportPageView* m_pView = nullptr;
};

// The report on the printer or in a preview: one device page per report
// page, drawn into the printable area.
class CReportPrintout : public wxPrintout {
public:
    explicit CReportPrintout(const std::vector<ReportPage>& pages);
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    const std::vector<ReportPage>& m_Pages;
};
