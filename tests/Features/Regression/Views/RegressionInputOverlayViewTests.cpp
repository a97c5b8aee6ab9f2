// The input overlay's card: its texts from the view model, the title following the one overlay
// model on every panel, a long title cut to two lines inside a card no wider than 520 points, and
// a panel that never takes the keyboard focus and takes the clicks over its whole screen.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSignalSpy>

#include "App/SettingsViewsPlugins.hpp"
#include "Features/Regression/Views/QtRegressionInputOverlayPanelFactory.hpp"
#include "Features/Regression/Views/RegressionInputOverlayViewModel.hpp"
#include "OS/Qt/QtPanel.hpp"

namespace torvane::regression_input_overlay_view_tests {
namespace {

// Handling one event can post others, such as a layout followed by a repaint, so the queue is run
// many times. The rounds do not sleep: this waits for no timer or animation of a given length.
void settleEvents(int rounds = 40) {
    for (int round = 0; round < rounds; ++round) QCoreApplication::processEvents();
}

// A missing item gives a marker text instead of a null access, so an item renamed in the QML shows
// up as a readable mismatch.
QString textOf(QQuickItem* root, const char* name) {
    auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

TEST(RegressionInputOverlayViewModelTest, ItHoldsEveryTextAndFollowsTheTitleOfTheSharedModel) {
    // Two view models share one model, as the panels of two screens would. The model is declared
    // first and so outlives both.
    RegressionInputOverlayModel model;
    model.caseTitle.set("Switch to Mail");
    RegressionInputOverlayViewModel first(model);
    RegressionInputOverlayViewModel second(model);
    EXPECT_EQ(first.runningText(), QStringLiteral("Running: Switch to Mail"));
    EXPECT_EQ(first.headline(), QStringLiteral("Regression tests are running"));
    EXPECT_EQ(first.detail(), QStringLiteral("Input is temporarily blocked to protect the test."));
    EXPECT_EQ(first.stopInstruction(), QStringLiteral("Hold Escape for 2 seconds to stop."));
    EXPECT_EQ(first.accessibleName(), QStringLiteral("Regression input protection"));

    // The spies are attached after the first title was set, so they count only the changes made
    // from here on.
    QSignalSpy firstChanges(&first, &RegressionInputOverlayViewModel::caseTitleChanged);
    QSignalSpy secondChanges(&second, &RegressionInputOverlayViewModel::caseTitleChanged);
    model.caseTitle.set("Switch to Mail");
    EXPECT_EQ(firstChanges.count(), 0) << "an equal title redraws nothing";
    // The title holds "%1", the placeholder of Qt's string formatting, and must come through as
    // typed. One change to the model also has to reach each view model exactly once.
    model.caseTitle.set("Tidy Up %1 windows");
    EXPECT_EQ(firstChanges.count(), 1);
    EXPECT_EQ(secondChanges.count(), 1);
    EXPECT_EQ(second.runningText(), QStringLiteral("Running: Tidy Up %1 windows"));
    // An empty title keeps the prefix with its trailing space; the text does not disappear.
    model.caseTitle.set("");
    EXPECT_EQ(first.runningText(), QStringLiteral("Running: "));
}

TEST(RegressionInputOverlayPanelTest, ThePanelCoversItsScreenTakesNoFocusAndCutsALongTitle) {
    importSettingsViews();
    // Qt wants the graphics API chosen before the first Quick window is built. The software
    // renderer lets the card be drawn and grabbed without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The palette belongs to the whole application, so it is kept here and put back at the end;
    // otherwise later tests in the same process would run with the dark one.
    const QPalette original = QGuiApplication::palette();
    if (qEnvironmentVariable("TORVANE_VIEW_APPEARANCE") == QStringLiteral("dark")) {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        palette.setColor(QPalette::WindowText, Qt::white);
        QGuiApplication::setPalette(palette);
    }
    RegressionInputOverlayModel model;
    model.caseTitle.set("App switching: an app shortcut brings the fixture's last focused window forward");
    QtRegressionInputOverlayPanelFactory factory;
    // The last argument decides about the mouse: true makes the panel take the clicks, false, used
    // further down, lets them pass through.
    auto made = factory.makePanel(Rect(0, 0, 1280, 800), model, true);
    ASSERT_TRUE(made);
    auto& panel = static_cast<os::QtPanel&>(*made);
    auto* window = panel.window();
    // Reports each QML error in its own failure before the root is checked, since a view that
    // failed to load has no root object and the null check alone would not say why.
    for (const auto& error : window->errors()) ADD_FAILURE() << error.toString().toStdString();
    auto* root = window->rootObject();
    ASSERT_NE(root, nullptr);
    // Never the keyboard focus, never the window manager's: the app under test keeps its window.
    EXPECT_TRUE(window->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(window->flags().testFlag(Qt::BypassWindowManagerHint));
    EXPECT_FALSE(window->flags().testFlag(Qt::WindowTransparentForInput)) << "the clicks end on the overlay";
    made->orderFront();
    settleEvents();
    EXPECT_EQ(window->geometry().size(), QSize(1280, 800));

    EXPECT_EQ(textOf(root, "headline"), QStringLiteral("Regression tests are running"));
    EXPECT_EQ(textOf(root, "stopInstruction"), QStringLiteral("Hold Escape for 2 seconds to stop."));
    auto* card = root->findChild<QQuickItem*>(QStringLiteral("card"));
    ASSERT_NE(card, nullptr);
    EXPECT_LE(card->width(), 520.0);
    // The middle of the card must lie at 1280 / 2 = 640; one point of tolerance allows for
    // rounding an odd width.
    EXPECT_NEAR(card->x() + card->width() / 2, 640, 1);
    auto* accessible = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Regression input protection"));
    auto* running = root->findChild<QQuickItem*>(QStringLiteral("running"));
    ASSERT_NE(running, nullptr);
    // The line count is what the text item really laid out, so it shows that the long title set
    // above is held to two lines.
    EXPECT_LE(running->property("lineCount").toInt(), 2);

    // The title changes while the panel is on screen, so the new text can only arrive through the
    // binding to the model.
    model.caseTitle.set("Quick Layout: hold Hyper and place the window on the left half");
    settleEvents();
    EXPECT_EQ(textOf(root, "running"), QStringLiteral("Running: Quick Layout: hold Hyper and place the window on the left half"));

    // Seen over a desktop's background.
    window->setColor(QColor("#5b7fa6"));
    settleEvents();
    // The colour set above has a lightness of about (0x5b + 0xa6) / 2 / 255 = 0.5. The pixel at
    // (10, 10) lies well outside the centred card, so a value below 0.3 shows the backdrop
    // darkening it.
    const QImage frame = window->grabWindow();
    // The backdrop dims the screen; the card in the middle is lighter in light, darker in dark.
    EXPECT_LT(frame.pixelColor(QPoint(10, 10)).lightnessF(), 0.3);
    // Pictures are saved only on request, when the variable names a folder. The appearance is part
    // of the file name, so a light and a dark run do not overwrite each other.
    if (const auto folder = qEnvironmentVariable("TORVANE_VIEW_SHOTS"); !folder.isEmpty()) {
        const auto appearance = qEnvironmentVariable("TORVANE_VIEW_APPEARANCE", QStringLiteral("light"));
        frame.save(QDir(folder).filePath("regression-input-overlay-" + appearance + ".png"));
    }

    made->close();
    EXPECT_FALSE(made->isVisible());
    // A second panel from the same factory and model, now with false, must get the flag that the
    // first one was checked not to have.
    auto clickThrough = factory.makePanel(Rect(0, 0, 400, 300), model, false);
    EXPECT_TRUE(static_cast<os::QtPanel&>(*clickThrough).window()->flags().testFlag(Qt::WindowTransparentForInput));
    QGuiApplication::setPalette(original);
}

}  // namespace
}  // namespace torvane::regression_input_overlay_view_tests
