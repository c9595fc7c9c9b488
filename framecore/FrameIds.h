#pragma once
// The frame's timer ids and command ids. The numbers are the program's own:
// saved files, the toolbar and the side panel send them, and every window that
// reaches the frame uses them.

// Frame timers.
enum FrameTimerId : int {
    IDT_ACQUISITION = 101,       // one acquisition step; one-shot, re-armed by itself
    IDT_DEVICE_CHANGE = 105,     // 1500 ms after a device change: drop the input port
    IDT_HISTORY_SAVE = 106,      // 23 s: write today's day file, or open a new day
    IDT_NETWORK_COPY = 107,      // NetworkCopyInterval minutes: copy day files to the network folder
    IDT_VIEWER_REFRESH = 108,    // Station Viewer: reload the shown station's day
    IDT_IDLE_SECOND = 109,       // 100 ms while stopped: one record a second with the activities
    IDT_REVERT_TO_ACTIVITY = 110,  // back to the Activities screen after the time-out
    IDT_AUTO_SCROLL = 111,       // 10 s while monitoring: scroll the time-history plots
    IDT_COMPOSITE_ALERTS = 112,  // Station Viewer: composite alerts
    IDT_DAILY_UPLOAD = 113,      // hourly: yesterday's Zadu@rov summary
};

// Every frame timer, for stopping them all at once.
inline constexpr int kFrameTimerIds[] = {IDT_ACQUISITION,    IDT_DEVICE_CHANGE,      IDT_HISTORY_SAVE,
                                         IDT_NETWORK_COPY,   IDT_VIEWER_REFRESH,     IDT_IDLE_SECOND,
                                         IDT_REVERT_TO_ACTIVITY, IDT_AUTO_SCROLL,    IDT_COMPOSITE_ALERTS,
                                         IDT_DAILY_UPLOAD};

// Periods of the frame timers, milliseconds.
inline constexpr int kHistorySavePeriodMs = 23000;
inline constexpr int kIdleSecondPeriodMs = 100;
inline constexpr int kAutoScrollPeriodMs = 10000;
inline constexpr int kDailyUploadPeriodMs = 3600000;
inline constexpr int kDeviceChangeWaitMs = 1500;
inline constexpr int kFirstAcquisitionTickMs = 10;

// Menu, accelerator, toolbar and side-panel commands of the frame.
enum FrameCommandId : int {
    ID_START_MEASUREMENTS = 57765,
    ID_STOP_MEASUREMENTS = 57766,
    ID_PLOT_OPTIONS = 57768,
    ID_PROCESSING_SETTINGS = 57769,
    ID_PRINT_PLOT = 57782,
    ID_APP_ABOUT = 57784,
    ID_SET_STORAGE_LOCATIONS = 57792,
    ID_SIGNAL_GENERATOR = 57811,
    ID_PEAK_FREQUENCY = 57813,
    ID_PEAK_LEVEL = 57814,
    ID_AVERAGE_LEVEL = 57815,
    ID_CLOSE_ALL_UTILITIES = 57830,
    ID_HELP_CONTENTS = 57831,
    ID_GO_TO_WEBSITE = 57836,
    ID_LICENSE_AGREEMENT = 57837,
    ID_LOCK_SIGNAL_GENERATOR_CHANNELS = 57877,
    ID_CLOSE_ALL_PLOTS = 57915,
    ID_RECORDER = 57922,
    ID_SAVE_SPECIES_FILE = 57927,
    ID_ENVIRONMENTAL = 57930,
    ID_ADVANCED_DATA_LOGGING = 57939,
    ID_STATION_INFORMATION = 57941,
    ID_REFRESH_CURRENT_FILE = 57942,
    ID_REFRESH_ALL_FILES = 57943,
    ID_COMPOSITE_EMAIL_ALERTS = 57946,
    ID_MONTHLY_REPORT = 57950,
    ID_EVENT_REPORT = 57952,
    ID_ZEVER_SETTINGS = 57954,
    ID_SAVE_CONFIGURATION = 57956,
    ID_LOAD_CONFIGURATION = 57958,
    ID_LIGHT_SPECTRUM = 57960,
};

// The toolkit takes menu and accelerator ids below 0x7FFF only: the frame's
// commands travel there as their number less 0x8000 and are turned back into
// their own numbers before they are handled.
inline constexpr int kMenuIdOffset = 0x8000;
constexpr int ToMenuItemId(int command) { return command >= kMenuIdOffset ? command - kMenuIdOffset : command; }
// The frame's commands lie from 0xE000 to 0xEFFF, their menu ids from 0x6000
// to 0x6FFF.
constexpr int FromMenuItemId(int item) { return item >= 0x6000 && item <= 0x6FFF ? item + kMenuIdOffset : item; }

// Status bar refresh kinds.
enum StatusbarUpdateKind : int {
    StatusbarText = 1,
    StatusbarRelayout = 2,
    StatusbarMeters = 3,
};
