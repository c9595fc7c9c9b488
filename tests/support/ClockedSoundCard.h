#pragma once
// A sound card for tests that keeps time as a USB card and its kernel driver
// do: an ALSA I/O plugin (ClockedSoundCard.cpp, built as a module) that a
// test's own ALSA configuration loads (ClockedDevices in AlsaFileDevices.h
// writes it). This header holds what the card and the tests must agree on:
// the counter that capture delivers, the samples that playback keeps, and
// what the card reports of itself.
//
// The card runs on the monotonic clock. While it runs, its position moves in
// steps of a millisecond, as a USB card's does. Capture records into the
// card's buffer as the position passes; playback plays from it, and only
// what the position has passed is played: frames still queued at a stop, a
// drop or a prepare are never played. Its poll answers ready only when the
// frames available reach the program's avail_min (the kernel's rule), or on
// an xrun, a suspend or an unplug. When the program falls a whole buffer
// behind (capture: a buffer of frames waits unread; playback: every frame
// written has been played) the card stops in an overrun or an underrun.
// By its configuration it takes only some rates and sample formats, caps
// its period, insists on a least channel count, answers EBUSY at open, goes
// (ENODEV, as an unplugged card does) after a number of periods of running,
// or is suspended after a number of periods of running (ESTRPIPE), after
// which it either resumes or stays suspended until it is prepared again.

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

// What the module tells of its cards, through the C symbol
// void (ClockedCardReport*): how many are open, and of the one opened last
// (while it is open) its setup and what went through it. From any thread.
struct ClockedCardReport {
    int cardsOpen = 0;
    std::uint64_t periodFrames = 0;     // as the program's hardware parameters set it
    std::uint64_t bufferFrames = 0;
    std::uint64_t availMinFrames = 0;   // as the program's software parameters set it
    std::uint64_t transfers = 0;        // reads or writes the card took part in since it opened
    std::uint64_t framesTransferred = 0;
    std::uint64_t positionQueries = 0;  // times ALSA asked where the card stands, since it opened
};
inline constexpr const char* kClockedCardReportSymbol = "vantorel_clocked_card_report";

// Playback keeps every sample it plays, in order, appended to the file its
// configuration names: one native 32-bit integer a sample, the value the
// device's format held (S24_3LE and S16 values as they stand).

}  // namespace vantorel::test
