// VantorelStationViewer, the Station Viewer.

#include "app/Main.h"

int main(int argc, char** argv) { return RunProgram(Edition::StationViewer, argc, argv); }
