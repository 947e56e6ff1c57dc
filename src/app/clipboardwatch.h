#ifndef QUIMBLY_APP_CLIPBOARDWATCH_H
#define QUIMBLY_APP_CLIPBOARDWATCH_H

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace quimbly {

// An element recognised on the clipboard.
struct ClipboardWord
{
    // The name as it was copied: it goes into the query field and to the article look-up.
    QString word;
    // The upper-cased name, the one it was recognised by; the watch remembers it so that the same
    // element is not brought up again and again while it stays on the clipboard.
    QString key;
};

// One tick of the clipboard watch: the element that a copied text names, or nothing. The text
// must begin with "<"; the name runs from its second character up to the first '>', space or CR.
// Its upper-cased form must differ from the last recognised key and equal one of the list's items
// exactly; an empty name is no element, whatever the list holds. Only the first characters of the
// text are looked at, so a clipboard of many megabytes costs no more than a short one.
std::optional<ClipboardWord> recogniseClipboardWord(QStringView text, const QStringList &items, QStringView lastKey);

// The clipboard watch from tick to tick. Reading the clipboard waits for the program that owns it
// (for seconds when that program is stopped) and fetches the whole text, however long, so a tick
// reads only when its outcome can differ from that of the last read: the clipboard has changed
// since, the list is not the one the text was read against, or the watch has just been switched
// on. Otherwise text, list and last key are those of the last read, whose outcome was either
// nothing or the element that became the last key, and a tick would again bring nothing up.
class ClipboardWatch final
{
public:
    // The clipboard may hold something not read yet: Qt reported a change, or the watch was just
    // switched on (changes are reported while it is off too, but a reading may have been missed).
    void clipboardMayHaveChanged() { m_unread = true; }

    // One tick over the list as it stands; read gives the clipboard's text and is called only when
    // the clipboard may hold something new.
    std::optional<ClipboardWord> tick(const QStringList &items, const std::function<QString()> &read);

    // The key of the element last brought up; empty at first, never cleared.
    const QString &lastKey() const { return m_lastKey; }

private:
    QString m_lastKey;
    QStringList m_itemsAtRead;
    // Nothing has been read yet at first.
    bool m_unread = true;
};

} // namespace quimbly

#endif
