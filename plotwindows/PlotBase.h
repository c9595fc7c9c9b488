#pragma once
// TPlotBase: the base of the interactive plot windows (the spectrum plots and
// the time-history plots). The frame and the acquisition step drive a plot
// only through its virtual operations: Recalculate after a change of
// settings, size, day or data, RefreshData with the time of the newest data,
// Print from the print job, UpdateColors, MarkRunning and MarkStopped.
//
// A plot draws its picture into a backing bitmap (Paint on a memory DC); the
// paint handler shows that bitmap and draws the moving parts over it: the
// measurement cursors, the readout labels and the zoom rectangle. Copies,
// bitmap exports and report images come from the bitmap, printing draws the
// picture again on the printer; nothing reads the screen. The geometry is
// plots/PlotGeometry.h. Window thread only.

#include "plots/PlotGeometry.h"
#include "plotwindows/PlotSceneRenderer.h"
#include "records/PlotSettings.h"

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/font.h>
#include <wx/window.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class wxScrollBar;

// What a printer page is: its size in pixels and its pixels per inch.
struct PrintDevice {
    wxSize PageSize;
    wxSize PixelsPerInch;
};

class TPlotBase : public wxWindow {
public:
    // Control id of the horizontal scroll bar under the plot area.
    static constexpr int IDC_PLOT_SCROLLBAR = 201;
    // The longest path a bitmap export takes.
    static constexpr std::size_t kMaxBitmapPath = 259;
    static constexpr const char* kBitmapPathTooLongText =
        "The file name \"%s\" is too long.  A bitmap file name may have at most 259 characters.";
    static constexpr const char* kBitmapNotSavedText = "The bitmap file \"%s\" could not be written.";

    TPlotBase();
    ~TPlotBase() override;

    // --- what the frame and the acquisition step call ---
    // Reloads the plot's colours after a change of the system colours.
    virtual void UpdateColors();
    // Lays the plot out again from its settings, size and data, and redraws.
    virtual void Recalculate();
    // Shows the newest data; timeOfDay in seconds.
    virtual void RefreshData(float timeOfDay);
    // Monitoring started or stopped.
    virtual void MarkRunning();
    virtual void MarkStopped();

    const std::string& GetTitle() const { return m_szTitle; }

    // The scroll bar under the plot area; the layout follows.
    virtual void ShowScrollBar();
    virtual void HideScrollBar();
    bool IsScrollBarShown() const { return m_bScrollBarShown; }
    wxScrollBar* GetScrollBar() const { return m_PScrollBar; }

    // Draws the plot on a printer page inside the options' margins, in
    // printer pixels; nothing when the margins leave no room.
    void Print(wxDC& dc, const PrintOptions& options, bool pageLayout, std::int16_t position,
               const PrintDevice& device);
    void Print(wxDC& dc, const PrintOptions& options, bool pageLayout, std::int16_t position);

    // The picture below the tool strip to the clipboard as a bitmap. False
    // when the clipboard cannot be opened.
    bool CopyBitmapToClipboard();
    // The picture below the tool strip, one row down inside a 1-pixel frame,
    // as a BMP file: to path, or (null) to a file the user chooses. False when
    // nothing was written (cancelled, a path longer than 259 characters,
    // a failed write); a chosen file that fails is also reported.
    bool SaveAsBitmap(const std::filesystem::path* path);
    // What SaveAsBitmap writes, as a bitmap.
    wxBitmap MakeExportBitmap() const;

    // The picture as the plot drew it last (the backing bitmap, without the
    // cursors and labels drawn over it). A hidden plot draws nothing and
    // holds no picture: it draws the whole picture when it shows again.
    const wxBitmap& GetPlotBitmap() const { return m_Backing; }
    // The picture brought up to date first (drawn now when it is missing or
    // behind the data, hidden or not): what copies and exports take.
    const wxBitmap& GetCurrentPlotBitmap();
    // True while the picture is behind the plot's data (a hidden plot).
    bool IsPictureStale() const { return m_bPictureStale; }

    // The area of a point (see HitTestPlotArea in plots/PlotGeometry.h).
    PixelRect HitTestPlotArea(PlotPoint point) const;

    // A sunken frame around a rectangle in the system's 3-D colours (black
    // while printing).
    void Draw3DFrame(wxDC& dc, const PixelRect& rect, int penWidth);

    // The axis label text of a value (plots/PlotText.h).
    static void FormatAxisNumber(float value, char* output, std::size_t size);

    // --- the measurement cursor, as a drag leaves it ---
    bool IsTracking() const { return m_bTracking != 0; }
    bool IsZoomSelect() const { return m_bZoomSelect != 0; }
    float GetCursorX() const { return m_fCursorX; }
    float GetCursorY() const { return m_fCursorY; }

protected:
    // Creates the child window (control id 2) with its title.
    bool CreatePlotWindow(wxWindow* parent, const std::string& title, const wxRect& rect, long style);

    // --- the plots' operations (the base's behaviour unless a plot overrides) ---
    virtual void LayoutPlotAreas();
    virtual void UpdateScrollBar();
    virtual int GetScrollBarHeight() const;
    virtual void TrackZoomRect(int x, int y);
    // A finished zoom drag, normalised; the base ends zoom-select mode.
    virtual void ZoomToRect(const PixelRect& rect);
    virtual void ValidateVisibleRange();
    virtual void UpdateScrollRange();
    virtual void SetPlotAreaCount(int n);
    virtual void ClearZoomRect();
    virtual void PaintBackground(wxDC& dc, int flag, const PixelRect& client);
    virtual void PaintLabels(wxDC& dc, int flag, const PixelRect& client);
    virtual void PaintExtras(wxDC& dc, int flag, const PixelRect& client);
    virtual float GetXValueAt(PlotPoint point);
    virtual float GetYValueAt(PlotPoint point);
    virtual std::uint16_t GetHarmonicCount(PlotPoint point);
    virtual PlotPoint GetHarmonicOffset(int n, PlotPoint point);
    virtual PlotPoint GetLowerSidebandOffset(int n, PlotPoint anchor, PlotPoint point);
    virtual PlotPoint GetUpperSidebandOffset(int n, PlotPoint anchor, PlotPoint point);
    virtual int GetCursorOrientation();
    // May move the point onto the trace ("Pull Cursor To Trace").
    virtual void SnapCursorToTrace(PlotPoint& point);
    virtual void BeginCursorDraw(wxDC& dc);
    virtual void EndCursorDraw(wxDC& dc);
    virtual void InitPlotWindow();
    // Draws the whole picture on dc (the backing bitmap or a printer).
    virtual void Paint(wxDC& dc, int flag, const PixelRect& clip);
    // Lays the plot out on a printer page, printer pixels.
    virtual void LayoutForPrinter(wxDC& dc, PrintOptions options, const PrintDevice& device);
    virtual void GetSelectionRange(float& start, float& end);
    virtual void OnPlotMouseMove(int keys, PlotPoint point);
    // The moving parts drawn over the picture in the paint handler (the
    // base draws the cursors, the readout labels and the zoom rectangle).
    virtual void PaintOverlay(wxDC& dc);

    // Draws Paint into the backing bitmap (sized to the client) and shows it.
    // A plot not shown on the screen draws nothing: its picture is marked
    // stale and drawn whole when it is painted next.
    void RedrawPlot();
    // Draws Paint into part of the backing bitmap only (the DC clipped to
    // part) and shows that part; the whole plot when the bitmap is missing,
    // stale or of another size; nothing while the plot is not shown.
    void RedrawPlotPart(const PixelRect& part);
    // Draws Paint into the backing bitmap for the parts of it that changed
    // and shows them; as RedrawPlotPart otherwise. The DC is not clipped:
    // while Paint runs, PartsBeingDrawn gives the parts, and Paint keeps to
    // them what it changes.
    void RedrawPlotParts(const std::vector<PixelRect>& parts);
    const std::vector<PixelRect>* PartsBeingDrawn() const { return m_pPartsBeingDrawn; }
    // Draws a scene over the backing bitmap inside changed only (an
    // incremental redraw) and shows that part; as RedrawPlotPart otherwise.
    void DrawOnPlot(const PlotScene& scene, const PixelRect& changed);
    // Marks the picture as behind the data without drawing (a hidden plot).
    void MarkPictureStale() { m_bPictureStale = true; }
    // False while the plot is not shown on the screen: what it would draw
    // then is drawn at its next paint.
    bool IsDrawingShown() const;
    // The fonts of the scenes at the current readout font height.
    const SceneFonts& GetSceneFonts();

    void PlaceWatermark();

    // --- mouse ---
    // The left button's handlers; a plot that does more wraps them.
    virtual void OnLeftButtonDown(int keys, PlotPoint point) { OnLButtonDown(keys, point); }
    virtual void OnLeftButtonUp(int keys, PlotPoint point) { OnLButtonUp(keys, point); }
    // Cursors and zoom drags of the base.
    void OnLButtonDown(int keys, PlotPoint point);
    void OnLButtonUp(int keys, PlotPoint point);
    // Key flags of a mouse event: kControlKey, kShiftKey.
    static constexpr int kControlKey = 1;
    static constexpr int kShiftKey = 2;
    static int KeyFlags(const wxMouseEvent& event);
    void SetPlotCursor(const wxCursor& cursor);

    std::string m_szTitle;
    wxFont m_hReadoutFont;
    int m_nReadoutFontHeight = 15;
    bool m_bPrinting = false;
    bool m_bStopped = true;
    wxCursor m_hPlotCursor;
    wxCursor m_hTrackCursor;
    wxCursor m_hArrowCursor;
    wxCursor m_hZoomCursor;
    int m_nPlotAreas = 2;
    PlotAreas m_Areas;
    PixelRect m_rcWatermark;
    PlotMargins m_Margins;
    int m_nXLabelWidth = 60;
    int m_nXLabelHeight = 17;
    int m_nYLabelWidth = 60;
    int m_nYLabelHeight = 17;
    float m_fCursorX = 0.0f;
    float m_fCursorY = 0.0f;
    std::uint8_t m_bDeltaCursor = 0;
    std::uint8_t m_bHarmonicCursors = 0;
    std::uint8_t m_bSidebandCursors = 0;
    int m_bTracking = 0;
    PlotPoint m_ptLastCursor;
    PlotPoint m_ptAnchor;
    float m_fAnchorX = 0.0f;
    float m_fAnchorY = 0.0f;
    std::uint8_t m_bZoomSelect = 0;
    int m_nZoomAxis = 0;
    PixelRect m_rcZoom;
    PixelRect m_rcPressedArea;  // the area a drag started in; points are held to it
    bool m_bScrollBarShown = false;
    wxScrollBar* m_PScrollBar = nullptr;
    int m_nVisibleStart = 0;
    int m_nVisibleEnd = 0;
    int m_nScrollMax = 0;
    int m_nXReadoutFormat = 101;
    int m_nYReadoutFormat = 101;
    std::string m_szXUnits;
    std::string m_szYUnits;
    int m_nSeriesIndex = 0;

private:
    void OnPaintEvent(wxPaintEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnShowEvent(wxShowEvent& event);
    // Draws the whole picture into the backing bitmap, shown or not.
    void DrawWholePicture();
    // Whether a part of the picture may be drawn on its own now: false for a
    // plot not shown (its picture marked stale) and for a picture stale or
    // of another size (drawn whole instead).
    bool CanDrawPartsNow();
    PixelRect WithinClient(const PixelRect& part) const;
    void OnLeftDownEvent(wxMouseEvent& event);
    void OnLeftUpEvent(wxMouseEvent& event);
    void OnMotionEvent(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // Ends a drag: releases the mouse and clears the drag state.
    void EndDrag();
    PlotPoint HoldToPressedArea(PlotPoint point) const;
    void DrawCursorLines(wxDC& dc);
    void DrawReadoutLabel(wxDC& dc, const PixelRect& rect, const std::string& text);

    wxBitmap m_Backing;
    bool m_bPictureStale = false;
    const std::vector<PixelRect>* m_pPartsBeingDrawn = nullptr;  // while RedrawPlotParts paints
    SceneFonts m_SceneFonts;
    int m_nSceneFontHeight = 0;
};
