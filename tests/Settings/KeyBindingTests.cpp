/*
 * Checks how a key is named, tied to a key code, and stored. A name is first normalized, then
 * looked up in the current keyboard layout and after that in a fixed table, so the same name can
 * mean different codes for different users. Each test passes its own layout through a provider, or
 * a null one to leave just the table. Parsing and JSON decoding build on this lookup, and the
 * round-trip test shows that a stored binding does not depend on the layout in use when it is
 * read.
 */
#include <gtest/gtest.h>

#include "Settings/KeyBinding.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::key_binding_tests {
namespace {

using testing::decodeJsonText;
using testing::layoutWith;
using testing::usLayout;

TEST(KeyBindingTests, NormalizesKeyNames) {
    // A lone space names the space bar, so it has to be recognised before trimming; " \t " is not
    // that exact text and trims to nothing. ";" takes the name ":", and upper-casing reaches
    // beyond ASCII, as with "ö".
    const std::pair<std::string, std::string> cases[] = {
        {" ", "SPACE"}, {"  Space \n", "SPACE"}, {"sPaCe", "SPACE"}, {";", ":"}, {" ; ", ":"},
        {"a", "A"},     {"ö", "Ö"},              {"", ""},           {" \t ", ""}, {"f13", "F13"},
    };
    for (const auto& [name, normalized] : cases) EXPECT_EQ(KeyBinding::normalizedKeyName(name), normalized) << name;
}

TEST(KeyBindingTests, ResolvesNamesThroughTheLayoutThenTheTable) {
    struct Case {
        std::shared_ptr<const os::KeyboardLayout> layout;
        std::string name;
        std::optional<std::uint32_t> code;
    };
    // layoutWith() pairs a key code with the text that key types. Here "a" is on code 12, so the
    // name "A" gives 12, where the US layout gives 0.
    const auto azerty = layoutWith({{12, "a"}, {0, "q"}, {13, "z"}, {6, "w"}});
    const auto symbolDigits = layoutWith({{18, "&"}, {19, "é"}, {29, "à"}});
    // With symbolDigits, "1" is typed by no key and comes from the table as 18, while "&" reaches
    // the same 18 through the layout. "É" finds "é", so case does not matter. SPACE stays 49 even
    // when a layout types a space on code 0. Without a layout the table alone answers, and a name
    // found in neither place gives nullopt.
    const Case cases[] = {
        {usLayout(), "A", 0},            {azerty, "A", 12},          {azerty, "Q", 0},
        {usLayout(), "SPACE", 49},       {layoutWith({{0, " "}}), "SPACE", 49},
        {usLayout(), "0", std::nullopt}, {symbolDigits, "1", 18},   {symbolDigits, "&", 18},
        {symbolDigits, "É", 19},         {nullptr, "A", 0},          {nullptr, "F13", std::nullopt},
        {usLayout(), ":", 41},           {usLayout(), "", std::nullopt},
    };
    for (const Case& c : cases) {
        const os::SelectedKeyboardLayoutProvider layouts(c.layout);
        EXPECT_EQ(KeyBinding::keyCodeForKeyName(c.name, layouts), c.code) << c.name;
    }
}

TEST(KeyBindingTests, ParsesWithAndWithoutAKeyCode) {
    struct Case {
        std::string name;
        std::optional<std::uint32_t> code;
        std::optional<KeyBinding> result;
    };
    // A given code is kept if it can go with the name: "A" with 12 is accepted although the US
    // layout has it on 0, but "A" with 49 or 36 is not. Space and 49 belong together, so "SPACE"
    // with 0 fails. Without a code, the name is looked up.
    const Case cases[] = {
        {"space", 49, KeyBinding{49, "Space"}}, {"SPACE", 0, std::nullopt}, {"A", 49, std::nullopt},
        {"A", 12, KeyBinding{12, "A"}},         {"A", 36, std::nullopt},    {"0", 29, std::nullopt},
        {"-", 27, KeyBinding{27, "-"}},         {"ö", 41, std::nullopt},    {" space ", std::nullopt, KeyBinding{49, "Space"}},
        {"k", std::nullopt, KeyBinding{40, "K"}}, {"F13", std::nullopt, std::nullopt},
    };
    const os::SelectedKeyboardLayoutProvider layouts(usLayout());
    for (const Case& c : cases) EXPECT_EQ(KeyBinding::parse(c.name, c.code, layouts), c.result) << c.name;
}

TEST(KeyBindingTests, SupportsFortyFourKeysForShortcuts) {
    for (std::uint32_t code : {0u, 50u, 41u, 47u}) EXPECT_TRUE(KeyBinding::isSupportedKeyCode(code)) << code;
    // Being parseable is not enough: 49 and 27 are accepted by parse() as Space and "-", yet can't
    // be used for shortcuts.
    for (std::uint32_t code : {49u, 36u, 29u, 27u, 24u, 53u}) EXPECT_FALSE(KeyBinding::isSupportedKeyCode(code)) << code;
    EXPECT_EQ(KeyBinding::keyCodesByName().size(), 47u);
    EXPECT_EQ(KeyBinding::tableKeyCodes().size(), 47u);

    std::string names;
    for (const KeyBinding& key : KeyBinding::temporaryShortcutKeyCandidates()) names += key.key + " ";
    // The order is part of the check: letters row by row, then 1 to 9 without 0, then nine marks.
    // That makes 26 + 9 + 9 = 44 keys.
    EXPECT_EQ(names, "A S D F G H J K L Q W E R T Y U I O P Z X C V B N M 1 2 3 4 5 6 7 8 9 ` [ ] \\ : ' , . / ");
    const auto candidates = KeyBinding::temporaryShortcutKeyCandidates();
    ASSERT_EQ(candidates.size(), 44u);
    EXPECT_EQ(candidates[0], (KeyBinding{0, "A"}));
    EXPECT_EQ(candidates[1], (KeyBinding{1, "S"}));
    EXPECT_EQ(candidates[2], (KeyBinding{2, "D"}));
    EXPECT_EQ(KeyBinding::excludedKeys().size(), 5u);
    // The id joins the code and the normalized name, so "Space" appears in it as SPACE.
    EXPECT_EQ((KeyBinding{49, "Space"}).id(), "49-SPACE");
}

TEST(KeyBindingTests, DecodesBothStoredForms) {
    struct Case {
        std::string json;
        KeyBinding expected;
    };
    // A key is stored either as a bare name or as an object with an optional code. Names without a
    // code go through the layout declared below, so "a" becomes 12 and "ç" becomes 9.
    const Case cases[] = {
        {R"("space")", {49, "Space"}},
        {R"("q")", {0, "Q"}},  // the French layout types "q" on the US "A" key
        {R"({"key": "a"})", {12, "A"}},
        {R"({"key": "A", "keyCode": 12})", {12, "A"}},
        {R"({"key": "SPACE", "keyCode": 49})", {49, "Space"}},
        {R"({"key": ";", "keyCode": 41})", {41, ":"}},
        {R"({"key": "ç"})", {9, "Ç"}},  // typed only by this layout
    };
    const os::SelectedKeyboardLayoutProvider french(layoutWith({{12, "a"}, {0, "q"}, {9, "ç"}}));
    for (const Case& c : cases) EXPECT_EQ(decodeJsonText<KeyBinding>(c.json, french), c.expected) << c.json;
}

TEST(KeyBindingTests, RefusesKeysItCannotPlace) {
    struct Case {
        std::string json;
        std::string what;
    };
    // The message quotes the name as it was written, "space" and not "SPACE". A bare text that
    // names no key is reported as a wrong type instead of an unsupported key. A negative code is
    // refused before it could wrap around to a large unsigned one.
    const Case cases[] = {
        {R"({"key": "F13"})", "Unsupported shortcut key: F13 (at \"key\")"},
        {R"({"key": "A", "keyCode": 36})", "Unsupported shortcut key: A (at \"key\")"},
        {R"({"key": "space", "keyCode": 0})", "Unsupported shortcut key: space (at \"key\")"},
        {R"({"key": "ö", "keyCode": 49})", "Unsupported shortcut key: ö (at \"key\")"},
        {R"("f13")", "Expected an object but found a text."},
        {R"({"keyCode": 0})", "The required key \"key\" is missing."},
        {R"({"key": "A", "keyCode": -1})", "The number -1 does not fit an unsigned 32-bit integer. (at \"keyCode\")"},
    };
    for (const Case& c : cases) EXPECT_STREQ(testing::decodingErrorOf<KeyBinding>(c.json).what(), c.what.c_str()) << c.json;
    // description() is the message alone; what() adds the path to it.
    EXPECT_EQ(testing::decodingErrorOf<KeyBinding>(R"({"key": "F13"})").description(), "Unsupported shortcut key: F13");
}

// A name that only the user's layout types is written with its key code; the next load must
// take it back, whatever layout is current by then.
TEST(KeyBindingTests, ReadsBackEveryBindingItWrites) {
    // This layout types "y" on 6 and "z" on 16, and two letters that the US layout lacks, so most
    // of these names are tied to codes that a later lookup by name could not recover.
    os::SelectedKeyboardLayoutProvider layouts(layoutWith({{41, "ö"}, {39, "ä"}, {6, "y"}, {16, "z"}}));
    const std::string texts[] = {"ö", "ä", "y", "z", "a", "space", ";"};
    for (const std::string& text : texts) {
        const auto binding = decodeJsonText<KeyBinding>(nlohmann::json(text).dump(), layouts);
        const std::string written = binding.encoded().dump();
        // The later layout is in turn the same one, the US one and none at all; the binding must
        // come back equal under all three.
        for (const auto& layout : {layouts.currentKeyboardLayout(), usLayout(), std::shared_ptr<const os::KeyboardLayout>()}) {
            const os::SelectedKeyboardLayoutProvider later(layout);
            EXPECT_EQ(decodeJsonText<KeyBinding>(written, later), binding) << written;
        }
    }
    // The code is what lets "Ö" be read back elsewhere. Decoding takes this pair under the US
    // layout, whereas parse() refuses "ö" with 41 there.
    EXPECT_EQ((KeyBinding{41, "Ö"}).encoded().dump(), R"({"key":"Ö","keyCode":41})");
    EXPECT_EQ((KeyBinding{49, "Space"}).encoded().dump(), R"({"key":"SPACE","keyCode":49})");
}

TEST(KeyBindingTests, ShowsKeysAndShortcuts) {
    EXPECT_EQ(KeyBinding::keyDisplayName("space"), "Space");
    EXPECT_EQ(KeyBinding::keyDisplayName("SPACE"), "Space");
    EXPECT_EQ(KeyBinding::keyDisplayName("k"), "K");
}

}  // namespace
}  // namespace torvane::key_binding_tests
