/*
 * Finds a folder that only this user can enter, to hold the single-instance lock, and takes that
 * lock. privateRuntimeFolder tries $XDG_RUNTIME_DIR first and then a runtime-<user> folder under
 * the temporary folder. On Unix each candidate has to pass privacyProblem, and the reasons for
 * every rejected candidate are collected. InstanceGuard::previousInstance puts a QLockFile in the
 * folder that passes and keeps it for the guard's whole life, so the lock lasts as long as the
 * guard does.
 */
#include "instanceguard.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quimbly {

namespace {

#ifdef Q_OS_UNIX

// Owner read, write and enter, nobody else; used both to create the fallback folder and as the
// exact mode every candidate must have.
constexpr mode_t PrivateMode = 0700;

// Why a folder cannot keep this user's private files, or nothing when it can.
QString privacyProblem(const QString &path)
{
    struct stat info = {};
    // lstat does not follow links, so a link to a private folder is still rejected, as a link.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return QStringLiteral("папки %1 нет").arg(path);
    }
    if (S_ISLNK(info.st_mode)) {
        return QStringLiteral("%1 — ссылка, а не папка").arg(path);
    }
    if (!S_ISDIR(info.st_mode)) {
        return QStringLiteral("%1 — не папка").arg(path);
    }
    if (info.st_uid != ::geteuid()) {
        return QStringLiteral("папка %1 принадлежит другому пользователю").arg(path);
    }
    // Only the permission bits count, and they must match exactly: 0755 is refused, and so is the
    // stricter 0500.
    if ((info.st_mode & 0777) != PrivateMode) {
        // Prints the mode as three octal digits, e.g. 0755 gives "755".
        return QStringLiteral("у папки %1 права %2, а нужны 700")
            .arg(path)
            .arg(info.st_mode & 0777, 3, 8, QLatin1Char('0'));
    }
    return {};
}

QString userName()
{
    const uid_t uid = ::geteuid();
    // getpwuid can give no entry or an empty name; then the numeric uid names the folder, e.g.
    // runtime-1000.
    if (const passwd *entry = ::getpwuid(uid); entry && entry->pw_name && *entry->pw_name) {
        return QFile::decodeName(entry->pw_name);
    }
    return QString::number(uid);
}

#endif

} // namespace

std::optional<QString> privateRuntimeFolder(QString *problem)
{
    QStringList problems;
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString why = privacyProblem(runtime);
        if (why.isEmpty()) {
            return runtime;
        }
        problems.append(why);
    }

    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("runtime-") + userName());
    // Made only when missing; a folder already there is taken only when the checks pass.
    ::mkdir(QFile::encodeName(own).constData(), PrivateMode);
    const QString why = privacyProblem(own);
    if (why.isEmpty()) {
        return own;
    }
    problems.append(why);
#else
    // Elsewhere the runtime location is per user already.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!dir.isEmpty() && QDir().mkpath(dir)) {
        return dir;
    }
    problems.append(QStringLiteral("нет папки для служебных файлов пользователя"));
#endif
    // Both reasons are reported, joined by "; ", when $XDG_RUNTIME_DIR was set but refused and the
    // fallback failed as well.
    if (problem) {
        *problem = problems.join(QStringLiteral("; "));
    }
    return std::nullopt;
}

bool InstanceGuard::previousInstance()
{
    // A guard that already holds the lock belongs to the first instance; calling again neither
    // retakes the lock nor replaces it.
    if (m_lock && m_lock->isLocked()) {
        return false;
    }
    QString problem;
    const std::optional<QString> folder = privateRuntimeFolder(&problem);
    if (!folder) {
        std::fprintf(stderr, "quimbly: запуск второй копии не проверяется: %s\n", qUtf8Printable(problem));
        return false;
    }
    m_lock = std::make_unique<QLockFile>(QDir(*folder).filePath(QStringLiteral("quimbly.lock")));
    // A live holder is the only reason to refuse: QLockFile removes a lock whose process is gone.
    if (m_lock->tryLock(0)) {
        return false;
    }
    // Only LockFailedError, a lock held by a live process, counts as another instance; any other
    // failure to lock gives false.
    return m_lock->error() == QLockFile::LockFailedError;
}

} // namespace quimbly
