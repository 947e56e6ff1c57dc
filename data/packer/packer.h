#ifndef QUIMBLY_PACKER_PACKER_H
#define QUIMBLY_PACKER_PACKER_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Authoring side of tags.dat: turns the editable UTF-8 source into the stored form. The program
// only ever reads that form; scrambling lives here and in the tests' fixtures, never in the program.
namespace quimbly::pack {

// The stored form of one line already in Windows-1251: odd positions move up by 17, even positions
// by 8, wrapping within the codes 32..255. Codes below 32 have no stored form; they are kept as they
// are and must be refused before this is called.
QByteArray scramble(QByteArrayView plain);

// Encodes text in Windows-1251. Gives nothing when a character has no code there or is a control
// character (below 32); badIndex then receives the 0-based index of the first such character.
std::optional<QByteArray> encodeWindows1251(QStringView text, qsizetype *badIndex = nullptr);

struct Problem
{
    int line = 0; // 1-based line of the source
    QString message;
};

struct PackResult
{
    QByteArray stored;       // the contents of tags.dat, when there are no problems
    QList<Problem> problems; // in source order
    int records = 0;
};

// Checks and packs the source text. Outside articles, blank lines and lines beginning with '#' are
// comments and are dropped; everything else must belong to an article.
PackResult packSource(QStringView source);

} // namespace quimbly::pack

#endif
