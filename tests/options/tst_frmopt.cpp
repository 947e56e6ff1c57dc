/*
 * Checks the options window frmOpt with Qt Test. Every case builds its own frmHlp and opens the
 * window through openOptions, which triggers the main window's options action and then finds the
 * window among the application's top-level widgets. The cases then set controls and press Ok, use
 * keys or use the close box, and compare Timer1 and the fonts of the five target fields with what
 * was chosen. cleanup deletes leftover windows so that the single-window lookup holds for the next
 * case. Other cases cover layout, tab order, list contents, reuse of an open window, and
 * destruction alongside the main window or any target.
 */
#include "app/frmhlp.h"
#include "dialogs/fontfamilies.h"
#include "dialogs/frmopt.h"
#include "ui/taggedtimer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Keeps each top-level widget that casts to frmOpt; with no options window the list is empty.
QList<frmOpt *> optionsWindows()
{
    QList<frmOpt *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *options = qobject_cast<frmOpt *>(widget)) {
            windows.append(options);
        }
    }
    return windows;
}

// Chooses "Настройки..." and returns the one options window there is then.
QPointer<frmOpt> openOptions(frmHlp &main)
{
    // The lookup right after trigger relies on the action creating or raising the window without
    // the event loop running; zero or several windows give a null pointer, so the caller's QVERIFY
    // fails.
    main.mnuOpt->trigger();
    const QList<frmOpt *> windows = optionsWindows();
    return windows.size() == 1 ? windows.first() : nullptr;
}

// The five fields whose font the options window sets, in its order.
QList<QWidget *> fontTargets(const frmHlp &main)
{
    // Check3 to Check7 pair with these entries by position: nameAndSizeGoToTickedTargets unticks
    // Check4 and Check6 and then expects Label2 and List1, indices 1 and 3 here, to keep their
    // fonts.
    return {main.Label1, main.Label2, main.Text2, main.List1, main.Text1};
}

QList<QFont> fontsOf(const QList<QWidget *> &widgets)
{
    // A snapshot for later comparison; QFont equality covers family, size, weight, style and the
    // other attributes, so any change shows.
    QList<QFont> fonts;
    for (const QWidget *widget : widgets) {
        fonts.append(widget->font());
    }
    return fonts;
}

void setStyle(QWidget *widget, bool bold, bool italic)
{
    // Starts from the widget's current font, so family and size stay and only the two style flags
    // change.
    QFont font = widget->font();
    font.setBold(bold);
    font.setItalic(italic);
    widget->setFont(font);
}

} // namespace

// Qt Test runs each private slot as a case, calls cleanup after every one, and feeds the rows of
// each _data slot to the slot of the same name without that suffix.
class TestFrmOpt : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void windowDefinition();
    void controls_data();
    void controls();
    void tabOrder();
    void captionsFit();
    void lists();
    void switchesRoundTrip_data();
    void switchesRoundTrip();
    void okWithNothingChosenKeepsFonts();
    void style_data();
    void style();
    void nameAndSizeGoToTickedTargets();
    void unusableSizeLeavesSize_data();
    void unusableSizeLeavesSize();
    void keysApply_data();
    void keysApply();
    void closeBoxAppliesNothing();
    void secondChoiceBringsTheWindowForward();
    void mainWindowStaysUsable();
    void goesWithTheMainWindow();
    void goesWithAnyTarget_data();
    void goesWithAnyTarget();
};

// qDeleteAll deletes the windows at once, so QPointer holders from the failed case turn null.
void TestFrmOpt::cleanup()
{
    // Windows left open by a failed test must not be found by the next one.
    qDeleteAll(optionsWindows());
}

void TestFrmOpt::windowDefinition()
{
    frmHlp main;
    const QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);
    QCOMPARE(options->objectName(), QStringLiteral("frmOpt"));
    QCOMPARE(options->windowTitle(), QStringLiteral("Настройки \"Квимбли\""));
    QCOMPARE(options->size(), QSize(312, 192));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(options->minimumSize(), options->maximumSize());
    const Qt::WindowFlags flags = options->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(options->Command1->isDefault());

    // Modality, focus and placement only mean something once the window is shown, so the checks
    // after this wait for exposure.
    QVERIFY(QTest::qWaitForWindowExposed(options));
    QVERIFY(!options->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Polled because focus lands on the default button only after the window's activation events
    // are handled.
    QTRY_COMPARE(QApplication::focusWidget(), options->Command1);
    // Centred; a platform may then put the frame, not the client area, where the window was put.
    const QRect area = options->screen()->availableGeometry();
    const QPoint frame = options->geometry().topLeft() - options->frameGeometry().topLeft();
    // Allows two pixels of rounding plus the frame offset; with a frame offset of (4, 24) the
    // centres may lie up to 30 apart in Manhattan length.
    QVERIFY((options->geometry().center() - area.center()).manhattanLength() <= 2 + frame.manhattanLength());
}

void TestFrmOpt::controls_data()
{
    // Each row tag is the control's objectName. text is the caption of a box, button or frame and
    // the current text of a combo, and ticked is read only for check boxes.
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ticked");

    // Geometry at 15 twips per pixel; the font controls are placed in the frame.
    QTest::newRow("Command1") << "frmOpt" << QRect(224, 16, 81, 33) << "Ok" << false;
    QTest::newRow("Check1") << "frmOpt" << QRect(8, 8, 201, 17) << "Следить за буфером обмена" << false;
    QTest::newRow("Check2") << "frmOpt" << QRect(8, 32, 209, 17) << "Регистронезависимый поиск текста" << false;
    QTest::newRow("Frame1") << "frmOpt" << QRect(8, 56, 297, 129) << "Шрифт" << false;
    // Rows whose parent is Frame1 give coordinates inside the group box, because QWidget::geometry
    // is relative to the parent widget.
    QTest::newRow("Combo1") << "Frame1" << QRect(48, 8, 129, 21) << "" << false;
    QTest::newRow("Check3") << "Frame1" << QRect(16, 40, 265, 17) << "Применить для поля \"Элемент\"" << true;
    QTest::newRow("Check4") << "Frame1" << QRect(16, 56, 265, 17) << "Применить для поля \"Атрибуты\"" << true;
    QTest::newRow("Combo2") << "Frame1" << QRect(184, 8, 65, 21) << "" << false;
    QTest::newRow("Combo3") << "Frame1" << QRect(256, 8, 42, 21) << "" << false;
    QTest::newRow("Check5") << "Frame1" << QRect(16, 72, 217, 17) << "Применить для текста статьи" << true;
    QTest::newRow("Check6") << "Frame1" << QRect(16, 88, 241, 17) << "Применить для списка функций" << true;
    QTest::newRow("Check7") << "Frame1" << QRect(16, 104, 241, 17) << "Применить для поля запроса" << true;
}

void TestFrmOpt::controls()
{
    // The data tag doubles as the object name, so a renamed control fails at the findChild check
    // below.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, ticked);

    frmHlp main;
    const QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);
    auto *control = options->findChild<QWidget *>(name);
    QVERIFY(control);
    // Also catches a control moved out of or into the frame, since geometry alone would then be
    // read against another parent.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);

    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        QCOMPARE(box->text(), text);
        QCOMPARE(box->isChecked(), ticked);
        // A tristate box could sit partly checked, which isChecked would not reveal.
        QVERIFY(!box->isTristate());
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
    } else if (auto *frame = qobject_cast<QGroupBox *>(control)) {
        QCOMPARE(frame->title(), text);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // -1 means nothing is selected, even though each list has an empty first item, as lists()
        // shows.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->currentText(), text);
    } else {
        // A listed name whose widget is of any other type fails rather than passing unchecked.
        QFAIL("unexpected kind of control");
    }
}

void TestFrmOpt::captionsFit()
{
    // With whatever font stands in for the designed one, no caption is cut off by its box.
    frmHlp main;
    const QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);
    const QList<QCheckBox *> boxes = options->findChildren<QCheckBox *>();
    // Exactly seven check boxes, so a box added or lost fails here before the per-box checks.
    QCOMPARE(boxes.size(), 7);
    for (const QCheckBox *box : boxes) {
        // sizeHint width is what the caption needs in the font actually in use; the caption itself
        // is the failure message.
        QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->text()));
        QVERIFY(box->font().pointSizeF() >= 6.0);
    }
}

void TestFrmOpt::tabOrder()
{
    frmHlp main;
    const QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);

    QStringList order;
    // Walks the focus chain from Ok round to Ok again, keeping only named widgets that take Tab
    // focus, so unnamed helper widgets and the window itself drop out.
    QWidget *widget = options->Command1;
    do {
        if (widget->focusPolicy() & Qt::TabFocus && !widget->objectName().isEmpty() &&
            widget->objectName() != QLatin1String("frmOpt")) {
            order.append(widget->objectName());
        }
        widget = widget->nextInFocusChain();
    } while (widget != options->Command1 && order.size() < 20);
    QCOMPARE(order, (QStringList{"Command1", "Check1", "Check2", "Combo1", "Check3", "Check4", "Combo2", "Combo3",
                                 "Check5", "Check6", "Check7"}));
}

void TestFrmOpt::lists()
{
    frmHlp main;
    const QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);
    auto items = [](const QComboBox *combo) {
        QStringList result;
        for (int i = 0; i < combo->count(); ++i) {
            result.append(combo->itemText(i));
        }
        return result;
    };
    // Each family once, by its name alone, also one that several foundries make.
    const QStringList fonts = items(options->Combo1);
    // An empty first entry, then the names quimbly::fontFamilyNames gives for the database's
    // families, in that order.
    QCOMPARE(fonts, QStringList{QString()} + quimbly::fontFamilyNames(QFontDatabase::families()));
    for (const QString &family : fonts) {
        // QFontDatabase marks a family made by several foundries as "Family [Foundry]"; the list
        // must show the bare name instead.
        QVERIFY2(!family.endsWith(u']'), qPrintable(family));
        QCOMPARE(fonts.count(family), 1);
    }
    // The size list is editable, so sizes outside these entries can be typed, as
    // unusableSizeLeavesSize does.
    QCOMPARE(items(options->Combo2),
             (QStringList{"", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "18", "20", "22", "24"}));
    // Index 0 is empty, so the style indices used below are 1 for reg, 2 for b, 3 for i and 4 for
    // b i.
    QCOMPARE(items(options->Combo3), (QStringList{"", "reg", "b", "i", "b i"}));
    QVERIFY(!options->Combo1->isEditable());
    QVERIFY(options->Combo2->isEditable());
    QVERIFY(!options->Combo3->isEditable());
}

void TestFrmOpt::switchesRoundTrip_data()
{
    // watching and tag set up Timer1 before the window opens; shownWatch and shownCase are the
    // expected ticks, setWatch and setCase the ticks set before Ok, and newTag the tag expected
    // afterwards.
    QTest::addColumn<bool>("watching");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("shownWatch");
    QTest::addColumn<bool>("shownCase");
    QTest::addColumn<bool>("setWatch");
    QTest::addColumn<bool>("setCase");
    QTest::addColumn<QString>("newTag");

    // Check1 shows whether Timer1 runs and Check2 whether its tag is exactly "1"; Ok sets the tag
    // to "1" or to empty from Check2 alone.
    QTest::newRow("both switched on") << false << "" << false << false << true << true << "1";
    QTest::newRow("both switched off") << true << "1" << true << true << false << false << "";
    QTest::newRow("both kept on") << true << "1" << true << true << true << true << "1";
    QTest::newRow("watch only") << false << "" << false << false << true << false << "";
    QTest::newRow("case only") << true << "" << true << false << false << true << "1";
    // "01" and "1 " are not exactly "1", so Check2 shows unticked, and Ok with it unticked writes
    // an empty tag.
    QTest::newRow("a tag other than 1 is off, and is cleared")
        << false << "01" << false << false << false << false << "";
    QTest::newRow("a tag with a blank is off") << false << "1 " << false << false << false << false << "";
}

void TestFrmOpt::switchesRoundTrip()
{
    QFETCH(bool, watching);
    QFETCH(QString, tag);
    QFETCH(bool, shownWatch);
    QFETCH(bool, shownCase);
    QFETCH(bool, setWatch);
    QFETCH(bool, setCase);
    QFETCH(QString, newTag);

    frmHlp main;
    if (watching) {
        main.Timer1->start();
    }
    // The tag is set apart from starting the timer, so the "case only" row can have a running
    // timer with an empty tag.
    main.Timer1->setTag(tag);

    QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);
    QCOMPARE(options->Check1->isChecked(), shownWatch);
    QCOMPARE(options->Check2->isChecked(), shownCase);
    options->Check1->setChecked(setWatch);
    options->Check2->setChecked(setCase);
    QTest::mouseClick(options->Command1, Qt::LeftButton);
    QCOMPARE(main.Timer1->isActive(), setWatch);
    // Ok leaves the interval at 1000 in every row, whether it starts the timer or not.
    QCOMPARE(main.Timer1->interval(), 1000);
    QCOMPARE(main.Timer1->tag(), newTag);
    // Polled because the window may be deleted through the event loop after Ok.
    QTRY_VERIFY(options.isNull());

    // A fresh window must read the new state back from Timer1.
    options = openOptions(main);
    QVERIFY(options);
    QCOMPARE(options->Check1->isChecked(), setWatch);
    QCOMPARE(options->Check2->isChecked(), setCase);
}

void TestFrmOpt::okWithNothingChosenKeepsFonts()
{
    frmHlp main;
    const QList<QWidget *> targets = fontTargets(main);
    // Fonts unlike the defaults, so that putting any default back shows as well.
    QFont special(QStringLiteral("Courier New"));
    special.setPointSize(13);
    special.setBold(true);
    special.setItalic(true);
    main.Label2->setFont(special);
    // Text1 gets italic alone, so the targets hold different fonts and a wrongly applied one
    // shows.
    setStyle(main.Text1, false, true);
    const QList<QFont> before = fontsOf(targets);

    const QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);
    // All five apply boxes start ticked and the three lists empty, so Ok here must leave every
    // font exactly as it was.
    QTest::mouseClick(options->Command1, Qt::LeftButton);
    QCOMPARE(fontsOf(targets), before);
    QTRY_VERIFY(options.isNull());
}

void TestFrmOpt::style_data()
{
    // entry is the Combo3 index; wasBold and wasItalic are set on every target first, and bold and
    // italic are expected after Ok.
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("wasBold");
    QTest::addColumn<bool>("wasItalic");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    QTest::newRow("b on regular") << 2 << false << false << true << false;
    // A chosen entry sets both flags: b on an italic font clears italic.
    QTest::newRow("b on italic") << 2 << false << true << true << false;
    QTest::newRow("reg") << 1 << true << true << false << false;
    QTest::newRow("i") << 3 << true << false << false << true;
    QTest::newRow("b i") << 4 << false << false << true << true;
    // Index 0, the empty entry, leaves the style as it was in either state.
    QTest::newRow("empty entry keeps bold italic") << 0 << true << true << true << true;
    QTest::newRow("empty entry keeps regular") << 0 << false << false << false << false;
}

void TestFrmOpt::style()
{
    QFETCH(int, entry);
    QFETCH(bool, wasBold);
    QFETCH(bool, wasItalic);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    frmHlp main;
    const QList<QWidget *> targets = fontTargets(main);
    for (QWidget *target : targets) {
        setStyle(target, wasBold, wasItalic);
    }
    const QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);
    options->Combo3->setCurrentIndex(entry);
    QTest::mouseClick(options->Command1, Qt::LeftButton);

    for (const QWidget *target : targets) {
        QCOMPARE(target->font().bold(), bold);
        QCOMPARE(target->font().italic(), italic);
        // Combo1 and Combo2 stay empty, so the fields keep their starting family and size and only
        // the style changes.
        QCOMPARE(target->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(target->font().pointSizeF(), 8.25);
    }
}

void TestFrmOpt::nameAndSizeGoToTickedTargets()
{
    frmHlp main;
    const QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);
    // A count below 2 means the list holds only its empty entry and no family to choose.
    if (options->Combo1->count() < 2) {
        QSKIP("No screen fonts to choose from");
    }
    const QList<QFont> before = fontsOf(fontTargets(main));
    // The last entry is picked so the chosen family is one of the installed families rather than
    // the empty entry.
    options->Combo1->setCurrentIndex(options->Combo1->count() - 1);
    const QString family = options->Combo1->currentText();
    // Blanks around the number are accepted: " 14 " gives a size of 14 points.
    options->Combo2->setEditText(QStringLiteral(" 14 "));
    options->Check4->setChecked(false);
    options->Check6->setChecked(false);
    QTest::mouseClick(options->Command1, Qt::LeftButton);

    // These three stay ticked and take family and size; Combo3 stays empty, so bold stays off.
    for (const QWidget *target : std::initializer_list<const QWidget *>{main.Label1, main.Text2, main.Text1}) {
        QCOMPARE(target->font().family(), family);
        QCOMPARE(target->font().pointSize(), 14);
        QVERIFY(!target->font().bold());
    }
    // The unticked targets must match their snapshot in every attribute, not only family and size.
    QCOMPARE(main.Label2->font(), before[1]);
    QCOMPARE(main.List1->font(), before[3]);
}

void TestFrmOpt::unusableSizeLeavesSize_data()
{
    // Each row must leave the point size as it was, while the rest of Ok still applies.
    QTest::addColumn<QString>("size");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("zero") << "0";
    QTest::newRow("words") << "двенадцать";
    QTest::newRow("too large") << "500";
    QTest::newRow("negative") << "-3";
    // 4294967312 is 16 more than 2 to the 32nd, so a conversion that dropped the high bits would
    // yield 16, a size in the list.
    QTest::newRow("beyond 32 bits") << "4294967312";
}

void TestFrmOpt::unusableSizeLeavesSize()
{
    QFETCH(QString, size);
    frmHlp main;
    const QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);
    // The switches and the bold entry give Ok other work, so the test can show that an unusable
    // size does not stop it midway.
    options->Check1->setChecked(true);
    options->Check2->setChecked(true);
    options->Combo2->setEditText(size);
    options->Combo3->setCurrentIndex(2);
    QTest::mouseClick(options->Command1, Qt::LeftButton);

    // Everything else still applies.
    QVERIFY(main.Timer1->isActive());
    QCOMPARE(main.Timer1->tag(), QStringLiteral("1"));
    for (const QWidget *target : fontTargets(main)) {
        // 8.25 is the size the fields already had, kept because the typed size was refused.
        QCOMPARE(target->font().pointSizeF(), 8.25);
        QVERIFY(target->font().bold());
    }
    QTRY_VERIFY(options.isNull());
}

void TestFrmOpt::keysApply_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    // Enter from any control acts as Ok, and Esc applies the choices as well rather than dropping
    // them.
    QTest::newRow("Enter on Ok") << "Command1" << int(Qt::Key_Return);
    QTest::newRow("Enter in the size box") << "Combo2" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter on a check box") << "Check3" << int(Qt::Key_Enter);
    QTest::newRow("Enter in the font list") << "Combo1" << int(Qt::Key_Return);
    QTest::newRow("Esc on Ok") << "Command1" << int(Qt::Key_Escape);
    QTest::newRow("Esc in the size box") << "Combo2" << int(Qt::Key_Escape);
    QTest::newRow("Esc in the style list") << "Combo3" << int(Qt::Key_Escape);
    QTest::newRow("Esc on a check box") << "Check1" << int(Qt::Key_Escape);
}

void TestFrmOpt::keysApply()
{
    QFETCH(QString, focus);
    QFETCH(int, key);

    frmHlp main;
    const QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);
    // Key events reach only the active window, so the test waits for activation before moving
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(options));
    options->Check1->setChecked(true);
    options->Combo2->setEditText(QStringLiteral("12"));
    options->Combo3->setCurrentIndex(2);
    auto *control = options->findChild<QWidget *>(focus);
    QVERIFY(control);
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    // Keys go to whatever QApplication reports as focused, which for the editable Combo2 may be
    // its inner line edit rather than the combo.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    QVERIFY(main.Timer1->isActive());
    QCOMPARE(main.Text1->font().pointSize(), 12);
    QVERIFY(main.Text1->font().bold());
    QTRY_VERIFY(options.isNull());
}

void TestFrmOpt::closeBoxAppliesNothing()
{
    frmHlp main;
    const QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);
    const QList<QFont> before = fontsOf(fontTargets(main));
    options->Check1->setChecked(true);
    options->Check2->setChecked(true);
    options->Combo2->setEditText(QStringLiteral("12"));
    options->Combo3->setCurrentIndex(4);
    // close returns true when the close is accepted; every choice made just before must then be
    // dropped.
    QVERIFY(options->close());

    QVERIFY(!main.Timer1->isActive());
    // The tag stays empty as frmHlp left it, although Check2 was ticked.
    QCOMPARE(main.Timer1->tag(), QString());
    QCOMPARE(fontsOf(fontTargets(main)), before);
    QTRY_VERIFY(options.isNull());
}

void TestFrmOpt::secondChoiceBringsTheWindowForward()
{
    frmHlp main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QPointer<frmOpt> first = openOptions(main);
    QVERIFY(first);
    first->Check1->setChecked(true);
    first->Combo3->setCurrentIndex(2);
    // Activating the main window first makes the later raise visible as a change of active window.
    main.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &main);

    // The window is not loaded again: what was chosen in it stays.
    const QPointer<frmOpt> second = openOptions(main);
    // The same object comes back rather than a new window.
    QCOMPARE(second, first);
    QTRY_COMPARE(QApplication::activeWindow(), second.data());
    QVERIFY(second->Check1->isChecked());
    QCOMPARE(second->Combo3->currentIndex(), 2);

    // Once closed, the next opening starts afresh.
    QTest::mouseClick(second->Command1, Qt::LeftButton);
    QTRY_VERIFY(second.isNull());
    const QPointer<frmOpt> third = openOptions(main);
    QVERIFY(third);
    // Check1 comes ticked because the earlier Ok started Timer1; the style list is back to no
    // selection and every apply box is ticked again.
    QVERIFY(third->Check1->isChecked());
    QCOMPARE(third->Combo3->currentIndex(), -1);
    for (const QCheckBox *box : {third->Check3, third->Check4, third->Check5, third->Check6, third->Check7}) {
        QVERIFY(box->isChecked());
    }
}

void TestFrmOpt::mainWindowStaysUsable()
{
    frmHlp main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QPointer<frmOpt> options = openOptions(main);
    QVERIFY(options);
    QVERIFY(QTest::qWaitForWindowExposed(options));
    // No active modal widget, so input to the main window is not blocked while the options window
    // is open.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    main.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &main);
    main.Text1->setFocus();
    // Typing reaches Text1 while the options window stays open.
    QTest::keyClicks(main.Text1, QStringLiteral("table"));
    QCOMPARE(main.Text1->text(), QStringLiteral("table"));
    QVERIFY(options->isVisible());
}

void TestFrmOpt::goesWithTheMainWindow()
{
    auto *main = new frmHlp;
    const QPointer<frmOpt> options = openOptions(*main);
    QVERIFY(options);
    // Deleting the main window destroys the options window along with it, so the pointer is null
    // without running the event loop.
    delete main;
    QVERIFY(options.isNull());
}

void TestFrmOpt::goesWithAnyTarget_data()
{
    // 0 stands for the timer and 1 to 5 for the fields, in the order frmOpt's constructor takes
    // them.
    QTest::addColumn<int>("target");
    QTest::newRow("Timer1") << 0;
    QTest::newRow("Label1") << 1;
    QTest::newRow("Label2") << 2;
    QTest::newRow("Text2") << 3;
    QTest::newRow("List1") << 4;
    QTest::newRow("Text1") << 5;
}

void TestFrmOpt::goesWithAnyTarget()
{
    // The window writes into each of them on "Ok", so it must not stay behind any one of them.
    QFETCH(int, target);
    // Each target is owned by its own unique_ptr, so reset below destroys just the chosen one
    // while the others live to the end of the case.
    std::vector<std::unique_ptr<QObject>> targets;
    targets.push_back(std::make_unique<TaggedTimer>());
    for (int i = 0; i < 5; ++i) {
        targets.push_back(std::make_unique<QWidget>());
    }
    const auto field = [&targets](int i) { return static_cast<QWidget *>(targets[i].get()); };
    // Built straight from a timer and five plain widgets, with no frmHlp involved.
    const QPointer<frmOpt> options =
        new frmOpt({static_cast<TaggedTimer *>(targets[0].get()), field(1), field(2), field(3), field(4), field(5)});
    options->show();
    QVERIFY(QTest::qWaitForWindowExposed(options));

    // Destroying that single target must destroy the window at once.
    targets[target].reset();
    QVERIFY(options.isNull());
}

QTEST_MAIN(TestFrmOpt)
#include "tst_frmopt.moc"
