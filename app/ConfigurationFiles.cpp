// Species and configuration files. Not in this version yet: the commands say so; a configuration file named on the command line is read into the settings and the views are made as at every start.

#include "app/MainFrame.h"

#include "platform/Trace.h"

void CMainFrame::OnLoadSpeciesFile() { ShowFeatureNotAvailable("Loading a species file"); }
void CMainFrame::OnSaveSpeciesFile() { ShowFeatureNotAvailable("Saving a species file"); }
void CMainFrame::OnSaveConfiguration() { ShowFeatureNotAvailable("Saving a configuration"); }
void CMainFrame::OnLoadConfiguration() { ShowFeatureNotAvailable("Loading a configuration"); }

void CMainFrame::LoadConfigurationFile(const std::filesystem::path& path) {
    if (!LoadConfiguration(path, false)) platform::Trace("LoadConfigurationFile: cannot read " + path.string() + "\n");
    ApplySettingsToHistory();
    RestartProcessing(0);
}
