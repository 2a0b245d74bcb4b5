#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLabel;
class QGridLayout;
class QVBoxLayout;
class CodeMarks;
class ThemedGlyph;
class UserSession;

// A round key of the lock's keypad: a circle with a thin edge, holding a digit or a glyph. Keys
// never take the keyboard focus: it stays with the panel, which reads the keyboard.
class RoundKey : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kSize = 68;

    // `glyph` set: an icon key; otherwise the digit `text`.
    RoundKey(const QString &text, const QString &glyph, QWidget *parent = nullptr);

    QString glyph() const { return glyph_; }
    QSize sizeHint() const override { return { kSize, kSize }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString glyph_;
    bool hovered_ = false;
};

// The code panel of the lock page (modes 2 and 3, and any mode the lock page does not know): the
// lock picture, the title (or the wrong-code message), four places for the typed digits (never
// the digits themselves), and a keypad of round keys: 1 to 9, then the left key (with
// biometrics the face key that runs the check again, otherwise help, which opens the
// forgotten-code sheet), 0 and delete. With biometrics a link below offers the forgotten-code
// sheet, and the check runs by itself 200 ms after the panel is first shown.
//
// The keyboard works too: the digit keys (above the letters or on the number pad) type, Backspace
// and Delete delete; presses and their repeats count, releases do not.
//
// After too many wrong codes (`LocalAuthKit::codeWaitLeftMs`) the title counts the wait down
// ("Too many wrong attempts, try again in 0:30"), and the digit and delete keys and the keyboard
// do nothing until it has passed; the left key and the link (the forgotten-code way out, the
// biometric check) stay.
class AuthPanelCode : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCodeLength = 4;
    static constexpr int kBioDelayMs = 200;

    AuthPanelCode(bool withBio, std::function<void(bool)> authCallback, UserSession &session,
        QWidget *parent = nullptr);

    bool withBio() const { return withBio_; }
    QString typedDigits() const { return digits_; }
    bool isWrongCode() const { return wrong_; }
    // Whether the panel refuses codes until the wait after wrong codes has passed.
    bool isWaiting() const { return waiting_; }
    QString titleText() const;

    // The keys: "0" to "9", "left", "delete"; null for anything else.
    QAbstractButton *key(const QString &name) const;
    // The places of the typed digits.
    CodeMarks *marks() const { return dots_; }
    // The link under the keypad ("Unable to Verify?"); null without biometrics.
    QAbstractButton *bottomLink() const { return link_; }

    void retranslate();
    void applyTheme();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onTapNumber(const QString &digit);
    void onDelete();
    void checkBioAuth();
    void openErrorSheet();
    void refresh();
    void updateSpacing();

    bool withBio_;
    std::function<void(bool)> authCallback_;
    UserSession &session_;
    QString digits_;
    bool wrong_ = false;
    bool waiting_ = false;
    bool tickPending_ = false; // the wait's next second is scheduled
    bool shownOnce_ = false;

    QVBoxLayout *column_;
    ThemedGlyph *picture_;
    QLabel *title_;
    CodeMarks *dots_;
    QGridLayout *keypad_;
    QList<RoundKey *> keys_; // "0".."9" by digit, then left, then delete
    QAbstractButton *link_ = nullptr;
    QWidget *linkRow_;
};

// A flat text button: the link of the lock pages (underlined) and their text buttons.
class TextLinkButton : public QAbstractButton
{
    Q_OBJECT
public:
    TextLinkButton(bool underline, int pixelSize, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool underline_;
    int pixelSize_;
};
