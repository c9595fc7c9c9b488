/*
 * Fills, sorts and reads back the station rows of a list control. Each station row carries its
 * station's index in the vector as item data, so the link survives sorting. Sorting and lookup
 * therefore need the same vector, in the same order, that filled the list.
 */
#include "widgets/StationListRows.h"

#include <wx/listctrl.h>

namespace {

// The row "Note:" / "No stations found" stands for no station.
constexpr long kNoStationRow = -1;

struct StationSort {
    const std::vector<StationFileHeader>* stations;
    bool (*less)(const StationFileHeader&, const StationFileHeader&);
};

// Receives the rows' item data, not row numbers. An index outside the table compares as equal.
// Asking less both ways round yields -1, 1, or 0 for a tie.
int wxCALLBACK CompareStationRows(wxIntPtr a, wxIntPtr b, wxIntPtr data) {
    const auto* sort = reinterpret_cast<const StationSort*>(data);
    const auto count = static_cast<wxIntPtr>(sort->stations->size());
    if (a < 0 || b < 0 || a >= count || b >= count) return 0;
    const StationFileHeader& x = (*sort->stations)[static_cast<std::size_t>(a)];
    const StationFileHeader& y = (*sort->stations)[static_cast<std::size_t>(b)];
    if (sort->less(x, y)) return -1;
    return sort->less(y, x) ? 1 : 0;
}

}  // namespace

void FillStationRows(wxListCtrl& list, const std::vector<StationFileHeader>& stations) {
    list.DeleteAllItems();
    if (stations.empty()) {
        const long row = list.InsertItem(0, "Note:");
        list.SetItem(row, 1, "No stations found");
        list.SetItemData(row, kNoStationRow);
        return;
    }
    long row = 0;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        // A station with ID 0 gets no row, yet i still counts it: IDs 5, 0, 9 give two rows
        // holding indexes 0 and 2.
        if (stations[i].SystemID == 0) continue;
        row = list.InsertItem(row, wxString::Format("%d", stations[i].SystemID));
        list.SetItem(row, 1, wxString::FromUTF8(stations[i].SystemName));
        list.SetItemData(row, static_cast<long>(i));
        ++row;
    }
}

void SortStationRows(wxListCtrl& list, const std::vector<StationFileHeader>& stations, int column) {
    if (stations.empty() || column < 0 || column > 1) return;
    StationSort sort{&stations, column == 0 ? StationIDLess : StationNameLess};
    list.SortItems(CompareStationRows, reinterpret_cast<wxIntPtr>(&sort));
}

long StationIndexOfRow(const wxListCtrl& list, const std::vector<StationFileHeader>& stations, long row) {
    if (row < 0 || row >= list.GetItemCount()) return -1;
    const auto index = static_cast<long>(list.GetItemData(row));
    return index >= 0 && index < static_cast<long>(stations.size()) ? index : -1;
}
