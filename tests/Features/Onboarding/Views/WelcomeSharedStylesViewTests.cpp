// The styles the welcome's pages share, drawn offscreen in the settings window: one title style on
// every page, a page change that with reduced motion still fades, only without moving, and a first
// page made of plain items, without the controls.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFont>
#include <QPointer>
#include <QQmlEngine>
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
    // The controls' types are registered: their module is loaded (it stays for the process's life).
    static bool controlTypesRegistered() {
        return qmlTypeId("QtQuick.Templates", 2, 15, "AbstractButton") >= 0 ||
               qmlTypeId("QtQuick.Templates", 6, 0, "AbstractButton") >= 0;
    }
    // The class names of the controls the window has made.
    QStringList controls() const {
        QStringList found;
        for (auto* object : view->rootObject()->findChildren<QObject*>()) {
            if (object->inherits("QQuickControl")) found.append(QString::fromUtf8(object->metaObject()->className()));
        }
        return found;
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

// The first page is made of plain items: showing it neither loads the controls' module nor makes
// a control (their registration and templates were much of a first start's work). The page stack,
// a control, is made at the first page change; the first page slides out in it and is destroyed
// once out, and going back makes it again, in the stack.
TEST_F(WelcomeSharedStylesViewTest, TheFirstPageIsMadeWithoutTheControlsAndGoesOnceSlidOut) {
    // A process that showed other pages before has the module already; ctest runs each case alone.
    const bool registeredBefore = controlTypesRegistered();
    hyperKeyStatus.set(CapsLockHyperKeyStatus::active);
    load();
    settle();
    ASSERT_EQ(welcomeModel->page(), "intro");
    QPointer<QQuickItem> intro = item("welcomePage_intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->isVisible());
    EXPECT_EQ(controls().join(' ').toStdString(), "") << "the first page and its bars make no control";
    if (!registeredBefore) {
        EXPECT_FALSE(controlTypesRegistered()) << "the controls' module is not loaded";
    }

    welcomeModel->primary();
    QPointer<QQuickItem> second = item("welcomePage_hyperSetup");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(controlTypesRegistered()) << "the page stack is made at the change";
    EXPECT_FALSE(intro.isNull()) << "the first page slides out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return intro.isNull(); }, 3000)) << "the first page is gone once out";
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->opacity(), 1.0);
    EXPECT_EQ(second->x(), 0.0);

    welcomeModel->back();
    settle();
    ASSERT_EQ(welcomeModel->page(), "intro");
    QPointer<QQuickItem> again = item("welcomePage_intro");
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 3000)) << "the second page is gone once out";
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return again->opacity() == 1.0 && again->x() == 0.0; }, 2000));
}

// The plain buttons of the first page's bars are reached with Tab, pressed with Space and named to
// assistive technologies as buttons; hidden ones are passed over.
TEST_F(WelcomeSharedStylesViewTest, TheFirstPagesButtonsAreReachedWithTabAndPressedWithSpace) {
    hyperKeyStatus.set(CapsLockHyperKeyStatus::active);
    load();
    settle();
    ASSERT_EQ(welcomeModel->page(), "intro");
    QStringList reached;
    for (int press = 0; press < 12 && !reached.contains(QStringLiteral("welcomePrimaryButton")); ++press) {
        QTest::keyClick(view.get(), Qt::Key_Tab);
        settle();
        if (auto* focused = view->activeFocusItem()) reached.append(focused->objectName());
    }
    // The intro offers its secondary action and the primary one (and no Back, no "Finish later").
    EXPECT_EQ(reached, (QStringList{"welcomeSecondaryButton", "welcomePrimaryButton"}));
    for (const auto& name : reached) {
        auto* button = item(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        auto* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr) << name.toStdString();
        EXPECT_EQ(accessible->role(), QAccessible::Button) << name.toStdString();
        EXPECT_EQ(accessible->text(QAccessible::Name), button->property("text").toString()) << name.toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << name.toStdString();
    }

    // Space presses the primary button: on to the next page.
    ASSERT_EQ(view->activeFocusItem(), item("welcomePrimaryButton"));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    EXPECT_EQ(welcomeModel->page(), "hyperSetup");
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
