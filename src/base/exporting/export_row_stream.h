#pragma once

#include "base/exporting/export_bill_reader.h"

#include <QtGlobal>

#include <functional>

class CsvExporter;
class Database;

// Writes the bills of an export into a `CsvExporter` straight from the rows of the bill table,
// without a `Bill` per row: per part of `ExportBillReader::partsOf` (a book, on its (bookid, time)
// index) one statement stepped from its first row to its last in the file's order, the parts
// merged by time, then pack id, then id, as `ExportBillReader` merges them (one comparison of
// the heads a row; no statement sorts). Each row's cells are
// formatted from its columns in place (texts as their UTF-8 bytes, the extra data parsed once
// per distinct text, categories and tags looked up once per id, the account columns' names in
// the user's accounts read once, `ExportAccountNames`), so memory stays flat whatever the number
// of bills: the statements, the lookups and the exporter's block of about 2 MB.
//
// The file equals the one `ExportBillReader` and `CsvExporter::appendBills` write: the same
// rows (the period, status, user and membership scope of every part, then
// `ExportQuery::accepts`), the
// same order and the same bytes. A row whose columns are of kinds the bill row reader does not
// read in place (a text where a number belongs ...) is read as a `Bill` from its row as that
// reader reads it, and written from it.
//
// The statements of all parts are open together on `db` (one read of one snapshot of the
// file); an interruption of `db` (a newer read, the reader going) throws out of `writeTo`
// before the exporter is committed.
class ExportRowStream
{
public:
    ExportRowStream(Database &db, ExportQuery query);

    // Writes every selected bill in order after the exporter's rows so far; `progress` (if any)
    // gets the number of bills so far after every block of them and at the end. Gives the
    // number of bills selected, also when the exporter failed or was not open (then the rest is
    // only counted). Throws DbError and JsonTypeError as the bill loader does.
    qint64 writeTo(CsvExporter &exporter, const std::function<void(qint64)> &progress = {});

private:
    Database &db_;
    ExportQuery query_;
};
