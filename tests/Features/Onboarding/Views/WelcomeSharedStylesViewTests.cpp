// The styles the welcome's pages share, drawn offscreen in the settings window: one title style on
// every page, and a page change that with reduced motion still fades, only without moving.

#include <gtest/gtest.h>

#include <QFont>
#include <QTest>

#include <set>
#include <string>
#include <utility>

#include "Features/Settings/Views/SettingsViewFixture.hpp"

namespace torvane::welcome_shared_styles_view_tests {
namespace {

class WelcomeSharedStylesViewTest : public testing::SettingsViewFixture {
protected:
    // The first item below `from` that is shown and has the name.
    static QQuickItem* findShown(QQuickItem* from, const QString& objectName) {
        if (from == nullptr || !from->isVisible()) return nullptr;
        if (from->objectName() == objectName) return from;
        for (auto* child : from->childItems()) {
            if (auto* found = findShown(child, objectName)) return found;
        }
        return nullptr;
    }
    // The title of the page shown: its size in pixels and its weight.
    std::pair<int, int> titleStyle() {
        auto* page = item(QStringLiteral("welcomePage_") + welcomeModel->page());
        auto* title = findShown(page, QStringLiteral("welcomePageTitle"));
        if (title == nullptr) {
            ADD_FAILURE() << "no title on " << welcomeModel->page().toStdString();
            return {};
        }
        const auto font = title->property("font").value<QFont>();
        return {font.pixelSize(), font.weight()};
    }
};

// Every page after the intro (whose headline is a picture's caption of its own) titles itself in
// the one title style, with and without the window practice.
TEST_F(WelcomeSharedStylesViewTest, EveryPageTitlesItselfInTheOneTitleStyle) {
    hyperKeyStatus.set(CapsLockHyperKeyStatus::active);
    for (const auto status : {PermissionStatus::deniedOrNotDetermined, PermissionStatus::granted}) {
        accessibilityStatus = status;
        load();
        std::set<std::pair<int, int>> styles;
        welcomeModel->primary();
        for (const QString page : {"hyperSetup", "firstShortcut", "windows", "ready"}) {
            settle();
            QTest::qWait(320);
            ASSERT_EQ(welcomeModel->page(), page);
            styles.insert(titleStyle());
            // On past the practices by skipping them, up to the last page.
            if (!welcomeModel->bottomBar()->secondaryTitle().isEmpty() && page != QStringLiteral("hyperSetup")) {
                welcomeModel->secondary();
            } else if (page != QStringLiteral("ready")) {
                welcomeModel->primary();
            }
        }
        EXPECT_EQ(styles, (std::set<std::pair<int, int>>{{28, QFont::Bold}})) << "one title style";
        view.reset();
        welcomeModel.reset();
    }
}

// A page without a view of its own (the first shortcut's, where the practice cannot run) shows its
// title alone, in the one title style and across the page; a page with content makes no title of
// the plain page at all, not even a hidden one. With TORVANE_VIEW_SHOTS set, the page is saved.
TEST_F(WelcomeSharedStylesViewTest, APageWithoutAViewShowsItsTitleAndOnlyThere) {
    hyperKeyStatus.set(CapsLockHyperKeyStatus::active);
    makeStore();
    auto services = welcomeServices();
    services.shortcutPractice = std::nullopt;
    welcomeModel = std::make_unique<WelcomeOnboardingModel>(std::move(services));
    load();
    settle();
    ASSERT_EQ(welcomeModel->page(), "intro");
    auto* intro = item("welcomePage_intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->findChild<QQuickItem*>(QStringLiteral("welcomePageTitle")), nullptr);

    welcomeModel->primary();
    settle();
    welcomeModel->primary();
    settle();
    QTest::qWait(320);
    ASSERT_EQ(welcomeModel->page(), "firstShortcut");
    auto* page = item("welcomePage_firstShortcut");
    auto* title = findShown(page, QStringLiteral("welcomePageTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), welcomeModel->header()->pageTitle());
    EXPECT_FALSE(welcomeModel->header()->pageTitle().isEmpty());
    EXPECT_EQ(titleStyle(), std::make_pair(28, int(QFont::Bold)));
    EXPECT_GT(title->height(), 0.0);
    EXPECT_GT(title->width(), page->width() / 2) << "the title spans the page";
    shoot("welcome-plain-page");
}

// With reduced motion a page change neither slides nor springs, but the new page still fades in.
TEST_F(WelcomeSharedStylesViewTest, WithReducedMotionAPageChangeFadesInPlace) {
    hyperKeyStatus.set(CapsLockHyperKeyStatus::active);
    load();
    windowModel->setReducesMotion(true);
    settle();
    ASSERT_TRUE(welcomeModel->appearance()->reducesMotion());
    welcomeModel->primary();
    auto* incoming = item("welcomePage_hyperSetup");
    ASSERT_NE(incoming, nullptr);
    EXPECT_LT(incoming->opacity(), 1.0) << "it fades in";
    EXPECT_EQ(incoming->x(), 0.0) << "without moving";
    EXPECT_TRUE(QTest::qWaitFor([&] { return incoming->opacity() == 1.0; }, 2000));
    EXPECT_EQ(incoming->x(), 0.0);
}

}  // namespace
}  // namespace torvane::welcome_shared_styles_view_tests
