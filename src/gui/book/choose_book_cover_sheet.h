#pragma once

#include "gui/kit/abs_list_sheet.h"

#include <QString>
#include <QStringList>

#include <functional>

class Database;
class UserSession;
class QGridLayout;
class QScrollArea;

// One cell of the cover grid: the own-image cell (the upload background under black at 60 %
// with "+ Upload Image"), the plain card ("Blank Cover" on the card colour with a 2-wide border
// in the divider colour) or a ready-made cover filling the cell. Width to height 2.4785714.
class BookCoverCell : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { OwnImage, Plain, Cover };
    static constexpr double kAspectRatio = 2.4785714285714286;

    BookCoverCell(Kind kind, QString url, std::function<void()> onTap, QWidget *parent = nullptr);

    // Network pictures are fetched unless turned off (tests, which reach no host beyond
    // 127.0.0.1); cells then show their placeholder.
    static void setNetworkImagesEnabled(bool enabled);

    Kind kind() const { return kind_; }
    const QString &url() const { return url_; }
    void tap();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void requestImage();

    Kind kind_;
    QString url_;
    std::function<void()> onTap_;
    QImage image_;
    QSize requested_;
};

// The covers a book can take, as a grid of 2 columns (8 between cells and at the sides): the
// own-image cell, the plain card, then the server's ready-made covers (stored, asked again when
// the stored list is empty or a day old). An empty list shows no cells and "No data". A cover or
// the plain card goes to `onChoose` ("-" for the plain card); the own-image cell shows the upload
// policy first, whose "Got it" closes it and runs `onCustomImage` (this sheet stays open). The
// server's list is stored only while the user of `session` who asked is still signed in.
class ChooseBookCoverSheet : public AbsListSheet<QString>
{
    Q_OBJECT
public:
    ChooseBookCoverSheet(std::function<void(const QString &)> onChoose,
        std::function<void()> onCustomImage, UserSession &session, Database *db = nullptr,
        QWidget *parent = nullptr);

    // The cells shown, in order (tests).
    QList<BookCoverCell *> cells() const;
    QSize sizeHint() const override;

protected:
    QWidget *buildListWidget() override;
    void startLoad() override;
    ListSheetRow buildItem(const QString &item, int index) const override;
    void onGetData(const List &list) override;

private:
    void rebuildGrid();
    void openUploadTips();

    std::function<void(const QString &)> onChoose_;
    std::function<void()> onCustomImage_;
    UserSession &session_;
    Database *db_;
    QScrollArea *scroll_ = nullptr;
};
