/*
 * Saves and loads the analyzer settings, with or without a set of overlay names per channel. A
 * species save is a configuration save followed by overlay keys added to the same file, and the
 * load reads those keys back under the same section and key names. Loading goes through the host
 * in a fixed order: monitoring stops, windows close, settings are read, overlay slots are filled,
 * views are rebuilt and monitoring resumes. The settings themselves live in the frame, which both
 * directions share.
 */
#include "framecore/SpeciesFiles.h"

#include "framecore/MainFrameState.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

constexpr const char* kSpeciesSections[2] = {"Species_Left", "Species_Right"};
constexpr const char* kSlotPrefixes[2] = {"L", "R"};
// Overlay names are read into a 256-character buffer.
constexpr std::size_t kOverlayNameChars = 255;

std::string OverlayKey(int slot) { return platform::Format("OverlayFile_%d", slot); }

// Returns false in every case, so a caller can show the message and report the failure in one
// return statement.
bool ReportSaveFailure(const std::filesystem::path& path) {
    platform::ShowMessageBox(platform::Format(kSaveFailedMessage, path.c_str()), kSpeciesCaption,
                             MessageBoxButtons::Ok, MessageBoxIcon::Error);
    return false;
}

bool IsOverlayFileName(const std::string& name) {
    // The length test comes first because the subtraction is unsigned and would wrap for a shorter
    // name.
    return name.size() >= 4 && platform::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".ovl");
}

}  // namespace

SpeciesOverlayChoices ListSpeciesOverlayChoices(const std::filesystem::path& overlayFolder) {
    std::vector<std::string> files;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing; the loop then ends
    // and the list holds just the "not used" entry.
    for (std::filesystem::directory_iterator it(overlayFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (IsOverlayFileName(name) && !it->is_directory(error)) files.push_back(name);
    }
    const auto item = [](const std::string& file) { return file.size() > 4 ? file.substr(0, file.size() - 4) : file; };
    // The list is sorted without letter case; "< Not Used >" stays first.
    std::sort(files.begin(), files.end(), [&](const std::string& a, const std::string& b) {
        // Names are compared without their extension, so "a.ovl" comes before "a b.ovl"; with it,
        // the space would sort before the dot. Names equal but for case fall back to the exact
        // file name, which keeps the order definite.
        const std::string la = platform::ToLowerAscii(item(a)), lb = platform::ToLowerAscii(item(b));
        return la != lb ? la < lb : a < b;
    });
    SpeciesOverlayChoices choices;
    choices.Items.push_back(kNotUsedOverlay);
    for (const std::string& file : files) {
        choices.Items.push_back(item(file));
        choices.Files.push_back(file);
    }
    return choices;
}

SpeciesOverlayNames SpeciesOverlayNamesOf(const SpeciesOverlayChoices& choices,
                                          const std::array<int, 2 * kSpeciesOverlaySlots>& selections) {
    SpeciesOverlayNames names;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const int selection = selections[k];
        // Selection 0 is the "not used" entry, so selection 3 means Files[2]. Negative or too
        // large selections leave the name empty.
        if (selection > 0 && static_cast<std::size_t>(selection) <= choices.Files.size())
            names[k] = choices.Files[static_cast<std::size_t>(selection) - 1];
    }
    return names;
}

// The load joins the name to the Overlay folder, so it must not lead elsewhere. The test is plain
// text search: "a..b.ovl" is refused too.
bool IsPlainOverlayName(std::string_view name) {
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::filesystem::path ResolveConfigurationPath(std::string_view text, const std::filesystem::path& configFolder) {
    std::string unquoted;
    for (const char c : text)
        if (c != '"') unquoted += c;
    std::filesystem::path path = unquoted;
    // The length is counted after the quotes are gone: "my.cfg" in quotes lands in configFolder,
    // while a relative text of three characters or fewer stays as typed.
    if (unquoted.size() > 3 && !path.is_absolute()) path = configFolder / path;
    return path;
}

bool SaveConfigurationFile(MainFrameState& frame, const std::filesystem::path& path,
                           const WindowPlacementRecorder& recordPlacement) {
    if (path.empty()) return false;
    // Placements are recorded before the write so that the saved file carries the current ones.
    for (const int type : {UtilityWindowMain, UtilityWindowSignalGenerator, UtilityWindowPeakFrequency,
                           UtilityWindowPeakLevel, UtilityWindowAverageLevel, UtilityWindowEnvironmental,
                           UtilityWindowRecorder}) {
        if (recordPlacement) recordPlacement(type);
        else frame.SaveWindowPlacement(type, nullptr);
    }
    if (!frame.SaveConfiguration(path)) return ReportSaveFailure(path);
    return true;
}

bool SaveSpeciesFile(MainFrameState& frame, const std::filesystem::path& path, const SpeciesOverlayNames& names,
                     const WindowPlacementRecorder& recordPlacement) {
    // A failure here has already shown its message, so this returns without a second one.
    if (!SaveConfigurationFile(frame, path, recordPlacement)) return false;
    bool ok = true;
    for (int channel = 0; channel < 2; ++channel) {
        for (int slot = 1; slot <= kSpeciesOverlaySlots; ++slot) {
            // The names lie in one flat array, left channel first: channel 1, slot 2 is index 1 *
            // 6 + 2 - 1 = 7.
            const std::string& name = names[static_cast<std::size_t>(channel * kSpeciesOverlaySlots + slot - 1)];
            // The write stands left of && so that the remaining keys are still attempted after a
            // failure; one message at the end covers them all.
            ok = platform::WriteProfileString(path, kSpeciesSections[channel], OverlayKey(slot), name) && ok;
        }
    }
    return ok || ReportSaveFailure(path);
}

bool ConfirmSpeciesFileSave() {
    return platform::ShowMessageBox(kSpeciesSaveIntro, kSpeciesCaption, MessageBoxButtons::OkCancel,
                                    MessageBoxIcon::Information) == platform::MessageBoxResult::Ok;
}

void RememberDialogFolder(std::filesystem::path& folder, const std::filesystem::path& chosen) {
    // A bare file name has no parent, and the remembered folder then stays as it was.
    if (chosen.has_parent_path()) folder = chosen.parent_path();
}

void LoadConfigurationFile(MainFrameState& frame, std::string_view pathText, bool isSpeciesFile,
                           ConfigurationLoadHost& host) {
    if (pathText.empty()) return;
    // Stopping a station that does not measure would only rewrite the day.
    const bool wasMonitoring = host.IsMonitoring();
    if (wasMonitoring) host.StopMonitoring();
    const std::filesystem::path path = ResolveConfigurationPath(pathText, frame.m_Paths.ConfigFolder);
    host.ResetLiveAnalysis();
    if (!isSpeciesFile) host.CloseAllPlots();
    // Closing records each window's placement, so it has to come before the load, or the old
    // placements would replace those just read.
    host.CloseAllUtilities();
    frame.LoadConfiguration(path, isSpeciesFile);

    if (isSpeciesFile) {
        for (int channel = 0; channel < 2; ++channel) {
            // Read after LoadConfiguration, so the overlays are prepared for the scale now in
            // force.
            const int freqScaleType = frame.m_Scaling[channel].FreqScaleType;
            for (int slot = 1; slot <= kSpeciesOverlaySlots; ++slot) {
                const std::string name = platform::ReadProfileString(path, kSpeciesSections[channel],
                                                                     OverlayKey(slot), "", kOverlayNameChars);
                const std::filesystem::path slotFile =
                    frame.m_Paths.TempFolder / platform::Format("%s%d.ovl", kSlotPrefixes[channel], slot);
                // Names of three characters or fewer, the empty default included, count as a slot
                // not used and give no message.
                bool used = name.size() > 3;
                if (used && !IsPlainOverlayName(name)) {
                    platform::ShowMessageBox(platform::Format(kUnsafeOverlayNameMessage, name.c_str()),
                                             kSpeciesCaption, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
                    used = false;
                }
                // Slots count from 1 in keys and file names but from 0 in this array.
                std::uint8_t& shown = frame.m_SpectrumOptions[channel].Overlays[slot - 1].Show1;
                if (used) {
                    host.WriteOverlaySlot(frame.m_Paths.OverlayFolder / name, slotFile, freqScaleType, nullptr);
                    shown = 1;
                } else {
                    const std::string slotName = platform::Format("Overlay %d", slot);
                    // An unused slot is rewritten from its own file under a neutral name, such as
                    // "Overlay 3" in R3.ovl, and hidden.
                    host.WriteOverlaySlot(slotFile, slotFile, freqScaleType, &slotName);
                    shown = 0;
                }
            }
        }
    }

    // Slot files and their show flags must be settled by now, since the views are built from them.
    host.RebuildViews();
    if (!isSpeciesFile && frame.IsWindowSlotOpen(UtilityWindowMain)) host.ShowMaximized();
    host.ReopenAnalysisViews();
    host.UpdateTitleAndUtilities();
    host.ShowViewsAfterLoad();
    if (IsStationViewer()) host.RescanStationFiles();
    if (wasMonitoring) host.StartMonitoring();
}
