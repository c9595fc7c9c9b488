/*
 * Translates between the codes in the working settings and the list selections and texts of the
 * controls, in both directions. Filling turns a code into a list position, or -1 when no item
 * fits; validation writes positions back and leaves the code alone at -1, so an amplitude or
 * averaging code unknown to the lists survives a round trip. No state is kept here: the functions
 * work on the caller's objects. Validation stores as it goes, so a refused band leaves the values
 * written before it in place.
 */
#include "framecore/NoiseVibrationPage.h"

#include "framecore/MainFrameState.h"

#include "platform/MessageBox.h"
#include "platform/Text.h"

namespace {

// The item of a list for a stored code, -1 when it has none.
int ItemOf(int code, std::size_t items) { return code >= 0 && code < static_cast<int>(items) ? code : -1; }

// The stored code of a list's selection; no selection keeps the code.
template <class T>
void StoreSelection(int selection, T& code) {
    // The list position is itself the code, so a cast is enough; reordering the items of a list
    // would change what gets stored.
    if (selection >= 0) code = static_cast<T>(selection);
}

// OK parses this text again, so even an untouched edit stores the number as shown, not the float
// it came from.
std::string BandText(float hz) { return platform::FormatShownNumber(6, 0, hz); }

// Checks a band read from its two edits; stores it when it is sound.
bool StoreBand(const std::string& startText, const std::string& stopText, ScalingSettings& scaling) {
    // Narrowed to float before the checks, so the comparisons see exactly what would be stored;
    // two entries that round to the same float count as equal.
    const auto start = static_cast<float>(platform::ParseDouble(startText));
    const auto stop = static_cast<float>(platform::ParseDouble(stopText));
    const char* refusal = nullptr;
    // The negated comparisons also refuse NaN, for which > and < are both false. Equal edges are
    // refused too: 250 and 250 pass this test, then fail start < stop.
    if (!(start > 0.0f) || !(stop > 0.0f)) refusal = kBandNotPositiveMessage;
    else if (!(start < stop)) refusal = kBandReversedMessage;
    if (refusal != nullptr) {
        platform::ShowMessageBox(refusal, kNoiseVibrationCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
        return false;
    }
    // Reached after both checks, so a refused band leaves both old edges as they were.
    scaling.HistoryDataStartFreq = start;
    scaling.HistoryDataStopFreq = stop;
    return true;
}

}  // namespace

NoiseVibrationFields FillNoiseVibrationFields(const ProcessingSettings& processing,
                                              std::array<ScalingSettings, 2>& scaling) {
    NoiseVibrationFields fields;
    // A channel count other than 2 shows as the first item, "Microphone only".
    fields.Channels = processing.Format.NumChannels == 2 ? 1 : 0;

    const ScalingSettings& mic = scaling[0];
    if (mic.FreqScaleType == 2) {
        // Bands of any width but a third show as "Octave", which OK stores
        // as whole octaves.
        fields.MicFrequencyScale = mic.OctaveNumber == 3 ? 3 : 2;
    } else {
        // The limit is 2, not the list's four items, because items 2 and 3 both stand for type 2.
        // A stored type 3 must give -1 here, not select "1/3 Octave".
        fields.MicFrequencyScale = ItemOf(mic.FreqScaleType, 2);
    }
    fields.MicAmplitudeScale = ItemOf(mic.AmpScaleType, kAmplitudeScaleItems.size());
    fields.MicStart = BandText(mic.HistoryDataStartFreq);
    fields.MicStop = BandText(mic.HistoryDataStopFreq);

    ScalingSettings& accel = scaling[1];
    // Must come before ItemOf, which would turn 2 into -1; OK would then keep the band code.
    if (accel.FreqScaleType == 2) accel.FreqScaleType = 0;
    fields.AccelFrequencyScale = ItemOf(accel.FreqScaleType, kAccelFrequencyScaleItems.size());
    fields.AccelAmplitudeScale = ItemOf(accel.AmpScaleType, kAmplitudeScaleItems.size());
    fields.AccelStart = BandText(accel.HistoryDataStartFreq);
    fields.AccelStop = BandText(accel.HistoryDataStopFreq);

    fields.MicAveraging = ItemOf(processing.AverageSpeed[0], kAveragingSpeedItems.size());
    fields.AccelAveraging = ItemOf(processing.AverageSpeed[1], kAveragingSpeedItems.size());
    return fields;
}

bool ValidateNoiseVibrationPage(const NoiseVibrationFields& fields, ProcessingSettings& processing,
                                std::array<ScalingSettings, 2>& scaling) {
    // No selection (-1) counts as one channel, unlike the other lists, where it keeps the stored
    // value.
    const std::uint16_t channels = fields.Channels == 1 ? 2 : 1;
    // The sheet replaces rate and bits by the device type's on OK.
    processing.Format.Set(192000, channels, 3);
    processing.ChannelProcessing = channels == 2 ? 2 : 0;
    processing.FFTsize = 65536;

    ScalingSettings& mic = scaling[0];
    switch (fields.MicFrequencyScale) {
    case 0:
    case 1:
        // OctaveNumber keeps its old value for these two scales.
        mic.FreqScaleType = static_cast<std::int16_t>(fields.MicFrequencyScale);
        break;
    case 2:
        mic.FreqScaleType = 2;
        mic.OctaveNumber = 1;
        break;
    case 3:
        mic.FreqScaleType = 2;
        mic.OctaveNumber = 3;
        break;
    default:
        // Selection -1: both the scale type and the octave width stay as stored.
        break;
    }
    StoreSelection(fields.MicAmplitudeScale, mic.AmpScaleType);
    StoreSelection(fields.MicAveraging, processing.AverageSpeed[0]);
    mic.StandardWeighting = 0;
    mic.TotalPowerWeighting = 0;
    // A refusal here ends the check before the accelerometer is touched, so one message box at
    // most appears per call.
    if (!StoreBand(fields.MicStart, fields.MicStop, mic)) return false;
    // The accelerometer edits are not parsed, so a bad band in them cannot block OK while they are
    // disabled.
    if (channels == 1) return true;

    ScalingSettings& accel = scaling[1];
    StoreSelection(fields.AccelFrequencyScale, accel.FreqScaleType);
    StoreSelection(fields.AccelAmplitudeScale, accel.AmpScaleType);
    StoreSelection(fields.AccelAveraging, processing.AverageSpeed[1]);
    accel.StandardWeighting = 0;
    accel.TotalPowerWeighting = 0;
    return StoreBand(fields.AccelStart, fields.AccelStop, accel);
}

void SetNoiseVibrationDefaults(ProcessingSettings& processing, std::array<ScalingSettings, 2>& scaling) {
    // The frame's own start, with a larger overlap; the channel processing
    // stays as it is.
    const std::int16_t channelProcessing = processing.ChannelProcessing;
    // Replaces the whole block, format and averaging speeds included, which is why the channel
    // processing is set aside first and put back after.
    processing = MainFrameState::DefaultProcessingSettings();
    processing.OverlapPercent = 75;
    processing.ChannelProcessing = channelProcessing;

    struct ScalingDefaults {
        std::int16_t amplitude;
        float start, stop;
    };
    // Index 0 gets amplitude code 1, "Logarithmic", from 900 to 95000 Hz; index 1 gets code 0,
    // "Linear", from 1 to 250 Hz.
    constexpr ScalingDefaults kDefaults[2] = {{1, 900.0f, 95000.0f}, {0, 1.0f, 250.0f}};
    for (int channel = 0; channel < 2; ++channel) {
        ScalingSettings& s = scaling[channel];
        s.AmpScaleType = kDefaults[channel].amplitude;
        s.FreqScaleType = 0;
        // Has no effect on the page while the type is 0, since filling looks at the octave width
        // for type 2 alone.
        s.OctaveNumber = 3;
        s.StandardWeighting = 0;
        s.TotalPowerWeighting = 0;
        s.HistoryDataStartFreq = kDefaults[channel].start;
        s.HistoryDataStopFreq = kDefaults[channel].stop;
    }
}
