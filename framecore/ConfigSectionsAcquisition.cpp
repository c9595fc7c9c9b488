// Configuration sections of the acquisition device, the analysis settings,
// scaling and calibration of both channels, the trigger, the run control and
// the temperature offset.

#include "framecore/ConfigSections.h"

// Ties the members of MainFrameState to named configuration keys, with one template for each
// section. The same key list serves the reader, the writer and the defaults visitor, so a key's
// name, member and default text are stated once. Blocks under kApplyReadRules run after the keys
// they depend on and derive or override values, so a value in the file does not always reach the
// program. Sections that exist for both channels take an index, where 0 selects the left names and
// defaults.
template <class V>
void MainFrameState::VisitDevice(V& v) {
    v.Section("Device", KeyNotForSpecies);
    v.Integer("InputDeviceType", m_nInputDeviceType, "0");
    if constexpr (V::kApplyReadRules) {
        // A species file leaves the port type and both device indices as they were.
        if (!v.IsSpeciesFile()) {
            // Calling an empty std::function throws, so a finder that was not set yields -1
            // instead.
            auto find = [](const std::function<int()>& finder) { return finder ? finder() : -1; };
            // The two codes run opposite ways: device type 0 gives port type 1 and the ASIO
            // finder, type 1 gives port type 0 and the wave-in finder. Another type keeps the
            // current port type and input index.
            if (m_nInputDeviceType == 0) {
                m_nSoundPortType = 1;
                m_nInputDeviceIndex = find(m_DeviceFinders.FindDAQAsioDriver);
            } else if (m_nInputDeviceType == 1) {
                m_nSoundPortType = 0;
                m_nInputDeviceIndex = find(m_DeviceFinders.FindDAQWaveInDevice);
            }
            // Input and output share one device, so a -1 from the search reaches both indices.
            m_nOutputDeviceIndex = m_nInputDeviceIndex;
        }
    }
    v.Integer("DAQ_InputGain", m_nDAQInputGain, "2");
    v.Flag("DAQ_IEPE_Left", m_bDAQIEPELeft, "1");
    v.Flag("DAQ_IEPE_Right", m_bDAQIEPERight, "1");
    v.Flag("DAQ_PowerDownFlag", m_bDAQPowerDown, "1");
    v.Flag("AutostartFlag", m_bAutostart, "1");
}

// The display mode is saved but not restored: its key is write-only, and a read ends in the time
// history whatever mode was written.
template <class V>
void MainFrameState::VisitMode(V& v) {
    v.Section("Mode");
    v.Integer("OpMode", m_nDisplayMode, nullptr, KeyWriteOnly);
    if constexpr (V::kApplyReadRules) m_nDisplayMode = DisplayModeTimeHistory;
}

// Keys without a suffix belong to channel 0 and those ending in R to channel 1. Keys that the read
// rules override stay in the list because the writer and the defaults use it too.
template <class V>
void MainFrameState::VisitSettings(V& v) {
    ProcessingSettings& s = m_ProcessingSettings;
    v.Section("Settings");
    v.Integer("FFTsize", s.FFTsize, "8192");
    // The three format values are applied together, through the format's own
    // limits.
    std::int32_t rate = s.Format.SamplingRate;
    std::uint16_t bytes = s.Format.BytesPerSample;
    std::uint16_t channels = s.Format.NumChannels;
    v.Integer("SamplingRate", rate, "192000");
    v.Integer("BytesPerSample", bytes, "3");
    v.Integer("NumChannels", channels, "1");
    // Set takes the channels before the bytes, while the keys above come in the other order. Both
    // are 16-bit integers, so the compiler would not notice a swap. Visitors without kAssigns
    // leave the format alone.
    if constexpr (V::kAssigns) s.Format.Set(rate, channels, bytes);
    v.Integer("AverageBlocks", s.AverageBlocks[0], "4");
    v.Integer("AverageType", s.AverageType[0], "0");
    v.Integer("AverageMode", s.AverageMode[0], "1");
    v.Integer("AverageSpeed", s.AverageSpeed[0], "1");
    v.Integer("AverageBlocksR", s.AverageBlocks[1], "4");
    v.Integer("AverageTypeR", s.AverageType[1], "0");
    v.Integer("AverageModeR", s.AverageMode[1], "1");
    v.Integer("AverageSpeedR", s.AverageSpeed[1], "1");
    v.Integer("DecimationRatio", s.DecimationRatio, "1");
    v.Flag("ApplyLowPassFilter", s.ApplyLowPassFilter, "1");
    // Only channel 0's window is written; a read gives the two channels the different codes 2 and
    // 4 below.
    v.Integer("SmoothingWindow", s.SmoothingWindow[0], nullptr, KeyWriteOnly);
    v.Integer("OverlapPercent", s.OverlapPercent, "75");
    v.Integer("ChannelProcessing", s.ChannelProcessing, "0");
    v.Integer("DelayChannel", s.DelayChannel, "0");
    v.Real("DelayTimeMsec", s.DelayTimeMsec, "0");
    v.Flag("EnableOverloadDetection", s.EnableOverloadDetection, "1");
    v.Flag("ExcludeOverloadFlag", s.ExcludeOverloadFlag, "0");
    v.Flag("IndependentScalingAndCalibration", s.IndependentScalingAndCalibration, nullptr, KeyWriteOnly);
    v.Flag("LockSignalGeneratorChannels", m_bLockSignalGeneratorChannels, "0");
    if constexpr (V::kApplyReadRules) {
        // Settings the station always runs with, whatever the file says: the
        // file can change only the format, the averaging blocks, types and
        // speeds, and the generator lock.
        s.FFTsize = 65536;
        s.AverageMode[0] = s.AverageMode[1] = 1;
        s.DecimationRatio = 1;
        s.ApplyLowPassFilter = 0;
        s.SmoothingWindow[0] = 2;
        s.SmoothingWindow[1] = 4;
        s.EnableOverloadDetection = 1;
        s.ExcludeOverloadFlag = 0;
        s.OverlapPercent = 50;
        s.DelayChannel = 0;
        s.DelayTimeMsec = 0.0f;
        s.IndependentScalingAndCalibration = 1;
        // Depends on the channel count, so it must come after Format.Set: two channels give 2,
        // otherwise 0.
        s.ChannelProcessing = s.Format.NumChannels == 2 ? 2 : 0;
    }
}

// The channel indexes m_Scaling directly, so it must be a valid index. The defaults differ by
// side: the left history band runs from 900 to 95000, the right from 1 to 250.
template <class V>
void MainFrameState::VisitScaling(V& v, int channel) {
    ScalingSettings& s = m_Scaling[channel];
    const bool left = channel == 0;
    v.Section(left ? "Scaling" : "Scaling2");
    v.Integer("AmpScaleType", s.AmpScaleType, left ? "1" : "2");
    v.Integer("FreqScaleType", s.FreqScaleType, "0");
    v.Integer("OctaveNumber", s.OctaveNumber, "3");
    v.Flag("SpectralDensityFlag", s.SpectralDensityFlag, "0");
    v.Integer("SpectralDensityType", s.SpectralDensityType, "0");
    v.Integer("StandardWeighting", s.StandardWeighting, "0");
    v.Integer("TotalPowerWeighting", s.TotalPowerWeighting, "0");
    v.Flag("MicCompEnable", s.MicCompEnable, "0");
    v.Text(left ? "MicCompFilenameLeft" : "MicCompFilenameRight", s.MicCompFilename, 260, "");
    v.Real("HistoryDataStartFreq", s.HistoryDataStartFreq, left ? "900.0" : "1.0");
    v.Real("HistoryDataStopFreq", s.HistoryDataStopFreq, left ? "95000.0" : "250.0");
    if constexpr (V::kApplyReadRules) {
        // A third-octave setting saved as 3 means band analysis with its
        // octave number.
        if (s.FreqScaleType == 3) s.FreqScaleType = 2;
        // Spectral density and microphone compensation are off after each read, but the
        // compensation file name and the weightings keep what was read.
        s.SpectralDensityFlag = 0;
        s.SpectralDensityType = 0;
        s.MicCompEnable = 0;
    }
}

// No read rules apply here, so the record keeps what the visitor read. RefUnits and CalCreateMode
// use the Calibration page's codes: 2 and 0 describe a microphone with the calibrator method, 20
// and 2 an accelerometer in milli-g with a stated sensitivity.
template <class V>
void MainFrameState::VisitCalibration(V& v, int channel) {
    CalibrationRecord& c = m_Calibration[channel];
    const bool left = channel == 0;
    v.Section(left ? "Calibration" : "CalibrationR", KeyNotForSpecies);
    v.Integer("IsEnabled", c.IsEnabled, "1");
    v.Real("RefLevel", c.RefLevel, "94.0");
    v.Integer("RefType", c.RefType, "1");
    v.Integer("RefUnits", c.RefUnits, left ? "2" : "20");
    v.Integer("ConversionType", c.ConversionType, "0");
    v.Integer("IntegrationType", c.IntegrationType, "0");
    v.Text("LabelLinear", c.LabelLinear, left ? "Pascals rms" : "Acceleration G rms");
    v.Text("LabelLog", c.LabelLog, left ? "SPL (dB re 20uPA) rms" : "Acceleration (dB re 1G) rms");
    v.Integer("LabelType", c.LabelType, "1");
    // Some keys name the side although the section already does. Both spellings are part of the
    // file format: a renamed key would not be found in existing files, and its default would be
    // used.
    v.Real(left ? "PctFullScaleLeft" : "PctFullScaleRight", c.PctFullScale, left ? "-1.0" : "0.050");
    v.Real(left ? "CalRatioLeft" : "CalRatioRight", c.CalRatio, "1.0");
    v.Text(left ? "LeftChannelName" : "RightChannelName", c.ChannelName, left ? "Microphone" : "Accelerometer");
    v.Integer("CalCreateMode", c.CalCreateMode, left ? "0" : "2");
    // In volts per unit: the Calibration page shows 0.012 as 12 mV/Pa and 0.100 as 100 mV.
    v.Real("TransducerSensitivityVolts", c.TransducerSensitivityVolts, left ? "0.012" : "0.100");
    v.Real("DAQVoltageRange", c.DAQVoltageRange, "0.625");
    v.Integer("CalVersion", c.CalVersion, "5100");
}

// Carries the KeyNotForSpecies mark, as the device and calibration sections do; the other sections
// here go without it.
template <class V>
void MainFrameState::VisitEnvironmental(V& v) {
    v.Section("Environmental", KeyNotForSpecies);
    v.Real("TemperatureOffsetF", m_fTemperatureOffsetF, "0.0");
}

// A read overrides only Enable. The channel, threshold, slope and delay keep their file values, so
// they survive a read followed by a write.
template <class V>
void MainFrameState::VisitTrigger(V& v) {
    TriggerSettings& t = m_Trigger;
    v.Section("Trigger");
    v.Flag("Enable", t.Enable, "0");
    v.Integer("Channel", t.Channel, "0");
    v.Integer("Mode", t.Mode, "0");
    v.Integer("TriggerType", t.TriggerType, "0");
    v.Integer("TriggerSlope", t.TriggerSlope, "0");
    v.Real("Threshold", t.Threshold, "25.0");
    v.Integer("DelayType", t.DelayType, "0");
    v.Real("DelayMsec", t.DelayMsec, "5.0");
    v.Flag("StartSigGenOnTrigger", t.StartSigGenOnTrigger, "0");
    if constexpr (V::kApplyReadRules) t.Enable = 0;  // monitoring runs free
}

// A key added here also needs a line in the block below, or its file value would take effect after
// a read.
template <class V>
void MainFrameState::VisitRunControl(V& v) {
    RunControlSettings& r = m_RunControl;
    v.Section("RunControl");
    v.Integer("Mode", r.Mode, "0");
    v.Integer("LimitFFT", r.LimitFFT, "100");
    v.Real("LimitSeconds", r.LimitSeconds, "10.0");
    v.Flag("bEnableRunDelay", r.bEnableRunDelay, "0");
    v.Real("RunDelaySeconds", r.RunDelaySeconds, "2.0");
    v.Flag("bUpdateIntervalFlag", r.bUpdateIntervalFlag, "0");
    v.Integer("UpdateIntervalMilliseconds", r.UpdateIntervalMilliseconds, "100");
    v.Flag("bStartMultipleInstances", r.bStartMultipleInstances, "0");
    if constexpr (V::kApplyReadRules) {
        // Run-control limits and delays stay off: every read value is replaced.
        r.Mode = 0;
        r.LimitFFT = 100;
        r.LimitSeconds = 10.0f;
        r.bEnableRunDelay = 0;
        // Differs from the key's default of 2.0: a read ends with 1 second whether or not the file
        // has the key.
        r.RunDelaySeconds = 1.0f;
        r.bUpdateIntervalFlag = 0;
        r.UpdateIntervalMilliseconds = 100;
        r.bStartMultipleInstances = 0;
    }
}

// The template bodies are visible only in this source file, so other files link against these
// explicit instantiations. A new section needs a line here, after its definition, with the indexed
// form when it takes a channel; without it, calls from other files fail to link.
VANTOREL_CONFIG_SECTION(VisitDevice)
VANTOREL_CONFIG_SECTION(VisitMode)
VANTOREL_CONFIG_SECTION(VisitSettings)
VANTOREL_CONFIG_SECTION_INDEXED(VisitScaling)
VANTOREL_CONFIG_SECTION_INDEXED(VisitCalibration)
VANTOREL_CONFIG_SECTION(VisitEnvironmental)
VANTOREL_CONFIG_SECTION(VisitTrigger)
VANTOREL_CONFIG_SECTION(VisitRunControl)
