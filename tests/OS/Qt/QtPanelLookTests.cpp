// The panel's two looks, offscreen: translucent while a compositing manager runs, opaque and cut to
// the shapes its QML marks otherwise, made anew when the manager comes or goes.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>

#include <memory>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/Qt/QtPanel.hpp"
#include "OS/Simulated/SimulatedCompositing.hpp"
#include "OS/Simulated/SimulatedDeferredWork.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::qt_panel_look_tests {
namespace {

// A card, a ring, and what must not count: a hidden and a faded item, one unmarked, and one
// cut by a clipping parent.
constexpr const char* markedView = R"(import QtQuick
Item {
    id: root
    readonly property bool opaque: Window.window !== null && Window.window.drawsOpaque === true
    property bool showsCard: true
    Rectangle { readonly property string panelShape: "fill"; visible: root.showsCard; x: 10; y: 20; width: 100; height: 50 }
    Rectangle {
        readonly property string panelShape: "border"
        x: 200; y: 10; width: 60; height: 60; radius: 0; color: "transparent"; border.width: 4
    }
    Rectangle { readonly property string panelShape: "fill"; visible: false; x: 300; y: 10; width: 20; height: 20 }
    Rectangle { readonly property string panelShape: "fill"; opacity: 0.2; x: 330; y: 10; width: 20; height: 20 }
    Rectangle { x: 360; y: 10; width: 20; height: 20 }
    Item {
        clip: true; x: 0; y: 100; width: 50; height: 40
        Rectangle { readonly property string panelShape: "fill"; width: 100; height: 100 }
    }
}
)";

class QtPanelLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QFile file(QString::fromStdString((folder_.path() / "Marked.qml").string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(markedView);
    }

    std::unique_ptr<os::QtPanel> makePanel(os::Compositing* compositing) {
        return std::make_unique<os::QtPanel>(
            Rect(0, 0, 400, 200), QUrl::fromLocalFile(QString::fromStdString((folder_.path() / "Marked.qml").string())),
            QVariantMap{}, os::QtPanel::Options{.compositing = compositing});
    }

    void setCompositing(bool compositing) {
        simulated_.setCompositing(compositing);
        executor_.runUntilIdle();
    }

    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    testing::TemporaryDirectory folder_;
    ManualExecutor executor_;
    ManualClock clock_{executor_};
    os::SimulatedDeferredWork later_{clock_, executor_};
    os::SimulatedCompositing simulated_{later_};
};

TEST_F(QtPanelLookTest, ShapesRoundTheirCornersAndRingsKeepOnlyTheirEdge) {
    struct Case {
        const char* name;
        QRectF rect;
        double radius;
        double border;
        std::vector<QPoint> inside;
        std::vector<QPoint> outside;
    };
    const std::vector<Case> cases{
        {"square", QRectF(0, 0, 40, 20), 0, 0, {{0, 0}, {39, 19}}, {{40, 0}, {0, 20}}},
        {"rounded", QRectF(0, 0, 40, 40), 10, 0, {{20, 0}, {0, 20}, {5, 5}}, {{0, 0}, {39, 39}, {1, 1}}},
        // A radius larger than half the side is held to it: a circle.
        {"circle", QRectF(0, 0, 20, 20), 50, 0, {{10, 10}, {10, 1}}, {{1, 1}, {18, 18}}},
        {"ring", QRectF(0, 0, 40, 40), 0, 4, {{0, 0}, {3, 20}, {39, 39}}, {{4, 4}, {20, 20}, {35, 35}}},
        // Fractions are taken outwards.
        {"fraction", QRectF(0.5, 0.5, 10, 10), 0, 0, {{0, 0}, {10, 10}}, {{11, 11}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QRegion region = os::QtPanel::shapeRegion(testCase.rect, testCase.radius, testCase.border);
        for (const auto& point : testCase.inside) EXPECT_TRUE(region.contains(point)) << point.x() << "," << point.y();
        for (const auto& point : testCase.outside) EXPECT_FALSE(region.contains(point)) << point.x() << "," << point.y();
    }
}

TEST_F(QtPanelLookTest, TheContentIsWhatTheViewMarksAndShowsAndItsClippingLetsThrough) {
    auto panel = makePanel(nullptr);
    ASSERT_NE(panel->window()->rootObject(), nullptr);
    const QRegion expected = QRegion(10, 20, 100, 50) + os::QtPanel::shapeRegion(QRectF(200, 10, 60, 60), 0, 4) +
                             QRegion(0, 100, 50, 40);
    EXPECT_EQ(panel->contentRegion(), expected);
}

TEST_F(QtPanelLookTest, ThePanelFollowsTheCompositingManagerWithTheSameViewAndPlace) {
    auto panel = makePanel(&simulated_);
    EXPECT_TRUE(panel->isTranslucent());
    EXPECT_EQ(panel->window()->color().alpha(), 0);
    EXPECT_FALSE(panel->window()->rootObject()->property("opaque").toBool());
    panel->orderFront();
    EXPECT_TRUE(panel->window()->isVisible());
    const QRect place = panel->window()->geometry();

    // Without a manager: a new window, opaque, cut to its content, where the old one was.
    setCompositing(false);
    settle();
    EXPECT_FALSE(panel->isTranslucent());
    auto* opaque = panel->window();
    EXPECT_EQ(opaque->color().alpha(), 255);
    EXPECT_TRUE(opaque->rootObject()->property("opaque").toBool());
    EXPECT_TRUE(opaque->isVisible());
    EXPECT_EQ(opaque->mask(), panel->contentRegion());
    EXPECT_EQ(opaque->geometry(), place);

    // Alpha cannot be blended: it shows or hides the window, which still counts as shown.
    panel->setAlpha(0);
    EXPECT_FALSE(opaque->isVisible());
    EXPECT_TRUE(panel->isVisible());
    panel->setAlpha(1);
    EXPECT_TRUE(opaque->isVisible());

    // The manager back: translucent again, whole.
    setCompositing(true);
    settle();
    EXPECT_TRUE(panel->isTranslucent());
    EXPECT_EQ(panel->window()->color().alpha(), 0);
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_TRUE(panel->window()->mask().isEmpty());
}

TEST_F(QtPanelLookTest, AnOpaquePanelWithNothingToShowLeavesTheScreenUntilSomethingShows) {
    setCompositing(false);
    auto panel = makePanel(&simulated_);
    auto* root = panel->window()->rootObject();
    root->setProperty("showsCard", false);
    // The ring alone still shows.
    panel->orderFront();
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_FALSE(panel->window()->mask().contains(QPoint(50, 40)));
    root->setProperty("showsCard", true);
    panel->updateShape();
    EXPECT_TRUE(panel->window()->mask().contains(QPoint(50, 40)));

    // Every marked item gone: off screen, not shaped to nothing (which would be no shape at all).
    for (auto* child : root->childItems()) child->setVisible(false);
    panel->updateShape();
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_TRUE(panel->isVisible());
    for (auto* child : root->childItems()) child->setVisible(true);
    panel->updateShape();
    EXPECT_TRUE(panel->window()->isVisible());
    panel->close();
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace
}  // namespace torvane::qt_panel_look_tests
