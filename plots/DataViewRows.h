#pragma once
// What the spectral data value list shows: its headers, one row per bin from
// its scroll position (frequency and each trace's value), its scroll range
// and its grid lines. Values are read through the SpectralData accessors
// when the rows are built.

#include "plots/SpectrumGeometry.h"

#include <string>
#include <vector>

class SpectralData;

inline constexpr int kDataViewRowHeight = 18;
inline constexpr int kDataViewColumnWidth = 100;
inline constexpr int kDataViewWidth = 234;  // the list's outer size
inline constexpr int kDataViewHeight = 218;

struct DataViewHeaders {
    std::string frequency = "Hz";
    std::string first;   // "dB" on the dB scale, "level" otherwise, "coherence"
    std::string second;
};
// The headers by trace 1's amplitude scale type; ChannelProcessing 10 makes
// the first "coherence", 11 and 12 the second.
DataViewHeaders DataViewHeaderTexts(int ampScaleType, int channelProcessing);

struct DataViewRow {
    std::string frequency;  // "%3.4f"
    std::string value1;     // "%3.2f" on the dB scale, "%3.6f" otherwise
    std::string value2;     // empty without a second column
};

// The rows of a list clientHeight pixels high (its header row first, so
// clientHeight / 18 - 1 rows), from bin GetFirstBin + scrollPosition up to
// the last bin. Velocities in the velocity display. The second column only
// with trace 2 and a client wider than 200 pixels. None without trace 1.
std::vector<DataViewRow> DataViewRowTexts(const SpectralData* trace1, const SpectralData* trace2, int scrollPosition,
                                          int clientWidth, int clientHeight, bool velocity);

// The scroll bar's maximum: the bins less the rows shown, plus 2, never below
// 0; 0 without trace 1.
int DataViewScrollMax(const SpectralData* trace1, int clientHeight);

// The new scroll position (a line 1 row, a page 12), held to 0..maximum.
int DataViewScrollTo(int position, int maximum, ScrollCode code, int thumbPosition);
