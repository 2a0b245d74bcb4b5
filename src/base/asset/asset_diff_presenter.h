#pragma once

#include "base/asset/asset_diff_params.h"
#include "base/records/book.h"
#include "base/records/category.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <optional>

class Database;

// The balance adjustment page without its view. The account editor opens it when the shown
// balance of an edited account changed; the page asks whether the difference is to be recorded
// as a bill (an income when the balance rose, else an expense), with which category, bill marks
// and remark. It writes nothing but the user's settings: the remembered category per bill type
// and "last_billflag" (only on "Generate"), and "show_asset_diff_guidev2" (closing the guide).
//
// Opening (`load`): the bill mark bits start from "last_billflag", cleared for an income whose
// bits hold the budget mark (an income is never in a budget); the category is the remembered
// one of this type when it and its book are still stored, else the default category of that
// book (the local default book when the book is gone).
class AssetDiffPresenter : public QObject
{
public:
    static constexpr auto kKeyLastBillFlag = "last_billflag";
    static constexpr auto kKeyShowGuide = "show_asset_diff_guidev2";
    // The per-user key under which the category last used for a difference bill of `billType`
    // (0 expense, 1 income) is remembered.
    static QString lastCategoryKey(int billType);
    static constexpr int kRemarkMaxLength = 500;

    // `userId`: the signed-in user; `db` null: the application's database. `billFlagOn`: the
    // user's bill mark switch ("billflag").
    AssetDiffPresenter(double newValue, double oldValue, QString userId, bool billFlagOn,
        Database *db = nullptr, QObject *parent = nullptr);

    // Bumped after every change of what the page shows.
    StateHolder<qint64> revision { 0 };

    // The opening steps: bits, guide, category and book.
    void load();

    double oldValue() const { return oldValue_; }
    double newValue() const { return newValue_; }
    // new - old, to the cent.
    double difference() const;
    // 1 (income) when the difference is above 0, else 0 (expense).
    int billType() const;
    // The difference as money text without a currency sign ("200.00", "-200.00").
    QString differenceText() const;
    // "Balance adjustment(old ~ new)", the balances as money texts without currency sign.
    QString defaultRemark() const;

    const std::optional<Category> &category() const { return category_; }
    const std::optional<Book> &book() const { return book_; }
    qint64 billFlag() const { return billFlag_; }
    bool billFlagShown() const { return billFlagShown_; }
    bool guideShown() const { return guideShown_; }
    // "<book> - <category>", or none when no category is chosen ("Not selected").
    std::optional<QString> categoryText() const;
    // The text of the bits, or none when no bit is set ("Not selected").
    std::optional<QString> billFlagText() const;

    // The guide's close button: hidden for good for this user.
    void closeGuide();
    // The category picker reported `category` of `book` (the book it was listing).
    void chooseCategory(const Category &category, const std::optional<Book> &book);
    // The bill mark dialog reported the switch and the bits; taken when either differs.
    void onBillFlagResult(bool on, qint64 bits);
    // "Generate": the parameters of the difference bill; remembers the category (when one is
    // set) and the bits.
    AssetDiffParams generate(const QString &remarkText);

private:
    double newValue_;
    double oldValue_;
    QString userId_;
    Database *db_;
    std::optional<Category> category_;
    std::optional<Book> book_;
    qint64 billFlag_ = 0;
    bool billFlagShown_;
    bool guideShown_ = true;
};
