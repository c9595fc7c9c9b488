// Configuration sections of the Station Viewer's station and network folder,
// and of the saved windows' open flags and placements.

#include "framecore/ConfigSections.h"

template <class V>
void MainFrameState::VisitStationViewer(V& v) {
    v.Section("StationViewer");
    v.Integer("CurrentStationID", m_nCurrentStationID, "0");
    v.Section("Paths");
    std::string folder = m_Paths.NetworkLogFolder.string();
    v.Text("NetworkLog", folder, 260, "");
    // A value of 3 characters or fewer keeps the folder of the paths profile.
    if constexpr (V::kApplyReadRules) {
        if (folder.size() > 3) m_Paths.NetworkLogFolder = folder;
    }
}

namespace {

// Slots written to [ViewStatus] and [Placement], with their keys. Slot 1 (the
// signal generator, never opened) is written and not read; slot 6 (the
// recorder) is neither written nor read.
struct SlotKeys {
    int slot;
    const char* statusKey;
    const char* placementKey;
};
constexpr SlotKeys kSlotKeys[] = {
    {0, "Main", "Main"},
    {1, "SignalGenerator", "Signal Generator"},
    {2, "Peak Freq", "Peak Freq"},
    {3, "Peak Amp", "Peak Amp"},
    {4, "Total Pwr", "Total Pwr"},
    {5, "Environment", "Environment"},
};

}  // namespace

template <class V>
void MainFrameState::VisitViewStatus(V& v) {
    v.Section("ViewStatus");
    for (const SlotKeys& k : kSlotKeys) {
        const unsigned rule = k.slot == 1 ? KeyWriteOnly : KeyReadWrite;
        const char* defaultText = k.slot == 1 ? nullptr : (k.slot == 0 ? "1" : "0");
        v.Flag(k.statusKey, m_WindowSlots[k.slot].IsOpen, defaultText, rule);
    }
    v.Section("Placement");
    for (const SlotKeys& k : kSlotKeys) {
        // The main window's place belongs to the station, not to a species file.
        const unsigned rule = k.slot == 1 ? KeyWriteOnly : (k.slot == 0 ? KeyNotForSpecies : KeyReadWrite);
        v.Text(k.placementKey, m_WindowSlots[k.slot].Placement, 256, k.slot == 1 ? nullptr : "", rule);
    }
}

VANTOREL_CONFIG_SECTION(VisitStationViewer)
VANTOREL_CONFIG_SECTION(VisitViewStatus)
