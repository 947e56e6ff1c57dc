#ifndef QUIMBLY_APP_INSTANCECHANNEL_H
#define QUIMBLY_APP_INSTANCECHANNEL_H

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace quimbly {

// A later start of the program reaches the running instance through a local socket in the same
// private folder as the single-instance lock, so only this user's instance is ever asked. A request
// is "SHOW ", the UTF-8 name of an element (possibly empty) and a NUL byte; the answer is "OK" and a
// NUL byte, sent before the request is carried out.

// The socket's path in the private runtime folder.
QString instanceSocketPath(const QString &folder);

// The running instance's end: listens for later starts and passes on what they ask for.
class InstanceServer final : public QObject
{
    Q_OBJECT

public:
    explicit InstanceServer(QObject *parent = nullptr);
    ~InstanceServer() override;
    Q_DISABLE_COPY_MOVE(InstanceServer)

    // Starts listening. Only the instance that holds the single-instance lock calls this, so a
    // socket file found there was left by a killed instance and is replaced. The reason on failure.
    std::optional<QString> listen(const QString &folder);

signals:
    // A later start asked for the window, with an element's name, or an empty one for the window
    // as it is. Emitted from the event loop, never from inside the socket's own handler.
    void showRequested(const QString &name);

private:
    void serve(QLocalSocket *client);

    QLocalServer *m_server = nullptr;
};

// The later start's end: asks the running instance to bring its window forward with the article of
// name (empty: as it is) and waits for its answer. The running instance may still be starting, so a
// socket that is not there yet is tried again until the time is up. The reason on failure, in Russian.
std::optional<QString> askRunningInstance(const QString &folder, const QString &name,
                                          std::chrono::milliseconds timeout);

} // namespace quimbly

#endif
