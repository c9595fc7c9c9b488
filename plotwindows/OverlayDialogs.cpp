/*
 * Four modal dialogs edit the plots' overlay slots, the composite overlay, the markers and the
 * overlay data source. Each constructor copies the current settings into controls. In the first
 * three, Fields() gathers the controls into a plain struct and Apply() hands it to functions that
 * may refuse it with a message; the source dialog just stores its choice. The overlay dialog also
 * acts at once, outside Apply(): its buttons load and save slot files and change colours in the
 * options.
 */
#include "plotwindows/OverlayDialogs.h"

#include "plotwindows/LimitScroll.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "framecore/HelpHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// True without a refusal; otherwise its message is shown and the dialog
// stays open.
bool Accepted(const std::optional<std::string>& refusal) {
    if (!refusal) return true;
    platform::ShowMessageBox(*refusal, SpectrumDialogTexts::kCaption, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Error);
    return false;
}

wxColour Colour(COLORREF color) {
    wxColour c;
    // SetRGB expects red in the low byte and blue in the third, which is the layout of a COLORREF,
    // so no bytes are swapped.
    c.SetRGB(color);
    return c;
}

COLORREF RefOf(const wxColour& colour) { return ColorRef(colour.Red(), colour.Green(), colour.Blue()); }

std::string Text(const wxTextCtrl* edit) { return edit->GetValue().utf8_string(); }

void ShowHelp(int context) { ShowViewHelp(context); }

// The overlay files a person picks: GTK's patterns know letter case.
constexpr const char* kOverlayFileTypes =
    "Overlay *.ovl; mic comp *.mic; Filter *.flt|*.ovl;*.mic;*.flt;*.OVL;*.MIC;*.FLT";

}  // namespace

// ---- TOverlayDialog -----------------------------------------------------------------------

TOverlayDialog::TOverlayDialog(wxWindow* parent, SpectrumPlotOptions* options, const std::filesystem::path& tempFolder,
                               int channel, int freqScaleType, int trace)
    : wxDialog(parent, 117, "Overlay Options"),
      m_POptions(options),
      m_TempFolder(tempFolder),
      m_nChannel(channel),
      m_nFreqScaleType(freqScaleType),
      m_nTrace(trace) {
    // Seven columns match both the seven headings and the seven cells added per slot: number,
    // name, offset with its spin, three buttons and the colour sample. Adding a cell to a row
    // means changing the count and the headings too.
    auto* grid = new wxFlexGridSizer(7, wxSize(6, 4));
    for (const char* head : {"", "Legend", "Offset (dB)", "", "Disk Storage", "", "Trace Color"}) {
        grid->Add(new wxStaticText(this, wxID_ANY, head), 0, wxALIGN_BOTTOM);
    }
    const OverlayDialogFields start = OverlayDialogStartFields(*options, tempFolder, channel, trace);
    for (int n = 0; n < kOverlaySlots; ++n) {
        const auto i = static_cast<std::size_t>(n);
        // Control ids repeat every seven per row, so the name field of the third row is IDC_NAME +
        // 14. OnButton undoes this arithmetic to find the row, so both must use the same stride.
        const int step = 7 * n;
        // The first six rows are labelled 1. to 6., and a row past them gets the letter C.
        grid->Add(new wxStaticText(this, wxID_ANY, n < 6 ? wxString::Format("%d.", n + 1) : wxString("C")), 0,
                  wxALIGN_CENTER_VERTICAL);
        m_PName[i] = new wxTextCtrl(this, IDC_NAME + step, wxString::FromUTF8(start.names[i]), wxDefaultPosition,
                                    wxSize(170, -1));
        m_PName[i]->SetMaxLength(TOverlayData::kMaxNameLength);
        grid->Add(m_PName[i], 0, wxEXPAND);
        auto* offset = new wxBoxSizer(wxHORIZONTAL);
        m_POffset[i] = new wxTextCtrl(this, IDC_OFFSET + step, wxString::FromUTF8(start.offsets[i]), wxDefaultPosition,
                                      wxSize(70, -1));
        m_PSpin[i] = new TLimitScroll();
        m_PSpin[i]->Create(this, IDC_OFFSET_SPIN + step, wxRect(0, 0, 12, 24));
        // Create leaves the spin control hidden, so it has to be shown explicitly.
        m_PSpin[i]->Show();
        m_PSpin[i]->Initialize(m_POffset[i], 100.0f, -100.0f, 1.0f, LimitStep::AddStep);
        // Has to follow Initialize, which rebuilds the stepping state and would drop the single
        // decimal set here.
        m_PSpin[i]->SetDecimals(1);
        offset->Add(m_POffset[i], 0, wxALIGN_CENTER_VERTICAL);
        offset->Add(m_PSpin[i], 0, wxEXPAND | wxLEFT, 1);
        grid->Add(offset);
        grid->Add(new wxButton(this, IDC_SAVE + step, "Save..."));
        grid->Add(new wxButton(this, IDC_LOAD + step, "Load..."));
        grid->Add(new wxButton(this, IDC_CHANGE_COLOUR + step, "Change..."));
        m_PSample[i] = new wxPanel(this, IDC_COLOUR_SAMPLE + step, wxDefaultPosition, wxSize(40, 20), wxBORDER_SIMPLE);
        grid->Add(m_PSample[i], 0, wxALIGN_CENTER_VERTICAL);
        // Reads m_PSample for this row, so the panel must already be stored.
        RefreshSample(n);
    }
    auto* legend = new wxBoxSizer(wxHORIZONTAL);
    legend->Add(new wxStaticText(this, wxID_ANY, "Legend Display Size (characters)"), 0, wxALIGN_CENTER_VERTICAL);
    m_PLegendSize = new wxTextCtrl(this, IDC_LEGEND_SIZE, wxString::FromUTF8(start.legendSize), wxDefaultPosition,
                                   wxSize(50, -1));
    legend->Add(m_PLegendSize, 0, wxLEFT, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, IDC_DEFAULTS, "Defaults"), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, IDC_HELP, "Help"), 0, wxLEFT, 6);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxALL, 10);
    top->Add(legend, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &TOverlayDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TOverlayDialog::OnButton, this);
}

void TOverlayDialog::RefreshSample(int row) {
    wxPanel* sample = m_PSample[static_cast<std::size_t>(row)];
    // The sample takes its colour from the options rather than from a control, so the options must
    // be changed before this is called.
    sample->SetBackgroundColour(Colour(m_POptions->Overlays[static_cast<std::size_t>(row)].OverlayColor));
    sample->Refresh();
}

OverlayDialogFields TOverlayDialog::Fields() const {
    OverlayDialogFields fields;
    for (std::size_t i = 0; i < kOverlaySlots; ++i) {
        fields.names[i] = Text(m_PName[i]);
        fields.offsets[i] = Text(m_POffset[i]);
    }
    fields.legendSize = Text(m_PLegendSize);
    return fields;
}

bool TOverlayDialog::Apply() {
    const OverlayDialogFields fields = Fields();
    // The legend size is checked first: if it is refused, no slot file has been renamed yet. An
    // offset refused further down comes after the renaming, so the dialog then stays open with the
    // new names already in the files.
    if (!Accepted(ApplyOverlayLegendSize(fields, *m_POptions))) return false;
    // The names go into the slot files at once, whatever follows.
    RenameOverlaySlots(fields, m_TempFolder, m_nChannel, m_nTrace, m_nFreqScaleType);
    return Accepted(ApplyOverlayOffsets(fields, *m_POptions, m_nTrace));
}

void TOverlayDialog::OnOk(wxCommandEvent&) {
    if (Apply()) EndModal(wxID_OK);
}

void TOverlayDialog::LoadSlotFrom(int row, const std::filesystem::path& file) {
    const auto i = static_cast<std::size_t>(row);
    // The busy cursor lasts until the function returns, on every path.
    wxBusyCursor wait;
    const std::string name =
        LoadOverlaySlot(file, OverlaySlotPath(m_TempFolder, m_nChannel, m_nTrace, row + 1), m_nFreqScaleType);
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    m_PName[i]->ChangeValue(wxString::FromUTF8(name));
    // A freshly loaded overlay starts without an offset. Only the field is reset here; the options
    // get their offset in Apply(). The show flag of the dialog's trace, by contrast, is set in the
    // options straight away.
    m_POffset[i]->ChangeValue("0.0");
    (m_nTrace == 2 ? m_POptions->Overlays[i].Show2 : m_POptions->Overlays[i].Show1) = 1;
}

bool TOverlayDialog::SaveSlotTo(int row, const std::filesystem::path& file) {
    const auto i = static_cast<std::size_t>(row);
    wxBusyCursor wait;
    // The offset and name come from the controls, so edits that Apply() has not yet taken over are
    // passed along with the slot's file.
    return SaveOverlaySlot(OverlaySlotPath(m_TempFolder, m_nChannel, m_nTrace, row + 1), Text(m_POffset[i]),
                           Text(m_PName[i]), file, m_nFreqScaleType);
}

void TOverlayDialog::SetDefaults() {
    // Names, offsets and legend size go only into the controls and reach the options or slot files
    // through Apply(). The colour samples are repainted from the options as they stand after this
    // call.
    const OverlayDialogFields defaults = OverlayDialogDefaults(*m_POptions);
    for (std::size_t i = 0; i < kOverlaySlots; ++i) {
        m_PName[i]->ChangeValue(wxString::FromUTF8(defaults.names[i]));
        m_POffset[i]->ChangeValue(wxString::FromUTF8(defaults.offsets[i]));
        RefreshSample(static_cast<int>(i));
    }
    m_PLegendSize->ChangeValue(wxString::FromUTF8(defaults.legendSize));
}

void TOverlayDialog::OnButton(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == wxID_OK) return;
    if (id == IDC_DEFAULTS) {
        SetDefaults();
        return;
    }
    if (id == IDC_HELP) {
        ShowHelp(kHelpContext);
        return;
    }
    // Ids outside the block of slot rows are skipped on to wxDialog, which is how Cancel still
    // closes the dialog. The upper bound is exclusive, one past the last id of the last row.
    if (id < IDC_NAME || id >= IDC_NAME + 7 * kOverlaySlots) {
        event.Skip();
        return;
    }
    const int row = (id - IDC_NAME) / 7;
    // Removing the row's share leaves the id that the same control has in the first row. For
    // IDC_NAME + 16 the row is 2 and the kind IDC_NAME + 2, so one comparison per kind serves all
    // rows.
    const int kind = id - 7 * row;
    OverlayDialogHost& host = ViewHost<OverlayDialogHost>::Get();
    // Both file dialogs start in the folder the host holds.
    const wxString folder = wxString::FromUTF8(host.GetOverlayFolder().string());
    if (kind == IDC_LOAD) {
        wxFileDialog dialog(this, "Load Overlay File", folder, "*.ovl; *.mic; *.flt", kOverlayFileTypes,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return;
        const std::filesystem::path file(dialog.GetPath().utf8_string());
        // The folder is handed to the host only after a file was picked; a cancelled dialog leaves
        // it unchanged.
        host.SetOverlayFolder(file.parent_path());
        LoadSlotFrom(row, file);
    } else if (kind == IDC_SAVE) {
        wxFileDialog dialog(this, "Save Overlay File", folder, "*.ovl", kOverlayFileTypes,
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return;
        std::filesystem::path file(dialog.GetPath().utf8_string());
        if (!file.has_extension()) file += ".ovl";
        host.SetOverlayFolder(file.parent_path());
        SaveSlotTo(row, file);
    } else if (kind == IDC_CHANGE_COLOUR) {
        wxColourData data;
        data.SetChooseFull(true);
        // Preselects the slot's present colour in the colour dialog.
        data.SetColour(Colour(m_POptions->Overlays[static_cast<std::size_t>(row)].OverlayColor));
        wxColourDialog dialog(this, &data);
        if (dialog.ShowModal() != wxID_OK) return;
        // The colour goes directly into the options and is not part of Fields(), so cancelling the
        // overlay dialog afterwards does not bring the old one back. The sample is refreshed after
        // the change because it reads the options.
        m_POptions->Overlays[static_cast<std::size_t>(row)].OverlayColor = RefOf(dialog.GetColourData().GetColour());
        RefreshSample(row);
    }
}

// ---- TCompositeOverlayDialog ----------------------------------------------------------------

TCompositeOverlayDialog::TCompositeOverlayDialog(wxWindow* parent, CompositeOverlaySettings* settings)
    : wxDialog(parent, 118, "Composite Overlay Setup"), m_PSettings(settings) {
    // One leading cell plus six numbered ones make up each of the three rows: the average row, the
    // subtract row and the "from" row.
    auto* grid = new wxFlexGridSizer(7, wxSize(8, 6));
    m_PAverage = new wxRadioButton(this, IDC_AVERAGE, "Average:", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    grid->Add(m_PAverage, 0, wxALIGN_CENTER_VERTICAL);
    for (int n = 0; n < 6; ++n) {
        m_PInclude[static_cast<std::size_t>(n)] = new wxCheckBox(this, IDC_INCLUDE_1 + n, wxString::Format("%d", n + 1));
        grid->Add(m_PInclude[static_cast<std::size_t>(n)], 0, wxALIGN_CENTER_VERTICAL);
    }
    m_PSubtract = new wxRadioButton(this, IDC_SUBTRACT, "Subtract:");
    grid->Add(m_PSubtract, 0, wxALIGN_CENTER_VERTICAL);
    for (int n = 0; n < 6; ++n) {
        // The first button of the row opens a new radio group. The row of subtracted traces below
        // does the same; without that, choosing in one row would clear the choice in the other.
        m_PFrom[static_cast<std::size_t>(n)] =
            new wxRadioButton(this, kFromIds[static_cast<std::size_t>(n)], wxString::Format("%d", n + 1),
                              wxDefaultPosition, wxDefaultSize, n == 0 ? wxRB_GROUP : 0);
        grid->Add(m_PFrom[static_cast<std::size_t>(n)], 0, wxALIGN_CENTER_VERTICAL);
    }
    grid->Add(new wxStaticText(this, wxID_ANY, "from"), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
    for (int n = 0; n < 6; ++n) {
        m_PSubtracted[static_cast<std::size_t>(n)] =
            new wxRadioButton(this, kSubtractedIds[static_cast<std::size_t>(n)], wxString::Format("%d", n + 1),
                              wxDefaultPosition, wxDefaultSize, n == 0 ? wxRB_GROUP : 0);
        grid->Add(m_PSubtracted[static_cast<std::size_t>(n)], 0, wxALIGN_CENTER_VERTICAL);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, 1001, "Help"), 0, wxLEFT, 6);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxALL, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);

    const CompositeDialogFields start = CompositeDialogStartFields(*settings);
    // The type radios stand apart from the index columns, so each set has
    // its own group and the type is set by hand.
    m_PAverage->SetValue(start.average);
    m_PSubtract->SetValue(!start.average);
    for (int n = 0; n < 6; ++n) m_PInclude[static_cast<std::size_t>(n)]->SetValue(start.include[static_cast<std::size_t>(n)]);
    // The two start indices are used without a range check, so CompositeDialogStartFields has to
    // deliver values from 0 to 5. Index 2 selects the button labelled 3.
    m_PFrom[static_cast<std::size_t>(start.subtractFrom)]->SetValue(true);
    m_PSubtracted[static_cast<std::size_t>(start.subtracted)]->SetValue(true);
    // Has to come after the type radios are set, because it reads the average button to decide
    // which rows are usable.
    UpdateEnables();
    // Each type button clears the other by hand before the rows are updated, so exactly one type
    // is set when Fields() reads them.
    m_PAverage->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        m_PSubtract->SetValue(false);
        UpdateEnables();
    });
    m_PSubtract->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        m_PAverage->SetValue(false);
        UpdateEnables();
    });
    Bind(wxEVT_BUTTON, &TCompositeOverlayDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelp(TOverlayDialog::kHelpContext); }, 1001);
}

// Average mode enables the check boxes and subtract mode the two radio rows. Disabling a control
// does not change its value, so switching back and forth keeps the earlier selections.
void TCompositeOverlayDialog::UpdateEnables() {
    const bool average = m_PAverage->GetValue();
    for (auto* box : m_PInclude) box->Enable(average);
    for (auto* radio : m_PFrom) radio->Enable(!average);
    for (auto* radio : m_PSubtracted) radio->Enable(!average);
}

CompositeDialogFields TCompositeOverlayDialog::Fields() const {
    CompositeDialogFields fields;
    fields.average = m_PAverage->GetValue();
    // Both modes' controls are read whatever the type, including disabled ones. The radio rows
    // turn into zero-based indices: button 4 checked gives 3. With no button checked in a row, the
    // field keeps the value the struct started with.
    for (std::size_t n = 0; n < 6; ++n) {
        fields.include[n] = m_PInclude[n]->GetValue();
        if (m_PFrom[n]->GetValue()) fields.subtractFrom = static_cast<int>(n);
        if (m_PSubtracted[n]->GetValue()) fields.subtracted = static_cast<int>(n);
    }
    return fields;
}

bool TCompositeOverlayDialog::Apply() { return Accepted(ApplyCompositeDialog(Fields(), *m_PSettings)); }

void TCompositeOverlayDialog::OnOk(wxCommandEvent&) {
    // After a refusal nothing ends the dialog: the event is not skipped, so wxDialog's own OK
    // handling does not run either and the user can correct the input.
    if (Apply()) EndModal(wxID_OK);
}

// ---- TMarkerOptionsDialog -------------------------------------------------------------------

TMarkerOptionsDialog::TMarkerOptionsDialog(wxWindow* parent, MarkerTable* markers)
    : wxDialog(parent, 133, "Marker Options"), m_PMarkers(markers) {
    // Four columns hold one marker per row: check box, frequency, label type and custom label, in
    // the order of the headings.
    auto* grid = new wxFlexGridSizer(4, wxSize(8, 4));
    for (const char* head : {"", "Frequency (Hz)", "Label Type", "Custom Label"}) {
        grid->Add(new wxStaticText(this, wxID_ANY, head));
    }
    const MarkerDialogFields start = MarkerDialogStartFields(*markers);
    for (int i = 0; i < kMarkers; ++i) {
        const auto k = static_cast<std::size_t>(i);
        m_PEnable[k] = new wxCheckBox(this, IDC_ENABLE_1 + i, wxString::Format("Marker %d", i + 1));
        m_PEnable[k]->SetValue(start.rows[k].enabled);
        m_PFrequency[k] = new wxTextCtrl(this, IDC_FREQUENCY_1 + i, wxString::FromUTF8(start.rows[k].frequency),
                                         wxDefaultPosition, wxSize(100, -1));
        m_PLabelType[k] = new wxChoice(this, IDC_LABEL_TYPE_1 + i);
        for (const char* type : kMarkerLabelTypes) m_PLabelType[k]->Append(type);
        const int type = start.rows[k].labelType;
        // A stored label type outside the list, such as -1 or the list's size, selects the first
        // entry instead of leaving the choice empty or indexing past its end.
        m_PLabelType[k]->SetSelection(type >= 0 && type < static_cast<int>(kMarkerLabelTypes.size()) ? type : 0);
        m_PCustom[k] = new wxTextCtrl(this, IDC_CUSTOM_1 + i, wxString::FromUTF8(start.rows[k].customLabel),
                                      wxDefaultPosition, wxSize(180, -1));
        m_PCustom[k]->SetMaxLength(29);
        grid->Add(m_PEnable[k], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_PFrequency[k]);
        grid->Add(m_PLabelType[k]);
        grid->Add(m_PCustom[k]);
        // The marker index is captured by value, as the loop variable is gone by the time the
        // event arrives.
        m_PEnable[k]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) { UpdateRow(i); });
        m_PLabelType[k]->Bind(wxEVT_CHOICE, [this, i](wxCommandEvent&) { UpdateRow(i); });
        // Sets the starting enabled state, and needs this row's four controls to exist already.
        UpdateRow(i);
    }
    m_PPeakHold = new wxCheckBox(this, IDC_PEAK_HOLD, "Mark Peak Hold Trace if Available");
    m_PPeakHold->SetValue(start.peakHoldFlag);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 6);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxALL, 10);
    top->Add(m_PPeakHold, 0, wxLEFT | wxRIGHT, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &TMarkerOptionsDialog::OnOk, this, wxID_OK);
}

// Derives which controls of a row are usable from its check box and label type alone; the
// frequency and custom label are left unfilled in the temporary row. It runs once per row during
// construction and again whenever either of those two controls changes.
void TMarkerOptionsDialog::UpdateRow(int marker) {
    const auto k = static_cast<std::size_t>(marker);
    MarkerDialogRow row;
    row.enabled = m_PEnable[k]->GetValue();
    row.labelType = m_PLabelType[k]->GetSelection();
    const MarkerRowState state = MarkerDialogRowState(row);
    m_PFrequency[k]->Enable(state.frequency);
    m_PLabelType[k]->Enable(state.labelType);
    m_PCustom[k]->Enable(state.customLabel);
}

MarkerDialogFields TMarkerOptionsDialog::Fields() const {
    MarkerDialogFields fields;
    for (std::size_t k = 0; k < kMarkers; ++k) {
        fields.rows[k].enabled = m_PEnable[k]->GetValue();
        fields.rows[k].frequency = Text(m_PFrequency[k]);
        // GetSelection returns wxNOT_FOUND, which is -1, when nothing is selected; the maximum
        // turns that into the first type.
        fields.rows[k].labelType = std::max(m_PLabelType[k]->GetSelection(), 0);
        fields.rows[k].customLabel = Text(m_PCustom[k]);
    }
    fields.peakHoldFlag = m_PPeakHold->GetValue();
    return fields;
}

// Unlike UpdateRow, which only changes what is enabled, this is where the edited values are passed
// on for the marker table. A refusal shows its message and returns false, which keeps the dialog
// open.
bool TMarkerOptionsDialog::Apply() { return Accepted(ApplyMarkerDialog(Fields(), *m_PMarkers)); }

void TMarkerOptionsDialog::OnOk(wxCommandEvent&) {
    if (Apply()) EndModal(wxID_OK);
}

// ---- TOverlaySourceSelectDialog ---------------------------------------------------------------

TOverlaySourceSelectDialog::TOverlaySourceSelectDialog(wxWindow* parent, std::uint8_t* choice)
    : wxDialog(parent, 131, "Select Data Source"), m_PChoice(choice) {
    m_PPeakHold = new wxRadioButton(this, IDC_PEAK_HOLD, "Peak Hold Data", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_PLive = new wxRadioButton(this, IDC_LIVE, "Live Spectral Data");
    // Only the value 1 means peak hold; every other value selects live data, so one of the two
    // buttons is always set at the start.
    m_PPeakHold->SetValue(*choice == 1);
    m_PLive->SetValue(*choice != 1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 6);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_PPeakHold, 0, wxALL, 10);
    top->Add(m_PLive, 0, wxLEFT | wxRIGHT, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &TOverlaySourceSelectDialog::OnOk, this, wxID_OK);
}

// Writes 1 for peak hold and 0 for live data through the caller's pointer, which therefore has to
// stay valid while the dialog is open. A starting value of 5 shows as live data and is stored as
// 0.
void TOverlaySourceSelectDialog::StoreChoice() { *m_PChoice = m_PPeakHold->GetValue() ? 1 : 0; }

void TOverlaySourceSelectDialog::OnOk(wxCommandEvent&) {
    // Stored before the modal loop ends, so the caller finds the choice in place when ShowModal
    // returns. Cancel does not pass through here and leaves the caller's value as it was.
    StoreChoice();
    EndModal(wxID_OK);
}
