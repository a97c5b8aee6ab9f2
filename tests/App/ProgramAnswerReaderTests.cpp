/*
 * Runs short real commands through ProgramAnswerReader and checks what reaches the callback:
 * standard output cut at 4096 bytes, or no call when a tool writes only to standard error or
 * cannot start.
 */
#include "App/ProgramAnswerReader.hpp"

#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <optional>

namespace torvane::program_answer_reader_tests {
namespace {

TEST(ProgramAnswerReaderTest, AToolsAnswerIsHandedOverOnceUpToItsBoundAndSilenceOrAbsenceHandsNothing) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        bool starts;
        // Empty means the callback must not run at all, which differs from being handed an empty
        // answer.
        std::optional<QByteArray> handed;
    } cases[] = {
        {"an answer", {"/bin/sh", "-c", "printf 'false\\n'"}, true, QByteArray("false\n")},
        {"a complaint alone", {"/bin/sh", "-c", "echo 'No such schema' >&2; exit 1"}, true, std::nullopt},
        {"a flood", {"/bin/sh", "-c", "head -c 100000 /dev/zero | tr '\\0' x"}, true, QByteArray(4096, 'x')},
        {"no such tool", {"torvane-no-such-tool"}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the reader, so they outlive it and the callback's references stay valid.
        int calls = 0;
        QByteArray handed;
        auto reader = ProgramAnswerReader::start(c.arguments, [&](const QByteArray& answer) {
            ++calls;
            handed = answer;
        });
        ASSERT_EQ(reader != nullptr, c.starts);
        if (!reader) continue;
        // Bounded: the tool ends on its own within moments.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reader->reading(); }, 10000));
        // Counted once reading has ended: the flood's 100000 bytes must give one call, not one per
        // chunk.
        EXPECT_EQ(calls, c.handed ? 1 : 0);
        if (c.handed) {
            EXPECT_EQ(handed, *c.handed);
        }
    }
}

}  // namespace
}  // namespace torvane::program_answer_reader_tests
