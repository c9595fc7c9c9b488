#pragma once
// The level of a microphone calibrator's tone (near 1 kHz) in a recording, as
// the fraction of full scale that ComputeCalibrationRatio turns into a
// channel's CalRatio. The calibration page records about ten seconds of the
// calibrator and measures them here.

#include "engine/CalibrationRecord.h"

#include <cstdint>

class TWaveData;

// Texts of the message boxes shown when a work object of the measurement
// cannot be made.
inline constexpr const char* kCalibratorLevelCaption = "Vantorel";
inline constexpr const char* kNoLeftSeriesMessage = "DEBUG - PCalSeriesL is NULL";
inline constexpr const char* kNoRightSeriesMessage = "DEBUG - PCalSeriesR is NULL";
inline constexpr const char* kNoWindowMessage = "DEBUG - PSmoothing is NULL";
inline constexpr const char* kNoLeftSpectrumMessage = "DEBUG - PCalSpectrumL is NULL";
inline constexpr const char* kNoRightSpectrumMessage = "DEBUG - PCalSpectrumR is NULL";

// Frames of one analysed block (the FFT size), and the hop between blocks.
inline constexpr std::uint32_t kCalibratorBlockFrames = 8192;
inline constexpr std::uint32_t kCalibratorHopFrames = 4096;

// Measures the calibrator tone of recording and sets PctFullScale of each
// record given: left from channel 0, right from channel 1 (a one-channel
// recording gives both from its only channel). PctFullScale is the peak of
// the largest spectral peak between 800 and 1200 Hz as a fraction of full
// scale (1.0 is full scale), or 1.0 when any analysed sample of the channel
// reached full scale (the input clipped).
//
// The analysis runs from 4 s into the recording in blocks of 8192 frames,
// 4096 frames apart, 2 floor((frames - 5 s) / 8192) - 8 of them, frames
// being the recording's capacity (GetNumFrames). A recording shorter than
// 5 s + 40960 frames gives no block, and PctFullScale 0.
//
// ignored1 and ignored2 are kept for the callers and not used. A null
// recording changes nothing; a null record is skipped. When a work object
// cannot be made a message box names it (kNo...Message) and that channel
// reads PctFullScale 0. Window thread.
void MeasureCalibratorLevel(TWaveData* recording, int ignored1, int ignored2, CalibrationRecord* left,
                            CalibrationRecord* right);
