// VantorelStationViewer, the Station Viewer.

#include "app/TessalApp.h"

int main(int argc, char** argv) { return RunProgram(Edition::StationViewer, argc, argv); }
