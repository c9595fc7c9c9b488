// The spectrum plot's controls and commands: its buttons, level edits, peak
// hold list, menu and context menu, and the data view it opens.

#include "plotwindows/SpectrumPlotParts.h"

using namespace spectrum_plot_parts;

// --- controls and commands ------------------------------------------------------------

void TTessalPlot::OnControlCommand(wxCommandEvent& event) {
    const int id = event.GetId();
    // The show boxes are handled here, not in RunCommand, because they also need the box's state
    // from the event. Ids from 1231 on belong to trace 2: 1233 gives trace 2 and slot 1233 - 1221
    // - 10 = 2, which is the third slot.
    if (id >= ID_SHOW_OVERLAY_1 && id < ID_SHOW_OVERLAY_1 + 17) {
        const int trace = id >= ID_SHOW_OVERLAY_1 + 10 ? 2 : 1;
        ShowOverlay(trace, id - ID_SHOW_OVERLAY_1 - (trace == 2 ? 10 : 0), event.GetInt() != 0);
        return;
    }
    RunCommand(id);
}

// Runs a command by id, whether it comes from a control, the context menu or a direct call. Fixed
// ids go through the switch; the numbered marker and overlay ids fall through to the range tests
// after it.
void TTessalPlot::RunCommand(int id) {
    if (!m_POptions) return;
    // Index order is that of m_PZoomButtons: 0 zoom in, 1 full, 2 twice in, 3 twice out. The grey
    // state is tested here because a command can arrive without its button being pressed. The
    // buttons must already exist.
    const auto greyed = [this](int index) { return m_PZoomButtons[static_cast<std::size_t>(index)]->IsGreyed(); };
    switch (id) {
    case IDC_ZOOM_IN:
        if (!m_PSpectrum1 || greyed(0)) return;
        RestartTimer();
        // The button works as a switch. The first press latches it and arms the selection of a
        // zoom rectangle; a second press releases it and drops the rectangle.
        if (!m_PZoomButtons[0]->IsLatched()) {
            m_PZoomButtons[0]->LatchDown();
            m_bZoomSelect = 1;
            m_nZoomAxis = 0;
        } else {
            m_PZoomButtons[0]->ReleaseLatch();
            ClearZoomRect();
        }
        return;
    case IDC_ZOOM_FULL:
    case IDC_ZOOM_2X_IN:
    case IDC_ZOOM_2X_OUT: {
        const int index = id == IDC_ZOOM_FULL ? 1 : id == IDC_ZOOM_2X_IN ? 2 : 3;
        if (!m_PSpectrum1 || greyed(index)) return;
        RestartTimer();
        const BinRange analysis = AnalysisRange(*m_PSpectrum1);
        BinRange visible{m_nVisibleStart, m_nVisibleEnd};
        if (id == IDC_ZOOM_FULL) {
            // When the visible span already covers the analysis span the bins stay as they are,
            // but the plot is still recalculated below.
            if (visible.Span() < analysis.Span()) visible = analysis;
        } else if (id == IDC_ZOOM_2X_IN) {
            visible = ZoomIn2x(visible);
        } else {
            visible = ZoomOut2x(visible, analysis);
        }
        m_nVisibleStart = visible.first;
        m_nVisibleEnd = visible.last;
        // The range is kept twice, as bins in the plot and as frequencies in the frame's options.
        // Both are set before Recalculate, which lays the plot out from them.
        m_POptions->StartFreq = m_PSpectrum1->BinToFrequency(visible.first);
        m_POptions->StopFreq = m_PSpectrum1->BinToFrequency(visible.last);
        Recalculate();
        return;
    }
    case IDC_GRAPH_LINE:
    case IDC_GRAPH_BAR:
    case IDC_GRAPH_STEP_BAR:
        RestartTimer();
        // The offset from the first graph button is stored as the plot type, so the line button
        // stores 0. The ids must keep the same order and spacing as the plot type values.
        m_POptions->PlotType = static_cast<std::uint16_t>(id - IDC_GRAPH_LINE);
        Recalculate();
        return;
    case IDC_OPTIONS_BUTTON:
    case ID_PROPERTIES:
        RestartTimer();
        Host()->RunPlotOptions(m_nChannel);
        return;
    case IDC_AUTOSCALE_BUTTON:
    case ID_AUTOSCALE: Autoscale(); return;
    case IDC_TOOLBAR_TOGGLE:
    case IDC_POWER_METER_TOGGLE:
    case IDC_OVERLAY_CONTROLS_TOGGLE:
        // A toggle that arrives during set-up or a recalculation is dropped. Otherwise it would
        // flip the setting and start a second Recalculate inside the first.
        if (m_bInitialising || m_bRecalculating) return;
        if (id == IDC_TOOLBAR_TOGGLE) m_POptions->ShowToolbar = !m_POptions->ShowToolbar;
        if (id == IDC_POWER_METER_TOGGLE) m_POptions->ShowPowerMeter = !m_POptions->ShowPowerMeter;
        if (id == IDC_OVERLAY_CONTROLS_TOGGLE) m_POptions->ShowOverlayControls = !m_POptions->ShowOverlayControls;
        Recalculate();
        // The focus moves to the zoom button only while that is shown, since the tool strip may be
        // hidden.
        if (id != IDC_TOOLBAR_TOGGLE && m_PZoomButtons[0]->IsShown()) m_PZoomButtons[0]->SetFocus();
        return;
    case ID_COPY_AS_TEXT: CopyAsText(); return;
    case ID_WRITE_TEXT_FILE: WriteTextFile(); return;
    case ID_COPY_AS_BITMAP: CopyBitmapToClipboard(); return;
    case ID_CLEAR_SPECTRUM:
        RestartTimer();
        if (m_PSpectrum1) m_PSpectrum1->ClearAverages();
        if (m_PSpectrum2) m_PSpectrum2->ClearAverages();
        // The lines are kept as pixel tables, so they are rebuilt from the cleared analysers
        // before the redraw; a redraw alone would show the old lines.
        BuildPolylines();
        RedrawPlot();
        return;
    case ID_CLEAR_PEAK_HOLD:
        RestartTimer();
        if (m_PSpectrum1) m_PSpectrum1->ClearPeakHold();
        if (m_PSpectrum2) m_PSpectrum2->ClearPeakHold();
        BuildPolylines();
        RedrawPlot();
        return;
    case ID_VIEW_DATA_VALUES: RestartTimer(); ToggleDataView(); return;
    case ID_PRINT: RestartTimer(); Host()->PrintPlot(m_nChannel); return;
    case ID_PLOT_HELP: RestartTimer(); Host()->ShowHelpTopic(kPlotHelpContext); return;
    case ID_PULL_CURSOR_TO_TRACE:
        RestartTimer();
        m_POptions->GrabCursorFlag = m_POptions->GrabCursorFlag == 1 ? 0 : 1;
        return;
    case ID_MARKER_OPTIONS:
    case IDC_MARKER_BUTTON: OnMarkerOptions(); return;
    case ID_CLEAR_ALL_MARKERS:
        RestartTimer();
        for (int n = 1; n <= kMarkers; ++n) ClearMarker(n);
        return;
    case ID_OVERLAY_OPTIONS_1: OnOverlayOptions(1); return;
    case ID_OVERLAY_OPTIONS_2: OnOverlayOptions(2); return;
    default: break;
    }
    // Markers 1 to 6 have consecutive ids, so 814 sets marker 4. The marker goes where OnRightDown
    // last stored a click, not where the mouse is when the menu item is chosen.
    if (id >= ID_SET_MARKER_1 && id <= ID_SET_MARKER_1 + 5) {
        SetMarkerAt(id - ID_SET_MARKER_1 + 1, m_ptLastRightClick);
    } else if (id == ID_SET_MARKER_7 || id == ID_SET_MARKER_8) {
        SetMarkerAt(id == ID_SET_MARKER_7 ? 7 : 8, m_ptLastRightClick);
    } else if (id >= ID_CLEAR_MARKER_1 && id < ID_CLEAR_MARKER_1 + kMarkers) {
        RestartTimer();
        ClearMarker(id - ID_CLEAR_MARKER_1 + 1);
    } else if (id >= ID_SAVE_OVERLAY_1 && id <= ID_SAVE_OVERLAY_1 + 16) {
        const int trace = id >= ID_SAVE_OVERLAY_1 + 10 ? 2 : 1;
        const int slot = id - ID_SAVE_OVERLAY_1 - (trace == 2 ? 10 : 0);
        // The last slot of each trace holds the composite overlay and is not a plain copy of the
        // trace. Id 1204 saves trace 1 into slot 3, while 1217 gives trace 2 and slot 6 and so
        // goes to the composite.
        if (slot == kOverlaySlots - 1) {
            OnCompositeOverlay(trace);
        } else {
            SaveTraceAsOverlay(trace, slot);
        }
    }
}

void TTessalPlot::OnPlotTopEdited(wxCommandEvent&) {
    if (m_bInitialising || m_bRecalculating) return;
    RestartTimer();
    // The text is cut to 20 characters before it is parsed. The new top is worked out together
    // with the current range, just as OnPlotRangeEdited uses the current top.
    const float value = static_cast<float>(platform::ParseDouble(m_PPlotTopEdit->GetValue().utf8_string().substr(0, 20)));
    ApplyTypedLevel(PlotTopTyped(AmpScaleType(), value, m_POptions->PlotRange), m_PPlotTopSpin, m_PPlotTopEdit,
                    m_POptions->PlotTop);
}

void TTessalPlot::OnPlotRangeEdited(wxCommandEvent&) {
    if (m_bInitialising || m_bRecalculating) return;
    RestartTimer();
    const float value =
        static_cast<float>(platform::ParseDouble(m_PPlotRangeEdit->GetValue().utf8_string().substr(0, 40)));
    ApplyTypedLevel(PlotRangeTyped(AmpScaleType(), value, m_POptions->PlotTop), m_PPlotRangeSpin, m_PPlotRangeEdit,
                    m_POptions->PlotRange);
}

// Shared end of both level edits. The setting parameter refers straight into the frame's options
// record, so the assignment below changes the stored option itself.
void TTessalPlot::ApplyTypedLevel(const TypedValue& typed, TLimitScroll* spin, wxTextCtrl* edit, float& setting) {
    // The linear scale has no range: its spinner stays as it is.
    if (typed.store) {
        spin->SetDecimals(typed.spin.decimals);
        spin->SetStep(typed.spin.step, typed.spin.mode);
        spin->SetRange(typed.spin.max, typed.spin.min);
        setting = *typed.store;
    }
    // ChangeValue sets the text without sending a text event, so the edit handler is not entered
    // again; SetValue would send one.
    if (typed.text) edit->ChangeValue(wxString::FromUTF8(*typed.text));
    // Labels, overlays and lines all depend on the level scale, so they are renewed after the
    // setting is stored and before the redraw. The x axis is untouched, which is why no full
    // Recalculate is needed.
    RebuildLevelLabels();
    LoadOverlays();
    BuildPolylines();
    RedrawPlot();
}

void TTessalPlot::OnPeakHoldSelected(wxCommandEvent&) {
    if (m_bInitialising) return;
    RestartTimer();
    const int selected = m_PPeakHoldList->GetSelection();
    // A negative index means that nothing is selected. Choosing the current entry again ends here,
    // without touching the analysers.
    if (selected < 0 || selected == m_POptions->PeakHold) return;
    m_POptions->PeakHold = static_cast<std::uint16_t>(selected);
    for (SpectralData* trace : {m_PSpectrum1, m_PSpectrum2}) {
        if (trace) trace->SetPeakHoldMode(m_POptions->PeakHold);
    }
    BuildPolylines();
    RedrawPlot();
    Host()->RelayoutUtilityWindows();
}

// The pointer doubles as the open state: non-null means a view is open, and the context menu takes
// its check mark from it. It must therefore be cleared whenever the view is destroyed.
void TTessalPlot::ToggleDataView() {
    if (m_PDataView != nullptr) {
        m_PDataView->Destroy();
        m_PDataView = nullptr;
        return;
    }
    const wxPoint corner = ClientToScreen(wxPoint(m_Areas.PlotArea.left + 20, m_Areas.PlotArea.top + 20));
    m_PDataView = new CDataView(this, corner, m_PSpectrum1, m_PSpectrum2, m_nChannel);
    m_PDataView->Show();
}

void TTessalPlot::OnDataViewClosing(wxCommandEvent& event) {
    // Only the view held now is closed. An event from a view that ToggleDataView has already let
    // go of finds a null or different pointer and does nothing.
    if (m_PDataView != nullptr && event.GetEventObject() == m_PDataView) {
        m_PDataView->Destroy();
        m_PDataView = nullptr;
    }
}

void TTessalPlot::OnRightDown(wxMouseEvent& event) {
    RestartTimer();
    const PlotPoint point{event.GetX(), event.GetY()};
    // During cursor tracking a short menu with the cursor's values replaces the full one.
    if (IsTracking()) {
        wxMenu menu;
        menu.Append(ID_COPY_CURSOR_VALUES, "Copy measurement cursor Values to clipboard");
        menu.Append(ID_COPY_AS_BITMAP, "Copy to clipboard as Bitmap");
        const int choice = GetPopupMenuSelectionFromUser(menu, event.GetPosition());
        if (choice == ID_COPY_CURSOR_VALUES && wxTheClipboard->Open()) {
            // The clipboard takes ownership of the data object, so it is not deleted here. If the
            // clipboard cannot be opened, nothing is copied.
            wxTheClipboard->SetData(new wxTextDataObject(SpectrumCursorValuesText(GetCursorX(), GetCursorY())));
            wxTheClipboard->Close();
        } else if (choice == ID_COPY_AS_BITMAP) {
            CopyBitmapToClipboard();
        }
        // Tracking ends whatever was chosen, even nothing, as if the left button had been released
        // at this point.
        OnLButtonUp(0, point);
        return;
    }
    // Stored before the menu opens, because the set marker commands read it from RunCommand.
    m_ptLastRightClick = point;
    if (HitTestPlotArea(point).IsEmpty()) return;
    wxMenu menu;
    menu.Append(ID_COPY_AS_TEXT, "&Copy As Text");
    menu.Append(ID_WRITE_TEXT_FILE, "Write to &Text File...");
    menu.Append(ID_COPY_AS_BITMAP, "Copy As &Bitmap");
    menu.AppendSeparator();
    menu.Append(ID_CLEAR_SPECTRUM, "Clear &Spectrum");
    menu.Append(ID_CLEAR_PEAK_HOLD, "Clear &Peak Hold");
    menu.Append(ID_AUTOSCALE, "&Autoscale Spectrum");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_PULL_CURSOR_TO_TRACE, "Pull Cursor To Trace");
    menu.Check(ID_PULL_CURSOR_TO_TRACE, m_POptions->GrabCursorFlag != 0);
    menu.AppendSeparator();
    auto* setMarker = new wxMenu;
    auto* clearMarker = new wxMenu;
    for (int n = 1; n <= kMarkers; ++n) {
        // The ids jump after marker 6: 816 is followed by 822 and 823. Counting straight on would
        // give marker 8 the id 818, which is Clear Spectrum.
        const int set = n <= 6 ? ID_SET_MARKER_1 + n - 1 : (n == 7 ? ID_SET_MARKER_7 : ID_SET_MARKER_8);
        setMarker->Append(set, wxString::Format("%d", n));
        clearMarker->Append(ID_CLEAR_MARKER_1 + n - 1, wxString::Format("%d", n));
        clearMarker->Enable(ID_CLEAR_MARKER_1 + n - 1, m_PMarkers->MarkerEnable[static_cast<std::size_t>(n - 1)] == 1);
    }
    clearMarker->Append(ID_CLEAR_ALL_MARKERS, "All");
    // The menu takes ownership of both submenus and deletes them with itself.
    menu.AppendSubMenu(setMarker, "Set Marker");
    menu.AppendSubMenu(clearMarker, "Clear Marker");
    menu.Append(ID_MARKER_OPTIONS, "Marker &Options...");
    menu.AppendSeparator();
    menu.Append(ID_PRINT, "Print");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_VIEW_DATA_VALUES, "&View Data Values");
    menu.Check(ID_VIEW_DATA_VALUES, m_PDataView != nullptr);
    menu.AppendSeparator();
    menu.Append(ID_PROPERTIES, "&Properties");
    menu.Append(ID_PLOT_HELP, "&Help");
    // The call waits for the choice and returns its id instead of sending a command event, so the
    // command is run by hand. A dismissed menu returns wxID_NONE.
    const int choice = GetPopupMenuSelectionFromUser(menu, event.GetPosition());
    if (choice != wxID_NONE) RunCommand(choice);
}
