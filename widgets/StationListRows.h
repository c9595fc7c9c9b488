#pragma once
// The rows of a list of stations (the side panel's and the report set-up's):
// one row a station, its ID and name, or the one row "Note:" / "No stations
// found"; each row knows its station's place in the table it shows.

#include "records/StationFolder.h"

#include <vector>

#include <wx/listctrl.h>

// Replaces the rows by the stations of the table, in its order.
void FillStationRows(wxListCtrl& list, const std::vector<StationFileHeader>& stations);
// Sorts the rows ascending: by ID (column 0) or by name (column 1).
void SortStationRows(wxListCtrl& list, const std::vector<StationFileHeader>& stations, int column);
// The table's index of a row's station; -1 for the "Note:" row or no row.
long StationIndexOfRow(const wxListCtrl& list, const std::vector<StationFileHeader>& stations, long row);
