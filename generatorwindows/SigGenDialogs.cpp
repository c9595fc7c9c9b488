/*
 * Builds the generator's modal settings dialogs on one common base. Each constructor fills its
 * controls from the caller's settings, keeps a pointer to them and ends with Finish, which adds
 * the buttons and fixes the size; the settings must therefore outlive the dialog. OK goes through
 * OnOk to the dialog's AcceptFields, which gathers the raw texts and choices into a fields
 * structure and hands it to an Apply function. That function answers with a refusal text: an empty
 * one closes the dialog, any other is shown and the dialog stays open with what was typed.
 */
#include "generatorwindows/SigGenDialogs.h"

#include "framecore/HelpHost.h"
#include "platform/MessageBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kCaption = "Vantorel";

// The text as typed, in UTF-8; nothing is parsed here, the Apply functions get it as it stands.
std::string Text(const wxTextCtrl* edit) { return edit->GetValue().utf8_string(); }

// Reads back a pair made by MakeRadioPair; None is the answer when its which was neither 1 nor 2
// and the user has picked nothing since.
RadioChoice Checked(const wxRadioButton* first, const wxRadioButton* second) {
    if (first->GetValue()) return RadioChoice::First;
    if (second->GetValue()) return RadioChoice::Second;
    return RadioChoice::None;
}

// Two radios of one group; which = 1 checks the first, 2 the second, any
// other value neither.
void MakeRadioPair(wxWindow* parent, int firstId, const char* firstText, int secondId, const char* secondText,
                   int which, wxRadioButton*& first, wxRadioButton*& second) {
    // wxRB_GROUP opens a new group and the next radio made under the same parent joins it. The two
    // must be created one right after the other, or the second could end up in another group.
    first = new wxRadioButton(parent, firstId, firstText, wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    second = new wxRadioButton(parent, secondId, secondText);
    if (which == 1) first->SetValue(true);
    else if (which == 2) second->SetValue(true);
}

// A group box holding a grid of labelled edits; returns the grid.
wxFlexGridSizer* AddGroupGrid(wxWindow* parent, wxSizer* into, const char* title, wxStaticBoxSizer** group) {
    *group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    // Two columns, 8 pixels apart, with rows 6 apart. CollectGridLabels recognises these grids by
    // their two columns and takes the first cell of each row for its label.
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    (*group)->Add(grid, 0, wxALL, 6);
    into->Add(*group, 0, wxEXPAND | wxBOTTOM, 8);
    return grid;
}

// A labelled edit in a two-column grid.
wxTextCtrl* AddEdit(wxWindow* parent, wxSizer* grid, int id, const char* label, const std::string& value) {
    // The label has to go in before its edit, as the grid fills row by row and the alignment in
    // Finish expects labels in the first column.
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* edit = new wxTextCtrl(parent, id, wxString::FromUTF8(value), wxDefaultPosition, wxSize(110, -1));
    grid->Add(edit, 0);
    return edit;
}

// The group "Frequency Span" of the sweep and the step dialogs.
void AddSpan(wxWindow* dialog, wxSizer* into, SweepPassControls& c, float start, float stop) {
    // AddGroupGrid hands the group back through this pointer, because the edits must be children
    // of its static box and not of the dialog.
    wxStaticBoxSizer* span = nullptr;
    wxFlexGridSizer* grid = AddGroupGrid(dialog, into, "Frequency Span", &span);
    c.start = AddEdit(span->GetStaticBox(), grid, 1958, "Start Freq (Hz)", FormatDialogValue(start));
    c.stop = AddEdit(span->GetStaticBox(), grid, 1959, "Stop Freq (Hz)", FormatDialogValue(stop));
}

void AddBackRadios(wxWindow* parent, wxSizer* into, SweepPassControls& c, int backId, const char* backText,
                   std::uint8_t back, int singleId, const char* singleText, std::uint8_t single) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Sweep Control");
    wxWindow* box = group->GetStaticBox();
    // Turns the stored flag into MakeRadioPair's numbering: 0 gives 1, the jump back, and anything
    // else gives 2, the sweep or step back. One of the two is thus checked from the start.
    MakeRadioPair(box, 1962, "Jump back to start frequency", backId, backText, back ? 2 : 1, c.backFirst,
                  c.backSecond);
    group->Add(c.backFirst, 0, wxALL, 4);
    group->Add(c.backSecond, 0, wxALL, 4);
    into->Add(group, 0, wxEXPAND | wxBOTTOM, 8);
    // The check box is a child of the dialog and stands below the group, so it is no part of the
    // radio pair.
    c.single = new wxCheckBox(parent, singleId, singleText);
    c.single->SetValue(single != 0);
    into->Add(c.single, 0, wxBOTTOM, 8);
}

}  // namespace

// ------------------------------------------------------------------ the family

CSignalSettingsDialog::CSignalSettingsDialog(wxWindow* parent, int id, const char* caption, int helpContext)
    : wxDialog(parent, id, caption), m_nHelpContext(helpContext) {
    // OnOk does not skip the event, so wxDialog's own OK handling does not run and a refused entry
    // cannot close the dialog. Cancel is left to wxDialog.
    Bind(wxEVT_BUTTON, &CSignalSettingsDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CSignalSettingsDialog::OnHelp, this, IDC_HELP);
}

namespace {

// The labels of the two-column grids in a sizer, at any depth.
void CollectGridLabels(wxSizer* sizer, std::vector<wxWindow*>& labels) {
    // The cast gives null for box sizers; these are only searched for nested grids. The tone grid
    // has three columns, so its cells are left alone.
    auto* grid = dynamic_cast<wxFlexGridSizer*>(sizer);
    const bool twoColumns = grid != nullptr && grid->GetCols() == 2;
    // Counts every item of the sizer, nested sizers included, so that an even index means the
    // first column: in the output level grid 0, 2 and 4 are the labels, 1, 3 and 5 the controls.
    std::size_t index = 0;
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (item->IsSizer()) CollectGridLabels(item->GetSizer(), labels);
        if (twoColumns && index % 2 == 0 && item->IsWindow()) labels.push_back(item->GetWindow());
        ++index;
    }
}

// Every grid's labels take the widest one's width, so that the edits of the
// dialog's groups stand in one column.
void AlignGridLabels(wxSizer* content) {
    std::vector<wxWindow*> labels;
    CollectGridLabels(content, labels);
    int widest = 0;
    // The widest label must be known before any is set, hence two passes: best widths of 60, 90
    // and 75 all become 90. The -1 leaves the height to the control.
    for (wxWindow* label : labels) widest = std::max(widest, label->GetBestSize().x);
    for (wxWindow* label : labels) label->SetMinSize(wxSize(widest, -1));
}

}  // namespace

// Must be the last step of a constructor: the size is fitted to what content holds and shows at
// this moment. Controls added or hidden later would not be counted.
void CSignalSettingsDialog::Finish(wxSizer* content) {
    // Goes before SetSizerAndFit, which measures the labels with their new minimum widths.
    AlignGridLabels(content);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(content, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Takes up the spare width, which pushes the three buttons to the right edge.
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    // wxDialog ends the modal loop for this id by itself, without AcceptFields, so the edits are
    // dropped unread.
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_HELP, "Help"), 0);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    CentreOnParent();
}

// Turns an Apply function's answer into the result of AcceptFields: an empty refusal means
// accepted, and any other text is shown before false is returned.
bool CSignalSettingsDialog::Accepted(const std::string& refusal, platform::MessageBoxIcon icon) {
    if (!refusal.empty()) platform::ShowMessageBox(refusal, kCaption, platform::MessageBoxButtons::Ok, icon);
    return refusal.empty();
}

void CSignalSettingsDialog::OnOk(wxCommandEvent&) {
    if (AcceptFields()) EndModal(wxID_OK);
}

void CSignalSettingsDialog::OnHelp(wxCommandEvent&) {
    ShowViewHelp(m_nHelpContext);
}

// ------------------------------------------------------------------ tones

CTones::CTones(wxWindow* parent, std::array<ToneSettings, kSigGenTones>* tones, std::int32_t n)
    : CSignalSettingsDialog(parent, 149, "Tone Settings", kHelpContext), m_pTones(tones), m_nMaxFrequency(n) {
    auto* grid = new wxFlexGridSizer(3, wxSize(12, 4));
    // An empty cell above the check boxes, so that the two headings stand over the edit columns.
    grid->Add(new wxStaticText(this, wxID_ANY, ""));
    grid->Add(new wxStaticText(this, wxID_ANY, "Frequency (Hz)"));
    grid->Add(new wxStaticText(this, wxID_ANY, "Relative Power (dB)"));
    for (int row = 0; row < kSigGenTones; ++row) {
        const ToneSettings& t = (*m_pTones)[static_cast<std::size_t>(row)];
        const auto i = static_cast<std::size_t>(row);
        // The ids run on from their base by row while the text counts from 1: row 0 has the id
        // IDC_TONE_ON and reads "Tone 1".
        m_pEnabled[i] = new wxCheckBox(this, IDC_TONE_ON + row, wxString::Format("Tone %d", row + 1));
        m_pEnabled[i]->SetValue(t.Enabled != 0);
        m_pFrequency[i] = new wxTextCtrl(this, IDC_TONE_FREQUENCY + row, wxString::FromUTF8(FormatDialogValue(t.Frequency)),
                                         wxDefaultPosition, wxSize(110, -1));
        m_pLevel[i] = new wxTextCtrl(this, IDC_TONE_LEVEL + row, wxString::FromUTF8(FormatDialogValue(t.RelativeLevel)),
                                     wxDefaultPosition, wxSize(110, -1));
        grid->Add(m_pEnabled[i], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_pFrequency[i], 0);
        grid->Add(m_pLevel[i], 0);
    }
    Finish(grid);
}

// Collects every row, the unchecked ones too, and applies them in one call, so a refusal concerns
// the table as a whole.
bool CTones::AcceptFields() {
    std::array<ToneRowFields, kSigGenTones> rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = {m_pEnabled[i]->GetValue(), Text(m_pFrequency[i]), Text(m_pLevel[i])};
    return Accepted(ApplyToneDialog(rows, m_nMaxFrequency, *m_pTones));
}

// ------------------------------------------------------------------ frequency sweep

CFreqSweep::CFreqSweep(wxWindow* parent, FreqSweepSettings* sweep, std::int32_t n)
    : CSignalSettingsDialog(parent, 156, "Frequency Sweep Settings", kHelpContext), m_pSweep(sweep), m_nMaxFrequency(n) {
    auto* content = new wxBoxSizer(wxVERTICAL);
    AddSpan(this, content, m_Controls, sweep->StartFreq, sweep->StopFreq);

    auto* type = new wxStaticBoxSizer(wxHORIZONTAL, this, "Sweep Type");
    // SweepType is passed on as MakeRadioPair's which: 1 checks Linear, 2 Logarithmic, and any
    // other value leaves both unchecked.
    MakeRadioPair(type->GetStaticBox(), IDC_LINEAR, "Linear", IDC_LOGARITHMIC, "Logarithmic", sweep->SweepType,
                  m_Controls.typeFirst, m_Controls.typeSecond);
    type->Add(m_Controls.typeFirst, 0, wxALL, 4);
    type->Add(m_Controls.typeSecond, 0, wxALL, 4);
    content->Add(type, 0, wxEXPAND | wxBOTTOM, 8);

    AddBackRadios(this, content, m_Controls, IDC_SWEEP_BACK, "Sweep back to start frequency", sweep->SweepBack,
                  IDC_SINGLE, "Stop after a single sweep", sweep->SingleSweep);
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    // Stands outside any group, yet its label gets the same width as those of the frequency span,
    // because the alignment searches all of content.
    m_Controls.time = AddEdit(this, grid, IDC_TIME, "Sweep Time (msec)", FormatDialogTime(sweep->SweepTimeMs));
    content->Add(grid, 0);
    Finish(content);
}

bool CFreqSweep::AcceptFields() {
    const SweepPassControls& c = m_Controls;
    // Filled by position, so the order must follow the members of FreqSweepFields. The type and
    // back choices share one type; swapping them would still compile.
    const FreqSweepFields fields{Text(c.start), Text(c.stop),        Checked(c.typeFirst, c.typeSecond),
                                 Checked(c.backFirst, c.backSecond), c.single->GetValue(), Text(c.time)};
    return Accepted(ApplyFreqSweepDialog(fields, m_nMaxFrequency, *m_pSweep));
}

// ------------------------------------------------------------------ frequency step

CFreqStep::CFreqStep(wxWindow* parent, FreqStepSettings* step, std::int32_t n)
    : CSignalSettingsDialog(parent, 157, "Frequency Step Settings", kHelpContext), m_pStep(step), m_nMaxFrequency(n) {
    auto* content = new wxBoxSizer(wxVERTICAL);
    AddSpan(this, content, m_Controls, step->StartFreq, step->StopFreq);

    auto* size = new wxStaticBoxSizer(wxVERTICAL, this, "Step Size");
    wxWindow* box = size->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    // Both radios are created before the edit and the list, which keeps them one group; their
    // places are decided further down by the order in which the grid receives them.
    MakeRadioPair(box, IDC_LINEAR, "Linear", IDC_OCTAVE, "Octave", step->StepType, m_Controls.typeFirst,
                  m_Controls.typeSecond);
    m_pStepSize = new wxTextCtrl(box, IDC_STEP_SIZE, wxString::FromUTF8(FormatDialogValue(step->StepSize)),
                                 wxDefaultPosition, wxSize(110, -1));
    m_pOctaves = new wxChoice(box, IDC_OCTAVE_LIST);
    for (const OctaveStepEntry& e : kOctaveStepList) {
        m_pOctaves->Append(e.text);
        // The entry just appended is the last one, so its index is the count less one: after the
        // third Append the count is 3 and the selection 2. A fraction that matches no entry leaves
        // the list without a selection.
        if (e.fraction == step->OctaveFraction) m_pOctaves->SetSelection(static_cast<int>(m_pOctaves->GetCount()) - 1);
    }
    // The radios take the first column and so serve as the row labels, each beside the control
    // that belongs to it.
    grid->Add(m_Controls.typeFirst, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pStepSize, 0);
    grid->Add(m_Controls.typeSecond, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pOctaves, 0, wxEXPAND);
    size->Add(grid, 0, wxALL, 6);
    content->Add(size, 0, wxEXPAND | wxBOTTOM, 8);

    AddBackRadios(this, content, m_Controls, IDC_STEP_BACK, "Step back to start frequency", step->StepBack, IDC_SINGLE,
                  "Stop after a single pass", step->SinglePass);
    // A two-column grid for a single row, so that the dwell label takes part in the alignment.
    auto* dwell = new wxFlexGridSizer(2, wxSize(8, 6));
    m_Controls.time = AddEdit(this, dwell, IDC_DWELL, "Dwell time per step (msec)", FormatDialogTime(step->DwellTimeMs));
    content->Add(dwell, 0);
    Finish(content);
}

// The step size and the octave entry are both read whichever radio is checked; fields.type tells
// ApplyFreqStepDialog which was chosen.
bool CFreqStep::AcceptFields() {
    const SweepPassControls& c = m_Controls;
    FreqStepFields fields;
    fields.start = Text(c.start);
    fields.stop = Text(c.stop);
    fields.type = Checked(c.typeFirst, c.typeSecond);
    fields.stepSize = Text(m_pStepSize);
    const int selected = m_pOctaves->GetSelection();
    // The list was filled from kOctaveStepList in order, so its index is also the table's. Without
    // a selection octaveFraction keeps the default of FreqStepFields.
    if (selected != wxNOT_FOUND) fields.octaveFraction = kOctaveStepList[static_cast<std::size_t>(selected)].fraction;
    fields.back = Checked(c.backFirst, c.backSecond);
    fields.single = c.single->GetValue();
    fields.time = Text(c.time);
    return Accepted(ApplyFreqStepDialog(fields, m_nMaxFrequency, *m_pStep));
}

// ------------------------------------------------------------------ level sweep

CLevelSweep::CLevelSweep(wxWindow* parent, LevelSweepSettings* sweep, std::int32_t n)
    : CSignalSettingsDialog(parent, 155, "Level Sweep Settings", kHelpContext), m_pSweep(sweep), m_nMaxFrequency(n) {
    auto* content = new wxBoxSizer(wxVERTICAL);
    // One pointer serves three groups in turn. The edits of a group must be made before the next
    // AddGroupGrid call, which redirects it to the new box.
    wxStaticBoxSizer* group = nullptr;
    wxFlexGridSizer* limits = AddGroupGrid(this, content, "Sweep Limits", &group);
    m_pStart = AddEdit(group->GetStaticBox(), limits, IDC_START_LEVEL, "Start level (dB)",
                       FormatDialogValue(sweep->StartLevel));
    m_pStop = AddEdit(group->GetStaticBox(), limits, IDC_STOP_LEVEL, "Stop level (dB)", FormatDialogValue(sweep->StopLevel));
    wxFlexGridSizer* frequency = AddGroupGrid(this, content, "Frequency", &group);
    m_pFrequency = AddEdit(group->GetStaticBox(), frequency, IDC_FREQUENCY, "Signal Frequency (Hz)",
                           FormatDialogValue(sweep->Frequency));
    wxFlexGridSizer* time = AddGroupGrid(this, content, "Sweep Time", &group);
    m_pTime = AddEdit(group->GetStaticBox(), time, IDC_TIME, "Sweep Time (msec)", FormatDialogTime(sweep->SweepTimeMs));
    Finish(content);
}

bool CLevelSweep::AcceptFields() {
    // Four strings filled by position: start, stop, frequency, time. A changed order would compile
    // and put the values in the wrong fields.
    const LevelSweepFields fields{Text(m_pStart), Text(m_pStop), Text(m_pFrequency), Text(m_pTime)};
    return Accepted(ApplyLevelSweepDialog(fields, m_nMaxFrequency, *m_pSweep));
}

// ------------------------------------------------------------------ output level

CSigGenOutputLevelDlg::CSigGenOutputLevelDlg(wxWindow* parent, SigGenOutputLevel* level, bool isDAQ)
    : CSignalSettingsDialog(parent, 182, "Generator Output Level", kHelpContext), m_pLevel(level), m_bIsDAQ(isDAQ) {
    // Has to come before the edits are made, as they are filled from the same level.
    if (m_bIsDAQ) PrepareOutputLevelForDAQ(*m_pLevel);
    auto* content = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* output = nullptr;
    wxFlexGridSizer* grid = AddGroupGrid(this, content, "Output Level", &output);
    m_pLeft = AddEdit(output->GetStaticBox(), grid, IDC_LEFT_LEVEL, "Level (Left)", FormatOutputLevelValue(level->LeftLevel));
    m_pRight =
        AddEdit(output->GetStaticBox(), grid, IDC_RIGHT_LEVEL, "Level (Right)", FormatOutputLevelValue(level->RightLevel));
    // Label and list form the third row of the level grid, so "Units" is aligned with the two
    // labels above it.
    grid->Add(new wxStaticText(output->GetStaticBox(), wxID_ANY, "Units"), 0, wxALIGN_CENTER_VERTICAL);
    m_pUnits = new wxChoice(output->GetStaticBox(), IDC_UNITS, wxDefaultPosition, wxSize(160, -1));
    grid->Add(m_pUnits, 0);

    auto* fullScale = new wxStaticBoxSizer(wxVERTICAL, this, "The Full Scale output level of my sound card is:");
    m_pGroup = fullScale->GetStaticBox();
    m_pGroup->SetId(IDC_FULL_SCALE_GROUP);
    // 1 checks the first radio and any other value the second, so one of them is set and
    // ApplyRadioRule needs to ask m_pRelative alone.
    MakeRadioPair(m_pGroup, IDC_RELATIVE_ONLY, "I don't know (units will be in relative dB Full Scale)",
                  IDC_FULL_SCALE_KNOWN, "Level (Volts RMS)", level->RelativeOnly == 1 ? 1 : 2, m_pRelative, m_pKnown);
    m_pFullScale = new wxTextCtrl(m_pGroup, IDC_FULL_SCALE, wxString::FromUTF8(FormatOutputLevelValue(level->FullScaleVolts)),
                                  wxDefaultPosition, wxSize(110, -1));
    fullScale->Add(m_pRelative, 0, wxALL, 4);
    // Keeps the second radio and its voltage edit on one line.
    auto* known = new wxBoxSizer(wxHORIZONTAL);
    known->Add(m_pKnown, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    known->Add(m_pFullScale, 0);
    fullScale->Add(known, 0, wxALL, 4);
    content->Add(fullScale, 0, wxEXPAND | wxBOTTOM, 8);

    auto* notes = new wxStaticBoxSizer(wxVERTICAL, this, "Notes");
    auto* note1 = new wxStaticText(notes->GetStaticBox(), wxID_ANY,
                                   "For most sound cards, the Full Scale output level is dependent on the sound card "
                                   "playback volume setting in the mixer utility.");
    // Without the wrap this one sentence would set the width of the whole dialog when Finish fits
    // it.
    note1->Wrap(380);
    notes->Add(note1, 0, wxALL, 4);
    notes->Add(new wxStaticText(notes->GetStaticBox(), wxID_ANY, "Click the Help button below for more details."), 0,
               wxALL, 4);
    content->Add(notes, 0, wxEXPAND);

    // Reads m_pRelative and changes m_pUnits and m_pFullScale, so it can run only once these
    // exist; it also gives the units list its first entries.
    ApplyRadioRule();
    // The DAQ's full scale is known: the radios, the full-scale edit and
    // their group are not shown.
    if (m_bIsDAQ) content->Hide(fullScale, true);
    // Radio and choice events travel up from the group boxes, so the dialog can bind them by id.
    Bind(wxEVT_RADIOBUTTON, &CSigGenOutputLevelDlg::OnRadio, this, IDC_RELATIVE_ONLY);
    Bind(wxEVT_RADIOBUTTON, &CSigGenOutputLevelDlg::OnRadio, this, IDC_FULL_SCALE_KNOWN);
    Bind(wxEVT_CHOICE, &CSigGenOutputLevelDlg::OnUnits, this, IDC_UNITS);
    Finish(content);
}

// Rebuilds the units list for the checked radio and allows the full-scale edit only when that
// level is said to be known. The selection is worked out from the units stored in m_pLevel, not
// from the entry shown before.
void CSigGenOutputLevelDlg::ApplyRadioRule() {
    const bool relativeOnly = m_pRelative->GetValue();
    // m_Units and the list entries are refilled together; SelectUnits and AcceptFields use a list
    // index directly on m_Units.
    m_Units = OutputLevelUnitsChoices(relativeOnly, m_bIsDAQ);
    m_pUnits->Clear();
    for (std::int32_t u : m_Units) m_pUnits->Append(SigGenLevelUnitsText(u));
    m_pUnits->SetSelection(OutputLevelUnitsSelection(m_Units, m_pLevel->Units));
    m_pFullScale->Enable(!relativeOnly);
}

// Selects the units and overwrites both level edits with the preset text for them, since a number
// typed for the old units would mean something else in the new ones.
void CSigGenOutputLevelDlg::SelectUnits(int index) {
    // Ignores wxNOT_FOUND (-1) and any index beyond the units offered at present.
    if (index < 0 || index >= static_cast<int>(m_Units.size())) return;
    m_pUnits->SetSelection(index);
    const char* preset = OutputLevelPresetText(m_Units[static_cast<std::size_t>(index)]);
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    m_pLeft->ChangeValue(preset);
    m_pRight->ChangeValue(preset);
}

void CSigGenOutputLevelDlg::OnRadio(wxCommandEvent&) { ApplyRadioRule(); }

void CSigGenOutputLevelDlg::OnUnits(wxCommandEvent& event) { SelectUnits(event.GetSelection()); }

bool CSigGenOutputLevelDlg::AcceptFields() {
    OutputLevelFields fields;
    fields.relativeOnly = m_pRelative->GetValue();
    const int selected = m_pUnits->GetSelection();
    // With nothing selected the stored units stay as they are; wxNOT_FOUND must not be used as an
    // index.
    fields.units = selected == wxNOT_FOUND ? m_pLevel->Units : m_Units[static_cast<std::size_t>(selected)];
    fields.left = Text(m_pLeft);
    fields.right = Text(m_pRight);
    // Read even while the edit is disabled or hidden; relativeOnly goes along, so
    // ApplyOutputLevelDialog is told which radio was checked.
    fields.fullScale = Text(m_pFullScale);
    // This dialog's refusals carry no icon.
    return Accepted(ApplyOutputLevelDialog(fields, *m_pLevel), platform::MessageBoxIcon::None);
}
