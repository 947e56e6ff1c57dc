#ifndef QUIMBLY_APP_CLIPBOARDWATCH_H
#define QUIMBLY_APP_CLIPBOARDWATCH_H

#include <QString>
#include <QStringList>
#include <QStringView>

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
// exactly; an empty name is no element, whatever the list holds. Only the first characters of the text are looked at,
// so a clipboard of many megabytes costs no more than a short one.
std::optional<ClipboardWord> recogniseClipboardWord(QStringView text, const QStringList &items, QStringView lastKey);

} // namespace quimbly

#endif
