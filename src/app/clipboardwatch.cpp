#include "clipboardwatch.h"

#include "data/record.h"

#include <algorithm>

namespace quimbly {

namespace {

// 1-based position at which a copied tag's name begins, just after the "<".
constexpr qsizetype CopiedNamePosition = 2;

} // namespace

std::optional<ClipboardWord> recogniseClipboardWord(QStringView text, const QStringList &items, QStringView lastKey)
{
    if (!text.startsWith(u'<')) {
        return std::nullopt;
    }

    qsizetype longest = 0;
    for (const QString &item : items) {
        longest = std::max(longest, item.size());
    }

    // Upper-casing never makes a name shorter, so a word longer than the longest item matches
    // none. The head keeps the "<", that many characters and one more: a word that can still
    // match ends inside the head (its '>', space or CR included) and is cut out whole; a longer
    // one comes out one character too long, which is just as certain to match nothing.
    const QStringView head = text.first(std::min(text.size(), longest + CopiedNamePosition));
    QString word = WordAt(head, CopiedNamePosition);
    // The empty name is the separator item's text, not an element.
    if (word.isEmpty() || word.size() > longest) {
        return std::nullopt;
    }

    QString key = upperCasedName(word);
    if (key == lastKey || !items.contains(key)) {
        return std::nullopt;
    }
    return ClipboardWord{std::move(word), std::move(key)};
}

std::optional<ClipboardWord> ClipboardWatch::tick(const QStringList &items, const std::function<QString()> &read)
{
    if (!m_unread && items == m_itemsAtRead) {
        return std::nullopt;
    }
    // Cleared before the read: a change reported while it waits for the owner is read next time.
    m_unread = false;
    m_itemsAtRead = items;
    auto found = recogniseClipboardWord(read(), items, m_lastKey);
    if (found) {
        m_lastKey = found->key;
    }
    return found;
}

} // namespace quimbly
