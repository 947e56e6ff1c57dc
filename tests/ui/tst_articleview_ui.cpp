/*
 * Drives the main help window through its article look-up. Each test writes a reference file into
 * a fresh working directory and loads frmHlp from it. It then calls ShowArticle, clicks, presses
 * keys or chooses list rows, and compares what the two captions, their tooltips and the text box
 * show against expected Fields values. Fields gathers that visible state into one comparable
 * value, and shown builds the expected ones. BoxCloser answers the error boxes that a look-up
 * raises when the file is gone.
 */
#include "app/frmhlp.h"
#include "support/fixture.h"
#include "support/startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace quimbly;

namespace {

// A record opens with a ">>:" line naming the element in angle brackets, "##:" lines give
// attributes, other lines are text, "-\*" ends it and "&&" names a second element for the same
// record. The rows below rely on this order: B sits above STRONG, TABLE below BOLD, and UL, LI and
// WBR run to the end of the file with no terminator. The bare ">>:" line also ends the ABBR text,
// so ABBR shows exactly two text lines.
const QStringList Reference{
    ">>: <ABBR> — сокращение",
    "##:TITLE",
    "Первая строка.",
    "##:TITLE, LANG",
    "Вторая строка.",
    ">>:",
    ">>: <A> — ссылка",
    "##:HREF, NAME",
    "Создаёт ссылку.",
    "-\\*",
    ">>: <B>",
    "-\\*",
    ">>: <STRONG>&&B",
    "-\\*",
    ">>: <BOLD>&&TABLE",
    "-\\*",
    ">>: <TABLE> — таблица",
    "##:BORDER",
    "Текст таблицы.",
    "-\\*",
    ">>: <UL>",
    "##:TYPE",
    "Список.",
    ">>: <LI>",
    "Пункт.",
    ">>: <WBR>",
};

// What the article fields show: both captions with their tooltips, the text and whether it is shown.
struct Fields
{
    QString element;
    QString elementTip;
    QString attributes;
    QString attributesTip;
    QString text;
    // Read with isVisibleTo the window, so it reports the box's own visibility state rather than
    // whether the window is on screen.
    bool textVisible = false;

    // Member-wise comparison, which QCOMPARE uses on two Fields values.
    bool operator==(const Fields &) const = default;
};

// Spelled out when a comparison fails.
char *toString(const Fields &fields)
{
    // QTest uses this overload for Fields when a comparison fails; line breaks in the text are
    // written as \n so the message stays on one line.
    const QString text = QStringLiteral("Label1 [%1] tip [%2]; Label2 [%3] tip [%4]; Text2 %5 [%6]")
                             .arg(fields.element, fields.elementTip, fields.attributes, fields.attributesTip,
                                  fields.textVisible ? QStringLiteral("shown") : QStringLiteral("hidden"),
                                  QString(fields.text).replace(u'\n', QStringLiteral("\\n")));
    // QTest frees the returned buffer with delete[], so it must be a heap copy made with qstrdup
    // and not the temporary QByteArray's data.
    return qstrdup(text.toUtf8().constData());
}

Fields fieldsOf(const frmHlp &window)
{
    // Reads the controls straight from frmHlp's public members, in the order the Fields members
    // are declared.
    return {window.Label1->text(),    window.Label1->toolTip(),    window.Label2->text(),
            window.Label2->toolTip(), window.Text2->toPlainText(), window.Text2->isVisibleTo(&window)};
}

// The text box keeps line breaks as paragraph ends and gives each CR LF back as one LF.
Fields shown(const QString &element, const QString &attributes, const QString &text, bool visible)
{
    // Each caption doubles as its own tooltip, so an expected value needs the strings only once.
    return {element, element, attributes, attributes, text, visible};
}

// A's single text line ends with the line break before its terminator.
const Fields Anchor = shown("Элемент:  <A> — ссылка", "Атрибуты: HREF, NAME", "Создаёт ссылку.\n", true);
const Fields Table = shown("Элемент:  <TABLE> — таблица", "Атрибуты: BORDER", "Текст таблицы.\n", true);
// UL has no terminator, so its text runs to the end of the file and takes the LI and WBR lines in
// as text; in that case the box is expected hidden.
const Fields Unfinished = shown("Элемент:  <UL>", "Атрибуты: TYPE", "Список.\n>>: <LI>\nПункт.\n>>: <WBR>\n", false);
// All empty with the box hidden: what a look-up that finds nothing leaves.
const Fields Cleared = shown("", "", "", false);
// The fresh window's state: empty captions and a visible text box.
const Fields Untouched = shown("", "", "", true);

// test::loadWindow returns an empty optional on success, so any value it holds counts as failure.
bool load(frmHlp &window)
{
    return !test::loadWindow(window).has_value();
}

// Closes every modal box that appears while it lives, keeping their texts.
class BoxCloser final
{
public:
    // Polls every 20 ms instead of waiting for a signal. A modal box runs its own event loop and
    // the timer keeps firing inside it, so the box is found and closed while the call that opened
    // it is still running.
    BoxCloser()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // Kept so the test can check how many boxes came up and what they said.
                texts.append(box->text());
                box->close();
            }
        });
        m_timer.start();
    }

    QStringList texts;

private:
    // Stops together with the closer, so boxes opened after its scope ends are left alone.
    QTimer m_timer;
};

} // namespace

// Needed so Fields can be a QTest data column and QFETCH can read it back.
Q_DECLARE_METATYPE(Fields)

class TestArticleViewUi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showArticle_data();
    void showArticle();
    void searchButtonAndEnter_data();
    void searchButtonAndEnter();
    void enterOnCommand1Expands();
    void listSelection_data();
    void listSelection();
    void separatorDoesNothing();
    void focusAloneChoosesNothing();
    void fileGoneAtLookUp_data();
    void fileGoneAtLookUp();

private:
    // Optional so that each test gets a new directory in init and gives it up in cleanup.
    std::optional<test::WorkingDirectory> m_here;
};

void TestArticleViewUi::init()
{
    // A runtime folder of our own, and a tags.dat of each test's own in a fresh current directory.
    quimbly::test::usePrivateRuntimeFolder();
    m_here.emplace();
    // Every test starts from the same Reference file; if writing it fails, the test stops before
    // it runs.
    QVERIFY(m_here->writeTags(Reference));
}

void TestArticleViewUi::cleanup()
{
    // Ends this test's directory before the next init makes another.
    m_here.reset();
}

void TestArticleViewUi::showArticle_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Fields>("expected");

    // "a" also starts ABBR, which comes first in the file, yet A is expected: an exact name wins
    // over a prefix, whatever the case.
    QTest::newRow("first look-up") << ""
                                   << "a" << Anchor;
    // ABBR has two attributes lines and only the second is shown, while both text lines are kept.
    QTest::newRow("two attributes lines, last wins")
        << "A"
        << "ABBR"
        << shown("Элемент:  <ABBR> — сокращение", "Атрибуты: TITLE, LANG", "Первая строка.\nВторая строка.\n", true);
    // A leading "<" is accepted and the rest is matched as a prefix of TABLE.
    QTest::newRow("prefix") << "A"
                            << "<tab" << Table;
    // BOLD names TABLE, which follows it in the file, so TABLE's article shows.
    QTest::newRow("alias below") << "A"
                                 << "BOLD" << Table;
    // STRONG names B, which lies above it, and here the look-up clears every field.
    QTest::newRow("alias above clears") << "A"
                                        << "STRONG" << Cleared;
    // B is terminated at once: no attributes and no text, yet the box stays shown, unlike the
    // unterminated cases.
    QTest::newRow("no text, box shown empty") << "UL"
                                              << "B" << shown("Элемент:  <B>", "", "", true);
    QTest::newRow("file ends before the terminator") << "A"
                                                     << "UL" << Unfinished;
    QTest::newRow("record on the last line") << "A"
                                             << "WBR" << shown("Элемент:  <WBR>", "", "", false);
    QTest::newRow("nothing matches") << "A"
                                     << "X" << Cleared;
    // A lone "<" or an empty name keeps whatever the previous look-up showed.
    QTest::newRow("< leaves the article") << "A"
                                          << "<" << Anchor;
    QTest::newRow("empty leaves the article") << "A"
                                              << "" << Anchor;
    // Keeping the article also keeps a hidden box hidden.
    QTest::newRow("< leaves a hidden text hidden") << "UL"
                                                   << "<" << Unfinished;
    // With no previous look-up, the fresh state simply stays.
    QTest::newRow("< before any look-up") << ""
                                          << "<" << Untouched;
}

void TestArticleViewUi::showArticle()
{
    QFETCH(QString, before);
    QFETCH(QString, name);
    QFETCH(Fields, expected);

    frmHlp window;
    QVERIFY(load(window));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // An empty value skips the first look-up so that the fresh state can be tested.
    if (!before.isEmpty()) {
        window.ShowArticle(before);
    }
    // Set after the first look-up, so the last check shows that ShowArticle itself leaves Text1 as
    // typed.
    window.Text1->setText(QStringLiteral("запрос"));
    window.ShowArticle(name);
    QCOMPARE(fieldsOf(window), expected);
    QCOMPARE(window.Text1->text(), QStringLiteral("запрос"));
}

void TestArticleViewUi::searchButtonAndEnter_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Fields>("expected");

    QTest::newRow("button") << "button"
                            << "table" << Table;
    QTest::newRow("Enter in Text1") << "Enter"
                                    << "table" << Table;
    // Keypad Enter arrives as Key_Enter with KeypadModifier, a different key event from Return,
    // and must search just the same.
    QTest::newRow("keypad Enter in Text1") << "keypad"
                                           << "BOLD" << Table;
    // Return in the multi-line text box is expected to run the search rather than add a line.
    QTest::newRow("Enter in Text2") << "Text2"
                                    << "table" << Table;
    // The search routes treat "<" the way ShowArticle does and keep the current article.
    QTest::newRow("button with <") << "button"
                                   << "<" << Anchor;
    QTest::newRow("Enter with <") << "Enter"
                                  << "<" << Anchor;
}

void TestArticleViewUi::searchButtonAndEnter()
{
    QFETCH(QString, route);
    QFETCH(QString, query);
    QFETCH(Fields, expected);

    frmHlp window;
    QVERIFY(load(window));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Shows A first, so the "<" rows have an article to keep.
    window.ShowArticle(QStringLiteral("A"));

    window.Text1->setText(query);
    if (route == QLatin1String("button")) {
        QTest::mouseClick(window.Command2, Qt::LeftButton);
    } else if (route == QLatin1String("Text2")) {
        window.Text2->setFocus();
        QTest::keyClick(window.Text2, Qt::Key_Return);
    } else {
        window.Text1->setFocus();
        QTest::keyClick(window.Text1, route == QLatin1String("keypad") ? Qt::Key_Enter : Qt::Key_Return,
                        route == QLatin1String("keypad") ? Qt::KeypadModifier : Qt::NoModifier);
    }
    QCOMPARE(fieldsOf(window), expected);
    // The query stays as typed.
    QCOMPARE(window.Text1->text(), query);
}

void TestArticleViewUi::enterOnCommand1Expands()
{
    frmHlp window;
    QVERIFY(load(window));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.ShowArticle(QStringLiteral("A"));
    window.Text1->setText(QStringLiteral("TABLE"));

    // Return on a focused Command1 presses that button, not the search. The list opens and the
    // caption turns to "<<", while the article stays on A even though Text1 holds TABLE.
    window.Command1->setFocus();
    QTest::keyClick(window.Command1, Qt::Key_Return);
    QCOMPARE(window.Command1->text(), QStringLiteral("<<"));
    QVERIFY(window.List1->isVisible());
    QCOMPARE(fieldsOf(window), Anchor);
}

void TestArticleViewUi::listSelection_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("program") << "program";
    QTest::newRow("keyboard") << "keyboard";
    QTest::newRow("mouse") << "mouse";
}

void TestArticleViewUi::listSelection()
{
    QFETCH(QString, how);

    frmHlp window;
    QVERIFY(load(window));
    // Expanding before show means the list is already part of the window when it first appears.
    window.Command1_Click();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList items = window.listItems();
    const qsizetype tableRow = items.indexOf(QStringLiteral("TABLE"));
    // Must be above zero so the keyboard route has a row above TABLE to start from.
    QVERIFY(tableRow > 0);
    const QModelIndex table = window.List1->model()->index(int(tableRow), 0);

    if (how == QLatin1String("program")) {
        // Setting the current row from code is enough to show its article.
        window.List1->setCurrentIndex(table);
    } else if (how == QLatin1String("keyboard")) {
        // Starts one row above and moves down with the arrow key, so the change comes from a real
        // key press.
        window.List1->setCurrentIndex(table.siblingAtRow(table.row() - 1));
        window.List1->setFocus();
        QTest::keyClick(window.List1, Qt::Key_Down);
    } else {
        // Scrolled into view first, because visualRect is only clickable while it lies inside the
        // viewport.
        window.List1->scrollTo(table);
        QTest::mouseClick(window.List1->viewport(), Qt::LeftButton, {}, window.List1->visualRect(table).center());
    }
    QCOMPARE(window.List1->currentIndex(), table);
    QCOMPARE(fieldsOf(window), Table);
    // Choosing a row also writes its name into Text1.
    QCOMPARE(window.Text1->text(), QStringLiteral("TABLE"));
}

void TestArticleViewUi::separatorDoesNothing()
{
    frmHlp window;
    QVERIFY(load(window));
    window.Command1_Click();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The mask filter and the text search put an empty separator between their result and the rest.
    auto *model = qobject_cast<QStringListModel *>(window.List1->model());
    QVERIFY(model);
    // The separator sits at row 1, between two names.
    model->setStringList({QStringLiteral("TABLE"), QString(), QStringLiteral("A")});

    // Row 2 shows A, which sets up the state the separator must leave alone.
    window.List1->setCurrentIndex(model->index(2, 0));
    QCOMPARE(fieldsOf(window), Anchor);
    QCOMPARE(window.Text1->text(), QStringLiteral("A"));

    // The empty row becomes current but changes neither the article nor Text1.
    window.List1->setCurrentIndex(model->index(1, 0));
    QCOMPARE(window.List1->currentIndex().row(), 1);
    QCOMPARE(fieldsOf(window), Anchor);
    QCOMPARE(window.Text1->text(), QStringLiteral("A"));
}

void TestArticleViewUi::focusAloneChoosesNothing()
{
    // Tabbing into the freshly filled list makes its first row current, but chooses no element.
    frmHlp window;
    QVERIFY(load(window));
    window.Command1_Click();
    window.show();
    // Waits for an active window, not just an exposed one, so keyboard focus and Tab presses reach
    // it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.Text1->setFocus();
    QTest::keyClick(window.Text1, Qt::Key_Tab);
    // Focus can move after the key event is handled, so this polls.
    QTRY_COMPARE(QApplication::focusWidget(), window.List1);
    QCOMPARE(window.Label1->text(), QString());
    QCOMPARE(window.Text1->text(), QString());

    // The first choice after that still shows its article.
    QTest::keyClick(window.List1, Qt::Key_Down);
    QVERIFY(!window.Label1->text().isEmpty());
    // Text1 then holds the name in the new current row.
    QCOMPARE(window.Text1->text(), window.List1->currentIndex().data().toString());
}

void TestArticleViewUi::fileGoneAtLookUp_data()
{
    // Each way of making tags.dat unusable comes with the reason text the error box must contain.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("removed") << "removed"
                             << "файл не найден";
    QTest::newRow("emptied") << "emptied"
                             << "файл пуст";
    QTest::newRow("folder in its place") << "folder"
                                         << "по этому пути находится папка, а не файл";
}

void TestArticleViewUi::fileGoneAtLookUp()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);

    frmHlp window;
    QVERIFY(load(window));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // UL's unfinished article, with its hidden box, is the state the failed look-up must leave in
    // place.
    window.ShowArticle(QStringLiteral("UL"));

    const QString path = m_here->filePath(QStringLiteral("tags.dat"));
    // Removed in every row; the emptied and folder rows then put an empty file or a folder at the
    // same path.
    QVERIFY(QFile::remove(path));
    if (change == QLatin1String("emptied")) {
        QVERIFY(test::writeFile(path, {}));
    } else if (change == QLatin1String("folder")) {
        QVERIFY(QDir(m_here->path()).mkdir(QStringLiteral("tags.dat")));
    }

    {
        // Scoped so that box closing stops before the second look-up.
        BoxCloser closer;
        window.Text1->setText(QStringLiteral("TABLE"));
        window.Command2_Click();
        // Exactly one box, naming both the file and this row's reason.
        QCOMPARE(closer.texts.size(), 1);
        QVERIFY2(closer.texts[0].contains(QStringLiteral("tags.dat")), qPrintable(closer.texts[0]));
        QVERIFY2(closer.texts[0].contains(reason), qPrintable(closer.texts[0]));
    }
    // The failed look-up changes no field, keeps the query and leaves the window shown.
    QCOMPARE(fieldsOf(window), Unfinished);
    QCOMPARE(window.Text1->text(), QStringLiteral("TABLE"));
    QVERIFY(window.isVisible());

    // The program carries on: once the file is back, look-ups work again.
    if (change == QLatin1String("folder")) {
        // The folder has to go before writeTags can put a file at that path.
        QVERIFY(QDir(m_here->path()).rmdir(QStringLiteral("tags.dat")));
    }
    QVERIFY(m_here->writeTags(Reference));
    // Text1 still holds TABLE from the failed attempt, so this repeats the same search.
    window.Command2_Click();
    QCOMPARE(fieldsOf(window), Table);
}

QTEST_MAIN(TestArticleViewUi)
#include "tst_articleview_ui.moc"
