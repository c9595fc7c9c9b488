// The frame's advanced data logging: the operations the monitoring start and
// stop and the acquisition step call, on the frame's DataLogger, and what the
// logger reads of the frame.

#include "framecore/MainFrameCore.h"

void MainFrameCore::ResumeDataLogging() { m_DataLogger.ResumeDataLogging(); }
void MainFrameCore::StopDataLogging() { m_DataLogger.StopDataLogging(); }
void MainFrameCore::OpenDataLogFiles() { m_DataLogger.OpenDataLogFiles(); }
void MainFrameCore::CloseDataLogFiles() { m_DataLogger.CloseDataLogFiles(); }

void MainFrameCore::WriteDataLogRecord(int channel, int second, const SecondValues& values) {
    m_DataLogger.WriteDataLogRecord(channel, second, &values);
}

// The Log folder of the saved storage locations, as the day files use.
std::filesystem::path MainFrameCore::DataLogFolder() const { return m_SavedPaths.LogFolder; }

int MainFrameCore::ChannelProcessing() const { return m_ProcessingSettings.ChannelProcessing; }

float MainFrameCore::HistoryDataStartFreq(int channel) const {
    return m_Scaling[static_cast<std::size_t>(channel & 1)].HistoryDataStartFreq;
}

float MainFrameCore::HistoryDataStopFreq(int channel) const {
    return m_Scaling[static_cast<std::size_t>(channel & 1)].HistoryDataStopFreq;
}
