#pragma once

#include "base/image/file_upload_log.h"
#include "gui/kit/abs_list_sheet.h"

class QPlainTextEdit;

// The upload log of one image (a long press on its tile): "Upload logs" over the steps as they
// were when the sheet opened, one line each: the local time (yyyy-MM-dd HH:mm:ss) and the text,
// wrapped whole. The lines can be selected and copied.
class FileUploadLogSheet : public AbsListSheet<FileUploadLogStep>
{
    Q_OBJECT
public:
    explicit FileUploadLogSheet(FileUploadLogPtr log, QWidget *parent = nullptr);

    // The lines shown (tests).
    QStringList lines() const;

protected:
    List loadFromDB() override;
    bool needRefresh(const List &local) override;
    QCoro::Task<List> loadFromAPI() override;
    ListSheetRow buildItem(const FileUploadLogStep &step, int index) const override;
    QWidget *buildListWidget() override;
    void retranslate() override;

private:
    void showLines();

    FileUploadLogPtr log_;
    QPlainTextEdit *text_ = nullptr;
};
