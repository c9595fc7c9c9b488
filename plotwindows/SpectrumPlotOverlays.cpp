// The spectrum plot's overlays: their files, polylines, composite, and the
// overlay dialogs it opens.

#include "plotwindows/SpectrumPlotParts.h"

using namespace spectrum_plot_parts;

// --- overlays ------------------------------------------------------------------------------

void TTessalPlot::LoadOverlays() {
    // Can be called before the plot is set up; without options there are no slot settings to read.
    if (m_bInitialising || !m_POptions) return;
    wxBusyCursor wait;
    for (int trace = 1; trace <= 2; ++trace) {
        const auto t = Index(trace);
        // Trace 2 is still cleared and its names refreshed when only one area is shown, so
        // overlays from a former two-area layout do not linger.
        const bool present = trace == 1 || m_nAreaCount == 2;
        for (int n = 0; n < kOverlaySlots; ++n) {
            const auto s = static_cast<std::size_t>(n);
            m_POverlay[t][s].reset();
            m_POverlayPoints[t][s].clear();
            // Slots count from 0 in the arrays and from 1 in the file paths, hence n + 1. Names
            // are fetched for hidden slots as well.
            m_OverlayNames[t][s] = OverlayLegendName(OverlaySlotPath(m_szTempFolder, m_nChannel, trace, n + 1), n + 1);
        }
        if (!present) continue;
        for (int n = 0; n < kOverlaySlots; ++n) {
            const auto s = static_cast<std::size_t>(n);
            const OverlaySlotSettings& slot = m_POptions->Overlays[s];
            if ((trace == 1 ? slot.Show1 : slot.Show2) == 0) continue;
            if (n == kOverlaySlots - 1) {
                // The composite is made again from the slots now; one that
                // cannot be made draws nothing (its file keeps its name).
                BuildCompositeOverlay(trace);
                continue;
            }
            // The slot's offset for this trace is applied on loading, so a changed offset takes
            // effect only after a reload.
            m_POverlay[t][s] = std::make_unique<TOverlayData>(OverlaySlotPath(m_szTempFolder, m_nChannel, trace, n + 1),
                                                              FreqScaleType(), trace == 1 ? slot.Offset1 : slot.Offset2,
                                                              false, false);
        }
        // Runs after the slot loop so that the composite, made in its last pass, gets a polyline
        // too.
        BuildOverlayPolylines(trace);
    }
}

void TTessalPlot::BuildOverlayPolylines(int trace) {
    SpectralData* spectrum = TraceOf(trace);
    if (!spectrum) return;
    const auto t = Index(trace);
    for (int n = 0; n < kOverlaySlots; ++n) {
        const auto s = static_cast<std::size_t>(n);
        m_POverlayPoints[t][s].clear();
        // An unloaded slot keeps the empty polyline from the line above, which wipes whatever it
        // held before.
        if (!m_POverlay[t][s]) continue;
        m_POverlayPoints[t][s] = BuildCurvePolyline(m_Columns, Area(trace), *m_POverlay[t][s], *spectrum, ScaleOf(trace),
                                                    IsBandScale(), m_POptions->PlotType);
    }
}

void TTessalPlot::BuildCompositeOverlay(int trace) {
    const auto t = Index(trace);
    SpectralData* spectrum = TraceOf(trace);
    const OverlaySlotSettings& seven = m_POptions->Overlays[kOverlaySlots - 1];
    // Nothing is made unless the last slot is shown for this trace, the trace has an area and
    // there is a spectrum to build on.
    if ((trace == 1 ? seven.Show1 : seven.Show2) == 0 || (trace == 2 && m_nAreaCount != 2) || !spectrum) return;
    // The first array owns the loaded overlays and the second lends plain pointers to the
    // constructor. A missing file leaves a null at its own index, so the other sources keep their
    // slot numbers.
    std::array<std::unique_ptr<TOverlayData>, TOverlayData::kSourceSlots> sources;
    std::array<const TOverlayData*, TOverlayData::kSourceSlots> slots{};
    for (int n = 0; n < TOverlayData::kSourceSlots; ++n) {
        const OverlaySlotSettings& slot = m_POptions->Overlays[static_cast<std::size_t>(n)];
        const std::filesystem::path file = OverlaySlotPath(m_szTempFolder, m_nChannel, trace, n + 1);
        // The test is for the file, not the Show flag: a slot hidden on the plot can still feed
        // the composite.
        if (!std::filesystem::exists(file)) continue;
        sources[static_cast<std::size_t>(n)] = std::make_unique<TOverlayData>(
            file, FreqScaleType(), trace == 1 ? slot.Offset1 : slot.Offset2, false, false);
        slots[static_cast<std::size_t>(n)] = sources[static_cast<std::size_t>(n)].get();
    }
    auto composite = std::make_unique<TOverlayData>(*spectrum, slots, GetCompositeSettings(*m_POptions, trace));
    const std::filesystem::path file = OverlaySlotPath(m_szTempFolder, m_nChannel, trace, kOverlaySlots);
    auto& held = m_POverlay[t][kOverlaySlots - 1];
    // Without a table the held composite is dropped and the file on disk is not rewritten.
    if (!composite->HasTable()) {
        held.reset();
        return;
    }
    // The name is read from the existing file before SaveOverlay writes to the same path; the
    // other way round, the old name would be lost.
    const TOverlayData named(file, 0, 0.0f, true, false);
    composite->SaveOverlay(file, named.GetName());
    held = std::move(composite);
}

void TTessalPlot::ShowOverlay(int trace, int slot, bool show) {
    // The slot counts from 0 here, and the composite's last slot is allowed.
    if (slot < 0 || slot >= kOverlaySlots || (trace == 2 && m_nAreaCount != 2)) return;
    RestartTimer();
    OverlaySlotSettings& settings = m_POptions->Overlays[static_cast<std::size_t>(slot)];
    (trace == 2 ? settings.Show2 : settings.Show1) = show ? 1 : 0;
    // Keeps the check box in step when the call does not come from the box itself, as from
    // OnCompositeOverlay.
    AsSmall(m_PShowOverlayBox[Index(trace)][static_cast<std::size_t>(slot)])->SetChecked(show);
    // Has to follow the change of the flag, since LoadOverlays decides from the Show flags what to
    // load.
    LoadOverlays();
    RedrawPlot();
}

void TTessalPlot::SaveTraceAsOverlay(int trace, int slot) {
    // The last slot is refused because its curve is computed from the others.
    if (slot < 0 || slot >= kOverlaySlots - 1 || (trace == 2 && m_nAreaCount != 2)) return;
    RestartTimer();
    SpectralData* spectrum = TraceOf(trace);
    if (!spectrum) return;
    // Fetched afresh before the path is built; LoadOverlays below reads from the same folder.
    m_szTempFolder = Host()->GetTempFolder();
    if (!CheckFolderExists(m_szTempFolder, true)) return;
    static std::uint8_t overlaySource = 0;  // this command's own choice
    // Stays false when peak hold is off, whatever overlaySource remembers from an earlier save.
    bool peakHold = false;
    if (IsPeakHoldOn()) {
        if (!AskDataSource(this, overlaySource)) return;
        peakHold = overlaySource == 1;
    }
    // Saved without the slot's offset: the slot is loaded with it.
    TOverlayData curve(*spectrum, 0.0f, peakHold, trace == 1 && IsVelocityDisplay());
    const std::filesystem::path file = OverlaySlotPath(m_szTempFolder, m_nChannel, trace, slot + 1);
    // The legend name is worked out as an argument, so before the save overwrites the file it is
    // derived from.
    curve.SaveOverlay(file, OverlayLegendName(file, slot + 1));
    OverlaySlotSettings& settings = m_POptions->Overlays[static_cast<std::size_t>(slot)];
    (trace == 2 ? settings.Show2 : settings.Show1) = 1;
    AsSmall(m_PShowOverlayBox[Index(trace)][static_cast<std::size_t>(slot)])->SetChecked(true);
    // Reads the new file back with the slot's offset and also remakes the composite if that is
    // shown, so a changed source reaches it at once.
    LoadOverlays();
    RedrawPlot();
}

void TTessalPlot::OnCompositeOverlay(int trace) {
    if (trace == 2 && m_nAreaCount != 2) return;
    RestartTimer();
    // Edited as a copy and stored only on OK.
    CompositeOverlaySettings copy = GetCompositeSettings(*m_POptions, trace);
    TCompositeOverlayDialog dialog(this, &copy);
    if (dialog.ShowModal() != wxID_OK) return;
    SetCompositeSettings(*m_POptions, trace, copy);
    // Accepting the settings also switches the composite on; ShowOverlay then rebuilds it from the
    // values just stored, so they must be set first.
    ShowOverlay(trace, kOverlaySlots - 1, true);
}

void TTessalPlot::OnOverlayOptions(int trace) {
    if (trace == 2 && m_nAreaCount != 2) return;
    RestartTimer();
    // The whole option set is copied, not just the overlay slots, so Cancel discards every edit
    // made in the dialog.
    SpectrumPlotOptions copy = *m_POptions;
    TOverlayDialog dialog(this, &copy, m_szTempFolder, m_nChannel, FreqScaleType(), trace);
    if (dialog.ShowModal() != wxID_OK) return;
    *m_POptions = copy;
    Recalculate();
}
