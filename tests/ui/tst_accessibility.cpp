/*
 * Loads the help window against a small tag file and checks what QAccessible reports for its
 * labels, announcer and list, and for the option combos. It also checks the tooltips a user sees
 * by hovering over a label or tabbing to it. init writes Reference before every test and cleanup
 * hides any tooltip left up, so each test starts from the same data with no tooltip on screen. The
 * helpers read text as assistive technology or the eye gets it: the whole text interface, and the
 * visible tooltip label turned into plain text when it holds markup.
 */
#include "app/announcer.h"
#include "app/frmhlp.h"
#include "dialogs/frmopt.h"
#include "support/fixture.h"
#include "support/startup.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace quimbly;

// What assistive technology and the keyboard get from the main window. The events that tell of a
// change reach only a running accessibility bridge: the end-to-end tests see them.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void articleLinesReadWhole_data();
    void articleLinesReadWhole();
    void lookUpIsAnnounced_data();
    void lookUpIsAnnounced();
    void tooltipShowsTheLineAsItIs_data();
    void tooltipShowsTheLineAsItIs();
    void windowAndSeparatorNamed();
    void optionCombosKeepTheirNames_data();
    void optionCombosKeepTheirNames();

private:
    // The directory that init writes Reference into with writeTags.
    test::WorkingDirectory m_here;
};

namespace {

// The rows expect a ">>:" line to be shown after "Элемент:" and a "##:" line after "Атрибуты:".
// The B entry has no "##:" line, and the entries carry markup-like text and runs of spaces.
const QStringList Reference{
    ">>: <TABLE> — таблица", "##:BORDER, CELLPADDING", "Текст таблицы.", "-\\*", ">>: <B> — <B>жирный</B>", "-\\*",
    ">>: <A>   ссылка",      "##:HREF, <A NAME>",      "-\\*",
};

// Reads the full text from offset 0 to characterCount. It returns a marker when there is no
// accessible or text interface, so a comparison fails with a readable message.
QString accessibleText(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface *text = accessible ? accessible->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text interface>");
}

// The tooltip on the screen, as its label shows it.
QString shownTooltip()
{
    // Qt shows tooltips in a top-level QLabel named qtooltip_label; only a visible one counts.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *tip = qobject_cast<QLabel *>(widget);
        if (!tip || widget->objectName() != QLatin1String("qtooltip_label") || !widget->isVisible()) {
            continue;
        }
        // AutoText counts as rich when Qt::mightBeRichText says so. The HTML is then turned into
        // plain text, so the comparison is with the characters actually on screen.
        const bool rich = tip->textFormat() == Qt::RichText ||
                          (tip->textFormat() == Qt::AutoText && Qt::mightBeRichText(tip->text()));
        if (!rich) {
            return tip->text();
        }
        QTextDocument document;
        document.setHtml(tip->text());
        return document.toPlainText();
    }
    // A marker rather than an empty string, so an empty tooltip and no tooltip give different
    // results.
    return QStringLiteral("<no tooltip>");
}

} // namespace

void TestAccessibility::init()
{
    // Every test gets a private runtime folder and a fresh copy of Reference.
    quimbly::test::usePrivateRuntimeFolder();
    QVERIFY(m_here.writeTags(Reference));
}

void TestAccessibility::cleanup()
{
    // Hides any tooltip so that the next test's shownTooltip does not find this one.
    QToolTip::hideText();
}

void TestAccessibility::articleLinesReadWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attributes");
    // An empty name skips the lookup, which leaves the bare field captions.
    QTest::newRow("nothing looked up") << QString() << "Элемент"
                                       << "Атрибуты";
    // The lower-case name finds the upper-case TABLE entry, so the lookup ignores case; "zz" finds
    // nothing and leaves the captions.
    QTest::newRow("article") << "table"
                             << "Элемент:  <TABLE> — таблица"
                             << "Атрибуты: BORDER, CELLPADDING";
    QTest::newRow("no attributes") << "b"
                                   << "Элемент:  <B> — <B>жирный</B>"
                                   << "Атрибуты";
    QTest::newRow("not found") << "zz"
                               << "Элемент"
                               << "Атрибуты";
}

void TestAccessibility::articleLinesReadWhole()
{
    QFETCH(QString, name);
    QFETCH(QString, element);
    QFETCH(QString, attributes);
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);
    if (!name.isEmpty()) {
        window.ShowArticle(name);
    }

    // The name is the whole line, or what the field is while it is empty; the text is the line.
    const std::pair<QLabel *, QString> lines[] = {{window.Label1, element}, {window.Label2, attributes}};
    for (const auto &[label, expected] : lines) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        // The name includes the caption, so the line is read out in one piece.
        QCOMPARE(accessible->text(QAccessible::Name), expected);
        // The text interface gives the label's text unchanged.
        QCOMPARE(accessibleText(label), label->text());
        QCOMPARE(accessible->text(QAccessible::Description), QString());
    }
}

void TestAccessibility::lookUpIsAnnounced_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("found") << "table"
                           << "Элемент:  <TABLE> — таблица";
    // A prefix of a name is enough: "TA" finds TABLE.
    QTest::newRow("prefix") << "TA"
                            << "Элемент:  <TABLE> — таблица";
    QTest::newRow("not found") << "zz"
                               << "не найдено";
}

void TestAccessibility::lookUpIsAnnounced()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Grabbed before the lookup, so a failed lookup can be checked to leave every pixel as it was.
    const QImage before = window.grab().toImage();
    auto *announcer = window.findChild<Announcer *>();
    QVERIFY(announcer);

    window.Text1->setText(name);
    // The click handler is called directly, with the name already in Text1.
    window.Command2_Click();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(announcer);
    // The announcer exposes the result as a Notification whose name is the message.
    QCOMPARE(accessible->role(), QAccessible::Notification);
    QCOMPARE(accessible->text(QAccessible::Name), message);
    // Nothing found: the screen stays as it was (the view was empty before).
    if (message == QLatin1String("не найдено")) {
        QCOMPARE(window.grab().toImage(), before);
    }
}

void TestAccessibility::tooltipShowsTheLineAsItIs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("line");
    // Lines that Qt would take for markup.
    QTest::newRow("tag") << "table"
                         << "Label1"
                         << "Элемент:  <TABLE> — таблица";
    QTest::newRow("bold markup") << "b"
                                 << "Label1"
                                 << "Элемент:  <B> — <B>жирный</B>";
    // Runs of spaces must survive, which HTML rendering would collapse into one.
    QTest::newRow("spaces") << "a"
                            << "Label1"
                            << "Элемент:  <A>   ссылка";
    QTest::newRow("attributes") << "a"
                                << "Label2"
                                << "Атрибуты: HREF, <A NAME>";
}

void TestAccessibility::tooltipShowsTheLineAsItIs()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, line);
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.ShowArticle(name);
    // The label is found by object name, so each row names Label1 or Label2.
    auto *field = window.findChild<QLabel *>(label);
    QCOMPARE(field->toolTip(), line);

    // Hovering.
    const QPoint inside = field->rect().center();
    // A ToolTip help event at the label's centre is what Qt sends when the pointer rests there;
    // QTRY_COMPARE waits for the tooltip to appear.
    QHelpEvent hover(QEvent::ToolTip, inside, field->mapToGlobal(inside));
    QApplication::sendEvent(field, &hover);
    QTRY_COMPARE(shownTooltip(), line);
    // The tooltip is hidden, and the test waits until it is gone, so the keyboard check below must
    // bring up a new one.
    QToolTip::hideText();
    QTRY_COMPARE(shownTooltip(), QStringLiteral("<no tooltip>"));

    // Reaching the field with Tab shows the same.
    QWidget *before = field == window.Label1 ? static_cast<QWidget *>(window.Command2) : window.Label1;
    before->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), before);
    // The key goes down where the focus is and comes up where it has moved.
    QTest::keyPress(before, Qt::Key_Tab);
    // The focus must already have moved on the press, before the release that shows the tooltip.
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyRelease(field, Qt::Key_Tab);
    QTRY_COMPARE(shownTooltip(), line);
}

void TestAccessibility::windowAndSeparatorNamed()
{
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);
    // After Command1_Click and SortList(1), the list must hold more than one name.
    window.Command1_Click();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *main = QAccessible::queryAccessibleInterface(&window);
    QCOMPARE(main->role(), QAccessible::Window);
    QCOMPARE(main->text(QAccessible::Name), QStringLiteral("Квимбли"));

    // A mask that matches one name puts the separator item under it.
    window.SortList(1);
    auto *model = window.List1->model();
    QVERIFY(model->rowCount() > 1);
    // A blank row inserted at index 1, between A and B, is exposed with the name "разделитель".
    model->insertRow(1);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(window.List1);
    QStringList names;
    // Names are read through the list's accessible children, in row order.
    for (int i = 0; i < list->childCount(); ++i) {
        names.append(list->child(i)->text(QAccessible::Name));
    }
    QCOMPARE(names, (QStringList{"A", "разделитель", "B", "TABLE"}));
}

void TestAccessibility::optionCombosKeepTheirNames_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");
    QTest::newRow("size") << "Combo2"
                          << "Размер шрифта" << 9 << "14"
                          << "14";
    QTest::newRow("regular") << "Combo3"
                             << "Начертание" << 1 << "reg"
                             << "обычный";
    QTest::newRow("bold") << "Combo3"
                          << "Начертание" << 2 << "b"
                          << "полужирный";
    QTest::newRow("italic") << "Combo3"
                            << "Начертание" << 3 << "i"
                            << "курсив";
    QTest::newRow("bold italic") << "Combo3"
                                 << "Начертание" << 4 << "b i"
                                 << "полужирный курсив";
    QTest::newRow("font") << "Combo1"
                          << "Шрифт" << 0 << ""
                          << "";
}

void TestAccessibility::optionCombosKeepTheirNames()
{
    QFETCH(QString, combo);
    QFETCH(QString, name);
    QFETCH(int, entry);
    QFETCH(QString, shown);
    QFETCH(QString, value);
    frmHlp window;
    // mnuOpt_Click opens the options as a top-level frmOpt; the loop keeps the first one it finds.
    window.mnuOpt_Click();
    frmOpt *options = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        options = options ? options : qobject_cast<frmOpt *>(top);
    }
    QVERIFY(options);
    auto *box = options->findChild<QComboBox *>(combo);
    QVERIFY(box);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(accessible->role(), QAccessible::ComboBox);
    // The name is checked before and after a change, so it must not follow the selected entry.
    QCOMPARE(accessible->text(QAccessible::Name), name);

    box->setCurrentIndex(entry);
    // The box shows a short form while the accessible value is spelled out: "b i" is read as
    // "полужирный курсив".
    QCOMPARE(box->currentText(), shown);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Value), value);
    // The entries of the open list are spoken the same way.
    QAccessibleInterface *entries = accessible->child(0);
    QVERIFY(entries);
    // The first accessible child is the drop-down view, and indexOfChild agrees with child(0).
    QCOMPARE(entries->object(), box->view());
    QCOMPARE(accessible->indexOfChild(entries), 0);
    // The font row has an empty value, and its list entry is not checked.
    if (!value.isEmpty()) {
        QAccessibleInterface *item = entries->child(entry);
        QVERIFY(item);
        QCOMPARE(item->text(QAccessible::Name), value);
    }
    // Deleted here so that the next row's search finds only its own dialog.
    delete options;
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
