// The first configuration that an installation gives every new user: read
// from where the program itself finds it, and held against the values the
// program builds when no file exists, against the keys' own defaults and
// against what the calibration computes from the stored inputs.

#include "engine/Units.h"
#include "framecore/DataRoot.h"
#include "framecore/MainFrameState.h"
#include "tests/framecore/ConfigText.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vantorel::test::ConfigEntry;
using vantorel::test::FindConfigValue;
using vantorel::test::ParseConfigText;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

// The stock file's main window placement is that of this desktop.
constexpr DesktopSize kDesktop{1920, 1080};

// A key where the stock file holds another value than the program starts
// with when it finds no file, and why.
struct StockDifference {
    std::string section;
    std::string key;
    std::string value;
    const char* reason;
    // The value is the one a load gives the key when the file lacks it.
    bool isKeyDefault = false;
    bool stationOnly = false;
};

std::vector<StockDifference> StockDifferences() {
    std::vector<StockDifference> rows = {
        {"Settings", "NumChannels", "2", "a station measures the microphone and the accelerometer", false, true},
        {"CalibrationR", "CalRatioRight", "6250.000000",
         "derived from the accelerometer's stored inputs (0.625 V range, 100 mV/g); the start values leave it at "
         "1.0, which reads vibration 6250 times too low"},
    };
    for (const char* section : {"SpectrumOpts", "SpectrumOpts2"}) {
        const char* colours =
            "the plot settings' own overlay colours (light pink, lavender, white): purple, brown and black barely "
            "show on the black plot, and a black composite not at all";
        rows.push_back({section, "OverlayColor3", "15123199", colours, true});
        rows.push_back({section, "OverlayColor5", "15117998", colours, true});
        rows.push_back({section, "OverlayColorC", "16777215", colours, true});
        for (const char* trace : {"1", "2"}) {
            for (int slot = 1; slot <= 7; ++slot) {
                rows.push_back({section, std::string("IncludeInAverage") + trace + "_" + std::to_string(slot), "1",
                                "a composite average takes every overlay until the user leaves one out", true});
            }
            rows.push_back({section, std::string("DifferenceIndex") + trace + "_2", "1",
                            "a difference needs two different overlays; slot 1 minus slot 1 is refused", true});
        }
    }
    // The program starts these texts empty and gives a file that lacks them
    // their defaults; an empty key in the stock file would stay empty.
    rows.push_back({"Activity", "OtherLabel", "OTHER",
                    "the name of the \"other\" activity that the plots, the label dialog and the day file's header "
                    "show from the first day", true});
    rows.push_back({"PPE", "GenericLabel", "GENERIC", "the generic protective equipment's name on the PPE panel",
                    true});
    rows.push_back({"Logging", "LogViewerProgram", "Notepad.exe",
                    "the log viewer a Windows station reading the file starts; stored, never run here", true});
    std::vector<StockDifference> edition;
    for (StockDifference& row : rows) {
        if (!row.stationOnly || !IsStationViewer()) edition.push_back(std::move(row));
    }
    return edition;
}

std::string ConfigName(const ConfigEntry& entry) { return "[" + entry.section + "] " + entry.key; }

class StockConfiguration : public testing::Test {
protected:
    void SetUp() override {
        // Where the program looks at its first start: the data folder beside
        // its bin folder, staged in the build tree as an install lays it out.
        const std::string product = IsStationViewer() ? "VantorelStationViewer" : "Vantorel";
        const auto shared = SharedAppDataFolder(fs::path(VANTOREL_BUILD_DIR) / "bin" / product);
        ASSERT_TRUE(shared.has_value()) << "no stock files found";
        m_stock = *shared / (product + ".cfg");
        ASSERT_TRUE(fs::is_regular_file(m_stock)) << m_stock;
    }

    // The file the program writes from a state.
    std::string Written(const MainFrameState& state) {
        const fs::path path = m_folder.Path() / "written.cfg";
        EXPECT_TRUE(state.SaveConfiguration(path));
        return ReadBytes(path);
    }

    // The file the program writes after loading one that lacks every key
    // but one: each key at the default a load gives a missing key.
    std::vector<ConfigEntry> KeyDefaults() {
        const fs::path bare = m_folder.Path() / "bare.cfg";
        WriteBytes(bare, "[Device]\r\nAutostartFlag=1\r\n");
        MainFrameState loaded(kDesktop);
        EXPECT_TRUE(loaded.LoadConfiguration(bare, false));
        return ParseConfigText(Written(loaded));
    }

    fs::path m_stock;
    TempFolder m_folder;
};

TEST_F(StockConfiguration, EveryKeyHoldsTheProgramsStartValueOrAListedDifference) {
    const std::vector<ConfigEntry> stock = ParseConfigText(ReadBytes(m_stock));
    const std::vector<ConfigEntry> start = ParseConfigText(Written(MainFrameState(kDesktop)));
    const std::vector<StockDifference> differences = StockDifferences();

    // The same keys in the same order as the program writes them.
    ASSERT_EQ(stock.size(), start.size());
    std::set<std::string> listedSeen;
    for (std::size_t i = 0; i < stock.size(); ++i) {
        ASSERT_EQ(ConfigName(stock[i]), ConfigName(start[i])) << "line of key " << i;
        const StockDifference* listed = nullptr;
        for (const StockDifference& row : differences) {
            if (row.section == stock[i].section && row.key == stock[i].key) listed = &row;
        }
        if (listed == nullptr) {
            EXPECT_EQ(stock[i].value, start[i].value) << ConfigName(stock[i]);
            continue;
        }
        listedSeen.insert(ConfigName(stock[i]));
        EXPECT_EQ(stock[i].value, listed->value) << ConfigName(stock[i]) << ": " << listed->reason;
        // A row that no longer differs has no place in the table.
        EXPECT_NE(start[i].value, listed->value) << ConfigName(stock[i]);
    }
    EXPECT_EQ(listedSeen.size(), differences.size());
}

// Where a difference is said to be the key's own default, a load of a file
// that lacks the key gives exactly that value.
TEST_F(StockConfiguration, ListedKeyDefaultsAreWhatALoadGivesAMissingKey) {
    const std::vector<ConfigEntry> defaults = KeyDefaults();
    for (const StockDifference& row : StockDifferences()) {
        if (!row.isKeyDefault) continue;
        EXPECT_EQ(FindConfigValue(defaults, row.section, row.key), row.value) << "[" << row.section << "] " << row.key;
    }
}

// A key left empty in the stock file is empty for good: a load takes the
// empty text as the key's value, never the default it gives a missing key.
// So every key whose default (what a load of a file without it gives) is not
// empty must hold a text in the stock file.
TEST_F(StockConfiguration, NoKeyIsEmptyWhoseDefaultIsNot) {
    const std::vector<ConfigEntry> defaults = KeyDefaults();
    const std::vector<ConfigEntry> stock = ParseConfigText(ReadBytes(m_stock));
    ASSERT_EQ(stock.size(), defaults.size());
    int empty = 0;
    for (std::size_t i = 0; i < stock.size(); ++i) {
        ASSERT_EQ(ConfigName(stock[i]), ConfigName(defaults[i])) << "line of key " << i;
        if (!stock[i].value.empty()) continue;
        ++empty;
        EXPECT_EQ(defaults[i].value, "") << ConfigName(stock[i]) << " is empty in the stock file, its default is not";
    }
    // The check has something to look at: comments, addresses, notes.
    EXPECT_GT(empty, 0);
}

TEST_F(StockConfiguration, CalibrationRatiosAreWhatTheStoredInputsGive) {
    MainFrameState loaded(kDesktop);
    ASSERT_TRUE(loaded.LoadConfiguration(m_stock, false));
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const CalibrationRecord& stored = loaded.m_Calibration[channel];
        CalibrationRecord computed = stored;
        ComputeCalibrationRatio(&computed);
        EXPECT_FLOAT_EQ(stored.CalRatio, computed.CalRatio);
        // Nothing else of the record is the computation's to change.
        EXPECT_FLOAT_EQ(stored.PctFullScale, computed.PctFullScale);
        EXPECT_FLOAT_EQ(stored.RefLevel, computed.RefLevel);
        EXPECT_EQ(stored.RefType, computed.RefType);
    }
    // Independently: an accelerometer of 100 mV/g on a 0.625 V input range
    // reaches full scale at 6.25 g, 6250 milli-g.
    const CalibrationRecord& accelerometer = loaded.m_Calibration[1];
    EXPECT_EQ(accelerometer.CalCreateMode, 2);
    EXPECT_EQ(accelerometer.RefUnits, 20);
    EXPECT_FLOAT_EQ(accelerometer.TransducerSensitivityVolts, 0.1f);
    EXPECT_FLOAT_EQ(accelerometer.DAQVoltageRange, 0.625f);
    EXPECT_NEAR(accelerometer.CalRatio, 0.625 / (0.100 / 1000.0), 0.01);
}

}  // namespace
