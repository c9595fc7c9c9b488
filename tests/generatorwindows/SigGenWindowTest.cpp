// The signal generator panel and its dialogs as windows, opened from code on
// a whole frame with the simulated DAQ: playback looping and once through the
// DAQ's output, the recorded frames against the built waveform; every
// dialog's refusals and limits; pictures of the panel and each dialog.

#include "generatorwindows/SigGen.h"

#include "app/MainFrame.h"
#include "engine/WaveData.h"
#include "framecore/FrameIds.h"
#include "generatorwindows/SigGenDialogs.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/engine/SoundTestSupport.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>

using vantorel::test::FrameHarness;
using vantorel::test::PumpEvents;
using vantorel::test::PumpUntil;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;

namespace {

// A frame whose generator plays on the simulated first-generation DAQ's wave
// output at rate Hz (two channels, 16 bits), with the panel open.
class GeneratorWindowTest : public ::testing::Test {
protected:
    // Prepares the frame's settings first and opens the panel last, because the panel starts
    // building its waveform from them as soon as it opens. A test that wants other signals must
    // therefore fill m_SigGenChannel before calling this. It returns void because the ASSERT
    // macros leave a function with a plain return.
    void OpenPanel(std::int32_t rate, std::int32_t outputDevice) {
        CMainFrame& frame = m_harness.Frame();
        frame.m_ProcessingSettings.Format = SampleFormat(rate, 2, 2);
        frame.m_nSoundPortType = PORT_MME;
        frame.m_nOutputDeviceIndex = outputDevice;
        frame.OnSignalGenerator();
        ASSERT_NE(frame.m_PSigGen, nullptr);
        m_panel = frame.m_PSigGen;
        ASSERT_TRUE(WaitReady());
    }
    // Pumps events while it polls, so that the build can report its end on this thread. A build
    // that does not end within the limit gives false, which callers assert before they touch the
    // waveform.
    bool WaitReady() {
        return PumpUntil([this] { return m_panel->IsWaveformReady(); }, 20000);
    }
    // Hands the panel the event a button would send. ProcessWindowEvent runs the handler before it
    // returns, so a test can check the panel's state on the next line, and a dialog the handler
    // opens has been answered by then.
    void Click(int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(m_panel->FindWindow(id));
        m_panel->ProcessWindowEvent(click);
    }
    // A selection in a signal list, as the list sends it.
    void Choose(int channel, const char* text) {
        // SetSelection changes the list without sending an event, so the event is built by hand,
        // with the index the handler would get from a real choice. A choice that opens a dialog
        // returns only after the dialog is answered, so the matching DialogAnswer must already
        // exist.
        wxChoice* list = m_panel->GetSignalList(channel);
        const int index = list->FindString(text);
        ASSERT_NE(index, wxNOT_FOUND) << text;
        list->SetSelection(index);
        wxCommandEvent chosen(wxEVT_CHOICE, list->GetId());
        chosen.SetInt(index);
        chosen.SetEventObject(list);
        m_panel->ProcessWindowEvent(chosen);
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The simulated hardware is up before the output device is looked up and the frame
    // starts, and it outlives the frame.
    SimulatedHardwareScope m_hardware{{"VANTOREL_SIM_DAQ", "v1"}};
    platform::SimulatedDAQ& m_daq = m_hardware.DAQ(0);
    const int m_output = vantorel::test::SimulatedWaveDevice("XMOS USB Audio", false);
    FrameHarness m_harness;
    // Not owned here: it is a copy of the frame's m_PSigGen, and must not be used once the panel
    // has closed.
    CSigGen* m_panel = nullptr;
};

// Answers the dialogs of one type with a function of the dialog; returns
// what the function returns (wxID_OK or wxID_CANCEL).
template <class Dialog> class DialogAnswer : public wxModalDialogHook {
public:
    // Registering in the constructor and unregistering in the destructor ties the answer to a
    // scope, so each test wraps one in braces around the action that opens the dialog.
    explicit DialogAnswer(std::function<int(Dialog&)> answer) : m_answer(std::move(answer)) { Register(); }
    ~DialogAnswer() override { Unregister(); }
    int Seen() const { return m_seen; }

protected:
    // wxWidgets calls this at the start of ShowModal. Any value other than wxID_NONE becomes the
    // result of ShowModal and the dialog is never run, so the answer works on a dialog that is
    // built but not shown. Dialogs of other types get wxID_NONE and run as usual.
    int Enter(wxDialog* dialog) override {
        if (auto* d = dynamic_cast<Dialog*>(dialog)) {
            ++m_seen;
            return m_answer(*d);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(Dialog&)> m_answer;
    // Lets a test prove that the dialog came up; without that check, the expectations inside an
    // answer that was never called would pass unnoticed.
    int m_seen = 0;
};

// The played frames against the waveform, frame f being frame f mod period.
int Mismatches(const std::vector<std::int32_t>& played, const TWaveData& wave, std::size_t frames,
               std::size_t period) {
    // The played samples are interleaved, left then right, so channel c of frame f is at 2 * f + c
    // and played must hold at least 2 * frames values. With a period of 8800, frame 8801 is read
    // at 17602 and 17603 and compared with frame 1 of the waveform.
    int mismatches = 0;
    for (std::size_t f = 0; f < frames; ++f)
        for (std::uint16_t c = 0; c < 2; ++c)
            mismatches += played[2 * f + c] !=
                          static_cast<std::int32_t>(wave.GetSample(static_cast<std::uint32_t>(f % period), c, false));
    return mismatches;
}

// The hook answers before the dialog is displayed, so it is shown here without a modal loop, given
// time to paint, pictured and hidden again before the answer goes on.
void Show(wxDialog& dialog, const char* name) {
    dialog.Show();
    PumpEvents(30);
    SaveWindowPng(&dialog, name);
    dialog.Hide();
}

TEST_F(GeneratorWindowTest, ThePanelOpensOnlyFromCodeAndShowsItsControls) {
    CMainFrame& frame = m_harness.Frame();
    // Nothing of the frame opens it: no menu item carries its command.
    EXPECT_EQ(frame.m_PSigGen, nullptr);
    EXPECT_EQ(frame.GetMenuBar()->FindItem(ToMenuItemId(57811)), nullptr);
    OpenPanel(48000, m_output);
    EXPECT_TRUE(m_panel->IsShown());
    EXPECT_EQ(m_panel->GetTitle(), "Signal Generator");
    EXPECT_EQ(m_panel->GetSize(), wxSize(CSigGen::kWidth, CSigGen::kHeight));
    EXPECT_TRUE(m_panel->GetRunButton()->IsShown());
    EXPECT_TRUE(m_panel->GetRunButton()->IsEnabled());
    EXPECT_FALSE(m_panel->GetStopButton()->IsShown());
    EXPECT_EQ(m_panel->GetSignalList(0)->GetStringSelection(), "1 kHz Tone");
    EXPECT_EQ(m_panel->GetSignalList(1)->GetCount(), 7u);
    EXPECT_FALSE(m_panel->GetDetailsButton(0)->IsEnabled());
    // 480000 frames at 48000 Hz are ten seconds of signal.
    EXPECT_EQ(m_panel->GetWaveform()->GetNumFrames(), 480000u);
    // "L" and "R" beside the lists (two channels).
    const wxBitmap picture = m_panel->RenderBitmap();
    // Counts dark pixels in a patch 10 wide and 16 high in the left margin. More than 5 of the 160
    // shows that something is drawn there, without tying the test to a font.
    int dark = 0;
    for (int y = 40; y < 56; ++y)
        for (int x = 6; x < 16; ++x) dark += vantorel::test::PixelAt(picture, x, y).Red() < 100;
    EXPECT_GT(dark, 5);
    SaveWindowPng(m_panel, "signal-generator-panel");

    // Mono: "N/A" alone on the right, its Details disabled, no labels.
    frame.m_ProcessingSettings.Format = SampleFormat(48000, 1, 2);
    // The panel takes up the changed format on this call, which refills the lists and builds the
    // waveform anew.
    m_panel->RefreshSignalGenerator();
    EXPECT_EQ(m_panel->GetSignalList(1)->GetCount(), 1u);
    EXPECT_EQ(m_panel->GetSignalList(1)->GetString(0), "N/A");
    EXPECT_FALSE(m_panel->GetDetailsButton(1)->IsEnabled());
    ASSERT_TRUE(WaitReady());
    SaveWindowPng(m_panel, "signal-generator-panel-mono");
    // The right list says why, once, when it takes the focus.
    wxFocusEvent focus(wxEVT_SET_FOCUS, CSigGen::IDC_RIGHT_SIGNAL);
    focus.SetEventObject(m_panel->GetSignalList(1));
    m_panel->GetSignalList(1)->ProcessWindowEvent(focus);
    // The message is waited for while events are pumped, since it need not be there when the focus
    // handler returns. The count is asserted next, before the first entry is read.
    ASSERT_TRUE(PumpUntil([&] { return !m_harness.Messages().Shown().empty(); }, 5000));
    ASSERT_EQ(m_harness.Messages().Shown().size(), 1u);
    EXPECT_EQ(m_harness.Messages().Shown()[0].text, kSigGenMonoMessage);

    // Its close box closes it through the frame's toggle.
    m_panel->Close();
    EXPECT_EQ(frame.m_PSigGen, nullptr);
    // Lets whatever the close left pending run while the frame still stands.
    PumpEvents(50);
}

TEST_F(GeneratorWindowTest, PlaysLoopingThenOnceThroughTheDAQsOutputFrameForFrame) {
    ASSERT_GE(m_output, 0);
    CMainFrame& frame = m_harness.Frame();
    SigGenChannelSettings sweep;
    sweep.SignalType = SIGGEN_FREQ_SWEEP;
    sweep.FreqSweep.StartFreq = 300.0f;
    sweep.FreqSweep.StopFreq = 2000.0f;
    sweep.FreqSweep.SweepTimeMs = 100;
    frame.m_SigGenChannel[0] = sweep;
    frame.m_SigGenChannel[1].SignalType = SIGGEN_LEVEL_SWEEP;
    frame.m_SigGenChannel[1].LevelSweep.SweepTimeMs = 100;
    OpenPanel(8000, m_output);
    TWaveData* wave = m_panel->GetWaveform();
    ASSERT_NE(wave, nullptr);
    // A 100 ms sweep is 800 frames at 8000 Hz, so 8800 frames hold exactly eleven passes and the
    // loop joins at the start of a sweep.
    ASSERT_EQ(wave->GetNumFrames(), 8800u);

    Click(CSigGen::IDC_RUN);
    ASSERT_TRUE(m_panel->IsOutputRunning());
    EXPECT_TRUE(m_panel->GetStopButton()->IsShown());
    EXPECT_FALSE(m_panel->GetRunButton()->IsShown());
    EXPECT_EQ(m_panel->GetTitle(), "");
    EXPECT_EQ(m_panel->GetSize(), wxSize(CSigGen::kCompactWidth, CSigGen::kCompactHeight));
    SaveWindowPng(m_panel, "signal-generator-panel-running");
    // Going 2000 frames past the end of the waveform makes the comparison cover the wrap from
    // frame 8799 back to frame 0. The wait below asks for twice as many samples, as each frame has
    // two.
    const std::size_t frames = 8800 + 2000;
    ASSERT_TRUE(PumpUntil([&] { return m_daq.PlayedSamples().size() >= 2 * frames; }, 10000));
    Click(CSigGen::IDC_STOP);
    EXPECT_FALSE(m_panel->IsOutputRunning());
    EXPECT_TRUE(m_panel->GetRunButton()->IsShown());
    EXPECT_EQ(Mismatches(m_daq.PlayedSamples(), *wave, frames, 8800), 0);

    // A single sweep (on both channels: a longer right signal would repeat
    // it) plays once; its timer returns the panel to the full layout 100 ms
    // after the data.
    frame.m_SigGenChannel[0].FreqSweep.SingleSweep = 1;
    frame.m_SigGenChannel[1] = frame.m_SigGenChannel[0];
    m_panel->RefreshSignalGenerator();
    ASSERT_TRUE(WaitReady());
    // Fetched again after the rebuild rather than trusting the pointer from the looping run.
    wave = m_panel->GetWaveform();
    // Without this the samples of the looping run would still stand at the front, and frame 0 of
    // the comparison would not be the start of this run.
    m_daq.ClearPlayed();
    Click(CSigGen::IDC_RUN);
    ASSERT_TRUE(m_panel->IsOutputRunning());
    EXPECT_TRUE(m_panel->IsStopTimerRunning());
    // 800 frames at 8000 Hz last 100 ms, and the 100 ms of grace bring the interval to 200.
    EXPECT_EQ(m_panel->GetStopTimerInterval(), 200);
    // Nothing clicks Stop here: the timer alone has to end the output.
    ASSERT_TRUE(PumpUntil([&] { return !m_panel->IsOutputRunning(); }, 5000));
    EXPECT_EQ(m_panel->GetTitle(), "Signal Generator");
    const std::vector<std::int32_t> played = m_daq.PlayedSamples();
    ASSERT_EQ(wave->GetNumFrames(), 800u);
    ASSERT_GE(played.size(), 2u * 800u);
    EXPECT_EQ(Mismatches(played, *wave, 800, 800), 0);
    // The output may go on after the data until the timer fires. Whatever follows the 800 frames,
    // from sample 1600 on, must be silence and not a second pass.
    EXPECT_TRUE(std::all_of(played.begin() + 1600, played.end(), [](std::int32_t v) { return v == 0; }));
    EXPECT_TRUE(m_harness.Messages().Shown().empty());
}

TEST_F(GeneratorWindowTest, TheSignalDialogsRefuseWhatIsOutOfRangeAndWriteWhatPasses) {
    CMainFrame& frame = m_harness.Frame();
    OpenPanel(48000, m_output);
    auto& boxes = m_harness.Messages();
    // Gives an empty string when no box has appeared, so that a missing refusal fails the
    // comparison instead of reading the back of an empty list.
    auto lastBox = [&] { return boxes.Shown().empty() ? std::string() : boxes.Shown().back().text; };

    {
        DialogAnswer<CTones> answer([&](CTones& d) {
            Show(d, "signal-generator-tones-dialog");
            // Only the first tone is on by default, so clearing it leaves none enabled.
            d.GetEnabledBox(0)->SetValue(false);
            EXPECT_FALSE(d.AcceptFields());
            EXPECT_EQ(lastBox(), "At least one tone must be enabled.");
            d.GetEnabledBox(2)->SetValue(true);
            // The upper limit is half the sample rate, 24000 Hz at 48000. The test tries a value
            // just above it and then the limit itself, which is allowed.
            d.GetFrequencyEdit(2)->ChangeValue("24000.01");
            EXPECT_FALSE(d.AcceptFields());
            EXPECT_EQ(lastBox(), "Frequency must be between 0 and 24000 Hz.");
            EXPECT_EQ(boxes.Shown().back().icon, platform::MessageBoxIcon::Error);
            d.GetFrequencyEdit(2)->ChangeValue("24000");
            d.GetLevelEdit(2)->ChangeValue("-6");
            EXPECT_TRUE(d.AcceptFields());
            return wxID_OK;
        });
        Choose(0, "Multiple Tones");
        EXPECT_EQ(answer.Seen(), 1);
    }
    EXPECT_EQ(frame.m_SigGenChannel[0].SignalType, SIGGEN_MULTIPLE_TONES);
    EXPECT_EQ(frame.m_SigGenChannel[0].Tones[0].Enabled, 0);
    EXPECT_EQ(frame.m_SigGenChannel[0].Tones[2].Frequency, 24000.0f);
    EXPECT_TRUE(m_panel->GetDetailsButton(0)->IsEnabled());
    SaveWindowPng(m_panel, "signal-generator-panel-multiple-tones");

    {
        DialogAnswer<CFreqSweep> answer([&](CFreqSweep& d) {
            Show(d, "signal-generator-sweep-dialog");
            // A start of 0 is valid, which the refusal below confirms by naming the stop frequency
            // instead.
            d.Controls().start->ChangeValue("0");
            d.Controls().stop->ChangeValue("24000.01");
            EXPECT_FALSE(d.AcceptFields());
            // The limits are printed at least six characters wide with two decimals, hence the
            // extra spaces before 0.00; the longer 24000.00 gets no padding.
            EXPECT_EQ(lastBox(), "Stop Frequency must be between   0.00 and 24000.00 Hz.");
            d.Controls().stop->ChangeValue("24000");
            d.Controls().typeSecond->SetValue(true);
            d.Controls().single->SetValue(true);
            d.Controls().time->ChangeValue("600001");
            EXPECT_FALSE(d.AcceptFields());
            EXPECT_EQ(lastBox(), "Sweep time must be between 1 and 600000 Milliseconds.");
            d.Controls().time->ChangeValue("250");
            EXPECT_TRUE(d.AcceptFields());
            return wxID_OK;
        });
        Choose(0, "Freq Sweep");
    }
    const FreqSweepSettings& sweep = frame.m_SigGenChannel[0].FreqSweep;
    EXPECT_EQ(sweep.StartFreq, 0.0f);
    EXPECT_EQ(sweep.StopFreq, 24000.0f);
    // The second radio button is stored as 2, not as an index from zero.
    EXPECT_EQ(sweep.SweepType, 2);
    EXPECT_EQ(sweep.SingleSweep, 1);
    EXPECT_EQ(sweep.SweepTimeMs, 250);

    {
        DialogAnswer<CFreqStep> answer([&](CFreqStep& d) {
            EXPECT_EQ(d.GetOctaveList()->GetStringSelection(), "1/3 Octave");
            Show(d, "signal-generator-step-dialog");
            d.Controls().typeSecond->SetValue(true);
            d.GetStepSizeEdit()->ChangeValue("0");
            EXPECT_FALSE(d.AcceptFields());
            EXPECT_EQ(lastBox(), "The Step Size must be greater than zero.");
            d.GetStepSizeEdit()->ChangeValue("10");
            // The list position is not what gets stored: entry 4 ends up in the settings as 12,
            // the denominator of the fraction.
            d.GetOctaveList()->SetSelection(4);  // 1/12
            EXPECT_TRUE(d.AcceptFields());
            return wxID_OK;
        });
        Choose(1, "Freq Step");
    }
    EXPECT_EQ(frame.m_SigGenChannel[1].FreqStep.StepType, 2);
    EXPECT_EQ(frame.m_SigGenChannel[1].FreqStep.OctaveFraction, 12);

    {
        // Cancelled: the old settings stay, the type is taken and rebuilt.
        DialogAnswer<CLevelSweep> answer([&](CLevelSweep& d) {
            Show(d, "signal-generator-level-sweep-dialog");
            d.GetStartEdit()->ChangeValue("-96.01");
            EXPECT_FALSE(d.AcceptFields());
            EXPECT_EQ(lastBox(), "Start Level must be between   0.00 and -96.00 dB.");
            d.GetStartEdit()->ChangeValue("-96");
            EXPECT_TRUE(d.AcceptFields());  // -96 to 0 passes
            return wxID_CANCEL;
        });
        Choose(1, "Level Sweep");
        EXPECT_EQ(answer.Seen(), 1);
    }
    EXPECT_EQ(frame.m_SigGenChannel[1].SignalType, SIGGEN_LEVEL_SWEEP);
    // The type taken despite the cancel starts a build, which has to finish with the settings that
    // were kept.
    ASSERT_TRUE(WaitReady());
}

TEST_F(GeneratorWindowTest, TheOutputLevelDialogFollowsTheOutputDevice) {
    CMainFrame& frame = m_harness.Frame();
    OpenPanel(48000, m_output);
    auto& boxes = m_harness.Messages();
    {
        // The simulated ultrasonic DAQ: voltage units only, no full-scale part.
        DialogAnswer<CSigGenOutputLevelDlg> answer([&](CSigGenOutputLevelDlg& d) {
            EXPECT_FALSE(d.GetFullScaleGroup()->IsShown());
            EXPECT_FALSE(d.GetRelativeRadio()->IsShown());
            EXPECT_FALSE(d.GetFullScaleEdit()->IsShown());
            EXPECT_EQ(d.GetUnitsList()->GetString(0), "Volts rms");
            EXPECT_EQ(d.GetUnitsList()->GetStringSelection(), "Volts rms");
            EXPECT_EQ(d.GetLeftEdit()->GetValue(), " 0.500");
            Show(d, "signal-generator-output-level-dialog-daq");
            // Choosing a unit puts both levels back to 1.0, even when that unit was already
            // selected, so a level has to be typed after the unit is chosen.
            d.SelectUnits(0);
            EXPECT_EQ(d.GetLeftEdit()->GetValue(), "1.0");
            EXPECT_EQ(d.GetRightEdit()->GetValue(), "1.0");
            d.GetLeftEdit()->ChangeValue("0.25");
            EXPECT_TRUE(d.AcceptFields());
            return wxID_OK;
        });
        Click(CSigGen::IDC_LEVEL);
        EXPECT_EQ(answer.Seen(), 1);
    }
    EXPECT_EQ(frame.m_SigGenOutputLevel.Units, SIGGEN_VOLTS_RMS);
    EXPECT_EQ(frame.m_SigGenOutputLevel.LeftLevel, 0.25f);
    // Never typed: this is the 1.0 that choosing the unit put into the right field.
    EXPECT_EQ(frame.m_SigGenOutputLevel.RightLevel, 1.0f);
    ASSERT_TRUE(WaitReady());

    // Another output device: the full-scale part and every unit.
    frame.m_nOutputDeviceIndex = 99;
    // Puts back the defaults, as the accepted dialog above left volts in the record.
    frame.m_SigGenOutputLevel = SigGenOutputLevel{};
    {
        DialogAnswer<CSigGenOutputLevelDlg> answer([&](CSigGenOutputLevelDlg& d) {
            EXPECT_TRUE(d.GetFullScaleGroup()->IsShown());
            EXPECT_TRUE(d.GetRelativeRadio()->GetValue());
            EXPECT_FALSE(d.GetFullScaleEdit()->IsEnabled());
            EXPECT_EQ(d.GetUnitsList()->GetCount(), 2u);
            Show(d, "signal-generator-output-level-dialog");
            // SetValue on a radio button sends no event, so the event is sent by hand. Its handler
            // is what enables the full-scale field and extends the list from 2 units to 7.
            d.GetKnownRadio()->SetValue(true);
            wxCommandEvent radio(wxEVT_RADIOBUTTON, CSigGenOutputLevelDlg::IDC_FULL_SCALE_KNOWN);
            d.ProcessWindowEvent(radio);
            EXPECT_EQ(d.GetUnitsList()->GetCount(), 7u);
            EXPECT_TRUE(d.GetFullScaleEdit()->IsEnabled());
            d.SelectUnits(6);  // dBu
            // A full scale of 1.0 volt is 20 * log10(1 / 0.775), about 2.214 dBu, and the lower
            // limit lies 96 dB below that, near -93.786. So 2.22 is refused and 2.21 passes.
            d.GetFullScaleEdit()->ChangeValue("1.0");
            d.GetLeftEdit()->ChangeValue("2.22");
            EXPECT_FALSE(d.AcceptFields());
            EXPECT_EQ(boxes.Shown().back().text, "Output Level must be between 2.213950 and -93.786049 dBu");
            EXPECT_EQ(boxes.Shown().back().icon, platform::MessageBoxIcon::None);
            d.GetLeftEdit()->ChangeValue("2.21");
            EXPECT_TRUE(d.AcceptFields());
            // The fields have just passed, yet the dialog reports a cancel, which shows that the
            // frame's record is written only after wxID_OK.
            return wxID_CANCEL;
        });
        Click(CSigGen::IDC_LEVEL);
    }
    // Cancelled: the frame's record keeps its values.
    EXPECT_EQ(frame.m_SigGenOutputLevel.Units, SIGGEN_DB_FULL_SCALE);
    EXPECT_EQ(frame.m_SigGenOutputLevel.LeftLevel, -6.0f);
}

TEST_F(GeneratorWindowTest, ClosingTheFrameWithThePanelOpenEndsItsBuildFirst) {
    CMainFrame& frame = m_harness.Frame();
    frame.m_SigGenChannel[0].SignalType = SIGGEN_WHITE_NOISE;
    // White noise at 192000 Hz in two channels makes a build long enough to be still running at
    // the check below. OpenPanel is not used because it would wait for the build to end.
    frame.m_ProcessingSettings.Format = SampleFormat(192000, 2, 3);
    frame.OnSignalGenerator();
    ASSERT_NE(frame.m_PSigGen, nullptr);
    EXPECT_TRUE(frame.m_PSigGen->IsBuildingWaveform());
    // The close comes with the build still under way, so it has to end the build before the panel
    // and the frame's settings go away.
    m_harness.Close();
}

}  // namespace
