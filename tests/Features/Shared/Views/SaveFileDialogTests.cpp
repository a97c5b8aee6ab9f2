// The one save dialog of the views, as Qt's own dialog shows it on a desktop whose platform theme
// has none (as here, offscreen): it opens in the proposed folder with the proposed name filled in.

#include "Features/Shared/Views/SaveFileDialog.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QUrl>

#include <filesystem>

#include "Features/Shared/Views/SaveFileDialogProbe.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::save_file_dialog_tests {
namespace {

namespace fs = std::filesystem;

QString text(const fs::path& path) { return QString::fromStdString(path.string()); }

TEST(SaveFileDialogTest, OpensInTheProposedFolderWithTheProposedNameAndReportsTheChoice) {
    const testing::TemporaryDirectory folder;
    SaveFileDialog dialog;
    dialog.setTitle(QStringLiteral("Export Report"));
    dialog.setNameFilters({QStringLiteral("JSON (*.json)")});
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.setFolder(QUrl::fromLocalFile(text(folder.path())));
    dialog.setFileName(QStringLiteral("Torvane Regression C0FFEE12.json"));
    QSignalSpy accepted(&dialog, &SaveFileDialog::accepted);
    QSignalSpy rejected(&dialog, &SaveFileDialog::rejected);

    dialog.open();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(testing::shownSaveDialog(dialog),
              (testing::ShownSaveDialog{text(folder.path()), "Torvane Regression C0FFEE12.json", "Export Report"}));
    dialog.open();  // already shown: nothing more

    // A name without the extension gets it.
    testing::chooseInSaveDialog(dialog, text(folder.path() / "run"));
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.at(0).at(0).toUrl(), QUrl::fromLocalFile(text(folder.path() / "run.json")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog.isVisible());

    dialog.open();
    dialog.close();
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(accepted.count(), 1);
}

// Without a folder of its own it opens in the Documents folder, or at home where there is none.
TEST(SaveFileDialogTest, ProposesTheDocumentsFolderOrElseHome) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(documents.isEmpty());
    const bool existed = QDir(documents).exists();
    EXPECT_EQ(SaveFileDialog::defaultFolder(), existed ? documents : QDir::homePath());
    if (!existed) {
        ASSERT_TRUE(QDir().mkpath(documents));
        EXPECT_EQ(SaveFileDialog::defaultFolder(), documents);
        QDir(documents).removeRecursively();
    }
    SaveFileDialog dialog;
    dialog.setFileName(QStringLiteral("Torvane Diagnostics.txt"));
    dialog.open();
    EXPECT_EQ(testing::shownSaveDialog(dialog).folder, SaveFileDialog::defaultFolder());
    dialog.close();
}

}  // namespace
}  // namespace torvane::save_file_dialog_tests
