// The spectral data value list: headers, rows, scrolling, its picture, and
// its close box that asks the owner.

#include "plotwindows/DataView.h"

#include "platform/Text.h"
#include "tests/plots/SpectrumFixture.h"
#include "tests/ui/WindowTestSupport.h"

#include <gtest/gtest.h>

using vantorel::test::PumpEvents;
using vantorel::test::PumpUntil;
using vantorel::test::SaveWindowPng;
using vantorel::test::TestSpectrum;

// One test takes a real list window, a child of a plain owner frame, through its life: opening,
// paging, a change of analysers and closing. The two spectra get the same tone and differ only in
// amplitude scale, so the list starts with two value columns and later falls back to one. Closing
// runs through the owner, whose handler destroys the list and clears the pointer the test waits
// on.
TEST(DataViewWindow, RowsScrollingAndClosing) {
    TestSpectrum db({.fftSize = 1024, .rate = 48000, .ampScale = 1});
    TestSpectrum linear({.fftSize = 1024, .rate = 48000, .ampScale = 0});
    db.AnalyseTone(1000.0, 8000.0);
    linear.AnalyseTone(1000.0, 8000.0);
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(20, 20), wxSize(600, 400));
    owner->Show();
    CDataView* list = nullptr;
    int closings = 0;
    // The list is not deleted by the test itself. Clearing the pointer here is what ends the wait
    // after Close().
    owner->Bind(wxEVT_VANTOREL_DATA_VIEW_CLOSING, [&](wxCommandEvent& e) {
        ++closings;
        EXPECT_EQ(e.GetEventObject(), list);
        list->Destroy();
        list = nullptr;
    });
    list = new CDataView(owner, wxPoint(100, 100), &db.Data(), &linear.Data(), 0);
    list->Show();
    EXPECT_TRUE(PumpUntil([&] { return list->GetSize() == wxSize(234, 218); }, 5000));
    EXPECT_EQ(list->GetTitle(), "Spectral Data");
    EXPECT_EQ(list->GetSize(), wxSize(234, 218));
    EXPECT_EQ(list->Headers().first, "dB");
    std::vector<DataViewRow> rows = list->Rows();
    ASSERT_FALSE(rows.empty());
    const int first = static_cast<int>(db.Data().GetFirstBin());
    EXPECT_EQ(rows[0].frequency, platform::Format("%3.4f", static_cast<double>(db.Data().BinToFrequency(first))));
    EXPECT_FALSE(rows[0].value2.empty());
    SaveWindowPng(list, "data-view");

    list->ScrollTo(ScrollCode::PageForward);
    // A page is 12 rows at this window size, so the top row moves from bin first to bin first +
    // 12.
    EXPECT_EQ(list->GetScrollPosition(), 12);
    EXPECT_EQ(list->Rows()[0].frequency,
              platform::Format("%3.4f", static_cast<double>(db.Data().BinToFrequency(first + 12))));
    list->ScrollTo(ScrollCode::PageBack);
    EXPECT_EQ(list->GetScrollPosition(), 0);
    // A thumb position far past the end is held at the largest scroll position for the client
    // height.
    list->ScrollTo(ScrollCode::Thumb, 100000);
    EXPECT_EQ(list->GetScrollPosition(), DataViewScrollMax(&db.Data(), list->GetClientSize().y));

    // New analysers: one trace, the second column goes.
    list->SetSpectralData(&linear.Data(), nullptr);
    EXPECT_EQ(list->Headers().first, "level");
    EXPECT_TRUE(list->Rows().empty() || list->Rows()[0].value2.empty());

    list->Close();
    ASSERT_TRUE(PumpUntil([&] { return list == nullptr; }, 2000));
    EXPECT_EQ(closings, 1);
    owner->Destroy();
    PumpEvents(10);
}
