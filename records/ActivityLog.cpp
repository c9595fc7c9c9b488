/*
 * Corrects the activity bits of the shown day after the fact. Each correction picks the buffer to
 * change, refuses days that must not be touched, asks the user, then changes the bits and calls
 * Save. Bits are changed through SetBits and ClearBits, which keep the day buffer and the plotted
 * series in step. The buffers and labels belong to the store, and which of them is used depends on
 * whether today is shown and whether this is the Station Viewer.
 */
#include "records/ActivityLog.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Trace.h"

#include <algorithm>

namespace {

constexpr const char* kCaption = "Vantorel";
constexpr int kLastSecond = kSecondsPerDay - 1;

void Inform(const std::string& text) {
    platform::ShowMessageBox(text, kCaption, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Information);
}

void ShowError(const std::string& text) {
    platform::ShowMessageBox(text, kCaption, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
}

bool IsSecondOfDay(int second) { return second >= 0 && second <= kLastSecond; }

std::string CutDescription(const std::string& text) { return text.substr(0, kMaxActivityDescriptionChars); }

}  // namespace

int ActivityListIndex(std::int32_t bit) {
    for (std::size_t i = 0; i < kActivityListItems.size(); ++i) {
        if (kActivityListItems[i].Bit == bit) return static_cast<int>(i);
    }
    return 0;
}

std::int32_t ClampPickerSecond(std::int32_t second) { return std::clamp(second, 0, kLastSecond); }

std::string FormatActivityDuration(std::int32_t startSecond, std::int32_t stopSecond) {
    return platform::FormatElapsedTime(static_cast<float>(stopSecond - startSecond), false, true, false);
}

// The order decides which message appears when several apply. Equal start and stop times are
// refused, but a time equal to nowSecond passes, and past days are not compared with the clock at
// all.
std::optional<std::string> CheckActivityEdit(const ActivityEdit& edit, bool shownIsToday, std::int32_t nowSecond) {
    if (edit.StartSecond >= edit.StopSecond) return std::string(kActivityStopNotAfterStartText);
    if (shownIsToday) {
        if (edit.StartSecond > nowSecond) return std::string(kActivityStartInFutureText);
        if (edit.StopSecond > nowSecond) return std::string(kActivityStopInFutureText);
    }
    return std::nullopt;
}

bool ActivityLog::IsShownToday() const { return IsToday(m_Store.m_tHistoryShown); }

// The pointer stays owned by the store and can be null, so the edits test it before use. The
// Station Viewer gets the shown day's buffer even when today is shown.
HistoryDayBuffer* ActivityLog::EditBuffer() const {
    if (!m_Store.m_Locations.StationViewer && IsShownToday()) return m_Store.m_HistoryToday.get();
    return m_Store.m_HistoryShown.get();
}

// Returns a reference into the store, so assigning to the result changes the label of that day
// itself.
std::string& ActivityLog::ShownDayLabel() const {
    return IsShownToday() ? m_Store.m_szOtherLabel : m_Store.m_szShownOtherDescription;
}

bool ActivityLog::RefuseIncompleteDay() const {
    // Today's live buffer is written by the history-save timer whatever an
    // edit does; only a day rewritten from what was read can lose data.
    if (EditBuffer() == m_Store.m_HistoryToday.get() || m_Views.IsShownDayReadCompletely()) return false;
    ShowError(platform::Format(kDayNotReadCompletelyText, FormatShownDate(m_Store.m_tHistoryShown).c_str()));
    return true;
}

// Both ends are included and held to 0..86399; a span whose end lies before its start changes
// nothing. The bits are added to those already there, so overlapping activities are kept.
void ActivityLog::SetBits(HistoryDayBuffer& buffer, int from, int to, std::int32_t bits) {
    for (int i = std::max(from, 0); i <= std::min(to, kLastSecond); ++i) {
        HistoryRecord& record = buffer[static_cast<std::size_t>(i)];
        record.Activity |= bits;
        m_Views.SetActivitySeriesValue(i, record.Activity);
    }
}

void ActivityLog::ClearBits(HistoryDayBuffer& buffer, int from, int to, std::int32_t bits) {
    for (int i = std::max(from, 0); i <= std::min(to, kLastSecond); ++i) {
        HistoryRecord& record = buffer[static_cast<std::size_t>(i)];
        record.Activity &= ~bits;
        m_Views.SetActivitySeriesValue(i, record.Activity);
    }
}

bool ActivityLog::InsertActivityFromPlot(int second) {
    if (m_Store.m_Locations.StationViewer && IsShownToday()) {
        Inform(kViewerInsertTodayText);
        return false;
    }
    HistoryDayBuffer* buffer = EditBuffer();
    if (!IsSecondOfDay(second) || !m_Views.HasActivitySeries() || buffer == nullptr) return false;
    // Refused before the dialog opens, since an insert has nothing to view; an edit is refused
    // only after OK.
    if (RefuseIncompleteDay()) return false;

    ActivityEdit edit;
    edit.StartSecond = second;
    // One hour is only the proposal and may pass midnight. If a start at 85000 is accepted
    // unchanged, the stop of 88600 is held to 86399 below, and the last second marked is 86398.
    edit.StopSecond = second + 3600;
    edit.Description = ShownDayLabel();
    if (!m_Views.RunActivityDialog(edit)) return false;
    if (!IsSecondOfDay(edit.StartSecond)) return false;
    if (edit.StopSecond > kLastSecond) edit.StopSecond = kLastSecond;
    // The description belongs to activity 32 alone; for other activities the day's label stays as
    // it was.
    if (edit.Activity == ActivityOther) ShownDayLabel() = CutDescription(edit.Description);

    // The span ends before StopSecond.
    SetBits(*buffer, edit.StartSecond, edit.StopSecond - 1, edit.Activity);
    Save();
    return true;
}

bool ActivityLog::EditActivityFromPlot(std::int32_t bit, int second) {
    if (m_Store.m_Locations.StationViewer && IsShownToday()) {
        Inform(kViewerEditTodayText);
        return false;
    }
    HistoryDayBuffer* buffer = EditBuffer();
    if (!IsSecondOfDay(second) || !m_Views.HasActivitySeries() || buffer == nullptr) return false;
    // The run is found from the buffer, not from the plot, and its bounds are kept apart from
    // edit, because the dialog may change the times while the old run must still be cleared.
    const int start = FindActivityStart(buffer, bit, second);
    const int end = FindActivityEnd(buffer, bit, second);
    if (start == -1 || end == -1) return false;

    ActivityEdit edit;
    edit.Activity = bit;
    edit.StartSecond = start;
    edit.StopSecond = end;
    edit.Description = ShownDayLabel();
    // Viewing (Cancel) changes nothing and is allowed on any day.
    if (!m_Views.RunActivityDialog(edit)) return false;
    if (RefuseIncompleteDay()) return false;
    if (!IsSecondOfDay(edit.StartSecond)) return false;
    if (edit.StopSecond > kLastSecond) edit.StopSecond = kLastSecond;
    if (edit.Activity == ActivityOther) ShownDayLabel() = CutDescription(edit.Description);

    // The old run must be cleared before the new one is set, as the two may overlap. Moving
    // 1000..2000 to 1500..2500 in the reverse order would leave only 2001..2500 marked.
    ClearBits(*buffer, start, end, bit);
    // An edited span includes its stop second.
    SetBits(*buffer, edit.StartSecond, edit.StopSecond, edit.Activity);
    Save();
    return true;
}

bool ActivityLog::DeleteActivityFromPlot(std::int32_t bit, int second) {
    if (m_Store.m_Locations.StationViewer && IsShownToday()) {
        Inform(kViewerDeleteTodayText);
        return false;
    }
    HistoryDayBuffer* buffer = EditBuffer();
    if (!m_Views.HasActivitySeries() || buffer == nullptr) return false;
    const int start = FindActivityStart(buffer, bit, second);
    const int end = FindActivityEnd(buffer, bit, second);
    if (start == -1 || end == -1) return false;
    if (RefuseIncompleteDay()) return false;

    // A run of a running activity that reaches the last ten seconds is the
    // current one: it is stopped on the Activities screen, not deleted here.
    if (IsShownToday() && m_Store.IsActivityRunning(bit)) {
        const int now = GetSecondsOfDay(platform::CurrentTime());
        // At second 36000 a run that ends at 35990 or later is refused. An earlier run of the same
        // activity can still be deleted while the activity is running.
        if (end >= now - 10) {
            ShowError(kDeleteCurrentActivityText);
            return false;
        }
    }
    if (platform::ShowMessageBox(kDeleteActivityQuestion, kCaption, platform::MessageBoxButtons::YesNo,
                                 platform::MessageBoxIcon::Question) != platform::MessageBoxResult::Yes) {
        return false;
    }
    ClearBits(*buffer, start, end, bit);
    Save();
    return true;
}

// Called after the bits have changed. The plot is recalculated first, so it shows the edit
// whichever way the save goes, and a failed write does not undo the edit in memory.
void ActivityLog::Save() {
    m_Views.RecalculateActivityPlot();
    const std::int64_t now = platform::CurrentTime();
    HistoryDayBuffer* buffer = EditBuffer();
    if (buffer == m_Store.m_HistoryToday.get()) {
        // Marked before the monitoring check, because while monitoring runs this mark is all that
        // Save leaves for the timer.
        m_Store.MarkHistoryDataChanged();
        // While monitoring runs the history-save timer writes within 23 s.
        if (m_Views.IsMonitoringRunning()) return;
        // The trace only reports the overlap; the write is still requested below.
        if (m_Store.IsWritingHistoryFile()) platform::Trace(kWriteWhileWritingTrace);
        // A failure is counted and retried by the history-save timer, which
        // writes today's changed buffer.
        m_Store.StartHistoryFileWrite(now, m_Store.GetHistoryFileName(now), buffer, false);
        return;
    }
    // A past day (in the Station Viewer, the station's file in the network
    // folder): no timer writes it again, so a failure is shown.
    const std::int64_t date = m_Store.m_tHistoryShown;
    if (m_Store.m_Locations.StationViewer) {
        // The shared folder may not answer: the write is waited for a bounded
        // time, which says so itself. The edit stays in the shown day.
        const DayHistoryStore::SharedDayWrite written = m_Store.WriteSharedDay(date, buffer);
        // Only an answered write that failed is reported here, so that a time-out does not bring
        // up a second message.
        if (written.Answered && !written.Ok) ShowError(platform::Format(kActivitySaveFailedText, written.Path.c_str()));
        return;
    }
    const auto path = m_Store.GetHistoryFileName(date);
    if (m_Store.IsWritingHistoryFile()) platform::Trace(kWriteWhileWritingTrace);
    if (!m_Store.StartHistoryFileWrite(date, path, buffer, false)) {
        ShowError(platform::Format(kActivitySaveFailedText, path.c_str()));
    }
}
