#pragma once
// What the plot options sheet's window tests check on each page: the sheet
// gives every page at least its best size, no control is given less than its
// own best size, no two controls of a page overlap, every text lies inside its
// control, and the sheet opens inside the screen.

#include "plotwindows/PlotOptionsSheet.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantorel::test {

inline void ExpectPageFits(wxWindow* page, const std::string& where) {
    const wxSize best = page->GetBestSize();
    EXPECT_GE(page->GetSize().x, best.x) << where << ": the page is narrower than its content";
    EXPECT_GE(page->GetSize().y, best.y) << where << ": the page is lower than its content";
    std::vector<wxWindow*> shown;
    for (wxWindow* child : page->GetChildren()) {
        if (child->IsShown()) shown.push_back(child);
    }
    for (wxWindow* child : shown) {
        const std::string name = where + " control " + std::to_string(child->GetId()) + " \"" +
                                 child->GetLabel().utf8_string() + "\"";
        EXPECT_TRUE(wxRect(page->GetClientSize()).Contains(child->GetRect())) << name << " leaves its page";
        const bool labelled = dynamic_cast<wxStaticText*>(child) != nullptr ||
                              dynamic_cast<wxCheckBox*>(child) != nullptr ||
                              dynamic_cast<wxRadioButton*>(child) != nullptr ||
                              dynamic_cast<wxButton*>(child) != nullptr;
        if (labelled) {
            // The control's own best size holds its text and its indicator.
            EXPECT_GE(child->GetSize().x, child->GetBestSize().x) << name << " is clipped";
            const wxSize text = child->GetTextExtent(wxStripMenuCodes(child->GetLabel()));
            EXPECT_LE(text.x, child->GetSize().x) << name << ": its text runs out of it";
        }
        if (auto* edit = dynamic_cast<wxTextCtrl*>(child)) {
            // The entry's frame and padding around the text it shows.
            EXPECT_LE(edit->GetSizeFromText(edit->GetValue()).x, edit->GetSize().x) << name << ": \"" << edit->GetValue().utf8_string()
                                                         << "\" does not fit its edit";
        }
    }
    for (std::size_t a = 0; a < shown.size(); ++a) {
        for (std::size_t b = a + 1; b < shown.size(); ++b) {
            EXPECT_FALSE(shown[a]->GetRect().Intersects(shown[b]->GetRect()))
                << where << ": controls " << shown[a]->GetId() << " \"" << shown[a]->GetLabel().utf8_string()
                << "\" and " << shown[b]->GetId() << " \"" << shown[b]->GetLabel().utf8_string() << "\" overlap";
        }
    }
}

// Shows the sheet, checks each page and saves a picture of each as
// <prefix>-<page>.png.
inline void ExpectEverySheetPageFits(CPlotOptionsMain& sheet, const std::string& prefix) {
    sheet.Show();
    PumpEvents(100);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(screen.Contains(sheet.GetScreenRect())) << "the sheet leaves the screen";
    for (int page = 0; page < sheet.GetPageCount(); ++page) {
        sheet.GetBookCtrl()->ChangeSelection(static_cast<std::size_t>(page));
        PumpEvents(50);
        const std::string name = prefix + "-" + std::to_string(page);
        ExpectPageFits(sheet.GetOptionsPage(page), name);
        SaveWindowPng(&sheet, name);
    }
    sheet.Hide();
}

}  // namespace vantorel::test
