// Qt's own file dialog, which the application shows where the platform has none (the offscreen
// platform of the tests has none): drawn in the theme, every column of its file list whole. With
// NELVOX_SCREENSHOTS_DIR set the pictures are written there (docs/screenshots, file_dialog_*.png).

#include "gui/exporting/export_page.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/import_pack/import_page.h"

#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/widget_screenshot.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

// A folder as a user's might look: a sub-folder and files of a few kinds and sizes, all last
// changed at one fixed moment. It is the same folder on every run (its path shows in the dialog),
// written only where it is not as it should be, as another run may read it at the same time.
QString fillFolder()
{
    const QDir dir(fixedScreenshotFolder() + QStringLiteral("/Documents"));
    dir.mkpath(QStringLiteral("Pictures"));
    const QList<QPair<QString, int>> files { { QStringLiteral("Nelvox-Export-2024.csv"), 48000 },
        { QStringLiteral("receipt-march.png"), 1300000 }, { QStringLiteral("notes.txt"), 900 } };
    for (const auto &[name, size] : files) {
        if (QFileInfo(dir.filePath(name)).size() != size) {
            EXPECT_TRUE(writeWhole(dir.filePath(name), QByteArray(size, 'x')));
        }
    }
    const auto changed = std::chrono::file_clock::from_sys(
        std::chrono::sys_seconds(std::chrono::seconds(localSeconds(2024, 3, 15, 14, 25, 0))));
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        std::error_code error;
        const std::filesystem::path path = dir.filePath(name).toStdString();
        if (std::filesystem::last_write_time(path, error) != changed)
            std::filesystem::last_write_time(path, changed, error);
        EXPECT_FALSE(error) << name.toStdString() << ": " << error.message();
    }
    return dir.path();
}

TEST(QtFileDialogLook, FollowsTheThemeAndShowsEveryColumnWhole)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    const QString folder = fillFolder();
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QFileDialog dialog(nullptr, QString(), folder);
        // The places beside the list: the computer and the folder, standing for the home, whose
        // name in the tests changes each run (and with it the places' scroll bar).
        dialog.setSidebarUrls({ QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(folder) });
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(QStringLiteral("Nelvox-ShareCard-2024.png"));
        ASSERT_TRUE(ImageFileDialogs::styleQtDialog(&dialog)) << "no platform dialog here";
        dialog.show();
        auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(files, nullptr);
        ASSERT_TRUE(spinUntil([files] {
            const QModelIndex root = files->rootIndex();
            return root.isValid() && files->model()->rowCount(root) == 4;
        }));
        spinFor(50);

        QHeaderView *header = files->header();
        ASSERT_EQ(header->count(), 4); // Name, Size, Type, Date Modified
        for (int column = 1; column < 4; ++column) {
            SCOPED_TRACE(column);
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "title";
            EXPECT_GE(header->sectionSize(column),
                static_cast<QAbstractItemView *>(files)->sizeHintForColumn(column))
                << "entries";
        }
        EXPECT_LE(header->length(), files->viewport()->width()) << "no column past the edge";
        EXPECT_EQ(meanLightness(header->grab().toImage()) < 0.5, look.dark);
        EXPECT_EQ(meanLightness(files->viewport()->grab().toImage()) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            &dialog, shots + QStringLiteral("/file_dialog_%1.png").arg(look.suffix())));
        dialog.close();
    });
}

// The import's dialog (a bill file to open) and the export's (the CSV file to save), set up as
// those pages run theirs: each names its kind of file in the display language, and the export's
// saves a name typed without an extension as a CSV file.
TEST(QtFileDialogLook, TheImportAndExportDialogsNameTheirFilesAndTheSaveAddsCsv)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    const QString folder = fillFolder();
    const auto shown = [](QFileDialog &dialog, int rows) {
        ImageFileDialogs::styleQtDialog(&dialog);
        dialog.setSidebarUrls(
            { QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(dialog.directory().path()) });
        dialog.show();
        auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        EXPECT_TRUE(files && spinUntil([files, rows] {
            const QModelIndex root = files->rootIndex();
            return root.isValid() && files->model()->rowCount(root) == rows;
        })) << "the folder and the CSV file only";
        spinFor(50);
    };
    const auto kinds = [](QFileDialog &dialog) {
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        return combo ? combo->currentText() : QString();
    };
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        const bool chinese = look.chinese;
        {
            QFileDialog dialog(nullptr, QString(), folder);
            ImageFileDialogs::setUpOpenDialog(&dialog, ImportPage::fileFilter(), false);
            shown(dialog, 2);
            EXPECT_EQ(kinds(dialog),
                chinese ? QStringLiteral("账单文件 (*.csv *.xlsx *.xls)")
                        : QStringLiteral("Bill files (*.csv *.xlsx *.xls)"));
            EXPECT_TRUE(saveWidgetScreenshot(
                &dialog, shots + QStringLiteral("/file_dialog_import_%1.png").arg(look.suffix())));
        }
        QFileDialog dialog(nullptr, QString(), folder);
        ImageFileDialogs::setUpSaveDialog(&dialog,
            QDir(folder).filePath(QStringLiteral("Nelvox_Travel_2024-03-15_142500.csv")),
            ExportPage::fileFilter());
        shown(dialog, 2);
        EXPECT_EQ(kinds(dialog),
            chinese ? QStringLiteral("CSV 文件 (*.csv)") : QStringLiteral("CSV files (*.csv)"));
        EXPECT_TRUE(saveWidgetScreenshot(
            &dialog, shots + QStringLiteral("/file_dialog_export_%1.png").arg(look.suffix())));
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->clear();
        QTest::keyClicks(name, QStringLiteral("march"));
        EXPECT_EQ(dialog.selectedFiles(),
            QStringList { QDir(folder).filePath(QStringLiteral("march.csv")) });
    });
}

} // namespace
