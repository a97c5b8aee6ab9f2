/*
 * Checks how the Exec value of a desktop entry becomes argument lists ready to start. One value
 * can give several commands, because a code that takes a single item yields one command per item.
 * The expansion returns either the commands or a sentence that says why the value was refused, and
 * the two tests cover one outcome each.
 */
#include "OS/Linux/DesktopEntryExec.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::os::desktop_entry_exec_tests {
namespace {

using Commands = std::vector<std::vector<std::string>>;

// The name, icon and entry file feed %c, %i and %k. Without URLs, %U and %f have nothing to expand
// to.
const DesktopEntryLaunchItems noItems{.name = "Writer", .icon = "writer", .entryFile = "/usr/share/applications/w.desktop"};

// Works on a copy, so the shared constant stays without URLs for the other cases.
DesktopEntryLaunchItems withURLs(std::vector<std::string> urls) {
    auto items = noItems;
    items.urls = std::move(urls);
    return items;
}

TEST(DesktopEntryExecTest, FieldCodesExpandIntoWholeArgumentsWithoutAShell) {
    const struct {
        const char* name;
        const char* exec;
        DesktopEntryLaunchItems items;
        Commands commands;
    } cases[] = {
        {"plain", "writer --new", noItems, {{"writer", "--new"}}},
        {"quoted program and argument", R"("/opt/My Apps/writer" "a \"b\" \$c \\d")", noItems,
         {{"/opt/My Apps/writer", R"(a "b" $c \d)"}}},
        {"no items: codes vanish", "writer %U %f --x", noItems, {{"writer", "--x"}}},
        {"URLs as given", "writer %U", withURLs({"https://example.org/a b", "file:///tmp/x"}),
         {{"writer", "https://example.org/a b", "file:///tmp/x"}}},
        {"files only, file URLs as paths", "writer %F", withURLs({"file:///tmp/a%20b.txt", "https://example.org", "/tmp/c"}),
         {{"writer", "/tmp/a b.txt", "/tmp/c"}}},
        {"one program per item", "writer %u", withURLs({"a:1", "b:2"}), {{"writer", "a:1"}, {"writer", "b:2"}}},
        {"an item with shell characters stays one argument", "writer %u", withURLs({"x;rm -rf ~ $(id) `id`"}),
         {{"writer", "x;rm -rf ~ $(id) `id`"}}},
        {"inside a word", "writer --open=%f", withURLs({"/tmp/a"}), {{"writer", "--open=/tmp/a"}}},
        {"name, icon and entry", "writer %i --title=%c %k", noItems,
         {{"writer", "--icon", "writer", "--title=Writer", "/usr/share/applications/w.desktop"}}},
        {"percent signs", "writer 100%% \"50%%\"", noItems, {{"writer", "100%", "50%"}}},
        {"codes in quotes are text", "writer \"%U\"", withURLs({"a:1"}), {{"writer", "%U"}}},
        {"deprecated codes vanish", "writer %d %D %n %N %v %m", noItems, {{"writer"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto commands = expandDesktopEntryExec(c.exec, c.items);
        // The commands may be read only after this check, since a refused value holds an error in
        // their place.
        ASSERT_TRUE(commands) << commands.error();
        EXPECT_EQ(*commands, c.commands);
    }
}

TEST(DesktopEntryExecTest, ValuesThatCannotBeRunAreRefusedWithTheReason) {
    // These run without URLs, so a lone %U vanishes and leaves no program, just like the empty
    // value.
    const struct {
        const char* exec;
        const char* error;
    } cases[] = {
        {"", "The command names no program."},
        {"%U", "The command names no program."},
        {"\"writer", "A quoted argument has no closing quote."},
        {"writer \"a\"b", "A quoted argument runs on into the next one."},
        {"wri\"ter\"", "A quote stands inside an unquoted argument."},
        {R"(writer "\x")", "The quoted argument escapes \"x\", which needs no escape."},
        {"writer %z", "The field code \"%z\" is not one a desktop entry may use."},
        {"writer 100%", "The argument \"100%\" ends with a lone \"%\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        const auto commands = expandDesktopEntryExec(c.exec, noItems);
        ASSERT_FALSE(commands);
        EXPECT_EQ(commands.error(), c.error);
    }
}

}  // namespace
}  // namespace torvane::os::desktop_entry_exec_tests
