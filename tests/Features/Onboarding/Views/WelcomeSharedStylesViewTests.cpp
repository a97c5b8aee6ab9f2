// The styles the welcome's pages share, drawn offscreen in the settings window: one title style on
// every page, and a page change that with reduced motion still fades, only without moving.

#include <gtest/gtest.h>

#include <QFont>
#include <QTest>

#include <set>
#include <string>
#include <utility>

#include "Features/Settings/Views/SettingsViewFixture.hpp"
#include "Features/Shared/SymbolIconTable.hpp"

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

// A page taller than its view scrolls, with the scroll bar of the window's other controls shown as
// needed; a page that fits makes no scroll bar at all (the style's controls are then not loaded at
// the first start). Grown again, the page keeps its bar, off.
TEST_F(WelcomeSharedStylesViewTest, OnlyAPageTallerThanItsViewMakesAScrollBar) {
    hyperKeyStatus.set(CapsLockHyperKeyStatus::active);
    load();
    settle();
    ASSERT_EQ(welcomeModel->page(), "intro");
    auto* page = item("welcomePage_intro");
    ASSERT_NE(page, nullptr);
    const auto all = [page](const char* className) {
        QList<QQuickItem*> found;
        for (auto* child : page->findChildren<QQuickItem*>()) {
            if (child->inherits(className)) found.append(child);
        }
        return found;
    };
    ASSERT_EQ(all("QQuickFlickable").size(), 1);
    auto* scroller = all("QQuickFlickable").front();
    QTest::qWait(50);
    EXPECT_LE(scroller->property("contentHeight").toReal(), scroller->height()) << "the intro fits at the first size";
    EXPECT_TRUE(all("QQuickScrollBar").isEmpty()) << "a page that fits makes no scroll bar";

    struct Case {
        int height;
        bool overflows;
    };
    for (const auto& [height, overflows] : {Case{300, true}, Case{620, false}}) {
        view->resize(960, height);
        settle();
        ASSERT_EQ(scroller->property("contentHeight").toReal() > scroller->height(), overflows) << height;
        ASSERT_TRUE(QTest::qWaitFor([&] { return all("QQuickScrollBar").size() == 1; }, 2000)) << height;
        auto* bar = all("QQuickScrollBar").front();
        EXPECT_EQ(bar->parentItem(), scroller) << "on the view, not on the content that scrolls";
        EXPECT_EQ(bar->property("orientation").toInt(), int(Qt::Vertical));
        EXPECT_EQ(bar->property("policy").toInt(), int(overflows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff)) << height;
        EXPECT_EQ(bar->isVisible(), overflows) << height;
        if (overflows) {
            EXPECT_NEAR(bar->x() + bar->width(), scroller->width(), 0.5) << "along the right edge";
            EXPECT_NEAR(bar->height(), scroller->height(), 0.5);
            EXPECT_LT(bar->property("size").toReal(), 1.0) << "it shows the part in view";
        }
    }
}

// The step indicator marks each done step with a checkmark in the symbol font, centred in its
// circle, and makes no symbol for a step not done, not even a hidden one (a hidden text is still
// laid out, in a font size of its own).
TEST_F(WelcomeSharedStylesViewTest, TheStepIndicatorMakesACheckmarkForEachDoneStepOnly) {
    hyperKeyStatus.set(CapsLockHyperKeyStatus::active);
    load();
    settle();
    auto* indicator = item("welcomePageIndicator");
    ASSERT_NE(indicator, nullptr);
    // Every text in the symbol font drawn under the indicator, shown or not (the repeater's
    // steps are the indicator's items, not its objects' children).
    const auto symbols = [indicator] {
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending{indicator};
        while (!pending.isEmpty()) {
            auto* item = pending.takeLast();
            pending.append(item->childItems());
            if (item->inherits("QQuickText") &&
                item->property("font").value<QFont>().family() ==
                    QString::fromUtf8(symbolIconFontFamily.data(), qsizetype(symbolIconFontFamily.size()))) {
                found.append(item);
            }
        }
        return found;
    };
    ASSERT_EQ(welcomeModel->page(), "intro");
    EXPECT_TRUE(symbols().isEmpty()) << "no step is done on the first page";

    welcomeModel->primary();
    settle();
    ASSERT_EQ(welcomeModel->page(), "hyperSetup");
    ASSERT_EQ(symbols().size(), 1) << "the intro's step is done";
    auto* checkmark = symbols().front();
    EXPECT_TRUE(checkmark->isVisible());
    EXPECT_EQ(checkmark->property("font").value<QFont>().pixelSize(), 13);
    const QPointF centre = checkmark->mapToItem(indicator, QPointF(checkmark->width() / 2, checkmark->height() / 2));
    // The step's circle: the nearest item around it with the circle's radius.
    const QQuickItem* circle = checkmark->parentItem();
    while (circle != nullptr && circle->property("radius").toReal() != 11.0) circle = circle->parentItem();
    ASSERT_NE(circle, nullptr);
    const QPointF circleCentre = circle->mapToItem(indicator, QPointF(circle->width() / 2, circle->height() / 2));
    EXPECT_NEAR(centre.x(), circleCentre.x(), 0.5);
    EXPECT_NEAR(centre.y(), circleCentre.y(), 0.5);
    EXPECT_EQ(circle->width(), 22.0) << "in its step's circle";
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
