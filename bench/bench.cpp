// The benchmark of the reference's readers and list commands. It writes references of the sizes
// asked for with a generator of its own, runs every operation and its baseline one after the other
// in the same run (grep and cat as processes, std::stable_sort in this process), and prints a table
// of the times, the ratio of the medians and whether the target is met. Run it through bench/run.sh.

#include "app/elementlist.h"
#include "app/frmhlp.h"
#include "data/decrypt.h"
#include "data/recordindex.h"
#include "data/textsearch.h"
#include "packer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

// Passed to posix_spawnp, so every child gets this process's current environment, including the
// LC_ALL and platform variables set by qputenv.
extern char **environ;

namespace {

// CLOCK_MONOTONIC is shared by all processes on the machine, so a time taken in the start-up child
// can be subtracted from one taken here.
double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// ---- The generated reference ----

// Russian and English words of article texts. None of the sought words below is among them.
const QStringList Words{"элемент", "атрибут", "значение", "текст",  "строка", "Таблица", "ссылка", "ячейка",
                        "задаёт",  "браузер", "ширина",   "высота", "width",  "height",  "align",  "border",
                        "style",   "class",   "href",     "title",  "для",    "или",     "при",    "это"};
const QString CommonWord = QStringLiteral("часто");       // in 98% of the records
const QString AbsentWord = QStringLiteral("ОТСУТСТВУЕТ"); // in none, in any case
const QString AbsentAnyCase = QStringLiteral("несуществующее");

// One generated reference: its folder, its record count, the size of the scrambled tags.dat in
// bytes, the name of the record written last, and the mask text answered to the mask command.
struct Reference
{
    QString dir;
    int records = 0;
    qint64 bytes = 0;
    QString lastName;
    QString mask;
};

// The reverse table is built once, on the first call. It maps each UTF-16 code unit back to the
// byte whose table entry it is, and code units with no byte become '?'. Each QChar gives exactly
// one byte, so the result is as long as the text in code units.
QByteArray encode1251(const QString &text)
{
    static const std::vector<char> reverse = [] {
        std::vector<char> r(65536, '?');
        const auto &table = quimbly::windows1251Table();
        for (int b = 0; b < 256; ++b) {
            r[table[b]] = char(b);
        }
        return r;
    }();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        bytes[i] = reverse[text[i].unicode()];
    }
    return bytes;
}

// Succeeds only if the file opens and every byte is written; a short write counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Records of 14 lines (record, attributes, eleven text lines, terminator), about 800 bytes each,
// with unique names of Latin letters and digits. Writes tags.dat, its unscrambled text for grep
// (plain.txt) and the names (names.txt).
bool generate(const QString &dir, int records, Reference &ref)
{
    // Seeded by the record count, so a given size produces the same reference on every run.
    QRandomGenerator random{quint32(records)};
    QByteArray stored;
    QByteArray plain;
    QByteArray names;
    stored.reserve(qsizetype(records) * 850);
    plain.reserve(qsizetype(records) * 850);
    // Each line goes to both outputs with CRLF: raw into plain.txt for grep, scrambled into
    // tags.dat, so both files hold the same text.
    const auto line = [&](const QString &text) {
        const QByteArray bytes = encode1251(text);
        plain += bytes + "\r\n";
        stored += quimbly::pack::scramble(bytes) + "\r\n";
    };
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (int r = 0; r < records; ++r) {
        QString name;
        // One to five random letters, then the record number in base 36. For record 100 that is
        // "2S" (2·36 + 28), giving names such as "QX2S".
        const int length = random.bounded(1, 6);
        for (int i = 0; i < length; ++i) {
            name += letters[random.bounded(26)];
        }
        name += QString::number(r, 36).toUpper();
        names += name.toLatin1() + '\n';
        // Overwritten for each record, so it ends as the name of the last record, whose article
        // the window looks up.
        ref.lastName = name;
        line(QStringLiteral(">>: <%1> — описание элемента %1").arg(name));
        line(QStringLiteral("##:ALIGN, BORDER, CLASS, STYLE, TITLE, WIDTH"));
        // 98 draws in 100 pick one of the 11 text lines for the common word. Otherwise -1 matches
        // no line and the record lacks it.
        const int common = random.bounded(100) < 98 ? random.bounded(11) : -1;
        for (int t = 0; t < 11; ++t) {
            QString text;
            // Words are added until the line reaches 62 characters, so lines end at slightly
            // different lengths.
            while (text.size() < 62) {
                text += Words[random.bounded(Words.size())] + u' ';
            }
            if (t == common) {
                text += CommonWord;
            }
            line(text);
        }
        line(QStringLiteral("-\\*"));
    }
    ref.dir = dir;
    ref.records = records;
    // The size of the scrambled file, CRLFs included; it is printed in MB for each size.
    ref.bytes = stored.size();
    ref.mask = QStringLiteral("ab");
    // The writes short-circuit: if the folder or one file cannot be written, the later files are
    // not written and false is returned.
    return QDir().mkpath(dir) && writeFile(dir + QStringLiteral("/tags.dat"), stored) &&
           writeFile(dir + QStringLiteral("/plain.txt"), plain) && writeFile(dir + QStringLiteral("/names.txt"), names);
}

// ---- Processes ----

// Runs a program with its output to a file and waits; milliseconds from the spawn to its end.
double runProcess(const QList<QByteArray> &arguments, const QString &output, const QString &cwd = {})
{
    // The arguments are copied into owned byte arrays, so `data()` gives writable `char *`
    // pointers that stay valid through the spawn. The array ends with nullptr, as the spawn
    // requires.
    std::vector<QByteArray> args(arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (QByteArray &a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = QFile::encodeName(output);
    // The child's standard output is opened on the file, truncated, so the caller can read the
    // child's answer from it.
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The spawn sets no working directory for the child, so this process changes its own and
    // restores it afterwards. The child inherits the folder that is current at the spawn.
    const QString previous = QDir::currentPath();
    if (!cwd.isEmpty()) {
        QDir::setCurrent(cwd);
    }
    pid_t pid = 0;
    // The clock starts before the spawn, so the time includes process creation and loading the
    // program.
    const double start = nowMs();
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    int status = 0;
    if (spawned == 0) {
        // The exit status is not examined; only the elapsed time and the output file are used.
        waitpid(pid, &status, 0);
    }
    const double elapsed = nowMs() - start;
    // The working folder and the file actions are restored before any failure exit.
    QDir::setCurrent(previous);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    return elapsed;
}

// ---- The table ----

enum class Target
{
    Ratio,  // ours / baseline, median against median, at most the value
    Millis, // the median of ours at most the value, in ms
    Freeze, // the slowest of ours at most the value, in ms: no command may hold the window longer
    Memory, // ours - baseline at most the value, in MB
    None    // shown only
};

// One printed line. `ours` and `base` hold one value per round, in ms, or in MB when `megabytes`
// is set. `limit` is read according to `target`.
struct Row
{
    QString operation;
    int records = 0;
    std::vector<double> ours;
    std::vector<double> base;
    QString baseline;
    Target target = Target::None;
    double limit = 0;
    bool megabytes = false;
};

// Rows are printed in the order they are pushed, by measure and by benchSize directly.
std::vector<Row> table;

// Takes a copy, so sorting does not reorder the caller's samples. For an even count it returns the
// upper middle value: {1, 2, 3, 4} gives 3. An empty list gives 0.
double median(std::vector<double> v)
{
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double minimum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

double maximum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void printTable()
{
    std::printf("\n%-58s %8s %10s %10s %10s %-30s %7s %-16s %s\n", "operation", "records", "ours min", "ours med",
                "ours max", "baseline (median)", "ratio", "target", "met");
    for (const Row &row : table) {
        const double ours = median(row.ours);
        const double base = median(row.base);
        const bool memory = row.megabytes;
        const char *unit = memory ? "MB" : "ms";
        QString baseline = row.baseline.isEmpty() ? QStringLiteral("—")
                                                  : QStringLiteral("%1 %2 %3")
                                                        .arg(row.baseline)
                                                        .arg(base, 0, 'f', memory ? 1 : 2)
                                                        .arg(QLatin1StringView(unit));
        // With no baseline samples the median is 0, and the ratio is set to 0 instead of dividing.
        const double ratio = base > 0 ? ours / base : 0;
        QString target = QStringLiteral("—");
        QString met = QStringLiteral("—");
        switch (row.target) {
        case Target::Ratio:
            target = QStringLiteral("≤ %1x").arg(row.limit);
            // For example, ours at a median of 12 ms against 10 ms gives 1.2x, which meets a limit
            // of 1.2.
            met = ratio <= row.limit ? QStringLiteral("yes") : QStringLiteral("NO");
            break;
        case Target::Millis:
            target = QStringLiteral("≤ %1 ms").arg(row.limit);
            met = ours <= row.limit ? QStringLiteral("yes") : QStringLiteral("NO");
            break;
        case Target::Freeze:
            target = QStringLiteral("≤ %1 ms (max)").arg(row.limit);
            // The slowest round is used, not the median, so a single slow round makes the row
            // fail.
            met = maximum(row.ours) <= row.limit ? QStringLiteral("yes") : QStringLiteral("NO");
            break;
        case Target::Memory:
            target = QStringLiteral("≤ +%1 MB").arg(row.limit);
            // The difference of the medians: 48.3 MB against 44.0 MB is +4.3, within a limit of 5.
            met = ours - base <= row.limit ? QStringLiteral("yes") : QStringLiteral("NO");
            break;
        case Target::None:
            break;
        }
        // A row without a baseline has no ratio to show.
        const QString shownRatio = base > 0 ? QStringLiteral("%1x").arg(ratio, 0, 'f', 2) : QStringLiteral("—");
        std::printf("%-58s %8d %7.2f %s %7.2f %s %7.2f %s %-30s %7s %-16s %s\n", qUtf8Printable(row.operation),
                    row.records, minimum(row.ours), unit, ours, unit, maximum(row.ours), unit, qUtf8Printable(baseline),
                    qUtf8Printable(shownRatio), qUtf8Printable(target), qUtf8Printable(met));
    }
}

// Ours and the baseline taken in turns, rounds times.
Row &measure(const QString &operation, int records, int rounds, const std::function<double()> &ours,
             const QString &baseline, const std::function<double()> &base, Target target, double limit)
{
    // `megabytes` keeps its default of false, so every measured row is in milliseconds.
    Row row{operation, records, {}, {}, baseline, target, limit};
    for (int r = 0; r < rounds; ++r) {
        // The order alternates: ours first on even rounds, the baseline first on odd ones. Warm
        // caches or drift therefore do not always favour the same side. With 7 rounds, ours goes
        // first four times.
        if (r % 2 == 0) {
            row.ours.push_back(ours());
            // An empty baseline function leaves `base` empty, and the table then shows no baseline
            // and no ratio.
            if (base) {
                row.base.push_back(base());
            }
        } else {
            if (base) {
                row.base.push_back(base());
            }
            row.ours.push_back(ours());
        }
    }
    table.push_back(row);
    std::fprintf(stderr, "  %s: %.2f ms\n", qUtf8Printable(operation), median(table.back().ours));
    // The returned reference points into `table`; the next push_back may move it.
    return table.back();
}

double timed(const std::function<void()> &work)
{
    const double start = nowMs();
    work();
    return nowMs() - start;
}

// ---- Start-up in a process of its own ----

// The child: the program's own start-up, timed to the first paint of a window (the About window).
// Its peak resident size is taken once the list has been built behind that window, so that it
// counts the names and the record index.
int startupChild(int argc, char *argv[])
{
    // The child has its own application and window, separate from the parent's.
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    frmHlp window;
    // Negative means no paint has been seen yet; the filter sets it once.
    double paintedAt = -1;
    QTimer listBuilt;
    QObject::connect(&listBuilt, &QTimer::timeout, [&] {
        // Polled every millisecond after the first paint. The sample is taken only once the list
        // has items, so the peak memory counts them.
        if (window.listItems().isEmpty()) {
            return;
        }
        long hwm = 0;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("VmHWM:")) {
                    // The status line has the form "VmHWM:" followed by blanks, the number and
                    // "kB". Trimming and taking the first field leaves the number of kilobytes.
                    hwm = line.mid(6).trimmed().split(' ').front().toLong();
                }
            }
        }
        // Printed as "milliseconds kilobytes" for startOnce to read.
        std::printf("%.3f %ld\n", paintedAt, hwm);
        std::fflush(stdout);
        // The process ends at once, from inside the timer, without finishing start-up or running
        // destructors. stdout is flushed just before because _Exit does not flush it.
        std::_Exit(0);
    });
    // Installed on the whole application, so it sees the first paint of any widget. It records the
    // time and starts the list check, and ignores later paints. It returns false, so painting goes
    // on normally.
    struct Painted : QObject
    {
        double *at = nullptr;
        QTimer *next = nullptr;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && *at < 0) {
                *at = nowMs();
                next->start(1);
            }
            return false;
        }
    } painted;
    painted.at = &paintedAt;
    painted.next = &listBuilt;
    app.installEventFilter(&painted);
    window.Form_Load();
    // A child that returns here has printed nothing, and startOnce stops the benchmark.
    return 1;
}

struct Startup
{
    double ms;
    double peakMb;
};

Startup startOnce(const QString &self, const QString &dir)
{
    const QString output = dir + QStringLiteral("/startup.out");
    double start = 0;
    {
        // The child prints its paint time on the same monotonic clock. A start of 1000.0 ms and a
        // printed 1180.5 ms give 180.5 ms from spawn to first paint.
        start = nowMs();
        runProcess({QFile::encodeName(self), "--startup-child"}, output, dir);
    }
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing output file gives zero time and zero memory instead of an error.
        return {0, 0};
    }
    const QList<QByteArray> parts = file.readAll().trimmed().split(' ');
    if (parts.size() != 2) {
        std::fprintf(stderr, "the start-up child gave no time (%s)\n", qPrintable(dir));
        std::exit(1);
    }
    // VmHWM is in kilobytes, so 51,200 kB becomes 50.0 MB.
    return {parts[0].toDouble() - start, parts[1].toDouble() / 1024.0};
}

// ---- The window ----

// Runs a command that asks with an input box: the box is answered as soon as it is up, and the
// time runs from the answer to the list painted.
double answeredCommand(frmHlp &window, void (frmHlp::*command)(), const QString &answer)
{
    // The clock starts only when the box is answered, so the time the box takes to appear is not
    // counted.
    double start = -1;
    QTimer answering;
    // Interval 0 makes the timer fire on every pass of the event loop that the command's input box
    // runs. Once the box is found, polling stops, the answer is set, the clock starts and the box
    // is accepted.
    QObject::connect(&answering, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
            answering.stop();
            box->setTextValue(answer);
            start = nowMs();
            box->accept();
        }
    });
    answering.start(0);
    (window.*command)();
    // Pending events, the repaint among them, are processed before the clock stops, so the result
    // includes painting the list.
    QCoreApplication::processEvents();
    return nowMs() - start;
}

double paintedCommand(frmHlp &window, void (frmHlp::*command)())
{
    const double start = nowMs();
    (window.*command)();
    QCoreApplication::processEvents();
    return nowMs() - start;
}

double enterToArticle(frmHlp &window, const QString &name)
{
    window.Text1->setText(name);
    // The text change is handled before the clock starts, so only the Enter key is timed.
    QCoreApplication::processEvents();
    const double start = nowMs();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // sendEvent delivers the key press synchronously to the line edit.
    QCoreApplication::sendEvent(window.Text1, &press);
    QCoreApplication::processEvents();
    const double elapsed = nowMs() - start;
    // An article that was not shown would make the time meaningless, so the benchmark stops.
    if (!window.Label1->text().contains(name)) {
        std::fprintf(stderr, "the article of %s was not shown\n", qPrintable(name));
        std::exit(1);
    }
    return elapsed;
}

void benchSize(const QString &self, const QString &root, const Reference &one, int records, int rounds)
{
    Reference ref;
    const QString dir = root + QStringLiteral("/r%1").arg(records);
    std::fprintf(stderr, "writing a reference of %d records...\n", records);
    if (!generate(dir, records, ref)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dir));
        std::exit(1);
    }
    std::fprintf(stderr, "%d records, %.1f MB\n", records, double(ref.bytes) / (1 << 20));
    // From 100,000 records on, most targets change from a ratio to a 100 ms limit on the slowest
    // round.
    const bool large = records >= 100000;
    const QString tags = dir + QStringLiteral("/tags.dat");
    const QString plain = dir + QStringLiteral("/plain.txt");
    const QString grepOut = dir + QStringLiteral("/grep.out");
    // grep takes its pattern as bytes: the Windows-1251 form, in the C locale.
    const auto grep = [&](const QString &word) {
        // The inner lambda copies the word, so each returned function searches for its own word.
        // -F matches fixed bytes, and -c keeps grep's output to a single count.
        return [=] { return runProcess({"grep", "-F", "-c", encode1251(word), QFile::encodeName(plain)}, grepOut); };
    };
    // Set before any child is spawned, so grep, cat and the start-up children all inherit the C
    // locale.
    qputenv("LC_ALL", "C");

    // Start-up: against the same start on a one-record file; its peak memory too.
    std::vector<double> memory;
    std::vector<double> memoryOne;
    // This reference's start-up may take at most 1.2 times as long as start-up on the one-record
    // file.
    Row &startup = measure(
        QStringLiteral("start-up to the window (vs 1-record file)"), records, rounds,
        [&] {
            const Startup s = startOnce(self, dir);
            memory.push_back(s.peakMb);
            return s.ms;
        },
        QStringLiteral("1 record"),
        [&] {
            const Startup s = startOnce(self, one.dir);
            memoryOne.push_back(s.peakMb);
            return s.ms;
        },
        Target::Ratio, 1.2);
    Q_UNUSED(startup);
    // Built from the peak sizes collected during the start-up rounds. The 5 MB limit is checked
    // only up to 32,767 records, and larger sizes are shown without a target.
    table.push_back(Row{QStringLiteral("peak resident memory at start-up (vs 1-record file)"), records, memory,
                        memoryOne, QStringLiteral("1 record"), records <= 32767 ? Target::Memory : Target::None, 5,
                        true});

    const quimbly::TagsFile file(tags);
    measure(
        QStringLiteral("start-up scan: names and record index"), records, rounds,
        [&] {
            QStringList names;
            quimbly::RecordIndex index;
            // New name and index containers each round, so no round reuses an earlier result.
            return timed([&] { quimbly::readElementNames(file, names, &index); });
        },
        QStringLiteral("cat"),
        [&] {
            // cat reads the whole file into /dev/null, the cost of reading the file with no
            // parsing.
            return runProcess({QByteArray("cat"), QFile::encodeName(tags)}, QStringLiteral("/dev/null"));
        },
        Target::None, 0);

    const QLocale locale;
    struct Search
    {
        QString operation;
        QString word;
        quimbly::TextCase textCase;
    };
    for (const Search &search : {Search{QStringLiteral("full-text search, absent word, case-sensitive"), AbsentWord,
                                        quimbly::TextCase::Sensitive},
                                 Search{QStringLiteral("full-text search, absent word, any case"), AbsentAnyCase,
                                        quimbly::TextCase::Insensitive}}) {
        measure(
            search.operation, records, rounds,
            [&] {
                QStringList found;
                const double t =
                    timed([&] { quimbly::findArticles(file, search.word, search.textCase, locale, found); });
                // A hit would mean the row no longer measures a search that finds nothing, so the
                // run is stopped.
                if (!found.isEmpty()) {
                    std::fprintf(stderr, "the absent word was found\n");
                    std::exit(1);
                }
                return t;
            },
            QStringLiteral("grep -F -c"), grep(search.word), large ? Target::Freeze : Target::Ratio, large ? 100 : 1.5);
    }

    // The window, as the program runs it; its About window is closed as soon as it is up.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir);
    {
        frmHlp window;
        QTimer closer;
        // Closes whatever modal widget is up, every 5 ms, while Form_Load runs. It is stopped
        // right after, so it cannot close the input boxes of the timed commands.
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });
        closer.start(5);
        // A non-zero result from Form_Load is treated as a failed start-up.
        if (window.Form_Load()) {
            std::fprintf(stderr, "start-up failed\n");
            std::exit(1);
        }
        closer.stop();
        window.show();
        window.Command1_Click(); // the list in view, as it is when the list commands are used
        QCoreApplication::processEvents();

        measure(
            QStringLiteral("article of the last record: Enter to article painted"), records, rounds,
            [&] { return enterToArticle(window, ref.lastName); }, QStringLiteral("grep -F -c"), grep(ref.lastName),
            Target::Millis, 5);
        // No baseline: the name is empty and the function is empty, so the row shows only its own
        // times.
        measure(
            QStringLiteral("mask command (\"Совпадают с...\"), list and article painted"), records, rounds,
            [&] { return answeredCommand(window, &frmHlp::ms3_Click, ref.mask); }, QString(), {},
            large ? Target::Freeze : Target::Millis, large ? 100 : 10);
        // A copy of the list as the window holds it after the mask rounds; it is sorted in the
        // baseline rounds.
        const QStringList items = window.listItems();
        measure(
            QStringLiteral("full-text search, common word, whole command, list rebuilt"), records, rounds,
            [&] { return answeredCommand(window, &frmHlp::ms4_Click, CommonWord); }, QStringLiteral("grep -F -c"),
            grep(CommonWord), large ? Target::Freeze : Target::Ratio, large ? 100 : 1.5);
        // Each round sorts a new copy made outside the timed part, so only the sort is timed.
        // QStringView::compare orders by UTF-16 code units, case-sensitively.
        const auto stableSort = [&] {
            QStringList copy = items;
            return timed([&] {
                std::stable_sort(copy.begin(), copy.end(),
                                 [](const QString &a, const QString &b) { return QStringView(a).compare(b) < 0; });
            });
        };
        measure(
            QStringLiteral("sort command, ascending, list painted"), records, rounds,
            [&] { return paintedCommand(window, &frmHlp::ms0_Click); }, QStringLiteral("std::stable_sort"), stableSort,
            Target::Freeze, 100);
        measure(
            QStringLiteral("sort command, descending, list painted"), records, rounds,
            [&] { return paintedCommand(window, &frmHlp::ms1_Click); }, QStringLiteral("std::stable_sort"), stableSort,
            Target::Freeze, 100);
        // The absent-word search is held to 100 ms for its slowest round at every size.
        measure(
            QStringLiteral("full-text search, absent word, whole command"), records, rounds,
            [&] { return answeredCommand(window, &frmHlp::ms4_Click, AbsentWord); }, QStringLiteral("grep -F -c"),
            grep(AbsentWord), Target::Freeze, 100);
    }
    QDir::setCurrent(previous);
}

} // namespace

int main(int argc, char *argv[])
{
    // Checked before anything else, so the child uses the environment the parent set when it
    // spawned it.
    if (argc > 1 && qstrcmp(argv[1], "--startup-child") == 0) {
        return startupChild(argc, argv);
    }
    // The offscreen platform is used unless the caller chose one; children inherit the choice.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A runtime folder of its own keeps the instance lock away from a running program.
    QTemporaryDir runtime;
    // Set before the application is created, and inherited by every start-up child.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QList<int> sizes{32767, 100000};
    int rounds = 7;
    QString workDir;
    const QStringList args = QCoreApplication::arguments();
    // Options are read in pairs. An option without a value at the end is ignored, and an unknown
    // option also skips its value. "--records 1000,50000 --rounds 3" gives the sizes {1000, 50000}
    // and 3 rounds.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--records") {
            sizes.clear();
            for (const QString &n : args[i + 1].split(u',')) {
                sizes.append(n.toInt());
            }
        } else if (args[i] == u"--rounds") {
            // At least one round, even for 0 or text that is not a number.
            rounds = std::max(1, args[i + 1].toInt());
        } else if (args[i] == u"--dir") {
            workDir = args[i + 1];
        }
    }
    QTemporaryDir temporary;
    // Files under a given --dir remain after the run; the temporary folder is removed when main
    // returns.
    const QString root = workDir.isEmpty() ? temporary.path() : workDir;
    const QString self = QCoreApplication::applicationFilePath();

    Reference one;
    // The one-record reference is written once and used by every size as the start-up baseline.
    if (!generate(root + QStringLiteral("/r1"), 1, one)) {
        std::fprintf(stderr, "cannot write the references under %s\n", qPrintable(root));
        return 1;
    }
    for (const int records : sizes) {
        benchSize(self, root, one, records, rounds);
    }
    // The table is printed once, after all sizes, so every row appears together.
    printTable();
    return 0;
}
