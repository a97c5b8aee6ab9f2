#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/BoundedRecords.hpp"

namespace torvane::bounded_records_tests {
namespace {

TEST(BoundedRecords, KeepsTheNewestRecordsWithinTwiceTheCapacity) {
    std::vector<int> records;
    for (int record = 0; record < 100; ++record) {
        appendBounded(records, record, 10);
        ASSERT_LE(records.size(), 20U);
        ASSERT_GE(records.size(), std::min<std::size_t>(10, static_cast<std::size_t>(record) + 1));
        ASSERT_EQ(records.back(), record);
        // What is kept is always the newest, in order.
        for (std::size_t i = 1; i < records.size(); ++i) ASSERT_EQ(records[i], records[i - 1] + 1);
    }

    // Without a capacity nothing is dropped.
    std::vector<std::string> all;
    for (int record = 0; record < 50; ++record) appendBounded(all, std::to_string(record), 0);
    EXPECT_EQ(all.size(), 50U);
}

}  // namespace
}  // namespace torvane::bounded_records_tests
