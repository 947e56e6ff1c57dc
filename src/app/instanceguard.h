#ifndef QUIMBLY_APP_INSTANCEGUARD_H
#define QUIMBLY_APP_INSTANCEGUARD_H

#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>

namespace quimbly {

// The folder for the files that mark a running instance of the program: its lock and the socket
// that later starts talk to. Only a folder that belongs to this user and that nobody else may enter
// will do: in a folder others can write to, another user could make the program believe it already
// runs, or listen in its place. The user's runtime folder ($XDG_RUNTIME_DIR) comes first; without a
// usable one, a folder runtime-<user> of the temporary folder, made here when it does not exist yet.
// Either must be a real folder (no link), owned by this user, with mode 0700. Nothing when neither
// will do; problem then receives why, in Russian.
std::optional<QString> privateRuntimeFolder(QString *problem = nullptr);

// Tells whether another instance of the program already runs for this user. The first instance
// holds a lock file in the private runtime folder for its whole life; a lock left behind by a
// killed instance is reclaimed by QLockFile, so it never blocks the next start.
class InstanceGuard final
{
public:
    InstanceGuard() = default;
    Q_DISABLE_COPY_MOVE(InstanceGuard)

    // Takes the lock when it is free; true when another instance holds it. Without a private
    // folder there is no lock: the program says why on stderr and counts as the only instance.
    bool previousInstance();

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace quimbly

#endif
