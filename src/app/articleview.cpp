#include "articleview.h"

#include "data/decrypt.h"
#include "data/record.h"

namespace quimbly {

namespace {

// Lines of the article after the matched record line, up to its terminator or the end of the file.
std::optional<FileError> readArticle(LineReader &lines, ArticleFields &fields)
{
    QByteArrayView stored;
    QByteArray plain;
    const auto &table = windows1251Table();
    while (lines.next(stored)) {
        // Inside an article every line is unscrambled, whatever it begins with: a missing
        // terminator lets the next records run on as text.
        plain.resize(stored.size());
        unscrambleInto(stored.data(), stored.size(), plain.data());
        if (plain == "-\\*" || plain == ">>:") {
            fields.textVisible = true;
            return std::nullopt;
        }
        if (plain.startsWith("##:")) {
            fields.attributes = AttributesCaption + fromWindows1251(QByteArrayView(plain).sliced(3));
        } else {
            const qsizetype at = fields.text.size();
            fields.text.resize(at + plain.size() + 2);
            QChar *out = fields.text.data() + at;
            for (const char c : std::as_const(plain)) {
                *out++ = QChar(table[static_cast<unsigned char>(c)]);
            }
            *out++ = u'\r';
            *out = u'\n';
        }
    }
    return lines.error();
}

// The look-up the plain way: from the first line, every record line unscrambled and compared.
ArticleLookup scanLookUp(QString wanted, bool exact, const TagsFile &file)
{
    TagsSource source;
    if (auto error = source.open(file.path())) {
        return *error;
    }
    LineReader lines(source, file.blockSize());
    ArticleFields fields;
    QByteArrayView stored;
    while (lines.next(stored)) {
        if (!isStoredRecordLine(stored)) {
            continue;
        }
        const QString line = decryptLine(stored);
        // The prefix key is as long as the upper-cased name, so that a name whose upper case is
        // longer can still match.
        const QString key = exact ? elementName(line) : prefixKey(line, wanted.size()).toString();
        if (wanted != key) {
            continue;
        }
        if (auto target = aliasTarget(line)) {
            // The target is tested against this same key, so it is found only further down.
            wanted = upperCasedName(*target);
            if (wanted != key) {
                continue;
            }
        }
        fields.element = ElementCaption + elementLine(line);
        if (auto error = readArticle(lines, fields)) {
            return *error;
        }
        return fields;
    }
    if (auto error = TagsFile::finish(source, lines)) {
        return *error;
    }
    return fields;
}

// A name from the user against a key of Windows-1251 bytes from the index.
bool sameText(const QString &wanted, QByteArrayView key)
{
    if (wanted.size() != key.size()) {
        return false;
    }
    const auto &table = windows1251Table();
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (table[static_cast<unsigned char>(key[i])] != wanted[i].unicode()) {
            return false;
        }
    }
    return true;
}

// The key of a record for a name of the given length, on its element line (the record line from
// position 4): the name itself, or the characters from position 6 as many as the name has.
QByteArrayView keyOf(QByteArrayView element, bool exact, qsizetype length)
{
    if (element.size() < 3) {
        return {};
    }
    const QByteArrayView rest = element.sliced(2);
    if (!exact) {
        return rest.first(std::min(length, rest.size()));
    }
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != '>' && rest[end] != ' ') {
        ++end;
    }
    return rest.first(end);
}

// The look-up through the index: the record chosen from the index, the file opened, checked and
// read from that record line on. Nothing when the file is no longer the one indexed.
std::optional<ArticleLookup> indexedLookUp(QString wanted, bool exact, const TagsFile &file, const RecordIndex &index)
{
    qsizetype match = -1;
    for (qsizetype r = 0; r < index.size() && match < 0; ++r) {
        const QByteArrayView element = index.elementLine(r);
        const QByteArrayView key = keyOf(element, exact, wanted.size());
        if (!sameText(wanted, key)) {
            continue;
        }
        if (const qsizetype at = element.indexOf("&&"); at >= 0) {
            wanted = upperCasedName(fromWindows1251(element.sliced(at + 2)));
            if (!sameText(wanted, key)) {
                continue;
            }
        }
        match = r;
    }

    TagsSource source;
    if (auto error = source.open(file.path())) {
        return ArticleLookup(*error);
    }
    if (source.stamp() != index.stamp() || source.stamp().size == 0) {
        return std::nullopt;
    }
    ArticleFields fields;
    if (match < 0) {
        return ArticleLookup(fields);
    }
    // The record line must still be where it was: a line of its own, the same bytes.
    const qint64 offset = index.offset(match);
    if (offset > 0) {
        char before = 0;
        if (!source.seek(offset - 1) || source.read(&before, 1) != 1 || (before != '\n' && before != '\r')) {
            return std::nullopt;
        }
    } else if (!source.seek(0)) {
        return std::nullopt;
    }
    const QByteArrayView element = index.elementLine(match);
    // Small blocks: an article is a few lines.
    LineReader lines(source, std::min<qsizetype>(file.blockSize(), 16 << 10));
    QByteArrayView stored;
    if (!lines.next(stored) || !isStoredRecordLine(stored) || stored.size() != element.size() + 3) {
        return std::nullopt;
    }
    QByteArray plain(element.size(), Qt::Uninitialized);
    unscrambleInto(stored.data() + 3, element.size(), plain.data(), 3);
    if (plain != element) {
        return std::nullopt;
    }
    fields.element = ElementCaption + fromWindows1251(element);
    if (auto error = readArticle(lines, fields)) {
        return ArticleLookup(*error);
    }
    return ArticleLookup(fields);
}

} // namespace

ArticleLookup lookUpArticle(const QString &name, const QStringList &listItems, const TagsFile &file,
                            const RecordIndex *index)
{
    if (name == u"<") {
        return KeepFields{};
    }
    // Only the first "<" is the tag's own: copied markup and typed names may begin with one.
    const QString requested = name.startsWith(u'<') ? name.sliced(1) : name;
    // The mode is fixed before the file is read; an alias target is looked up the same way.
    const QString wanted = upperCasedName(requested);
    const bool exact = listItems.contains(wanted);
    if (requested.isEmpty()) {
        return KeepFields{};
    }
    if (index && index->isComplete()) {
        if (auto result = indexedLookUp(wanted, exact, file, *index)) {
            return *result;
        }
    }
    return scanLookUp(wanted, exact, file);
}

} // namespace quimbly
