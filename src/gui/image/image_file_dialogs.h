#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QFileDialog;
class QWidget;

// The files the open dialog gave, or why it failed (a cancelled dialog gives no files and no
// error).
struct PickedFiles
{
    QStringList files;
    QString error;
};

// The platform's file dialogs of the image views: picking pictures to attach and choosing where
// to save one (pictures start in the Pictures folder, other files in the home folder). Tests
// install a stand-in (`install`), so no dialog ever opens in a test.
class ImageFileDialogs
{
public:
    virtual ~ImageFileDialogs() = default;

    // Several pictures (jpg, jpeg, png, heif, heic, webp) to attach.
    virtual PickedFiles pickImages(QWidget *parent) = 0;
    // The path to save a picture to, starting with `suggestedName`; none when cancelled.
    virtual std::optional<QString> saveImagePath(QWidget *parent, const QString &suggestedName) = 0;
    // A picture to crop.
    virtual std::optional<QString> pickImage(QWidget *parent) = 0;
    // The path to save an exported file to, starting with `suggestedName` in the home folder,
    // the dialog listing files of the named `filter` ("CSV files (*.csv)", see `nameFilter`); a
    // name typed without an extension takes the filter's first. None when cancelled (a stand-in
    // that does not say otherwise cancels).
    virtual std::optional<QString> saveFilePath(
        QWidget *parent, const QString &suggestedName, const QString &filter)
    {
        Q_UNUSED(parent);
        Q_UNUSED(suggestedName);
        Q_UNUSED(filter);
        return std::nullopt;
    }

    // One file of the kinds of the named `filter` ("Bill files (*.csv *.xlsx)", see
    // `nameFilter`), such as a bill file to import. Stand-ins that do not override it cancel.
    virtual PickedFiles pickFile(QWidget *parent, const QString &filter);

    // A named filter of a file dialog, as the dialog lists it: `name` followed by the
    // `patterns` in brackets ("Bill files (*.csv *.xlsx *.xls)").
    static QString nameFilter(const QString &name, const QString &patterns);

    // How the platform's dialogs are set up before they run: one file (several when `many`) to
    // open of the named `filter`; a file to save at `path` (the folder shown, the name in the
    // field) of the named `filter` (none: any file), whose first extension a name typed without
    // one takes.
    static void setUpOpenDialog(QFileDialog *dialog, const QString &filter, bool many);
    static void setUpSaveDialog(QFileDialog *dialog, const QString &path, const QString &filter);

    // Qt's own file dialog, used where the platform has none, in the application's theme (its
    // header, lists and fields follow the light or dark theme) and wide enough that every
    // column of the file list shows whole; false (and nothing changed) for a dialog that the
    // platform draws.
    static bool styleQtDialog(QFileDialog *dialog);

    // The dialogs in use: the platform's unless a test installed others.
    static ImageFileDialogs &current();
    // Installs `dialogs` (not owned); nullptr restores the platform's.
    static void install(ImageFileDialogs *dialogs);
};
