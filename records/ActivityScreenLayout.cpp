/*
 * Turns a client rectangle into pixel positions for the Activities screen, and stored values into
 * display text, keeping no state between calls. Positions are worked out in stages: the panels
 * come first, the buttons are placed inside them, and the PPE and activities text layouts then
 * read both, so a moved button carries its caption along. Text wrapping is separate and measures
 * through the caller's TextMeasure, so line breaks follow the metrics that object reports.
 * FitNotesFontHeight repeats the wrapping at smaller fonts until the result fits or the smallest
 * size is reached.
 */
#include "records/ActivityScreenLayout.h"

#include "engine/Units.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

PixelRect RectAt(int x, int y, int width, int height) {
    return PixelRect{x, y, x + width, y + height};
}

int CentreX(const PixelRect& r) {
    return r.left + r.Width() / 2;
}

// The length of the UTF-8 character that starts with byte c (1 for a stray
// continuation byte, so that the text is always walked to its end).
std::size_t CharLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// Appends to lines the lines of one paragraph (no line break inside).
void WrapParagraph(std::string_view paragraph, int width, int fontHeight, const TextMeasure& measure,
                   std::vector<std::string>& lines) {
    // An empty paragraph still takes one line, which keeps blank lines in the text visible and
    // counted in its height.
    if (paragraph.empty()) {
        lines.emplace_back();
        return;
    }
    // Measures the whole stretch from the line's start rather than adding up word widths, so the
    // blanks between words count too.
    const auto fits = [&](std::size_t from, std::size_t to) {
        return measure.TextWidth(paragraph.substr(from, to - from), fontHeight) <= width;
    };
    const std::size_t n = paragraph.size();
    std::size_t start = 0;
    while (start < n) {
        // The most whole words from start that fit (blanks before the first
        // word of the paragraph are kept as its indent).
        std::size_t end = start;
        // If five equally wide characters fit, "aa bb cc" moves end to 2, then to 5, and stops
        // because all eight are too wide; the line is "aa bb" and the next one starts at 6.
        while (end < n) {
            std::size_t wordStart = paragraph.find_first_not_of(' ', end);
            if (wordStart == std::string_view::npos) wordStart = n;
            std::size_t wordEnd = paragraph.find(' ', wordStart);
            if (wordEnd == std::string_view::npos) wordEnd = n;
            if (!fits(start, wordEnd)) break;
            end = wordEnd;
        }
        if (end == start) {
            // Not even the first word fits: as many characters as do, at
            // least one, so that the text is always used up.
            end = start + CharLength(static_cast<unsigned char>(paragraph[start]));
            while (end < n) {
                const std::size_t after = end + CharLength(static_cast<unsigned char>(paragraph[end]));
                // A multi-byte character is taken whole or left for the next line, so a break does
                // not split valid UTF-8.
                if (after > n || !fits(start, after)) break;
                end = after;
            }
            // A character cut short at the end of the text gives a length past n; the clamp keeps
            // end inside the paragraph.
            end = std::min(end, n);
        }
        std::string_view line = paragraph.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        lines.emplace_back(line);
        // Blanks at a break go with it.
        start = paragraph.find_first_not_of(' ', end);
        if (start == std::string_view::npos) start = n;
    }
}

}  // namespace

ActivityScreenPanels ComputeActivityScreenPanels(const PixelRect& client) {
    // Both half and 75 are used as coordinates, not as offsets, so client must start at 0, 0. A
    // client of 1920 by 1080 puts the PPE panel at x 0 to 960 and the activities panel at y 75 to
    // 980, with the contact strip from there to 1080.
    const int half = client.Width() / 2;
    ActivityScreenPanels panels;
    panels.Header = PixelRect{client.left, client.top, client.right, 75};
    panels.Ppe = PixelRect{client.left, 75, half, client.bottom};
    panels.Activities = PixelRect{half, 75, client.right, client.bottom - 100};
    panels.Contact = PixelRect{half, client.bottom - 100, client.right, client.bottom};
    return panels;
}

ActivityScreenButtons PlaceActivityScreenButtons(const ActivityScreenPanels& panels, const PPESettings& ppe) {
    ActivityScreenButtons buttons;
    const PixelRect& p = panels.Ppe;
    buttons.EditPpe = RectAt(p.right - 46, p.top + 10, 36, 36);
    int y = p.top + 54;
    for (int i = 0; i < 10; ++i) {
        // A skipped item does not advance y, so the shown buttons close up: with items 0 and 3
        // required and the panel's top at 75, their tops are 129 and 185.
        if (ppe.Require[i] == 0) continue;
        buttons.PpeItems[i] = RectAt(p.left + 12, y, 50, 50);
        y += 56;
    }

    const PixelRect& a = panels.Activities;
    // Three columns 200 apart with buttons 160 wide span 560, so starting 280 left of the middle
    // centres the grid: a panel from 960 to 1920 gives 1160. In a panel narrower than 560 the grid
    // starts at the panel's left edge, not over the PPE panel.
    const int x0 = std::max(a.left, a.left + a.Width() / 2 - 280);
    const int y0 = a.top + 180;
    for (int i = 0; i < kActivityButtons; ++i) {
        buttons.Activities[i] = RectAt(x0 + 200 * (i % 3), y0 + 200 * (i / 3), 160, 160);
    }
    buttons.Options = RectAt(a.right - 46, a.top + 10, 36, 36);
    // The sixth button ends at x0 + 560, y0 + 360, so this one sits 20 to its right, level with
    // the caption that LayoutActivitiesPanel puts 4 below it.
    buttons.Label = RectAt(x0 + 580, y0 + 364, 20, 20);

    const PixelRect& h = panels.Header;
    buttons.DataLogPlots = RectAt(h.right - 98, h.top + h.Height() / 2 - 37, 94, 75);
    return buttons;
}

ActivityHeaderLayout LayoutActivityHeader(const PixelRect& client, bool stationViewer) {
    ActivityHeaderLayout layout;
    const int x0 = client.right - 578;
    const int stationRight = stationViewer ? x0 + 124 : x0 - 124;
    // The station texts are centred between left + 308 and stationRight: a client 1920 wide gives
    // 763, or 887 for a station viewer.
    layout.StationCentreX = (client.left + 308 + stationRight) / 2;
    for (int i = 0; i < 6; ++i) {
        // Counted back from the right edge: the last circle starts 186 from it and the first 516,
        // with 4 pixels between neighbours.
        const int left = client.right - 186 - 66 * (5 - i);
        layout.Circles[i] = PixelRect{left, 4, left + 62, 65};
    }
    layout.CurrentRightX = layout.Circles[0].left - 6;
    return layout;
}

PpePanelLayout LayoutPpePanel(const ActivityScreenPanels& panels, const ActivityScreenButtons& buttons) {
    const PixelRect& p = panels.Ppe;
    PpePanelLayout layout;
    layout.TitleX = p.left + 12;
    layout.TitleY = p.top + 4;
    std::optional<int> lastTop;
    for (int i = 0; i < 10; ++i) {
        if (!buttons.PpeItems[i]) continue;
        const PixelRect& b = *buttons.PpeItems[i];
        layout.Names.push_back({i, b.right + 8, b.top + 8});
        lastTop = b.top;
    }
    if (!lastTop) layout.NoneAt = std::array<int, 2>{p.left + 32, p.top + 60};
    layout.NotesTitleX = p.left + 12;
    // The notes follow the last shown item: tops of 129 and 185 put the title at 239 and the notes
    // at 279.
    layout.NotesTitleY = lastTop ? *lastTop + 54 : 174;
    layout.NotesRect = PixelRect{p.left + 12, layout.NotesTitleY + 40, p.right - 12, p.bottom};
    return layout;
}

ActivitiesPanelLayout LayoutActivitiesPanel(const ActivityScreenPanels& panels, const ActivityScreenButtons& buttons) {
    const PixelRect& a = panels.Activities;
    ActivitiesPanelLayout layout;
    layout.CentreX = CentreX(a);
    layout.TitleY = a.top + 20;
    layout.HintY = {a.top + 92, a.top + 122};
    for (int i = 0; i < kActivityButtons; ++i) {
        layout.LabelAt[i] = {CentreX(buttons.Activities[i]), buttons.Activities[i].bottom + 4};
    }
    return layout;
}

ContactLayout LayoutContactStrip(const ActivityScreenPanels& panels) {
    const PixelRect& c = panels.Contact;
    return ContactLayout{CentreX(c), c.top + 4, PixelRect{c.left, c.top + 40, c.right, c.bottom - 6}};
}

std::array<CurrentValueText, 6> CurrentValueTexts(const HistoryRecord& record, bool monitoring,
                                                  const DaySeriesUnits& units) {
    const bool celsius = units.TemperatureUnits == 1;
    const bool velocity = units.VibrationDisplayMode == 1;
    const bool metresPerSecondSquared = units.AccelerometerRefUnits == 18;
    std::array<CurrentValueText, 6> texts{{
        {"", celsius ? "C" : "F"},
        {"", "%"},
        {"", "Lux"},
        {"", "SPL"},
        {"", velocity ? "micro-m/s" : (metresPerSecondSquared ? "m/s^2" : "milli-g")},
        {"---", ""},
    }};
    // The sixth value is "---" from the start, so blanking the first five is enough.
    if (!monitoring) {
        for (int i = 0; i < 5; ++i) texts[i].Value = "---";
        return texts;
    }
    // The record holds Fahrenheit, so 68 shows as 20.0 in Celsius mode.
    const float temperature = celsius ? FahrenheitToCelsius(record.TempF) : record.TempF;
    float vibration = record.VelUms;
    // Velocity and acceleration are separate fields of the record; the display mode picks one, it
    // does not convert between them.
    if (!velocity) vibration = metresPerSecondSquared ? MilliGToMetersPerSecSquared(record.VibMilliG) : record.VibMilliG;
    texts[0].Value = platform::Format("%0.1f", static_cast<double>(temperature));
    texts[1].Value = platform::Format("%0.1f", static_cast<double>(record.Rh));
    texts[2].Value = platform::Format("%0.0f", static_cast<double>(record.Lux));
    texts[3].Value = platform::Format("%0.1f", static_cast<double>(record.Spl));
    texts[4].Value = platform::Format("%0.2f", static_cast<double>(vibration));
    return texts;
}

std::vector<std::string> WrapText(std::string_view text, int width, int fontHeight, const TextMeasure& measure) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    // A line break at the very end leaves one more empty paragraph, so "a\n" gives two lines, "a"
    // and an empty one.
    while (true) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        WrapParagraph(paragraph, width, fontHeight, measure, lines);
        if (last) break;
        start = end + 1;
    }
    return lines;
}

int FitNotesFontHeight(std::string_view notes, const PixelRect& rect, const TextMeasure& measure) {
    int font = ActivityScreenFont::kNotesLargest;
    // The smallest size is returned without being measured, so long notes may still be taller than
    // the rectangle at 17.
    while (font > ActivityScreenFont::kNotesSmallest) {
        const std::size_t lines = WrapText(notes, rect.Width(), font, measure).size();
        if (static_cast<long long>(lines) * measure.LineHeight(font) <= rect.Height()) break;
        font -= 2;
    }
    return font;
}
