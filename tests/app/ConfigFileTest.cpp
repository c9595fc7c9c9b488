/*
 * Parses one literal text and expects a table without entries.
 */
#include "app/ConfigFile.h"

#include <gtest/gtest.h>

namespace {
TEST(ConfigFile, Placeholder) { EXPECT_TRUE(ConfigTable::Parse("").Entries().empty()); }
}  // namespace
