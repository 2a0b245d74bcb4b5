#include "gui/image/image_file_dialogs.h"

#include "base/image/image_save.h"
#include "gui/theme/app_theme.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeView>

#include <algorithm>

namespace {

const QString kImageFilter = QStringLiteral("images (*.jpg *.jpeg *.png *.heif *.heic *.webp)");

QString homeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

// Where a dialog that picks pictures opens: the Pictures folder when there is one, else home.
QString picturesToOpen()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? pictures : homeFolder();
}

// Runs `dialog`; the chosen files, none when cancelled.
QStringList run(QFileDialog &dialog)
{
    ImageFileDialogs::styleQtDialog(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QStringList openFiles(QWidget *parent, const QString &folder, const QString &filter, bool many)
{
    QFileDialog dialog(parent, QString(), folder);
    ImageFileDialogs::setUpOpenDialog(&dialog, filter, many);
    return run(dialog);
}

// The first extension of a named filter ("csv" of "CSV files (*.csv)"); empty for none.
QString firstSuffix(const QString &filter)
{
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    const QString patterns
        = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    const QString first = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    if (!first.startsWith(QStringLiteral("*.")))
        return QString();
    const QString suffix = first.mid(2);
    return suffix.contains(QLatin1Char('*')) ? QString() : suffix;
}

std::optional<QString> saveFile(QWidget *parent, const QString &path, const QString &filter = {})
{
    QFileDialog dialog(parent, QString(), path);
    ImageFileDialogs::setUpSaveDialog(&dialog, path, filter);
    const QStringList chosen = run(dialog);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

class PlatformDialogs final : public ImageFileDialogs
{
public:
    PickedFiles pickImages(QWidget *parent) override
    {
        return { openFiles(parent, picturesToOpen(), kImageFilter, true), {} };
    }

    std::optional<QString> saveImagePath(QWidget *parent, const QString &suggestedName) override
    {
        // A bare name goes to the Pictures folder (made when missing), not to the folder the
        // process happened to start in.
        return saveFile(parent, QDir(ImageSave::saveFolder()).filePath(suggestedName));
    }

    std::optional<QString> pickImage(QWidget *parent) override
    {
        const QStringList files = openFiles(parent, picturesToOpen(), kImageFilter, false);
        if (files.isEmpty())
            return std::nullopt;
        return files.first();
    }

    std::optional<QString> saveFilePath(
        QWidget *parent, const QString &suggestedName, const QString &filter) override
    {
        return saveFile(parent, QDir(homeFolder()).filePath(suggestedName), filter);
    }

    PickedFiles pickFile(QWidget *parent, const QString &filter) override
    {
        const QStringList files = openFiles(parent, homeFolder(), filter, false);
        if (files.isEmpty())
            return {};
        return { { files.first() }, {} };
    }
};

ImageFileDialogs *&installed()
{
    static ImageFileDialogs *dialogs = nullptr;
    return dialogs;
}

} // namespace

PickedFiles ImageFileDialogs::pickFile(QWidget *, const QString &)
{
    return {};
}

QString ImageFileDialogs::nameFilter(const QString &name, const QString &patterns)
{
    return QStringLiteral("%1 (%2)").arg(name, patterns);
}

void ImageFileDialogs::setUpOpenDialog(QFileDialog *dialog, const QString &filter, bool many)
{
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilter(filter);
}

void ImageFileDialogs::setUpSaveDialog(
    QFileDialog *dialog, const QString &path, const QString &filter)
{
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!filter.isEmpty()) {
        dialog->setNameFilter(filter);
        dialog->setDefaultSuffix(firstSuffix(filter));
    }
    // The suggested name in the field, in the suggested folder.
    dialog->setDirectory(QFileInfo(path).absolutePath());
    dialog->selectFile(QFileInfo(path).fileName());
}

bool ImageFileDialogs::styleQtDialog(QFileDialog *dialog)
{
    // Qt builds the widgets of its own dialog only when the platform offers none.
    auto *files = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!files)
        return false;
    const ThemeData &theme = AppTheme::current();
    dialog->setPalette(theme.palette());
    dialog->setStyleSheet(theme.fileDialogStyleSheet());
    // Room for the list's four columns: the name takes what the others leave, and Size, Type
    // and Date Modified are as wide as their widest entry (and their titles).
    QHeaderView *header = files->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    QSize size(860, 540);
    if (const QScreen *screen
        = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    dialog->resize(size);
    return true;
}

ImageFileDialogs &ImageFileDialogs::current()
{
    static PlatformDialogs platform;
    return installed() ? *installed() : platform;
}

void ImageFileDialogs::install(ImageFileDialogs *dialogs)
{
    installed() = dialogs;
}
