#pragma once
// The storage-location dialogs without their windows: what the fields show,
// the checks and the record that OK builds, the network folder's write test
// and the creation of a folder chosen in the folder browser. The station
// edits the day-file, network, overlay, temporary and species folders
// (dialog 158), the Station Viewer its station-file folder, refresh, temporary
// and configuration folders (dialog 159). Messages are captioned "Vantorel".
// Window thread.

#include "framecore/PathSettings.h"

#include <filesystem>
#include <optional>
#include <string>

inline constexpr const char* kStorageCaption = "Vantorel";
inline constexpr const char* kNetworkIntervalMessage = "Network Copy interval must be between %d and %d minutes";
inline constexpr const char* kViewerIntervalMessage = "Network Copy interval must be between 1 and 30 minutes";
inline constexpr const char* kNetworkTestFileName = "connection_test.txt";
inline constexpr const char* kNetworkTestPassed = "Network Storage Location test was successful!";
inline constexpr const char* kNetworkTestFailed =
    "Network Storage Location test FAILED!  The location must exist and allow write access.  Please check the path "
    "and retry.";
inline constexpr const char* kBrowseStationTitle = "Select the location of the data log files";
inline constexpr const char* kBrowseViewerTitle = "Select the folder location";
inline constexpr const char* kCreateRootFolderQuestion =
    "The root path folder \"%s\" does not exist.  Do you want to create it?";
inline constexpr const char* kIntermediateFoldersMissing =
    "One or more intermediate folders do not exist; this function will only create the final folder in the "
    "path:\r\r%s";
inline constexpr const char* kCreateNetworkFolderQuestion =
    "The network folder does not exist.  Do you want to create them?";

// Longest folder text an edit gives (a 260-character buffer), and longest
// interval text read.
inline constexpr std::size_t kFolderTextChars = 259;
inline constexpr std::size_t kIntervalTextChars = 79;

// The station dialog's edits and check box.
struct StationPathFields {
    std::string LogFolder;         // edit 1989
    bool EnableNetworkLog = false;  // check box 2156
    std::string NetworkLogFolder;  // edit 1986
    std::string Interval;          // edit 1987, minutes
    std::string OverlayFolder;     // edit 1988
    std::string TempFolder;        // edit 1984
    std::string SpeciesFolder;     // edit 1985
};

StationPathFields FillStationPathFields(const PathSettings& paths);
// Edits 1986, 1987 and buttons 2305, 2306 are enabled exactly when the
// network copy is ticked.
inline bool NetworkCopyControlsEnabled(const StationPathFields& fields) { return fields.EnableNetworkLog; }
// "Defaults": the overlay, log, temporary and species edits become the data
// root's Overlay, Log, Temp and Species folders; the network fields stay.
void SetStationPathDefaults(StationPathFields& fields, const std::filesystem::path& dataRoot);
// OK: builds the record from a copy of paths and the fields; the interval
// must lie in 1..60 minutes while the copy is on (off: outside that range it
// becomes 10); the log, overlay, temporary and species folders must exist, in
// that order. At the first refusal its message is shown and false returned,
// paths unchanged; otherwise paths receives the record.
bool AcceptStationPathFields(const StationPathFields& fields, PathSettings& paths);

// The Station Viewer dialog's edits and check box.
struct ViewerPathFields {
    std::string NetworkLogFolder;      // edit 1986
    bool EnableViewerRefresh = false;  // check box 2396
    std::string Interval;              // edit 2397, minutes
    std::string TempFolder;            // edit 1984
    std::string ConfigFolder;          // edit 1985
};

ViewerPathFields FillViewerPathFields(const PathSettings& paths);
inline bool ViewerRefreshControlsEnabled(const ViewerPathFields& fields) { return fields.EnableViewerRefresh; }
// OK: while the refresh is on the interval must lie in 1..30 minutes; outside
// 1..60 it becomes 2; then the temporary and configuration folders must
// exist. As AcceptStationPathFields otherwise.
bool AcceptViewerPathFields(const ViewerPathFields& fields, PathSettings& paths);

// "Test" (button 2305): creates connection_test.txt in the folder of the
// edit's text and deletes it again, and says whether that worked. A file of
// that name that is already there is opened for appending and left as it was.
// Returns whether the folder is writable. The two halves follow: the dialogs
// run the file work on a worker, since a network folder that stopped
// answering can hold it in the kernel.
bool TestNetworkFolder(std::string_view folderText);
// The file work of the test, without a message; any thread.
bool NetworkTestFileWritable(std::string_view folderText);
// The test's result box.
void ShowNetworkTestResult(bool writable);

// After the folder browser returned folder: when it is missing, asks whether
// to create it and creates its last level (a missing level above is
// reported). Returns the text for edit 1986, or nullopt when the user
// declined or the folder could not be made (the edit keeps its text). When the
// folder is still missing after that, asks once more and creates it without a
// report, the text returned all the same.
std::optional<std::string> AcceptBrowsedNetworkFolder(const std::filesystem::path& folder);
