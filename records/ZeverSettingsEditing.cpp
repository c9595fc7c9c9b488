/*
 * Checks typed account values on the window thread, then runs the connection test or the range
 * upload on a worker while the window thread keeps calling wait. Both operations follow the same
 * order: check, copy the inputs, point the copy at a local cancel flag, run, join, and only then
 * use the result. The flags and results live on the caller's stack, so the join must come before
 * the function returns.
 */
#include "records/ZeverSettingsEditing.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "records/ZeverAccount.h"

#include <system_error>

namespace {

bool Refuse(const char* message, bool show) {
    if (show) {
        platform::ShowMessageBox(message, kZeverDialogCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
    }
    return false;
}

std::string AccountValue(const std::string& text) { return text.substr(0, kZeverAccountValueMaxBytes); }

// Runs work on a worker thread and calls wait on this thread until it ends.
// When wait returns false, cancel is set (the work ends early) and the
// worker is joined. Returns whether the work ran to its end uncancelled.
bool RunWhileWaiting(const std::function<void()>& work, const ZeverWaitStep& wait, std::atomic<bool>& cancel) {
    std::atomic<bool> done{false};
    std::thread worker;
    try {
        // Starting a thread can throw std::system_error; the fallback then runs work on the
        // calling thread, where wait is not called and so cannot cancel.
        worker = std::thread([&] {
            work();
            done.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        platform::Trace("Zadurov - no worker thread; running on the window thread\n");
        work();
        return true;
    }
    bool cancelled = false;
    // The loop has no pause of its own, so its pace comes from wait. With an empty wait it is
    // skipped and the join blocks until work ends.
    while (wait && !done.load(std::memory_order_acquire)) {
        if (!wait()) {
            cancelled = true;
            // Must precede the join, which would otherwise wait for work to run its full course.
            cancel.store(true, std::memory_order_release);
            break;
        }
    }
    worker.join();
    return !cancelled;
}

}  // namespace

ZeverAccountFields FillZeverAccountFields(const ZeverSettings& settings) {
    return ZeverAccountFields{settings.URL, settings.UserName, settings.Password};
}

// A refusal part way keeps what has passed: a new URL with an empty user name leaves the new URL
// beside the old user name and password, and ConfirmDiscardZeverChanges then sees a difference
// from the saved settings.
bool ReadZeverAccountFields(const ZeverAccountFields& fields, ZeverSettings& settings, bool showMessages) {
    const std::string url = AccountValue(fields.URL);
    if (url.empty()) return Refuse(kZeverEnterUrl, showMessages);
    settings.URL = url;
    const std::string user = AccountValue(fields.UserName);
    if (user.empty()) return Refuse(kZeverEnterUserName, showMessages);
    settings.UserName = user;
    const std::string password = AccountValue(fields.Password);
    if (password.size() < kZeverMinimumPasswordChars) return Refuse(kZeverPasswordTooShort, showMessages);
    settings.Password = password;
    return true;
}

bool ConfirmDiscardZeverChanges(const ZeverSettings& edited, const ZeverSettings& saved) {
    if (edited == saved) return true;
    return platform::ShowMessageBox(kDiscardChangesQuestion, kZeverDialogCaption, platform::MessageBoxButtons::YesNo,
                                    platform::MessageBoxIcon::Question) == platform::MessageBoxResult::Yes;
}

std::int64_t ZeverPickerDate(std::int64_t stored) { return stored > 0 ? stored : platform::CurrentTime(); }

std::optional<std::string> RunZeverConnectionTestOnWorker(const ZeverAccountFields& fields, ZeverSettings& edited,
                                                          std::atomic<bool>& inProgress,
                                                          const ZeverConnectionOptions& options,
                                                          const ZeverWaitStep& wait) {
    if (!ReadZeverAccountFields(fields, edited, true)) return std::nullopt;
    std::atomic<bool> cancel{false};
    ZeverConnectionOptions connection = options;
    // Set on the copy, so the caller's options are not left pointing at a local.
    connection.Cancel = &cancel;
    // The worker tests the values on screen, saved or not, from its own copy.
    const ZeverSettings account = edited;
    std::string outcome;
    const bool finished =
        RunWhileWaiting([&] { outcome = TestZeverConnectionInProgress(account, inProgress, connection); }, wait,
                        cancel);
    if (!finished) return std::nullopt;
    ShowZeverConnectionOutcome(outcome);
    return outcome;
}

int RunZeverRangeUploadOnWorker(ZeverDailyUpload& upload, const ZeverUploadContext& context, std::int64_t start,
                                std::int64_t end, std::int32_t stationID, ZeverSettings& edited,
                                const ZeverWaitStep& wait) {
    const int days = PrepareZeverRangeUpload(start, end, edited);
    if (days < 0) return -1;
    std::atomic<bool> cancel{false};
    ZeverUploadContext uploadContext = context;
    uploadContext.Connection.Cancel = &cancel;
    int errors = 0;
    // The result is ignored because a cancelled upload is still reported through errors. cancel
    // goes in twice: through the connection to end the request in progress, and as an argument to
    // stop further days.
    RunWhileWaiting([&] { errors = UploadZeverRange(upload, uploadContext, start, days, stationID, &cancel); }, wait,
                    cancel);
    ReportZeverRangeUpload(errors, days);
    return errors;
}
