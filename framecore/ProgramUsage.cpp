/*
 * Keeps one fixed usage text for each edition, built at compile time, and picks between them by
 * asking which edition is running.
 */
#include "framecore/ProgramUsage.h"

#include "platform/Edition.h"

namespace {

constexpr platform::ProgramUsage kStationUsage{
    "Vantorel", "[CONFIGURATION-FILE]",
    "The monitoring station of one laboratory animal room: sound and vibration\n"
    "through a two-channel USB DAQ, temperature, humidity and light, one record a\n"
    "second in day files, e-mail alerts, network copies and Zadu@rov uploads.\n"
    "Its data live in the folder Vantorel of your documents folder.\n"
    "\n"
    "  CONFIGURATION-FILE  a configuration file (*.cfg) to load at start-up\n"};

constexpr platform::ProgramUsage kViewerUsage{
    "VantorelStationViewer", "[CONFIGURATION-FILE]",
    "The Station Viewer: shows, reports and watches the day files that Vantorel\n"
    "stations copy to a shared network folder.\n"
    "Its settings live in the folder Vantorel of your documents folder.\n"
    "\n"
    "  CONFIGURATION-FILE  a configuration file (*.cfg) to load at start-up\n"};

}  // namespace

// Both texts live as long as the program, so callers may keep the reference. The edition is asked
// on each call and nothing is cached here.
const platform::ProgramUsage& ThisProgramUsage() { return IsStationViewer() ? kViewerUsage : kStationUsage; }
