#pragma once

#include <QList>
#include <QWidget>

#include <optional>

class NXSecondaryButton;
class ProcessButton;
class QLabel;
class QVBoxLayout;
class WidthResponsiveFrame;

// The sign-in prompt shown where a signed-in user's content would stand (the desktop home, a
// signed-out phone list with nothing in it): a card, narrowed on wide windows, listing what an
// account brings (cloud sync, offline use, accounts, statistics), with "Log in now" (opens
// "LoginPage"), "Try it out" (opens the bill editor for a new bill) and a note that bills can
// be kept without an account. On a window no wider than 375 it starts with a welcome title and
// draws its icons at 24 instead of 32.
class LoginTipsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LoginTipsWidget(QWidget *parent = nullptr);
    // Callers that name the card's mode (the phone list passes 1) get the same card: the mode
    // changes nothing.
    explicit LoginTipsWidget(int mode, QWidget *parent = nullptr)
        : LoginTipsWidget(parent)
    {
        Q_UNUSED(mode);
    }

    static constexpr int kIconSize = 32;
    static constexpr int kSmallIconSize = 24;

    QWidget *card() const { return card_; }
    QLabel *welcomeTitle() const { return welcome_; }
    // The side of the feature icons now (by the window's width).
    int iconSize() const;
    // The titles of the feature rows, top first.
    QStringList featureTitles() const;
    ProcessButton *loginButton() const { return login_; }
    NXSecondaryButton *tryButton() const { return try_; }
    QLabel *note() const { return note_; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class TipIcon;
    struct Feature
    {
        TipIcon *icon = nullptr;
        QLabel *title = nullptr;
        QLabel *hint = nullptr;
    };

    void retranslate();
    void applyTheme();
    // Chooses the small-window or the wide variant by the window's width.
    void applyWindowSize();

    QWidget *card_;
    WidthResponsiveFrame *frame_;
    QVBoxLayout *cardLayout_;
    QLabel *welcome_;
    QVBoxLayout *rows_ = nullptr;
    QList<Feature> features_;
    ProcessButton *login_;
    NXSecondaryButton *try_;
    QLabel *note_;
    std::optional<bool> small_; // the variant in place, none before the first choice
};
