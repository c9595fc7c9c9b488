/*
 * Formats one or two spectra as the text of a scrolling value list and does the list's scroll
 * arithmetic. DataViewScrollMax supplies the limit that DataViewScrollTo clamps to, and the
 * position it returns is the bin offset from which DataViewRowTexts starts. No state is kept here,
 * so the caller holds the position between calls.
 */
#include "plots/DataViewRows.h"

#include "engine/SpectralData.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

std::string ValueText(const SpectralData& trace, int bin, bool velocity) {
    const double value = velocity ? trace.GetVelocityAtBin(bin) : trace.GetAmplitudeInUnits(bin, 0);
    // The decimals follow the scale type of the trace passed in, so the two columns are formatted
    // independently.
    return trace.GetAmpScaleType() == 1 ? platform::Format("%3.2f", value) : platform::Format("%3.6f", value);
}

}  // namespace

DataViewHeaders DataViewHeaderTexts(int ampScaleType, int channelProcessing) {
    DataViewHeaders headers;
    headers.first = headers.second = ampScaleType == 1 ? "dB" : "level";
    if (channelProcessing == 10) headers.first = "coherence";
    if (channelProcessing == 11 || channelProcessing == 12) headers.second = "coherence";
    return headers;
}

std::vector<DataViewRow> DataViewRowTexts(const SpectralData* trace1, const SpectralData* trace2, int scrollPosition,
                                          int clientWidth, int clientHeight, bool velocity) {
    std::vector<DataViewRow> rows;
    if (!trace1) return rows;
    // A client 200 pixels high gives 200 / 18 - 1 = 10 rows; below 36 pixels there are none.
    const int shown = clientHeight / kDataViewRowHeight - 1;
    const long long last = trace1->GetLastBin();
    // Added in 64 bits, so a large scroll position cannot overflow before it is compared with the
    // last bin.
    long long bin = static_cast<long long>(scrollPosition) + trace1->GetFirstBin();
    const bool second = trace2 && clientWidth > 2 * kDataViewColumnWidth;
    for (int r = 0; r < shown && bin <= last; ++r, ++bin) {
        const int b = static_cast<int>(bin);
        DataViewRow row;
        row.frequency = platform::Format("%3.4f", static_cast<double>(trace1->BinToFrequency(b)));
        row.value1 = ValueText(*trace1, b, velocity);
        if (second) row.value2 = ValueText(*trace2, b, velocity);
        rows.push_back(std::move(row));
    }
    return rows;
}

int DataViewScrollMax(const SpectralData* trace1, int clientHeight) {
    if (!trace1) return 0;
    const long long bins = static_cast<long long>(trace1->GetLastBin()) - trace1->GetFirstBin();
    // With bins 0 to 99 and 200 pixels this is 99 - 11 + 2 = 90, where the ten rows show bins 90
    // to 99.
    return static_cast<int>(std::max<long long>(0, bins - clientHeight / kDataViewRowHeight + 2));
}

int DataViewScrollTo(int position, int maximum, ScrollCode code, int thumbPosition) {
    switch (code) {
    case ScrollCode::LineBack: position -= 1; break;
    case ScrollCode::LineForward: position += 1; break;
    case ScrollCode::PageBack: position -= 12; break;
    case ScrollCode::PageForward: position += 12; break;
    case ScrollCode::Thumb: position = thumbPosition; break;
    case ScrollCode::Other: break;
    }
    // std::clamp needs its bounds in order, hence a negative maximum counts as 0.
    return std::clamp(position, 0, std::max(maximum, 0));
}
