// The spectrum plot's values as text (clipboard and file) and its printed page.

#include "plotwindows/SpectrumPlotParts.h"

using namespace spectrum_plot_parts;

// --- text export ---------------------------------------------------------------------------

void TTessalPlot::CopyAsText() {
    if (!m_PSpectrum1) return;
    // The choice is held by reference, so the last answer is still there at the next copy. With
    // peak hold off it is put back to 0, so an earlier 1 cannot select the peak values further
    // down.
    std::uint8_t& choice = ClipboardSourceChoice();
    if (!IsPeakHoldOn()) {
        choice = 0;
    } else if (!AskDataSource(this, choice)) {
        return;
    }
    // Opened only after the modal question has been answered, so the clipboard is not held while
    // the dialog waits.
    if (!wxTheClipboard->Open()) return;
    wxBusyCursor wait;
    const SpectrumTextSource source{m_PSpectrum1, m_PSpectrum2, m_nVisibleStart, m_nVisibleEnd, m_nChannel,
                                    IsVelocityDisplay()};
    const std::string text = SpectrumClipboardText(source, choice == 1);
    auto* both = new wxDataObjectComposite;
    // The composite owns what is added to it, and the clipboard takes over the composite in
    // SetData, so nothing here is deleted. The true marks the text as the preferred format.
    both->Add(new wxTextDataObject(wxString::FromUTF8(text)), true);
    auto* link = new wxCustomDataObject(wxDataFormat(kLinkClipboardFormat));
    const std::array<char, 128> block = LinkClipboardBlock();
    // SetData copies the bytes, so the local block may go out of scope.
    link->SetData(block.size(), block.data());
    both->Add(link);
    wxTheClipboard->Clear();
    wxTheClipboard->SetData(both);
    wxTheClipboard->Close();
}

void TTessalPlot::WriteTextFile() {
    if (!m_PSpectrum1) return;
    wxFileDialog dialog(this, "Save Text File", "", "*.txt", "Text Files (*.txt)|*.txt;*.TXT",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    std::filesystem::path path(dialog.GetPath().utf8_string());
    // A bare "trace" becomes "trace.txt", while "run.5" counts as having an extension and stays as
    // typed.
    if (!path.has_extension()) path += ".txt";
    WriteTextFileTo(path);
}

bool TTessalPlot::WriteTextFileTo(const std::filesystem::path& path) {
    if (!m_PSpectrum1) return false;
    wxBusyCursor wait;
    const SpectrumTextSource source{m_PSpectrum1, m_PSpectrum2, m_nVisibleStart, m_nVisibleEnd, m_nChannel,
                                    IsVelocityDisplay()};
    return WriteSpectrumTextFile(path, SpectrumTextFile(source));
}

// --- printing ----------------------------------------------------------------------------------

void TTessalPlot::LayoutForPrinter(wxDC& /*dc*/, PrintOptions options, const PrintDevice& device) {
    const int px = device.PixelsPerInch.x;
    const int py = device.PixelsPerInch.y;
    const int width = device.PageSize.x;
    const int height = device.PageSize.y;
    PixelRect plot;
    // Margins are in inches, scaled by the device's pixels per inch. At 300 pixels per inch a left
    // margin of 0.5 gives 150 + 225 = 375.
    plot.left = static_cast<int>(px * options.MarginLeft) + static_cast<int>(0.75 * px);
    plot.right = width - static_cast<int>(px * options.MarginRight) - static_cast<int>(1.5 * px);
    plot.top = static_cast<int>(py * options.MarginTop) + static_cast<int>(1.2 * py);
    plot.bottom = height - static_cast<int>(py * options.MarginBottom) - static_cast<int>(0.5 * py);
    m_Areas.PlotArea = plot;
    m_Areas.Area1 = plot;
    m_Areas.Area2 = plot;
    if (m_nAreaCount == 2) {
        // Both halves get the same height with a gap between them. For top 360, bottom 2160 and py
        // 300, the first ends at 2160 - 900 - 30 = 1230 and the second starts at 360 + 930 = 1290,
        // so each is 870 high.
        m_Areas.Area1.bottom = plot.bottom - (plot.bottom - plot.top) / 2 - py / 10;
        m_Areas.Area2.top = plot.top + (plot.bottom - m_Areas.Area1.bottom);
    }
    if (!m_PSpectrum1 || plot.Width() <= 0 || plot.Height() <= 0) return;
    // The areas must be set before this point, because LoadOverlays builds its polylines from them
    // and from the column table.
    RebuildTables(plot.Width());
    m_nPointCapacity = static_cast<std::size_t>(plot.Width()) * 4;
    LoadOverlays();
    BuildPolylines();
}
