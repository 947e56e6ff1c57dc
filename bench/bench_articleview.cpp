// Times the article look-up at the largest reference file we expect: about 30 MB, the wanted record
// last. A plain scan that only counts lines is measured in the same run as the floor to compare with.

#include "app/articleview.h"
#include "app/elementlist.h"
#include "app/frmhlp.h"
#include "data/tagsfile.h"
#include "packer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Records = 30000;
constexpr int TextLines = 12;
constexpr int Rounds = 5;

QString nameOf(int record)
{
    return QStringLiteral("E%1").arg(record, 5, 10, QLatin1Char('0'));
}

// A scrambled reference of Records articles, each with an attributes line and TextLines lines of
// Cyrillic text. With terminated false no article ends, so the first one runs on to the end.
QByteArray referenceFile(bool terminated)
{
    QStringEncoder encoder("windows-1251");
    const auto stored = [&encoder](const QString &line) -> QByteArray {
        return quimbly::pack::scramble(QByteArray(encoder.encode(line))) + "\r\n";
    };
    QByteArray bytes;
    bytes.reserve(32 << 20);
    const QString text =
        QStringLiteral("Строка текста статьи о элементе разметки, довольно длинная, как в справочнике.");
    for (int r = 0; r < Records; ++r) {
        bytes += stored(QStringLiteral(">>: <%1> — элемент номер %2").arg(nameOf(r)).arg(r));
        bytes += stored(QStringLiteral("##:ATTR1, ATTR2, ATTR3"));
        for (int t = 0; t < TextLines; ++t) {
            bytes += stored(text);
        }
        bytes += stored(terminated ? QStringLiteral("-\\*") : QStringLiteral("-"));
    }
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The best and the middle of Rounds runs, in milliseconds.
void report(const char *what, const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < Rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        run();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-52s best %8.1f ms   median %8.1f ms\n", what, times.front(), times[times.size() / 2]);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A runtime folder of its own keeps the instance lock away from a running program.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QByteArray normal = referenceFile(true);
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    if (!dir.isValid() || !writeFile(path, normal)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("tags.dat: %.1f MB, %d records\n", double(normal.size()) / (1 << 20), Records);

    const quimbly::TagsFile file(path);
    QStringList names;
    if (const auto error = quimbly::readElementNames(file, names)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error->message()));
        return 1;
    }
    const QStringList items = quimbly::startUpOrder(names);
    const QString last = nameOf(Records - 1);

    report("plain scan, lines counted (floor)", [&] {
        qsizetype lines = 0;
        file.scan([&lines](QByteArrayView) {
            ++lines;
            return quimbly::ScanStep::Continue;
        });
    });
    report("look-up of the last record, whole name", [&] {
        const auto result = quimbly::lookUpArticle(last, items, file);
        if (std::get<quimbly::ArticleFields>(result).text.isEmpty()) {
            std::abort();
        }
    });
    report("look-up of the last record, prefix", [&] {
        const auto result = quimbly::lookUpArticle(last.left(5), {}, file);
        if (std::get<quimbly::ArticleFields>(result).text.isEmpty()) {
            std::abort();
        }
    });
    report("look-up of a name no record has", [&] { quimbly::lookUpArticle(QStringLiteral("NONE"), items, file); });

    // The window: the look-up plus putting the result into the fields.
    QDir::setCurrent(dir.path());
    frmHlp window;
    // Start-up ends with the About window shown modally; close it as soon as it appears.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    closer.start(20);
    if (window.Form_Load()) {
        return 1;
    }
    closer.stop();
    window.show();
    report("frmHlp::ShowArticle, last record", [&] { window.ShowArticle(last); });
    if (!window.Label1->text().contains(last)) {
        std::abort();
    }

    // The worst case for the text box: an article without terminator that runs on to the end.
    if (!writeFile(path, referenceFile(false))) {
        return 1;
    }
    report("look-up of the first article, runs to the end", [&] { quimbly::lookUpArticle(nameOf(0), items, file); });
    report("frmHlp::ShowArticle, first article runs to the end", [&] { window.ShowArticle(nameOf(0)); });
    std::printf("text of that article: %.1f M characters\n", double(window.Text2->document()->characterCount()) / 1e6);
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
