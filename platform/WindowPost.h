#pragma once
// Hands work from device threads to the window thread. The window program
// installs a hook that queues a task on its event loop (wxTheApp->CallAfter);
// tests install their own. Without a hook, tasks wait in a queue that
// RunPostedWindowTasks empties, so nothing is ever run on the wrong thread.

#include <cstddef>
#include <functional>

namespace platform {

using WindowTask = std::function<void()>;
using WindowPostHook = std::function<void(WindowTask)>;

// Installs hook (an empty one restores the built-in queue) and returns the
// hook it replaces. Window thread, while no device is running. The hook must
// return without waiting for the window thread: the window thread joins
// worker threads (the waveform builder) that post through it.
WindowPostHook SetWindowPostHook(WindowPostHook hook);

// Carries task to the window thread. Any thread; never runs task itself.
void PostToWindowThread(WindowTask task);

// Runs the tasks that were posted while no hook was installed, in the order
// they came, including tasks posted meanwhile. Window thread. Returns how many
// ran.
std::size_t RunPostedWindowTasks();

// The frame's device-change event: called on the window thread when a sound
// card came or went. Returns the hook it replaces.
using DeviceChangeHook = std::function<void()>;
DeviceChangeHook SetDeviceChangeHook(DeviceChangeHook hook);
// Posts one device-change event to the window thread. Any thread.
void PostDeviceChange();

// Whether the program has been told to close (a signal) and is ending its
// modal windows on the way: a wait on the window thread (a progress dialog's)
// gives up when it is. Set and cleared on the window thread; read anywhere.
void SetCloseRequested(bool requested);
bool IsCloseRequested();

// Pauses the calling thread for ms milliseconds. While a SettableClock is
// installed it moves that clock instead of waiting, so that tests of the
// devices' fixed waits (the first-generation boot) take no time.
void DeviceSleep(int ms);

}  // namespace platform
