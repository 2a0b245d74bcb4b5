/*
 * Shows the steps of an upload log as read-only text inside the general list sheet. loadFromDB
 * hands over the steps, itemsChanged leads to showLines, and that joins the items into one text.
 * The remote half of the loading is left empty: needRefresh answers no, and loadFromAPI yields no
 * list.
 */
#include "gui/image/file_upload_log_sheet.h"

#include "base/intl/s.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

// Yields nullopt, which means no list at all and differs from a list without steps.
QCoro::Task<FileUploadLogSheet::List> nothing()
{
    co_return std::nullopt;
}

} // namespace

FileUploadLogSheet::FileUploadLogSheet(FileUploadLogPtr log, QWidget *parent)
    : AbsListSheet<FileUploadLogStep>(
        { .title = S::current().file_upload_log_title() }, std::nullopt, parent)
    , log_(std::move(log))
{
    connect(this, &AbsListSheetBase::itemsChanged, this, &FileUploadLogSheet::showLines);
}

// A null log gives an empty list, so log_ may be null here.
FileUploadLogSheet::List FileUploadLogSheet::loadFromDB()
{
    // The steps as they are now; later steps show when the sheet is opened again.
    return log_ ? log_->steps() : QList<FileUploadLogStep>();
}

bool FileUploadLogSheet::needRefresh(const List &)
{
    return false;
}

QCoro::Task<FileUploadLogSheet::List> FileUploadLogSheet::loadFromAPI()
{
    return nothing();
}

ListSheetRow FileUploadLogSheet::buildItem(const FileUploadLogStep &step, int) const
{
    return { .title = step.line() };
}

// One text box holds all the steps, so a selection can run across several of them.
QWidget *FileUploadLogSheet::buildListWidget()
{
    text_ = new QPlainTextEdit;
    text_->setReadOnly(true);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines wrap at the widget's width, so there is nothing to scroll to sideways.
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->viewport()->setAutoFillBackground(false);
    text_->setContentsMargins(0, 0, 0, 0);
    text_->document()->setDocumentMargin(4);
    // The small body size: the lines are read, often several times, on a desktop screen.
    text_->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { font-family: \"%1\"; font-size: 12px; background: transparent; }")
                             .arg(FontConfigs::fontFamily()));
    return text_;
}

void FileUploadLogSheet::showLines()
{
    // Items may change while there is no text box yet; there is nothing to fill then.
    if (!text_)
        return;
    text_->setPlainText(lines().join(QLatin1Char('\n')));
}

QStringList FileUploadLogSheet::lines() const
{
    QStringList out;
    for (const FileUploadLogStep &step : items())
        out << step.line();
    return out;
}

void FileUploadLogSheet::retranslate()
{
    // A title view of another type, or one without a label, is left as it is.
    if (auto *title = qobject_cast<SheetTitleWidget *>(titleView()); title && title->titleLabel())
        title->titleLabel()->setText(S::current().file_upload_log_title());
}
