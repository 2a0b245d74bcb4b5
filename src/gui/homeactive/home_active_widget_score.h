#pragma once

#include "gui/homeactive/home_active_widget_base.h"

#include <QList>

class AbsNXButton;
class QAbstractButton;
class QLabel;
class QSpacerItem;
class QVBoxLayout;

// The rating prompt (the activity "appstore_score"): a centred column with 16 of padding (12 on
// a small phone window): a small round close button at the top right (a circle with a border in
// the divider colour round a close icon of 12), the title between two stars in bold, the
// description in small text when there is one, and a full-width raised button labelled with the
// link's caption ("View" without one) at 14. Gaps of 8 (4 on a small phone) come before the
// description and the button. The button opens the link (`startGoto`); the close button runs
// `closeEntry`.
class HomeActiveWidgetScore : public HomeActiveWidgetBase
{
    Q_OBJECT
public:
    explicit HomeActiveWidgetScore(const HomeActivity &activity,
        HomeActivityProvider *provider = nullptr, QWidget *parent = nullptr);

    // Closes the prompt as `onClose` does and tells the service that the user said no.
    void closeEntry();

    // The title's text: "🌟 ", the title and " 🌟".
    static QString starredTitle(const QString &title);

    // Views (tests).
    QAbstractButton *closeButton() const { return close_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *descriptionLabel() const { return desc_; }
    AbsNXButton *gotoButton() const { return goto_; }
    bool isCompact() const { return compact_; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The paddings and gaps of the window's width.
    void applySpacing();

    QVBoxLayout *column_;
    QAbstractButton *close_;
    QLabel *title_;
    QLabel *desc_ = nullptr;
    AbsNXButton *goto_;
    QList<QSpacerItem *> gaps_;
    bool compact_ = false;
    bool spacingApplied_ = false;
};
