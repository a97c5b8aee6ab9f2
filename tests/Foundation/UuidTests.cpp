/*
 * Checks that UUIDs convert between text and bytes, that malformed text is refused, and that
 * random ones are well formed and distinct. One known value, held both as bytes and as text,
 * anchors the parsing and ordering checks. Random values are tested by their fixed bits and by
 * collecting them in sets, where a repeat would show.
 */
#include <algorithm>
#include <set>
#include <thread>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/Uuid.hpp"

namespace torvane::uuid_tests {

using torvane::Uuid;

namespace {
// The bytes follow the order of the digits in the text, so "E621" gives 0xE6, 0x21.
const Uuid::Bytes knownBytes{0xE6, 0x21, 0xE1, 0xF8, 0xC3, 0x6C, 0x49, 0x5A,
                             0x93, 0xFC, 0x0C, 0x24, 0x7A, 0x3E, 0x6E, 0x5F};
}

TEST(Uuid, ParsesCanonicalFormInEitherCaseAndWritesUpperCase) {
    for (const char* text : {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f",
                             "e621E1F8-c36C-495a-93Fc-0C247a3e6E5f"}) {
        const auto uuid = Uuid::parse(text);
        ASSERT_TRUE(uuid) << text;
        EXPECT_EQ(uuid->bytes(), knownBytes) << text;
        EXPECT_EQ(uuid->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    }
    EXPECT_EQ(Uuid().text(), "00000000-0000-0000-0000-000000000000");
}

TEST(Uuid, RejectsAnythingButTheCanonicalForm) {
    for (const char* text : {
             "",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5",          // one digit short
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0",        // one digit long
             "E621E1F8C36C495A93FC0C247A3E6E5F",             // no hyphens
             "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",       // braces
             "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",         // hyphen moved
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",         // not hexadecimal
             "E621E1F8 C36C-495A-93FC-0C247A3E6E5F",         // space for hyphen
             " E621E1F8-C36C-495A-93FC-0C247A3E6E5",         // leading space
             "+621E1F8-C36C-495A-93FC-0C247A3E6E5F",         // sign
         }) {
        EXPECT_FALSE(Uuid::parse(text)) << text;
    }
}

TEST(Uuid, RandomIsVersionFourRoundTripsAndHashesAndOrders) {
    std::unordered_set<Uuid> seen;
    for (int i = 0; i < 100; ++i) {
        const Uuid uuid = Uuid::random();
        // The version is the upper half of byte 6 and the variant the top two bits of byte 8; the
        // remaining bits are random.
        EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
        EXPECT_EQ(uuid.bytes()[8] >> 6, 0b10);
        EXPECT_EQ(Uuid::parse(uuid.text()), uuid);
        EXPECT_TRUE(seen.insert(uuid).second);
    }

    Uuid::Bytes smaller = knownBytes;
    // Lowers the last byte from 0x5F to 0x5E, so the order is decided by the final byte alone. The
    // set below gets three values, two of them equal, and keeps two.
    smaller[15] = 0x5E;
    EXPECT_LT(Uuid(smaller), Uuid(knownBytes));
    EXPECT_EQ(std::set<Uuid>({Uuid(knownBytes), Uuid(smaller), Uuid(knownBytes)}).size(), 2u);
}

TEST(Uuid, RandomDiffersAcrossThreads) {
    // Each thread seeds a generator of its own: two threads must not repeat one another.
    std::vector<Uuid> first(50);
    std::vector<Uuid> second(50);
    std::thread one([&] { std::ranges::generate(first, Uuid::random); });
    std::thread two([&] { std::ranges::generate(second, Uuid::random); });
    one.join();
    two.join();
    // 50 values from each thread leave 100 in the set if none repeats, within a thread or across
    // the two.
    std::set<Uuid> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    EXPECT_EQ(all.size(), 100u);
}

}  // namespace torvane::uuid_tests
