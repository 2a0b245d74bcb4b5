#pragma once

class Database;

// Brings a file's remark index up to date in the background of the event loop: steps of a few
// thousand noted bills, each in its own transaction, with the event loop turning in between, so
// the window stays responsive while a large pull's entries are written. Scheduled after a pull
// stored bills, when a file opens with entries left over, and when a search found too many to
// catch up on the spot. Without an event loop (no application object) nothing is scheduled.
//
// The database must outlive its schedule or cancel it: Database's destructor does.
namespace RemarkIndexUpkeep {

// Bills brought up to date per step.
constexpr long long kStep = 2000;

// Starts the steps for `db` unless they already run.
void schedule(Database *db);
// Stops the steps for `db` (nothing when none run).
void cancel(Database *db);
bool isScheduled(Database *db);

} // namespace RemarkIndexUpkeep
