#pragma once

#include "base/book/user_session.h"
#include "base/records/asset.h"
#include "base/records/book.h"
#include "gui/navigation/base_page.h"

#include <QStringList>

#include <optional>

class Database;
class ImagePanelWidget;
class NXAppBar;
class OptionItem;
class ProcessButton;
class QLabel;
class QVBoxLayout;

// What the two pages that record a movement of a debt or loan share (`AppendDebtPage`,
// `PayDebtPage`): the read-only name row over the page's own inputs, the images row with its
// panel, the book row (the book chooser), the money account row (the account picker with its
// "no account" row), the date row (the date picker, with the time of day when bill times are
// on) and the busy Save button. A tap outside the inputs drops the focus.
class DebtMovementPage : public BasePage
{
    Q_OBJECT
public:
    ~DebtMovementPage() override;

    NXAppBar *appBar() const { return bar_; }
    QLabel *nameLabel() const { return nameValue_; }
    OptionItem *imageRow() const { return imageRow_; }
    ImagePanelWidget *imagePanel() const { return images_; }
    OptionItem *bookRow() const { return bookRow_; }
    QLabel *bookLabel() const { return bookValue_; }
    OptionItem *accountRow() const { return accountRow_; }
    QLabel *accountLabel() const { return accountValue_; }
    QLabel *dateLabel() const { return dateValue_; }
    ProcessButton *saveButton() const { return save_; }

    const Book &book() const { return book_; }
    const std::optional<Asset> &moneyAccount() const { return moneyAccount_; }
    qint64 billTime() const { return billTime_; }

    void setBook(const Book &book);
    void setMoneyAccount(const std::optional<Asset> &account);
    void setBillTime(qint64 timeInSec);

    void openBookSheet();
    void openAccountSheet();
    void openDateSheet();
    void toggleImages();

    // The Save button.
    virtual void onSave() = 0;

protected:
    // `userId` empty: the user signed in to `session`; `db` null: the application's database. The
    // book starts as the session's current book, the time as now.
    DebtMovementPage(Database *db, QString userId, QWidget *parent, UserSession &session);

    UserSession &session() const { return session_; }

    // Lays the page out: the name row and `inputs` in the first card, then the shared rows and
    // Save. Called once by the derived constructor, after it made its inputs.
    void buildForm(const QList<QWidget *> &inputs, const QList<QString> &initialImages);
    // Shows the values of the shared rows (the name of `account`, none: empty).
    void refreshRows(const std::optional<Asset> &account);
    // Whether the images are uploaded; else the toast "Image is still uploading".
    bool checkImages() const;
    // The panel's image keys, none when it holds no image.
    std::optional<QStringList> imageKeys() const;
    // The account whose name the name row shows.
    virtual std::optional<Asset> shownAccount() const = 0;
    // Whether the movement's money comes into the money account (else it goes out of it).
    virtual bool moneyIn() const = 0;

    void applyTheme() override;
    void mousePressEvent(QMouseEvent *event) override;

    Database *db_;
    UserSession &session_;
    QString userId_;

    NXAppBar *bar_;
    OptionItem *nameRow_ = nullptr;
    OptionItem *imageRow_ = nullptr;
    OptionItem *bookRow_ = nullptr;
    OptionItem *accountRow_ = nullptr;
    OptionItem *dateRow_ = nullptr;
    ProcessButton *save_ = nullptr;

private:
    Book book_;
    std::optional<Asset> moneyAccount_;
    qint64 billTime_;
    bool showTime_;

    QLabel *nameValue_ = nullptr;
    ImagePanelWidget *images_ = nullptr;
    QLabel *bookValue_ = nullptr;
    QLabel *accountValue_ = nullptr;
    QLabel *dateValue_ = nullptr;
};
