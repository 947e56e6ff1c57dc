#include "instanceguard.h"

#include <QDir>
#include <QStandardPaths>

namespace quimbly {

std::optional<QString> privateRuntimeFolder()
{
    // Qt gives a folder only when it is this user's and closed to others (mode 0700).
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        return std::nullopt;
    }
    return dir;
}

bool InstanceGuard::previousInstance()
{
    if (m_lock && m_lock->isLocked()) {
        return false;
    }
    const QString dir = privateRuntimeFolder().value_or(QDir::tempPath());
    QDir().mkpath(dir);
    m_lock = std::make_unique<QLockFile>(QDir(dir).filePath(QStringLiteral("quimbly.lock")));
    // A live holder is the only reason to refuse: QLockFile removes a lock whose process is gone.
    if (m_lock->tryLock(0)) {
        return false;
    }
    return m_lock->error() == QLockFile::LockFailedError;
}

} // namespace quimbly
