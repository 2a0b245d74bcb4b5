/*
 * Loads, edits, moves, deletes and reorders the categories of a book, and fetches the icons to
 * choose from. Most calls start from one helper that sets the path and user, then chain their
 * parameters and a parser. Ids that may be missing pass through `apiparams::positive`, which turns
 * values not above 0 into no value, and `param` then leaves the key out.
 */
#include "base/network/api/category_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/api/id_list_request.h"
#include "base/network/parser/cate_icon_list_parser.h"
#include "base/network/parser/cate_list_parser.h"
#include "base/network/parser/category_parser.h"
#include "base/network/parser/delete_category_check_result_parser.h"
#include "base/network/parser/empty_parser.h"
#include "base/network/parser/int_value_parser.h"
#include "base/records/category.h"
#include "base/records/json_utils.h"

using namespace Qt::StringLiterals;

namespace {

CommonRequest<> categoryRequest(const QString &action, const QString &userId)
{
    CommonRequest<> request(u"category"_s, action);
    request.userId(apiparams::uid(userId));
    return request;
}

} // namespace

QCoro::Task<ApiResult<QList<Category>>> CategoryAPI::list(
    const QString &userId, qint64 bookId, int type)
{
    // Only -1 drops the type from the request. Any other number, 0 included, is sent as a real
    // type.
    return categoryRequest(u"listv2"_s, userId)
        .bookId(bookId)
        .type(type == -1 ? std::nullopt : std::optional<int>(type))
        .parser<CateListParser>()
        .post();
}

QCoro::Task<ApiResult<Category>> CategoryAPI::submit(const QString &userId,
    std::optional<qint64> bookId, qint64 parentId, qint64 categoryId, const QString &name,
    const QString &icon, int type)
{
    // One call serves both creating and editing, told apart by "did": a `categoryId` of 57 sends
    // it and edits that category, while -1 leaves it out and a new one is made. An unset `bookId`
    // is left out in the same way.
    return categoryRequest(u"submitv2"_s, userId)
        .value(name)
        .type(type)
        .param(u"icon"_s, icon)
        .bookId(bookId)
        .dataId(apiparams::positive(categoryId))
        .param(u"parentid"_s, apiparams::positive(parentId))
        .parser<CategoryParser>()
        .post();
}

QCoro::Task<ApiResult<QList<Category>>> CategoryAPI::submitMultiple(const QString &userId,
    std::optional<qint64> bookId, qint64 parentId, const QList<CategoryIcon> &icons, int type)
{
    Json list = Json::array();
    for (const CategoryIcon &icon : icons) {
        // The list from `iconList` mixes icons with group headers. Headers are dropped here, or
        // they would be submitted as categories; if nothing else was chosen, an empty array is
        // sent.
        if (!icon.isGroup())
            list.push_back(icon.toJson());
    }
    return categoryRequest(u"submitmultiple"_s, userId)
        .value(jsonDump(list))
        .type(type)
        .bookId(bookId)
        .param(u"parentid"_s, apiparams::positive(parentId))
        .parser<CateListParser>()
        .post();
}

QCoro::Task<ApiResult<qint64>> CategoryAPI::deleteCategory(
    const QString &userId, qint64 categoryId, qint64 replacementId)
{
    // A successful request is not yet a finished deletion: the caller must also compare the
    // returned number with 1. Without a replacement, -1 or 0, no "newcateid" is sent.
    return categoryRequest(u"deletev2"_s, userId)
        .dataId(categoryId)
        .param(u"newcateid"_s, apiparams::positive(replacementId))
        .parser<IntValueParser>()
        .post();
}

QCoro::Task<ApiResult<DeleteCategoryCheckResult>> CategoryAPI::deleteCheck(
    const QString &userId, qint64 categoryId)
{
    return categoryRequest(u"deletecheckv2"_s, userId)
        .dataId(categoryId)
        .parser<DeleteCategoryCheckResultParser>()
        .post();
}

QCoro::Task<ApiResult<Category>> CategoryAPI::moveSubCategory(
    const QString &userId, qint64 categoryId, qint64 newParentId)
{
    // The parent is sent as given, with no filter for values of 0 or below, so the caller must
    // pass a real parent id. `changeLevel` is the call that accepts none.
    return categoryRequest(u"movesubcate"_s, userId)
        .dataId(categoryId)
        .param(u"parentid"_s, newParentId)
        .parser<CategoryParser>()
        .post();
}

QCoro::Task<ApiResult<Category>> CategoryAPI::changeLevel(
    const QString &userId, qint64 categoryId, qint64 parentId)
{
    // The presence of "parentid" picks the direction: 12 puts the category under category 12, and
    // -1 omits the key and makes it top-level.
    return categoryRequest(u"changelevel"_s, userId)
        .dataId(categoryId)
        .param(u"parentid"_s, apiparams::positive(parentId))
        .parser<CategoryParser>()
        .post();
}

QCoro::Task<ApiResult<void>> CategoryAPI::reorder(
    const QString &userId, const QList<qint64> &categoryIds)
{
    return idListRequest(u"category"_s, u"reorder2"_s, userId, categoryIds)
        .parser<EmptyParser>()
        .post();
}

QCoro::Task<ApiResult<QList<CategoryIcon>>> CategoryAPI::iconList()
{
    return CommonRequest(u"category"_s, u"iconlist"_s).parser<CateIconListParser>().post();
}
