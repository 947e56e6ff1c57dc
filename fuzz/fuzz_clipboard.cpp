// The clipboard decision on made-up texts, lists and last keys, under several locales: the short
// look at the head of the text must decide as the tick that upper-cases the whole word, and the
// watch that reads only what may be new must bring up what a tick reading every time does.
//
// Input: a line of options (first byte, bit 0: the texts are UTF-16 code units, so that lone
// surrogates come up; otherwise UTF-8), a line with the last key, then the list's items separated
// by 0x1F, a 0x1E, and the copies separated by 0x0C.

#include "app/clipboardreference.h"
#include "app/clipboardwatch.h"
#include "fuzzcheck.h"

#include <QLocale>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace quimbly;

namespace {

QString text(QByteArrayView bytes, bool utf16)
{
    if (utf16) {
        return QString(reinterpret_cast<const QChar *>(bytes.data()), bytes.size() / 2);
    }
    return QString::fromUtf8(bytes);
}

QList<QByteArrayView> split(QByteArrayView bytes, char separator)
{
    QList<QByteArrayView> parts;
    for (;;) {
        const qsizetype end = bytes.indexOf(separator);
        if (end < 0) {
            parts.append(bytes);
            return parts;
        }
        parts.append(bytes.first(end));
        bytes = bytes.sliced(end + 1);
    }
}

bool same(const std::optional<ClipboardWord> &a, const std::optional<ClipboardWord> &b)
{
    return a.has_value() == b.has_value() && (!a || (a->word == b->word && a->key == b->key));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto parts = fuzz::splitInput(QByteArrayView(data, qsizetype(size)), 3);
    const bool utf16 = !parts[0].isEmpty() && (parts[0][0] & 1);
    const QString lastKey = text(parts[1], utf16);
    const qsizetype listEnd = parts[2].indexOf('\x1e');
    QStringList items;
    QStringList copies;
    if (listEnd >= 0) {
        for (const QByteArrayView item : split(parts[2].first(listEnd), '\x1f')) {
            items.append(text(item, utf16));
        }
        for (const QByteArrayView copy : split(parts[2].sliced(listEnd + 1), '\x0c')) {
            copies.append(text(copy, utf16));
        }
    } else {
        copies.append(text(parts[2], utf16));
    }

    static const QLocale locales[] = {QLocale::c(),
                                      QLocale(QStringLiteral("ru_RU")),
                                      QLocale(QStringLiteral("tr_TR")),
                                      QLocale(QStringLiteral("az_AZ")),
                                      QLocale(QStringLiteral("lt_LT")),
                                      QLocale(QStringLiteral("el_GR"))};
    for (const QLocale &locale : locales) {
        QLocale::setDefault(locale);
        for (const QString &copy : copies) {
            fuzz::check(
                same(recogniseClipboardWord(copy, items, lastKey), reference::wholeTextTick(copy, items, lastKey)),
                "recogniseClipboardWord");
        }

        // Each copy seen by two ticks; the list loses its last item at every other copy.
        ClipboardWatch watch;
        QString everyTimeKey;
        for (qsizetype k = 0; k < copies.size(); ++k) {
            const QStringList list = items.mid(0, items.size() - k % 2);
            watch.clipboardMayHaveChanged();
            for (int tick = 0; tick < 2; ++tick) {
                const auto expected = reference::wholeTextTick(copies[k], list, everyTimeKey);
                if (expected) {
                    everyTimeKey = expected->key;
                }
                fuzz::check(same(watch.tick(list, [&] { return copies[k]; }), expected), "ClipboardWatch::tick");
            }
        }
    }
    QLocale::setDefault(QLocale::c());
    return 0;
}
