#include "gui/image/image_file_dialogs.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace {

const QString kImageFilter = QStringLiteral("images (*.jpg *.jpeg *.png *.heif *.heic *.webp)");

class PlatformDialogs final : public ImageFileDialogs
{
public:
    PickedFiles pickImages(QWidget *parent) override
    {
        return { QFileDialog::getOpenFileNames(parent, QString(), picturesFolder(), kImageFilter),
            {} };
    }

    std::optional<QString> saveImagePath(QWidget *parent, const QString &suggestedName) override
    {
        const QString path = QFileDialog::getSaveFileName(
            parent, QString(), QDir(picturesFolder()).filePath(suggestedName));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    std::optional<QString> pickImage(QWidget *parent) override
    {
        const QString path
            = QFileDialog::getOpenFileName(parent, QString(), picturesFolder(), kImageFilter);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    std::optional<QString> saveFilePath(QWidget *parent, const QString &suggestedName) override
    {
        const QString path = QFileDialog::getSaveFileName(parent, QString(),
            QDir(QStandardPaths::writableLocation(QStandardPaths::HomeLocation))
                .filePath(suggestedName));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    PickedFiles pickFile(QWidget *parent, const QString &filter) override
    {
        const QString path = QFileDialog::getOpenFileName(parent, QString(),
            QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
            QStringLiteral("(%1)").arg(filter));
        if (path.isEmpty())
            return {};
        return { { path }, {} };
    }

private:
    static QString picturesFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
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

ImageFileDialogs &ImageFileDialogs::current()
{
    static PlatformDialogs platform;
    return installed() ? *installed() : platform;
}

void ImageFileDialogs::install(ImageFileDialogs *dialogs)
{
    installed() = dialogs;
}
