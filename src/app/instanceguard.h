#ifndef QUIMBLY_APP_INSTANCEGUARD_H
#define QUIMBLY_APP_INSTANCEGUARD_H

#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>

namespace quimbly {

// The user's runtime folder, where the running instance keeps its lock and the socket that later
// starts talk to; nothing when the user has none that is private to them.
std::optional<QString> privateRuntimeFolder();

// Tells whether another instance of the program already runs for this user. The first instance
// holds a lock file in the user's runtime directory for its whole life; a lock left behind by a
// killed instance is reclaimed by QLockFile, so it never blocks the next start.
class InstanceGuard final
{
public:
    InstanceGuard() = default;
    Q_DISABLE_COPY_MOVE(InstanceGuard)

    // Takes the lock when it is free; true when another instance holds it.
    bool previousInstance();

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace quimbly

#endif
