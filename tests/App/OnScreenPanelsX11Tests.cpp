// The program's on-screen panels on a real X server (the test's own Xvfb with openbox), shown by
// the panel client through the program's own controllers and views, and looked at in screenshots
// of the root window: without a compositing manager every panel is opaque and covers only its
// content, and a window beneath that repaints is seen repainting around it; with xcompmgr the
// panels stay translucent. TORVANE_PANEL_SHOTS names a folder for the screenshots, in both
// appearances.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRegion>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport/ChildProcess.hpp"
#include "TestSupport/X11TestServer.hpp"

namespace torvane::on_screen_panels_x11_tests {
namespace {

using testing::ChildProcess;
using testing::X11TestServer;

const QColor firstBackground(0x3a, 0x7d, 0x2c);
const QColor secondBackground(0xc8, 0x5a, 0x1e);

// What the client says of a panel: its window, its look and the rectangles its content covers.
struct PanelReport {
    xcb_window_t window = XCB_WINDOW_NONE;
    bool translucent = false;
    QRegion content;
};

std::optional<PanelReport> parseReport(const std::string& line) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "shown") words >> first;
    PanelReport report;
    try {
        report.window = static_cast<xcb_window_t>(std::stoul(first));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::string look;
    words >> look;
    report.translucent = look == "translucent";
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    while (words >> x >> y >> width >> height) report.content += QRect(x, y, width, height);
    return report;
}

// A window of the test's own under every panel, filling the screen with one colour it repaints
// when told: the desktop the panels are seen against.
class Backdrop {
public:
    explicit Backdrop(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t values[] = {pixel(firstBackground), 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, screen_->width_in_pixels,
                          screen_->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~Backdrop() { xcb_disconnect(connection_); }

    // To the bottom of the stack, under the windows the window manager stacks.
    void lower() {
        const std::uint32_t value = XCB_STACK_MODE_BELOW;
        xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_STACK_MODE, &value);
        xcb_flush(connection_);
    }

    void repaint(const QColor& colour) {
        const std::uint32_t value = pixel(colour);
        xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXEL, &value);
        xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
        xcb_flush(connection_);
    }

    QImage screenshot() {
        const auto width = screen_->width_in_pixels;
        const auto height = screen_->height_in_pixels;
        auto* reply = xcb_get_image_reply(
            connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, 0, 0, width, height, ~0U), nullptr);
        if (reply == nullptr) return {};
        QImage image(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_RGB32);
        QImage copy = image.copy();
        std::free(reply);
        return copy;
    }

    // Where a window lies on the root, whoever its parent is (a window manager's frame).
    std::optional<QRect> rootFrame(xcb_window_t window) {
        const auto own = geometry(window);
        auto* reply = xcb_translate_coordinates_reply(connection_, xcb_translate_coordinates(connection_, window, screen_->root, 0, 0),
                                                      nullptr);
        if (!own || reply == nullptr) {
            std::free(reply);
            return std::nullopt;
        }
        const QRect frame(reply->dst_x, reply->dst_y, own->first.width(), own->first.height());
        std::free(reply);
        return frame;
    }

    // The window's frame on the root and its depth.
    std::optional<std::pair<QRect, int>> geometry(xcb_window_t window) {
        auto* reply = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (reply == nullptr) return std::nullopt;
        const std::pair<QRect, int> geometry{QRect(reply->x, reply->y, reply->width, reply->height), reply->depth};
        std::free(reply);
        return geometry;
    }

    // The top-level windows, bottom to top.
    std::vector<xcb_window_t> stacking() {
        auto* reply = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, screen_->root), nullptr);
        if (reply == nullptr) return {};
        const auto* children = xcb_query_tree_children(reply);
        std::vector<xcb_window_t> windows(children, children + xcb_query_tree_children_length(reply));
        std::free(reply);
        return windows;
    }

    // Whether a window takes input only (draws nothing).
    bool isInputOnly(xcb_window_t window) {
        auto* reply = xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
        const bool inputOnly = reply && reply->_class == XCB_WINDOW_CLASS_INPUT_ONLY && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return inputOnly;
    }

    QSize size() const { return {screen_->width_in_pixels, screen_->height_in_pixels}; }

private:
    static std::uint32_t pixel(const QColor& colour) { return colour.rgb() & 0xffffff; }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

// Points on a grid over `area` (clipped to the screen), at most a few thousand.
std::vector<QPoint> grid(const QRect& area, const QSize& screen) {
    const QRect clipped = area.intersected(QRect(QPoint(0, 0), screen));
    std::vector<QPoint> points;
    const int step = std::max(4, static_cast<int>(std::sqrt(static_cast<double>(clipped.width()) * clipped.height() / 3000.0)));
    for (int y = clipped.top(); y <= clipped.bottom(); y += step) {
        for (int x = clipped.left(); x <= clipped.right(); x += step) points.emplace_back(x, y);
    }
    return points;
}

class OnScreenPanelsX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        server_ = X11TestServer::shared(reason);
        if (!server_) GTEST_SKIP() << reason;
        backdrop_ = std::make_unique<Backdrop>(server_->displayName());
    }

    // The panel client on the test's display, drawing the given appearance.
    std::unique_ptr<ChildProcess> startClient(bool dark = false) {
        auto environment = server_->environment();
        environment["QT_QPA_PLATFORM"] = "xcb";
        std::vector<std::string> arguments{TORVANE_X11_PANEL_CLIENT};
        if (dark) arguments.emplace_back("--dark");
        auto client = std::make_unique<ChildProcess>(ChildProcess::Options{.arguments = arguments, .environment = environment});
        const auto ready = client->readLine(std::chrono::seconds(30));
        EXPECT_TRUE(ready && ready->starts_with("ready")) << ready.value_or("no answer");
        return client;
    }

    std::string ask(ChildProcess& client, const std::string& line) {
        client.writeLine(line);
        return client.readLine(std::chrono::seconds(30)).value_or("no answer");
    }

    // Asks for the panel and takes screenshots until `holds` says yes of both, and the panel has come
    // to rest (its content where it was at the last look: translucent panels animate in); the last ones.
    bool waitFor(ChildProcess& client, const std::string& kind, const std::function<bool(const PanelReport&, const QImage&)>& holds,
                 PanelReport& report, QImage& shot) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        std::optional<QRegion> previous;
        while (true) {
            const auto answer = ask(client, "state " + kind);
            const auto parsed = parseReport(answer);
            shot = backdrop_->screenshot();
            if (parsed) {
                report = *parsed;
                const bool resting = previous == report.content;
                previous = report.content;
                if (resting && holds(report, shot)) return true;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    void save(const QImage& shot, const std::string& name) {
        const QString folder = qEnvironmentVariable("TORVANE_PANEL_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        shot.scaled(shot.width() / 2, shot.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(folder + "/" + QString::fromStdString(name) + ".png");
    }

    // The panel's own area on screen that its content leaves free; `margin` more pixels round the
    // content are left out too (a shape's soft edge, drawn translucent, reaches past its outline).
    QRegion freeArea(const PanelReport& report, int margin = 0) {
        const auto geometry = backdrop_->geometry(report.window);
        if (!geometry) return {};
        QRegion content = report.content;
        for (int dx = -margin; dx <= margin; ++dx) {
            for (int dy = -margin; dy <= margin; ++dy) content += report.content.translated(dx, dy);
        }
        return QRegion(geometry->first.intersected(QRect(QPoint(0, 0), backdrop_->size()))) - content;
    }

    X11TestServer* server_ = nullptr;
    std::unique_ptr<Backdrop> backdrop_;
};

// Every point of `points` shows `colour`.
bool shows(const QImage& shot, const std::vector<QPoint>& points, const QColor& colour) {
    for (const auto& point : points) {
        if (shot.pixelColor(point).rgb() != colour.rgb()) return false;
    }
    return !points.empty();
}

// The panel is drawn over the region: no point of it shows `colour`, or (translucent, where the
// soft edges of a drawn shape let the colour through) at most a tenth of its points.
bool coversFrom(const QImage& shot, const QRegion& content, const QColor& colour, bool translucent = false) {
    std::size_t points = 0;
    std::size_t through = 0;
    for (const QRect& rect : content) {
        for (const auto& point : grid(rect, shot.size())) {
            ++points;
            if (shot.pixelColor(point).rgb() == colour.rgb()) ++through;
        }
    }
    return points > 0 && (translucent ? through * 10 <= points : through == 0);
}

std::vector<QPoint> gridOf(const QRegion& region, const QSize& screen) {
    std::vector<QPoint> points;
    for (const QRect& rect : region) {
        for (const auto& point : grid(rect, screen)) {
            if (region.contains(point)) points.push_back(point);
        }
    }
    return points;
}

struct PanelCase {
    const char* kind;
    // What shows it, and what the client calls it afterwards.
    std::string show;
};

const std::vector<PanelCase> panelCases{
    {"keystrokes", "show keystrokes-replay a"}, {"regression", "show regression Quick Layout places a window left"},
    {"board", "show board"},                    {"card", "show card"},
    {"notice", "show notice Window cannot fit that region"},
    {"transient", "show transient Opened"},     {"flash", "show flash"},
};

TEST_F(OnScreenPanelsX11Test, WithoutACompositingManagerEachPanelIsOpaqueAndLeavesTheRestOfTheScreenLive) {
    ASSERT_FALSE(server_->hasCompositingManager());
    for (const bool dark : {false, true}) {
        if (dark && qEnvironmentVariableIsEmpty("TORVANE_PANEL_SHOTS")) break;
        auto client = startClient(dark);
        EXPECT_EQ(ask(*client, "compositing"), "no");
        for (const auto& panel : panelCases) {
            SCOPED_TRACE(panel.kind);
            backdrop_->repaint(firstBackground);
            const auto shown = parseReport(ask(*client, panel.show));
            ASSERT_TRUE(shown);
            EXPECT_FALSE(shown->translucent);
            const auto geometry = backdrop_->geometry(shown->window);
            ASSERT_TRUE(geometry);
            EXPECT_EQ(geometry->second, 24) << "a window of the screen's own depth, which needs no blending";

            // The content is drawn, solid; everything else shows the backdrop.
            PanelReport report;
            QImage shot;
            const auto drawn = [&](const PanelReport& now, const QImage& image) {
                const auto around = gridOf(QRegion(QRect(QPoint(0, 0), backdrop_->size())) - now.content, image.size());
                return coversFrom(image, now.content, firstBackground) && shows(image, around, firstBackground);
            };
            ASSERT_TRUE(waitFor(*client, panel.kind, drawn, report, shot)) << "content " << report.content.boundingRect().x()
                                                                          << "," << report.content.boundingRect().y();
            save(shot, std::string(panel.kind) + "-no-compositor-" + (dark ? "dark" : "light"));

            // The window beneath repaints and is seen repainting right up to the content.
            backdrop_->repaint(secondBackground);
            const auto repainted = [&](const PanelReport& now, const QImage& image) {
                return coversFrom(image, now.content, secondBackground) && shows(image, gridOf(freeArea(now), image.size()), secondBackground);
            };
            EXPECT_TRUE(waitFor(*client, panel.kind, repainted, report, shot));
            EXPECT_EQ(ask(*client, "hide " + std::string(panel.kind)), "ok");
        }
        EXPECT_EQ(ask(*client, "quit"), "bye");
    }
}

TEST_F(OnScreenPanelsX11Test, TheAlwaysOnKeystrokeOverlayWithoutACompositingManagerLetsLaterWindowsShow) {
    auto client = startClient();
    backdrop_->repaint(firstBackground);
    const auto shown = parseReport(ask(*client, "show keystrokes-always"));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->content.isEmpty()) << "no key is down";
    // A program started afterwards shows its window (white), which the window manager stacks
    // below the program's panels.
    auto program = server_->startClient();
    ASSERT_TRUE(program->readLine().value_or("").starts_with("ready"));
    program->writeLine("open Later - 300 200 400 300 Later");
    const auto opened = program->readLine().value_or("");
    ASSERT_TRUE(opened.starts_with("opened ")) << opened;
    const auto frame = backdrop_->rootFrame(static_cast<xcb_window_t>(std::stoul(opened.substr(7))));
    ASSERT_TRUE(frame);
    backdrop_->lower();
    const QColor white(Qt::white);
    PanelReport report;
    QImage shot;
    const auto seen = [&](const PanelReport&, const QImage& image) { return shows(image, grid(*frame, image.size()), white); };
    EXPECT_TRUE(waitFor(*client, "keystrokes", seen, report, shot)) << frame->x() << "," << frame->y() << " " << frame->width() << "x"
                                                                   << frame->height();
    save(shot, "keystrokes-always-later-window-no-compositor-light");

    // A key typed then shows its keycap, and only that.
    EXPECT_EQ(ask(*client, "key k"), "ok");
    const auto typed = [&](const PanelReport& now, const QImage& image) {
        return coversFrom(image, now.content, firstBackground) && shows(image, gridOf(QRegion(*frame) - now.content, image.size()), white);
    };
    EXPECT_TRUE(waitFor(*client, "keystrokes", typed, report, shot));
    save(shot, "keystrokes-always-no-compositor-light");
}

TEST_F(OnScreenPanelsX11Test, TheRegressionOverlayStaysAboveLaterPanelsAndTakesTheClicksOverTheWholeScreen) {
    // Without a compositing manager, then with one.
    for (const bool compositing : {false, true}) {
        SCOPED_TRACE(compositing);
        std::unique_ptr<ChildProcess> manager;
        if (compositing) {
            std::string reason;
            manager = server_->startCompositingManager(reason);
            if (!manager) GTEST_SKIP() << reason;
        }
        auto client = startClient();
        backdrop_->repaint(firstBackground);
        const auto overlay = parseReport(ask(*client, "show regression Quick Layout places a window left"));
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->translucent, compositing);
        const auto card = parseReport(ask(*client, "show card"));
        ASSERT_TRUE(card);
        const auto notice = parseReport(ask(*client, "show notice Window cannot fit that region"));
        ASSERT_TRUE(notice);

        // Shown later, the Layout Creator's card and notice still go below the regression overlay.
        const auto stacking = backdrop_->stacking();
        const auto at = [&](xcb_window_t window) { return std::find(stacking.begin(), stacking.end(), window) - stacking.begin(); };
        EXPECT_GT(at(overlay->window), at(card->window));
        EXPECT_GT(at(overlay->window), at(notice->window));
        // Right under an opaque one, an input-only window over the whole screen takes the clicks around
        // the card; a translucent one takes them itself.
        const auto below = at(overlay->window) - 1;
        ASSERT_GE(below, 0);
        const auto under = stacking[static_cast<std::size_t>(below)];
        EXPECT_EQ(backdrop_->isInputOnly(under), !compositing);
        if (!compositing) {
            EXPECT_EQ(backdrop_->geometry(under)->first, QRect(QPoint(0, 0), backdrop_->size()));
        }

        PanelReport report;
        QImage shot;
        const auto drawn = [&](const PanelReport& now, const QImage& image) {
            return coversFrom(image, now.content, firstBackground, compositing);
        };
        EXPECT_TRUE(waitFor(*client, "regression", drawn, report, shot));
        save(shot, std::string("regression-above-card-") + (compositing ? "compositor" : "no-compositor") + "-light");

        // The run reaching the next case: the card on screen is drawn anew with its title (and as wide
        // as the longer title asks).
        const QImage firstTitle = shot;
        const QRegion drawnCard = report.content;
        EXPECT_EQ(ask(*client, "title Quick Layout tidies up a workspace with three windows"), "ok");
        const auto retitled = [&](const PanelReport& now, const QImage& image) {
            if (!coversFrom(image, now.content, firstBackground, compositing)) return false;
            for (const auto& point : gridOf(drawnCard.intersected(now.content), image.size())) {
                if (image.pixelColor(point) != firstTitle.pixelColor(point)) return true;
            }
            return false;
        };
        EXPECT_TRUE(waitFor(*client, "regression", retitled, report, shot));
        save(shot, std::string("regression-next-case-") + (compositing ? "compositor" : "no-compositor") + "-light");
        EXPECT_EQ(ask(*client, "quit"), "bye");
    }
}

TEST_F(OnScreenPanelsX11Test, WithACompositingManagerThePanelsStayTranslucentAndFollowItWhenItGoes) {
    std::string reason;
    auto manager = server_->startCompositingManager(reason);
    if (!manager) GTEST_SKIP() << reason;
    for (const bool dark : {false, true}) {
        if (dark && qEnvironmentVariableIsEmpty("TORVANE_PANEL_SHOTS")) break;
        auto client = startClient(dark);
        EXPECT_EQ(ask(*client, "compositing"), "yes");
        for (const auto& panel : panelCases) {
            SCOPED_TRACE(panel.kind);
            backdrop_->repaint(firstBackground);
            const auto shown = parseReport(ask(*client, panel.show));
            ASSERT_TRUE(shown);
            EXPECT_TRUE(shown->translucent);
            EXPECT_EQ(backdrop_->geometry(shown->window)->second, 32) << "an ARGB window the manager blends";

            // The content is drawn, and the window's free area shows the backdrop through it, blended.
            PanelReport report;
            QImage shot;
            QImage before;
            const auto drawn = [&](const PanelReport& now, const QImage& image) {
                return coversFrom(image, now.content, firstBackground, true) && !freeArea(now, 2).isEmpty();
            };
            ASSERT_TRUE(waitFor(*client, panel.kind, drawn, report, before));
            save(before, std::string(panel.kind) + "-compositor-" + (dark ? "dark" : "light"));
            const auto free = gridOf(freeArea(report, 2), before.size());
            backdrop_->repaint(secondBackground);
            std::optional<QPoint> unchanged;
            const auto blended = [&](const PanelReport&, const QImage& image) {
                unchanged.reset();
                for (const auto& point : free) {
                    if (image.pixelColor(point) == before.pixelColor(point)) unchanged = point;
                }
                return !unchanged;
            };
            EXPECT_TRUE(waitFor(*client, panel.kind, blended, report, shot))
                << "the backdrop's repaint shows through, but not at " << unchanged->x() << "," << unchanged->y() << " ("
                << shot.pixelColor(*unchanged).name().toStdString() << ")";
            EXPECT_EQ(ask(*client, "hide " + std::string(panel.kind)), "ok");
        }
        EXPECT_EQ(ask(*client, "quit"), "bye");
    }

    // The manager going away while a panel shows: the panel is drawn anew, opaque.
    auto client = startClient();
    backdrop_->repaint(firstBackground);
    ASSERT_TRUE(parseReport(ask(*client, "show keystrokes-replay a")));
    manager->stop();
    PanelReport report;
    QImage shot;
    const auto opaque = [&](const PanelReport& now, const QImage& image) {
        const auto geometry = backdrop_->geometry(now.window);
        return !now.translucent && geometry && geometry->second == 24 && coversFrom(image, now.content, firstBackground) &&
               shows(image, gridOf(freeArea(now), image.size()), firstBackground);
    };
    EXPECT_TRUE(waitFor(*client, "keystrokes", opaque, report, shot));
    save(shot, "keystrokes-after-compositor-left-light");
}

}  // namespace
}  // namespace torvane::on_screen_panels_x11_tests
