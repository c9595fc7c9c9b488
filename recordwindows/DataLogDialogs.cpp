/*
 * Shows a property sheet with one page for each channel DataLogSheetChannels returns and carries
 * the user's choices into a DataLogSettings record. The sheet owns the context that its pages
 * refer to and binds each page to its own channel entry. OK collects each page's Fields and stores
 * them in page order, while Defaults and the enable box change a channel's entry at once. Ticks
 * pass between list and record through FillList and StoreListChecks, and calling them in the wrong
 * order loses one side's state.
 */
#include "recordwindows/DataLogDialogs.h"

#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "records/DataLogger.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>

namespace {

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text); }

void ShowDataLogMessage(const std::string& text, platform::MessageBoxIcon icon) {
    platform::ShowMessageBox(text, kDataLogCaption, platform::MessageBoxButtons::Ok, icon);
}

}  // namespace

// --- one channel's page ---

CDataLogSetupDlg::CDataLogSetupDlg(wxWindow* parent, DataLogChannel* channel, int channelNumber,
                                   const DataLogSheetContext& context)
    : wxPanel(parent, wxID_ANY),
      m_pChannel(channel),
      m_nChannel(channelNumber),
      m_Context(context),
      m_Entries(DataLogListEntries(channelNumber)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pEnable = new wxCheckBox(this, IDC_ENABLE, "Enable Data Logging for this channel");
    top->Add(m_pEnable, wxSizerFlags().Border(wxALL, 10));
    top->Add(new wxStaticText(this, wxID_ANY, "Logging Interval is 1 second"),
             wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    top->Add(new wxStaticText(this, wxID_ANY, "Select one or more parameters to write to the data logging file"),
             wxSizerFlags().Border(wxLEFT | wxRIGHT, 10));
    m_pItems = new wxCheckListBox(this, IDC_ITEMS, wxDefaultPosition, wxSize(360, -1));
    top->Add(m_pItems, wxSizerFlags(1).Expand().Border(wxALL, 10));
    top->Add(new wxStaticText(this, wxID_ANY, "Filename prefix (timestamp will be appended)"),
             wxSizerFlags().Border(wxLEFT | wxRIGHT, 10));
    m_pPrefix = new wxTextCtrl(this, IDC_PREFIX, "");
    m_pPrefix->SetMaxLength(static_cast<unsigned long>(kDataLogPrefixChars));
    top->Add(m_pPrefix, wxSizerFlags().Expand().Border(wxALL, 10));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* setFolder = new wxButton(this, IDC_SET_FOLDER, "Set Data Logging Folder...");
    auto* openFolder = new wxButton(this, IDC_OPEN_FOLDER, "Open Data Logging file folder");
    buttons->Add(setFolder, wxSizerFlags().Border(wxRIGHT, 10));
    buttons->Add(openFolder);
    top->Add(buttons, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    SetSizer(top);

    // Ids repeat on every page: each button is bound on itself.
    m_pEnable->Bind(wxEVT_CHECKBOX, &CDataLogSetupDlg::OnEnable, this);
    // The context's callbacks may be unset, and calling an empty std::function throws, hence the
    // test.
    setFolder->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_Context.SetStorageLocations) m_Context.SetStorageLocations();
    });
    openFolder->Bind(wxEVT_BUTTON, &CDataLogSetupDlg::OnOpenFolder, this);
    Refill();
}

// Rebuilds the rows from the record, dropping ticks not yet stored. Row i stands for m_Entries[i],
// but DataItem is indexed by the entry's Code: if row 2 has code 17, its tick shows DataItem[17].
// The index is not checked, so each code must lie inside DataItem.
void CDataLogSetupDlg::FillList() {
    m_pItems->Clear();
    for (const DataLogListEntry& entry : m_Entries) m_pItems->Append(entry.Text);
    for (unsigned i = 0; i < m_Entries.size(); ++i) {
        m_pItems->Check(i, m_pChannel->DataItem[static_cast<std::size_t>(m_Entries[i].Code)] != 0);
    }
}

void CDataLogSetupDlg::StoreListChecks() {
    // Cleared first, so that an item without a row on this page ends as 0 too.
    m_pChannel->DataItem.fill(0);
    for (unsigned i = 0; i < m_Entries.size(); ++i) {
        if (m_pItems->IsChecked(i)) m_pChannel->DataItem[static_cast<std::size_t>(m_Entries[i].Code)] = 1;
    }
}

void CDataLogSetupDlg::Refill() {
    m_pEnable->SetValue(m_pChannel->Enable != 0);
    // The & 1 holds the index within the two channel names.
    m_pPrefix->ChangeValue(Utf8(DataLogPrefixOnOpening(*m_pChannel, m_Context.ChannelNames[m_nChannel & 1])));
    // Must come before ApplyEnableState, which for a disabled channel stores the list's ticks into
    // the record. With a stale list, after Defaults for example, it would overwrite the new items
    // with the old ticks.
    FillList();
    ApplyEnableState();
}

// The record keeps the ticks while the list is greyed: unticking the box stores them and ticking
// it again rebuilds the list from them, so switching logging off and on preserves the selection.
void CDataLogSetupDlg::ApplyEnableState() {
    if (m_pEnable->GetValue()) {
        m_pItems->Enable();
        FillList();
    } else {
        StoreListChecks();
        m_pItems->Disable();
    }
}

void CDataLogSetupDlg::OnEnable(wxCommandEvent&) { ApplyEnableState(); }

DataLogPageFields CDataLogSetupDlg::Fields() const {
    DataLogPageFields fields;
    fields.Enable = m_pEnable->GetValue();
    fields.Prefix = std::string(m_pPrefix->GetValue().utf8_str());
    for (unsigned i = 0; i < m_Entries.size(); ++i) {
        if (m_pItems->IsChecked(i)) fields.CheckedCodes.push_back(m_Entries[i].Code);
    }
    return fields;
}

void CDataLogSetupDlg::OnOpenFolder(wxCommandEvent&) {
    // A missing callback gives an empty path, which leads to the message. The tests below run left
    // to right, so the launch is tried only for an existing folder, and the error_code overload
    // reports a failed lookup without throwing.
    const std::filesystem::path folder = m_Context.LogFolder ? m_Context.LogFolder() : std::filesystem::path();
    std::error_code error;
    // The folder goes to the desktop's file manager as one argument; no shell
    // sees it.
    if (folder.empty() || !std::filesystem::is_directory(folder, error) ||
        !wxLaunchDefaultApplication(wxString::FromUTF8(folder.string()))) {
        ShowDataLogMessage(platform::Format(kCannotOpenFolderText, folder.string().c_str()),
                           platform::MessageBoxIcon::Error);
    }
}

// --- the sheet ---

CDataLoggingMainDlg::CDataLoggingMainDlg(wxWindow* parent, DataLogSettings* settings, DataLogSheetContext context)
    : m_pSettings(settings), m_Context(std::move(context)) {
    // The book control exists only after Create, so the pages come later. They get the member
    // m_Context, because the parameter has been moved from, and pointers into m_pSettings, which
    // must stay in place while the sheet is open.
    Create(parent, wxID_ANY, kDataLogSheetTitle);
    for (int channel : DataLogSheetChannels(m_Context.ChannelProcessing)) {
        auto* page = new CDataLogSetupDlg(GetBookCtrl(), &m_pSettings->Channel[static_cast<std::size_t>(channel)],
                                          channel, m_Context);
        GetBookCtrl()->AddPage(page, Utf8(DataLogPageTitle(channel, m_Context.MicrophoneRefUnits)));
        m_Pages.push_back(page);
    }
    // Help and Defaults at the bottom left, OK and Cancel at the bottom right;
    // no Apply.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* help = new wxButton(this, IDC_HELP, "Help");
    auto* defaults = new wxButton(this, IDC_DEFAULTS, "&Defaults");
    row->Add(help);
    row->Add(defaults, wxSizerFlags().Border(wxLEFT, 10));
    row->AddStretchSpacer();
    row->Add(new wxButton(this, wxID_OK, "OK"));
    row->Add(new wxButton(this, wxID_CANCEL, "Cancel"), wxSizerFlags().Border(wxLEFT, 10));
    GetInnerSizer()->Add(row, wxSizerFlags().Expand().Border(wxALL, 10));
    LayoutDialog();
    if (!m_Pages.empty()) GetBookCtrl()->SetSelection(0);

    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_Context.ShowHelp) m_Context.ShowHelp(kHelpContext);
    });
    defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyDefaults(); });
    Bind(wxEVT_BUTTON, &CDataLoggingMainDlg::OnOk, this, wxID_OK);
}

int CDataLoggingMainDlg::GetPageCount() const { return static_cast<int>(m_Pages.size()); }

// An index out of range, such as wxNOT_FOUND (-1) from an empty book, gives nullptr.
CDataLogSetupDlg* CDataLoggingMainDlg::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_Pages[static_cast<std::size_t>(index)] : nullptr;
}

void CDataLoggingMainDlg::ApplyDefaults() {
    CDataLogSetupDlg* page = GetPage(GetBookCtrl()->GetSelection());
    if (page == nullptr) return;
    // Page position and channel number can differ: if only channel 1 has a page, it is page 0 but
    // its settings are Channel[1].
    const int channel = page->GetChannel();
    ApplyDataLogDefaults(channel, m_pSettings->Channel[static_cast<std::size_t>(channel)],
                         m_Context.ChannelNames[static_cast<std::size_t>(channel)]);
    // The record changed without the page knowing; unless it is shown again, OK would store the
    // old controls over the defaults.
    page->Refill();
}

// Stops at the first refusal, when the pages before it are already stored and those after it are
// not. Pressing OK again starts over from page 0.
bool CDataLoggingMainDlg::AcceptPages() {
    for (int i = 0; i < GetPageCount(); ++i) {
        CDataLogSetupDlg* page = m_Pages[static_cast<std::size_t>(i)];
        const std::optional<const char*> refusal =
            StoreDataLogPage(page->Fields(), m_pSettings->Channel[static_cast<std::size_t>(page->GetChannel())]);
        if (refusal) {
            ShowDataLogMessage(*refusal, platform::MessageBoxIcon::Error);
            GetBookCtrl()->SetSelection(static_cast<std::size_t>(i));
            return false;
        }
    }
    return true;
}

void CDataLoggingMainDlg::OnOk(wxCommandEvent&) {
    if (AcceptPages()) EndModal(wxID_OK);
}
