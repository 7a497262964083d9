// The facts a test keeps about the rows of one of the game's tables, found by the row's key.
#ifndef CHOMPRIX_TESTS_TABLE_FACTS_H
#define CHOMPRIX_TESTS_TABLE_FACTS_H

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

// The row of facts whose Key is key, or null with a failure that names the game's row: a row
// added to the game without its facts in the test fails by its name instead of going unseen.
template <typename Facts, std::size_t N, typename Key>
const Facts* FactsFor(const Facts (&table)[N], const Key& key, const std::string& name) {
    for (const Facts& row : table)
        if (row.Key == key) return &row;
    ADD_FAILURE() << name << " has no facts in this test";
    return nullptr;
}

#endif
