#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Foundation/CodecError.hpp"

namespace torvane::testing {

// Text a reader must refuse, with the full message of the error it throws.
struct RejectedText {
    std::string text;
    std::string message;
};

// Expects `read` to refuse the text with a `CodecError` carrying exactly the expected message.
template <class Read>
void expectRejected(Read read, const RejectedText& rejected) {
    try {
        read(rejected.text);
        ADD_FAILURE() << "accepted " << rejected.text;
    } catch (const CodecError& error) {
        EXPECT_EQ(error.what(), rejected.message) << rejected.text;
    }
}

}  // namespace torvane::testing
