#pragma once

// Registers "BudgetManagePage", the budget editor (the in-app link "open_budget"); the
// arguments "year" and "month" (optional) give the period to edit.
void registerBudgetPages();
