#pragma once
// The Zadu@rov settings dialog (automatic upload, a manual range upload) and
// the account dialog (URL, user name, password, connection test) without
// their windows: what they show, their checks, the question before changes
// are dropped, what OK stores, and the connection test and the range upload
// on a worker while the window stays responsive. Station edition. Window
// thread unless said otherwise.

#include "records/ZeverClient.h"
#include "records/ZeverSettings.h"
#include "records/ZeverUpload.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

inline constexpr const char* kZeverDialogCaption = "Vantorel";
inline constexpr const char* kZeverEnterUrl = "Please enter a URL";
inline constexpr const char* kZeverEnterUserName = "Please enter a User name";
inline constexpr const char* kZeverPasswordTooShort = "The Password must be at least 8 characters.";
inline constexpr const char* kDiscardChangesQuestion = "Are you sure you want to discard the changes?";
inline constexpr std::size_t kZeverMinimumPasswordChars = 8;
// Dialog 218's texts.
inline constexpr const char* kZeverSettingsTitle = "Zadu@rov settings";
inline constexpr const char* kZeverAutoUploadText = "Automatically upload summary data just after midnight";
inline constexpr const char* kZeverUploadButtonText = "Upload data for selected dates";
inline constexpr const char* kZeverDateFormat = "MMMM d, yyyy";
inline constexpr const char* kZeverStationLineFormat = "Station Name: %s";
inline constexpr const char* kZeverIntroText =
    "Zadu@rov is a software solution for the management of Laboratory Animal Research Facilities.  Vantorel can "
    "send a daily summary of the data captured over each 24 hour period.";
inline constexpr const char* kZeverRoomNameText =
    "You must have an account with Zadu@rov and have defined a location in Zadu@rov that has a room name that "
    "EXACTLY MATCHES the Station Name shown below:";
// Dialog 224's texts.
inline constexpr const char* kZeverAccountTitle = "Zadu@rov Account Information";
inline constexpr const char* kZeverPasswordLabel = "Password (must be at least 8 charaters)";

// The account dialog's edits.
struct ZeverAccountFields {
    std::string URL;       // edit 2404
    std::string UserName;  // edit 2405
    std::string Password;  // edit 2406, characters hidden
};
ZeverAccountFields FillZeverAccountFields(const ZeverSettings& settings);

// Reads the edits in the order URL, user name, password (each cut to 511
// bytes) into settings, stopping at the first that is refused: an empty URL
// or user name, or a password of fewer than 8 characters. A field that passed
// is stored even when a later one is refused. With showMessages the refusal
// is shown. Returns whether all three passed.
bool ReadZeverAccountFields(const ZeverAccountFields& fields, ZeverSettings& settings, bool showMessages);

// Cancel of either dialog: true (close) when edited equals the frame's saved
// settings, field by field, or the user confirms dropping the changes.
bool ConfirmDiscardZeverChanges(const ZeverSettings& edited, const ZeverSettings& saved);

// The settings dialog's picker dates when it opens: a stored date when it is
// above 0, else now.
std::int64_t ZeverPickerDate(std::int64_t stored);

// Called about every 100 ms on the window thread while a worker runs; keeps
// the window responsive and returns false once the user cancelled.
using ZeverWaitStep = std::function<bool()>;

// "Test Connection..." of the account dialog: the fields are checked (with
// their messages), then the exchange runs on a worker while wait is called;
// a cancel ends the exchange at once and shows nothing. Otherwise the
// outcome's message is shown. Returns the outcome, nullopt when the fields
// were refused or the test was cancelled.
std::optional<std::string> RunZeverConnectionTestOnWorker(const ZeverAccountFields& fields, ZeverSettings& edited,
                                                          std::atomic<bool>& inProgress,
                                                          const ZeverConnectionOptions& options,
                                                          const ZeverWaitStep& wait);

// "Upload data for selected dates": checks the range, stores it in edited
// and asks; then uploads the days on a worker while wait is called (a cancel
// ends the request in progress and uploads no further day, the days left
// counting as failed) and reports the outcome. Returns the number of days
// that failed, -1 when nothing was uploaded.
int RunZeverRangeUploadOnWorker(ZeverDailyUpload& upload, const ZeverUploadContext& context, std::int64_t start,
                                std::int64_t end, std::int32_t stationID, ZeverSettings& edited,
                                const ZeverWaitStep& wait);
