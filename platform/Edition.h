#pragma once
// The edition the program runs as: the monitoring station or the Station
// Viewer. Each program's main chooses it before anything else runs; every
// difference between the two is a test of IsStationViewer(), so that one
// build of the code serves both programs.

enum class Edition { Station, StationViewer };

// Chooses the edition: the program's main, first of all (the station until
// then).
void SetEdition(Edition edition);
Edition GetEdition();

inline bool IsStationViewer() { return GetEdition() == Edition::StationViewer; }
