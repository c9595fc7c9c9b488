#pragma once
// What the status bar shows, as plain functions of the frame's state: its
// text, its pane layout and the pixels of its two level bars. The bar window
// paints what these give.

#include "framecore/WindowPlacement.h"

#include <cstdint>
#include <string>

class TSoundInput;

// "Stopped"; "Running..." once a block was analysed in this run; "Acquiring
// Data (%d%%)" while the first block fills the input ring (percent of the FFT
// size, at most 100); otherwise the previous text.
std::string BuildStatusText(bool running, std::int32_t updateCount, const TSoundInput* port, std::int32_t fftSize,
                            const std::string& previous);
// The same from the ring's fill in frames.
std::string BuildStatusText(bool running, std::int32_t updateCount, bool hasPort, std::int32_t ringFill,
                            std::int32_t fftSize, const std::string& previous);

// Panes in the bar's client coordinates.
using PaneRect = PixelRect;

// The status text's pane (3, 3)-(120, 20) and the one meter pane from x 123 to
// the client's right edge less 3.
struct StatusbarPanes {
    PaneRect text;
    PaneRect meter;
};
StatusbarPanes LayoutStatusbarPanes(int clientRight);

struct MeterColour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const MeterColour&) const = default;
};

// Length in pixels of a bar of value (percent) in a pane width wide:
// trunc(v x W / 100), held to 0..W-1.
int LevelMeterLength(int value, int width);
// Colour of pixel k of a bar in a pane width wide: grey every 4th pixel, red
// from 0.98 W, else a ramp from green to orange.
MeterColour LevelMeterColour(int k, int width);
// A value of 99 or more shows a solid red bar (and counts an overload while
// monitoring runs).
inline constexpr int kOverloadPercent = 99;
