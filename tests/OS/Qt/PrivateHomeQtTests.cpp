#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace torvane::private_home_qt_tests {
namespace {

// Qt's own settings (a file dialog's history and places, say) go to the test program's own home.
TEST(PrivateHomeQtTest, QtsOwnSettingsStayInTheTestProgramsHome) {
    const QString home = QDir::homePath();
    const QString configuration = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_TRUE(configuration.startsWith(home + "/")) << configuration.toStdString();
    const QSettings qtsOwn(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_TRUE(qtsOwn.fileName().startsWith(home + "/")) << qtsOwn.fileName().toStdString();
}

}  // namespace
}  // namespace torvane::private_home_qt_tests
