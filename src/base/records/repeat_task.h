#pragma once

#include "base/records/ibean.h"
#include "base/records/repeat_task_data.h"

#include <QString>

#include <optional>

// A repeat task: the server makes the same bill on every day its rule names.
class RepeatTask : public IBean
{
public:
    std::optional<qint64> taskId;
    QString userId;
    std::optional<qint64> createInSec;
    std::optional<qint64> updateInSec;
    int type = 0; // bill type of the bills the task makes
    std::optional<int> count; // run count kept by the server
    std::optional<int> status; // 1 running, 0 suspended, -1 finished, -3 error
    std::optional<qint64> packId;
    std::optional<RepeatTaskData> data;

    static RepeatTask fromJson(const Json &map);
    // Reads a `user_repeattask` row as `fromJson` does, except that unreadable images in the
    // details are none (logged once per row: parseStoredImages).
    static RepeatTask fromDbJson(const Json &row);
    // Server form: "data" is the details' map.
    Json toJson() const override;
    // Table form: "data" is the details' JSON text ("null" without details).
    Json toDbJson() const override;

private:
    Json toJsonWithData(bool encodeData) const;
};
