#pragma once
// The file dialogs' common loop: a dialog opened with a pattern for its name
// ("*.cfg", "*.bmp") lists only those files, as the user expects; a pattern
// is no file name, so a dialog left with one is shown again.

#include <wx/filedlg.h>

#include <filesystem>
#include <optional>

// Runs dialog until it is cancelled (nullopt) or confirmed with a name
// that is neither empty nor holds '*' or '?' (that path).
inline std::optional<std::filesystem::path> ShowFileDialogForName(wxFileDialog& dialog) {
    for (;;) {
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        const std::filesystem::path path(dialog.GetPath().utf8_string());
        const std::string name = path.filename().string();
        if (!name.empty() && name.find_first_of("*?") == std::string::npos) return path;
    }
}
