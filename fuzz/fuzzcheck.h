#ifndef QUIMBLY_FUZZ_FUZZCHECK_H
#define QUIMBLY_FUZZ_FUZZCHECK_H

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace quimbly::fuzz {

// Ends the run when a fast function and its reference disagree: libFuzzer then keeps the input
// that did it, as it does for a crash.
inline void check(bool agree, const char *what)
{
    if (!agree) {
        std::fprintf(stderr, "quimbly fuzz: mismatch: %s\n", what);
        std::abort();
    }
}

// The parts of an input made of lines: up to count - 1 lines ended by '\n', then the rest
// whole, which may hold more line ends. Missing parts are empty.
inline QList<QByteArrayView> splitInput(QByteArrayView data, int count)
{
    QList<QByteArrayView> parts;
    while (parts.size() < count - 1) {
        const qsizetype end = data.indexOf('\n');
        if (end < 0) {
            break;
        }
        parts.append(data.first(end));
        data = data.sliced(end + 1);
    }
    parts.append(data);
    while (parts.size() < count) {
        parts.append(QByteArrayView());
    }
    return parts;
}

// The file the readers are given: one per fuzzing process, rewritten with every input and removed
// at the end.
class InputFile final
{
public:
    InputFile()
        : m_path(QDir::temp().filePath(QStringLiteral("quimbly-fuzz-%1.dat").arg(QCoreApplication::applicationPid())))
    {}
    ~InputFile() { QFile::remove(m_path); }
    Q_DISABLE_COPY_MOVE(InputFile)

    const QString &path() const { return m_path; }

    void write(QByteArrayView bytes) const
    {
        QFile file(m_path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                  file.write(bytes.data(), bytes.size()) == bytes.size(),
              "cannot write the input file");
    }

private:
    QString m_path;
};

// Block sizes for the readers: the program's own, and for a short file tiny ones that put a block
// edge at every place of a line, between the CR and the LF of a line end included. A long file (the
// whole reference) gets a middling one instead: byte-sized reads of it would take most of the time.
inline QList<qsizetype> blockSizes(qsizetype fileSize, qsizetype programs)
{
    if (fileSize > (16 << 10)) {
        return {programs, 4096};
    }
    return {programs, 1, 2, 3, 5};
}

} // namespace quimbly::fuzz

#endif
