/*
 * Exercises the channel a later start uses to hand an element name to a running instance.
 * InstanceServer listens on a socket inside a given folder and emits showRequested with each name
 * it receives. askRunningInstance connects, sends the name and returns nullopt on success or a
 * message on failure. The server must be listening before a client asks, and the client runs on
 * another thread because replies come only from this thread's event loop, which answered keeps
 * turning while it waits. init gives each test a fresh folder.
 */
#include "app/instancechannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <thread>

using namespace quimbly;
using namespace std::chrono_literals;

namespace {

// The later start runs in a thread of its own: it waits for answers that only this thread's event
// loop, where the server lives, can give.
std::future<std::optional<QString>> askInBackground(const QString &folder, const QString &name,
                                                    std::chrono::milliseconds timeout = 20s)
{
    // The lambda copies folder and name by value, since the thread may outlive the caller's
    // references.
    return std::async(std::launch::async, [=] { return askRunningInstance(folder, name, timeout); });
}

// QTRY_* return from the function they are used in; this keeps the value out of the way.
bool answered(std::future<std::optional<QString>> &answer, std::optional<QString> &result)
{
    // Polls up to 600 times at 50 ms, about 30 seconds, and qWait processes events in between so
    // the server can accept and reply.
    for (int i = 0; i < 600 && answer.wait_for(0s) != std::future_status::ready; ++i) {
        QTest::qWait(50);
    }
    if (answer.wait_for(0s) != std::future_status::ready) {
        return false;
    }
    // get may be called only once on a future; false above leaves it untouched.
    result = answer.get();
    return true;
}

} // namespace

class TestInstanceChannel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void namesArrive_data();
    void namesArrive();
    void staleSocketIsReplaced();
    void onlyTheOwnerMayConnect();
    void nobodyListening();
    void silentInstanceTimesOut();
    void strangersAreTurnedAway_data();
    void strangersAreTurnedAway();

private:
    // Held in an optional so that init can replace it before each test: emplace destroys the
    // previous folder before making a new one.
    std::optional<QTemporaryDir> m_folder;
};

void TestInstanceChannel::init()
{
    m_folder.emplace();
    QVERIFY(m_folder->isValid());
}

void TestInstanceChannel::namesArrive_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Latin") << "TABLE";
    QTest::newRow("with <, spaces and quotes") << "<table border=\"1\">";
    QTest::newRow("Cyrillic") << "ТАБЛИЦА";
    // An empty name is still delivered as a request.
    QTest::newRow("empty: the window only") << "";
    // A 4000-character name has to arrive whole.
    QTest::newRow("long") << QString(4000, u'Ж');
}

void TestInstanceChannel::namesArrive()
{
    QFETCH(QString, name);
    InstanceServer server;
    // listen returns nullopt when it succeeds, otherwise a problem.
    QCOMPARE(server.listen(m_folder->path()), std::nullopt);
    QSignalSpy requests(&server, &InstanceServer::showRequested);

    auto answer = askInBackground(m_folder->path(), name);
    std::optional<QString> result;
    QVERIFY(answered(answer, result));
    QCOMPARE(result, std::nullopt);
    // The client's success comes first; the signal is emitted from the event loop, hence the QTRY
    // wait.
    QTRY_COMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).at(0).toString(), name);
}

void TestInstanceChannel::staleSocketIsReplaced()
{
    // What a killed instance leaves: a socket file that nobody listens on any more.
    const QByteArray path = QFile::encodeName(instanceSocketPath(m_folder->path()));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, which address{} already supplies, hence the
    // strict comparison.
    QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(descriptor >= 0);
    QCOMPARE(::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    QCOMPARE(::listen(descriptor, 1), 0);
    ::close(descriptor);
    QVERIFY(QFileInfo::exists(QFile::decodeName(path)));

    // A later start sees nobody there and gives up in the time it was given.
    auto early = askInBackground(m_folder->path(), QStringLiteral("A"), 300ms);
    std::optional<QString> result;
    QVERIFY(answered(early, result));
    QVERIFY(result);

    InstanceServer server;
    // listen must succeed although the leftover socket file is still in place.
    QCOMPARE(server.listen(m_folder->path()), std::nullopt);
    QSignalSpy requests(&server, &InstanceServer::showRequested);
    auto answer = askInBackground(m_folder->path(), QStringLiteral("A"));
    QVERIFY(answered(answer, result));
    QCOMPARE(result, std::nullopt);
    QTRY_COMPARE(requests.size(), 1);
}

void TestInstanceChannel::onlyTheOwnerMayConnect()
{
    InstanceServer server;
    QCOMPARE(server.listen(m_folder->path()), std::nullopt);
    const QFileInfo socket(instanceSocketPath(m_folder->path()));
    QVERIFY(socket.exists());
    // Group and others get neither read nor write on the socket file, so only its owner can
    // connect.
    QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

void TestInstanceChannel::nobodyListening()
{
    auto answer = askInBackground(m_folder->path(), QStringLiteral("A"), 500ms);
    std::optional<QString> result;
    QVERIFY(answered(answer, result));
    QVERIFY(result);
    // When nothing listens, the message contains this fragment.
    QVERIFY2(result->contains(QStringLiteral("нет связи")), qPrintable(*result));
}

void TestInstanceChannel::silentInstanceTimesOut()
{
    // An instance that takes the connection but never answers: the later start does not hang.
    QLocalServer silent;
    // A plain QLocalServer takes the connection but never reads or replies, so the 1 s limit must
    // end in an error message rather than a hang.
    QVERIFY(silent.listen(instanceSocketPath(m_folder->path())));
    auto answer = askInBackground(m_folder->path(), QStringLiteral("A"), 1s);
    std::optional<QString> result;
    QVERIFY(answered(answer, result));
    QVERIFY(result);
}

void TestInstanceChannel::strangersAreTurnedAway_data()
{
    QTest::addColumn<QByteArray>("request");
    // 18 bytes of an HTTP request followed by a zero byte.
    QTest::newRow("another protocol") << QByteArray("GET / HTTP/1.0\r\n\r\n", 18) + '\0';
    // A SHOW line over 100 KiB long, sent once without and once with a terminating zero byte.
    QTest::newRow("too long") << "SHOW " + QByteArray(100 * 1024, 'A');
    QTest::newRow("too long, then ended") << "SHOW " + QByteArray(100 * 1024, 'A') + '\0';
}

void TestInstanceChannel::strangersAreTurnedAway()
{
    QFETCH(QByteArray, request);
    InstanceServer server;
    QCOMPARE(server.listen(m_folder->path()), std::nullopt);
    QSignalSpy requests(&server, &InstanceServer::showRequested);

    QLocalSocket client;
    client.connectToServer(instanceSocketPath(m_folder->path()));
    QVERIFY(client.waitForConnected(5000));
    client.write(request);
    // The server must close the connection itself within 10 s, send nothing back and emit no
    // signal.
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 10'000);
    QCOMPARE(client.readAll(), QByteArray());
    QCOMPARE(requests.size(), 0);

    // The server goes on serving.
    auto answer = askInBackground(m_folder->path(), QStringLiteral("B"));
    std::optional<QString> result;
    QVERIFY(answered(answer, result));
    QCOMPARE(result, std::nullopt);
    QTRY_COMPARE(requests.size(), 1);
}

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
