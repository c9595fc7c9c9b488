// Labels that show what a user typed (a station name, a company) show it as
// typed: an "&" in it is no mnemonic and does not vanish.

#include "app/AboutDialog.h"
#include "app/MainFrame.h"
#include "recordwindows/ZeverDialogs.h"
#include "tests/app/SettingsWindowSupport.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/frame.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;
using vantorel::test::WhenModal;

namespace {

constexpr const char* kName = "Room A & <B>";
constexpr const char* kCompany = "Kline && Sons & Co";

// What the label shows: its text with the toolkit's mnemonics taken out.
std::string Shown(const wxWindow* owner, int id) {
    const auto* label = dynamic_cast<const wxStaticText*>(owner->FindWindow(id));
    return label != nullptr ? label->GetLabelText().utf8_string() : "(no label)";
}

TEST(UserTextLabels, TheAboutBoxShowsTheNameAndCompanyAsTyped) {
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(50, 50), wxSize(400, 300));
    owner->Show();
    StationInfo station{12, kName, kCompany};
    {
        CAboutDialog about(owner, &station, false);
        about.Show();
        EXPECT_EQ(Shown(&about, 2359), kName);
        EXPECT_EQ(Shown(&about, 1815), kCompany);
        SaveWindowPng(&about, "about-box-ampersand");
        about.Hide();
    }
    owner->Destroy();
    vantorel::test::PumpEvents(10);
}

TEST(UserTextLabels, TheZadurovDialogShowsTheStationNameAsTyped) {
    SimulatedHardwareScope hardware;
    FrameSetup setup;
    setup.stationName = kName;
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    const auto ran = WhenModal<CZeverConfigDialog>([](CZeverConfigDialog& dialog) {
        EXPECT_EQ(Shown(&dialog, CZeverConfigDialog::IDC_STATION), std::string("Station Name: ") + kName);
        SaveWindowPng(&dialog, "zadurov-settings-ampersand");
    });
    frame.OnZeverSettings();
    ASSERT_TRUE(*ran);
}

}  // namespace
