// The words the views show speak of what a Linux desktop has: no other system's places, apps or
// names. Every text a view hands to translation (qsTr in QML, localized and localizedFormat in C++)
// is read from the source tree and searched; feature names ("Finder destination") and stored keys
// stay as they are.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Features/Settings/SettingsSharePrompt.hpp"
#include "Features/Shared/SymbolIconTable.hpp"

namespace torvane::linux_wording_tests {
namespace {

namespace fs = std::filesystem;

// The source tree: the folder above the tests' own.
fs::path sourceRoot() { return fs::path(QT_TESTCASE_SOURCEDIR).parent_path(); }

struct VisibleText {
    std::string where;
    std::string text;
};

// Every literal handed to a translation call in the views and the models below them.
std::vector<VisibleText> visibleTexts() {
    static const std::regex call(R"re((?:qsTr|localized|localizedFormat)\(\s*"((?:[^"\\]|\\.)*)")re");
    std::vector<VisibleText> texts;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot() / "src")) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".qml" && extension != ".cpp" && extension != ".hpp")) continue;
        // The stand-in layer names the other system's services it stands in for; it shows nothing.
        if (entry.path().string().find("/src/OS/") != std::string::npos) continue;
        std::ifstream file(entry.path());
        std::stringstream content;
        content << file.rdbuf();
        const std::string source = content.str();
        for (std::sregex_iterator match(source.begin(), source.end(), call), end; match != end; ++match) {
            texts.push_back({fs::relative(entry.path(), sourceRoot()).string(), (*match)[1].str()});
        }
    }
    return texts;
}

TEST(LinuxWordingTest, NoVisibleTextNamesAnotherSystemsPlacesOrApps) {
    // "Finder" stays only in the feature's own name (its destinations and folders).
    static const std::regex foreign(
        R"re(\bMac\b|\bMacs\b|macOS|OS X|System Settings|System Preferences|Privacy & Security|\bDock\b|Stream Deck|in Shortcuts|Spotlight|Mission Control|Launchpad|Finder(?! [Dd]estination| Folder))re");
    const auto texts = visibleTexts();
    ASSERT_GT(texts.size(), 200u) << "the search found the sources at " << sourceRoot();
    for (const auto& [where, text] : texts) {
        EXPECT_FALSE(std::regex_search(text, foreign)) << where << ": \"" << text << "\"";
    }
    for (const char* text : {SettingsSharePrompt::message, SettingsSharePrompt::sharingText}) {
        EXPECT_FALSE(std::regex_search(std::string(text), foreign)) << "share prompt: \"" << text << "\"";
    }
}

// The welcome page's logo, the Hyper key's picture, is no longer the other system's command key.
TEST(LinuxWordingTest, TheHyperKeyIsNotDrawnAsTheCommandKey) {
    const auto glyph = symbolGlyph(SymbolImageSource::asset("hyper.key"));
    ASSERT_TRUE(glyph.has_value());
    EXPECT_NE(glyph->text, "\xEE\xAB\xA7") << "keyboard_command_key";
    EXPECT_EQ(std::string(glyph->text).find("\u2318"), std::string::npos);
}

}  // namespace
}  // namespace torvane::linux_wording_tests
