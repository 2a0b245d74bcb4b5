#pragma once

#include <QMargins>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class IconButton;

// One tip of a page guide: an optional dot, then the text (one size below the large body text,
// line height 1.5).
class GuideItemDotWidget : public QWidget
{
    Q_OBJECT
public:
    GuideItemDotWidget(const QString &text, bool showDot, QWidget *parent = nullptr);
    bool showsDot() const { return showDot_; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyStyle();
    bool showDot_;
    QLabel *label_;
};

// A small card of tips at the end of a page's list: a bold title, a close button and the tips
// (with dots when there are several). Closing it hides it for good for the signed-in user: the
// per-user flag `settingKey` (true or absent: shown) becomes false. While closed it keeps
// `closedMargin` of empty space.
class NXPageGuideWidget : public QWidget
{
    Q_OBJECT
public:
    NXPageGuideWidget(const QString &title, const QString &settingKey, const QStringList &items,
        const QMargins &margin, const QMargins &closedMargin, QWidget *parent = nullptr);

    bool isShown() const { return show_; }
    // The texts in the display language (pages call it from their `retranslate`).
    void setTexts(const QString &title, const QStringList &items);
    IconButton *closeButton() const { return close_; }
    int itemCount() const;

    // Closes the guide: shown no more, now and on every later visit of this user.
    void closeGuide();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildItems(const QStringList &items);
    void applyStyle();
    QRect cardRect() const;

    QString settingKey_;
    QMargins margin_;
    QMargins closedMargin_;
    bool show_;
    QWidget *card_;
    QLabel *title_;
    IconButton *close_;
    QVBoxLayout *items_;
};
