// Writes the settings of the station that bench/station-load.sh measures into
// the home folder given: station 99, both channels, a microphone calibration
// in place (no warning at the start), monitoring from the start, and no
// return to the Activities screen while another view is measured.

#include "framecore/MainFrameState.h"
#include "framecore/StationIdentity.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_station_settings <home folder>\n");
        return 2;
    }
    setenv("HOME", argv[1], 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    if (!WriteStationInfo(StationInfo{99, "Bench Room", "Bench"})) return 1;
    StartupEnvironment environment = CurrentStartupEnvironment(DesktopSize{1920, 1080});
    environment.programFile = "/opt/vantorel/bin/Vantorel";
    MainFrameState settings;
    settings.LoadStartupSettings(environment);
    SampleFormat& format = settings.m_ProcessingSettings.Format;
    format.Set(format.SamplingRate, 2, format.BytesPerSample);
    settings.m_bAutostart = 1;
    settings.m_bEnableRevertToActivity = 0;
    settings.m_Calibration[0].CalCreateMode = 0;
    settings.m_Calibration[0].PctFullScale = 0.05f;
    return settings.SaveConfiguration(settings.m_szConfigFile) ? 0 : 1;
}
