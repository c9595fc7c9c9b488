// Vantorel, the monitoring station.

#include "app/TessalApp.h"

int main(int argc, char** argv) { return RunProgram(Edition::Station, argc, argv); }
