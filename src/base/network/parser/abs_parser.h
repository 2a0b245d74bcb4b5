#pragma once

#include "base/utils/json.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The part of a parser that the request layer sees: which value of the answer's data it reads,
// and whether it reads any.
class ParserBase
{
public:
    virtual ~ParserBase() = default;

    // When not empty and the answer's data object holds this key, the parser is handed the value
    // under the key instead of the whole data object.
    QString key;

    // False for parsers that ignore the data (`EmptyParser`): any form of data is then fine.
    virtual bool readsData() const { return true; }
};

// A parser of the answer's data into a `T`. Subclasses implement `parseFromJson`; a request
// given this parser gives an `ApiResult<T>`, whose `data` holds what `parseFromJson` returned.
// A value of the wrong form throws (JsonTypeError or nlohmann's errors); the request layer turns
// that into a failed result.
template<class T> class AbsParser : public ParserBase
{
public:
    using Result = T;

    // The value read from `data` (an object, or none), or none.
    virtual std::optional<T> parseFromJson(const std::optional<Json> &data) const = 0;

    // The list read from `list` with `readItem(const Json &object) -> std::optional<Item>`; none
    // for none (or null); items that read as none are dropped. Each element must be an object
    // and `list` a list.
    template<class Item, class F>
    static std::optional<QList<Item>> parseList(const std::optional<Json> &list, F readItem)
    {
        if (!list || list->is_null())
            return std::nullopt;
        if (!list->is_array())
            throw JsonTypeError(
                "parseList: expected a list, got " + std::string(list->type_name()));
        QList<Item> out;
        out.reserve(qsizetype(list->size()));
        for (const Json &element : *list) {
            if (!element.is_object())
                throw JsonTypeError(
                    "parseList: expected an object, got " + std::string(element.type_name()));
            if (std::optional<Item> item = readItem(element))
                out.append(std::move(*item));
        }
        return out;
    }
};

// A parser of the list under "list" of the answer's data: each element goes through `parseItem`
// and the items that are not none are kept in order. No data, no "list" or a null "list" give an
// empty list; a "list" that is not a list throws.
template<class Item> class AbsListParser : public AbsParser<QList<Item>>
{
public:
    virtual std::optional<Item> parseItem(const Json &element) const = 0;

    std::optional<QList<Item>> parseFromJson(const std::optional<Json> &data) const override
    {
        QList<Item> out;
        if (!data || !data->is_object())
            return out;
        const auto it = data->find("list");
        if (it == data->end() || it->is_null())
            return out;
        if (!it->is_array())
            throw JsonTypeError("\"list\": expected a list, got " + std::string(it->type_name()));
        out.reserve(qsizetype(it->size()));
        for (const Json &element : *it) {
            if (std::optional<Item> item = parseItem(element))
                out.append(std::move(*item));
        }
        return out;
    }
};
