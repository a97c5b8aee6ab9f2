#include <fstream>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "OS/Linux/LinuxFolderReferences.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::os::folder_references_tests {
namespace {

namespace fs = std::filesystem;

struct Move {
    std::string name;
    std::function<void(const fs::path& root)> change;
    std::optional<std::string> foundAt;  // relative to the root; nothing when it is not found
    bool isStale;
};

TEST(LinuxFolderReferencesTests, FindsTheFolderWhereverItWasMovedWithinBounds) {
    const Move moves[] = {
        {"untouched", [](const fs::path&) {}, "home/Docs/Reports", false},
        {"renamed", [](const fs::path& r) { fs::rename(r / "home/Docs/Reports", r / "home/Docs/Old Reports"); }, "home/Docs/Old Reports",
         true},
        {"moved down beside", [](const fs::path& r) { fs::rename(r / "home/Docs/Reports", r / "home/Docs/Archive/Reports"); },
         "home/Docs/Archive/Reports", true},
        {"moved elsewhere in home", [](const fs::path& r) { fs::rename(r / "home/Docs/Reports", r / "home/Work/2024/Reports"); },
         "home/Work/2024/Reports", true},
        {"moved too deep",
         [](const fs::path& r) {
             fs::create_directories(r / "home/Work/2024/a/b");
             fs::rename(r / "home/Docs/Reports", r / "home/Work/2024/a/b/Reports");
         },
         std::nullopt, false},
        {"replaced by another folder",
         [](const fs::path& r) {
             fs::rename(r / "home/Docs/Reports", r / "elsewhere/Reports");
             fs::create_directory(r / "home/Docs/Reports");
         },
         "home/Docs/Reports", true},
        {"deleted", [](const fs::path& r) { fs::remove_all(r / "home/Docs/Reports"); }, std::nullopt, false},
        {"replaced by a file",
         [](const fs::path& r) {
             fs::remove_all(r / "home/Docs/Reports");
             std::ofstream(r / "home/Docs/Reports") << "x";
         },
         std::nullopt, false},
    };
    for (const Move& move : moves) {
        const torvane::testing::TemporaryDirectory root;
        for (const char* folder : {"home/Docs/Reports", "home/Docs/Archive", "home/Work/2024", "elsewhere"}) {
            fs::create_directories(root.path() / folder);
        }
        const LinuxFolderReferences references(root.path() / "home");
        const auto data = references.makeReferenceData(root.path() / "home/Docs/Reports");
        ASSERT_TRUE(data) << move.name;
        move.change(root.path());
        const auto resolution = references.resolveReferenceData(*data);
        if (!move.foundAt) {
            EXPECT_EQ(resolution, std::nullopt) << move.name;
        } else {
            EXPECT_EQ(resolution, (FolderReferenceResolution{root.path() / *move.foundAt, move.isStale})) << move.name;
        }
    }
}

TEST(LinuxFolderReferencesTests, MakesReferencesOnlyForExistingFoldersAndReadsOnlyItsOwnData) {
    const torvane::testing::TemporaryDirectory root;
    std::ofstream(root.path() / "file.txt") << "x";
    const LinuxFolderReferences references(root.path());
    EXPECT_EQ(references.makeReferenceData(root.path() / "missing"), std::nullopt);
    EXPECT_EQ(references.makeReferenceData(root.path() / "file.txt"), std::nullopt);
    EXPECT_EQ(references.makeReferenceData("relative/folder"), std::nullopt);
    for (std::string garbage : {"", "not json", R"({"path": "/tmp"})", R"([1, 2])"}) {
        const std::vector<std::uint8_t> bytes(garbage.begin(), garbage.end());
        EXPECT_EQ(references.resolveReferenceData(bytes), std::nullopt) << garbage;
    }
    EXPECT_FALSE(references.startAccessing(root.path()));

    // Data naming the right folder by a path relative to the working folder is not ours either.
    fs::create_directory(root.path() / "Reports");
    auto data = nlohmann::json::parse(*references.makeReferenceData(root.path() / "Reports"));
    data["path"] = fs::relative(root.path() / "Reports").string();
    const std::string relative = data.dump();
    EXPECT_EQ(references.resolveReferenceData(std::vector<std::uint8_t>(relative.begin(), relative.end())), std::nullopt);
}

TEST(LinuxFolderReferencesTests, StopsSearchingWhenTheBudgetIsSpent) {
    const torvane::testing::TemporaryDirectory root;
    for (int i = 0; i < 30; ++i) fs::create_directories(root.path() / "home" / fmt::format("a{:02}", i));
    fs::create_directories(root.path() / "place/Target");
    const LinuxFolderReferences roomy(root.path() / "home", 100);
    const LinuxFolderReferences tight(root.path() / "home", 5);
    const auto data = roomy.makeReferenceData(root.path() / "place/Target");
    fs::rename(root.path() / "place/Target", root.path() / "home/a29/Target");
    EXPECT_EQ(tight.resolveReferenceData(*data), std::nullopt);
    EXPECT_EQ(roomy.resolveReferenceData(*data), (FolderReferenceResolution{root.path() / "home/a29/Target", true}));
}

}  // namespace
}  // namespace torvane::os::folder_references_tests
