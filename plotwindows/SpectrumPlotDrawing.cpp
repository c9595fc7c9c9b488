// Drawing the spectrum plot: labels, grids, axes, title, power meter, traces,
// overlays with their legend, and markers.

#include "plotwindows/SpectrumPlotParts.h"

using namespace spectrum_plot_parts;

// --- drawing ----------------------------------------------------------------------------------

wxColour TTessalPlot::PrintColour(COLORREF color) const {
    // White does not show on paper.
    return color == ColorRef(255, 255, 255) ? wxColour(192, 192, 192) : Colour(color);
}

// Makes the fonts on first use and again when the readout height or the marker thickness differs
// from what they were made for. With a readout height of 12 and thick markers, the marker font is
// 14 high and the column heads 10; with a height of 7 the heads stop at the minimum of 6.
const TTessalPlot::DrawingFonts& TTessalPlot::Fonts() {
    const bool thick = m_POptions && m_POptions->DrawThickMarkers != 0;
    if (m_Fonts.readoutHeight != m_nReadoutFontHeight || m_Fonts.thickMarkers != thick || !m_Fonts.marker.IsOk()) {
        m_Fonts.readoutHeight = m_nReadoutFontHeight;
        m_Fonts.thickMarkers = thick;
        m_Fonts.marker = MakePixelFont("Arial", m_nReadoutFontHeight + (thick ? 2 : 0));
        m_Fonts.columnHead = MakePixelFont("Arial", std::max(m_nReadoutFontHeight - 2, 6));
        // wxFont shares its data until one copy is changed, so underlining this copy leaves the
        // readout font as it was.
        m_Fonts.underlined = m_hReadoutFont;
        m_Fonts.underlined.SetUnderlined(true);
    }
    return m_Fonts;
}

// Draws one line clipped to clip. The printStyle argument counts only when printing: 0 is solid
// and 1 to 4 pick the dash patterns below. On the screen each line is solid, whatever is passed.
void TTessalPlot::DrawPolyline(wxDC& dc, const std::vector<PlotPoint>& points, const wxColour& colour, int width,
                               const PixelRect& clip, int printStyle) {
    // A line needs two points. This also covers tables that are empty, such as an overlay slot
    // with nothing in it.
    if (points.size() < 2) return;
    wxDCClipper clipper(dc, ToWxRect(clip));
    wxPen pen(colour, width);
    if (m_bPrinting && printStyle != 0) {
        // Static because wxPen keeps the pointer and does not copy the array, so the dashes must
        // outlive the pen. The values alternate between dash and gap.
        static const wxDash kDashDotDot[] = {6, 2, 1, 2, 1, 2};
        switch (printStyle) {
        case 1: pen.SetStyle(wxPENSTYLE_LONG_DASH); break;
        case 2: pen.SetStyle(wxPENSTYLE_DOT); break;
        case 3: pen.SetStyle(wxPENSTYLE_DOT_DASH); break;
        case 4:
            pen.SetStyle(wxPENSTYLE_USER_DASH);
            pen.SetDashes(6, kDashDotDot);
            break;
        default: break;
        }
    }
    dc.SetPen(pen);
    const auto draw = [&dc](const std::vector<PlotPoint>& part) {
        std::vector<wxPoint> wx;
        wx.reserve(part.size());
        for (const PlotPoint& p : part) wx.emplace_back(p.x, p.y);
        dc.DrawLines(static_cast<int>(wx.size()), wx.data());
    };
    // On a printer without colour each piece from SplitPolylineInHalves is sent as its own
    // DrawLines call; otherwise the whole line goes in one.
    if (m_bPrinting && !IsColorDevice(dc)) {
        for (const auto& half : SplitPolylineInHalves(points)) draw(half);
    } else {
        draw(points);
    }
}

void TTessalPlot::PaintLabels(wxDC& dc, int flag, const PixelRect& client) {
    TPlotBase::PaintLabels(dc, flag, client);
    // The top edit stands for all the strip's controls: when it exists, the range edit and the
    // peak hold list are used below without a test, so they have to be created together.
    if (m_bPrinting || !m_POptions || !m_POptions->ShowToolbar || !m_PPlotTopEdit) return;
    dc.SetFont(m_hReadoutFont);
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const auto right = [&](const char* text, const wxRect& control) {
        const wxSize size = dc.GetTextExtent(text);
        // The text ends 3 pixels left of its control and is centred on its height. For a control
        // at x 100, y 10 and 20 high, a text of 40 by 12 is drawn at 57, 14.
        dc.DrawText(text, control.x - 3 - size.x, control.y + (control.height - size.y) / 2);
    };
    right("Plot Top:", m_PPlotTopEdit->GetRect());
    right(PlotRangeLabel(AmpScaleType()), m_PPlotRangeEdit->GetRect());
    right("Peak Hold:", m_PPeakHoldList->GetRect());
}

// Puts the static picture down first, then the live parts, then the base class's extras on top. On
// the screen the static picture is kept in a bitmap, so a live redraw can restore a piece of it
// without drawing the labels again; on paper it is drawn directly.
void TTessalPlot::Paint(wxDC& dc, int flag, const PixelRect& clip) {
    if (!m_PSpectrum1 || !m_POptions) {
        TPlotBase::Paint(dc, flag, clip);
        return;
    }
    const wxSize size = GetClientSize();
    if (m_bPrinting) {
        PaintStatic(dc);
    } else {
        // The axes, labels and legends change only with the layout. A live
        // redraw of an area fills it and draws its grid and level ticks again
        // (all of the static picture inside it, cheaper than copying it); of
        // a smaller part it copies back only that piece of the static picture
        // (the DC is clipped to the part; a Blit would copy it twice).
        // Parts of the areas (where the trace lines were and are) are drawn
        // the same way, the DC clipped to them.
        const bool live = m_bLiveUpdate && m_StaticLayer.IsOk() && m_StaticLayer.GetSize() == size;
        int backdrop = 0;
        // Only a clip exactly equal to an area counts as a redraw of that area. Outside a live
        // redraw the loop does not run, and backdrop stays 0.
        for (int area = 1; live && area <= m_nAreaCount; ++area) {
            if (clip == Area(area)) backdrop = area;
        }
        if (live && PartsBeingDrawn() != nullptr) {
            // The static picture back in each part (one copy costs less than
            // the grid lines across it); then the lines are drawn over the
            // areas as a full redraw draws them. Outside the parts they draw
            // only what is there already: no trace line was or is there, and
            // the overlays are the same.
            for (const PixelRect& part : *PartsBeingDrawn()) {
                dc.SetClippingRegion(ToWxRect(part));
                dc.DrawBitmap(m_StaticLayer, 0, 0, false);
                // Clipping regions in wx intersect with the one already set. Without this reset, a
                // second part lying apart from the first would be clipped away entirely.
                dc.DestroyClippingRegion();
            }
        } else if (backdrop != 0) {
            // The order matters: the fill covers all of the area, so the grid and the inner pixel
            // of each tick must follow it.
            FillArea(dc, backdrop);
            PaintGrids(dc, backdrop);
            PaintLevelTicks(dc, backdrop);
        } else {
            // Any redraw that is not live renews the whole layer, even at the same size, because
            // colours, labels or settings may have changed. The bitmap itself is replaced only
            // when it is missing or the window's size differs.
            if (!live) {
                if (!m_StaticLayer.IsOk() || m_StaticLayer.GetSize() != size) m_StaticLayer = wxBitmap(size, 24);
                // The memory DC lives only in this block. On Windows a bitmap can be selected into
                // one DC at a time, so it must be let go before DrawBitmap uses it below.
                wxMemoryDC layer(m_StaticLayer);
                DisableAntialiasing(layer);
                layer.SetBackground(wxBrush(Colour(kPlotBackgroundColor)));
                layer.Clear();
                PaintStatic(layer);
            }
            dc.DrawBitmap(m_StaticLayer, 0, 0, false);
        }
    }
    // Drawn after the backdrop in each case, printing included, because the traces, levels and
    // bars are not part of the static picture.
    PaintDynamic(dc, clip);
    TPlotBase::PaintExtras(dc, flag, clip);
}

// Draws what stays the same between live redraws, either into the static layer or straight to the
// printer. Anything that changes with the data belongs in PaintDynamic; drawn here, it would stay
// frozen in the layer.
void TTessalPlot::PaintStatic(wxDC& dc) {
    const wxSize size = GetClientSize();
    // PaintAxes and PaintPowerMeterScale fill this list again as they write their labels. Printing
    // leaves it alone, so it goes on describing the picture on the screen.
    if (!m_bPrinting) m_DrawnTexts.clear();
    TPlotBase::Paint(dc, 1, {0, 0, size.x, size.y});
    dc.SetFont(m_hReadoutFont);
    for (int area = 1; area <= m_nAreaCount; ++area) {
        if (!m_bPrinting) FillArea(dc, area);
        PaintTitle(dc, area);
        PaintGrids(dc, area);
        PaintAxes(dc, area);
        if (m_POptions->ShowPowerMeter) PaintPowerMeterScale(dc, area);
        // On paper the legend is printed even when the overlay controls are hidden, since it names
        // the printed lines.
        if (m_POptions->ShowOverlayControls || m_bPrinting) PaintOverlayLegend(dc, area);
    }
    // The axis titles.
    dc.SetTextForeground(m_bPrinting ? *wxBLACK : *wxWHITE);
    const std::string xTitle = m_bQuefrency ? "Quefrency (msec)" : "Frequency (Hz)";
    const wxSize xSize = dc.GetTextExtent(xTitle);
    if (m_bPrinting) {
        const PixelRect last = Area(m_nAreaCount);
        dc.DrawText(xTitle, (last.left + last.right - xSize.x) / 2, last.bottom + m_nReadoutFontHeight + 50);
    } else {
        dc.DrawText(xTitle, (size.x - xSize.x) / 2, size.y - m_nReadoutFontHeight - 2);
    }
    const int processing = m_PProcessing ? m_PProcessing->ChannelProcessing : 0;
    // Later tests win: the analyser's unit is replaced by the coherence title, and either one by
    // the velocity title.
    std::string yTitle = m_PSpectrum1->GetSpectralUnitName(false);
    if (IsCoherenceArea(processing, 1)) yTitle = "Coherence";
    if (IsVelocityDisplay()) yTitle = "Velocity micro-m/s";
    const wxSize ySize = dc.GetTextExtent(yTitle);
    const PixelRect& plot = m_Areas.PlotArea;
    const int yMiddle = (plot.top + plot.bottom) / 2 + 6;
    // On paper the title stands 0.65 inch left of the plot, for example 390 pixels at 600 per
    // inch.
    const int yX = m_bPrinting ? plot.left - static_cast<int>(0.65 * dc.GetPPI().x) : 4;
    // Text turned by 90 degrees runs upwards from its start, so it starts half its length below
    // the middle. With the plot from 40 to 340 the middle is 196, and a title 80 long starts at
    // 236.
    dc.DrawRotatedText(yTitle, yX, yMiddle + ySize.x / 2, 90.0);
    // The window of channel 0 closes its bottom row with a line.
    if (!m_bPrinting && m_nChannel == 0) {
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    }
}

void TTessalPlot::PaintDynamic(wxDC& dc, const PixelRect& clip) {
    dc.SetFont(m_hReadoutFont);
    // A live redraw of one part draws only what can reach it: the areas'
    // traces, the overall levels above them and the meters' bars beside
    // them each lie within their own live part, and the changed parts of the
    // areas lie within the areas.
    const auto reaches = [&](const PixelRect& r) {
        // Outside a live redraw everything is drawn, whatever the clip.
        if (!m_bLiveUpdate) return true;
        // While changed parts are drawn, the level and bar rectangles are turned away here because
        // neither equals an area; they are painted in the pass for their own live part.
        if (PartsBeingDrawn() != nullptr && !IsAnArea(r)) return false;
        return r.Intersects(clip);
    };
    for (int area = 1; area <= m_nAreaCount; ++area) {
        const PixelRect r = Area(area);
        if (reaches(r)) {
            PaintTraces(dc, area);
            // Filled band bars hide the grid, so it is drawn again over them, and before the
            // overlays and markers so that those stay on top.
            if (IsBandScale() && m_POptions->PlotType == PlotTypeBar) PaintGrids(dc, area);
            PaintOverlays(dc, area);
            PaintMarkers(dc, area);
        }
        if (reaches(OverallLevelRect(r))) PaintOverallLevel(dc, area);
        if (m_POptions->ShowPowerMeter && reaches(PowerMeterBarsRect(r))) PaintPowerMeterBars(dc, area);
    }
}

bool TTessalPlot::IsAnArea(const PixelRect& r) const {
    for (int area = 1; area <= m_nAreaCount; ++area) {
        if (r == Area(area)) return true;
    }
    return false;
}

PixelRect TTessalPlot::OverallLevelRect(const PixelRect& area) const {
    // Has to cover the text that PaintOverallLevel writes. With a font height of 12 and an area
    // top of 60 it runs from 44 to 60, and the text starts at 45. It spans the full width because
    // the old text may have been longer than the new.
    return {area.left, area.top - m_nReadoutFontHeight - 4, area.right, area.top};
}

// These are the screen edges that PaintPowerMeterBars works out, 10 + 2 and 30 - 2 pixels right of
// the area. The two must change together, or a live redraw would leave old bar pixels behind.
PixelRect TTessalPlot::PowerMeterBarsRect(const PixelRect& area) { return {area.right + 12, area.top, area.right + 28, area.bottom}; }

// Grid lines sit at the axis labels' positions, counted from the area's left and top edges, so
// lines and ticks agree. A label without text still gets its line. A coherence area takes its
// levels from a table of its own.
void TTessalPlot::PaintGrids(wxDC& dc, int area) {
    const PixelRect r = Area(area);
    dc.SetPen(wxPen(m_bPrinting ? wxColour(128, 128, 128) : Colour(m_POptions->GridColor)));
    if (m_POptions->GridXEnabled) {
        for (const AxisLabel& label : m_FreqLabels) {
            const int x = r.left + label.position;
            dc.DrawLine(x, r.top, x, r.bottom);
        }
    }
    if (m_POptions->GridYEnabled) {
        const int processing = m_PProcessing ? m_PProcessing->ChannelProcessing : 0;
        const auto& labels = IsCoherenceArea(processing, area) ? m_CoherenceLabels : m_LevelLabels;
        for (const AxisLabel& label : labels) {
            const int y = r.top + label.position;
            dc.DrawLine(r.left, y, r.right, y);
        }
    }
}

void TTessalPlot::FillArea(wxDC& dc, int area) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Colour(m_POptions->BackgroundColor)));
    dc.DrawRectangle(ToWxRect(Area(area)));
}

void TTessalPlot::PaintLevelTicks(wxDC& dc, int area) {
    const PixelRect r = Area(area);
    const int processing = m_PProcessing ? m_PProcessing->ChannelProcessing : 0;
    dc.SetPen(wxPen(m_bPrinting ? *wxBLACK : *wxWHITE));
    for (const AxisLabel& label : IsCoherenceArea(processing, area) ? m_CoherenceLabels : m_LevelLabels) {
        const int y = r.top + label.position;
        // DrawLine leaves out its end point: with the area's left edge at 50 the tick covers
        // pixels 50, 49 and 48. Pixel 50 lies inside the area, which is why filling the area
        // erases it.
        dc.DrawLine(r.left, y, r.left - 3, y);
    }
}

void TTessalPlot::PaintAxes(wxDC& dc, int area) {
    const PixelRect r = Area(area);
    const wxColour text = m_bPrinting ? *wxBLACK : *wxWHITE;
    dc.SetTextForeground(text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int processing = m_PProcessing ? m_PProcessing->ChannelProcessing : 0;
    const auto& levels = IsCoherenceArea(processing, area) ? m_CoherenceLabels : m_LevelLabels;
    // The ticks first (the one pixel of each inside the area is drawn again
    // with it by a live redraw), then the labels left of them.
    PaintLevelTicks(dc, area);
    dc.SetPen(wxPen(text));
    for (const AxisLabel& label : levels) {
        const int y = r.top + label.position;
        // A label with empty text keeps its tick but writes nothing.
        if (label.text.empty()) continue;
        const wxSize size = dc.GetTextExtent(label.text);
        // Right-aligned against the axis, 6 pixels from it on the screen. With the area's left
        // edge at 60, a text 30 wide starts at 24.
        const int x = (m_bPrinting ? r.left - 80 : r.left - 6) - size.x;
        dc.DrawText(label.text, x, y - size.y / 2);
        if (!m_bPrinting) m_DrawnTexts.push_back({label.text, {x, y - size.y / 2, x + size.x, y - size.y / 2 + size.y}});
    }
    // Frequency labels under the single plot rectangle, or under area 2.
    if (area != m_nAreaCount) return;
    // The ticks start below the space of the scroll bar, which lies directly under the area.
    const int base = r.bottom + GetScrollBarHeight();
    std::optional<int> meterLabel;
    // On the screen the power meter's name is written in the same row as these labels, so its left
    // edge is handed to FrequencyLabelRect when each label is placed.
    if (m_POptions->ShowPowerMeter && !m_bPrinting) meterLabel = PowerMeterLabelLeft(r);
    for (const AxisLabel& label : m_FreqLabels) {
        const int x = r.left + label.position;
        dc.DrawLine(x, base, x, base + 3);
        if (label.text.empty()) continue;
        const wxSize size = dc.GetTextExtent(label.text);
        const PixelRect at = FrequencyLabelRect(x, base + 3 + (m_bPrinting ? 20 : 0), size.x, size.y, meterLabel);
        dc.DrawText(label.text, at.left, at.top);
        if (!m_bPrinting) m_DrawnTexts.push_back({label.text, at});
    }
}

// The title shares its row with the overall level, which PaintOverallLevel writes at the left
// edge, and with the density unit at the right. With both present it goes in the middle; with only
// the level, to the right; with only the unit, to the left; with neither, in the middle.
void TTessalPlot::PaintTitle(wxDC& dc, int area) {
    SpectralData* trace = TraceOf(area);
    if (!trace || !m_PScaling) return;
    const PixelRect r = Area(area);
    const int y = r.top - m_nReadoutFontHeight - 3;
    dc.SetTextForeground(m_bPrinting ? *wxBLACK : *wxWHITE);
    const std::string title = trace->GetTitle();
    const wxSize titleSize = dc.GetTextExtent(wxString::FromUTF8(title));
    const bool rms = m_POptions->ShowRMSLevel != 0;
    if (m_PScaling->SpectralDensityFlag) {
        const std::string psd = m_PScaling->SpectralDensityType == 0 ? "PSD: Units^2/Hz" : "PSD: Units/sqrt(Hz)";
        dc.DrawText(psd, r.right - dc.GetTextExtent(psd).x, y);
        dc.DrawText(wxString::FromUTF8(title), rms ? (r.left + r.right - titleSize.x) / 2 : r.left, y);
    } else {
        dc.DrawText(wxString::FromUTF8(title), rms ? r.right - titleSize.x : (r.left + r.right - titleSize.x) / 2, y);
    }
}

void TTessalPlot::PaintOverallLevel(wxDC& dc, int area) {
    SpectralData* trace = TraceOf(area);
    if (!m_POptions->ShowRMSLevel || !trace || !m_PScaling) return;
    const PixelRect r = Area(area);
    // Read from the analyser at each paint and summed over the visible bins, so it follows both
    // the data and the zoom.
    const float level =
        trace->GetTotalPower(m_nVisibleStart, m_nVisibleEnd, static_cast<std::int16_t>(AmpScaleType()), -1);
    dc.SetTextForeground(m_bPrinting ? *wxBLACK : *wxWHITE);
    dc.DrawText(OverallLevelText(m_PScaling->StandardWeighting, level), r.left, r.top - m_nReadoutFontHeight - 3);
}

// Draws the meter's frame, background, scale and name, which belong to the static picture. The
// bars are left to PaintPowerMeterBars, so a live redraw can change them alone.
void TTessalPlot::PaintPowerMeterScale(wxDC& dc, int area) {
    const PixelRect r = Area(area);
    const int ppi = m_bPrinting ? dc.GetPPI().x : 0;
    // On paper the meter is placed by resolution: at 600 pixels per inch it runs from 75 to 150
    // right of the area. On the screen its right edge is 30 pixels from the area.
    const int left = m_bPrinting ? r.right + ppi / 8 : PowerMeterLabelLeft(r);
    const int right = r.right + (m_bPrinting ? ppi / 4 : 30);
    const int scroll = GetScrollBarHeight();
    // The frame lies one pixel outside the meter and reaches down past the scroll bar's height,
    // while the background fill below covers only the height of the area.
    Draw3DFrame(dc, {left - 1, r.top - 1, right + 1, r.bottom + 1 + scroll}, 1);
    if (!m_bPrinting) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(m_POptions->BackgroundColor)));
        dc.DrawRectangle(left, r.top, right - left, r.Height());
    }
    const wxColour text = m_bPrinting ? *wxBLACK : *wxWHITE;
    dc.SetPen(wxPen(text));
    dc.SetTextForeground(text);
    const int processing = m_PProcessing ? m_PProcessing->ChannelProcessing : 0;
    const auto& levels = IsCoherenceArea(processing, area) ? m_CoherenceLabels : m_LevelLabels;
    // The same label table as the level axis on the left, so a bar can be read at the same heights
    // as the trace.
    for (const AxisLabel& label : levels) {
        const int y = r.top + label.position;
        dc.DrawLine(right, y, right + 3, y);
        if (label.text.empty()) continue;
        const wxSize size = dc.GetTextExtent(label.text);
        dc.DrawText(label.text, right + (m_bPrinting ? 60 : 6), y - size.y / 2);
        if (!m_bPrinting) {
            const PixelRect at{right + 6, y - size.y / 2, right + 6 + size.x, y - size.y / 2 + size.y};
            m_DrawnTexts.push_back({label.text, at});
        }
    }
    const char* name = PowerLabel(m_PScaling ? m_PScaling->TotalPowerWeighting : 0);
    const int nameTop = r.bottom + scroll + 3 + (m_bPrinting ? 20 : 0);
    dc.DrawText(name, left, nameTop);
    if (!m_bPrinting) {
        const wxSize size = dc.GetTextExtent(name);
        m_DrawnTexts.push_back({name, {left, nameTop, left + size.x, nameTop + size.y}});
    }
}

void TTessalPlot::PaintPowerMeterBars(wxDC& dc, int area) {
    const auto& meter = m_Meter[Index(area)];
    if (!meter) return;
    const PixelRect r = Area(area);
    const int ppi = m_bPrinting ? dc.GetPPI().x : 0;
    // The bars stay 2 pixels inside the meter's sides. On the screen they run from 12 to 28 right
    // of the area, as PowerMeterBarsRect expects.
    const int left = r.right + (m_bPrinting ? ppi / 8 : 10) + 2;
    const int right = r.right + (m_bPrinting ? ppi / 4 : 30) - 2;
    // A printer without colour gets black outlines, so the live bar does not hide the peak bar.
    const bool outlines = m_bPrinting && !IsColorDevice(dc);
    const auto bar = [&](int height, const wxColour& colour) {
        dc.SetPen(wxPen(outlines ? *wxBLACK : colour));
        dc.SetBrush(outlines ? *wxTRANSPARENT_BRUSH : wxBrush(colour));
        // Heights are measured upwards from the area's bottom. With the bottom at 340, a height of
        // 100 fills rows 240 to 338.
        dc.DrawRectangle(left, r.bottom - height, right - left, height - 1);
    };
    // The peak bar goes first. Drawn after the live bar, it would cover it wherever the two
    // overlap.
    if (IsPeakHoldOn()) bar(meter->peak, m_bPrinting ? PrintColour(m_POptions->PeakColor) : Colour(m_POptions->PeakColor));
    bar(meter->live, m_bPrinting ? PrintColour(m_POptions->LineColor) : Colour(m_POptions->LineColor));
}

void TTessalPlot::PaintTraces(wxDC& dc, int area) {
    const auto a = Index(area);
    const PixelRect clip = m_nAreaCount == 1 ? m_Areas.PlotArea : Area(area);
    const bool colour = !m_bPrinting || IsColorDevice(dc);
    const wxColour peak = m_bPrinting ? (colour ? PrintColour(m_POptions->PeakColor) : *wxBLACK)
                                      : Colour(m_POptions->PeakColor);
    const wxColour line = m_bPrinting ? (colour ? PrintColour(m_POptions->LineColor) : *wxBLACK)
                                      : Colour(m_POptions->LineColor);
    const int peakWidth = m_bPrinting ? 4 : (m_POptions->DrawThickPeakHold ? 2 : 1);
    const int lineWidth = m_bPrinting ? 4 : (m_POptions->DrawThickSpectrum ? 2 : 1);
    // Only the screen fills the band bars. In print the same tables are drawn as outlines by
    // DrawPolyline further down.
    if (!m_bPrinting && IsBandScale() && m_POptions->PlotType == PlotTypeBar) {
        // Band bars are filled on the screen.
        wxDCClipper clipper(dc, ToWxRect(clip));
        dc.SetPen(*wxTRANSPARENT_PEN);
        // Held peaks are drawn before the trace in both branches, so the current spectrum stays
        // visible where they coincide.
        if (IsPeakHoldOn()) {
            dc.SetBrush(wxBrush(peak));
            for (const PixelRect& bar : BandBarRects(m_PeakPoints[a])) {
                dc.DrawRectangle(bar.left, bar.top, bar.Width() + 1, bar.Height());
            }
        }
        dc.SetBrush(wxBrush(line));
        for (const PixelRect& bar : BandBarRects(m_TracePoints[a])) {
            dc.DrawRectangle(bar.left, bar.top, bar.Width() + 1, bar.Height());
        }
        return;
    }
    if (IsPeakHoldOn()) DrawPolyline(dc, m_PeakPoints[a], peak, peakWidth, clip, 0);
    DrawPolyline(dc, m_TracePoints[a], line, lineWidth, clip, 0);
}

// Draws the shown slots in order, so a later slot lies over an earlier one. The lines come ready
// from m_POverlayPoints; nothing is scaled here.
void TTessalPlot::PaintOverlays(wxDC& dc, int area) {
    const auto t = Index(area);
    const PixelRect clip = Area(area);
    const bool colour = !m_bPrinting || IsColorDevice(dc);
    const int width = m_bPrinting ? 4 : (m_POptions->DrawThickOverlays ? 2 : 1);
    for (int n = 0; n < kOverlaySlots; ++n) {
        const auto s = static_cast<std::size_t>(n);
        const OverlaySlotSettings& slot = m_POptions->Overlays[s];
        // Each slot has one show flag per trace, but its colour is shared by both.
        if ((area == 1 ? slot.Show1 : slot.Show2) == 0) continue;
        const wxColour c = m_bPrinting ? (colour ? PrintColour(slot.OverlayColor) : *wxBLACK) : Colour(slot.OverlayColor);
        // On paper in black and white slots 1 to 4 are dashed, dotted,
        // dash-dotted and dash-dot-dotted.
        const int style = colour ? 0 : (n < 4 ? n + 1 : 0);
        DrawPolyline(dc, m_POverlayPoints[t][s], c, width, clip, style);
    }
}

void TTessalPlot::PaintOverlayLegend(wxDC& dc, int area) {
    const PixelRect r = Area(area);
    const auto t = Index(area);
    const int h = m_nReadoutFontHeight;
    // The leading colons are needed: the class has a member of the same name, which would
    // otherwise hide the free function.
    const OverlayControlsLayout controls = ::LayoutOverlayControls(r, m_Areas.PlotArea, m_POptions->ShowPowerMeter != 0);
    const OverlayLegendLayout legend =
        LayoutOverlayLegend(r, controls, m_Margins.Right, m_POptions->ShowPowerMeter != 0, h);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (!m_bPrinting) {
        // The heading is written once, above the first area's legend, even when two areas are
        // shown.
        if (area == 1) {
            dc.SetFont(Fonts().underlined);
            dc.SetTextForeground(*wxWHITE);
            const wxSize size = dc.GetTextExtent("Overlays");
            dc.DrawText("Overlays", legend.heading.x - size.x / 2, legend.heading.y);
            dc.SetFont(m_hReadoutFont);
        }
        for (int n = 0; n < kOverlaySlots; ++n) {
            const auto s = static_cast<std::size_t>(n);
            // On the screen each slot's name is written in its colour, shown or not, because the
            // rows line up with the slots' controls.
            dc.SetTextForeground(Colour(m_POptions->Overlays[s].OverlayColor));
            dc.DrawText(wxString::FromUTF8(m_OverlayNames[t][s]), legend.rows[s].x, legend.rows[s].y);
        }
        // The column heads, written upwards above the buttons and boxes.
        dc.SetFont(Fonts().columnHead);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawRotatedText("Set", legend.set.x, legend.set.y, 90.0);
        dc.DrawRotatedText("On", legend.on.x, legend.on.y, 90.0);
        // PaintStatic sets the readout font once, before its loop over the areas, so it has to be
        // put back here for the next area's title and axes.
        dc.SetFont(m_hReadoutFont);
        return;
    }
    // Printed: only the shown slots, each with a short line of its style.
    const wxSize ppi = dc.GetPPI();
    const bool colour = IsColorDevice(dc);
    // The printed list starts at the first show box and moves down only after a slot that is
    // printed, so hidden slots leave no gap. At 600 pixels per inch a row is 90 high.
    int y = controls.showBox[0].top;
    for (int n = 0; n < kOverlaySlots; ++n) {
        const auto s = static_cast<std::size_t>(n);
        const OverlaySlotSettings& slot = m_POptions->Overlays[s];
        if ((area == 1 ? slot.Show1 : slot.Show2) == 0) continue;
        const wxColour c = colour ? PrintColour(slot.OverlayColor) : *wxBLACK;
        const int x = controls.showBox[0].left;
        DrawPolyline(dc, {{x + static_cast<int>(0.55 * ppi.x), y + static_cast<int>(0.1 * ppi.y)},
                          {x + static_cast<int>(0.58 * ppi.x), y + static_cast<int>(0.1 * ppi.y)}},
                     c, 4, {0, 0, 100000, 100000}, colour ? 0 : (n == 6 ? 4 : n % 4 + 1));
        dc.SetTextForeground(c);
        dc.DrawText(wxString::FromUTF8(m_OverlayNames[t][s]), x + static_cast<int>(0.6 * ppi.x), y);
        y += static_cast<int>(0.15 * ppi.y);
    }
}

// Draws each enabled marker as a triangle, a stem and a framed label, and on the screen keeps
// where they were drawn. Values are read from the analyser at each paint, so the markers follow
// the live data.
void TTessalPlot::PaintMarkers(wxDC& dc, int area) {
    SpectralData* trace = TraceOf(area);
    if (!trace || !m_PMarkers) return;
    if (std::none_of(m_PMarkers->MarkerEnable.begin(), m_PMarkers->MarkerEnable.end(), [](auto on) { return on != 0; })) {
        return;
    }
    const PixelRect r = Area(area);
    const LevelScale scale = ScaleOf(area);
    // Positions are kept in three sets: 2 for the single area, and 0 and 1 for areas 1 and 2 when
    // both are shown. Sharing a set would mix positions from different layouts.
    const int set = m_nAreaCount == 1 ? 2 : (area == 2 ? 1 : 0);
    const bool thick = m_POptions->DrawThickMarkers != 0;
    const wxColour colour = m_bPrinting && !IsColorDevice(dc) ? *wxBLACK : Colour(m_POptions->MarkerColor);
    // The clipper is optional so that it exists only on the screen; it stays in force until the
    // method returns.
    std::optional<wxDCClipper> clipper;
    if (!m_bPrinting) clipper.emplace(dc, ToWxRect(r));
    dc.SetPen(wxPen(colour, (!m_bPrinting && thick) ? 2 : (m_bPrinting ? 2 : 1)));
    // The label's frame is drawn after its text, so the brush must be transparent or the frame
    // would cover it.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Must match the height that Fonts gives the marker font, because the label's top and frame
    // are worked out from it.
    const int fontHeight = m_nReadoutFontHeight + (thick ? 2 : 0);
    dc.SetFont(Fonts().marker);
    dc.SetTextForeground(colour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Markers sit on the held peaks only when their own flag asks for it and peak hold is on;
    // otherwise they take the current spectrum.
    const bool markHeld = m_PMarkers->PeakHoldFlag != 0 && IsPeakHoldOn();
    const bool velocity = area == 1 && IsVelocityDisplay();
    for (int n = 0; n < kMarkers; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (m_PMarkers->MarkerEnable[i] == 0) continue;
        const float frequency = m_PMarkers->MarkerFreq[i];
        const float value = MarkerValue(*trace, frequency, velocity, markHeld);
        const std::optional<PlotPoint> tip = MarkerTip(m_Columns, r, frequency, value, scale);
        if (!tip) break;  // a logarithmic scale upside down: no more markers
        const std::vector<PlotPoint> triangle = MarkerTriangle(*tip);
        // Testing k + 1 against the size is also right for an empty list, where size() - 1 would
        // wrap round to a huge number.
        for (std::size_t k = 0; k + 1 < triangle.size(); ++k) {
            dc.DrawLine(triangle[k].x, triangle[k].y, triangle[k + 1].x, triangle[k + 1].y);
        }
        const auto stem = MarkerStem(*tip);
        dc.DrawLine(stem.first.x, stem.first.y, stem.second.x, stem.second.y);
        // Printing skips this, because printer coordinates would replace the positions of the
        // picture on the screen.
        if (!m_bPrinting) m_MarkerPos[static_cast<std::size_t>(set)][i] = *tip;
        const std::string text =
            MarkerLabelText(m_PMarkers->LabelType[i], frequency, value, AmpScaleType() == 1, m_PMarkers->CustomLabel[i]);
        if (text.empty()) continue;
        const wxSize size = dc.GetTextExtent(wxString::FromUTF8(text));
        dc.DrawText(wxString::FromUTF8(text), tip->x - size.x / 2, MarkerLabelTop(*tip, fontHeight));
        const PixelRect frame = MarkerLabelFrame(*tip, fontHeight, size.x, size.y);
        dc.DrawRectangle(frame.left, frame.top, frame.Width(), frame.Height());
        if (!m_bPrinting) m_MarkerLabelRect[static_cast<std::size_t>(set)][i] = frame;
    }
    dc.SetTextForeground(*wxBLACK);
    // PaintOverallLevel runs after this and sets no font of its own, so the readout font must be
    // restored. The break above still gets here, and the early returns happen before the font is
    // changed.
    dc.SetFont(m_hReadoutFont);
}
