#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class CircleImage;
class QHBoxLayout;
class QVBoxLayout;
class UserSession;

// The avatar of the account forms: a circle of 80 with the current avatar. It only reports a new
// address to its owner (`onChanged`), which decides when to keep it.
//
// Without an initial address it starts with a random avatar and reports it at once. Collapsed
// (with the edit badge) a tap opens it; open, with buttons, it shows "random" and "picture" chips
// and a tap on the circle collapses it again; without buttons a tap on the circle rolls a new
// random avatar. With `confirmRandom` the first random request asks once (later ones never ask,
// even when that was cancelled). The picture road: the upload tips at most every 10 days, a
// picture, the crop page at 720 x 720, an upload through the object store (https address). The
// newest choice wins: an upload that answers after a later upload started or a random avatar was
// rolled changes nothing.
class AvatarChangeWidget : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        std::optional<QString> initial;
        bool showButtons = false;
        bool collapsed = false;
        bool confirmRandom = false;
        std::function<void(const QString &)> onChanged;
    };

    // `session`: whose avatar is uploaded; it outlives the widget.
    AvatarChangeWidget(Options options, UserSession &session, QWidget *parent = nullptr);

    const QString &address() const { return address_; }
    bool badgeShown() const { return badge_; }
    // What the chips and the circle do.
    void randomAvatar();
    void startChooseImage();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onRandomAvatar();
    void setAddress(const QString &address);
    void processImage(const QString &path);
    void refreshForm();

    Options options_;
    UserSession &session_;
    QString address_;
    bool badge_ = false;
    QWidget *editBadge_ = nullptr;
    bool randomConfirmed_ = false;
    // Counts the choices of an avatar (a random roll, an upload started); an upload's answer is
    // taken only while its choice is the latest.
    quint64 choice_ = 0;
    QPointer<CircleImage> circle_;
    QVBoxLayout *layout_;
    QWidget *chips_ = nullptr;
};
