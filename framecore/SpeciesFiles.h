#pragma once
// Species files (*.spc: the settings plus up to six overlays per channel) and
// the user's configuration files (*.cfg), without their windows: the file
// dialogs' texts, the overlay choices of "Select Species Overlays", the save
// of either kind, and the load that replaces the settings and rebuilds the
// views through the frame. Window thread.

#include "framecore/WindowPlacement.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MainFrameState;

inline constexpr const char* kSpeciesCaption = "Vantorel";
inline constexpr const char* kSpeciesSaveIntro =
    "This feature you to create a Species Configuration File containing the current analyzer settings - please "
    "verify your settings are correct.  You will be prompted to select the overlay files to be displayed.\r\rPress "
    "Ok to continue.";
inline constexpr const char* kSaveFailedMessage =
    "The file \"%s\" could not be written.  Please check the folder and that there is space on the drive.";
inline constexpr const char* kUnsafeOverlayNameMessage =
    "The species file names the overlay file \"%s\", which is not a plain file name of the Overlay folder.  That "
    "overlay is not shown.";
inline constexpr const char* kNotUsedOverlay = "< Not Used >";
inline constexpr const char* kSpeciesOverlaysInstruction =
    "Select the overlays to display for each channel.  The right channel is disabled if the analyzer is set for "
    "single channel operations.";

// One of the four file dialogs.
struct UserFileDialog {
    const char* title;
    const char* fileName;  // at the start
    const char* filter;
    const char* extension;
    bool save;
};
inline constexpr UserFileDialog kSaveConfigurationDialog = {"Save Configuration File", "*.cfg",
                                                            "Configuration Files (*.cfg)", "cfg", true};
inline constexpr UserFileDialog kLoadConfigurationDialog = {"Open Configuration File", "*.cfg",
                                                            "Configuration Files (*.cfg)", "cfg", false};
inline constexpr UserFileDialog kSaveSpeciesDialog = {"Save Species File", "*.spc",
                                                      "Species Configuration File (*.spc)", "spc", true};
inline constexpr UserFileDialog kLoadSpeciesDialog = {"Open Species Configuration File", "*.spc",
                                                      "Species Configuration Files (*.spc)", "spc", false};

// The overlays chosen for a species file: entries 0-5 are the left
// channel's slots 1-6, 6-11 the right channel's; a file name of the Overlay
// folder with its extension, or empty for a slot not used.
inline constexpr int kSpeciesOverlaySlots = 6;
using SpeciesOverlayNames = std::array<std::string, 2 * kSpeciesOverlaySlots>;

// The items of each of the twelve lists: "< Not Used >" first, then the
// overlay files (*.ovl in any letter case) of the folder by name without
// their last four characters (names of more than four characters), sorted
// without letter case. Each item after the first keeps its file's own name.
struct SpeciesOverlayChoices {
    std::vector<std::string> Items;
    std::vector<std::string> Files;  // Files[i] belongs to Items[i + 1]
};
SpeciesOverlayChoices ListSpeciesOverlayChoices(const std::filesystem::path& overlayFolder);

// OK of "Select Species Overlays": a list whose selection is beyond the first
// entry names its file; the others stay empty. selections[k] is list k's
// (0-5 left, 6-11 right).
SpeciesOverlayNames SpeciesOverlayNamesOf(const SpeciesOverlayChoices& choices,
                                          const std::array<int, 2 * kSpeciesOverlaySlots>& selections);

// Whether a name read from a species file may name a file of the Overlay
// folder: no separator and no "..".
bool IsPlainOverlayName(std::string_view name);

// Where a configuration file named on the command line or in a dialog is:
// double quotes removed; an absolute path as it is; a relative one of more
// than three characters inside configFolder.
std::filesystem::path ResolveConfigurationPath(std::string_view text, const std::filesystem::path& configFolder);

// Records the placement of the window of a slot (type 0 the main window, 6
// to 11 the utility windows; a window that does not exist closes its slot):
// the frame's SaveWindowPlacement.
using WindowPlacementRecorder = std::function<void(int type)>;

// Records the window slots (without a recorder every utility slot closes)
// and writes the configuration file format to path;
// a failure shows the save-failed message. Nothing for an empty path.
// Returns whether the file was written.
bool SaveConfigurationFile(MainFrameState& frame, const std::filesystem::path& path,
                           const WindowPlacementRecorder& recordPlacement);

// "Save Species File" after its dialogs: the configuration file, then the
// [Species_Left] and [Species_Right] overlay keys. A failure shows the
// save-failed message. Returns whether all was written.
bool SaveSpeciesFile(MainFrameState& frame, const std::filesystem::path& path, const SpeciesOverlayNames& names,
                     const WindowPlacementRecorder& recordPlacement);

// The first step of "Save Species File": whether the user pressed OK.
bool ConfirmSpeciesFileSave();

// After a confirmed file dialog: the folder of the chosen file becomes the
// folder the next dialog of that kind opens in.
void RememberDialogFolder(std::filesystem::path& folder, const std::filesystem::path& chosen);

// What LoadConfigurationFile asks of the frame, in the order it asks.
class ConfigurationLoadHost {
public:
    virtual ~ConfigurationLoadHost() = default;
    virtual bool IsMonitoring() = 0;
    virtual void StopMonitoring() = 0;
    virtual void ResetLiveAnalysis() = 0;
    virtual void CloseAllPlots() = 0;
    // Closes the utility windows, recording each placement.
    virtual void CloseAllUtilities() = 0;
    // Turns an overlay file into a slot file of the Temp folder: loads from
    // as an overlay for the channel's frequency scale (a missing file too)
    // and saves it as to, under name or, when name is null, under its own.
    virtual void WriteOverlaySlot(const std::filesystem::path& from, const std::filesystem::path& to,
                                  int freqScaleType, const std::string* name) = 0;
    // Processing chain, plots (one spectrum plot per channel, six history
    // plots), layout and status bar from the settings now in force.
    virtual void RebuildViews() = 0;
    virtual void ShowMaximized() = 0;
    // Reopens the analysis views whose slot is open, at their placement.
    virtual void ReopenAnalysisViews() = 0;
    // Window title and the utility windows' layout.
    virtual void UpdateTitleAndUtilities() = 0;
    // Display mode 1, then the time-history view, then the spectrum view.
    virtual void ShowViewsAfterLoad() = 0;
    // Station Viewer: the side panel's station files again.
    virtual void RescanStationFiles() = 0;
    virtual void StartMonitoring() = 0;
};

// Loads a configuration file (isSpeciesFile false) or a species file and
// rebuilds the views: nothing for an empty text; monitoring that runs stops
// for the load and starts again after it. A file that cannot be read changes no
// setting, but the views are rebuilt all the same and, for a species file,
// every slot is reset. An overlay name that is not a plain file name is
// refused with a message, and its slot reset.
void LoadConfigurationFile(MainFrameState& frame, std::string_view pathText, bool isSpeciesFile,
                           ConfigurationLoadHost& host);
