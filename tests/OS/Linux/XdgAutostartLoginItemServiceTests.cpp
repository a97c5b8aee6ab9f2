/*
 * Registers, queries and removes a login item through a real desktop entry file in a temporary
 * folder, and works out where that file belongs from a faked environment. The fixture hands out
 * services that share one entry path, so a test can write the file by hand and then ask a new
 * service what it makes of it. Status is judged from the file's contents, not from the program
 * given to the service. Refused changes arrive as LoginItemError, which the fixture turns into
 * text for comparison.
 */
#include "OS/Linux/XdgAutostartLoginItemService.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Foundation/AtomicFile.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::os::xdg_autostart_login_item_service_tests {
namespace {

namespace fs = std::filesystem;

class XdgAutostartLoginItemServiceTest : public ::testing::Test {
protected:
    // The default program has to exist, because an entry that names a missing absolute path
    // reports notFound instead of enabled.
    XdgAutostartLoginItemService service(fs::path program = "/bin/sh") const {
        return XdgAutostartLoginItemService(entryFile, DesktopEntry{.name = "Torvane Debug", .executable = program});
    }
    void writeEntry(const std::string& keys) const {
        // The keys are appended as they stand, so a caller ends each key line with its own
        // newline.
        writeFileAtomically(entryFile, "[Desktop Entry]\nType=Application\nName=Torvane Debug\n" + keys);
    }
    // The sentence a refused change gives, or nothing when it succeeded.
    template <typename Change>
    static std::string refusal(Change&& change) {
        // Another type of exception is not caught here and fails the test instead of passing for a
        // refusal.
        try {
            change();
        } catch (const LoginItemError& error) {
            return error.what();
        }
        return {};
    }

    testing::TemporaryDirectory folder;
    // Declared after folder because its initial value reads folder.path(). The autostart folder
    // does not exist yet, so writing the entry also has to create it.
    fs::path entryFile = folder.path() / "autostart" / "dev.brandvik.Torvane.debug.desktop";
};

TEST_F(XdgAutostartLoginItemServiceTest, RegisteringWritesTheEntryAndUnregisteringRemovesIt) {
    auto login = service();
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);

    login.registerItem();
    EXPECT_EQ(readFile(entryFile), desktopEntryText(DesktopEntry{.name = "Torvane Debug", .executable = "/bin/sh"}));
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
    EXPECT_FALSE(fs::exists(entryFile.string() + ".tmp"));

    login.unregisterItem();
    EXPECT_FALSE(fs::exists(entryFile));
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    // Nothing to remove is no failure.
    EXPECT_EQ(refusal([&] { login.unregisterItem(); }), "");
}

TEST_F(XdgAutostartLoginItemServiceTest, StatusFollowsWhatTheSessionAndTheUserMadeOfTheEntry) {
    // Exec appears both quoted and bare. The name torvane has no folder to look in and counts as
    // enabled, although the test puts no such program on the search path.
    const struct {
        const char* label;
        std::string keys;
        LoginItemStatus status;
    } cases[] = {
        {"ours", "Exec=\"/bin/sh\"\n", LoginItemStatus::enabled},
        {"switched off by the user", "Exec=/bin/sh\nHidden=true\n", LoginItemStatus::requiresApproval},
        {"switched off in the session", "Exec=/bin/sh\nX-GNOME-Autostart-enabled=false\n", LoginItemStatus::requiresApproval},
        {"program moved away", "Exec=\"/nonexistent/torvane\" --flag\n", LoginItemStatus::notFound},
        {"no program", "Comment=none\n", LoginItemStatus::notFound},
        {"program on the search path", "Exec=torvane\n", LoginItemStatus::enabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeEntry(c.keys);
        EXPECT_EQ(service().status(), c.status);
    }
}

TEST_F(XdgAutostartLoginItemServiceTest, RegisteringAgainReplacesAnEntryTheUserSwitchedOff) {
    // Registering has to rewrite the whole entry: a Hidden=true line left behind would keep the
    // status at requiresApproval.
    writeEntry("Exec=/bin/sh\nHidden=true\n");
    auto login = service();
    login.registerItem();
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
}

TEST_F(XdgAutostartLoginItemServiceTest, UnregisteringALinkRemovesTheLinkAndNotTheFileItNames) {
    const fs::path kept = folder.path() / "dotfiles" / "torvane.desktop";
    writeFileAtomically(kept, "[Desktop Entry]\nExec=/bin/sh\n");
    // create_symlink makes no parent folders, so the autostart folder must be there first.
    fs::create_directories(entryFile.parent_path());
    fs::create_symlink(kept, entryFile);
    auto login = service();
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);

    login.unregisterItem();
    // symlink_status looks at the link itself. A plain exists() follows it, and would also be
    // false for a link left dangling after its target was deleted.
    EXPECT_FALSE(fs::exists(fs::symlink_status(entryFile)));
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(XdgAutostartLoginItemServiceTest, ChangesTheSystemRefusesRaiseItsSentenceAndChangeNothing) {
    // This makes the entry path itself an empty folder. fs::remove deletes empty folders, so
    // unregistering has to recognise one before it removes anything.
    fs::create_directories(entryFile);
    auto login = service();
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(refusal([&] { login.unregisterItem(); }),
              "The autostart entry \"" + entryFile.string() + "\" is a folder, so it was left in place.");
    EXPECT_TRUE(fs::is_directory(entryFile));
    EXPECT_TRUE(refusal([&] { login.registerItem(); }).starts_with("The autostart entry \"" + entryFile.string() +
                                                                   "\" could not be written: "));
    EXPECT_TRUE(fs::is_directory(entryFile));

    // A program path that would break the entry is refused before anything is written.
    fs::remove(entryFile);
    // The line break would end the Exec line and turn Hidden=true into a key of its own. The path
    // is accepted here and refused when registering.
    auto broken = service("/opt/torvane\nHidden=true");
    EXPECT_EQ(refusal([&] { broken.registerItem(); }), "The desktop entry's program path contains a control character.");
    EXPECT_FALSE(fs::exists(entryFile));
}

TEST(XdgAutostartFolderTest, UsesTheConfigurationFolderOfTheXdgRules) {
    FakeProcessInfo processInfo;
    processInfo.setHomeDirectory("/home/tester");
    EXPECT_EQ(XdgAutostartLoginItemService::autostartFolder(processInfo), "/home/tester/.config/autostart");
    // A relative XDG_CONFIG_HOME is ignored, giving the same folder as when it is unset.
    processInfo.setEnvironmentValue("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(XdgAutostartLoginItemService::autostartFolder(processInfo), "/home/tester/.config/autostart");
    processInfo.setEnvironmentValue("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(XdgAutostartLoginItemService::autostartFolder(processInfo), "/srv/config/autostart");
}

}  // namespace
}  // namespace torvane::os::xdg_autostart_login_item_service_tests
