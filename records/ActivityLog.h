#pragma once
// The activity log: the running-activities mask that the Activities screen
// sets and every stored second carries, and the corrections made afterwards
// on the activity plot: insert a span, edit or view a run, delete a run. Each
// correction changes the shown day's buffer and activity series and rewrites
// that day's file. The "Activity Details" dialog's checks and texts live here
// too; the dialog itself is a window.
//
// A past day whose file was not read completely is never rewritten from what
// was read: its edits are refused, so the measurements the program could not
// read stay in the file.

#include "records/DayHistory.h"
#include "records/DayHistoryStore.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// One activity span as handed to the dialog and back.
struct ActivityEdit {
    std::int32_t Activity = 0;     // one ActivityBit; 0: the list's first item
    std::int32_t StartSecond = 0;  // first second of the span, seconds since local midnight
    std::int32_t StopSecond = 0;   // end of the span: excluded by an insert, included by an edit
    std::string Description;       // the label of activity 32, at most 15 characters
    bool operator==(const ActivityEdit&) const = default;
};

inline constexpr std::size_t kMaxActivityDescriptionChars = 15;

// The dialog's list, in order: the text and bit of each item.
struct ActivityListItem {
    const char* Name;
    std::int32_t Bit;
};
inline constexpr std::array<ActivityListItem, 6> kActivityListItems = {{
    {"CAGE CHANGES", ActivityCageChanges},
    {"FOOD/H2O/HEALTH", ActivityFoodWaterHealth},
    {"CLEANING", ActivityCleaning},
    {"BREED/WEAN", ActivityBreedWean},
    {"PROCEDURES", ActivityProcedures},
    {"OTHER", ActivityOther},
}};

// The list item the dialog selects for a bit: its item, else the first.
int ActivityListIndex(std::int32_t bit);

// The dialog's texts.
inline constexpr const char* kActivityDialogCaption = "Activity Details";
inline constexpr const char* kActivityStartLabel = "Start Time (HH::MM:SS)";
inline constexpr const char* kActivityStopLabel = "Stop Time (HH::MM:SS)";
inline constexpr const char* kActivityDurationLabel = "Duration (HH::MM:SS)";
inline constexpr const char* kActivityListLabel = "Activity";
inline constexpr const char* kActivityDescriptionLabel = "Description";

// Messages of the dialog and of the edits (caption "Vantorel").
inline constexpr const char* kActivityStopNotAfterStartText = "The stop time must be greater than the start time!";
inline constexpr const char* kActivityStartInFutureText = "The Activity Start time cannot be in the future.";
inline constexpr const char* kActivityStopInFutureText = "The Activity Stop time cannot be in the future.";
inline constexpr const char* kViewerInsertTodayText =
    "You cannot Insert an activity from the Vantorel Station Viewer for the current calender date.  Data is still "
    "being logged - you must wait until tomorrow.";
inline constexpr const char* kViewerEditTodayText =
    "You cannot Edit an activity from the Vantorel Station Viewer for the current calender date.  Data is still "
    "being logged - you must wait until tomorrow.";
inline constexpr const char* kViewerDeleteTodayText =
    "You cannot Delete an activity from the Vantorel Station Viewer for the current calender date.  Data is still "
    "being logged - you must wait until tomorrow.";
inline constexpr const char* kDeleteCurrentActivityText =
    "You cannot delete a current activity.  Please go to the activity screen and uncheck the activity before "
    "deleting.";
inline constexpr const char* kDeleteActivityQuestion = "Are you sure you want to delete this activity?";
// %s: the day, as "%B %d, %Y".
inline constexpr const char* kDayNotReadCompletelyText =
    "The history file of %s could not be read completely.  The activity was not changed, so that the data of "
    "that day that could not be read is not overwritten.";
// %s: the file.
inline constexpr const char* kActivitySaveFailedText =
    "The history file \"%s\" could not be written.  The activity change is kept only until another day is shown.";
inline constexpr const char* kWriteWhileWritingTrace =
    "WriteHistoryFile - attempting to write while already writing the file!!!\n";

// A time picker's second of the day: held to 0..86399.
std::int32_t ClampPickerSecond(std::int32_t second);
// The duration field: stop - start as "%02d:%02d:%02d" (negative: "-...").
std::string FormatActivityDuration(std::int32_t startSecond, std::int32_t stopSecond);

// The check of the dialog's OK: the message that refuses it, or none. For the
// shown date today, nowSecond is the time of day in whole seconds.
std::optional<std::string> CheckActivityEdit(const ActivityEdit& edit, bool shownIsToday, std::int32_t nowSecond);

// What the edits need of the frame and its windows. Window thread.
class ActivityEditViews {
public:
    virtual ~ActivityEditViews() = default;
    // Whether the activity series (day series 5) exists.
    virtual bool HasActivitySeries() const = 0;
    // Stores the bits of a second into the activity series.
    virtual void SetActivitySeriesValue(int second, std::int32_t bits) = 0;
    // Recalculate of the activity plot, when it exists.
    virtual void RecalculateActivityPlot() = 0;
    virtual bool IsMonitoringRunning() const = 0;
    // Whether the shown day's file was read completely when it was shown (a
    // missing file counts as read: an empty day loses nothing).
    virtual bool IsShownDayReadCompletely() const = 0;
    // Runs the "Activity Details" dialog on edit; true on OK (edit filled in).
    virtual bool RunActivityDialog(ActivityEdit& edit) = 0;
};

class ActivityLog {
public:
    ActivityLog(DayHistoryStore& store, ActivityEditViews& views) : m_Store(store), m_Views(views) {}

    // The running-activities mask: bits set and cleared.
    void StartActivity(std::int32_t bits) { m_Store.m_nRunningActivities |= bits; }
    void StopActivity(std::int32_t bits) { m_Store.m_nRunningActivities &= ~bits; }

    // The activity plot's "Insert Activity" at a second of the shown day;
    // "Edit/View Activity" and "Delete Activity" of the run of bit around a
    // second. Each returns true when the day was changed (and its save ran).
    bool InsertActivityFromPlot(int second);
    bool EditActivityFromPlot(std::int32_t bit, int second);
    bool DeleteActivityFromPlot(std::int32_t bit, int second);

    // Whether the shown date is today (local calendar date).
    bool IsShownToday() const;

private:
    // The buffer an edit changes: today's live buffer while the station
    // shows today, else the shown day's.
    HistoryDayBuffer* EditBuffer() const;
    std::string& ShownDayLabel() const;
    // Refuses (with its message) an edit of a day that was not read completely.
    bool RefuseIncompleteDay() const;
    void SetBits(HistoryDayBuffer& buffer, int from, int to, std::int32_t bits);
    void ClearBits(HistoryDayBuffer& buffer, int from, int to, std::int32_t bits);
    void Save();

    DayHistoryStore& m_Store;
    ActivityEditViews& m_Views;
};
