// The frame's advanced data logging. Until the data logger exists here the
// operations do nothing: monitoring runs and writes its day files without it.

#include "app/MainFrameCore.h"
#include "platform/Clock.h"

void MainFrameCore::ResumeDataLogging() {}
void MainFrameCore::StopDataLogging() {}
void MainFrameCore::OpenDataLogFiles() { m_DataLog.StartTime = platform::CurrentTime(); }
void MainFrameCore::CloseDataLogFiles() {}
void MainFrameCore::WriteDataLogRecord(int /*channel*/, int /*second*/, const SecondValues& /*values*/) {}
