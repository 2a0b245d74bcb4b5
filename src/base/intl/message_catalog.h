#pragma once

#include <QString>

#include <span>
#include <string_view>

// One message key with its texts, as the catalogue file gives them (UTF-8). `hasChinese` tells
// a key without a Chinese text (the Chinese display shows the English one) from a key whose
// Chinese text is empty (the Chinese display shows nothing).
struct MessageRow
{
    std::string_view key;
    std::string_view english;
    std::string_view chinese;
    bool hasChinese;
};

// The table generated from res/intl/messages.json (intl/s_messages.cpp), sorted by key.
extern const MessageRow kMessageRows[];
extern const int kMessageRowCount;

// The compiled-in catalogues behind the accessors of S. A catalogue is a table of ready-made
// texts, one per key in the order of the keys, built on the first use of its language and kept
// for the run; an accessor is one index into the selected table.
class MessageCatalog
{
public:
    enum class Language { English, Chinese };

    static std::span<const MessageRow> rows()
    {
        return { kMessageRows, std::size_t(kMessageRowCount) };
    }

    // The position of a key in the table, or -1 when no such key exists.
    static int indexOf(std::string_view key);

    // Makes `language` the one that text() answers from, building its table on first use.
    static void select(Language language);
    static bool isSelected() { return selected_ != nullptr; }
    static Language selectedLanguage() { return selectedLanguage_; }

    // The text at `index` in the selected language (a key without a Chinese text gives its
    // English text). A language must have been selected.
    static const QString &text(int index) { return selected_[index]; }
    // The English text at `index`, whatever the selected language.
    static const QString &english(int index);

private:
    static const QString *table(Language language);

    static inline const QString *selected_ = nullptr;
    static inline Language selectedLanguage_ = Language::English;
};
