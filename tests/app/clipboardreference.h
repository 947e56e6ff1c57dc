#ifndef QUIMBLY_TESTS_APP_CLIPBOARDREFERENCE_H
#define QUIMBLY_TESTS_APP_CLIPBOARDREFERENCE_H

#include "app/clipboardwatch.h"
#include "data/record.h"

#include <QStringList>

#include <optional>

namespace quimbly::reference {

// The tick as first designed: the whole text, its word upper-cased, the list walked from the top.
// Kept as the reference that the short look at the head of the text must equal.
inline std::optional<ClipboardWord> wholeTextTick(const QString &text, const QStringList &items, const QString &lastKey)
{
    if (text.isEmpty() || text[0] != u'<') {
        return std::nullopt;
    }
    const QString word = WordAt(text, 2);
    const QString key = upperCasedName(word);
    if (word.isEmpty() || key == lastKey) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i] == key) {
            return ClipboardWord{word, key};
        }
    }
    return std::nullopt;
}

} // namespace quimbly::reference

#endif
