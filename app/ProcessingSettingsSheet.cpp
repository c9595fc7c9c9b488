// The Processing Settings sheet and the frame's ShowProcessingSettings:
// monitoring stops while the sheet is open, OK copies the pages' working
// copies back, rewrites the configuration file and rebuilds the processing
// chain.

#include "app/ProcessingSettingsSheet.h"

#include "widgets/DialogControls.h"
#include "app/MainFrame.h"

#include <wx/bookctrl.h>
#include <wx/button.h>

COptionsMain::COptionsMain(wxWindow* parent, ProcessingSettingsCopies* copies, MainFrameState* frame,
                           TDAQManager* manager, int startPage)
    : wxPropertySheetDialog(parent, wxID_ANY, kProcessingSettingsCaption) {
    wxBookCtrlBase* book = GetBookCtrl();
    // The book is the pages' parent and destroys them; the members only point to them.
    m_pAlerts = new CAlertsDlg(book, copies, frame);
    m_pNoiseVibration = new CSettingsDlg(book, &copies->Processing, &copies->Scaling);
    m_pCalibration = new CCalibrationDialog(book, copies, frame, manager);
    m_pDevice = new CDeviceDlg(book, copies, frame, manager);
    // This order is the page index used for the tab captions and help topics, so the tables must
    // keep the same order.
    m_Pages = {m_pAlerts, m_pNoiseVibration, m_pCalibration, m_pDevice};
    for (int page = 0; page < kProcessingSettingsPages; ++page)
        book->AddPage(m_Pages[static_cast<std::size_t>(page)], ToWx(kProcessingSettingsTabs[page]));

    // Help and Defaults at the left of the bottom row, OK and Cancel at its right.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_HELP, "Help"));
    buttons->Add(new wxButton(this, IDC_DEFAULTS, "&Defaults"), 0, wxLEFT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL));
    GetInnerSizer()->Add(buttons, 0, wxEXPAND | wxTOP | wxBOTTOM, 6);
    LayoutDialog();

    // ChangeSelection sends no page events, so the start page is neither validated nor given
    // OnActivated here.
    book->ChangeSelection(static_cast<std::size_t>(ResolveStartPage(startPage)));
    m_bInitializing = false;

    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [this](wxBookCtrlEvent& event) {
        const int old = event.GetOldSelection();
        // A negative index means that no page is being left, so there is nothing to validate.
        if (m_bInitializing || old < 0) return;
        CSettingsPage* page = GetSettingsPage(old);
        if (!page->ValidateAndStore()) {
            event.Veto();
            // GTK's notebook may show the next page all the same: the
            // refusing page comes back.
            CallAfter([this, old] {
                // Runs after the book has finished its change, and uses ChangeSelection so that
                // going back does not validate again.
                if (GetActivePage() != old) GetBookCtrl()->ChangeSelection(static_cast<std::size_t>(old));
            });
            return;
        }
        page->OnLeft();
    });
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        if (event.GetSelection() >= 0) GetSettingsPage(event.GetSelection())->OnActivated();
    });
    // The handler does not skip the event, so it replaces the dialog's own OK handling and the
    // sheet stays open when a page refuses.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ValidateAndClose(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefaultsButton(); }, IDC_DEFAULTS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelpButton(); }, IDC_HELP);
}

int COptionsMain::GetActivePage() const { return GetBookCtrl()->GetSelection(); }

// Validates all pages, even those never opened, and stops at the first that refuses. Pages before
// it have already stored into the working copies, which do no harm: they are applied only after
// wxID_OK.
bool COptionsMain::ValidateAndClose() {
    for (const int index : kProcessingSettingsValidationOrder) {
        if (GetSettingsPage(index)->ValidateAndStore()) continue;
        // The page has shown its own message; it becomes the one in view.
        if (GetActivePage() != index) GetBookCtrl()->ChangeSelection(static_cast<std::size_t>(index));
        return false;
    }
    SetLastSettingsPage(GetActivePage());
    EndModal(wxID_OK);
    return true;
}

void COptionsMain::OnDefaultsButton() { GetSettingsPage(GetActivePage())->Defaults(); }

void COptionsMain::OnHelpButton() {
    if (CMainFrame* frame = GetMainFrame()) frame->ShowHelpTopic(kProcessingSettingsHelpTopics[GetActivePage()]);
}

void CMainFrame::ShowProcessingSettings(int startPage) {
    if (IsStationViewer()) return;
    // Keeps the timer from switching the view while the sheet is open; it is set again at the end.
    KillFrameTimer(IDT_REVERT_TO_ACTIVITY);
    // Remembered before stopping, so that measurements resume after Cancel as well as OK.
    const bool wasRunning = m_bIsRunning;
    if (wasRunning) OnStopMeasurements();

    ProcessingSettingsCopies copies = TakeProcessingSettingsCopies(*this);
    bool accepted = false;
    {
        // The inner scope destroys the sheet before anything is applied, which also takes the
        // Device page's hook out while the frame changes.
        COptionsMain sheet(this, &copies, this, &m_DAQManager, startPage);
        accepted = sheet.ShowModal() == wxID_OK;
    }
    if (accepted) {
        const ProcessingSettingsDevices devices{&m_DAQManager, &m_EnvSensors,
                                                m_PSoundIn != nullptr && m_PSoundIn->IsUltrasonicDAQ()};
        const ProcessingSettingsOutcome outcome = ApplyProcessingSettings(*this, copies, devices);
        // Plot 1 belongs to the second channel: it goes when one channel is left and is created
        // otherwise, and the layout follows.
        if (outcome.ChannelCountChanged) {
            if (outcome.Channels == 1) DestroySpectrumPlot(1);
            else CreateSpectrumPlot(1);
            RecalcLayout();
        }
        RestartProcessing(0);
        UpdateViewVisibility();
        ShowHistoryDate(m_History.m_tHistoryShown);
    }

    if (wasRunning) OnStartMeasurements();
    if (m_nDisplayMode != DisplayModeActivities) {
        // The setting is in seconds and the timer takes milliseconds: 60 becomes 60000. The
        // activities view needs no timer, being already the one to return to.
        SetFrameTimer(IDT_REVERT_TO_ACTIVITY, m_nRevertToActivityTimeoutSecs * 1000);
    }
}
