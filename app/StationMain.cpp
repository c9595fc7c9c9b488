// Vantorel, the monitoring station.

#include "app/Main.h"

int main(int argc, char** argv) { return RunProgram(Edition::Station, argc, argv); }
