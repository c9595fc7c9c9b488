// The Station Viewer's own dialogs in a running Viewer: the composite alerts
// dialog and its command, and the report set-up, pages and viewer.

#include "app/MainFrame.h"

#include "records/CompositeAlertsDialog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/records/StationFolderFixture.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/checkbox.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;
using vantorel::test::TempFolder;
using vantorel::test::WriteViewerFixtureFolder;

namespace {

// Answers one modal dialog of type D with what act does, then with answer.
template <class D>
class DialogAnswer : public wxModalDialogHook {
public:
    // Registering here and unregistering in the destructor ties the hook to the object's scope;
    // dialogs opened after that scope ends run as usual.
    explicit DialogAnswer(std::function<int(D&)> act) : m_act(std::move(act)) { Register(); }
    ~DialogAnswer() override { Unregister(); }
    int Seen() const { return m_seen; }

protected:
    // wxWidgets calls this before ShowModal shows the dialog. A result other than wxID_NONE
    // becomes ShowModal's result and the dialog is not shown, so act has to do itself whatever a
    // click on OK would have done.
    int Enter(wxDialog* dialog) override {
        if (auto* d = dynamic_cast<D*>(dialog)) {
            ++m_seen;
            return m_act(*d);
        }
        // A dialog of another type goes on to the next hook or to the screen.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(D&)> m_act;
    // Worth checking after a command, because the expectations inside act do not run when no
    // dialog of type D opens.
    int m_seen = 0;
};

template <class T>
T* Control(wxWindow& dialog, int id) {
    // Null for an unknown id and also for a control of another type, so dereferencing the result
    // unchecked needs an id that matches T.
    return dynamic_cast<T*>(dialog.FindWindow(id));
}

// Outside the hours around midnight in which the composite alerts rest.
bool CompositeAlertsWork() {
    const std::tm local = platform::LocalTime(platform::CurrentTime());
    // 23:51 to 00:09 gives false; 23:50 and 00:10 already give true.
    return !((local.tm_hour == 0 && local.tm_min < 10) || (local.tm_hour == 23 && local.tm_min > 50));
}

TEST(CompositeAlertsWindow, TheDialogEditsTheSettingsAndStartsTheEmails) {
    SimulatedHardwareScope hardware;
    TempFolder network;
    WriteViewerFixtureFolder(network.Path(), platform::CurrentTime(), 3600);
    FrameSetup setup;
    // The alerts begin switched off, with station 3 and threshold 2.5 as values to find again in
    // the dialog's fields.
    setup.configure = [&network](MainFrameState& s) {
        s.m_Paths.NetworkLogFolder = network.Path();
        s.m_EmailSettings.ToAddress[0] = "keeper@example.org";
        s.m_CompositeAlerts.Enable = 0;
        s.m_CompositeAlerts.Sentry.StationID = 3;
        s.m_CompositeAlerts.Sentry.Threshold = 2.5f;
    };
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    // With Enable at 0 the queue stands still, so finding it running later shows the effect of the
    // accepted dialog.
    EXPECT_FALSE(frame.m_AlertQueue.IsRunning());

    {
    DialogAnswer<CCompositeAlertsDialog> answer([&harness](CCompositeAlertsDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Composite Email Alerts");
        auto* enable = Control<wxCheckBox>(d, CCompositeAlertsDialog::IDC_ENABLE);
        auto* sentryID = Control<wxTextCtrl>(d, CCompositeAlertsDialog::StationIdId(0));
        EXPECT_FALSE(enable->GetValue());
        EXPECT_EQ(Control<wxTextCtrl>(d, CCompositeAlertsDialog::IDC_TO)->GetValue(), "keeper@example.org\n");
        EXPECT_EQ(sentryID->GetValue(), "3");
        EXPECT_EQ(Control<wxTextCtrl>(d, CCompositeAlertsDialog::ThresholdId(0))->GetValue(), "2.5");
        // With the alerts off the sentry's row is disabled, yet the test e-mail button stays
        // enabled.
        EXPECT_FALSE(sentryID->IsEnabled());
        EXPECT_FALSE(Control<wxCheckBox>(d, CCompositeAlertsDialog::EnableId(0))->IsEnabled());
        EXPECT_TRUE(Control<wxWindow>(d, CCompositeAlertsDialog::IDC_SEND_TEST)->IsEnabled());

        enable->SetValue(true);
        // SetValue sends no event in wxWidgets, so the updates for the check box and, below, for
        // the radio button are called by hand.
        d.ApplyEnableState();
        EXPECT_TRUE(sentryID->IsEnabled());
        // Row 0 is the sentry station; its check box stays disabled even with the alerts on.
        EXPECT_FALSE(Control<wxCheckBox>(d, CCompositeAlertsDialog::EnableId(0))->IsEnabled());
        Control<wxRadioButton>(d, CCompositeAlertsDialog::IDC_NOISE)->SetValue(true);
        d.ApplyAlertType();
        EXPECT_EQ(Control<wxStaticText>(d, CCompositeAlertsDialog::IDC_THRESHOLD_TITLE)->GetLabel(), "SPL Threshold");
        // Rows 1 and 2 become Secondary[0] and Secondary[1], here stations 7 and 9.
        for (int row : {1, 2}) {
            Control<wxCheckBox>(d, CCompositeAlertsDialog::EnableId(row))->SetValue(true);
            Control<wxTextCtrl>(d, CCompositeAlertsDialog::StationIdId(row))->ChangeValue(row == 1 ? "7" : "9");
        }
        // Secondary Station 8's controls carry their own ids.
        EXPECT_NE(Control<wxCheckBox>(d, 2429), nullptr);
        EXPECT_NE(Control<wxTextCtrl>(d, 2433), nullptr);
        // Two secondary stations are enabled, so a required count of 3 is refused with a message
        // and 2 is accepted.
        auto* required = Control<wxTextCtrl>(d, CCompositeAlertsDialog::IDC_REQUIRED);
        required->ChangeValue("3");
        EXPECT_FALSE(d.AcceptFields());
        EXPECT_EQ(harness.Messages().Shown().back().text, kRequiredAboveEnabledText);
        required->ChangeValue("2");
        // The hook keeps ShowModal from showing the dialog, so it is shown without a modal loop
        // just for the picture.
        d.Show();
        SaveWindowPng(&d, "composite-alerts-dialog");
        d.Hide();
        // No button is pressed, so the fields must be accepted here before wxID_OK tells the frame
        // to take them.
        EXPECT_TRUE(d.AcceptFields());
        return wxID_OK;
    });
    frame.SendCommand(ID_COMPOSITE_EMAIL_ALERTS);
    ASSERT_EQ(answer.Seen(), 1);
    }

    const CompositeAlertSettings& c = frame.m_CompositeAlerts;
    EXPECT_EQ(c.Enable, 1);
    EXPECT_EQ(c.AlertType, AlertTypeHighNoise);
    EXPECT_EQ(c.Secondary[0].StationID, 7);
    EXPECT_EQ(c.Secondary[1].StationID, 9);
    EXPECT_EQ(c.RequiredSecondaryStations, 2);
    EXPECT_TRUE(frame.m_AlertQueue.IsRunning());
    EXPECT_TRUE(frame.IsFrameTimerRunning(IDT_COMPOSITE_ALERTS));
    // The set-up above gave no error log path; the frame derives it from its log folder.
    EXPECT_EQ(frame.m_EmailSettings.ErrorLogPath, frame.m_Paths.LogFolder / "Email Alert Error Log.txt");
    // An unreadable file becomes an empty string, so the search below fails as an expectation
    // instead of reading an empty optional.
    const std::string saved = platform::ReadTextFile(frame.m_szConfigFile).value_or("");
    EXPECT_NE(saved.find("[CompositeAlerts]\nEnable=1\n"), std::string::npos);

    // The frame's timer runs a pass over the stations' files.
    if (CompositeAlertsWork()) {
        // Called directly, so the test need not wait for the timer; near midnight the pass is
        // skipped because no log could be expected.
        frame.OnTimer(IDT_COMPOSITE_ALERTS);
        EXPECT_TRUE(fs::exists(frame.m_Paths.LogFolder / kCompositeAlertLogName));
    }

    // Cancel keeps the frame's records.
    DialogAnswer<CCompositeAlertsDialog> cancel([](CCompositeAlertsDialog& d) {
        // The box is cleared but the result is Cancel, so Enable must still be 1 in the frame
        // afterwards.
        Control<wxCheckBox>(d, CCompositeAlertsDialog::IDC_ENABLE)->SetValue(false);
        return wxID_CANCEL;
    });
    frame.SendCommand(ID_COMPOSITE_EMAIL_ALERTS);
    EXPECT_EQ(frame.m_CompositeAlerts.Enable, 1);
    EXPECT_TRUE(frame.IsFrameTimerRunning(IDT_COMPOSITE_ALERTS));
}

}  // namespace
