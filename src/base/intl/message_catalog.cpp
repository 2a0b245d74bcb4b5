#include "base/intl/message_catalog.h"

#include <algorithm>
#include <memory>

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Builds the texts of one language once; a key that the language lacks takes its English text.
std::unique_ptr<QString[]> buildTable(MessageCatalog::Language language)
{
    const auto rows = MessageCatalog::rows();
    auto texts = std::make_unique<QString[]>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MessageRow &row = rows[i];
        const bool chinese = language == MessageCatalog::Language::Chinese && row.hasChinese;
        texts[i] = fromUtf8(chinese ? row.chinese : row.english);
    }
    return texts;
}

} // namespace

int MessageCatalog::indexOf(std::string_view key)
{
    const auto all = rows();
    const auto it = std::lower_bound(all.begin(), all.end(), key,
        [](const MessageRow &row, std::string_view wanted) { return row.key < wanted; });
    if (it == all.end() || it->key != key)
        return -1;
    return int(it - all.begin());
}

const QString *MessageCatalog::table(Language language)
{
    // Each table is made on the first use of its language and lives until the process ends.
    if (language == Language::Chinese) {
        static const std::unique_ptr<QString[]> chinese = buildTable(Language::Chinese);
        return chinese.get();
    }
    static const std::unique_ptr<QString[]> english = buildTable(Language::English);
    return english.get();
}

void MessageCatalog::select(Language language)
{
    selected_ = table(language);
    selectedLanguage_ = language;
}

const QString &MessageCatalog::english(int index)
{
    return table(Language::English)[index];
}
