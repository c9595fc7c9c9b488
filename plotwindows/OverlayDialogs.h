#pragma once
// The spectrum plot's overlay and marker dialogs. Each works on a record its
// caller hands over (the callers pass copies and take them back after OK);
// the overlay options also read and write the overlay slot files. Their
// checks and records are plots/SpectrumDialogRules.h; these windows hold the
// controls, show the refusals (error boxes captioned "Vantorel") and stay
// open on them.

#include "framecore/ViewHost.h"
#include "plots/SpectrumDialogRules.h"

#include <wx/dialog.h>

#include <array>
#include <filesystem>

class TLimitScroll;
class wxCheckBox;
class wxChoice;
class wxPanel;
class wxRadioButton;
class wxTextCtrl;

// What the overlay options ask of the window that holds the plots: the folder
// the overlay files were last loaded from or saved to.
class OverlayDialogHost {
public:
    virtual ~OverlayDialogHost() = default;
    virtual std::filesystem::path GetOverlayFolder() const { return {}; }
    virtual void SetOverlayFolder(const std::filesystem::path& /*folder*/) {}
};

// "Overlay Options" (dialog 117): names, offsets and colours of the seven
// slots of one trace, their load and save, and the legend size.
class TOverlayDialog : public wxDialog {
public:
    static constexpr int kHelpContext = 120;
    // Control ids of row n (0..6) are the first row's + 7 n.
    static constexpr int IDC_NAME = 1059;
    static constexpr int IDC_OFFSET = 1060;
    static constexpr int IDC_OFFSET_SPIN = 1061;
    static constexpr int IDC_SAVE = 1062;
    static constexpr int IDC_LOAD = 1063;
    static constexpr int IDC_CHANGE_COLOUR = 1064;
    static constexpr int IDC_COLOUR_SAMPLE = 1065;
    static constexpr int IDC_LEGEND_SIZE = 1108;
    static constexpr int IDC_DEFAULTS = 1002;
    static constexpr int IDC_HELP = 1001;

    // options: the caller's copy; tempFolder: the slot files; channel 0 or 1;
    // freqScaleType: the channel's (band files are read in band mode);
    // trace: 1 or 2.
    TOverlayDialog(wxWindow* parent, SpectrumPlotOptions* options, const std::filesystem::path& tempFolder,
                   int channel, int freqScaleType, int trace);

    // What the controls hold now.
    OverlayDialogFields Fields() const;
    // OK: the checks and records of OverlayDialogRules; false (after the
    // refusal's message) keeps the dialog open.
    bool Apply();
    // "Load..." and "Save..." of row n with a chosen file.
    void LoadSlotFrom(int row, const std::filesystem::path& file);
    bool SaveSlotTo(int row, const std::filesystem::path& file);
    void SetDefaults();

private:
    void OnOk(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void RefreshSample(int row);

    SpectrumPlotOptions* m_POptions;
    std::filesystem::path m_TempFolder;
    int m_nChannel;
    int m_nFreqScaleType;
    int m_nTrace;
    std::array<wxTextCtrl*, kOverlaySlots> m_PName{};
    std::array<wxTextCtrl*, kOverlaySlots> m_POffset{};
    std::array<TLimitScroll*, kOverlaySlots> m_PSpin{};
    std::array<wxPanel*, kOverlaySlots> m_PSample{};
    wxTextCtrl* m_PLegendSize = nullptr;
};

// "Composite Overlay Setup" (dialog 118): average or difference of slots 1-6.
class TCompositeOverlayDialog : public wxDialog {
public:
    static constexpr int IDC_AVERAGE = 1110;
    static constexpr int IDC_SUBTRACT = 1111;
    static constexpr int IDC_INCLUDE_1 = 1112;  // 1112..1117
    static constexpr std::array<int, 6> kFromIds = {1118, 1119, 1121, 1123, 1125, 1127};
    static constexpr std::array<int, 6> kSubtractedIds = {1129, 1131, 1133, 1135, 1137, 1139};

    TCompositeOverlayDialog(wxWindow* parent, CompositeOverlaySettings* settings);
    CompositeDialogFields Fields() const;
    bool Apply();

private:
    void UpdateEnables();
    void OnOk(wxCommandEvent& event);

    CompositeOverlaySettings* m_PSettings;
    wxRadioButton* m_PAverage = nullptr;
    wxRadioButton* m_PSubtract = nullptr;
    std::array<wxCheckBox*, 6> m_PInclude{};
    std::array<wxRadioButton*, 6> m_PFrom{};
    std::array<wxRadioButton*, 6> m_PSubtracted{};
};

// "Marker Options" (dialog 133): the eight frequency markers of a plot.
class TMarkerOptionsDialog : public wxDialog {
public:
    static constexpr int IDC_ENABLE_1 = 1663;     // 1663..1670
    static constexpr int IDC_FREQUENCY_1 = 1671;  // 1671..1678
    static constexpr int IDC_LABEL_TYPE_1 = 1679; // 1679..1686
    static constexpr int IDC_CUSTOM_1 = 1687;     // 1687..1694
    static constexpr int IDC_PEAK_HOLD = 1695;

    TMarkerOptionsDialog(wxWindow* parent, MarkerTable* markers);
    MarkerDialogFields Fields() const;
    bool Apply();
    // Enables a row's controls by its check and label type.
    void UpdateRow(int marker);

private:
    void OnOk(wxCommandEvent& event);

    MarkerTable* m_PMarkers;
    std::array<wxCheckBox*, kMarkers> m_PEnable{};
    std::array<wxTextCtrl*, kMarkers> m_PFrequency{};
    std::array<wxChoice*, kMarkers> m_PLabelType{};
    std::array<wxTextCtrl*, kMarkers> m_PCustom{};
    wxCheckBox* m_PPeakHold = nullptr;
};

// "Select Data Source" (dialog 131): peak hold (1) or live (0) data.
class TOverlaySourceSelectDialog : public wxDialog {
public:
    static constexpr int IDC_PEAK_HOLD = 1531;
    static constexpr int IDC_LIVE = 1532;

    TOverlaySourceSelectDialog(wxWindow* parent, std::uint8_t* choice);
    // OK's record: 1 when "Peak Hold Data" is checked, else 0.
    void StoreChoice();

private:
    void OnOk(wxCommandEvent& event);

    std::uint8_t* m_PChoice;
    wxRadioButton* m_PPeakHold = nullptr;
    wxRadioButton* m_PLive = nullptr;
};
