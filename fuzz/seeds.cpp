// quimbly-fuzz-seeds SOURCE OUTPUT: writes a seed corpus for every fuzz target, taken from the
// bundled reference source: OUTPUT/<target>/<seed>.

#include "data/record.h"
#include "packer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return false;
    }
    return true;
}

// The stored file cut into pieces of a few records each, every piece starting at a record line.
QList<QByteArray> pieces(const QByteArray &stored, int recordsPerPiece)
{
    QList<QByteArray> result;
    QByteArray piece;
    int records = 0;
    for (const QByteArray &line : stored.split('\n')) {
        if (line.startsWith(quimbly::StoredRecordMarker) && records++ == recordsPerPiece) {
            result.append(piece);
            piece.clear();
            records = 1;
        }
        piece += line + '\n';
    }
    result.append(piece);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: quimbly-fuzz-seeds SOURCE.txt OUTPUT-FOLDER\n");
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(args[1]), qUtf8Printable(source.errorString()));
        return 1;
    }
    const QString text = QString::fromUtf8(source.readAll());
    const quimbly::pack::PackResult packed = quimbly::pack::packSource(text);
    if (!packed.problems.isEmpty()) {
        std::fprintf(stderr, "%s: the reference does not pack\n", qUtf8Printable(args[1]));
        return 1;
    }
    QStringList names;
    for (const QString &line : text.split(u'\n')) {
        if (line.startsWith(quimbly::RecordMarker)) {
            names.append(quimbly::elementName(line));
        }
    }

    const QDir out(args[2]);
    for (const char *target : {"fuzz_clipboard", "fuzz_reader", "fuzz_lookup", "fuzz_search"}) {
        if (!out.mkpath(QString::fromLatin1(target))) {
            std::fprintf(stderr, "%s: cannot make the folder\n",
                         qUtf8Printable(out.filePath(QString::fromLatin1(target))));
            return 1;
        }
    }
    bool ok = true;

    // Copies of every element's tag, as written in markup and in other ways, against the whole list.
    const QByteArray list = names.join(QChar(0x1f)).toUtf8();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray name = names[i].toUtf8();
        const QByteArray lower = names[i].toLower().toUtf8();
        const QByteArray lastKey = i % 3 == 0 ? name : QByteArray();
        const QByteArray seed = QByteArray(i % 2 ? "1" : "0") + '\n' + lastKey + '\n' + list + '\x1e' + '<' + lower +
                                " class=\"x\">" + '\x0c' + '<' + name + '>' + '\x0c' + "</" + lower + '>' + '\x0c' +
                                '<' + lower + "\r\n" + '\x0c' + " <" + lower;
        ok = write(out.filePath(QStringLiteral("fuzz_clipboard/%1").arg(i)), seed) && ok;
    }

    // The whole file, and pieces of it: the reader's input is the file itself; the look-up's and the
    // search's begin with a line for the query and one for the options or the list.
    ok = write(out.filePath(QStringLiteral("fuzz_reader/tags.dat")), packed.stored) && ok;
    const QList<QByteArray> small = pieces(packed.stored, 1);
    const char *queries[] = {"TABLE", "td", "<b", "A", "h", "таблица", "<", "", "Ь"};
    for (qsizetype i = 0; i < small.size(); ++i) {
        const QByteArray &piece = small[i];
        ok = write(out.filePath(QStringLiteral("fuzz_reader/piece-%1").arg(i)), piece) && ok;
        const QByteArray query = queries[i % std::size(queries)];
        const QByteArray someNames = names.mid(i, 5).join(QChar(0x1f)).toUtf8();
        ok = write(out.filePath(QStringLiteral("fuzz_lookup/piece-%1").arg(i)),
                   query + '\n' + someNames + '\n' + piece) &&
             ok;
        ok = write(out.filePath(QStringLiteral("fuzz_search/piece-%1").arg(i)),
                   QByteArray::number(i % 4) + '\n' + query + '\n' + piece) &&
             ok;
    }
    ok = write(out.filePath(QStringLiteral("fuzz_lookup/tags.dat")), "TABLE\n" + list + '\n' + packed.stored) && ok;
    ok = write(out.filePath(QStringLiteral("fuzz_search/tags.dat")), "1\nтаблиц\n" + packed.stored) && ok;
    return ok ? 0 : 1;
}
