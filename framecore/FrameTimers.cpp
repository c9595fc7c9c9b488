// The frame core's timer loop: what each frame timer does when it fires, the
// device changes, the idle second, the auto-scroll, the Station Viewer's
// refresh and the return to the Activities screen.

#include "framecore/MainFrameCore.h"

#include "framecore/DAQFinders.h"
#include "framecore/Utility.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SoundDevices.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "records/DayHistory.h"
#include "records/StationAlerts.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

// --- timers ---

void MainFrameCore::OnTimer(int id) {
    switch (id) {
    case IDT_ACQUISITION:
        OnAcquisitionTick();
        break;
    case IDT_DEVICE_CHANGE:
        OnDeviceChangeTimer();
        break;
    case IDT_HISTORY_SAVE:
        if (!IsStationViewer()) m_History.OnHistorySaveTimer();
        break;
    case IDT_NETWORK_COPY:
        if (!IsStationViewer()) m_History.OnNetworkCopyTimer();
        break;
    case IDT_VIEWER_REFRESH:
        if (IsStationViewer()) OnViewerRefreshTimer();
        break;
    case IDT_IDLE_SECOND:
        if (!IsStationViewer()) OnIdleSecondTimer();
        break;
    case IDT_REVERT_TO_ACTIVITY:
        if (!IsStationViewer() && m_bEnableRevertToActivity && m_nDisplayMode != DisplayModeActivities) {
            KillFrameTimer(IDT_REVERT_TO_ACTIVITY);
            ShowActivitiesView();
        }
        break;
    case IDT_AUTO_SCROLL:
        if (!IsStationViewer() && m_bIsRunning && m_bEnableAutoScroll && m_nDisplayMode == DisplayModeTimeHistory &&
            IsToday(m_History.m_tHistoryShown)) {
            OnAutoScroll();
        }
        break;
    case IDT_COMPOSITE_ALERTS:
        if (IsStationViewer() && m_CompositeAlerts.Enable) {
            KillFrameTimer(IDT_COMPOSITE_ALERTS);
            ProcessCompositeAlerts();
            SetFrameTimer(IDT_COMPOSITE_ALERTS, m_CompositeAlerts.IntervalMinutes * 60000);
        }
        break;
    case IDT_DAILY_UPLOAD:
        if (!IsStationViewer()) {
            if (m_Zever.AutoUpload) m_Upload.OnDailyUploadTimer(MakeUploadContext(), m_Station);
        }
        break;
    default:
        break;
    }
}

void MainFrameCore::OnAcquisitionTick() {
    KillFrameTimer(IDT_ACQUISITION);
    const std::int64_t start = platform::MonotonicMilliseconds();
    int next = 100;
    do {
        AcquisitionStep();
        next = AcquisitionTickWait(platform::MonotonicMilliseconds() - start);
    } while (next <= 10 && m_bIsRunning);
    if (m_bIsRunning) SetFrameTimer(IDT_ACQUISITION, next);
}

void MainFrameCore::OnDeviceChange() {
    if (IsStationViewer() || m_bIsRunning) return;
    KillFrameTimer(IDT_DEVICE_CHANGE);
    SetFrameTimer(IDT_DEVICE_CHANGE, kDeviceChangeWaitMs);
}

// A monitor that runs, or is starting, keeps its port: the next start makes a
// new one on the device found then.
void MainFrameCore::OnDeviceChangeTimer() {
    KillFrameTimer(IDT_DEVICE_CHANGE);
    if (m_bIsRunning || m_bStartingInput) return;
    if (m_PSoundIn) {
        m_PSoundIn->Stop();
        m_PSoundIn->Close();
        m_PSoundIn.reset();
    }
    m_DAQManager.InvalidateConfiguration();
}

void MainFrameCore::OnIdleSecondTimer() {
    if (m_bIsRunning) return;
    int second = 0;
    if (!IsNewSecond(GetTimeOfDaySeconds(), &second)) return;
    SecondValues values;
    values.Channel[0].Activity = m_History.m_nRunningActivities;
    m_History.StoreSecondSample(second, &values);
}

void MainFrameCore::OnAutoScroll() {
    const float now = GetTimeOfDaySeconds();
    const float span = static_cast<float>(m_nAutoScrollTimeSpanMinutes) * 60.0f;
    SetHistoryTimeWindow(now - 0.75f * span, now + 0.25f * span);
}

// The refresh reads the shared folder, which may stop answering, so the read
// runs on a worker and the window thread shows the day when it comes, unless
// another day or station is shown by then. While a read of the shown day
// still waits for its answer the refreshes pass: a day or station chosen
// meanwhile is not put off by them.
void MainFrameCore::OnViewerRefreshTimer() {
    if (!m_Paths.EnableViewerRefresh) return;
    const std::int64_t shown = m_History.m_tHistoryShown;
    if (IsToday(shown) && !m_ShownDayRead.IsBusy()) {
        RequestShownDay(shown, [this](const DayFileRead& read) {
            if (!read.Result.Opened) return false;
            if (m_bEnableAutoScroll) OnAutoScroll();
            return true;
        });
    }
    const std::tm local = platform::LocalTime(platform::CurrentTime());
    if (IsYesterday(shown) && local.tm_hour == 0 && local.tm_min < 10) {
        m_History.m_tHistoryShown = platform::CurrentTime();
        SetCalendarDate(m_History.m_tHistoryShown);
    }
}

void MainFrameCore::RestartRevertToActivityTimer() {
    KillFrameTimer(IDT_REVERT_TO_ACTIVITY);
    if (!IsStationViewer() && m_bEnableRevertToActivity) {
        SetFrameTimer(IDT_REVERT_TO_ACTIVITY, m_nRevertToActivityTimeoutSecs * 1000);
    }
}
