/*
 * Shows the activity screen: a header with station and current values, a PPE panel, an activities
 * panel and a contact strip, with tool buttons as child windows on top. Panels are computed from
 * the client size first, then the buttons are placed in them, and the drawing code reads both
 * results. The picture is kept in m_Backing, which a paint copies to the window; m_bBackingStale
 * asks for a full redraw, while new values redraw just the changed header parts. Settings and
 * history come from the installed host, and the dialogs write their results back to it.
 */
#include "recordwindows/ActivityScreen.h"

#include "framecore/ViewHost.h"
#include "platform/Clock.h"
#include "platform/Edition.h"
#include "platform/Text.h"
#include "records/ActivityDialogs.h"
#include "records/DayHistoryStore.h"
#include "recordwindows/ActivityScreenDialogs.h"
#include "widgets/Bitmaps.h"
#include "widgets/ToolBtn.h"
#include "widgets/WxRect.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <functional>

namespace {

constexpr const char* kFace = "Arial";

// The activity buttons' tips; the labels under them are the day's names.
constexpr const char* kActivityTips[kActivityButtons] = {"CAGE CHANGES", "FOOD/H2O/HEALTH", "CLEANING",
                                                         "BREED/WEAN",   "PROCEDURES",      "OTHER"};

wxColour ToColour(const ScreenColour& c) { return wxColour(c.Red, c.Green, c.Blue); }
// A string_view need not end in a zero byte, so the length is passed along.
wxString Utf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

// Text measurement of a device context in the screen's face, its fonts
// made once per height.
class DcTextMeasure : public TextMeasure {
public:
    // Keeps a reference to the device context, so it must not outlive it. Measuring leaves the
    // measured font selected there, which is why the drawing helpers set their own font each time.
    DcTextMeasure(wxDC& dc, std::function<const wxFont&(int)> font) : m_dc(dc), m_font(std::move(font)) {}
    int TextWidth(std::string_view text, int fontHeight) const override {
        m_dc.SetFont(m_font(fontHeight));
        return m_dc.GetTextExtent(Utf8(text)).GetWidth();
    }
    int LineHeight(int fontHeight) const override {
        m_dc.SetFont(m_font(fontHeight));
        return m_dc.GetCharHeight();
    }

private:
    wxDC& m_dc;
    std::function<const wxFont&(int)> m_font;
};

void DrawTextAt(wxDC& dc, std::string_view text, const wxFont& font, int x, int y) {
    dc.SetFont(font);
    dc.DrawText(Utf8(text), x, y);
}

// Text centred on x, its top at y.
void DrawCentred(wxDC& dc, std::string_view text, const wxFont& font, int centreX, int y) {
    dc.SetFont(font);
    const wxString s = Utf8(text);
    dc.DrawText(s, centreX - dc.GetTextExtent(s).GetWidth() / 2, y);
}

// The pixels a text may touch beyond its measured box (overhanging glyphs).
constexpr int kInkMargin = 3;

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    // An empty rectangle must not take part in the minimum and maximum: one at 0,0 would stretch
    // the result to the window's corner.
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
}

void FillRect(wxDC& dc, const PixelRect& r, const ScreenColour& colour) {
    // Without the transparent pen the context's current pen would outline the rectangle.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToColour(colour)));
    dc.DrawRectangle(ToWxRect(r));
}

}  // namespace

// Changes one activity in the mask and leaves the others running: with 5 (bits 1 and 4), stopping
// 4 gives 1 and starting 8 gives 13. Starting a running activity or stopping an idle one changes
// nothing.
void SetActivityRunning(DayHistoryStore& history, std::int32_t bit, bool run) {
    std::int32_t& running = history.m_nRunningActivities;
    running = run ? (running | bit) : (running & ~bit);
}

CActivityScreen::CActivityScreen() = default;

bool CActivityScreen::Create(const char* name, long style, const wxRect& rect, wxWindow* parent) {
    if (!wxWindow::Create(parent, kId, rect.GetPosition(), rect.GetSize(), style | wxBORDER_NONE,
                          name ? name : "Activities")) {
        return false;
    }
    // wxAutoBufferedPaintDC in OnPaint requires this style; it also keeps the system from erasing
    // the background before a paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Without its own cursor the screen would show whatever the frame had.
    SetCursor(wxCursor(wxCURSOR_ARROW));
    m_Logo = LoadBitmapResource("SIDEBAR_LOGO");
    Bind(wxEVT_PAINT, &CActivityScreen::OnPaint, this);
    Bind(wxEVT_SIZE, &CActivityScreen::OnSize, this);
    Bind(wxEVT_SHOW, &CActivityScreen::OnShow, this);
    Bind(wxEVT_BUTTON, &CActivityScreen::OnButton, this);
    Bind(wxEVT_CLOSE_WINDOW, &CActivityScreen::OnCloseWindow, this);
    CreateControls();
    return true;
}

// A host without a history counts as no host, so callers that have tested the result for null use
// GetHistory() without a test of their own. The host is looked up at each use and not stored.
ActivityScreenHost* CActivityScreen::Host() {
    ActivityScreenHost* host = ViewHost<ActivityScreenHost>::Installed();
    return host != nullptr && host->GetHistory() != nullptr ? host : nullptr;
}

// Button ids are a base plus the index, which GetButton reverses. Picture names count from 1, so i
// = 0 loads ACTIVITY_01 and, for the pressed state, ACTIVITY_01_CK. Activities that already run in
// the history start latched, so that the buttons agree with the running mask from the beginning.
void CActivityScreen::CreateControls() {
    for (int i = 0; i < 10; ++i) {
        m_PpeButtons[i] =
            new CToolBtn(this, IdPpeItemFirst + i, kPpeBitmapNames[i], kPpeBitmapNames[i], nullptr, nullptr);
    }
    m_EditPpeButton = new CToolBtn(this, IdEditPpe, "BLUE_PLUS_ON_WHT", "BLUE_PLUS_ON_WHT", nullptr,
                                   "Edit PPE Requirements");
    ActivityScreenHost* host = Host();
    for (int i = 0; i < kActivityButtons; ++i) {
        const std::string up = platform::Format("ACTIVITY_%02d", i + 1);
        const std::string down = up + "_CK";
        m_ActivityButtons[i] =
            new CToolBtn(this, IdActivityFirst + i, up.c_str(), down.c_str(), nullptr, kActivityTips[i]);
        if (host != nullptr && host->GetHistory()->IsActivityRunning(ActivityButtonBit(i))) {
            m_ActivityButtons[i]->LatchDown();
        }
    }
    m_OptionsButton =
        new CToolBtn(this, IdActivityOptions, "BLUE_PLUS_ON_BLK", "BLUE_PLUS_ON_BLK", nullptr, "Activity Options");
    m_LabelButton = new CToolBtn(this, IdEditActivityLabel, "BLUE_PLUS_ON_BLK_SMALL", "BLUE_PLUS_ON_BLK_SMALL",
                                 nullptr, "Edit Activity Label");
    m_PlotsButton =
        new CToolBtn(this, IdShowDataLogPlots, "HistoryUp_Icon", "HistoryUp_Icon", nullptr, "Show Data Log Plots");
    // PlaceButtons reads the panels, so they have to be computed first.
    ComputePanels();
    PlaceButtons();
}

CToolBtn* CActivityScreen::GetButton(int id) const {
    if (id >= IdPpeItemFirst && id < IdPpeItemFirst + 10) return m_PpeButtons[id - IdPpeItemFirst];
    if (id >= IdActivityFirst && id < IdActivityFirst + kActivityButtons) {
        return m_ActivityButtons[id - IdActivityFirst];
    }
    switch (id) {
    case IdEditPpe: return m_EditPpeButton;
    case IdActivityOptions: return m_OptionsButton;
    case IdEditActivityLabel: return m_LabelButton;
    case IdShowDataLogPlots: return m_PlotsButton;
    default: return nullptr;
    }
}

void CActivityScreen::ComputePanels() {
    const wxSize size = GetClientSize();
    m_Panels = ComputeActivityScreenPanels(PixelRect{0, 0, size.GetWidth(), size.GetHeight()});
}

// Without a host the default PPE settings are used. A size event can arrive before the buttons are
// made, so null buttons are skipped.
void CActivityScreen::PlaceButtons() {
    const ActivityScreenHost* host = Host();
    m_Places = PlaceActivityScreenButtons(m_Panels, host != nullptr ? host->GetPPE() : PPESettings{});
    const auto place = [](CToolBtn* button, const PixelRect& r) {
        if (button != nullptr) button->SetSize(ToWxRect(r));
    };
    place(m_EditPpeButton, m_Places.EditPpe);
    for (int i = 0; i < 10; ++i) {
        if (m_PpeButtons[i] == nullptr) continue;
        // Moved before it is shown, so that it does not appear at its old place first. A picture
        // without a place is hidden and keeps its last position.
        if (m_Places.PpeItems[i]) place(m_PpeButtons[i], *m_Places.PpeItems[i]);
        m_PpeButtons[i]->Show(m_Places.PpeItems[i].has_value());
    }
    for (int i = 0; i < kActivityButtons; ++i) place(m_ActivityButtons[i], m_Places.Activities[i]);
    place(m_OptionsButton, m_Places.Options);
    place(m_LabelButton, m_Places.Label);
    place(m_PlotsButton, m_Places.DataLogPlots);
}

// For changes that can move anything on the screen. The picture is marked stale before the update,
// because UpdateNow paints at once and would otherwise copy the old one.
void CActivityScreen::RefreshLayout() {
    ComputePanels();
    PlaceButtons();
    UpdateTitle();
    m_bBackingStale = true;
    Refresh();
    UpdateNow();
}

void CActivityScreen::UpdateTitle() {
    if (ActivityScreenHost* host = Host()) host->UpdateWindowTitle();
}

void CActivityScreen::UpdateNow() { Update(); }

void CActivityScreen::SetCurrentValues(HistoryRecord record) {
    // Stored ahead of the tests below, so the values are used whether the header is updated now or
    // the picture is drawn later.
    m_CurrentValues = record;
    // Hidden, or not painted yet since the last change of size or settings:
    // the next paint draws the whole picture with these values.
    if (!IsShownOnScreen() || m_bBackingStale || !m_Backing.IsOk() || m_Backing.GetSize() != GetClientSize()) return;
    UpdateHeader();
    UpdateNow();
}

// The rectangle limits what the window repaints, not what is redrawn: the next paint makes the
// whole backing picture again. Several calls in a row therefore cost one redraw.
void CActivityScreen::Invalidate(const PixelRect& rect) {
    m_bBackingStale = true;
    RefreshRect(ToWxRect(rect), false);
}

void CActivityScreen::OnSize(wxSizeEvent& event) {
    ComputePanels();
    PlaceButtons();
    UpdateTitle();
    m_bBackingStale = true;
    Refresh();
    event.Skip();
}

void CActivityScreen::OnCloseWindow(wxCloseEvent& event) {
    // The screen lives as long as the frame: its own close does nothing.
    if (event.CanVeto()) event.Veto();
}

void CActivityScreen::OnShow(wxShowEvent& event) {
    event.Skip();
    // A hidden screen keeps no picture: the next paint draws it whole.
    if (!event.IsShown()) {
        // Frees the memory while hidden: at 24 bits a 1920 by 1080 picture takes about 6 MB.
        // SetCurrentValues finds no valid bitmap then and leaves the header alone.
        m_Backing = wxNullBitmap;
        m_bBackingStale = true;
    }
}

// Fonts are made on first use of a height and kept, since the same few heights are asked for on
// each redraw and each text measurement.
const wxFont& CActivityScreen::Font(int pixelHeight) {
    auto found = m_Fonts.find(pixelHeight);
    if (found == m_Fonts.end()) found = m_Fonts.emplace(pixelHeight, MakePixelFont(kFace, pixelHeight)).first;
    return found->second;
}

// Draws a fresh picture and leaves the backing bitmap and its header records alone. The buttons
// are child windows and are not in it. A zero-sized client area gives 1 by 1, because a bitmap
// cannot have a side of 0.
wxBitmap CActivityScreen::RenderBitmap() {
    const wxSize size = GetClientSize();
    wxBitmap bitmap(std::max(size.GetWidth(), 1), std::max(size.GetHeight(), 1), 24);
    wxMemoryDC dc(bitmap);
    DrawScreen(dc, false, wxRect(size));
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void CActivityScreen::DrawBacking() {
    const wxSize size = GetClientSize();
    const wxSize made(std::max(size.GetWidth(), 1), std::max(size.GetHeight(), 1));
    // The bitmap is made again only when the size changed.
    if (!m_Backing.IsOk() || m_Backing.GetSize() != made) m_Backing = wxBitmap(made, 24);
    wxMemoryDC dc(m_Backing);
    DrawScreen(dc, false, wxRect(size));
    // Remembers what the header now shows and where, for UpdateHeader to compare with. The layout
    // measures text, so it is made while the bitmap is still selected into the context.
    m_DrawnHeader = MakeHeaderTexts();
    m_DrawnItems = LayoutHeader(dc, m_DrawnHeader, PixelRect{0, 0, size.GetWidth(), size.GetHeight()});
    dc.SelectObject(wxNullBitmap);
    m_bBackingStale = false;
}

void CActivityScreen::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // The size is compared as well as the flag, so a picture of another size is never copied to
    // the window.
    if (m_bBackingStale || !m_Backing.IsOk() || m_Backing.GetSize() != GetClientSize()) DrawBacking();
    dc.DrawBitmap(m_Backing, 0, 0, false);
}

// Needs m_Panels and m_Places to be up to date. The panel colours go down first and the text after
// them, with a transparent text background so that the colour shows between the letters.
void CActivityScreen::DrawScreen(wxDC& dc, bool /*flag*/, const wxRect& client) {
    DisableAntialiasing(dc);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    FillRect(dc, m_Panels.Ppe, kPpePanelColour);
    FillRect(dc, m_Panels.Activities, kActivitiesPanelColour);
    FillRect(dc, m_Panels.Contact, kContactColour);
    // wxRect's right and bottom are the last pixels inside, PixelRect's lie one past them: a width
    // of 800 gives GetRight() 799 and right 800.
    const PixelRect clientRect{client.GetLeft(), client.GetTop(), client.GetRight() + 1, client.GetBottom() + 1};
    DrawHeaderPart(dc, LayoutHeader(dc, MakeHeaderTexts(), clientRect), m_Panels.Header, clientRect);
    DrawPpePanel(dc);
    DrawActivitiesPanel(dc);
    DrawContactPanel(dc);
}

// Gathers the header's texts in one value, so that two states can be compared with ==. Without a
// host they stay at their defaults, and a shown time of 0 gives an empty date.
CActivityScreen::HeaderTexts CActivityScreen::MakeHeaderTexts() const {
    HeaderTexts texts;
    ActivityScreenHost* host = Host();
    if (host == nullptr) return texts;
    const DayHistoryStore& history = *host->GetHistory();
    const StationInfo stationInfo = host->GetStation();
    const std::int64_t shown = history.m_tHistoryShown;
    texts.Station = {platform::Format("Station ID %d", stationInfo.StationID), stationInfo.Name,
                     shown != 0 ? platform::FormatTime("%B %d, %Y", platform::LocalTime(shown)) : ""};
    texts.Values = CurrentValueTexts(m_CurrentValues, host->IsMonitoringRunning(), history.m_Units);
    return texts;
}

// Makes 23 items in a fixed order: 3 station lines, the 2 words at the left of the values, then
// circle, value and unit for each of 6 values. UpdateHeader pairs old and new items by index, so
// empty texts get an item too and the order must not depend on the content.
std::vector<CActivityScreen::HeaderItem> CActivityScreen::LayoutHeader(wxDC& dc, const HeaderTexts& texts,
                                                                       const PixelRect& client) {
    std::vector<HeaderItem> items;
    if (Host() == nullptr) return items;
    const ActivityHeaderLayout layout = LayoutActivityHeader(client, IsStationViewer());
    const auto text = [&](const std::string& content, int fontHeight, int x, int y, bool centred) {
        dc.SetFont(Font(fontHeight));
        const wxSize extent = dc.GetTextExtent(Utf8(content));
        HeaderItem item;
        item.Content = content;
        item.FontHeight = fontHeight;
        // x is the centre or the right edge: a text 40 wide at x = 200 starts at 180 when centred
        // and at 160 otherwise.
        item.X = centred ? x - extent.GetWidth() / 2 : x - extent.GetWidth();
        item.Y = y;
        item.Covers = PixelRect{item.X - kInkMargin, y - kInkMargin, item.X + extent.GetWidth() + kInkMargin,
                                y + extent.GetHeight() + kInkMargin};
        items.push_back(std::move(item));
    };
    for (int k = 0; k < 3; ++k) {
        text(texts.Station[k], ActivityScreenFont::kStation, layout.StationCentreX, kStationTextY[k], true);
    }
    text("Current", ActivityScreenFont::kValue, layout.CurrentRightX, kCurrentTextY, false);
    text("Values", ActivityScreenFont::kValue, layout.CurrentRightX, kValuesTextY, false);
    for (int i = 0; i < 6; ++i) {
        const PixelRect& c = layout.Circles[i];
        // Pushed before its value and unit, because items are drawn in list order and the texts
        // must lie on top of the circle.
        HeaderItem circle;
        circle.What = HeaderItem::Circle;
        circle.Colour = i;
        circle.Covers = PixelRect{c.left - 1, c.top - 1, c.right + 1, c.bottom + 1};
        items.push_back(circle);
        const int centre = c.left + c.Width() / 2;
        text(texts.Values[i].Value, ActivityScreenFont::kValue, centre, kValueTextY, true);
        text(texts.Values[i].Unit, ActivityScreenFont::kUnit, centre, kUnitTextY, true);
    }
    return items;
}

// Repaints one clipped part of the header from the background up: colour, logo, then the items
// that touch the clip. Filling first wipes old text, so the same routine serves the full drawing
// and the small updates.
void CActivityScreen::DrawHeaderPart(wxDC& dc, const std::vector<HeaderItem>& items, const PixelRect& clip,
                                     const PixelRect& client) {
    wxDCClipper clipper(dc, ToWxRect(clip));
    DisableAntialiasing(dc);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    FillRect(dc, m_Panels.Header, kHeaderColour);
    if (m_Logo.IsOk()) dc.DrawBitmap(m_Logo, client.left, client.top, true);
    dc.SetTextForeground(*wxWHITE);
    for (const HeaderItem& item : items) {
        if (!item.Covers.Intersects(clip)) continue;
        if (item.What == HeaderItem::Circle) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(ToColour(kValueCircleColours[static_cast<std::size_t>(item.Colour)])));
            // Takes off the one-pixel border that LayoutHeader put around the circle in Covers.
            dc.DrawEllipse(ToWxRect(PixelRect{item.Covers.left + 1, item.Covers.top + 1, item.Covers.right - 1,
                                              item.Covers.bottom - 1}));
        } else if (!item.Content.empty()) {
            DrawTextAt(dc, item.Content, Font(item.FontHeight), item.X, item.Y);
        }
    }
}

// Draws into the existing backing bitmap, so that bitmap must be valid, current and of the
// client's size; SetCurrentValues checks this before the call. m_LastHeaderUpdate holds the parts
// redrawn by the latest call and ends up empty when the texts are unchanged.
void CActivityScreen::UpdateHeader() {
    const HeaderTexts now = MakeHeaderTexts();
    m_LastHeaderUpdate.clear();
    if (now == m_DrawnHeader) return;
    const wxSize size = GetClientSize();
    const PixelRect client{0, 0, size.GetWidth(), size.GetHeight()};
    wxMemoryDC dc(m_Backing);
    const std::vector<HeaderItem>& before = m_DrawnItems;
    std::vector<HeaderItem> after = LayoutHeader(dc, now, client);
    // Items come in the same order for any texts: a changed text is
    // redrawn over the pixels of its old and its new text (and the circle
    // under it).
    std::vector<PixelRect> changed;
    for (std::size_t k = 0; k < after.size() && k < before.size(); ++k) {
        if (after[k].Content == before[k].Content && after[k].Covers == before[k].Covers) continue;
        // Both rectangles are needed: when 100 becomes 99 the old text is wider, and redrawing the
        // new one's area alone would leave the edges of the old digits.
        PixelRect r = Union(before[k].Covers, after[k].Covers);
        for (const HeaderItem& item : after) {
            if (item.What == HeaderItem::Circle && item.Covers.Intersects(r)) r = Union(r, item.Covers);
        }
        changed.push_back(r);
    }
    for (const PixelRect& r : changed) {
        const PixelRect inside{std::max(r.left, client.left), std::max(r.top, client.top),
                               std::min(r.right, client.right), std::min(r.bottom, m_Panels.Header.bottom)};
        if (inside.IsEmpty()) continue;
        DrawHeaderPart(dc, after, inside, client);
        RefreshRect(ToWxRect(inside), false);
        m_LastHeaderUpdate.push_back(inside);
    }
    dc.SelectObject(wxNullBitmap);
    // The records change together with the bitmap; left old, the next call would compare against
    // texts that are no longer in the picture.
    m_DrawnHeader = now;
    m_DrawnItems = std::move(after);
}

void CActivityScreen::DrawPpePanel(wxDC& dc) {
    const ActivityScreenHost* host = Host();
    if (host == nullptr) return;
    const PPESettings ppe = host->GetPPE();
    wxDCClipper clip(dc, ToWxRect(m_Panels.Ppe));
    const PpePanelLayout layout = LayoutPpePanel(m_Panels, m_Places);
    dc.SetTextForeground(ToColour(kTitleRed));
    DrawTextAt(dc, "PPE REQUIREMENTS", Font(ActivityScreenFont::kPpeTitle), layout.TitleX, layout.TitleY);
    dc.SetTextForeground(*wxBLACK);
    for (const PpePanelLayout::Name& name : layout.Names) {
        DrawTextAt(dc, GetPpeName(ppe, name.Id).value_or(""), Font(ActivityScreenFont::kPpeName), name.X, name.Y);
    }
    if (layout.NoneAt) DrawTextAt(dc, "NONE", Font(ActivityScreenFont::kPpeName), (*layout.NoneAt)[0], (*layout.NoneAt)[1]);
    dc.SetTextForeground(ToColour(kTitleRed));
    DrawTextAt(dc, "SPECIAL NOTES", Font(ActivityScreenFont::kNotesTitle), layout.NotesTitleX, layout.NotesTitleY);

    const std::string notes = JoinNotesLines(ppe);
    // The lambda's return type is written out on purpose: without it the lambda would return a
    // copy of the font, and the reference handed on by std::function would point to a destroyed
    // object.
    const DcTextMeasure measure(dc, [this](int height) -> const wxFont& { return Font(height); });
    const PixelRect& r = layout.NotesRect;
    // The notes are wrapped with the same height and measure that were used for fitting, so the
    // lines agree with the fit. The clip below cuts off whatever still runs past the rectangle.
    const int font = FitNotesFontHeight(notes, r, measure);
    const int lineHeight = measure.LineHeight(font);
    wxDCClipper notesClip(dc, ToWxRect(r));
    dc.SetTextForeground(*wxBLACK);
    int y = r.top;
    for (const std::string& line : WrapText(notes, r.Width(), font, measure)) {
        DrawTextAt(dc, line, Font(font), r.left, y);
        y += lineHeight;
    }
}

void CActivityScreen::DrawActivitiesPanel(wxDC& dc) {
    ActivityScreenHost* host = Host();
    if (host == nullptr) return;
    wxDCClipper clip(dc, ToWxRect(m_Panels.Activities));
    const ActivitiesPanelLayout layout = LayoutActivitiesPanel(m_Panels, m_Places);
    dc.SetTextForeground(*wxWHITE);
    DrawCentred(dc, kActivitiesTitle, Font(ActivityScreenFont::kActivitiesTitle), layout.CentreX, layout.TitleY);
    for (int k = 0; k < 2; ++k) {
        DrawCentred(dc, kActivitiesHint[k], Font(ActivityScreenFont::kActivitiesHint), layout.CentreX, layout.HintY[k]);
    }
    // One index ties together the button, its bit in the history, its fallback tip and the place
    // of its label.
    for (int i = 0; i < kActivityButtons; ++i) {
        std::string label = host->GetHistory()->GetActivityName(ActivityButtonBit(i)).value_or("");
        // A station that never had a label for activity 32 still names its button.
        if (label.empty()) label = kActivityTips[i];
        DrawCentred(dc, label, Font(ActivityScreenFont::kActivityLabel), layout.LabelAt[i][0], layout.LabelAt[i][1]);
    }
}

void CActivityScreen::DrawContactPanel(wxDC& dc) {
    const ActivityScreenHost* host = Host();
    if (host == nullptr) return;
    wxDCClipper clip(dc, ToWxRect(m_Panels.Contact));
    const ContactLayout layout = LayoutContactStrip(m_Panels);
    dc.SetTextForeground(*wxWHITE);
    DrawCentred(dc, kContactTitle, Font(ActivityScreenFont::kContactTitle), layout.CentreX, layout.TitleY);
    const DcTextMeasure measure(dc, [this](int height) -> const wxFont& { return Font(height); });
    const PixelRect& r = layout.TextRect;
    wxDCClipper textClip(dc, ToWxRect(r));
    // Unlike the notes, the contact text has a fixed height, so lines that do not fit are cut off
    // by the clip.
    const int font = ActivityScreenFont::kContactText;
    const int lineHeight = measure.LineHeight(font);
    int y = r.top;
    for (const std::string& line : WrapText(JoinContactLines(host->GetPPE()), r.Width(), font, measure)) {
        DrawCentred(dc, line, Font(font), layout.CentreX, y);
        y += lineHeight;
    }
}

// --- commands ---

void CActivityScreen::OnButton(wxCommandEvent& event) {
    const int id = event.GetId();
    // The activity buttons share one handler and are recognised by their id range; the others have
    // a case each.
    if (id >= IdActivityFirst && id < IdActivityFirst + kActivityButtons) {
        OnActivityButton(id);
        return;
    }
    switch (id) {
    case IdActivityOptions: OnActivityOptions(); break;
    case IdEditActivityLabel: OnEditActivityLabel(); break;
    case IdEditPpe: OnEditPpe(); break;
    case IdShowDataLogPlots: OnShowDataLogPlots(); break;
    default: break;  // the PPE pictures send nothing that is handled
    }
}

// Toggles one activity. The button's latch decides the direction, and latch and history mask are
// changed together: a change to one alone would make the next press act on the wrong state.
void CActivityScreen::OnActivityButton(int id) {
    ActivityScreenHost* host = Host();
    CToolBtn* button = GetButton(id);
    if (host == nullptr || button == nullptr) return;
    const std::int32_t bit = ActivityButtonBit(id - IdActivityFirst);
    if (button->IsLatched()) {
        button->ReleaseLatch();
        SetActivityRunning(*host->GetHistory(), bit, false);
    } else {
        button->LatchDown();
        SetActivityRunning(*host->GetHistory(), bit, true);
    }
}

void CActivityScreen::OnActivityOptions() {
    ActivityScreenHost* host = Host();
    if (host == nullptr) return;
    // The dialog works on a copy, so Cancel leaves the host's options as they were. The host gets
    // the new options before the panel is redrawn and before the configuration is saved.
    RevertToActivityOptions options = host->GetRevertToActivity();
    CActivityOptionsDialog dialog(this, &options.Enable, &options.TimeoutSecs);
    if (dialog.ShowModal() != wxID_OK) return;
    host->SetRevertToActivity(options);
    PlaceButtons();
    Invalidate(m_Panels.Activities);
    host->SaveConfiguration();
}

void CActivityScreen::OnEditActivityLabel() {
    ActivityScreenHost* host = Host();
    if (host == nullptr) return;
    std::string label = host->GetOtherLabel();
    CEditActivityLabelDialog dialog(this, &label, host->GetProfilePath());
    // On Cancel the edited local copy is dropped, with no redraw and no save.
    if (dialog.ShowModal() != wxID_OK) return;
    host->SetOtherLabel(label);
    Invalidate(m_Panels.Activities);
    host->SaveConfiguration();
}

void CActivityScreen::OnEditPpe() {
    ActivityScreenHost* host = Host();
    if (host == nullptr) return;
    PPESettings ppe = host->GetPPE();
    CEditPPEDialog dialog(this, &ppe);
    if (dialog.ShowModal() != wxID_OK) return;
    host->SetPPE(ppe);
    // The PPE settings decide which pictures have a place, and the panel's names are laid out from
    // the same places, so the buttons are placed after SetPPE and before the repaint.
    PlaceButtons();
    Invalidate(m_Panels.Ppe);
    // The contact lines come from the PPE settings too, so the strip at the other panel has to be
    // repainted as well.
    Invalidate(m_Panels.Contact);
    host->SaveConfiguration();
}

void CActivityScreen::OnShowDataLogPlots() {
    if (ActivityScreenHost* host = Host()) host->ShowTimeHistoryView();
}
