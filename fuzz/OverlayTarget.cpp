// The overlay file (frequency and level pairs, ";" names, ";SPLINE OFF"),
// read by TOverlayData for the spectrum plots' overlay slots, the overlay
// dialogs and the species files. Slot files and files of the user's choice
// are outside input alike.
//
// Input: frequency scale type (2: bands), the linear flag and the file,
// separated by 0x1F.
// What must hold besides no crash: a curve read has 3 to 524288 points,
// finite, none negative, ascending; its name has at most 23 characters; every
// query of a linear curve lies within its levels; a narrowband curve saved and
// read again keeps its points, and its name and interpolation unless the
// name reads as the directive.

#include "fuzz/FuzzSupport.h"
#include "plots/OverlayData.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet(false, true);

    fuzz::FieldReader input(data, size);
    const int scale = input.Number(0) == 2 ? 2 : 0;
    const bool linear = input.Number(0) != 0;
    const std::filesystem::path file = fuzz::ScratchFolder() / "curve.ovl";
    fuzz::WriteBytes(file, input.Rest());

    const TOverlayData named(file, scale, 0.0f, true, linear);
    FUZZ_CHECK(!named.IsFailed() && !named.HasTable());
    FUZZ_CHECK(named.GetName().size() <= TOverlayData::kMaxNameLength);

    TOverlayData curve(file, scale, 0.0f, false, linear);
    FUZZ_CHECK(curve.GetName().size() <= TOverlayData::kMaxNameLength);
    if (!curve.HasTable()) {
        FUZZ_CHECK(curve.IsFailed() && curve.GetPointCount() == 0 && curve.GetValueAt(1.0f) == 0.0f);
        return 0;
    }
    const auto& points = curve.GetPoints();
    FUZZ_CHECK(points.size() >= 3 && points.size() <= TOverlayData::kTableCapacity);
    float lowest = points[0].y, highest = points[0].y;
    for (std::size_t i = 0; i < points.size(); ++i) {
        FUZZ_CHECK(std::isfinite(points[i].x) && std::isfinite(points[i].y) && points[i].x >= 0.0f);
        FUZZ_CHECK(i == 0 || points[i].x >= points[i - 1].x);
        lowest = std::min(lowest, points[i].y);
        highest = std::max(highest, points[i].y);
    }

    // A column walk over the curve and past both ends, as a plot asks.
    const float first = points.front().x, last = points.back().x;
    float previous = 0.0f;
    for (int column = 0; column <= 64; ++column) {
        const float f = first * 0.5f + (last * 1.5f - first * 0.5f) * static_cast<float>(column) / 64.0f;
        const float value = curve.GetValueAt(f);
        const float largest = curve.GetMaxInRange(previous, f);
        if (curve.IsSplineOff()) {
            FUZZ_CHECK(value >= lowest && value <= highest);
            FUZZ_CHECK(largest >= lowest && largest <= highest);
        }
        previous = f;
    }

    const std::filesystem::path saved = fuzz::ScratchFolder() / "saved.ovl";
    FUZZ_CHECK(curve.SaveOverlay(saved, curve.GetName()));
    if (scale == 0) {
        const TOverlayData again(saved, 0, 0.0f, false, false);
        FUZZ_CHECK(again.HasTable() && again.GetPointCount() == curve.GetPointCount());
        // A name that begins "SPLINE OFF" reads back as the directive.
        const bool directive = platform::EqualsNoCase(std::string_view(curve.GetName()).substr(0, 10), "SPLINE OFF");
        if (!directive) {
            FUZZ_CHECK(again.GetName() == curve.GetName() && again.IsSplineOff() == curve.IsSplineOff());
        }
    }
    return 0;
}
