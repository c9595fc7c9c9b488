#pragma once
// Where the Activities screen puts its panels, buttons and texts, as plain
// functions of the client rectangle, and the texts of its current values.
// The screen window draws with these; tests check them without a display.
// All coordinates are pixels in client coordinates; font heights are pixel
// heights of the screen's sans-serif face.

#include "platform/PixelRect.h"
#include "records/DayHistory.h"
#include "records/DayHistoryStore.h"
#include "records/PPESettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScreenColour {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const ScreenColour&) const = default;
};

// Panel colours, and the colours of the current-value circles 0..5 (also the
// colours of the first five plots and of activities 1..16 on the activity plot).
inline constexpr ScreenColour kHeaderColour{69, 68, 70};
inline constexpr ScreenColour kPpePanelColour{255, 255, 255};
inline constexpr ScreenColour kActivitiesPanelColour{0, 0, 0};
inline constexpr ScreenColour kContactColour{210, 45, 32};
inline constexpr ScreenColour kTitleRed{210, 45, 32};
inline constexpr std::array<ScreenColour, 6> kValueCircleColours{{
    {210, 45, 32}, {0, 95, 174}, {243, 115, 33}, {159, 204, 59}, {104, 64, 141}, {0, 183, 175}}};

// Font heights of the screen's texts.
namespace ActivityScreenFont {
inline constexpr int kStation = 21;
inline constexpr int kValue = 21;
inline constexpr int kUnit = 15;
inline constexpr int kPpeTitle = 51;
inline constexpr int kPpeName = 35;
inline constexpr int kNotesTitle = 39;
inline constexpr int kNotesLargest = 29;
inline constexpr int kNotesSmallest = 17;
inline constexpr int kActivitiesTitle = 75;
inline constexpr int kActivitiesHint = 25;
inline constexpr int kActivityLabel = 21;
inline constexpr int kContactTitle = 39;
inline constexpr int kContactText = 25;
}  // namespace ActivityScreenFont

// Control ids of the screen's buttons.
enum ActivityScreenId : int {
    IdActivityScreen = 108,
    IdPpeItemFirst = 401,  // 401..410: PPE items 0..9
    IdEditPpe = 440,
    IdActivityFirst = 501,  // 501..506: activity bits 1, 2, 4, 8, 16, 32
    IdActivityOptions = 520,
    IdEditActivityLabel = 550,
    IdShowDataLogPlots = 302,
};
inline constexpr int kActivityButtons = 6;
// The bitmap resources of the PPE items 0..9 (the screen's pictures and the
// PPE dialog's).
inline constexpr const char* kPpeBitmapNames[10] = {
    "PPE_MASK",    "PPE_TYVEK",      "PPE_BOOTS",      "PPE_GLOVES",    "PPE_RESPIRATOR",
    "PPE_LABCOAT", "PPE_EYEPROTECT", "PPE_EARPROTECT", "PPE_HAIRCOVER", "PPE_GENERIC"};
// The activity bit of button 501 + i.
inline constexpr std::int32_t ActivityButtonBit(int i) { return std::int32_t{1} << i; }

// Header (top 75 pixels), PPE panel (left half), activities panel (right
// half above the contact strip) and contact strip (right half, 100 high).
struct ActivityScreenPanels {
    PixelRect Header;
    PixelRect Ppe;
    PixelRect Activities;
    PixelRect Contact;
};
ActivityScreenPanels ComputeActivityScreenPanels(const PixelRect& client);

struct ActivityScreenButtons {
    PixelRect EditPpe;                              // 440
    std::array<std::optional<PixelRect>, 10> PpeItems;  // 401..410; none: hidden
    std::array<PixelRect, kActivityButtons> Activities;  // 501..506
    PixelRect Options;                              // 520
    PixelRect Label;                                // 550
    PixelRect DataLogPlots;                         // 302
};
// The PPE buttons follow the required items (non-zero Require).
ActivityScreenButtons PlaceActivityScreenButtons(const ActivityScreenPanels& panels, const PPESettings& ppe);

// Where the header's texts and circles go.
struct ActivityHeaderLayout {
    int StationCentreX = 0;  // "Station ID %d", the name and the date at y 4, 24 and 44
    // "Current" at y 14 and "Values" at y 34, their right edges here: just
    // left of the first circle, which they would cover if centred on x0 + 72
    // as the first layout had it.
    int CurrentRightX = 0;
    std::array<PixelRect, 6> Circles;  // value at y 18, unit at y 42, centred on the circle
};
inline constexpr int kStationTextY[3] = {4, 24, 44};
inline constexpr int kCurrentTextY = 14;
inline constexpr int kValuesTextY = 34;
inline constexpr int kValueTextY = 18;
inline constexpr int kUnitTextY = 42;
ActivityHeaderLayout LayoutActivityHeader(const PixelRect& client, bool stationViewer);

// The PPE panel's texts: the title at (left + 12, top + 4); each shown item's
// name beside its button; "NONE" when nothing is required; the notes title
// and the rectangle the notes are wrapped into.
struct PpePanelLayout {
    int TitleX = 0;
    int TitleY = 0;
    struct Name {
        int Id = 0;  // PPE item id
        int X = 0;
        int Y = 0;
    };
    std::vector<Name> Names;
    std::optional<std::array<int, 2>> NoneAt;  // x, y of "NONE"
    int NotesTitleX = 0;
    int NotesTitleY = 0;
    PixelRect NotesRect;
};
PpePanelLayout LayoutPpePanel(const ActivityScreenPanels& panels, const ActivityScreenButtons& buttons);

// The activities panel's texts: the title, the two hint lines (y of each,
// centred on the panel) and the label under each button (centre x, top y).
struct ActivitiesPanelLayout {
    int CentreX = 0;
    int TitleY = 0;
    std::array<int, 2> HintY{};
    std::array<std::array<int, 2>, kActivityButtons> LabelAt{};
};
inline constexpr const char* kActivitiesTitle = "ACTIVITIES";
inline constexpr const char* kActivitiesHint[2] = {"CLICK ON ALL ACTIVITIES WHEN ENTERING ROOM",
                                                   "AND UNCLICK WHEN LEAVING"};
ActivitiesPanelLayout LayoutActivitiesPanel(const ActivityScreenPanels& panels, const ActivityScreenButtons& buttons);

// The contact strip: the title centred at top + 4, the contact text wrapped
// and centred in TextRect.
struct ContactLayout {
    int CentreX = 0;
    int TitleY = 0;
    PixelRect TextRect;
};
inline constexpr const char* kContactTitle = "EMERGENCY CONTACT";
ContactLayout LayoutContactStrip(const ActivityScreenPanels& panels);

// --- current values ---

struct CurrentValueText {
    std::string Value;
    std::string Unit;
    bool operator==(const CurrentValueText&) const = default;
};
// The six circles' texts: temperature, humidity, light, sound level,
// vibration and an unused sixth ("---", no unit), shown in the units of the
// day series (temperature units 1: Celsius; vibration display mode 1:
// velocity; accelerometer reference unit 18: acceleration in m/s^2). While monitoring is stopped
// every value reads "---" and the units stay.
std::array<CurrentValueText, 6> CurrentValueTexts(const HistoryRecord& record, bool monitoring,
                                                  const DaySeriesUnits& units);

// --- wrapped text ---

// Text measurement of the drawing surface.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Width in pixels of text in the face at fontHeight.
    virtual int TextWidth(std::string_view text, int fontHeight) const = 0;
    // Distance in pixels from one line to the next.
    virtual int LineHeight(int fontHeight) const = 0;
};
// The lines text takes in width: a line break at each CR LF (or LF), words
// moved to the next line where they do not fit, blanks at a break dropped, a
// word wider than the whole line broken between characters.
std::vector<std::string> WrapText(std::string_view text, int width, int fontHeight, const TextMeasure& measure);
// The notes' font height: 29, less 2 at a time while the wrapped notes are
// taller than the rectangle, never below 17.
int FitNotesFontHeight(std::string_view notes, const PixelRect& rect, const TextMeasure& measure);
