/*
 * Checks bindings that lead to a folder: their JSON form, the name shown for them, and the folder
 * reference that finds a directory again after it has moved. JSON and names are tested on values
 * alone, but the reference test works on real directories under a temporary home. There a
 * reference is made from a URL, resolved, and resolved again after a rename. The last test pins
 * down how file URLs are formed from paths, which the others rely on.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "Foundation/JsonCodec.hpp"
#include "OS/Linux/LinuxFolderReferences.hpp"
#include "Settings/DestinationBinding.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::destination_binding_tests {
namespace {

using testing::decodeJsonText;
using testing::decodingErrorOf;

// The Base64 text stands for the bytes 0, 1, 2, 250 and 255. Its "+" and "=" make sure that the
// standard alphabet and padding are handled in both directions.
const std::string folderJson = R"("folder": {"bookmarkData": "AAEC+v8=", "lastKnownURL": "file:///home/me/Projects/"})";

TEST(DestinationBindingTests, ReadsAndWritesOptionalKeys) {
    const auto binding = decodeJsonText<DestinationBinding>(R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", )" + folderJson + "}");
    EXPECT_EQ(binding.customDisplayName, std::nullopt);
    EXPECT_EQ(binding.keyBinding, std::nullopt);
    EXPECT_EQ(binding.shortcutLayer, HyperShortcutLayer::base);
    EXPECT_EQ(binding.folder.bookmarkData, (std::vector<std::uint8_t>{0, 1, 2, 250, 255}));
    // Compared as text, so the key order counts. The layer is written although the input had none,
    // while the absent name and key binding are left out.
    EXPECT_EQ(encodeJson(binding.encoded()),
              R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","shortcutLayer":"base",)"
              R"("folder":{"bookmarkData":"AAEC+v8=","lastKnownURL":"file:///home/me/Projects/"}})");

    // Both parts of the folder are required, and the path tells where the fault is: a missing part
    // is reported at "folder", undecodable data at "folder.bookmarkData".
    const std::pair<std::string, std::string> refused[] = {
        {R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})", "The required key \"folder\" is missing."},
        {R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "folder": {"bookmarkData": ""}})",
         "The required key \"lastKnownURL\" is missing. (at \"folder\")"},
        {R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "folder": {"lastKnownURL": "file:///x/"}})",
         "The required key \"bookmarkData\" is missing. (at \"folder\")"},
        {R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "folder": {"bookmarkData": "a*b", "lastKnownURL": "file:///x/"}})",
         "Encountered Data is not valid Base64. (at \"folder.bookmarkData\")"},
    };
    for (const auto& [json, what] : refused) EXPECT_STREQ(decodingErrorOf<DestinationBinding>(json).what(), what.c_str());
}

TEST(DestinationBindingTests, ShowsTheCustomNameTheFolderNameOrAFallback) {
    struct Case {
        std::optional<std::string> customName;
        std::string url;
        std::string shown;
    };
    // A custom name is trimmed, and a blank one is treated as absent. Then the last path component
    // is used with its escapes decoded, so "My%20Stuff" shows as "My Stuff", and the root shows as
    // "/". A folder whose name is a single space would show as nothing, hence "Folder".
    const Case cases[] = {
        {"  Work  ", "file:///home/me/Projects/", "Work"},
        {"   ", "file:///home/me/Projects/", "Projects"},
        {std::nullopt, "file:///home/me/My%20Stuff", "My Stuff"},
        {std::nullopt, "file:///", "/"},
        {std::nullopt, "file:///home/%20/", "Folder"},
    };
    for (const Case& c : cases) {
        DestinationBinding binding;
        binding.customDisplayName = c.customName;
        // The parse result is dereferenced unchecked, so every URL in the table has to be valid.
        binding.folder.lastKnownURL = *FileURL::parse(c.url);
        EXPECT_EQ(binding.displayName(), c.shown) << c.url;
    }
}

TEST(DestinationBindingTests, ReferencesFollowAMovedFolder) {
    const testing::TemporaryDirectory home;
    const os::LinuxFolderReferences references(home.path());
    std::filesystem::create_directories(home.path() / "Work" / "Projects");

    // The "." in the middle must not survive into lastKnownURL. The argument true marks a
    // directory, which gives the URL its closing slash.
    const auto reference = FinderFolderReference::make(FileURL::fromPath(home.path() / "Work" / "." / "Projects", true), references);
    // Fatal because the lines after it dereference the reference.
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->lastKnownURL, FileURL::fromPath(home.path() / "Work" / "Projects", true));
    EXPECT_EQ(reference->resolve(references), (FinderFolderResolution{reference->lastKnownURL, false}));

    // After the rename the remembered path no longer exists, so the reference has to find the
    // directory by something other than its path.
    std::filesystem::rename(home.path() / "Work" / "Projects", home.path() / "Work" / "Archive");
    // The flag turns true because the location differs from lastKnownURL. The reference itself
    // keeps the old URL.
    EXPECT_EQ(reference->resolve(references), (FinderFolderResolution{FileURL::fromPath(home.path() / "Work" / "Archive", true), true}));

    // A reference can only be made for a folder that exists.
    EXPECT_EQ(FinderFolderReference::make(FileURL::fromPath(home.path() / "missing", true), references), std::nullopt);
}

TEST(DestinationBindingTests, MakesFileURLsOnlyWithAPathFromTheRoot) {
    // A relative path is put under the root and not under the current directory: "Work/Projects"
    // becomes "/Work/Projects/", and the empty path becomes "/".
    EXPECT_EQ(FileURL::fromPath("").path(), "/");
    EXPECT_EQ(FileURL::fromPath("Work/Projects", true).absoluteString(), "file:///Work/Projects/");
    EXPECT_EQ(FileURL::fromPath("/Work/My Projects").absoluteString(), "file:///Work/My%20Projects");
}

}  // namespace
}  // namespace torvane::destination_binding_tests
