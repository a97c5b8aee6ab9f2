/*
 * Checks which key remap records decodeKeyRemapRecord accepts and how much of each it keeps. A
 * text that is no record gives nullopt, while a record with bad entries still comes back without
 * them, and the tests keep these two outcomes apart. The last test covers size, by the bytes of
 * the text and by the number of entries.
 */
#include "OS/X11/Decoding/X11KeyRemapRecord.hpp"

#include <gtest/gtest.h>

#include <string>

namespace torvane::os::x11_key_remap_record_tests {
namespace {

const char* const capsLockToF18 =
    R"({"keys":[{"keycode":66,"original":[65509,0,65509],"applied":65487,"modifier":1,"source":30064771129,"destination":30064771181}]})";

TEST(X11KeyRemapRecordTest, OnlyEntriesAsTheProgramWritesThemAreKept) {
    const auto record = decodeKeyRemapRecord(capsLockToF18);
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["keys"].size(), 1u);
    EXPECT_EQ((*record)["keys"][0]["keycode"], 66);

    const struct {
        const char* name;
        std::string text;
        // Here nullopt means the whole text is refused, and 0 a record whose list ends up empty.
        // Key codes 7 and 256 lie just outside 8 to 255, and modifier 8 just past rows 0 to 7; a
        // missing modifier is allowed.
        std::optional<std::size_t> kept;
    } cases[] = {
        {"not JSON", "{\"keys\":", std::nullopt},
        {"no keys", R"({"other":[]})", std::nullopt},
        {"keys not a list", R"({"keys":{}})", std::nullopt},
        {"empty list", R"({"keys":[]})", 0},
        {"key code below 8", R"({"keys":[{"keycode":7,"original":[1],"applied":1,"source":1,"destination":1}]})", 0},
        {"key code above 255", R"({"keys":[{"keycode":256,"original":[1],"applied":1,"source":1,"destination":1}]})", 0},
        {"no original symbols", R"({"keys":[{"keycode":66,"original":[],"applied":1,"source":1,"destination":1}]})", 0},
        {"negative usage", R"({"keys":[{"keycode":66,"original":[1],"applied":1,"source":-1,"destination":1}]})", 0},
        {"modifier row beyond the eight", R"({"keys":[{"keycode":66,"original":[1],"applied":1,"modifier":8,"source":1,"destination":1}]})", 0},
        {"no row", R"({"keys":[{"keycode":66,"original":[1],"applied":1,"source":1,"destination":1}]})", 1},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeKeyRemapRecord(c.text);
        EXPECT_EQ(decoded.has_value(), c.kept.has_value()) << c.name;
        // A mismatch above does not stop the loop, so both optionals are tested before they are
        // dereferenced.
        if (decoded && c.kept) {
            EXPECT_EQ((*decoded)["keys"].size(), *c.kept) << c.name;
        }
    }
}

TEST(X11KeyRemapRecordTest, HugeRecordsAreBounded) {
    std::string many = R"({"keys":[)";
    for (int i = 0; i < 5000; ++i) {
        if (i > 0) many += ',';
        many += R"({"keycode":66,"original":[1],"applied":1,"source":1,"destination":1})";
    }
    many += "]}";
    EXPECT_FALSE(decodeKeyRemapRecord(many).has_value());  // beyond the bytes read
    std::string listed = R"({"keys":[)";
    // At 68 characters and a comma each, 600 entries take about 41,000 bytes against 345,000 for
    // the 5000 above, so this text gets past the byte bound and meets the entry bound.
    for (int i = 0; i < 600; ++i) {
        if (i > 0) listed += ',';
        listed += R"({"keycode":66,"original":[1],"applied":1,"source":1,"destination":1})";
    }
    listed += "]}";
    const auto decoded = decodeKeyRemapRecord(listed);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)["keys"].size(), x11MaximumKeyRemapEntries);
    EXPECT_FALSE(decodeKeyRemapRecord(std::string(100000, '[')).has_value());
}

}  // namespace
}  // namespace torvane::os::x11_key_remap_record_tests
