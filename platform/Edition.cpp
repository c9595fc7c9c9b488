#include "platform/Edition.h"

#include <atomic>

namespace {

// Set once at the start; threads started later only read it.
std::atomic<Edition> g_edition{Edition::Station};

}  // namespace

void SetEdition(Edition edition) { g_edition.store(edition, std::memory_order_relaxed); }

Edition GetEdition() { return g_edition.load(std::memory_order_relaxed); }
