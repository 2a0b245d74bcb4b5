#pragma once

class Database;

// Keeps the names of the stored built-in categories (BuiltInCategories) in the display
// language. The rows hold their names as text, so a change of language rewrites them; the
// language they were written in is kept in the system setting kKeyLanguage, so a run whose
// language did not change (and a file that never held built-in categories) does not touch the
// database for it.
class BuiltInCategoryNames
{
public:
    // The language code ("en", "zh") of the stored built-in names; absent while none were
    // stored.
    static constexpr auto kKeyLanguage = "builtin_cate_language";

    // Built-in categories were just stored in the display language.
    static void noteStored();
    // Renames the stored built-in categories when their language is not the display language;
    // true when they were renamed. A database error is logged and reported, and leaves the
    // setting as it was, so the next change of language or start tries again. `db` null: the
    // application's database.
    static bool follow(Database *db = nullptr);
    // At start-up, once the display language is set and before any view watches it: follow()
    // now and after every change of language, ahead of the views that re-read their data then.
    static void install();
};
