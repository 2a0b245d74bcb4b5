#pragma once

#include "base/book/user_session.h"
#include "base/eventbus/base_state.h"
#include "base/records/filter/date_filter.h"

#include <QImage>
#include <QWidget>

#include <functional>

class HomePageDataList;
class QLabel;

// The header card of the home period (`MainHeaderWidget` with its state): the book's cover (or
// the plain card colour), the period's balance with its label and, while signed in, the book
// entry (the current book's name; a tap calls `setOnBookEntry`'s function); along the bottom one
// line of the income and the expense. With an image cover the picture is laid under the theme's
// image overlay, the bottom strip is darkened and the texts are white. 347 by 140 in proportion.
//
// The cover: the book's default cover while signed out; otherwise the cover given to the card
// (`setCover`, the book editor's preview) or the current book's. A cover of "", "-" or "--" is a
// plain card; a picture cover shows the packaged default cover until (and unless) its own picture
// is there (`BookCoverPicture`). "book.submit" for the current book rebuilds the card. The user and
// the current book are `session`'s.
class MainHeaderWidget : public QWidget, public BaseState
{
    Q_OBJECT
public:
    static constexpr double kAspectRatio = 2.4785714285714286;

    explicit MainHeaderWidget(UserSession &session, QWidget *parent = nullptr);
    ~MainHeaderWidget() override;

    // Shows the figures of `list` under the labels of its period.
    void setList(const HomePageDataList &list);
    // The cover to show instead of the book's (`MainHeaderState.cover`); null: the book's.
    void setCover(const QString &cover);
    // In preview nothing is drawn on the cover and the book entry takes no tap.
    void setPreview(bool preview);
    // What a tap on the book entry does (the home opens the book list); none: the tap is ignored.
    void setOnBookEntry(std::function<void()> onBookEntry);

    // What the card shows (tests, accessibility).
    QString coverInUse() const;
    bool hasImageCover() const;
    // Whether the cover's own picture is drawn (not the default cover in its place).
    bool showsOwnCover() const { return ownCover_; }
    QString balanceLabelText() const;
    QString balanceText() const;
    QString bottomLineText() const;
    QWidget *bookEntry() const { return bookEntry_; }
    QString bookNameText() const;

    // Network covers are fetched unless turned off (tests, which reach no host beyond
    // 127.0.0.1; the card then shows the packaged default cover); packaged pictures
    // ("assets/...") always show.
    static void setNetworkCoversEnabled(bool enabled);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    EventMap initEventBus() override;
    const QObject *eventContext() const override { return this; }
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void loadCover();
    QRectF stripRect() const;

    UserSession &session_;
    DateFilter period_;
    double balance_ = 0;
    double income_ = 0;
    double spend_ = 0;
    QString cover_; // the card's own cover; null: the book's
    bool preview_ = false;
    QImage coverImage_;
    bool ownCover_ = false;
    QString loadedCover_;
    QWidget *bookEntry_;
    QLabel *bookName_;
};
