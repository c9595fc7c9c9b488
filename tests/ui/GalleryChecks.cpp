#include "tests/ui/GalleryChecks.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/control.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/tglbtn.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace vantorel::test {

namespace {

std::string RectText(const wxRect& r) {
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + ")";
}

// The bars a frame places around its client area, not in it.
bool IsFrameBar(const wxWindow& window) {
    return wxDynamicCast(&window, wxMenuBar) != nullptr || wxDynamicCast(&window, wxToolBar) != nullptr ||
           wxDynamicCast(&window, wxStatusBar) != nullptr;
}

// Windows whose children are laid out by the program: panels, plain windows,
// static boxes and the pages of a notebook. A control of the toolkit's own
// (a grid cell editor's parts, a date picker's button) lays out its inside
// itself and is checked as one piece.
bool HoldsProgramLayout(const wxWindow& window) {
    if (wxDynamicCast(&window, wxStaticBox) != nullptr) return true;
    if (wxDynamicCast(&window, wxBookCtrlBase) != nullptr) return true;
    return wxDynamicCast(&window, wxControl) == nullptr;
}

// The children drawn in a window's client area now.
std::vector<const wxWindow*> ShownChildren(const wxWindow& parent) {
    std::vector<const wxWindow*> children;
    // A book shows one page; the others may count themselves shown.
    if (const auto* book = wxDynamicCast(&parent, wxBookCtrlBase)) {
        if (book->GetCurrentPage() != nullptr) children.push_back(book->GetCurrentPage());
        return children;
    }
    for (const wxWindow* child : parent.GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || IsFrameBar(*child)) continue;
        const wxSize size = child->GetSize();
        if (size.x <= 0 || size.y <= 0) continue;
        children.push_back(child);
    }
    return children;
}

// Texts that shorten themselves by design.
bool Ellipsizes(const wxWindow& text) {
    return text.HasFlag(wxST_ELLIPSIZE_START) || text.HasFlag(wxST_ELLIPSIZE_MIDDLE) ||
           text.HasFlag(wxST_ELLIPSIZE_END);
}

// The room the lines of a label take in the control's font, pixels.
wxSize TextExtent(const wxWindow& control, const wxString& text) {
    wxSize extent;
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        int w = 0, h = 0;
        control.GetTextExtent(line.empty() ? wxString("Ag") : line, &w, &h);
        if (!line.empty()) extent.x = std::max(extent.x, w);
        extent.y += h;
    }
    return extent;
}

// The room a control needs to show its whole text, or an empty size when it
// draws no text of its own that could be cut.
wxSize RoomForText(const wxWindow& control) {
    const wxString label = wxControl::RemoveMnemonics(control.GetLabel());
    if (label.empty()) return wxSize();
    if (wxDynamicCast(&control, wxStaticText) != nullptr) {
        if (Ellipsizes(control)) return wxSize();
        return TextExtent(control, label);
    }
    // A check box or radio button needs its mark beside the text: the size
    // the toolkit asks for it.
    if (wxDynamicCast(&control, wxCheckBox) != nullptr || wxDynamicCast(&control, wxRadioButton) != nullptr) {
        return control.GetBestSize();
    }
    // A button's text alone, as its frame may be drawn tighter by design.
    if (wxDynamicCast(&control, wxButton) != nullptr || wxDynamicCast(&control, wxToggleButton) != nullptr) {
        return TextExtent(control, label);
    }
    return wxSize();
}

void CheckText(const wxWindow& control, std::vector<LayoutFault>& faults) {
    const wxSize need = RoomForText(control);
    if (need.x <= 0) return;
    const wxSize has = control.GetSize();
    // A pixel of rounding either way is no cut.
    if (has.x + 1 < need.x || has.y + 1 < need.y) {
        faults.push_back({kClippedText, DescribeControl(control) + " needs " + std::to_string(need.x) + "x" +
                                            std::to_string(need.y)});
    }
}

void CheckChildren(const wxWindow& parent, std::vector<LayoutFault>& faults) {
    const std::vector<const wxWindow*> children = ShownChildren(parent);
    // A scrolled window's children reach past what it shows by design; a
    // book's pages are placed by the book.
    const bool scrolled = dynamic_cast<const wxScrollHelperBase*>(&parent) != nullptr;
    const bool book = wxDynamicCast(&parent, wxBookCtrlBase) != nullptr;
    const wxRect room(parent.GetClientSize());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const wxWindow& child = *children[i];
        const wxRect rect = child.GetRect();
        if (!scrolled && !book && !room.Contains(rect)) {
            faults.push_back({kOutsideParent, DescribeControl(child) + " in " + DescribeControl(parent) +
                                                  " of client size " + RectText(room)});
        }
        if (!book) {
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                const wxWindow& other = *children[j];
                const wxRect otherRect = other.GetRect();
                if (!rect.Intersects(otherRect)) continue;
                // A static box is drawn around the controls it groups: they
                // lie wholly inside it; one across its edge is wrong.
                if (wxDynamicCast(&child, wxStaticBox) != nullptr && rect.Contains(otherRect)) continue;
                if (wxDynamicCast(&other, wxStaticBox) != nullptr && otherRect.Contains(rect)) continue;
                faults.push_back({kOverlappingSiblings, DescribeControl(child) + " and " + DescribeControl(other)});
            }
        }
        CheckText(child, faults);
        if (HoldsProgramLayout(child)) CheckChildren(child, faults);
    }
}

}  // namespace

std::string DescribeControl(const wxWindow& control) {
    std::string text = control.GetClassInfo() != nullptr ? wxString(control.GetClassInfo()->GetClassName()).ToStdString() : "window";
    wxString label = wxControl::RemoveMnemonics(control.GetLabel());
    label.Replace("\n", " ");
    if (label.empty()) label = control.GetName();
    if (label.length() > 40) label = label.Left(37) + "...";
    if (!label.empty()) text += " \"" + label.ToStdString(wxConvUTF8) + "\"";
    return text + " " + RectText(control.GetRect());
}

wxRect ScreenOf(const wxWindow& window) {
    const int index = wxDisplay::GetFromWindow(&window);
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
}

std::vector<LayoutFault> CheckWindowLayout(const wxTopLevelWindow& window, const wxRect& screen) {
    std::vector<LayoutFault> faults;
    const wxRect onScreen = window.GetScreenRect();
    if (!screen.Contains(onScreen)) {
        faults.push_back({kOffScreen, "window " + RectText(onScreen) + " on screen " + RectText(screen)});
    }
    CheckChildren(window, faults);
    return faults;
}

}  // namespace vantorel::test
