/*
 * Shows a small table of live figures in a grid that covers a tool window. A layout pass
 * (SetupGrid and the size rule) sets the row and column counts, the colours and the window size; a
 * values pass (UpdateValues) rewrites texts and title. The layout pass also records which plots
 * have an analyser, and the values pass builds its table from those flags, so it has to follow a
 * layout pass. The environmental kind takes its own path, with a fixed 3 by 2 grid filled from the
 * host's readings.
 */
#include "plotwindows/AnalysisView.h"

#include "widgets/FrameEvents.h"
#include "engine/AnalysisSettings.h"
#include "plotwindows/DataGrid.h"

#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/utils.h>

const SpectrumPlotOptions* AnalysisViewHost::GetSpectrumOptions(int /*plot*/) const {
    // A shared static default gives callers a pointer that is not null and stays valid after the
    // call.
    static const SpectrumPlotOptions none;
    return &none;
}

const ScalingSettings* AnalysisViewHost::GetScaling(int /*plot*/) const {
    static const ScalingSettings none;
    return &none;
}

// Kinds count from the first analysis slot type, so kind 2 becomes type 9, the numbering
// m_nViewType holds.
const char* CAnalysisView::Title(int kind) { return AnalysisViewStartTitle(kind + UTILITY_PEAK_FREQUENCY); }

CAnalysisView::CAnalysisView(wxWindow* parent, AnalysisViewHost& host, int kind, const wxRect& rect)
    : wxFrame(parent, wxID_ANY, kCaption, rect.GetPosition(), rect.GetSize(),
              wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT |
                  wxRESIZE_BORDER),
      m_Host(host),
      m_nViewType(std::clamp(kind, 0, 3) + UTILITY_PEAK_FREQUENCY) {
    // The rectangle is a placeholder; SetupGrid stretches the grid over the client area when
    // InitView runs below.
    m_PGrid = new CDataGrid(this, kGridId, wxRect(0, 0, 100, 20));
    m_PGrid->Show();
    Bind(wxEVT_CLOSE_WINDOW, &CAnalysisView::OnCloseBox, this);
    Bind(wxEVT_SIZE, &CAnalysisView::OnSize, this);
    Bind(wxEVT_VANTOREL_GRID_RIGHT_CLICK, &CAnalysisView::OnGridRightClick, this);
    // Must come last, since it needs the grid. During construction this calls CAnalysisView's own
    // InitView, even if a derived class overrides it.
    InitView();
}

AnalysisViewSources CAnalysisView::Sources() const {
    AnalysisViewSources sources;
    for (std::size_t i = 0; i < 2; ++i) {
        const bool shown = i == 0 ? m_bLeftPlotShown : m_bRightPlotShown;
        // A plot counted as hidden passes null even if it has gained an analyser since; it joins
        // the table at the next CountChannels.
        sources.plots[i] = shown ? m_Host.GetPlotAnalyser(static_cast<int>(i)) : nullptr;
        sources.options[i] = m_Host.GetSpectrumOptions(static_cast<int>(i));
        sources.scaling[i] = m_Host.GetScaling(static_cast<int>(i));
    }
    sources.velocityDisplay = m_Host.IsVelocityDisplay();
    return sources;
}

int CAnalysisView::CountChannels() {
    m_bLeftPlotShown = m_Host.GetPlotAnalyser(0) != nullptr;
    m_bRightPlotShown = m_Host.GetPlotAnalyser(1) != nullptr;
    return (m_bLeftPlotShown ? 1 : 0) + (m_bRightPlotShown ? 1 : 0);
}

void CAnalysisView::InitView() {
    SetTitle(AnalysisViewStartTitle(m_nViewType));
    Relayout();
}

void CAnalysisView::Relayout() {
    if (m_PGrid == nullptr) return;
    // The grid needs its row and column counts first, because the size rule reads them back from
    // its cells.
    SetupGrid();
    const wxSize outer = GetSize();
    ApplySizeRule(outer.x, outer.y);
    UpdateValues();
}

void CAnalysisView::SetupGrid() {
    if (m_PGrid == nullptr) return;
    m_PGrid->SetSize(GetClientSize());
    if (m_nViewType == UTILITY_ENVIRONMENTAL) {
        m_PGrid->SetGridSize(3, 2);
        UpdateEnvironmentValues();
        return;
    }
    // Called for the flags it sets, not its result: Sources reads them on the next line.
    CountChannels();
    const AnalysisTable table = LevelViewTable(m_nViewType, Sources());
    m_PGrid->SetGridSize(table.rows, table.columns);
    for (int r = 0; r < table.rows; ++r) {
        for (int c = 0; c < table.columns; ++c) {
            m_PGrid->SetCellTextColor(r, c, table.textColor[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
        }
    }
    UpdateValues();
}

void CAnalysisView::UpdateValues() {
    if (m_PGrid == nullptr) return;
    if (m_nViewType == UTILITY_ENVIRONMENTAL) {
        UpdateEnvironmentValues();
        return;
    }
    const AnalysisTable table = LevelViewTable(m_nViewType, Sources());
    for (int r = 0; r < table.rows; ++r) {
        for (int c = 0; c < table.columns; ++c) {
            m_PGrid->SetCellText(r, c, table.text[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
        }
    }
    // A table without a title leaves the current one standing.
    if (table.title) SetTitle(wxString::FromUTF8(*table.title));
    // The unit column changes only with the settings; the values redraw.
    m_PGrid->InvalidateColumn(0);
    // Three columns mean two of values before the unit column, so the second needs repainting too.
    if (table.columns == 3) m_PGrid->InvalidateColumn(1);
}

void CAnalysisView::UpdateEnvironmentValues() {
    if (m_PGrid == nullptr) return;
    const AnalysisTable table = EnvironmentViewTable(m_Host.GetEnvironmentReadings());
    for (int r = 0; r < table.rows; ++r) {
        m_PGrid->SetCellText(r, 0, table.text[static_cast<std::size_t>(r)][0]);
        m_PGrid->SetCellText(r, 1, table.text[static_cast<std::size_t>(r)][1]);
    }
    m_PGrid->InvalidateColumn(-1);
}

void CAnalysisView::ApplySizeRule(int outerWidth, int outerHeight) {
    if (m_PGrid == nullptr) return;
    const AnalysisViewSize size =
        AnalysisViewSizeRule(outerWidth, outerHeight, GetClientSize().y, m_PGrid->Cells().Rows(),
                             m_PGrid->Cells().Columns(), m_nViewType == UTILITY_ENVIRONMENTAL);
    m_nRowHeight = size.rowHeight;
    // SetSize can send a size event before it returns. The flag makes OnSize ignore it, so the
    // rule does not call itself again.
    if (size.resizeTo && !m_bSizing) {
        m_bSizing = true;
        SetSize(size.resizeTo->first, size.resizeTo->second);
        m_bSizing = false;
    }
    // Fits the grid to the client area as it is after any resize above.
    m_PGrid->SetSize(GetClientSize());
    Refresh();
}

void CAnalysisView::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (m_PGrid == nullptr || m_bSizing) return;
    const wxSize outer = GetSize();
    ApplySizeRule(outer.x, outer.y);
    SetupGrid();
}

void CAnalysisView::CopyToClipboard() {
    if (m_PGrid == nullptr || !wxTheClipboard->Open()) return;
    wxBusyCursor wait;
    wxTheClipboard->Clear();
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(DataGridClipboardText(m_PGrid->Cells()))));
    wxTheClipboard->Close();
}

void CAnalysisView::OnGridRightClick(wxCommandEvent& event) {
    wxMenu menu;
    menu.Append(kCopyCommand, kCopyItem);
    // The event carries grid pixels while the menu wants the frame's, hence the grid's own
    // position is added.
    const wxPoint at = m_PGrid->GetPosition() + wxPoint(event.GetInt(), static_cast<int>(event.GetExtraLong()));
    if (GetPopupMenuSelectionFromUser(menu, at) == kCopyCommand) CopyToClipboard();
}

void CAnalysisView::OnCloseBox(wxCloseEvent& event) {
    // The holder's toggle records the placement and releases the view.
    CloseThroughOwner(*this, event, GetParent(), wxEVT_VANTOREL_CLOSING_UTILITY);
}
