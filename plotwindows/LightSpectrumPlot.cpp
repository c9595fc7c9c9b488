/*
 * Shows the light sensor's channels as a bar chart inside a small tool window. The window pulls
 * values from the host's sensors into the chart's model and invalidates the chart; the control
 * then lays the model out afresh at each paint and draws the result. Relayout sets the model up
 * before filling it. The sensors are asked for at each use, so they may be absent: the chart then
 * keeps its last values.
 */
#include "plotwindows/LightSpectrumPlot.h"

#include "widgets/Bitmaps.h"
#include "widgets/FrameEvents.h"
#include "engine/EnvironmentSensors.h"
#include "plotwindows/DataGrid.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

// ---- CDataPlot ------------------------------------------------------------------

CDataPlot::CDataPlot(wxWindow* parent, int id, const wxRect& rect)
    : wxControl(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE) {
    // wxBufferedPaintDC needs this style; it also stops the system erasing the background, so
    // DrawItem must cover the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDataPlot::OnPaint, this);
}

void CDataPlot::DrawItem(wxDC& dc, const wxRect& rect) {
    DisableAntialiasing(dc);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const PixelRect item{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    // An empty std::function would throw when called, so without a name source each label becomes
    // an empty string.
    const LightSpectrumLayout layout =
        LayoutLightSpectrum(m_Model, item, [this](int k) { return m_ChannelName ? m_ChannelName(k) : std::string(); });
    const PixelRect& p = layout.plot;

    dc.SetPen(wxPen(face));
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(rect);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(p.left, p.top, p.Width(), p.Height());

    const wxFont font = MakePixelFont("Arial", layout.fontHeight);
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    dc.SetTextBackground(face);
    const auto textSize = [&](const std::string& text) {
        wxCoord w = 0, h = 0, descent = 0;
        dc.GetTextExtent(wxString::FromUTF8(text), &w, &h, &descent);
        return std::array<wxCoord, 3>{w, h, descent};
    };
    // Value axis: grey lines and numbers right-aligned on their baselines.
    dc.SetPen(wxPen(wxColour(0x80, 0x80, 0x80)));
    for (const auto& line : layout.axis) {
        dc.DrawLine(p.left, line.y, p.right, line.y);
        const auto [w, h, descent] = textSize(line.text);
        // DrawText takes the top of the text, so the height above the baseline is subtracted. With
        // y 100, h 12 and descent 3 the top is 96 and the baseline 105, five pixels below the
        // line.
        dc.DrawText(line.text, p.left - 3 - w, line.y + 5 - (h - descent));
    }
    // Channel names, the title and the axis title, centred.
    const auto centred = [&](const std::string& text, PlotPoint at) {
        const auto [w, h, descent] = textSize(text);
        (void)h;
        (void)descent;
        // Only x is centred, and y is the top edge: a text 30 wide at x 100 starts at 85.
        dc.DrawText(wxString::FromUTF8(text), at.x - w / 2, at.y);
    };
    for (const auto& label : layout.labels) centred(label.text, {label.x, p.bottom + 3});
    centred(m_Model.Title(), layout.title);
    centred("Light Channel", layout.xTitle);
    if (!m_Model.IsSensorConnected()) {
        // Solid mode puts the face colour behind the red message, covering the lines under it. The
        // bars are drawn later and would paint over it.
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.SetTextForeground(wxColour(255, 0, 0));
        centred(kLightSensorNotConnected, layout.message);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(*wxBLACK);
    }
    if (m_Model.Series(0).Visible) {
        // Keeps bars inside the black plot area; the clipping ends with this block.
        wxDCClipper clip(dc, wxRect(p.left, p.top, p.Width(), p.Height()));
        const wxColour green(0, 255, 0);
        dc.SetPen(wxPen(green));
        dc.SetBrush(wxBrush(green));
        for (const PixelRect& bar : layout.bars) {
            if (bar.Width() > 0 && bar.Height() > 0) dc.DrawRectangle(bar.left, bar.top, bar.Width(), bar.Height());
        }
    }
}

void CDataPlot::OnPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(this);
    DrawItem(dc, wxRect(GetClientSize()));
}

// ---- CLightSpectrumPlot -------------------------------------------------------------

CLightSpectrumPlot::CLightSpectrumPlot(wxWindow* parent, LightSpectrumHost& host)
    : wxFrame(parent, wxID_ANY, kCaption, wxPoint(300, 300), wxSize(400, 240),
              wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT),
      m_Host(host) {
    m_PPlot = new CDataPlot(this, CDataPlot::kDefaultId, wxRect(0, 0, 100, 20));
    // The names are looked up at layout time through the captured host, which therefore has to
    // outlive the chart.
    m_PPlot->SetChannelNames([&host](int k) {
        const TEnvironmentSensors* sensors = host.GetEnvironmentSensors();
        return sensors != nullptr ? std::string(sensors->GetSpectralChannelName(k)) : std::string();
    });
    m_PPlot->Show();
    Bind(wxEVT_SIZE, &CLightSpectrumPlot::OnSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &CLightSpectrumPlot::OnCloseBox, this);
    // Called from the constructor, this runs this class's InitView even when a derived class
    // overrides it.
    InitView();
}

void CLightSpectrumPlot::InitView() {
    if (m_PPlot == nullptr) return;
    Relayout();
    // The connected state changes only while monitoring runs.
    TEnvironmentSensors* sensors = m_Host.GetEnvironmentSensors();
    if (m_Host.IsMonitoringRunning() && sensors != nullptr) {
        m_PPlot->Model().SetSensorConnected(sensors->IsSpectralSensorOnline());
    }
    UpdateValues();
}

void CLightSpectrumPlot::Relayout() {
    if (m_PPlot == nullptr) return;
    m_PPlot->SetSize(GetClientSize());
    // The set-up comes before UpdateValues so that the values go into a model that is already
    // configured.
    SetUpLightSpectrumChart(m_PPlot->Model());
    UpdateValues();
}

void CLightSpectrumPlot::UpdateValues() {
    if (m_PPlot == nullptr) return;
    const TEnvironmentSensors* sensors = m_Host.GetEnvironmentSensors();
    if (sensors == nullptr) return;
    FillLightSpectrum(m_PPlot->Model(), [sensors](int i) { return sensors->GetSpectralChannelValue(i); });
    m_PPlot->Redraw();
}

void CLightSpectrumPlot::OnSize(wxSizeEvent& event) {
    // Skipping lets wxFrame do its own size handling as well.
    event.Skip();
    Relayout();
}

void CLightSpectrumPlot::OnCloseBox(wxCloseEvent& event) {
    CloseThroughOwner(*this, event, GetParent(), wxEVT_VANTOREL_CLOSING_UTILITY);
}
