#pragma once

#include "base/network/api/api_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class Category;
class CategoryIcon;
class DeleteCategoryCheckResult;

// The server area "category": the categories of a book and the icons to choose from.
// Categories change on the server first; the pages store what it answers.
class CategoryAPI
{
public:
    // "category" / "listv2": "uid", "bookid", "t" the category type, left out for -1 (all
    // types). Data: QList<Category>.
    static QCoro::Task<ApiResult<QList<Category>>> list(
        const QString &userId, qint64 bookId, int type);

    // "category" / "submitv2": "uid", "v" the name, "t" the type, "icon", then "bookid" when
    // given, "did" the category id only when above 0 (editing), "parentid" only when above 0 (a
    // sub-category). The editor passes -1 for no parent and for a new category. Data: Category.
    static QCoro::Task<ApiResult<Category>> submit(const QString &userId,
        std::optional<qint64> bookId, qint64 parentId, qint64 categoryId, const QString &name,
        const QString &icon, int type);

    // "category" / "submitmultiple": "uid", "v" the JSON array of the chosen icons' JSON forms
    // (group entries left out), "t", then "bookid" when given and "parentid" only when above 0.
    // Data: QList<Category>, the new categories.
    static QCoro::Task<ApiResult<QList<Category>>> submitMultiple(const QString &userId,
        std::optional<qint64> bookId, qint64 parentId, const QList<CategoryIcon> &icons, int type);

    // "category" / "deletev2": "uid", "did", "newcateid" the category that takes over the bills,
    // only when above 0. Data: qint64, the value under "v" (0 when absent); only 1 means done.
    static QCoro::Task<ApiResult<qint64>> deleteCategory(
        const QString &userId, qint64 categoryId, qint64 replacementId);

    // "category" / "deletecheckv2": "uid", "did". Data: DeleteCategoryCheckResult.
    static QCoro::Task<ApiResult<DeleteCategoryCheckResult>> deleteCheck(
        const QString &userId, qint64 categoryId);

    // "category" / "movesubcate": "uid", "did", "parentid" the new parent. Data: Category.
    static QCoro::Task<ApiResult<Category>> moveSubCategory(
        const QString &userId, qint64 categoryId, qint64 newParentId);

    // "category" / "changelevel": "uid", "did", "parentid" only when above 0 (with a parent the
    // category becomes a sub-category, without one a top-level category). Data: Category.
    static QCoro::Task<ApiResult<Category>> changeLevel(
        const QString &userId, qint64 categoryId, qint64 parentId);

    // "category" / "reorder2": "uid", "v" the JSON array of the category ids in their new order.
    // No data.
    static QCoro::Task<ApiResult<void>> reorder(
        const QString &userId, const QList<qint64> &categoryIds);

    // "category" / "iconlist": no own parameters. Data: QList<CategoryIcon> (icons and group
    // headers).
    static QCoro::Task<ApiResult<QList<CategoryIcon>>> iconList();
};
