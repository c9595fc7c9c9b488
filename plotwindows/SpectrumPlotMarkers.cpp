// The spectrum plot's markers and what its cursor reads off the traces.

#include "plotwindows/SpectrumPlotParts.h"

using namespace spectrum_plot_parts;

// --- markers ---------------------------------------------------------------------------

void TTessalPlot::SetMarkerAt(int n, PlotPoint point) {
    // Markers are numbered from 1 and stored from 0; a number outside the range is ignored without
    // a redraw.
    if (n < 1 || n > kMarkers) return;
    RestartTimer();
    const auto i = static_cast<std::size_t>(n - 1);
    // The axis value is stored rather than the pixel, so the marker keeps its frequency when the
    // columns are laid out anew. With the plot's left edge at 60, a pointer at 150 reads column
    // 90.
    m_PMarkers->MarkerFreq[i] = ValueOfColumn(m_Columns, point.x - m_Areas.PlotArea.left);
    m_PMarkers->MarkerEnable[i] = 1;
    RedrawPlot();
}

void TTessalPlot::ClearMarker(int n) {
    if (n < 1 || n > kMarkers) return;
    // Only the flag is cleared; MarkerFreq keeps its last value.
    m_PMarkers->MarkerEnable[static_cast<std::size_t>(n - 1)] = 0;
    RedrawPlot();
}

void TTessalPlot::OnMarkerOptions() {
    RestartTimer();
    // The dialog works on a copy, so cancelling leaves the live table untouched.
    MarkerTable copy = *m_PMarkers;
    TMarkerOptionsDialog dialog(this, &copy);
    if (dialog.ShowModal() != wxID_OK) return;
    *m_PMarkers = copy;
    RedrawPlot();
}

// --- cursor hooks ------------------------------------------------------------------------

float TTessalPlot::GetXValueAt(PlotPoint point) { return ValueOfColumn(m_Columns, point.x - m_Areas.PlotArea.left); }

float TTessalPlot::GetYValueAt(PlotPoint point) {
    const PixelRect area = HitTestPlotArea(point);
    // This early return leaves m_nYReadoutFormat as the previous read set it.
    if (area.IsEmpty() || !m_PSpectrum1) return 0.0f;
    const int index = (m_nAreaCount == 2 && area == m_Areas.Area2) ? 2 : 1;
    float value;
    if (m_POptions->GrabCursorFlag && TraceOf(index)) {
        // With grab on, the value comes from the trace at the pointer's column, and its height
        // inside the area plays no part.
        value = TraceValueAtColumn(m_Columns, point.x - m_Areas.PlotArea.left, LiveRange(index));
    } else {
        // Screen y grows downwards, so the height is measured up from the bottom: bottom 500 and y
        // 420 give 80.
        value = ScaleOf(index).ValueAt(area.bottom - point.y, area.Height());
    }
    m_nYReadoutFormat = YReadoutFormat(AmpScaleType(), value);
    return value;
}

std::uint16_t TTessalPlot::GetHarmonicCount(PlotPoint point) {
    return static_cast<std::uint16_t>(HarmonicCount(GetXValueAt(point), m_POptions->StopFreq));
}

PlotPoint TTessalPlot::GetHarmonicOffset(int n, PlotPoint point) {
    // The multiple is taken on the axis value and then turned into a column, so it holds on a
    // non-linear axis too. A pointer at 50 with n = 3 asks for the column of 150. PlotArea.left is
    // not added back to the result.
    return {ColumnOfValue(m_Columns, static_cast<float>(n) * GetXValueAt(point)), point.y};
}

PlotPoint TTessalPlot::GetLowerSidebandOffset(int n, PlotPoint anchor, PlotPoint point) {
    return {LowerSidebandColumn(m_Columns, GetXValueAt(anchor), GetXValueAt(point), n), point.y};
}

PlotPoint TTessalPlot::GetUpperSidebandOffset(int n, PlotPoint anchor, PlotPoint point) {
    return {UpperSidebandColumn(m_Columns, GetXValueAt(anchor), GetXValueAt(point), n), point.y};
}

void TTessalPlot::SnapCursorToTrace(PlotPoint& point) {
    if (!m_PSpectrum1 || !m_POptions->GrabCursorFlag) return;
    const PixelRect area = HitTestPlotArea(point);
    if (area.IsEmpty()) return;
    const int index = (m_nAreaCount == 2 && area == m_Areas.Area2) ? 2 : 1;
    if (!TraceOf(index)) return;
    // The same read as in GetYValueAt, so the crosshair and the readout agree on the level. Only y
    // is ever changed; x stays where the pointer put it.
    const float value = TraceValueAtColumn(m_Columns, point.x - m_Areas.PlotArea.left, LiveRange(index));
    const std::optional<int> y = SnapToLevel(area, value, ScaleOf(index));
    if (!y || *y == point.y) return;
    point.y = *y;
    // The pointer follows the crosshair (X11); the move it causes lands on
    // the same point and changes nothing.
    if (IsShownOnScreen()) WarpPointer(point.x, point.y);
}
