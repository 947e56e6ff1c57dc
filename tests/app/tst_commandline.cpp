/*
 * Runs the built program as a child process with no display and checks its command-line answers:
 * exit status, exact standard output and the expected part of standard error. initTestCase writes
 * one reference, built from Reference through the fixture's storedFile, as tags.dat into a
 * temporary work folder. Every run uses that folder as its current folder and gets a private
 * temporary folder as XDG_RUNTIME_DIR. answers is table-driven over look-up, search, list, version
 * and argument errors. The other slots check that a held instance lock does not stop a
 * command-line run, that unwritable output gives status 1, and where the reference is found when
 * the current folder has none.
 */
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quimbly;

namespace {

// A small reference with every kind of look-up: exact names, a prefix that only file order
// decides (TBODY lies above TABLE), an alias whose target lies below it, Cyrillic letter case.
const QStringList Reference{
    ">>: <TBODY> — тело таблицы",
    "Строки таблицы.",
    "-\\*",
    ">>: <A> — ссылка",
    "##:HREF, NAME",
    "Создаёт ссылку на Ресурс.",
    "Вторая строка.",
    "-\\*",
    ">>: <BOLD>&&TABLE",
    "-\\*",
    ">>: <TABLE> — таблица",
    "##:BORDER",
    "Ячейки и ресурс.",
    "-\\*",
    ">>: <B>",
    "-\\*",
};

// Expected --print output for A: the record line becomes a heading line, the ## line becomes an
// attributes line, and the text lines follow unchanged, each ending in a newline.
const QString AnchorArticle = QStringLiteral("Элемент:  <A> — ссылка\nАтрибуты: HREF, NAME\n"
                                             "Создаёт ссылку на Ресурс.\nВторая строка.\n");
// Also what the BOLD alias prints: the alias's own heading does not appear, only the article of
// TABLE, which BOLD names after &&.
const QString TableArticle = QStringLiteral("Элемент:  <TABLE> — таблица\nАтрибуты: BORDER\nЯчейки и ресурс.\n");

// Outcome of one child run. status stays -1 when the process timed out or did not exit normally,
// and err then carries a note plus whatever error output was read.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Runs the program as a terminal would, but without any display, in the given folder.
Run runProgram(const QString &program, const QStringList &arguments, const QString &folder, const QString &runtime,
               const QString &outputFile = {})
{
    // Display variables are removed so the program cannot reach a window system, and LANG is
    // pinned to C.UTF-8 so Cyrillic output decodes as UTF-8 whatever the host locale is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1StringView(name));
    }
    // Any lock or socket the program makes lands in the test's own folder, where noLockTaken
    // inspects it.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    // With an output file, standard output goes there and run.out stays empty;
    // outputThatCannotBeWritten uses this with /dev/full.
    if (!outputFile.isEmpty()) {
        process.setStandardOutputFile(outputFile);
    }
    process.start(program, arguments);
    Run run;
    // Waits up to 60 seconds. A timeout or crash kills the process and leaves status at -1, so the
    // status comparison fails and err shows why.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("did not end normally: ") + QString::fromUtf8(process.readAllStandardError());
        return run;
    }
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

// Both temporary folders live for the whole test case and are shared by all slots.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answers_data();
    void answers();
    void noLockTaken();
    void outputThatCannotBeWritten();
    void installedReference_data();
    void installedReference();

private:
    // Current folder for every run except installedReference; holds tags.dat.
    QTemporaryDir m_work;
    // Given to every run as XDG_RUNTIME_DIR.
    QTemporaryDir m_runtime;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(m_work.isValid() && m_runtime.isValid());
    // Owner-only read, write and execute, the mode of a private runtime folder.
    QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Written once; every answers row and noLockTaken read it from the current folder.
    QVERIFY(test::writeFile(m_work.filePath(QStringLiteral("tags.dat")), test::storedFile(Reference)));
}

void TestCommandLine::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    // A part of the message on standard error; empty: nothing may be written there.
    QTest::addColumn<QString>("err");

    // The tags.dat of the current folder comes before the one beside the built program.
    QTest::newRow("exact") << QStringList{"--print", "A"} << 0 << AnchorArticle << "";
    // Look-up ignores letter case, so a finds A.
    QTest::newRow("exact, lower case") << QStringList{"-p", "a"} << 0 << AnchorArticle << "";
    // A leading < is ignored, so <table finds TABLE.
    QTest::newRow("leading <") << QStringList{"--print", "<table"} << 0 << TableArticle << "";
    // TBODY has no ## line, so its article has no attributes line.
    QTest::newRow("prefix in file order")
        << QStringList{"--print", "t"} << 0 << "Элемент:  <TBODY> — тело таблицы\nСтроки таблицы.\n"
        << "";
    // The value may follow = in the same argument.
    QTest::newRow("alias") << QStringList{"--print=BOLD"} << 0 << TableArticle << "";
    // A record with only its heading prints just the heading line.
    QTest::newRow("no attributes, no text") << QStringList{"--print", "B"} << 0 << "Элемент:  <B>\n"
                                            << "";
    // A name that is not found exits with 1 and leaves standard output empty.
    QTest::newRow("not found") << QStringList{"--print", "XYZ"} << 1 << ""
                               << "«XYZ» в справочнике не найден";
    // A lone < finds nothing and is treated like any unknown name, with status 1.
    QTest::newRow("< alone") << QStringList{"--print", "<"} << 1 << ""
                             << "не найден";

    // Search prints the names of the matching records, one per line. With case kept, only TABLE's
    // lowercase ресурс matches, not A's capitalised Ресурс.
    QTest::newRow("search, case kept") << QStringList{"--search", "ресурс"} << 0 << "TABLE\n"
                                       << "";
    // Ignoring case adds A; hits come in file order, A before TABLE.
    QTest::newRow("search, case ignored") << QStringList{"--search", "ресурс", "--ignore-case"} << 0 << "A\nTABLE\n"
                                          << "";
    // Every record line contains <, so all five names come back in file order, including the alias
    // and B, which has no text.
    QTest::newRow("search, record marker finds every record")
        << QStringList{"-is", "<"} << 0 << "TBODY\nA\nBOLD\nTABLE\nB\n"
        << "";
    // A search with no hits exits with 1, like a failed look-up.
    QTest::newRow("search without hits") << QStringList{"--search", "нет такого"} << 1 << ""
                                         << "не найден ни в одной статье";
    // Searching for the end-of-record marker line, or for an empty string, is a usage error with
    // status 2, not a miss.
    QTest::newRow("search for a marker") << QStringList{"--search", "-\\*"} << 2 << ""
                                         << "искать нечего";
    QTest::newRow("search for nothing") << QStringList{"--search", ""} << 2 << ""
                                        << "искать нечего";

    // Unlike search, --list prints the names sorted, not in file order.
    QTest::newRow("list") << QStringList{"--list"} << 0 << "A\nB\nBOLD\nTABLE\nTBODY\n"
                          << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "quimbly 1.2.0.3\n"
                             << "";

    // Each argument error exits with 2 and writes nothing to standard output.
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << ""
                                    << "неизвестный параметр «frobnicate»";
    QTest::newRow("missing value") << QStringList{"--print"} << 2 << ""
                                   << "после «--print» не хватает значения";
    // Only one mode may be given per run.
    QTest::newRow("two modes") << QStringList{"--list", "--print", "A"} << 2 << ""
                               << "по одному";
    // The case switch is rejected unless --search is given too.
    QTest::newRow("case switch alone") << QStringList{"--print", "A", "-i"} << 2 << ""
                                       << "только вместе с --search";
    // A positional name is rejected next to an explicit mode.
    QTest::newRow("name beside a mode") << QStringList{"--list", "A"} << 2 << ""
                                        << "лишний аргумент «A»";
    // Only one positional name is accepted; the second is the one reported.
    QTest::newRow("two names") << QStringList{"A", "B"} << 2 << ""
                               << "лишний аргумент «B»";
}

void TestCommandLine::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Run run = runProgram(QStringLiteral(QUIMBLY_BINARY), arguments, m_work.path(), m_runtime.path());
    // run.err goes into the failure message so a wrong status shows what the program said.
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    QCOMPARE(run.out, out);
    // An empty expected err means standard error must be empty. Otherwise the message must start
    // with the program prefix and contain the row's fragment.
    if (err.isEmpty()) {
        QCOMPARE(run.err, QString());
    } else {
        QVERIFY2(run.err.startsWith(QStringLiteral("quimbly: ")) && run.err.contains(err), qPrintable(run.err));
    }
}

// Holds the instance lock in the runtime folder while --print and --help run, so a command-line
// run must neither wait for the lock nor give up because of it.
void TestCommandLine::noLockTaken()
{
    // The window of another instance may well be running meanwhile.
    QLockFile lock(QDir(m_runtime.path()).filePath(QStringLiteral("quimbly.lock")));
    // A zero timeout takes the free lock at once or fails without waiting.
    QVERIFY(lock.tryLock(0));
    const Run run = runProgram(QStringLiteral(QUIMBLY_BINARY), {QStringLiteral("-p"), QStringLiteral("A")},
                               m_work.path(), m_runtime.path());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, AnchorArticle);

    const Run help =
        runProgram(QStringLiteral(QUIMBLY_BINARY), {QStringLiteral("--help")}, m_work.path(), m_runtime.path());
    QCOMPARE(help.status, 0);
    // Each option and its value placeholder must appear in the help text.
    for (const char *part : {"Запуск: ", "Параметры:", "--print <имя>", "--search <текст>", "--ignore-case", "--list",
                             "--version", "[имя]"}) {
        QVERIFY2(help.out.contains(QString::fromUtf8(part)), part);
    }
    // Afterwards the runtime folder holds only the test's own lock, so neither run left a socket
    // or other file there.
    QCOMPARE(QDir(m_runtime.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("quimbly.lock")});
}

// /dev/full opens fine but fails every write, so the program must notice the failed output and
// exit with 1 and a message instead of 0.
void TestCommandLine::outputThatCannotBeWritten()
{
    if (!QFile::exists(QStringLiteral("/dev/full"))) {
        QSKIP("no /dev/full here");
    }
    const Run run = runProgram(QStringLiteral(QUIMBLY_BINARY), {QStringLiteral("--list")}, m_work.path(),
                               m_runtime.path(), QStringLiteral("/dev/full"));
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("вывод не записан")), qPrintable(run.err));
}

// programFolder is where a copy of the binary goes under a fresh root; referenceFolder is where
// tags.dat is written, empty for none.
void TestCommandLine::installedReference_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("referenceFolder");

    // The installed reference lies at usr/share/quimbly beside usr/bin under the same root, so it
    // is found relative to the program's own location.
    QTest::newRow("installed data folder") << "usr/bin"
                                           << "usr/share/quimbly";
    // A reference in the program's own folder is found as well.
    QTest::newRow("beside the program") << "build/bin"
                                        << "build/bin";
    QTest::newRow("nowhere") << "usr/bin"
                             << "";
}

void TestCommandLine::installedReference()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, referenceFolder);

    // The program started from a folder without tags.dat, as from a terminal.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath(programFolder));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("elsewhere")));
    // A copy is run so that the program's location is the test folder, not the build tree.
    const QString program = QDir(root.filePath(programFolder)).filePath(QStringLiteral("quimbly"));
    QVERIFY(QFile::copy(QStringLiteral(QUIMBLY_BINARY), program));
    if (!referenceFolder.isEmpty()) {
        QVERIFY(QDir(root.path()).mkpath(referenceFolder));
        QVERIFY(test::writeFile(QDir(root.filePath(referenceFolder)).filePath(QStringLiteral("tags.dat")),
                                test::storedFile(Reference)));
    }

    // The current folder elsewhere has no tags.dat, so only the locations tied to the program can
    // supply the reference.
    const Run run =
        runProgram(program, {QStringLiteral("--list")}, root.filePath(QStringLiteral("elsewhere")), m_runtime.path());
    if (referenceFolder.isEmpty()) {
        // With no reference anywhere, the run fails with 1 and prints nothing.
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
        // Both places the program looked at are named.
        const QString own = QDir(root.filePath(QStringLiteral("elsewhere"))).filePath(QStringLiteral("tags.dat"));
        // usr/share/quimbly under the root is expected because the only row without a reference
        // puts the program in usr/bin.
        const QString installed = root.filePath(QStringLiteral("usr/share/quimbly/tags.dat"));
        QVERIFY2(run.err.contains(own) && run.err.contains(installed) && run.err.contains(QStringLiteral("не найден")),
                 qPrintable(run.err));
    } else {
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // The same sorted list as in answers, showing the whole reference was read from the other
        // location.
        QCOMPARE(run.out, QStringLiteral("A\nB\nBOLD\nTABLE\nTBODY\n"));
    }
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
