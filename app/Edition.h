#pragma once
// The edition is chosen when the program is built: the monitoring station,
// or the Station Viewer. Every difference between the two is a test of
// IsStationViewer().

#ifndef VANTOREL_STATION_VIEWER
#error "VANTOREL_STATION_VIEWER must be defined (0 station, 1 Station Viewer)"
#endif

constexpr bool IsStationViewer() { return VANTOREL_STATION_VIEWER != 0; }
