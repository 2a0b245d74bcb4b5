#pragma once

#include "base/utils/json.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// Takes the elements of one list of the answer's data while the answer is parsed, in place of
// their tree: a parser of answers that bring thousands of records hands one out (`newTap`), and
// the request layer sends it the parse events (nlohmann's SAX events) of every element of the
// list under `listKey()` in the answer's data object. The tree the parser is given then holds an
// empty list under that key; the parser takes the elements from its tap. A list that comes again
// under the same key replaces what the one before gave (as in the tree, the last value wins).
class JsonListTap : public nlohmann::json_sax<Json>
{
public:
    // The key of the list in the answer's data object.
    virtual const char *listKey() const = 0;
    // A list under the key begins: what an earlier one gave is dropped.
    virtual void beginList() = 0;
};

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

    // A tap for one request's answer, or none (the whole data is read as a tree). Only for
    // parsers without `key`.
    virtual std::unique_ptr<JsonListTap> newTap() const { return nullptr; }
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
    // The same with the tap that `newTap` gave for this answer, which took the elements of its
    // list while the answer was parsed.
    virtual std::optional<T> parseFromJson(const std::optional<Json> &data, JsonListTap *tap) const
    {
        (void)tap;
        return parseFromJson(data);
    }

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
