/*
 * Works out the status bar's text, pane rectangles and meter pixels from the values passed in,
 * drawing nothing and keeping nothing between calls. The port overload only reads the ring fill
 * and hands on to the other.
 */
#include "framecore/StatusbarLayout.h"

#include "engine/SoundPort.h"
#include "platform/Text.h"

#include <algorithm>

std::string BuildStatusText(bool running, std::int32_t updateCount, bool hasPort, std::int32_t ringFill,
                            std::int32_t fftSize, const std::string& previous) {
    if (!running) return "Stopped";
    if (updateCount >= 1) return "Running...";
    if (hasPort) {
        // Multiplied in 64 bits because a fill above about 21 million would overflow 32; 1024 of
        // 4096 gives 25. A size of 0 or less reads as 100 instead of dividing by zero.
        int percent = fftSize > 0 ? static_cast<int>(static_cast<std::int64_t>(ringFill) * 100 / fftSize) : 100;
        percent = std::clamp(percent, 0, 100);
        return platform::Format("Acquiring Data (%d%%)", percent);
    }
    return previous;
}

std::string BuildStatusText(bool running, std::int32_t updateCount, const TSoundInput* port, std::int32_t fftSize,
                            const std::string& previous) {
    return BuildStatusText(running, updateCount, port != nullptr, port ? port->GetRingBufferFill() : 0, fftSize,
                           previous);
}

StatusbarPanes LayoutStatusbarPanes(int clientRight) {
    constexpr int kPanes = 1;
    StatusbarPanes panes;
    panes.text = {3, 3, 120, 20};
    const int width = (clientRight - 3 * kPanes - 123) / kPanes;
    panes.meter = {123, 3, 123 + width, 20};
    return panes;
}

int LevelMeterLength(int value, int width) {
    const int n = static_cast<int>(static_cast<double>(value) * width / 100.0);
    // The inner max keeps the upper bound from falling below 0 at width 0, which std::clamp does
    // not allow.
    return std::clamp(n, 0, std::max(0, width - 1));
}

MeterColour LevelMeterColour(int k, int width) {
    // Tested first, so the grey pixels continue through the red zone: at width 200, pixel 196 is
    // grey and 197 red.
    if (k % 4 == 0) return {128, 128, 128};
    if (static_cast<double>(k) >= 0.98 * width) return {255, 0, 0};
    const int g = width > 0 ? k * 255 / width : 0;
    return {static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(255 - g / 3), 0};
}
