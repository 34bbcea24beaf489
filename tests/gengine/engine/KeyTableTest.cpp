// The key table: each row's words in the help name exactly the keys it
// binds, and no key is bound to two things.
#include "gengine/engine/KeyTable.h"

#include "KeyNames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
TEST(KeyTable, EachHelpLineNamesExactlyTheKeysOfItsRow)
{
    for (const KeyRow& row : KeyTable::rows())
    {
        if (row.bindings.empty())
            continue; // the mouse: no key
        std::set<std::string> bound;
        for (const KeyBinding& binding : row.bindings)
            bound.insert(keyName(binding.key));
        EXPECT_EQ(keysNamed(row.keys), bound) << "the help line \"" << row.keys << "\"";
    }
}

TEST(KeyTable, NoKeyIsBoundTwice)
{
    std::map<std::string, std::string> rowOf;
    for (const KeyRow& row : KeyTable::rows())
        for (const KeyBinding& binding : row.bindings)
        {
            const auto placed = rowOf.emplace(keyName(binding.key), row.keys);
            EXPECT_TRUE(placed.second) << keyName(binding.key) << " in \"" << placed.first->second
                                       << "\" and in \"" << row.keys << "\"";
        }
}
} // namespace
