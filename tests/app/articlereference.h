#ifndef QUIMBLY_TESTS_APP_ARTICLEREFERENCE_H
#define QUIMBLY_TESTS_APP_ARTICLEREFERENCE_H

#include "app/articleview.h"
#include "data/decrypt.h"
#include "data/record.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QStringList>

namespace quimbly::reference {

// The article look-up as first designed, kept as the reference the real one (with or without an
// index) must equal. It takes the stored lines of a file that holds at least one (see
// reference::storedLines); it reads them with the end-of-file test after every read, upper-cases the
// name afresh for every comparison and grows the text line by line.
inline ArticleLookup lookUp(QString name, const QStringList &items, const QList<QByteArray> &stored)
{
    const auto upper = [&name] { return name.toUpper(); };
    if (name == QStringLiteral("<")) {
        return KeepFields{};
    }
    if (name.startsWith(u'<')) {
        name.remove(0, 1);
    }
    bool exact = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (upper() == items[i]) {
            exact = true;
        }
    }
    if (name.isEmpty()) {
        return KeepFields{};
    }
    ArticleFields fields;
    qsizetype next = 0;
    bool atEnd = false;
    for (;;) {
        const QByteArray line = stored[next++];
        atEnd = next == stored.size();
        if (line.startsWith("OFK")) {
            const QString l = decryptLine(line);
            const QString key = exact ? WordAt(l, 6) : l.mid(5, upper().size());
            if (upper() == key && l.contains(QStringLiteral("&&"))) {
                name = l.mid(l.indexOf(QStringLiteral("&&")) + 2);
            }
            if (upper() == key) {
                fields.element = QStringLiteral("Элемент: ") + l.mid(3);
                while (!atEnd) {
                    const QString u = decryptLine(stored[next++]);
                    atEnd = next == stored.size();
                    if (u == QStringLiteral(">>:") || u == QStringLiteral("-\\*")) {
                        fields.textVisible = true;
                        return fields;
                    }
                    if (u.startsWith(QStringLiteral("##:"))) {
                        fields.attributes = QStringLiteral("Атрибуты: ") + u.mid(3);
                    } else {
                        fields.text = fields.text + u + QStringLiteral("\r\n");
                    }
                }
                return fields;
            }
        }
        if (atEnd) {
            return fields;
        }
    }
}

} // namespace quimbly::reference

#endif
