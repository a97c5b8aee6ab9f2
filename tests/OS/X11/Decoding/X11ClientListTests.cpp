/*
 * Checks the client list against window orders written out by hand and against lists rebuilt from
 * nothing. Each table case gives one list two readings, because what came and went is only known
 * against the reading before. The long run feeds one list 201 readings and compares its places
 * with those of a new list that saw only the latest. Both ask for places as well as the order,
 * since a list can hold the right order and still answer with a place left from an earlier
 * reading.
 */
#include "OS/X11/Decoding/X11ClientList.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace torvane::os::x11_client_list_tests {
namespace {

using Ids = std::vector<std::uint32_t>;

// Every listed id has its place from the bottom, and an id not listed has none.
void expectPlaces(const X11ClientList& list, const char* name) {
    const auto& ids = list.bottomToTop();
    // An id held twice would fail here at one of its two indexes, as positionOf gives a single
    // place.
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(list.positionOf(ids[i]), i) << name << ", id " << ids[i];
}

TEST(X11ClientListTest, EachReadingSaysWhatCameAndWentAndKeepsEveryPlace) {
    const struct {
        const char* name;
        Ids held, listed;
        // Vectors are compared in order, so added must follow the new list and removed the old
        // stacking: the junk case adds {7, 0, 0xFFFFFFFF} as listed and removes {1, 2, 3} as held.
        Ids stacking, added, removed;
    } cases[] = {
        {"the first reading", {}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {}},
        {"the same list again", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {}, {}},
        {"the bottom window raised", {1, 2, 3, 4}, {2, 3, 4, 1}, {2, 3, 4, 1}, {}, {}},
        {"a middle window raised", {1, 2, 3, 4, 5}, {1, 2, 4, 5, 3}, {1, 2, 4, 5, 3}, {}, {}},
        {"the top window lowered", {1, 2, 3, 4}, {4, 1, 2, 3}, {4, 1, 2, 3}, {}, {}},
        {"two neighbours swapped", {1, 2, 3, 4}, {1, 3, 2, 4}, {1, 3, 2, 4}, {}, {}},
        {"two windows raised at once", {1, 2, 3, 4, 5}, {2, 4, 5, 1, 3}, {2, 4, 5, 1, 3}, {}, {}},
        {"the order reversed", {1, 2, 3, 4}, {4, 3, 2, 1}, {4, 3, 2, 1}, {}, {}},
        {"a window opened on top", {1, 2, 3}, {1, 2, 3, 9}, {1, 2, 3, 9}, {9}, {}},
        {"a window opened in the middle", {1, 2, 3}, {1, 9, 2, 3}, {1, 9, 2, 3}, {9}, {}},
        {"a window closed", {1, 2, 3}, {1, 3}, {1, 3}, {}, {2}},
        {"one closed, one opened in its place", {1, 2, 3}, {1, 9, 3}, {1, 9, 3}, {9}, {2}},
        {"one closed while another is raised", {1, 2, 3, 4}, {1, 3, 4, 2}, {1, 3, 4, 2}, {}, {}},
        {"a raise and a close", {1, 2, 3, 4}, {3, 4, 1}, {3, 4, 1}, {}, {2}},
        {"all closed", {1, 2, 3}, {}, {}, {}, {1, 2, 3}},
        // Another client wrote the list: an id twice is held once, where it is first listed.
        {"an id listed twice", {1, 2}, {1, 2, 9, 2, 9}, {1, 2, 9}, {9}, {}},
        {"junk in place of the list", {1, 2, 3}, {7, 7, 7, 0, 0xFFFFFFFF}, {7, 0, 0xFFFFFFFF}, {7, 0, 0xFFFFFFFF}, {1, 2, 3}},
        {"the list written back after junk", {7, 0, 0xFFFFFFFF}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {7, 0, 0xFFFFFFFF}},
    };
    for (const auto& c : cases) {
        X11ClientList list;
        list.update(c.held);
        const auto change = list.update(c.listed);
        EXPECT_EQ(list.bottomToTop(), c.stacking) << c.name;
        EXPECT_EQ(change.added, c.added) << c.name;
        EXPECT_EQ(change.removed, c.removed) << c.name;
        for (const auto gone : c.removed) {
            EXPECT_FALSE(list.contains(gone)) << c.name << ", id " << gone;
            // An id that is gone gets the size as its place, one past the top: with {3, 4, 1}
            // held, id 2 gives 3.
            EXPECT_EQ(list.positionOf(gone), list.size()) << c.name << ", id " << gone;
        }
        expectPlaces(list, c.name);
    }
}

// A long run of raises and openings, each compared with the list rebuilt from scratch: the places
// kept from one reading to the next are those a fresh reading gives.
TEST(X11ClientListTest, PlacesKeptOverManyReadingsAreThoseOfAFreshReading) {
    Ids stacking(300);
    std::iota(stacking.begin(), stacking.end(), 100U);
    X11ClientList list;
    list.update(stacking);
    // New ids start above the 100 to 399 already there, so no insertion makes a duplicate, which
    // the list would drop while stacking kept it.
    std::uint32_t next = 1000;
    for (std::size_t round = 0; round < 200; ++round) {
        // Taken modulo the present size, 300 or 301, so begin() + at + 1 never passes the end:
        // round 9 gives 333 % 300 = 33.
        const auto at = static_cast<std::ptrdiff_t>(round * 37 % stacking.size());
        switch (round % 4) {
        case 0: std::rotate(stacking.begin() + at, stacking.begin() + at + 1, stacking.end()); break;  // raised
        case 1: std::rotate(stacking.begin(), stacking.begin() + at, stacking.begin() + at + 1); break;  // lowered
        case 2: stacking.insert(stacking.begin() + at, next++); break;                                   // opened
        case 3: stacking.erase(stacking.begin() + at); break;                                             // closed
        }
        list.update(stacking);
        X11ClientList fresh;
        fresh.update(stacking);
        ASSERT_EQ(list.bottomToTop(), stacking) << "round " << round;
        for (const auto id : stacking) ASSERT_EQ(list.positionOf(id), fresh.positionOf(id)) << "round " << round;
    }
}

}  // namespace
}  // namespace torvane::os::x11_client_list_tests
