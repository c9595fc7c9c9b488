#pragma once
// A sound card for tests that keeps time as a card does: an ALSA I/O plugin
// (ClockedSoundCard.cpp, built as a module) that a test's own ALSA
// configuration loads (ClockedDevices in AlsaFileDevices.h writes it). This
// header holds what the card and the tests must agree on: the counter that
// capture delivers and the samples that playback keeps.
//
// The card runs on the monotonic clock. While it runs, its position moves a
// whole period at a time, and its poll descriptor (a timerfd) wakes once a
// period. When the program falls a whole buffer behind (capture: a buffer of
// frames waits unread; playback: every frame written has been played) the
// card reports an overrun or an underrun. By its configuration it insists
// on a least channel count, answers EBUSY at open, or goes (ENODEV, as an
// unplugged card does) after a number of periods of running.

#include <cstdint>

namespace vantorel::test {

// The plugin type the configuration names.
inline constexpr const char* kClockedCardType = "vantorel_clocked";

// Capture delivers, for each frame f of the card's clock (frames since the
// card was opened) and channel c of its C channels, the value
// (f x C + c) modulo this, where bits is the sample's width (16, 24 or 32).
// The modulus is the largest prime below the width's positive range, so
// that a jump by any power of two frames shows in the counter.
constexpr std::int32_t ClockedCounterModulus(int bits) {
    return bits <= 16 ? 32749 : bits <= 24 ? 8388593 : 2147483647;
}

// The module also answers, through this C symbol (int (void)), whether a
// card of it that runs has fallen a whole buffer behind: the xrun that the
// next read or write of its program reports. For the thread that drives the
// card, while it is inside a stream's callback.
inline constexpr const char* kClockedCardBehindSymbol = "vantorel_clocked_card_behind";

// Playback keeps every sample it receives, in order, appended to the file
// its configuration names: one native 32-bit integer a sample, the value
// the device's format held (S24_3LE and S16 values as they stand).

}  // namespace vantorel::test
