#ifndef QUIMBLY_TESTS_FIXTURE_H
#define QUIMBLY_TESTS_FIXTURE_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quimbly::test {

// Writes bytes to a file, replacing it; fails the calling test on error through QVERIFY in callers.
bool writeFile(const QString &path, const QByteArray &bytes);

// Points XDG_RUNTIME_DIR at a temporary folder of this test program's own (one for the whole run,
// mode 0700), so that the instance lock and socket of the windows it starts never meet those of a
// running program or of another test program.
void usePrivateRuntimeFolder();

// The stored form of unscrambled lines, each ended by lineEnd, as tags.dat holds them.
QByteArray storedFile(const QStringList &lines, const QByteArray &lineEnd = "\r\n");

// A fresh temporary folder made the current directory for the lifetime of the object, so that the
// program finds the tags.dat written there; the previous current directory comes back afterwards.
class WorkingDirectory final
{
public:
    WorkingDirectory();
    ~WorkingDirectory();
    Q_DISABLE_COPY_MOVE(WorkingDirectory)

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes tags.dat here from unscrambled lines.
    bool writeTags(const QStringList &lines, const QByteArray &lineEnd = "\r\n") const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace quimbly::test

#endif
