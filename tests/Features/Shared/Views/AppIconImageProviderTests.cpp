// App icons as desktop entries name them: a theme name (found in "hicolor" when the theme has none),
// a file in the data folders' "pixmaps", or an absolute path; PNG, SVG and XPM.

#include "Features/Shared/Views/AppIconImageProvider.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QQmlEngine>

#include <filesystem>
#include <fstream>

#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::app_icon_image_provider_tests {
namespace {

namespace fs = std::filesystem;

// QImage::save makes no folders, so the parents are created first. The ASSERT ends this helper
// alone; the calling test runs on after a failed save.
void writePng(const fs::path& path, const QColor& color) {
    fs::create_directories(path.parent_path());
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

// The middle pixel, (16, 16) in a 32x32 icon, lies away from the edges, where scaling may blend
// colours.
QColor centre(const QPixmap& pixmap) { return pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2); }

class AppIconImageProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The icon theme as the program's views set it up.
        QQmlEngine engine;
        // Runs before the search paths are read below, so TearDown goes back to the paths as they
        // stood after this call.
        installSharedViewServices(engine);
        savedDataDirs_ = qgetenv("XDG_DATA_DIRS");
        savedSearchPaths_ = QIcon::themeSearchPaths();
        const auto data = folder_.path();
        writePng(data / "icons" / "hicolor" / "48x48" / "apps" / "torvane-test-themed.png", Qt::red);
        // The stream is a temporary that closes at the end of the statement, so the theme's index
        // is complete on disk before a lookup. It must name 48x48/apps, the folder of the red
        // icon, for the theme to search there.
        std::ofstream(data / "icons" / "hicolor" / "index.theme")
            << "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n";
        fs::create_directories(data / "pixmaps");
        std::ofstream(data / "pixmaps" / "torvane-test-pixmap.xpm")
            << "/* XPM */\nstatic char * icon[] = {\n\"4 4 1 1\",\n\"a c #00FF00\",\n\"aaaa\",\n\"aaaa\",\n\"aaaa\",\n\"aaaa\"};\n";
        std::ofstream(data / "pixmaps" / "torvane-test-vector.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' fill='#ffff00'/></svg>";
        writePng(data / "elsewhere" / "absolute.png", Qt::blue);
        ::mkfifo((data / "pipe.png").c_str(), 0600);
        // Replaces the variable whole, so the test's own folder is the one data folder it names;
        // the theme paths below keep the earlier ones behind the new one.
        qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(data.string()));
        QIcon::setThemeSearchPaths(QStringList{QString::fromStdString((data / "icons").string())} + savedSearchPaths_);
    }
    void TearDown() override {
        qputenv("XDG_DATA_DIRS", savedDataDirs_);
        QIcon::setThemeSearchPaths(savedSearchPaths_);
    }

    // Takes the same two steps for each reference, turning it into an image id and then asking for
    // that id at 32x32.
    QPixmap draw(const std::string& reference) {
        QSize size;
        return provider_.requestPixmap(AppIconImageProvider::iconPath(reference), &size, QSize(32, 32));
    }

    testing::TemporaryDirectory folder_;
    AppIconImageProvider provider_;
    QByteArray savedDataDirs_;
    QStringList savedSearchPaths_;
};

TEST_F(AppIconImageProviderTest, AnEntrysIconIsFoundWhereDesktopsLookForIt) {
    const auto absolute = (folder_.path() / "elsewhere" / "absolute.png").string();
    const struct {
        std::string reference;
        QColor colour;
    } cases[] = {
        {"xdg-icon:torvane-test-themed", Qt::red},
        {"xdg-icon:torvane-test-themed.png", Qt::red},
        {"xdg-icon:torvane-test-pixmap", Qt::green},
        {"xdg-icon:torvane-test-pixmap.xpm", Qt::green},
        {"xdg-icon:torvane-test-vector", Qt::yellow},
        {"xdg-icon:" + absolute, Qt::blue},
        {absolute, Qt::blue},
    };
    for (const auto& c : cases) {
        const auto pixmap = draw(c.reference);
        ASSERT_FALSE(pixmap.isNull()) << c.reference;
        // The sources are 48, 4 and 16 pixels wide, so this covers scaling down as well as up.
        EXPECT_EQ(pixmap.size(), QSize(32, 32)) << c.reference;
        EXPECT_EQ(centre(pixmap), c.colour) << c.reference;
    }
}

TEST_F(AppIconImageProviderTest, WhatNamesNoImageDrawsTheGenericIcon) {
    // A name that no folder holds gives the picture to compare with, so the test does not depend
    // on how the generic icon looks.
    const auto generic = draw("xdg-icon:torvane-test-missing").toImage();
    // The first reference is a named pipe with an image's suffix: a plain open for reading would
    // wait for a writer and hang the test. The others are a path leading out of the folder, an
    // empty name and another scheme.
    for (const std::string& reference : {"xdg-icon:" + (folder_.path() / "pipe.png").string(), std::string("xdg-icon:../pixmaps/x"),
                                        std::string("xdg-icon:"), std::string("other:torvane-test-themed")}) {
        EXPECT_EQ(draw(reference).toImage(), generic) << reference;
    }
}

}  // namespace
}  // namespace torvane::app_icon_image_provider_tests
