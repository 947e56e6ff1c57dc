/*
 * Checks privateRuntimeFolder, which picks a folder for the instance lock, and InstanceGuard,
 * which takes a lock file there and reports whether another instance holds it. folder builds each
 * candidate under a temporary root with make and points XDG_RUNTIME_DIR and TMPDIR at them through
 * scopedEnv. It then expects the runtime folder, the TMPDIR/runtime-<user> fallback, or no folder
 * plus a problem text that names every rejection. Cases that need a folder owned by another user
 * require root for chown and are skipped otherwise.
 */
#include "app/instanceguard.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quimbly;

namespace {

// The user that owns the folders another user made; a folder can be given to it only by root.
constexpr uid_t OtherUser = 65534;

// What a test puts where a runtime folder is looked for.
enum class Kind
{
    // Nothing is created.
    Missing,
    Private,
    OpenToOthers,
    // A symbolic link to a real private folder, so only the link itself makes it unusable.
    Link,
    File,
    OtherUsers,
};

bool make(const QString &path, Kind kind, const QString &linkTarget)
{
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case Kind::Missing:
        return true;
    case Kind::Private:
        return ::mkdir(native.constData(), 0700) == 0;
    case Kind::OpenToOthers:
        // The mode is set with chmod after mkdir, because the umask may remove bits from the mode
        // given to mkdir.
        return ::mkdir(native.constData(), 0700) == 0 && ::chmod(native.constData(), 0755) == 0;
    case Kind::Link:
        // Both the target folder and the link are made; either failing fails the whole set-up.
        return ::mkdir(QFile::encodeName(linkTarget).constData(), 0700) == 0 &&
               ::symlink(QFile::encodeName(linkTarget).constData(), native.constData()) == 0;
    case Kind::File:
        return QFile(path).open(QIODevice::WriteOnly);
    case Kind::OtherUsers:
        return ::mkdir(native.constData(), 0700) == 0 && ::chown(native.constData(), OtherUser, OtherUser) == 0;
    }
    // Reached only for a value outside the enum.
    return false;
}

QString userName()
{
    // The fallback folder name under test is built from this name, or from the numeric uid when
    // there is no passwd entry.
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QFile::decodeName(entry->pw_name) : QString::number(::geteuid());
}

// Sets an environment variable (or unsets it, for a null value) until the end of the scope.
auto scopedEnv(const char *name, const QString &value)
{
    // Both the value and whether the variable was set are saved, since an empty variable and an
    // unset one differ.
    const QByteArray previous = qgetenv(name);
    const bool wasSet = qEnvironmentVariableIsSet(name);
    if (value.isNull()) {
        qunsetenv(name);
    } else {
        qputenv(name, QFile::encodeName(value));
    }
    // The guard restores the variable when destroyed; callers keep it in a local so it lasts to
    // the end of the test.
    return qScopeGuard([=] { wasSet ? qputenv(name, previous) : qunsetenv(name); });
}

} // namespace

// Lets Kind be used as a QTest data column.
Q_DECLARE_METATYPE(Kind)

class TestInstanceGuard : public QObject
{
    Q_OBJECT

private slots:
    void folder_data();
    void folder();
    void secondGuardSeesTheFirst();
    void otherUsersLockDoesNotStopTheStart();
};

void TestInstanceGuard::folder_data()
{
    // When runtimeSet is false, XDG_RUNTIME_DIR is unset even if a runtime folder was made.
    QTest::addColumn<bool>("runtimeSet");
    QTest::addColumn<Kind>("runtime");
    QTest::addColumn<Kind>("fallback");
    // "runtime", "fallback", or the words the problem must name.
    QTest::addColumn<QString>("expected");

    QTest::newRow("runtime folder") << true << Kind::Private << Kind::Missing << "runtime";
    QTest::newRow("runtime folder unset, fallback made") << false << Kind::Missing << Kind::Missing << "fallback";
    QTest::newRow("runtime folder unset, own fallback") << false << Kind::Missing << Kind::Private << "fallback";
    // A set but missing runtime folder falls back just as if it were unset.
    QTest::newRow("runtime folder missing") << true << Kind::Missing << Kind::Missing << "fallback";
    QTest::newRow("runtime folder open to others") << true << Kind::OpenToOthers << Kind::Missing << "fallback";
    QTest::newRow("runtime folder is a link") << true << Kind::Link << Kind::Missing << "fallback";
    QTest::newRow("runtime folder is a file") << true << Kind::File << Kind::Missing << "fallback";
    // Fallback rejections leave no folder, and the message names the reason: the mode, the link,
    // the file or the owner.
    QTest::newRow("fallback open to others") << false << Kind::Missing << Kind::OpenToOthers << "права 755";
    QTest::newRow("fallback is a link") << false << Kind::Missing << Kind::Link << "ссылка";
    QTest::newRow("fallback is a file") << false << Kind::Missing << Kind::File << "не папка";
    QTest::newRow("fallback of another user") << false << Kind::Missing << Kind::OtherUsers << "другому пользователю";
    // The ;-separated parts must all appear, so the reasons for both rejected folders are
    // reported.
    QTest::newRow("both unusable") << true << Kind::OpenToOthers << Kind::OtherUsers << "права 755;другому";
}

void TestInstanceGuard::folder()
{
    QFETCH(bool, runtimeSet);
    QFETCH(Kind, runtime);
    QFETCH(Kind, fallback);
    QFETCH(QString, expected);
    if ((runtime == Kind::OtherUsers || fallback == Kind::OtherUsers) && ::geteuid() != 0) {
        QSKIP("only root can make a folder that belongs to another user");
    }

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString runtimePath = root.filePath(QStringLiteral("xdg"));
    const QString temp = root.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkdir(temp));
    // The fallback path the program is expected to choose under TMPDIR.
    const QString fallbackPath = QDir(temp).filePath(QStringLiteral("runtime-") + userName());
    QVERIFY(make(runtimePath, runtime, root.filePath(QStringLiteral("xdg-target"))));
    QVERIFY(make(fallbackPath, fallback, root.filePath(QStringLiteral("tmp-target"))));
    // A null QString unsets XDG_RUNTIME_DIR for the rows where runtimeSet is false.
    const auto restoreRuntime = scopedEnv("XDG_RUNTIME_DIR", runtimeSet ? runtimePath : QString());
    const auto restoreTemp = scopedEnv("TMPDIR", temp);

    QString problem;
    const std::optional<QString> folder = privateRuntimeFolder(&problem);
    if (expected == u"runtime" || expected == u"fallback") {
        // For rows where the fallback did not exist, this also shows that the folder was created
        // as a real, private folder.
        QCOMPARE(folder, std::optional(expected == u"runtime" ? runtimePath : fallbackPath));
        QFileInfo info(*folder);
        QVERIFY(info.isDir() && !info.isSymLink());
        QCOMPARE(
            int(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup)), 0);
    } else {
        QCOMPARE(folder, std::nullopt);
        for (const QString &part : expected.split(u';')) {
            QVERIFY2(problem.contains(part), qPrintable(problem));
        }
    }
}

void TestInstanceGuard::secondGuardSeesTheFirst()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const auto restore = scopedEnv("XDG_RUNTIME_DIR", runtime.path());

    // first keeps its lock until the end of the test, while second is made.
    InstanceGuard first;
    QVERIFY(!first.previousInstance());
    // The lock file lies directly in the runtime folder.
    QVERIFY(QFile::exists(runtime.filePath(QStringLiteral("quimbly.lock"))));
    InstanceGuard second;
    // Within one process, the second guard reports the first guard's lock as a previous instance.
    QVERIFY(second.previousInstance());
}

void TestInstanceGuard::otherUsersLockDoesNotStopTheStart()
{
    if (::geteuid() != 0) {
        QSKIP("only root can make a folder that belongs to another user");
    }
    // Another user made our fallback folder and left locks of a live process in it and in the
    // shared temporary folder: this very process, which QLockFile takes for a running instance.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString foreign = temp.filePath(QStringLiteral("runtime-") + userName());
    QVERIFY(QDir().mkdir(foreign));
    // Lock file lines hold the pid, program name and host name, in the form QLockFile reads back
    // to decide whether its holder still runs.
    const QByteArray live = QStringLiteral("%1\n%2\n%3\n")
                                .arg(::getpid())
                                .arg(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(u'/', -1),
                                     QSysInfo::machineHostName())
                                .toUtf8();
    // The lock goes both into the foreign fallback folder and directly into the shared temporary
    // folder.
    for (const QString &folder : {foreign, temp.path()}) {
        const QString lock = QDir(folder).filePath(QStringLiteral("quimbly.lock"));
        QVERIFY(test::writeFile(lock, live));
        QVERIFY(::chown(QFile::encodeName(lock).constData(), OtherUser, OtherUser) == 0);
    }
    QVERIFY(::chown(QFile::encodeName(foreign).constData(), OtherUser, OtherUser) == 0);
    // With XDG_RUNTIME_DIR unset, only the fallback under temp is left to look at.
    const auto restoreRuntime = scopedEnv("XDG_RUNTIME_DIR", QString());
    const auto restoreTemp = scopedEnv("TMPDIR", temp.path());

    InstanceGuard guard;
    // Neither the first guard nor a second one in the same process reports a previous instance
    // despite the live-looking foreign locks.
    QVERIFY(!guard.previousInstance());
    InstanceGuard again;
    QVERIFY(!again.previousInstance());
}

QTEST_APPLESS_MAIN(TestInstanceGuard)
#include "tst_instanceguard.moc"
