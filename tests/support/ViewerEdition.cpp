// Linked into a test program that runs as the Station Viewer: the edition is
// chosen before main, as the Station Viewer's own main chooses it first.

#include "platform/Edition.h"

namespace {

const bool g_viewer = (SetEdition(Edition::StationViewer), true);

}  // namespace
