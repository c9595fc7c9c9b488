/*
 * Moves the storage settings between the path record and the text fields of two dialogs, and
 * checks what the user typed before it counts. The Fill functions turn the record into text; the
 * Accept functions parse that text into a copy of the record and assign it back only after the
 * last check has passed. Folder texts go through the same length cut everywhere, so the path
 * tested is the path stored. The network folder is handled apart, by a write test and by a check
 * that can create it after browsing.
 */
#include "framecore/StorageLocations.h"

#include "framecore/Utility.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "records/StationFolder.h"


namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

std::string Cut(std::string_view text, std::size_t chars) { return std::string(text.substr(0, chars)); }
std::filesystem::path FolderOf(std::string_view text) { return Cut(text, kFolderTextChars); }

void ShowError(const std::string& text) {
    platform::ShowMessageBox(text, kStorageCaption, MessageBoxButtons::Ok, MessageBoxIcon::Error);
}

// Every folder must exist, tested in the order given; the first missing one
// shows the folder message.
bool FoldersExist(std::initializer_list<const std::filesystem::path*> folders) {
    for (const std::filesystem::path* folder : folders) {
        // Stops at the first missing folder, so the user gets one message at a time and later
        // folders are not looked at.
        if (!CheckFolderExists(*folder, true)) return false;
    }
    return true;
}

}  // namespace

// The interval goes out as decimal text, the form AcceptStationPathFields parses back.
StationPathFields FillStationPathFields(const PathSettings& paths) {
    StationPathFields fields;
    fields.LogFolder = paths.LogFolder.string();
    fields.EnableNetworkLog = paths.EnableNetworkLog != 0;
    fields.NetworkLogFolder = paths.NetworkLogFolder.string();
    fields.Interval = platform::Format("%d", paths.NetworkCopyInterval);
    fields.OverlayFolder = paths.OverlayFolder.string();
    fields.TempFolder = paths.TempFolder.string();
    fields.SpeciesFolder = paths.SpeciesFolder.string();
    return fields;
}

// Changes only the field texts: no folder is created or tested here, and the settings stay as they
// are until AcceptStationPathFields takes the fields.
void SetStationPathDefaults(StationPathFields& fields, const std::filesystem::path& dataRoot) {
    fields.OverlayFolder = (dataRoot / "Overlay").string();
    fields.LogFolder = (dataRoot / "Log").string();
    fields.TempFolder = (dataRoot / "Temp").string();
    fields.SpeciesFolder = (dataRoot / "Species").string();
}

bool AcceptStationPathFields(const StationPathFields& fields, PathSettings& paths) {
    // Working on a copy leaves paths untouched at a refusal, and carries over settings this dialog
    // does not show, such as the viewer's refresh interval.
    PathSettings edited = paths;
    edited.LogFolder = FolderOf(fields.LogFolder);
    edited.NetworkLogFolder = FolderOf(fields.NetworkLogFolder);
    edited.EnableNetworkLog = fields.EnableNetworkLog ? 1 : 0;
    std::int32_t interval = platform::ParseInt32(Cut(fields.Interval, kIntervalTextChars));
    const bool inRange = interval >= 1 && interval <= 60;
    if (!inRange) {
        // An interval of 75 is refused only while the copy is on. With it off the value is
        // replaced instead, so an unused field cannot block OK and the record still ends up within
        // 1 to 60.
        if (edited.EnableNetworkLog) {
            ShowError(platform::Format(kNetworkIntervalMessage, 1, 60));
            return false;
        }
        interval = 10;
    }
    edited.NetworkCopyInterval = interval;
    edited.OverlayFolder = FolderOf(fields.OverlayFolder);
    edited.TempFolder = FolderOf(fields.TempFolder);
    edited.SpeciesFolder = FolderOf(fields.SpeciesFolder);
    // The network folder is not tested here: "Test" does that, and the copy
    // reports its own failures.
    if (!FoldersExist({&edited.LogFolder, &edited.OverlayFolder, &edited.TempFolder, &edited.SpeciesFolder}))
        return false;
    // The only write to the caller's record, reached once the interval and all four folders have
    // passed.
    paths = edited;
    return true;
}

ViewerPathFields FillViewerPathFields(const PathSettings& paths) {
    ViewerPathFields fields;
    fields.NetworkLogFolder = paths.NetworkLogFolder.string();
    fields.EnableViewerRefresh = paths.EnableViewerRefresh != 0;
    fields.Interval = platform::Format("%d", paths.ViewerRefreshInterval);
    fields.TempFolder = paths.TempFolder.string();
    fields.ConfigFolder = paths.ConfigFolder.string();
    return fields;
}

// Same scheme as AcceptStationPathFields: edit a copy, refuse with a message, assign last.
bool AcceptViewerPathFields(const ViewerPathFields& fields, PathSettings& paths) {
    PathSettings edited = paths;
    edited.NetworkLogFolder = FolderOf(fields.NetworkLogFolder);
    edited.EnableViewerRefresh = fields.EnableViewerRefresh ? 1 : 0;
    std::int32_t interval = platform::ParseInt32(Cut(fields.Interval, kIntervalTextChars));
    // Two ranges apply. With the refresh on, 45 is refused here; with it off, 45 is kept and 75
    // becomes 2 below. After this test passes with the refresh on, the replacement can no longer
    // take effect.
    if (edited.EnableViewerRefresh && (interval < 1 || interval > 30)) {
        ShowError(kViewerIntervalMessage);
        return false;
    }
    if (interval < 1 || interval > 60) interval = 2;
    edited.ViewerRefreshInterval = interval;
    edited.TempFolder = FolderOf(fields.TempFolder);
    edited.ConfigFolder = FolderOf(fields.ConfigFolder);
    if (!FoldersExist({&edited.TempFolder, &edited.ConfigFolder})) return false;
    paths = edited;
    return true;
}

// Cuts the text as the Accept functions do, so the test runs on the folder that OK would store.
bool NetworkTestFileWritable(std::string_view folderText) {
    return platform::CanWriteFile(FolderOf(folderText) / kNetworkTestFileName);
}

void ShowNetworkTestResult(bool writable) {
    if (writable) {
        platform::ShowMessageBox(kNetworkTestPassed, kStorageCaption, MessageBoxButtons::Ok, MessageBoxIcon::None);
    } else {
        platform::ShowMessageBox(kNetworkTestFailed, kStorageCaption, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
    }
}

// Runs both halves on the calling thread, so it returns only after the file work is done and the
// result box has been shown.
bool TestNetworkFolder(std::string_view folderText) {
    const bool writable = NetworkTestFileWritable(folderText);
    ShowNetworkTestResult(writable);
    return writable;
}

// The chosen folder may lie on a network mount that does not answer: each
// look at it and each creation is waited for a bounded time, and a folder
// that does not answer is not taken.
std::optional<std::string> AcceptBrowsedNetworkFolder(const std::filesystem::path& folder) {
    // Cut before anything is tested, so the folder checked or created is exactly the one named by
    // the returned text.
    const std::string text = Cut(folder.string(), kFolderTextChars);
    const std::filesystem::path chosen = text;
    const auto exists = [&chosen] {
        // The inner lambda holds its own copy of the path, so work that outlasts the bounded wait
        // does not refer to this function's local variable.
        return WaitForSharedFolder<bool>(chosen, [chosen] { return platform::PathExists(chosen); });
    };
    const auto create = [&chosen] {
        return WaitForSharedFolder<std::error_code>(chosen, [chosen] { return platform::CreateFolder(chosen); });
    };
    // Two answers in one: an empty optional means the folder did not answer in time, while the
    // bool inside says whether it exists.
    const std::optional<bool> there = exists();
    if (!there) return std::nullopt;
    if (!*there) {
        if (platform::ShowMessageBox(platform::Format(kCreateRootFolderQuestion, text.c_str()), kStorageCaption,
                                     MessageBoxButtons::YesNo,
                                     MessageBoxIcon::Question) != platform::MessageBoxResult::Yes) {
            return std::nullopt;
        }
        // An error code is present even when creation succeeded, so an empty optional means no
        // answer in time, not failure.
        const std::optional<std::error_code> error = create();
        if (!error) return std::nullopt;
        // Only a missing parent level ends the attempt here. Other errors fall through to the
        // second look, which decides by whether the folder now exists.
        if (*error == std::errc::no_such_file_or_directory) {
            ShowError(platform::Format(kIntermediateFoldersMissing, text.c_str()));
            return std::nullopt;
        }
        const std::optional<bool> made = exists();
        if (!made) return std::nullopt;
        // The second create() runs only after a Yes, and only its lack of an answer gives nullopt;
        // its error code is not looked at. A No also leads to the text being returned.
        if (!*made && platform::ShowMessageBox(kCreateNetworkFolderQuestion, kStorageCaption, MessageBoxButtons::YesNo,
                                               MessageBoxIcon::Question) == platform::MessageBoxResult::Yes &&
            !create()) {
            return std::nullopt;
        }
    }
    return text;
}
