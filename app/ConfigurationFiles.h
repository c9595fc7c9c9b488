#pragma once
// The windows of species and configuration files: "Select Species Overlays"
// (CSetupSpeciesOverlays, dialog 198) and the file dialogs of the four
// commands. The frame's commands themselves are defined with them
// (ConfigurationFiles.cpp). Window thread.

#include "framecore/SpeciesFiles.h"

#include <wx/dialog.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>

class wxChoice;

class CSetupSpeciesOverlays : public wxDialog {
public:
    static constexpr int kFirstList = 2333;  // 2333..2338 left, 2339..2344 right
    static constexpr int kRightGroup = 2345;

    // choices: the lists' items; rightEnabled: the acquisition has two
    // channels. names receives the chosen overlays on OK.
    CSetupSpeciesOverlays(wxWindow* parent, SpeciesOverlayChoices choices, bool rightEnabled,
                          SpeciesOverlayNames* names);
    wxChoice* GetList(int k) const;  // k 0..11
    // OK: the names table from the lists; the dialog ends.
    void AcceptSelections();

private:
    SpeciesOverlayChoices m_Choices;
    SpeciesOverlayNames* m_pNames;
};

// The file dialog of a command, opening in folder: the chosen file, nullopt
// when cancelled. A saved file without an extension gets the dialog's.
std::optional<std::filesystem::path> RunUserFileDialog(wxWindow* parent, const UserFileDialog& kind,
                                                       const std::filesystem::path& folder);

// The toolkit's native file dialogs cannot be answered by a test: tests put
// their own answer in place (an empty runner restores the dialogs) and get
// the one they replace.
using UserFileDialogRunner = std::function<std::optional<std::filesystem::path>(
    wxWindow* parent, const UserFileDialog& kind, const std::filesystem::path& folder)>;
UserFileDialogRunner SetUserFileDialogRunner(UserFileDialogRunner runner);

// Turns an overlay file into a slot file for a species file's load (the
// overlay files' own reader and writer).
void WriteSpeciesOverlaySlot(const std::filesystem::path& from, const std::filesystem::path& to, int freqScaleType,
                             const std::string* name);
