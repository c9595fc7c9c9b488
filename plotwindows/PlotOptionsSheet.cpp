// The plot options sheet. The frame's OnPlotOptions and RunPlotOptions
// (app/MainFrameDialogs.cpp) open it on copies of the settings.

#include "plotwindows/PlotOptionsSheet.h"

#include "widgets/DialogControls.h"
#include "platform/Text.h"
#include "plotwindows/LimitScroll.h"
#include "plotwindows/OverlayDialogs.h"
#include "plotwindows/SeriesPlot.h"
#include "plotwindows/SpectrumPlot.h"
#include "framecore/HelpHost.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>

#include <algorithm>
#include <cmath>


namespace {

// A notebook tab's width beyond its title (GTK's padding and borders).
constexpr int kTabPadding = 40;

// Looks the control up by id below the page and tries it as a check box, then as a radio button. A
// missing id or a control of another kind gives false, so a mistyped id reads as unchecked with no
// error.
bool Checked(const wxWindow* page, int id) {
    auto* window = page->FindWindow(id);
    if (auto* check = dynamic_cast<wxCheckBox*>(window)) return check->GetValue();
    if (auto* radio = dynamic_cast<wxRadioButton*>(window)) return radio->GetValue();
    return false;
}

// Does nothing when the id is missing or names another kind of control. SetValue sends no check
// box or radio button event, so the handlers bound by the pages don't run: a caller that changes a
// control others depend on must enable or disable those itself.
void SetChecked(wxWindow* page, int id, bool state) {
    auto* window = page->FindWindow(id);
    if (auto* check = dynamic_cast<wxCheckBox*>(window)) check->SetValue(state);
    if (auto* radio = dynamic_cast<wxRadioButton*>(window)) radio->SetValue(state);
}

// The field starts empty and is filled by the page's ShowFields. A height of -1 leaves the height
// to the platform's default.
wxTextCtrl* Edit(wxWindow* parent, int id, int width = 80) {
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1));
}

// Help and Defaults at the foot of a page.
wxSizer* PageButtons(wxWindow* page, int help, int defaults) {
    // The buttons do nothing until the page binds handlers to the two ids. They are children of
    // the page, and the returned sizer belongs to whichever sizer the caller adds it to.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(page, help, "Help"));
    row->Add(new wxButton(page, defaults, "Defaults"), 0, wxLEFT, 8);
    return row;
}

// A spinner of a numeric field, shown (a TLimitScroll starts hidden).
TLimitScroll* MakeSpinner(wxWindow* parent, int id) {
    // Creation takes two steps, the plain constructor and then Create with the parent. The spinner
    // has no field or limits yet: the spectrum page gives it those through Initialize after its
    // controls exist.
    auto* spinner = new TLimitScroll();
    spinner->Create(parent, id, wxRect(wxDefaultPosition, wxDefaultSize));
    spinner->Show();
    return spinner;
}

void ShowHelp(int topic) { ShowViewHelp(topic); }

}  // namespace

// ------------------------------------------------------------- history page

CPlotOptionsHistory::CPlotOptionsHistory(wxWindow* parent, HistoryPlotSettings* settings)
    : CPlotOptionsPage(parent, 112), m_pSettings(settings) {
    // The constructor builds all the controls first, then fills them from the settings, then binds
    // the handlers. ReadFields and ShowFields find the controls by id and use the result without a
    // null check, so every id they name must be created here.
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(5, wxSize(10, 6));
    // Five columns: the row's name and its four fields. The empty first cell keeps the headings
    // over the fields and not over the names.
    grid->Add(0, 0);
    for (const char* heading : {"Plot Top", "Plot Bottom", "HI", "LO"})
        grid->Add(new wxStaticText(this, wxID_ANY, heading), 0, wxALIGN_CENTER_HORIZONTAL);
    for (int row = 0; row < kHistoryPageRows; ++row) {
        AddLabel(this, grid, wxID_ANY, kHistoryPageRowNames[row]);
        grid->Add(Edit(this, kTopIds[row]));
        grid->Add(Edit(this, kBottomIds[row]));
        grid->Add(Edit(this, kHiIds[row]));
        grid->Add(Edit(this, kLoIds[row]));
    }
    top->Add(grid, 0, wxALL, 10);

    auto* scroll = new wxBoxSizer(wxHORIZONTAL);
    scroll->Add(new wxCheckBox(this, IDC_AUTO_SCROLL, "Auto Scroll When Running"), 0, wxALIGN_CENTER_VERTICAL);
    scroll->Add(Edit(this, IDC_MINUTES, 60), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 16);
    AddLabel(this, scroll, wxID_ANY, "Time (minutes)", wxLEFT);
    top->Add(scroll, 0, wxLEFT | wxRIGHT, 10);

    auto* checks = new wxGridSizer(2, wxSize(16, 6));
    checks->Add(new wxCheckBox(this, IDC_VERTICAL_GRID, "Show &Vertical Gridlines"));
    checks->Add(new wxCheckBox(this, IDC_HORIZONTAL_GRID, "Show &Horizontal Gridlines"));
    checks->Add(new wxCheckBox(this, IDC_THRESHOLD_LINES, "Show Threshold Lines"));
    checks->Add(new wxCheckBox(this, IDC_THICK_TRACE, "Draw Thick Trace lines"));
    top->Add(checks, 0, wxALL, 10);

    auto* units = new wxBoxSizer(wxHORIZONTAL);
    auto* temperature = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts a new radio group and the next button joins it.
    temperature->Add(new wxRadioButton(this, IDC_FAHRENHEIT, "Fahrenheit", wxDefaultPosition, wxDefaultSize,
                                       wxRB_GROUP));
    temperature->Add(new wxRadioButton(this, IDC_CELSIUS, "Celcius"), 0, wxTOP, 4);
    auto* vibration = new wxBoxSizer(wxVERTICAL);
    // A second wxRB_GROUP keeps the vibration choice apart from the temperature choice. Without it
    // the four buttons would exclude each other, and choosing Velocity would clear Celsius.
    vibration->Add(new wxRadioButton(this, IDC_ACCELERATION, "Acceleration", wxDefaultPosition, wxDefaultSize,
                                     wxRB_GROUP));
    vibration->Add(new wxRadioButton(this, IDC_VELOCITY, "Velocity"), 0, wxTOP, 4);
    units->Add(temperature);
    units->Add(vibration, 0, wxLEFT, 40);
    top->Add(units, 0, wxLEFT | wxRIGHT, 10);
    // The spacer takes up the spare height, which holds Help and Defaults at the foot when the
    // sheet makes this page taller than it needs to be.
    top->AddStretchSpacer();
    top->Add(PageButtons(this, IDC_HELP, IDC_DEFAULTS), 0, wxALL, 10);
    SetSizer(top);

    // Must follow the creation of the controls, because ShowFields dereferences each one it looks
    // up.
    ShowFields(FillHistoryPage(*settings));
    // The minutes field can be edited only while auto scroll is ticked. This handler covers the
    // user's clicks; ShowFields sets the same state when the page is filled by code.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { FindWindow(IDC_MINUTES)->Enable(Checked(this, IDC_AUTO_SCROLL)); },
         IDC_AUTO_SCROLL);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelp(kHistoryPlotOptionsHelpTopic); }, IDC_HELP);
    // Defaults changes only what the controls show. The settings behind m_pSettings stay as they
    // are until ReadControls runs on OK, so Cancel still drops the defaults.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowFields(HistoryPageDefaults()); }, IDC_DEFAULTS);
}

// Collects the page as it stands: the numbers as the text typed, the choices as flags. Nothing is
// parsed or checked here; ReadControls passes the result on to ReadHistoryPage. A new field needs
// a line here and one in ShowFields.
HistoryPageFields CPlotOptionsHistory::ReadFields() const {
    HistoryPageFields f;
    for (int row = 0; row < kHistoryPageRows; ++row) {
        f.PlotTop[row] = TextOf(Find<wxTextCtrl>(this, kTopIds[row]));
        f.PlotBottom[row] = TextOf(Find<wxTextCtrl>(this, kBottomIds[row]));
        f.Hi[row] = TextOf(Find<wxTextCtrl>(this, kHiIds[row]));
        f.Lo[row] = TextOf(Find<wxTextCtrl>(this, kLoIds[row]));
    }
    f.AutoScroll = Checked(this, IDC_AUTO_SCROLL);
    f.Minutes = TextOf(Find<wxTextCtrl>(this, IDC_MINUTES));
    f.VerticalGrid = Checked(this, IDC_VERTICAL_GRID);
    f.HorizontalGrid = Checked(this, IDC_HORIZONTAL_GRID);
    f.ThresholdLines = Checked(this, IDC_THRESHOLD_LINES);
    f.ThickTrace = Checked(this, IDC_THICK_TRACE);
    // One flag stands for each radio pair: Celsius false means Fahrenheit, and Velocity false
    // means Acceleration.
    f.Celsius = Checked(this, IDC_CELSIUS);
    f.Velocity = Checked(this, IDC_VELOCITY);
    return f;
}

// The reverse of ReadFields, used both for the stored settings and for the defaults. ChangeValue
// is used and not SetValue because it sends no text event, so filling the page doesn't look like
// typing.
void CPlotOptionsHistory::ShowFields(const HistoryPageFields& f) {
    for (int row = 0; row < kHistoryPageRows; ++row) {
        Find<wxTextCtrl>(this, kTopIds[row])->ChangeValue(ToWx(f.PlotTop[row]));
        Find<wxTextCtrl>(this, kBottomIds[row])->ChangeValue(ToWx(f.PlotBottom[row]));
        Find<wxTextCtrl>(this, kHiIds[row])->ChangeValue(ToWx(f.Hi[row]));
        Find<wxTextCtrl>(this, kLoIds[row])->ChangeValue(ToWx(f.Lo[row]));
    }
    SetChecked(this, IDC_AUTO_SCROLL, f.AutoScroll);
    Find<wxTextCtrl>(this, IDC_MINUTES)->ChangeValue(ToWx(f.Minutes));
    // SetChecked sends no check box event, so the handler bound in the constructor doesn't run and
    // the field's state has to be set here.
    FindWindow(IDC_MINUTES)->Enable(f.AutoScroll);
    SetChecked(this, IDC_VERTICAL_GRID, f.VerticalGrid);
    SetChecked(this, IDC_HORIZONTAL_GRID, f.HorizontalGrid);
    SetChecked(this, IDC_THRESHOLD_LINES, f.ThresholdLines);
    SetChecked(this, IDC_THICK_TRACE, f.ThickTrace);
    // Only the chosen button of a pair is set. Turning a radio button on clears the others of its
    // group, so the other one needs no call.
    SetChecked(this, f.Celsius ? IDC_CELSIUS : IDC_FAHRENHEIT, true);
    SetChecked(this, f.Velocity ? IDC_VELOCITY : IDC_ACCELERATION, true);
}

// Writes the page into the settings given to the constructor. It returns true whatever was typed,
// so this page never keeps the sheet from closing.
bool CPlotOptionsHistory::ReadControls() {
    ReadHistoryPage(ReadFields(), *m_pSettings);
    return true;
}

// ------------------------------------------------------------ spectrum page

const std::array<CPlotOptionsSpectrum::ColourButton, 5> CPlotOptionsSpectrum::kColourButtons = {{
    {IDC_LINE_COLOUR, IDC_LINE_SAMPLE, &SpectrumPageFields::LineColor},
    {IDC_PEAK_COLOUR, IDC_PEAK_SAMPLE, &SpectrumPageFields::PeakColor},
    {IDC_BACKGROUND_COLOUR, IDC_BACKGROUND_SAMPLE, &SpectrumPageFields::BackgroundColor},
    {IDC_GRID_COLOUR, IDC_GRID_SAMPLE, &SpectrumPageFields::GridColor},
    {IDC_MARKER_COLOUR, IDC_MARKER_SAMPLE, &SpectrumPageFields::MarkerColor},
}};

// The page keeps the pointers to the options and the markers and writes through them later, so
// both must outlive it. The amplitude scale type is fixed for the life of the page: it picks the
// range label, the spinner limits and the defaults, and is used again when the fields are read.
CPlotOptionsSpectrum::CPlotOptionsSpectrum(wxWindow* parent, int channel, int ampScaleType,
                                           SpectrumPlotOptions* options, MarkerTable* markers)
    : CPlotOptionsPage(parent, 113), m_nChannel(channel), m_nAmpScaleType(ampScaleType), m_pOptions(options),
      m_pMarkers(markers) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxRadioButton(this, IDC_LINE_GRAPH, "&Line Graph", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    left->Add(new wxRadioButton(this, IDC_BAR_GRAPH, "&Bar Graph"), 0, wxTOP, 4);
    left->Add(new wxRadioButton(this, IDC_STEPPED_BAR, "S&tepped Bar Graph"), 0, wxTOP, 4);
    // Three columns: label, field, spinner. Start and Stop have no spinner and add an empty cell
    // instead; without it the next label would slip into the spinner column.
    auto* levels = new wxFlexGridSizer(3, wxSize(6, 6));
    AddLabel(this, levels, wxID_ANY, "Plot Top");
    levels->Add(Edit(this, IDC_PLOT_TOP, 110));
    levels->Add(MakeSpinner(this, IDC_TOP_SPIN));
    AddLabel(this, levels, IDC_RANGE_LABEL, LimitsOfAmplitudeScale(ampScaleType).RangeLabel);
    levels->Add(Edit(this, IDC_PLOT_RANGE, 110));
    levels->Add(MakeSpinner(this, IDC_RANGE_SPIN));
    AddLabel(this, levels, wxID_ANY, "Start (Hz)");
    levels->Add(Edit(this, IDC_START, 110));
    levels->Add(0, 0);
    AddLabel(this, levels, wxID_ANY, "Stop (Hz)");
    levels->Add(Edit(this, IDC_STOP, 110));
    levels->Add(0, 0);
    left->Add(levels, 0, wxTOP, 10);
    auto* peak = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(this, peak, wxID_ANY, "Peak Hold", wxRIGHT);
    peak->Add(MakeChoice(this, IDC_PEAK_HOLD, kPeakHoldItems));
    left->Add(peak, 0, wxTOP, 10);
    left->Add(new wxCheckBox(this, IDC_PULL_CURSOR, "Pull Cursor to Trace"), 0, wxTOP, 8);
    columns->Add(left, 0, wxRIGHT, 24);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* colours = new wxFlexGridSizer(2, wxSize(8, 4));
    // These texts run parallel to kColourButtons and are matched by index, so the first labels the
    // line colour and the last the marker colour. A sixth entry in that table needs a sixth text
    // here, or the loop reads past the end.
    const char* colourTexts[] = {"&Line/Bar...", "Peak Hold...", "&Background...", "&Grid...", "Markers..."};
    for (std::size_t i = 0; i < kColourButtons.size(); ++i) {
        colours->Add(new wxButton(this, kColourButtons[i].button, colourTexts[i]), 0, wxEXPAND);
        // The sample is a bare panel whose background is the colour. ShowFields and ChooseColour
        // repaint it through the sample id in the same table row.
        auto* sample = new wxPanel(this, kColourButtons[i].sample, wxDefaultPosition, wxSize(40, 20), wxBORDER_SIMPLE);
        colours->Add(sample, 0, wxALIGN_CENTER_VERTICAL);
    }
    right->Add(colours);
    right->Add(new wxButton(this, IDC_MARKER_OPTIONS, "Marker Options..."), 0, wxTOP, 8);
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {IDC_THICK_SPECTRUM, "Thick Spectrum Trace"},
             {IDC_THICK_PEAK_HOLD, "Thick Peak Hold Trace"},
             {IDC_THICK_OVERLAYS, "Thick Overlay Traces"},
             {IDC_THICK_MARKERS, "Thick Markers"}}) {
        right->Add(new wxCheckBox(this, id, text), 0, wxTOP, 4);
    }
    columns->Add(right);
    top->Add(columns, 0, wxALL, 10);

    auto* display = new wxGridSizer(2, wxSize(16, 4));
    display->Add(new wxCheckBox(this, IDC_VERTICAL_GRID, "Show &Vertical Gridlines"));
    display->Add(new wxCheckBox(this, IDC_HORIZONTAL_GRID, "Show &Horizontal Gridlines"));
    display->Add(new wxCheckBox(this, IDC_SHOW_TOOLBAR, "Show Toolbar"));
    display->Add(new wxCheckBox(this, IDC_OVERLAY_CONTROLS, "Show Overlay Controls"));
    top->Add(display, 0, wxLEFT | wxRIGHT, 10);

    auto* update = new wxBoxSizer(wxHORIZONTAL);
    // Starts a second radio group, so the update choice is independent of the graph type chosen
    // above.
    update->Add(new wxRadioButton(this, IDC_AS_OFTEN, "&As often as possible", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP),
                0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    update->Add(new wxRadioButton(this, IDC_SPECIFIC, "&Specific Interval (seconds)"), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    update->Add(Edit(this, IDC_INTERVAL, 80), 0, wxALIGN_CENTER_VERTICAL);
    update->Add(MakeSpinner(this, IDC_INTERVAL_SPIN), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    top->Add(update, 0, wxALL, 10);
    top->Add(new wxCheckBox(this, IDC_POWER_METER, "Show Wideband Power Meter (vertical bar to right of plot)"), 0,
             wxLEFT | wxRIGHT, 10);
    auto* zoomed = new wxCheckBox(this, IDC_ZOOMED_POWER, "Show Zoomed Power Level (numeric readout on upper left of plot)");
    top->Add(zoomed, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    // The box is hidden but still exists, so ReadFields and ShowFields can look it up like the
    // others.
    zoomed->Hide();
    top->AddStretchSpacer();
    top->Add(PageButtons(this, IDC_HELP, IDC_DEFAULTS), 0, wxALL, 10);
    SetSizer(top);

    // Some amplitude scales have no adjustable range. The field and its spinner are then disabled
    // together, while ReadFields still takes the text the field shows.
    const AmplitudeScaleLimits& limits = LimitsOfAmplitudeScale(ampScaleType);
    FindWindow(IDC_PLOT_RANGE)->Enable(limits.RangeEnabled);
    FindWindow(IDC_RANGE_SPIN)->Enable(limits.RangeEnabled);
    ShowFields(FillSpectrumPage(*options, ampScaleType));

    // One handler per table row. The button id is copied into the lambda, so ChooseColour can find
    // the row again when the click comes.
    for (const ColourButton& c : kColourButtons)
        Bind(wxEVT_BUTTON, [this, id = c.button](wxCommandEvent&) { ChooseColour(id); }, c.button);
    // The spinners step their fields by the amplitude scale's table.
    const auto bind = [this](int spin, int edit, double max, double min, double step, bool multiply, int decimals) {
        auto* spinner = Find<TLimitScroll>(this, spin);
        // The limits go in with the maximum before the minimum, here and in the calls below. They
        // arrive as doubles and are narrowed to the float that Initialize is given.
        spinner->Initialize(Find<wxTextCtrl>(this, edit), static_cast<float>(max), static_cast<float>(min),
                            static_cast<float>(step), multiply ? LimitStep::MultiplyStep : LimitStep::AddStep);
        spinner->SetDecimals(decimals);
    };
    bind(IDC_TOP_SPIN, IDC_PLOT_TOP, limits.TopSpinMax, limits.TopSpinMin, limits.TopStep, limits.TopMultiplies,
         limits.TopDecimals);
    bind(IDC_RANGE_SPIN, IDC_PLOT_RANGE, limits.RangeSpinMax, limits.RangeSpinMin, limits.RangeStep,
         limits.RangeMultiplies, limits.RangeDecimals);
    // The interval spinner doesn't depend on the amplitude scale: it has fixed limits, adds its
    // step and shows two decimals.
    bind(IDC_INTERVAL_SPIN, IDC_INTERVAL, kIntervalSpinMax, kIntervalSpinMin, kIntervalSpinStep, false, 2);
    // A radio button sends its event when it is selected, not when another one clears it. Both
    // buttons are bound so that the interval field follows a change in either direction.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateIntervalControls(); }, IDC_AS_OFTEN);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateIntervalControls(); }, IDC_SPECIFIC);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelp(kSpectrumPlotOptionsHelpTopic); }, IDC_HELP);
    // The defaults depend on the channel and the amplitude scale, which is why the page keeps
    // both. As on the history page, only the controls and m_Colours change until OK.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowFields(SpectrumPageDefaults(m_nChannel, m_nAmpScaleType)); },
         IDC_DEFAULTS);
    // The marker table doesn't pass through ReadFields, ShowFields or ReadControls: the dialog is
    // handed the table itself. The Defaults button of this page therefore leaves the table alone.
    Bind(wxEVT_BUTTON,
         [this](wxCommandEvent&) {
             TMarkerOptionsDialog dialog(this, m_pMarkers);
             dialog.ShowModal();
         },
         IDC_MARKER_OPTIONS);
}

// Starts from m_Colours, the whole field set last shown, because the colours have no control to
// read them back from. The lines below then replace what the controls hold; a field without a line
// here keeps the value last shown.
SpectrumPageFields CPlotOptionsSpectrum::ReadFields() const {
    SpectrumPageFields f = m_Colours;
    // The graph type is 2 for stepped bars, 1 for bars and 0 for a line. Line is the fallback, so
    // it also results if no button of the group is on. ShowFields uses the same numbers.
    f.PlotType = Checked(this, IDC_STEPPED_BAR) ? 2 : Checked(this, IDC_BAR_GRAPH) ? 1 : 0;
    f.PlotTop = TextOf(Find<wxTextCtrl>(this, IDC_PLOT_TOP));
    f.PlotRange = TextOf(Find<wxTextCtrl>(this, IDC_PLOT_RANGE));
    // GetSelection gives wxNOT_FOUND (-1) when no item is selected, and that value is passed on as
    // it is.
    f.PeakHold = Find<wxChoice>(this, IDC_PEAK_HOLD)->GetSelection();
    f.PullCursor = Checked(this, IDC_PULL_CURSOR);
    f.ThickSpectrum = Checked(this, IDC_THICK_SPECTRUM);
    f.ThickPeakHold = Checked(this, IDC_THICK_PEAK_HOLD);
    f.ThickOverlays = Checked(this, IDC_THICK_OVERLAYS);
    f.ThickMarkers = Checked(this, IDC_THICK_MARKERS);
    f.StartFreq = TextOf(Find<wxTextCtrl>(this, IDC_START));
    f.StopFreq = TextOf(Find<wxTextCtrl>(this, IDC_STOP));
    f.VerticalGrid = Checked(this, IDC_VERTICAL_GRID);
    f.HorizontalGrid = Checked(this, IDC_HORIZONTAL_GRID);
    f.ShowToolbar = Checked(this, IDC_SHOW_TOOLBAR);
    f.ShowOverlayControls = Checked(this, IDC_OVERLAY_CONTROLS);
    f.SpecificInterval = Checked(this, IDC_SPECIFIC);
    f.Interval = TextOf(Find<wxTextCtrl>(this, IDC_INTERVAL));
    f.PowerMeter = Checked(this, IDC_POWER_METER);
    f.ZoomedPowerLevel = Checked(this, IDC_ZOOMED_POWER);
    return f;
}

// Fills the controls from stored options or from the defaults, without sending events, and brings
// everything that depends on them up to date: the colour samples, m_Colours and the interval
// controls.
void CPlotOptionsSpectrum::ShowFields(const SpectrumPageFields& f) {
    SetChecked(this, f.PlotType == 2 ? IDC_STEPPED_BAR : f.PlotType == 1 ? IDC_BAR_GRAPH : IDC_LINE_GRAPH, true);
    Find<wxTextCtrl>(this, IDC_PLOT_TOP)->ChangeValue(ToWx(f.PlotTop));
    Find<wxTextCtrl>(this, IDC_PLOT_RANGE)->ChangeValue(ToWx(f.PlotRange));
    SelectItem(Find<wxChoice>(this, IDC_PEAK_HOLD), f.PeakHold);
    SetChecked(this, IDC_PULL_CURSOR, f.PullCursor);
    SetChecked(this, IDC_THICK_SPECTRUM, f.ThickSpectrum);
    SetChecked(this, IDC_THICK_PEAK_HOLD, f.ThickPeakHold);
    SetChecked(this, IDC_THICK_OVERLAYS, f.ThickOverlays);
    SetChecked(this, IDC_THICK_MARKERS, f.ThickMarkers);
    Find<wxTextCtrl>(this, IDC_START)->ChangeValue(ToWx(f.StartFreq));
    Find<wxTextCtrl>(this, IDC_STOP)->ChangeValue(ToWx(f.StopFreq));
    SetChecked(this, IDC_VERTICAL_GRID, f.VerticalGrid);
    SetChecked(this, IDC_HORIZONTAL_GRID, f.HorizontalGrid);
    SetChecked(this, IDC_SHOW_TOOLBAR, f.ShowToolbar);
    SetChecked(this, IDC_OVERLAY_CONTROLS, f.ShowOverlayControls);
    SetChecked(this, f.SpecificInterval ? IDC_SPECIFIC : IDC_AS_OFTEN, true);
    Find<wxTextCtrl>(this, IDC_INTERVAL)->ChangeValue(ToWx(f.Interval));
    SetChecked(this, IDC_POWER_METER, f.PowerMeter);
    SetChecked(this, IDC_ZOOMED_POWER, false);
    // Keeps a copy, since the argument may be a temporary that ends with the call. ChooseColour
    // edits the colours in this copy and ReadFields starts from it.
    m_Colours = f;
    for (const ColourButton& c : kColourButtons) {
        // The colour is a number with red in the lowest byte, then green, then blue: 0x000000FF is
        // pure red and 0x00FF0000 pure blue. The member pointer of the table row picks which
        // colour of f is meant.
        FindWindow(c.sample)->SetBackgroundColour(wxColour(static_cast<unsigned long>(f.*c.colour)));
        FindWindow(c.sample)->Refresh();
    }
    // Needed because selecting the radio button above by code sends no event.
    UpdateIntervalControls();
}

// Reads the radio button itself and not a stored flag, so it must run after the button has its new
// state. The interval's text is kept while the field is disabled.
void CPlotOptionsSpectrum::UpdateIntervalControls() {
    const bool specific = Checked(this, IDC_SPECIFIC);
    FindWindow(IDC_INTERVAL)->Enable(specific);
    FindWindow(IDC_INTERVAL_SPIN)->Enable(specific);
}

// Finds the table row of the button, opens the colour dialog on the current colour and stores the
// choice in m_Colours. The options change only when ReadControls runs, so cancelling the sheet
// drops the colour.
void CPlotOptionsSpectrum::ChooseColour(int button) {
    for (const ColourButton& c : kColourButtons) {
        if (c.button != button) continue;
        wxColourData data;
        data.SetChooseFull(true);
        data.SetColour(wxColour(static_cast<unsigned long>(m_Colours.*c.colour)));
        wxColourDialog dialog(this, &data);
        // On cancel neither m_Colours nor the sample has been touched, so there is nothing to
        // restore.
        if (dialog.ShowModal() != wxID_OK) return;
        // GetRGB packs the bytes in the same order that the wxColour constructor above unpacks, so
        // a colour chosen and shown again stays the same.
        m_Colours.*c.colour = static_cast<COLORREF>(dialog.GetColourData().GetColour().GetRGB());
        FindWindow(c.sample)->SetBackgroundColour(dialog.GetColourData().GetColour());
        FindWindow(c.sample)->Refresh();
    }
}

// False means the fields were not accepted; ValidateAndClose then keeps the sheet open on this
// page.
bool CPlotOptionsSpectrum::ReadControls() { return ReadSpectrumPage(ReadFields(), m_nAmpScaleType, *m_pOptions); }

// -------------------------------------------------------------------- sheet

CPlotOptionsMain::CPlotOptionsMain(wxWindow* parent, PlotOptionsCopies* copies,
                                   const std::array<ScalingSettings, 2>& scaling, int channels, int kind, int channel)
    : wxPropertySheetDialog(parent, wxID_ANY, kPlotOptionsCaption) {
    // The base constructor called with a parent and a title has already created the book, so pages
    // can be made as its children here.
    wxBookCtrlBase* book = GetBookCtrl();
    const int pages = PlotOptionsPageCount(channels);
    // The history page goes in first, so an index in m_Pages is also the tab's index in the book.
    // ValidateAndClose relies on this match. The book deletes the pages as its children; m_Pages
    // only refers to them.
    m_Pages.push_back(new CPlotOptionsHistory(book, &copies->History));
    // One page is the history, the rest are one spectrum page per channel: a count of 3 gives c =
    // 0 and 1. The scaling array has two entries, so the page count must not go above 3.
    for (int c = 0; c + 1 < pages; ++c) {
        const auto i = static_cast<std::size_t>(c);
        m_Pages.push_back(
            new CPlotOptionsSpectrum(book, c, scaling[i].AmpScaleType, &copies->Spectrum[i], &copies->Markers[i]));
    }
    // Wide enough for every tab's title (GTK's notebook would otherwise
    // scroll the tabs and hide the last page's) and for the widest page: the
    // sheet opens with every page whole.
    int tabsWidth = 0;
    for (int page = 0; page < pages; ++page) {
        book->AddPage(m_Pages[static_cast<std::size_t>(page)], kPlotOptionsTabs[page]);
        // Adds up title widths and padding: titles of 60, 80 and 80 pixels give 220 + 3 * 40 =
        // 340.
        tabsWidth += book->GetTextExtent(kPlotOptionsTabs[page]).x + kTabPadding;
    }
    // Takes the wider of the tabs and the pages: with tabs of 340 and a best size of 500 the book
    // gets at least 500. The height of -1 sets no minimum. This must come before LayoutDialog,
    // which sizes the sheet from its contents.
    book->SetMinSize(wxSize(std::max(tabsWidth, book->GetBestSize().x), -1));
    CreateButtons(wxOK | wxCANCEL);
    LayoutDialog();
    // ChangeSelection switches the page without sending page change events, unlike SetSelection.
    book->ChangeSelection(static_cast<std::size_t>(PlotOptionsStartPage(kind, channel, channels)));
    // Takes over the OK button. The handler doesn't skip the event, so the dialog's own OK
    // handling doesn't run and the sheet closes only if ValidateAndClose ends it. Cancel keeps the
    // standard handling.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ValidateAndClose(); }, wxID_OK);
}

int CPlotOptionsMain::GetPageCount() const { return static_cast<int>(m_Pages.size()); }

// Reads the pages in tab order and stops at the first that refuses. Pages before it have already
// written their settings by then, so the caller should use the copies only when the sheet ends
// with wxID_OK.
bool CPlotOptionsMain::ValidateAndClose() {
    for (int page = 0; page < GetPageCount(); ++page) {
        if (GetOptionsPage(page)->ReadControls()) continue;
        // Brings the refusing page to the front so the user sees the fields in question; no switch
        // is made if it is already showing.
        if (GetBookCtrl()->GetSelection() != page) GetBookCtrl()->ChangeSelection(static_cast<std::size_t>(page));
        return false;
    }
    // Reached only when every page has been read. EndModal is valid only for a sheet opened with
    // ShowModal.
    EndModal(wxID_OK);
    return true;
}
