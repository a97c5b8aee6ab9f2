// The X11 desktop when its server goes away under it: every call answers at once with the failure
// its interface documents, nothing waits for a window manager that is gone, and the loss is
// reported once, for the program to stop.

#include <unistd.h>

#include "OS/AccessibilityNames.hpp"
#include "OS/X11/X11DesktopTestSupport.hpp"

namespace torvane::os::x11_desktop_server_loss_tests {
namespace {

TEST(X11DesktopServerLossTest, CallsFailAtOnceOnceTheServerIsGone) {
    std::string reason;
    auto server = torvane::testing::X11TestServer::start({}, reason);
    if (!server) GTEST_SKIP() << reason;
    ManualExecutor executor;
    ManualClock clock(executor);
    torvane::testing::TemporaryDirectory data;
    auto opened = X11Desktop::open(clock, executor,
                                   server->desktopOptions(data.path()));
    ASSERT_TRUE(opened) << opened.error();
    auto& desktop = **opened;
    auto client = server->startClient();
    ASSERT_TRUE(client->readLine().value_or("").starts_with("ready"));
    client->writeLine("open Lost 0 100 100 400 300 Lost window");
    ASSERT_TRUE(client->readLine().value_or("").starts_with("opened "));
    ASSERT_TRUE(desktop.connection().waitUntil([&] { return desktop.windowsFrontToBack().size() == 1; },
                                               std::chrono::steady_clock::now() + std::chrono::seconds(10)));
    executor.runUntilIdle();
    auto& ax = desktop.accessibility();
    const auto app = ax.applicationElement(client->pid());
    const auto windows = ax.copyAttributeValue(app, AXAttribute::windows);
    ASSERT_TRUE(windows);
    const auto window = std::get<std::vector<AXElement>>(*windows).at(0);

    // A call that waited for the window manager would wait this long.
    ASSERT_EQ(ax.setMessagingTimeout(app, 60), AXError::success);
    int losses = 0;
    desktop.connection().setConnectionLostHandler([&] { ++losses; });
    desktop.processEvents();
    EXPECT_EQ(losses, 0) << "the server still runs";
    server.reset();
    const auto before = std::chrono::steady_clock::now();
    desktop.processEvents();
    executor.runUntilIdle();
    EXPECT_TRUE(desktop.connection().hasFailed());
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(desktop.windowServer().copyWindowInfo(WindowListOption::all, 0), nullptr);
    EXPECT_FALSE(ax.copyAttributeValue(window, AXAttribute::title).has_value());
    EXPECT_NE(ax.setAttributeValue(window, AXAttribute::position, Point{10, 10}), AXError::success);
    EXPECT_NE(ax.performAction(window, AXAction::raise), AXError::success);
    EXPECT_FALSE(desktop.workspace().activate(client->pid(), ActivationOptions{}));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    desktop.processEvents();
    EXPECT_EQ(losses, 1) << "the loss is reported once, however often the connection is read";
}

}  // namespace
}  // namespace torvane::os::x11_desktop_server_loss_tests
