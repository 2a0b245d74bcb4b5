#pragma once

#include <QtGlobal>

#include <functional>

class CopiedRows;
class Statement;

// Steps a statement on the calling thread while the rows it gave so far are read, copied out in
// batches, on a second thread. A long read whose rows cost about as much to turn into objects
// as to step then takes the time of the longer of the two, not of their sum. The second thread
// touches only the copied rows and what `read` gives it, never the database.
namespace row_pipeline {

inline constexpr qsizetype kBatchRows = 256;

// Whether a read of about `rows` rows gains from a second thread on this machine: not for a few
// rows (starting a thread costs more) nor on a single core.
bool pays(qint64 rows);

// Hands every row of `st`, from its current row (already stepped) to its end, in order, to
// `read`, batch by batch on a thread of its own, and returns once `read` had the last one. An
// error of the statement or of `read` is thrown here, after the thread ended; the rows after it
// are not read then.
void run(Statement &st, const std::function<void(const CopiedRows &)> &read);

} // namespace row_pipeline
