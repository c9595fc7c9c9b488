// The gallery's layout checks on little dialogs broken on purpose, each in one
// way, and on one laid out right with everything the checks must let be:
// hidden controls, a notebook's other pages, a static box round its
// controls, a scrolled window's children past its visible part, a label
// that shortens itself.

#include "tests/ui/GalleryChecks.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>

using vantorel::test::CheckWindowLayout;
using vantorel::test::LayoutFault;
using vantorel::test::PumpEvents;
using vantorel::test::ScreenOf;

namespace {

// A 420 x 420 dialog at (100, 100) with a panel that fills it, the panel
// filled by build, shown, checked.
std::vector<LayoutFault> FaultsOf(const std::function<void(wxDialog&, wxPanel&)>& build,
                                  wxPoint where = wxPoint(100, 100)) {
    wxDialog dialog(nullptr, wxID_ANY, "Fixture", where, wxSize(420, 420));
    auto* panel = new wxPanel(&dialog);
    build(dialog, *panel);
    dialog.Show();
    PumpEvents(50);
    std::vector<LayoutFault> faults = CheckWindowLayout(dialog, ScreenOf(dialog));
    dialog.Hide();
    return faults;
}

std::string Describe(const std::vector<LayoutFault>& faults) {
    std::string text;
    for (const LayoutFault& fault : faults) text += fault.check + ": " + fault.detail + "\n";
    return text;
}

struct BrokenDialog {
    const char* name;
    std::function<void(wxDialog&, wxPanel&)> build;
    const char* check;
    wxPoint where = wxPoint(100, 100);
};

}  // namespace

TEST(GalleryChecks, EachBrokenDialogShowsItsOneFault) {
    const BrokenDialog cases[] = {
        {"a label cut short",
         [](wxDialog&, wxPanel& d) {
             new wxStaticText(&d, wxID_ANY, "A label far longer than its room", wxPoint(10, 10),
                              wxSize(60, 20), wxST_NO_AUTORESIZE);
         },
         vantorel::test::kClippedText},
        {"a check box narrower than its text",
         [](wxDialog&, wxPanel& d) {
             new wxCheckBox(&d, wxID_ANY, "Enable the long option", wxPoint(10, 10), wxSize(50, 24));
         },
         vantorel::test::kClippedText},
        {"two buttons on top of each other",
         [](wxDialog&, wxPanel& d) {
             new wxButton(&d, wxID_ANY, "One", wxPoint(10, 10), wxSize(90, 34));
             new wxButton(&d, wxID_ANY, "Two", wxPoint(60, 20), wxSize(90, 34));
         },
         vantorel::test::kOverlappingSiblings},
        {"a control across a static box's edge",
         [](wxDialog&, wxPanel& d) {
             new wxStaticBox(&d, wxID_ANY, "Group", wxPoint(10, 10), wxSize(200, 100));
             new wxTextCtrl(&d, wxID_ANY, "", wxPoint(150, 40), wxSize(120, 30));
         },
         vantorel::test::kOverlappingSiblings},
        {"a button past its panel's edge",
         [](wxDialog&, wxPanel& d) {
             auto* panel = new wxPanel(&d, wxID_ANY, wxPoint(0, 0), wxSize(150, 100));
             new wxButton(panel, wxID_ANY, "Far", wxPoint(100, 70), wxSize(90, 34));
         },
         vantorel::test::kOutsideParent},
        {"a dialog past the screen's right edge", [](wxDialog&, wxPanel&) {}, vantorel::test::kOffScreen,
         wxPoint(wxDisplay(0u).GetGeometry().GetRight() - 150, 100)},
    };
    for (const BrokenDialog& broken : cases) {
        const std::vector<LayoutFault> faults = FaultsOf(broken.build, broken.where);
        ASSERT_EQ(faults.size(), 1u) << broken.name << "\n" << Describe(faults);
        EXPECT_EQ(faults.front().check, broken.check) << broken.name << "\n" << Describe(faults);
    }
}

TEST(GalleryChecks, ARightDialogHasNoFaultAndHiddenOrScrolledChildrenCountNot) {
    const std::vector<LayoutFault> faults = FaultsOf([](wxDialog&, wxPanel& d) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        // Controls inside a static box of their own.
        auto* group = new wxStaticBoxSizer(wxVERTICAL, &d, "Group");
        group->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, "Inside the box"), 0, wxALL, 4);
        group->Add(new wxCheckBox(group->GetStaticBox(), wxID_ANY, "Checked"), 0, wxALL, 4);
        top->Add(group, 0, wxEXPAND | wxALL, 6);
        // An old-style box: its controls are its siblings, wholly inside it.
        auto* panel = new wxPanel(&d, wxID_ANY, wxDefaultPosition, wxSize(380, 60));
        new wxStaticBox(panel, wxID_ANY, "Siblings", wxPoint(2, 2), wxSize(370, 54));
        new wxTextCtrl(panel, wxID_ANY, "", wxPoint(12, 22), wxSize(100, 28));
        // A control hidden on top of another.
        (new wxButton(panel, wxID_ANY, "Hidden", wxPoint(20, 22), wxSize(90, 30)))->Hide();
        top->Add(panel, 0, wxALL, 6);
        // A notebook: the page not shown has a control past its edge.
        auto* book = new wxNotebook(&d, wxID_ANY, wxDefaultPosition, wxSize(380, 80));
        auto* first = new wxPanel(book);
        new wxStaticText(first, wxID_ANY, "First page", wxPoint(4, 4));
        auto* second = new wxPanel(book);
        new wxButton(second, wxID_ANY, "Far away", wxPoint(900, 900));
        book->AddPage(first, "First");
        book->AddPage(second, "Second");
        book->SetMinSize(wxSize(380, 80));
        top->Add(book, 0, wxALL, 6);
        // A scrolled window whose child reaches past what it shows.
        auto* scrolled = new wxScrolledWindow(&d, wxID_ANY, wxDefaultPosition, wxSize(380, 60));
        new wxButton(scrolled, wxID_ANY, "Below", wxPoint(4, 60), wxSize(90, 30));
        scrolled->SetVirtualSize(380, 200);
        scrolled->SetScrollRate(5, 5);
        top->Add(scrolled, 0, wxALL, 6);
        // A label that shortens itself.
        top->Add(new wxStaticText(&d, wxID_ANY, "A label that ends in an ellipsis when it has no room",
                                  wxDefaultPosition, wxSize(80, -1), wxST_ELLIPSIZE_END | wxST_NO_AUTORESIZE),
                 0, wxALL, 6);
        d.SetSizer(top);
        d.Layout();
    });
    EXPECT_TRUE(faults.empty()) << Describe(faults);
}
