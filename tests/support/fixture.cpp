/*
 * Helpers for tests that run the program against a tags.dat of their own: writing files, a private
 * runtime folder, the stored line format and a temporary current directory.
 */
#include "fixture.h"

#include "packer.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace quimbly::test {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure just as a failed open does.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void usePrivateRuntimeFolder()
{
    // Static, so one folder serves the whole run and is removed at program exit.
    static QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
}

QByteArray storedFile(const QStringList &lines, const QByteArray &lineEnd)
{
    QByteArray stored;
    for (const QString &line : lines) {
        QStringEncoder encoder("windows-1251");
        // Only the encoded line goes through pack::scramble; the line end is appended as it is.
        stored += pack::scramble(QByteArray(encoder.encode(line)));
        stored += lineEnd;
    }
    return stored;
}

WorkingDirectory::WorkingDirectory() : m_previous(QDir::currentPath())
{
    // If the temporary folder could not be made, the current directory stays unchanged.
    if (m_dir.isValid()) {
        QDir::setCurrent(m_dir.path());
    }
}

WorkingDirectory::~WorkingDirectory()
{
    QDir::setCurrent(m_previous);
}

bool WorkingDirectory::writeTags(const QStringList &lines, const QByteArray &lineEnd) const
{
    return writeFile(filePath(QStringLiteral("tags.dat")), storedFile(lines, lineEnd));
}

} // namespace quimbly::test
