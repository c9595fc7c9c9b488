/*
 * Checks how species and configuration files are found, named, saved and loaded, using a temporary
 * data folder in place of a real one. A save writes the frame's settings with twelve overlay
 * names, numbered 0 to 5 for the left side and 6 to 11 for the right. A load resolves the path,
 * changes the frame and asks a host for everything that touches windows, monitoring or overlay
 * files. RecordingHost takes the host's place and only notes the requests, so the tests can
 * compare their order as plain lists.
 */
#include "framecore/SpeciesFiles.h"

#include "framecore/MainFrameState.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::ReadBytes;
using vantorel::test::ScopedFileSizeLimit;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

// Records what the load asks of the frame, in order.
class RecordingHost : public ConfigurationLoadHost {
public:
    // The answer is fixed for the host's life: StopMonitoring() only adds to the list, so
    // IsMonitoring() still says true after a stop.
    explicit RecordingHost(bool monitoring) : m_monitoring(monitoring) {}
    // Slot writes go to their own list and IsMonitoring() leaves no entry, so this order says
    // nothing about when either happened.
    std::vector<std::string> calls;
    struct SlotWrite {
        fs::path from, to;
        int freqScaleType;
        std::string name;  // "<own>" for its own name
    };
    std::vector<SlotWrite> slots;

    bool IsMonitoring() override { return m_monitoring; }
    void StopMonitoring() override { calls.push_back("stop"); }
    void ResetLiveAnalysis() override { calls.push_back("reset"); }
    void CloseAllPlots() override { calls.push_back("close plots"); }
    void CloseAllUtilities() override { calls.push_back("close utilities"); }
    void WriteOverlaySlot(const fs::path& from, const fs::path& to, int freqScaleType,
                          const std::string* name) override {
        // A null name becomes the marker "<own>", which lets a test tell "keep the overlay's name"
        // from a name the load supplied.
        slots.push_back({from, to, freqScaleType, name ? *name : "<own>"});
    }
    void RebuildViews() override { calls.push_back("rebuild"); }
    void ShowMaximized() override { calls.push_back("maximize"); }
    void ReopenAnalysisViews() override { calls.push_back("reopen views"); }
    void UpdateTitleAndUtilities() override { calls.push_back("title"); }
    void ShowViewsAfterLoad() override { calls.push_back("views"); }
    void RescanStationFiles() override { calls.push_back("rescan"); }
    void StartMonitoring() override { calls.push_back("start"); }

private:
    bool m_monitoring;
};

// Gives each test a fresh frame whose paths lie under its own temporary folder. The saved paths
// are copied after SetDefaultPaths has filled the current ones, so both sets start equal.
class SpeciesFiles : public testing::Test {
protected:
    SpeciesFiles() {
        for (const char* name : {"Overlay", "Temp", "Species", "Config"}) fs::create_directory(root.Path() / name);
        frame.m_szDataFolder = root.Path();
        SetDefaultPaths(frame.m_Paths, root.Path());
        frame.m_SavedPaths = frame.m_Paths;
    }
    TempFolder root;
    MainFrameState frame;
};

TEST(ConfigurationPath, AbsolutePathsAsTheyAreOthersInTheConfigFolder) {
    const fs::path config = "/data/Vantorel/Config";
    // The quotes around the path are taken off and the spaces inside it stay; the config folder
    // plays no part for an absolute path.
    EXPECT_EQ(ResolveConfigurationPath("\"/home/lab/my settings/room 4.cfg\"", config),
              fs::path("/home/lab/my settings/room 4.cfg"));
    EXPECT_EQ(ResolveConfigurationPath("room4.cfg", config), config / "room4.cfg");
    EXPECT_EQ(ResolveConfigurationPath("sub/room4.cfg", config), config / "sub/room4.cfg");
    // Comes back relative, not joined to the config folder as the longer names above are.
    EXPECT_EQ(ResolveConfigurationPath("a.c", config), fs::path("a.c"));  // three characters
}

TEST(OverlayNames, OnlyPlainFileNamesNameAnOverlay) {
    for (const char* good : {"Mouse.ovl", "rat cage 2.OVL", "a.b.ovl"}) EXPECT_TRUE(IsPlainOverlayName(good)) << good;
    // Separators of either kind are refused, and so are two dots in a row inside a name that has
    // no separator, as in "a..ovl".
    for (const char* bad : {"../secret.ovl", "..", "sub/x.ovl", "/etc/passwd", "c:\\x.ovl", "a..ovl"})
        EXPECT_FALSE(IsPlainOverlayName(bad)) << bad;
}

TEST_F(SpeciesFiles, OverlayChoicesKeepTheFoundNames) {
    const fs::path overlays = frame.m_Paths.OverlayFolder;
    // The extension counts in either letter case. The text file and the folder made below must
    // drop out, while ".ovl" stays whole because a leading dot begins a name, not an extension.
    for (const char* name : {"mouse.ovl", "Rat.OVL", "0db.ovl", "notes.txt", ".ovl"}) WriteBytes(overlays / name, "x");
    fs::create_directory(overlays / "folder.ovl");
    const SpeciesOverlayChoices choices = ListSpeciesOverlayChoices(overlays);
    // The order ignores letter case: by byte value "Rat" would come before "mouse".
    EXPECT_EQ(choices.Items, (std::vector<std::string>{"< Not Used >", ".ovl", "0db", "mouse", "Rat"}));
    // Each element is an index into Items, where 0 is "< Not Used >". Right 2 is element 6 + 1 =
    // 7, and its 4 picks "Rat".
    std::array<int, 12> selections{};
    selections[0] = 3;   // left 1: mouse
    selections[7] = 4;   // right 2: Rat
    selections[11] = 9;  // out of range: not used
    const SpeciesOverlayNames names = SpeciesOverlayNamesOf(choices, selections);
    EXPECT_EQ(names[0], "mouse.ovl");
    // The list shows "Rat", but the name handed back keeps the extension as found on disk, which
    // matters where file names are case-sensitive.
    EXPECT_EQ(names[7], "Rat.OVL");
    // Twelve slots less the two chosen; the 9 is past the five items and counts among the empty
    // ones.
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string()), 10);
}

TEST_F(SpeciesFiles, SavedSpeciesFileCarriesTheSettingsAndTwelveOverlayKeys) {
    const fs::path file = frame.m_Paths.SpeciesFolder / "mouse.spc";
    SpeciesOverlayNames names;
    names[1] = "mouse.ovl";
    names[6] = "vib.ovl";
    WindowPlacement main;
    main.showCmd = 1;
    main.normalPosition = {10, 20, 810, 620};
    // The main window and the peak level view exist; the average level view
    // was closed meanwhile.
    std::vector<int> recorded;
    // The save calls this once for each window type it wants up to date. A null placement tells
    // the frame that the window is gone.
    const auto record = [&](int type) {
        recorded.push_back(type);
        const bool exists = type == UtilityWindowMain || type == UtilityWindowPeakLevel;
        frame.SaveWindowPlacement(type, exists ? &main : nullptr);
    };
    frame.m_WindowSlots[3].IsOpen = 1;
    ASSERT_TRUE(SaveSpeciesFile(frame, file, names, record));
    // The save asks for the main window first, then types 6 to 11 in rising order; 1 to 5 are not
    // asked for.
    EXPECT_EQ(recorded, (std::vector<int>{0, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(platform::ReadProfileString(file, "Species_Left", "OverlayFile_2", "?"), "mouse.ovl");
    // The default "?" tells a missing key from an empty one: an unused slot is still written, with
    // no text.
    EXPECT_EQ(platform::ReadProfileString(file, "Species_Left", "OverlayFile_1", "?"), "");
    EXPECT_EQ(platform::ReadProfileString(file, "Species_Right", "OverlayFile_1", "?"), "vib.ovl");
    EXPECT_EQ(platform::ReadProfileString(file, "Species_Right", "OverlayFile_6", "?"), "");
    EXPECT_TRUE(frame.IsWindowSlotOpen(UtilityWindowPeakLevel));
    EXPECT_FALSE(frame.IsWindowSlotOpen(UtilityWindowAverageLevel));
    EXPECT_NE(ReadBytes(file).find("[Settings]\r\n"), std::string::npos);
    EXPECT_NE(ReadBytes(file).find("\r\n[Species_Right]\r\n"), std::string::npos);
}

TEST_F(SpeciesFiles, AFailedSaveIsReported) {
    MessageBoxRecorder boxes;
    const fs::path file = root.Path() / "no-such-folder" / "x.spc";
    // The folder does not exist, so the save must return false and show one box that names the
    // file.
    EXPECT_FALSE(SaveSpeciesFile(frame, file, {}, {}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "The file \"" + file.string() +
                                         "\" could not be written.  Please check the folder and that there is space "
                                         "on the drive.");
    {
        // The limit and the second recorder end with this block, so the box counted here is the
        // configuration save's alone.
        ScopedFileSizeLimit full(64);  // a full disk part way
        MessageBoxRecorder more;
        EXPECT_FALSE(SaveConfigurationFile(frame, root.Path() / "x.cfg", {}));
        EXPECT_EQ(more.Shown().size(), 1u);
    }
    // A write that breaks off part way must leave no partial file under the target name.
    EXPECT_FALSE(fs::exists(root.Path() / "x.cfg"));
}

TEST_F(SpeciesFiles, ConfirmationTextAndAnswer) {
    {
        MessageBoxRecorder boxes(platform::MessageBoxResult::Ok);
        EXPECT_TRUE(ConfirmSpeciesFileSave());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // rfind from position 0 can match only at the start, so this tests the beginning of the
        // text and leaves the rest free.
        EXPECT_EQ(boxes.Shown()[0].text.rfind("This feature you to create a Species Configuration File", 0), 0u);
        EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageBoxButtons::OkCancel);
    }
    MessageBoxRecorder boxes(platform::MessageBoxResult::Cancel);
    EXPECT_FALSE(ConfirmSpeciesFileSave());
}

TEST_F(SpeciesFiles, SpeciesLoadKeepsTheStationsOwnSettingsAndFillsTheSlots) {
    // A species file saved by another station.
    MainFrameState other;
    other.m_Scaling[0].FreqScaleType = 1;
    other.m_Calibration[0].RefLevel = 114.0f;
    other.m_nDAQInputGain = 64;
    const fs::path file = frame.m_Paths.SpeciesFolder / "rat.spc";
    SpeciesOverlayNames names;
    names[0] = "rat.ovl";
    // The save accepts this name; it is the load that refuses it.
    names[2] = "../../etc/passwd";
    names[6] = "vib.ovl";
    // An empty callback is allowed: the save then succeeds without asking for window placements.
    ASSERT_TRUE(SaveSpeciesFile(other, file, names, {}));

    frame.m_Calibration[0].RefLevel = 94.0f;
    frame.m_nDAQInputGain = 16;
    // Shown before the load, but the file names no overlay for left 4, so the load must switch it
    // off.
    frame.m_SpectrumOptions[0].Overlays[3].Show1 = 1;
    RecordingHost host(true);
    MessageBoxRecorder boxes;
    LoadConfigurationFile(frame, file.string(), true, host);

    EXPECT_EQ(frame.m_Scaling[0].FreqScaleType, 1);         // taken
    EXPECT_EQ(frame.m_Calibration[0].RefLevel, 94.0f);      // kept
    EXPECT_EQ(frame.m_nDAQInputGain, 16);                   // kept
    // A species load leaves the plots open and does not maximize. Since the host reports
    // monitoring, the calls begin with "stop" and end with "start".
    std::vector<std::string> expected = {"stop", "reset", "close utilities", "rebuild", "reopen views", "title",
                                         "views"};
    if (IsStationViewer()) expected.push_back("rescan");
    expected.push_back("start");
    EXPECT_EQ(host.calls, expected);

    ASSERT_EQ(host.slots.size(), 12u);
    const fs::path temp = frame.m_Paths.TempFolder;
    EXPECT_EQ(host.slots[0].from, frame.m_Paths.OverlayFolder / "rat.ovl");
    EXPECT_EQ(host.slots[0].to, temp / "L1.ovl");
    EXPECT_EQ(host.slots[0].name, "<own>");
    // This is the scale type from the file, so the slots are written with the settings just
    // loaded.
    EXPECT_EQ(host.slots[0].freqScaleType, 1);
    // A slot without a usable name is read from its own temp file and gets its default name back.
    EXPECT_EQ(host.slots[1].from, temp / "L2.ovl");
    EXPECT_EQ(host.slots[1].name, "Overlay 2");
    EXPECT_EQ(host.slots[2].from, temp / "L3.ovl");  // the unsafe name was refused
    EXPECT_EQ(host.slots[2].name, "Overlay 3");
    EXPECT_EQ(host.slots[6].from, frame.m_Paths.OverlayFolder / "vib.ovl");
    EXPECT_EQ(host.slots[6].to, temp / "R1.ovl");
    EXPECT_EQ(frame.m_SpectrumOptions[0].Overlays[0].Show1, 1);
    EXPECT_EQ(frame.m_SpectrumOptions[0].Overlays[2].Show1, 0);
    EXPECT_EQ(frame.m_SpectrumOptions[0].Overlays[3].Show1, 0);
    EXPECT_EQ(frame.m_SpectrumOptions[1].Overlays[0].Show1, 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The refused name costs one message, and the rest of the load goes on.
    EXPECT_NE(boxes.Shown()[0].text.find("\"../../etc/passwd\""), std::string::npos);
}

TEST_F(SpeciesFiles, ConfigurationLoadFromTheConfigFolderClosesThePlotsAndMaximizes) {
    MainFrameState other;
    other.m_Scaling[0].AmpScaleType = 2;
    ASSERT_TRUE(other.SaveConfiguration(frame.m_Paths.ConfigFolder / "room.cfg"));
    RecordingHost host(false);
    // The bare name is looked up in the config folder, where the file was saved above. With
    // monitoring off, neither "stop" nor "start" may appear.
    LoadConfigurationFile(frame, "room.cfg", false, host);
    EXPECT_EQ(frame.m_Scaling[0].AmpScaleType, 2);
    EXPECT_TRUE(host.slots.empty());
    std::vector<std::string> expected = {"reset", "close plots", "close utilities", "rebuild", "maximize",
                                         "reopen views", "title", "views"};
    if (IsStationViewer()) expected.push_back("rescan");
    EXPECT_EQ(host.calls, expected);
}

TEST_F(SpeciesFiles, AFileThatCannotBeReadStillRebuildsAndResetsEverySlot) {
    frame.m_Scaling[0].AmpScaleType = 2;
    RecordingHost host(false);
    LoadConfigurationFile(frame, (root.Path() / "missing.spc").string(), true, host);
    EXPECT_EQ(frame.m_Scaling[0].AmpScaleType, 2);
    ASSERT_EQ(host.slots.size(), 12u);
    // Numbering restarts on the right side: k = 7 gives 7 % 6 + 1 = 2, "Overlay 2".
    for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(host.slots[k].name, "Overlay " + std::to_string(k % 6 + 1));
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "rebuild"), host.calls.end());
    RecordingHost nothing(true);
    // An empty path ends the load before any request; with monitoring on, even a "stop" would show
    // here.
    LoadConfigurationFile(frame, "", true, nothing);
    EXPECT_TRUE(nothing.calls.empty());
}

TEST(DialogFolder, TheChosenFilesFolderIsRemembered) {
    fs::path folder = "/old";
    RememberDialogFolder(folder, "/home/lab/species/rat.spc");
    EXPECT_EQ(folder, fs::path("/home/lab/species"));
}

}  // namespace
