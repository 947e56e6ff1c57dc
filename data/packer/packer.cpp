/*
 * Turns the UTF-8 reference source into stored bytes while checking its structure in one pass.
 * packSource walks the lines, tracks whether an article is open, encodes each kept line with
 * encodeWindows1251, passes it through scramble and appends CRLF; names and aliases gathered on
 * the way are checked after the pass. Problems are sorted by line, and any problem empties the
 * stored output.
 */
#include "packer.h"

#include "data/record.h"

#include <QHash>
#include <QStringEncoder>

#include <algorithm>

namespace quimbly::pack {

// Worked numbers: byte 255 at index 0 becomes 32 + (223 + 17) % 224 = 48, and byte 40 at index 1
// becomes 32 + (8 + 8) % 224 = 48.
QByteArray scramble(QByteArrayView plain)
{
    QByteArray stored(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const int n = static_cast<unsigned char>(plain[i]);
        const int shift = i % 2 == 0 ? 17 : 8; // i is 0-based: even i is an odd position
        stored[i] = static_cast<char>(n < 32 ? n : 32 + (n - 32 + shift) % 224);
    }
    return stored;
}

std::optional<QByteArray> encodeWindows1251(QStringView text, qsizetype *badIndex)
{
    QStringEncoder encoder("windows-1251", QStringEncoder::Flag::Stateless);
    QStringDecoder decoder("windows-1251", QStringDecoder::Flag::Stateless);
    QByteArray bytes;
    bytes.reserve(text.size());
    // One character at a time, so that a character without a code is found by position: the codec
    // puts a substitute in its place, which does not decode back to the same character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QByteArray code = encoder.encode(QStringView(&c, 1));
        // Accepted only when the character maps to exactly one byte of 32 or more that decodes
        // back to itself; this refuses control characters too, so scramble never gets a byte below
        // 32 from packSource.
        const bool representable = code.size() == 1 && static_cast<unsigned char>(code[0]) >= 32 &&
                                   QString(decoder.decode(code)) == QStringView(&c, 1);
        if (!representable) {
            if (badIndex) {
                *badIndex = i;
            }
            return std::nullopt;
        }
        bytes.append(code);
    }
    return bytes;
}

namespace {

// An alias found on a record line, kept until the pass ends so its target can be looked up.
struct Alias
{
    int line;
    QString element;
    QString target;
};

// The source's own test; the program reads record lines by their stored marker instead.
bool isRecordLine(QStringView line)
{
    return line.startsWith(RecordMarker);
}

} // namespace

PackResult packSource(QStringView source)
{
    PackResult result;
    auto problem = [&result](int line, const QString &message) { result.problems.append({line, message}); };

    QHash<QString, int> recordLine; // element name -> source line of its record
    QList<Alias> aliases;
    int openRecord = 0; // source line of the record whose article is open, 0 outside
    QString openName;

    const QList<QStringView> lines = source.split(u'\n');
    // A trailing newline leaves an empty last piece that is not a line: "a\nb\n" gives three
    // pieces and count 2, and an empty source gives count 0.
    const qsizetype count = !lines.isEmpty() && lines.last().isEmpty() ? lines.size() - 1 : lines.size();
    for (qsizetype index = 0; index < count; ++index) {
        const int number = static_cast<int>(index + 1);
        QStringView text = lines[index];
        if (text.endsWith(u'\r')) {
            text.chop(1);
        }

        if (openRecord == 0) {
            // Blank and comment lines outside an article are dropped before encoding, so they
            // never reach the stored output; a line that passes isAttributesLine is kept even
            // though it starts with '#'.
            if (text.trimmed().isEmpty() || (text.startsWith(u'#') && !isAttributesLine(text))) {
                continue;
            }
            if (!isRecordLine(text)) {
                problem(number, QStringLiteral("текст вне статьи: строка должна начинать запись \">>:\" "
                                               "или быть комментарием \"#\""));
                continue;
            }
        } else if (isRecordLine(text) && !isTerminatorLine(text)) {
            problem(openRecord, QStringLiteral("запись %1 не закончена строкой \"-\\*\" до следующей записи "
                                               "(строка %2)")
                                    .arg(openName)
                                    .arg(number));
            openRecord = 0;
        }

        qsizetype bad = -1;
        const auto bytes = encodeWindows1251(text, &bad);
        // A line that cannot be encoded is not stored and skips the rest of the loop, so a record
        // line here opens no article and a terminator closes none.
        if (!bytes) {
            // bad is the 0-based index of a UTF-16 unit: unit 0x3A9 at index 0 would be shown as
            // U+03A9 at position 1.
            const QString code = QString::number(text[bad].unicode(), 16).toUpper().rightJustified(4, u'0');
            problem(number, QStringLiteral("символ U+%1 в позиции %2 нельзя записать в кодировке Windows-1251")
                                .arg(code)
                                .arg(bad + 1));
            continue;
        }
        result.stored += scramble(*bytes);
        result.stored += "\r\n";

        if (openRecord != 0) {
            if (isTerminatorLine(text)) {
                openRecord = 0;
            }
            continue;
        }

        // A record line opens an article.
        const QString name = elementName(text);
        openRecord = number;
        openName = name;
        ++result.records;
        // A nameless record still counts in records and opens its article, but skips the case,
        // duplicate and alias checks.
        if (name.isEmpty()) {
            problem(number, QStringLiteral("в записи нет имени элемента (оно начинается с 6-го символа)"));
            continue;
        }
        if (name != name.toUpper()) {
            problem(number,
                    QStringLiteral("имя элемента %1 содержит строчные буквы; имена пишутся прописными").arg(name));
        }
        // Only the first record of a name stays in the table, so each later duplicate cites that
        // first line and aliases resolve to it.
        if (const auto previous = recordLine.constFind(name); previous != recordLine.cend()) {
            problem(number, QStringLiteral("элемент %1 уже описан в строке %2").arg(name).arg(*previous));
        } else {
            recordLine.insert(name, number);
        }
        if (const auto target = aliasTarget(text)) {
            aliases.append({number, name, *target});
        }
    }
    if (openRecord != 0) {
        problem(openRecord, QStringLiteral("запись %1 не закончена строкой \"-\\*\" до конца файла").arg(openName));
    }

    // Aliases are checked only after the whole pass, since a valid target has to stand on a later
    // line than its alias.
    for (const Alias &alias : std::as_const(aliases)) {
        const auto target = recordLine.constFind(alias.target);
        if (target == recordLine.cend()) {
            problem(alias.line, QStringLiteral("псевдоним %1 ссылается на элемент \"%2\", которого нет в справочнике")
                                    .arg(alias.element, alias.target));
        } else if (*target < alias.line) {
            problem(alias.line, QStringLiteral("псевдоним %1 стоит ниже своей цели %2 (строка %3); цель должна "
                                               "стоять ниже псевдонима")
                                    .arg(alias.element, alias.target)
                                    .arg(*target));
        }
    }

    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const Problem &a, const Problem &b) { return a.line < b.line; });
    if (!result.problems.isEmpty()) {
        result.stored.clear();
    }
    return result;
}

} // namespace quimbly::pack
