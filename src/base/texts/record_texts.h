#pragma once

#include <QString>

class Book;
class Bill;
class Category;
class DateFilter;
class User;

// The texts that views show for records, in the display language: names of types, titles of
// filters and periods, the account text of a user. They live above the records and the message
// catalogue, so that a record stays a plain value that needs no language.
class RecordTexts
{
public:
    // Bills: the type's name, or for expenses, incomes and unknown types the category's name
    // when `withCategory` and the category has one; reimbursable expenses and refunds join their
    // name, "-" and the category name; a pack of more than one reimbursement record adds
    // "(count)".
    static QString billTitle(
        int type, const Category *category = nullptr, int packCount = -1, bool withCategory = true);
    // The title of `bill` by its type, its category and the size of its pack.
    static QString billTitle(const Bill &bill, bool withCategory = true);

    // The account text of a bill (its `descinfo`) as views show it: the "->" that joins the two
    // accounts of a transfer, a repayment or a debt bill is drawn as " → " ("Bank card → Cash");
    // the stored text keeps "->", which peers and the service read.
    static QString accountText(const QString &descinfo);

    // The display name of a card type; any unknown type is "other".
    static QString cardName(int type);
    // The display name of an account kind; "--" for an unknown kind.
    static QString assetTypeName(int type);
    // The repayment day of a credit card as the account pages show it ("N" a fixed day of the
    // month, "Nd" N days after the statement date).
    static QString payDateDisplay(const QString &payDate);

    // The account text shown for the user's login platform ("--" when there is none to show).
    static QString userAccount(const User &user);

    // The local default book of `signedInUserId` ("" when signed out) with the name and type
    // name of the display language (Book::newDefaultBook gives the fixed Chinese name).
    static Book defaultBook(const QString &signedInUserId, const QString &resourceHost);
    // The name a view shows for `book`: for a book without a name, and for the default book
    // (id -1) while it bears a default name of either language (Book::newDefaultBook names it in
    // Chinese, the service's list may in English), the display language's default name; else
    // the book's own name, as its owner typed it (a renamed default book included).
    static QString bookName(const Book &book);

    // Bill filters: "With images", "No images" or "All"; the source's name ("All" for any other
    // value).
    static QString imageFilterTitle(int value);
    static QString sourceFilterTitle(int source);
    // The period in period pickers ("Current month", "Last year", 2023~2024 ...) and on
    // statistics pages.
    static QString dateFilterTitle(const DateFilter &filter, bool isShort = false);
    static QString dateFilterTitleForStat(const DateFilter &filter);
    // The last two years up to `year` as the period choices name them: "2025 ~ 2026" in English,
    // "2025年 ~ 2026年" in Chinese.
    static QString twoYearsTitle(int year);
};
