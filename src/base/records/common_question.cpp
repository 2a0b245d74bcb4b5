/*
 * Converts help questions between JSON and their fields, holding the steps as a list in memory and
 * as one text of lines outside.
 */
#include "base/records/common_question.h"

#include "base/records/json_reader.h"
#include "base/records/json_utils.h"

std::optional<CommonQuestion> CommonQuestion::fromJson(const Json &map)
{
    if (!map.is_object())
        return std::nullopt;
    JsonReader r(map, "CommonQuestion");
    if (r.isNull("title"))
        return std::nullopt;
    CommonQuestion question;
    question.title = r.requireText("title");
    question.answer = r.text("answer");
    const QString steps = r.text("steps");
    // Null leaves the steps unset, while an empty text splits into a list of one empty line.
    if (!steps.isNull())
        question.steps = steps.split(QLatin1Char('\n'));
    question.url = r.text("url");
    question.keywords = r.text("keywords");
    return question;
}

Json CommonQuestion::toJson() const
{
    Json json = Json::object();
    json["title"] = jsonText(title);
    json["answer"] = jsonText(answer);
    // An empty list is written as null like an unset one, so it reads back as unset.
    json["steps"] = steps && !steps->isEmpty() ? jsonText(steps->join(QLatin1Char('\n'))) : Json();
    json["url"] = jsonText(url);
    json["keywords"] = jsonText(keywords);
    return json;
}
