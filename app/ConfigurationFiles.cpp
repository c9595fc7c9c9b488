// Species and configuration files: the frame's commands, the overlay
// selection dialog, the file dialogs, and the load that rebuilds the views.

#include "app/ConfigurationFiles.h"

#include "widgets/DialogControls.h"
#include "widgets/FileDialogs.h"
#include "app/MainFrame.h"
#include "app/Statusbar.h"
#include "plots/OverlayData.h"

#include <wx/filedlg.h>
#include <wx/statbox.h>

namespace {

// What a load asks of the frame, in the frame's own operations.
class FrameLoadHost : public ConfigurationLoadHost {
public:
    // Holds a reference only. The load commands below create the host on the stack for a single
    // load, so the frame outlives it.
    explicit FrameLoadHost(CMainFrame& frame) : m_frame(frame) {}
    bool IsMonitoring() override { return m_frame.IsRunning(); }
    void StopMonitoring() override { m_frame.OnStopMeasurements(); }
    void ResetLiveAnalysis() override { m_frame.ResetLiveAnalysis(); }
    void CloseAllPlots() override { m_frame.OnCloseAllPlots(); }
    void CloseAllUtilities() override { m_frame.OnCloseAllUtilities(); }
    void WriteOverlaySlot(const std::filesystem::path& from, const std::filesystem::path& to, int freqScaleType,
                          const std::string* name) override {
        WriteSpeciesOverlaySlot(from, to, freqScaleType, name);
    }
    void RebuildViews() override {
        // A configuration file may name another device: the input port goes
        // with the chain.
        m_frame.RebuildAfterLoad();
    }
    void ShowMaximized() override { m_frame.Maximize(true); }
    // Runs the command of each analysis view whose window slot is marked open; the others stay
    // closed.
    void ReopenAnalysisViews() override {
        if (m_frame.IsWindowSlotOpen(UtilityWindowPeakFrequency)) m_frame.OnPeakFrequency();
        if (m_frame.IsWindowSlotOpen(UtilityWindowPeakLevel)) m_frame.OnPeakLevel();
        if (m_frame.IsWindowSlotOpen(UtilityWindowAverageLevel)) m_frame.OnAverageLevel();
        if (m_frame.IsWindowSlotOpen(UtilityWindowEnvironmental)) m_frame.OnEnvironmental();
    }
    void UpdateTitleAndUtilities() override {
        m_frame.UpdateWindowTitle();
        m_frame.RelayoutUtilityWindows();
    }
    // Whatever mode was shown before, a load ends in spectrum mode with the time history and the
    // spectrum in view.
    void ShowViewsAfterLoad() override {
        m_frame.m_nDisplayMode = DisplayModeSpectrum;
        m_frame.ShowTimeHistoryView();
        m_frame.ShowSpectrumView();
    }
    void RescanStationFiles() override { m_frame.OnRefreshAllFiles(); }
    void StartMonitoring() override { m_frame.OnStartMeasurements(); }

private:
    CMainFrame& m_frame;
};

}  // namespace

// choices is moved into the member, so the lists below must be filled from m_Choices, not from the
// parameter. names is not owned and must stay valid until OK has written to it.
CSetupSpeciesOverlays::CSetupSpeciesOverlays(wxWindow* parent, SpeciesOverlayChoices choices, bool rightEnabled,
                                             SpeciesOverlayNames* names)
    : wxDialog(parent, 198, "Select Species Overlays"), m_Choices(std::move(choices)), m_pNames(names) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* instruction = new wxStaticText(this, wxID_ANY, kSpeciesOverlaysInstruction);
    instruction->Wrap(520);
    top->Add(instruction, 0, wxALL, 10);

    // Builds one numbered column whose list IDs count up from first. The third left list gets 2333
    // + 2 = 2335 and the third right one 2339 + 2 = 2341. owner becomes the parent, so the right
    // lists belong to their static box.
    const auto column = [&](wxWindow* owner, int first) {
        auto* grid = new wxFlexGridSizer(2, wxSize(6, 6));
        for (int slot = 0; slot < kSpeciesOverlaySlots; ++slot) {
            AddLabel(owner, grid, wxID_ANY, (std::to_string(slot + 1) + ".").c_str());
            auto* list = new wxChoice(owner, first + slot, wxDefaultPosition, wxSize(200, -1));
            for (const std::string& item : m_Choices.Items) list->Append(ToWx(item));
            // The first item is preselected so that a list nobody touches still has a valid
            // selection on OK; Items must therefore hold at least one entry.
            list->SetSelection(0);
            grid->Add(list, 1, wxEXPAND);
        }
        return grid;
    };
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(column(this, kFirstList));
    columns->Add(left, 0, wxALL, 8);
    auto* right = new wxStaticBoxSizer(wxVERTICAL, this, "Right Channel Overlays");
    right->GetStaticBox()->SetId(kRightGroup);
    // The left lists start as low as the right ones below their group's
    // label, so that each slot's two lists stand on one line.
    int boxTop = 0, boxOther = 0;
    right->GetStaticBox()->GetBordersForSizer(&boxTop, &boxOther);
    // The 8 repeats the border the right column gets inside its box. With a box top of 16 the left
    // column starts 24 lower.
    left->PrependSpacer(boxTop + 8);
    right->Add(column(right->GetStaticBox(), kFirstList + kSpeciesOverlaySlots), 0, wxALL, 8);
    columns->Add(right, 0, wxALL, 8);
    top->Add(columns, 0, wxLEFT | wxRIGHT, 2);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();

    if (!rightEnabled) {
        right->GetStaticBox()->Disable();
        // The right lists are k 6 to 11. Disabled ones keep the first item selected and are still
        // read by AcceptSelections.
        for (int k = kSpeciesOverlaySlots; k < 2 * kSpeciesOverlaySlots; ++k) GetList(k)->Disable();
    }
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AcceptSelections(); }, wxID_OK);
}

// The cast is unchecked, so k must stay within 0 to 11: k 12 would give 2345, which is the right
// group's box and not a list.
wxChoice* CSetupSpeciesOverlays::GetList(int k) const { return static_cast<wxChoice*>(FindWindow(kFirstList + k)); }

// Selections are gathered left lists first, then right, in the order of the list IDs. A dialog not
// shown modally fills the table and stays open, because EndModal is valid only in a modal loop.
void CSetupSpeciesOverlays::AcceptSelections() {
    std::array<int, 2 * kSpeciesOverlaySlots> selections{};
    for (int k = 0; k < 2 * kSpeciesOverlaySlots; ++k) selections[static_cast<std::size_t>(k)] = GetList(k)->GetSelection();
    *m_pNames = SpeciesOverlayNamesOf(m_Choices, selections);
    if (IsModal()) EndModal(wxID_OK);
}

namespace {

// Empty by default, which means the real dialogs are shown. A runner put here stays in force until
// it is replaced.
UserFileDialogRunner g_FileDialogRunner;  // window thread

}  // namespace

// After the swap the parameter holds the former runner, so a caller can put it back later.
UserFileDialogRunner SetUserFileDialogRunner(UserFileDialogRunner runner) {
    std::swap(runner, g_FileDialogRunner);
    return runner;
}

std::optional<std::filesystem::path> RunUserFileDialog(wxWindow* parent, const UserFileDialog& kind,
                                                       const std::filesystem::path& folder) {
    // A runner's answer is returned as it is: the extension rule at the end does not apply to it.
    if (g_FileDialogRunner) return g_FileDialogRunner(parent, kind, folder);
    // The filter takes either letter case of the extension.
    const std::string extension = kind.extension;
    std::string upper;
    // This arithmetic holds only for the letters a to z, so the extension must be lower case, with
    // no dot or digits: "abc" gives "ABC" and the pattern "*.abc;*.ABC".
    for (const char c : extension) upper += static_cast<char>(c - 'a' + 'A');
    const wxString wildcard = ToWx(std::string(kind.filter) + "|*." + extension + ";*." + upper);
    const long style = kind.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog dialog(parent, ToWx(kind.title), ToWx(folder.string()), ToWx(kind.fileName), wildcard, style);
    std::optional<std::filesystem::path> chosen = ShowFileDialogForName(dialog);
    if (!chosen) return std::nullopt;
    std::filesystem::path path = *chosen;
    // For a dialog with extension "abc", "room" becomes "room.abc", while "room.old" already has
    // an extension and is kept.
    if (kind.save && !path.has_extension()) path += "." + extension;
    return path;
}

// The loaded settings have to be in place before processing restarts and the plots are created,
// because the channel count decides whether a second spectrum plot exists. Old plots are closed
// before new ones are made, and the layout comes after the last of them.
void CMainFrame::RebuildAfterLoad() {
    ApplySettingsToHistory();
    RestartProcessing(0);
    OnCloseAllPlots();
    CreateSpectrumPlot(0);
    if (m_ProcessingSettings.Format.NumChannels == 2) CreateSpectrumPlot(1);
    for (int i = 0; i < kHistorySeries; ++i) CreateTimeHistoryPlot(i);
    RecalcLayout();
    UpdateStatusbar(StatusbarRelayout);
}

// Loads without asking for a file. The global function has to be named with :: because this member
// hides it; its third argument is false here and true for a species file.
void CMainFrame::LoadConfigurationFile(const std::filesystem::path& path) {
    FrameLoadHost host(*this);
    ::LoadConfigurationFile(*this, path.string(), false, host);
}

void CMainFrame::OnLoadSpeciesFile() {
    const auto path = RunUserFileDialog(this, kLoadSpeciesDialog, m_SavedPaths.SpeciesFolder);
    if (!path) return;
    // The folder is remembered before the load starts, so the next dialog opens there even if the
    // load does not succeed.
    RememberDialogFolder(m_SavedPaths.SpeciesFolder, *path);
    FrameLoadHost host(*this);
    ::LoadConfigurationFile(*this, path->string(), true, host);
}

// Three steps can each end the command: the confirmation, the overlay selection and the file
// dialog. Nothing is saved until all three have passed.
void CMainFrame::OnSaveSpeciesFile() {
    if (!ConfirmSpeciesFileSave()) return;
    SpeciesOverlayNames names;
    {
        // The inner block destroys this dialog before the file dialog opens; names is declared
        // outside it so that the choices survive.
        CSetupSpeciesOverlays dialog(this, ListSpeciesOverlayChoices(m_Paths.OverlayFolder),
                                     m_ProcessingSettings.Format.NumChannels == 2, &names);
        if (dialog.ShowModal() != wxID_OK) return;
    }
    const auto path = RunUserFileDialog(this, kSaveSpeciesDialog, m_SavedPaths.SpeciesFolder);
    if (!path) return;
    RememberDialogFolder(m_SavedPaths.SpeciesFolder, *path);
    SaveSpeciesFile(*this, *path, names, [this](int type) { SaveWindowPlacement(type); });
}

void CMainFrame::OnSaveConfiguration() {
    const auto path = RunUserFileDialog(this, kSaveConfigurationDialog, m_SavedPaths.ConfigFolder);
    if (!path) return;
    RememberDialogFolder(m_SavedPaths.ConfigFolder, *path);
    // The callback lets the save routine have the frame record a window's placement, one window
    // type at a time.
    SaveConfigurationFile(*this, *path, [this](int type) { SaveWindowPlacement(type); });
}

void CMainFrame::OnLoadConfiguration() {
    const auto path = RunUserFileDialog(this, kLoadConfigurationDialog, m_SavedPaths.ConfigFolder);
    if (!path) return;
    RememberDialogFolder(m_SavedPaths.ConfigFolder, *path);
    LoadConfigurationFile(*path);
}

// Reads the overlay and saves it under to. A null name keeps the overlay's own name; a name that
// is given replaces it, even an empty one.
void WriteSpeciesOverlaySlot(const std::filesystem::path& from, const std::filesystem::path& to, int freqScaleType,
                             const std::string* name) {
    TOverlayData overlay(from, freqScaleType, 0.0f, false, false);
    overlay.SaveOverlay(to, name != nullptr ? std::string_view(*name) : std::string_view(overlay.GetName()));
}
