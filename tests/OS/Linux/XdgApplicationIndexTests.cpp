/*
 * Checks the index of installed apps, built from desktop entry files in ordered data folders, and
 * what rests on it: lookups by ID, location and handwritten name, the matching of a running
 * process, and two adapters that present apps as bundles. An entry's path below "applications"
 * gives its ID, and the ID gives a location ending in .app that need not exist on disk.
 * XdgApplicationFolders lists these locations, and XdgBundleReader turns one back into the app's
 * details.
 */
#include "OS/Linux/XdgApplicationIndex.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "OS/FakeProcessInfo.hpp"
#include "OS/Linux/XdgApplicationFolders.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::os::xdg_application_index_tests {
namespace {

namespace fs = std::filesystem;

// Holds two data folders. The tests pass the user's first, so its entries go before the system's.
class XdgApplicationIndexTest : public ::testing::Test {
protected:
    fs::path user() const { return folder_.path() / "user"; }
    fs::path system() const { return folder_.path() / "system"; }

    // The group header and the type come first, so the caller gives only the further keys. The
    // relative path may contain a subfolder, which is created as needed.
    void write(const fs::path& data, const std::string& relative, const std::string& keys) {
        const auto file = data / "applications" / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "[Desktop Entry]\nType=Application\n" << keys;
    }

    // Keeps the order of the index, so a comparison checks the order along with the content.
    std::vector<std::string> ids(XdgApplicationIndex& index) {
        std::vector<std::string> result;
        for (const auto& app : index.applications()) result.push_back(app.desktopID);
        return result;
    }

    testing::TemporaryDirectory folder_;
};

TEST_F(XdgApplicationIndexTest, EarlierFoldersHideTheSameIdAndUnusableEntriesAreLeftOut) {
    write(user(), "writer.desktop", "Name=My Writer\nExec=writer\n");
    write(system(), "writer.desktop", "Name=Writer\nExec=writer\n");
    // Hidden=true does more than drop this entry: it also covers the system's entry of the same
    // ID, which would be usable on its own.
    write(user(), "gone.desktop", "Name=Gone\nExec=gone\nHidden=true\n");
    write(system(), "gone.desktop", "Name=Gone\nExec=gone\n");
    write(system(), "kde/konsole.desktop", "Name=Konsole\nExec=konsole\nIcon=utilities-terminal\n");
    write(system(), "helper.desktop", "Name=Helper\nExec=helper\nNoDisplay=true\n");
    write(system(), "link.desktop", "Name=Link\nType=Link\nURL=https://example.org\n");
    write(system(), "noexec.desktop", "Name=No Exec\n");
    write(system(), "missing.desktop", "Name=Missing\nExec=missing\nTryExec=/nonexistent/program\n");
    write(system(), "present.desktop", "Name=Present\nExec=sh\nTryExec=sh\n");

    XdgApplicationIndex index({user(), system()});
    // The user's app comes first, then the system's by ID. The subfolder becomes part of the ID,
    // so kde/konsole.desktop is "kde-konsole". NoDisplay keeps an app in the index, while a
    // TryExec program that cannot be found removes it.
    EXPECT_EQ(ids(index), (std::vector<std::string>{"writer", "helper", "kde-konsole", "present"}));
    const auto writer = index.applicationWithID("writer");
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->name, "My Writer");
    EXPECT_EQ(writer->location, user() / "applications" / "writer.app");
    // The location is flat, with the ID as its name, while entryFile still points into the kde
    // subfolder.
    const auto konsole = index.applicationAt(system() / "applications" / "kde-konsole.app");
    ASSERT_TRUE(konsole);
    EXPECT_EQ(konsole->icon, "utilities-terminal");
    EXPECT_EQ(konsole->entryFile, system() / "applications" / "kde" / "konsole.desktop");

    // A new entry shows at the next look.
    write(user(), "later.desktop", "Name=Later\nExec=later\n");
    EXPECT_TRUE(index.applicationWithID("later"));
}

// Users name an app by hand by its program or window class; the identifier then finds the entry a
// process of that program and class would be matched to.
TEST_F(XdgApplicationIndexTest, AnIdentifierWrittenByHandFindsTheEntryItsProgramOrClassNames) {
    write(system(), "debian-xterm.desktop", "Name=XTerm\nExec=xterm\nStartupWMClass=XTerm\n");
    write(system(), "debian-uxterm.desktop", "Name=UXTerm\nExec=uxterm\nStartupWMClass=UXTerm\n");
    write(system(), "org.gnome.Calculator.desktop", "Name=Calculator\nExec=gnome-calculator\n");
    XdgApplicationIndex index({user(), system()});
    // Case does not matter, and the last part of a dotted ID is enough: "calculator" finds
    // org.gnome.Calculator. The program counts too, as "gnome-calculator" shows. Neither an
    // unknown name nor an empty one finds an app.
    const struct {
        const char* identifier;
        std::optional<std::string> found;
    } cases[] = {
        {"xterm", "debian-xterm"},
        {"XTerm", "debian-xterm"},
        {"uxterm", "debian-uxterm"},
        {"gnome-calculator", "org.gnome.Calculator"},
        {"calculator", "org.gnome.Calculator"},
        {"bash", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto app = index.applicationNamedBy(c.identifier);
        EXPECT_EQ(app ? std::optional(app->desktopID) : std::nullopt, c.found) << c.identifier;
    }
}

TEST_F(XdgApplicationIndexTest, AnEntryNameThatIsNotUtf8IsShownAsValidText) {
    // The byte \xE9 is an accented e in Latin-1 but not valid UTF-8 here, so the name comes back
    // with the replacement character EF BF BD in its place.
    write(system(), "latin.desktop", "Name=Caf\xE9\nExec=cafe\n");
    XdgApplicationIndex index({user(), system()});
    const auto app = index.applicationWithID("latin");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name, "Caf\xEF\xBF\xBD");
}

TEST_F(XdgApplicationIndexTest, TheFoldersShowEachAppAsABundleTheBundleReaderReads) {
    write(user(), "org.example.Writer.desktop", "Name=Writer\nExec=writer %F\nStartupWMClass=writer-main\n");
    write(system(), "helper.desktop", "Name=Helper\nExec=helper\nNoDisplay=true\n");
    fs::create_directories(folder_.path() / "home" / "Documents");
    // Both adapters share one index, so a location listed by the first is known to the second.
    const auto index = std::make_shared<XdgApplicationIndex>(std::vector<fs::path>{user(), system()});
    XdgApplicationFolders folders(index, folder_.path() / "home");
    XdgBundleReader bundles(index);

    EXPECT_EQ(folders.applicationDirectories(),
              (std::vector<fs::path>{user() / "applications", system() / "applications"}));
    std::vector<FolderItem> items;
    // The visitor asks to descend, yet the app is the only item: nothing is listed beneath it.
    EXPECT_TRUE(folders.walk(user() / "applications", [&](const FolderItem& item) {
        items.push_back(item);
        return FolderWalkStep::descend;
    }));
    const auto location = user() / "applications" / "org.example.Writer.app";
    EXPECT_EQ(items, (std::vector<FolderItem>{{location, true}}));
    // The index itself does hold the helper, as an earlier test shows; it is the walk that leaves
    // out NoDisplay entries. The walk still returns true, since an empty listing is not a failure.
    EXPECT_TRUE(folders.walk(system() / "applications", [](const FolderItem&) {
        ADD_FAILURE() << "an app that asks not to be shown was listed";
        return FolderWalkStep::descend;
    }));
    // No such file was written: the answer comes from the index.
    EXPECT_TRUE(folders.fileExists(location));
    EXPECT_TRUE(folders.isDirectory(location));
    // Other paths are the real file system.
    EXPECT_TRUE(folders.isDirectory(folder_.path() / "home" / "Documents"));
    EXPECT_FALSE(folders.fileExists(folder_.path() / "home" / "Nothing"));

    const auto bundle = bundles.readBundle(location);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundleIdentifier, "org.example.Writer");
    EXPECT_EQ(bundle->text(BundleInfoKey::name), "Writer");
    // Keys of the desktop entry can be read by their own names, next to the general bundle keys.
    EXPECT_EQ(bundle->text("StartupWMClass"), "writer-main");
    // A real folder that is no app's location gives no bundle.
    EXPECT_FALSE(bundles.readBundle(folder_.path() / "home" / "Documents"));
}

TEST(XdgApplicationMatchTest, ARunningProcessIsMatchedByClassThenIdThenProgram) {
    // Leaving out the class makes an entry without StartupWMClass, which decides below whether its
    // program may be used for matching.
    const auto app = [](std::string id, std::string exec, std::optional<std::string> windowClass = std::nullopt) {
        return XdgApplication{.desktopID = std::move(id), .exec = std::move(exec), .startupWMClass = std::move(windowClass)};
    };
    const std::vector<XdgApplication> apps = {
        app("org.gnome.TextEditor", "gnome-text-editor %U"),
        app("code", "/usr/share/code/code --unity-launch %F", "Code"),
        app("firefox-esr", "/usr/lib/firefox-esr/firefox-esr %u"),
        app("xterm", "xterm"),
    };
    // "texteditor" matches the last part of an ID without regard to case, though the class says
    // otherwise and no program is known. XTerm running bash is matched by class to the ID xterm,
    // so the program is not needed. With an empty instance and class, only the program is left to
    // go by.
    const struct {
        const char* instance;
        const char* windowClass;
        std::vector<std::string> executables;
        std::optional<std::string> matched;
    } cases[] = {
        {"code", "Code", {"code"}, "code"},
        {"gnome-text-editor", "org.gnome.TextEditor", {"gnome-text-editor"}, "org.gnome.TextEditor"},
        {"texteditor", "Whatever", {}, "org.gnome.TextEditor"},
        {"Navigator", "Firefox-esr", {"firefox-esr"}, "firefox-esr"},
        {"", "", {"xterm"}, "xterm"},
        {"XTerm", "XTerm", {"bash"}, "xterm"},
        {"unknown", "Unknown", {"unknown"}, std::nullopt},
        // Another program of the same executable as an entry that names its class is not that app.
        {"other", "Other", {"code"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowClass);
        const auto matched = matchRunningApplication(apps, c.instance, c.windowClass, c.executables);
        EXPECT_EQ(matched ? std::optional(matched->desktopID) : std::nullopt, c.matched);
    }
}

TEST(XdgApplicationIndexFoldersTest, DataFoldersFollowTheBaseDirectoryRules) {
    // The variables come from a fake, so the environment of the test run has no influence.
    FakeProcessInfo environment;
    environment.setHomeDirectory("/home/u");
    EXPECT_EQ(XdgApplicationIndex::dataDirectories(environment),
              (std::vector<fs::path>{"/home/u/.local/share", "/usr/local/share", "/usr/share"}));
    environment.setEnvironmentValue("XDG_DATA_HOME", "/data/home");
    // The relative folder and the empty part between the two colons are dropped, which leaves
    // /opt/share and /usr/share in their given order. XDG_DATA_HOME takes the place of the folder
    // under the home directory and stays first.
    environment.setEnvironmentValue("XDG_DATA_DIRS", "/opt/share:relative/share::/usr/share");
    EXPECT_EQ(XdgApplicationIndex::dataDirectories(environment),
              (std::vector<fs::path>{"/data/home", "/opt/share", "/usr/share"}));
}

}  // namespace
}  // namespace torvane::os::xdg_application_index_tests
