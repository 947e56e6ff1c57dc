/*
 * Checks the look that applyAppearance sets up: contrastRatio on known colour pairs, the selection
 * colours of the application palette, and a visible focus mark on each listed control. The
 * controls come from the main window, the options dialog and the about dialog. The focus test
 * prepares the main window with an article, a list and a selection, and opens the dialog when the
 * row names one. It then moves the focus from a neighbouring control to the one tried, and counts
 * the pixels whose colour changed by a ratio of at least 3.
 */
#include "app/frmhlp.h"
#include "dialogs/frmabout.h"
#include "dialogs/frmopt.h"
#include "support/fixture.h"
#include "support/startup.h"
#include "ui/appearance.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace quimbly;

// What the eye gets: the focus stands out wherever it is, and the selection can be read.
class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void contrast_data();
    void contrast();
    void selectionReadsWell();
    void focusStandsOut_data();
    void focusStandsOut();
};

namespace {

// How many pixels of a widget change by at least 3:1 in contrast when it takes the focus.
int pixelsMarkingFocus(QWidget *widget, QWidget *elsewhere)
{
    // The focus goes elsewhere first, and processEvents lets each repaint happen before the grab.
    // Both grabs come from the same widget, so their pixels pair up one to one.
    elsewhere->setFocus();
    QCoreApplication::processEvents();
    const QImage without = widget->grab().toImage();
    widget->setFocus();
    QCoreApplication::processEvents();
    const QImage with = widget->grab().toImage();
    int marking = 0;
    for (int y = 0; y < without.height(); ++y) {
        for (int x = 0; x < without.width(); ++x) {
            // contrastRatio gives the same value in either order, so a pixel counts whether it
            // grew lighter or darker.
            if (contrastRatio(without.pixelColor(x, y), with.pixelColor(x, y)) >= 3.0) {
                ++marking;
            }
        }
    }
    return marking;
}

} // namespace

void TestAppearance::initTestCase()
{
    // Applied once for the whole run, since selectionReadsWell and the focus marks depend on the
    // palette and style it sets.
    applyAppearance();
}

void TestAppearance::init()
{
    quimbly::test::usePrivateRuntimeFolder();
}

void TestAppearance::contrast_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same") << QColor(0x30, 0x8c, 0xc6) << QColor(0x30, 0x8c, 0xc6) << 1.0;
    QTest::newRow("white on Fusion's selection") << QColor(Qt::white) << QColor(0x30, 0x8c, 0xc6) << 3.69;
    QTest::newRow("middle grey on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
}

void TestAppearance::contrast()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // Compared to hundredths: 3.69 must round to 369, so differences below that pass.
    QCOMPARE(qRound(contrastRatio(a, b) * 100), qRound(ratio * 100));
}

void TestAppearance::selectionReadsWell()
{
    const QPalette palette = QApplication::palette();
    // Highlighted text must reach at least 4.5:1 against the highlight in both active and inactive
    // windows.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const double ratio =
            contrastRatio(palette.color(group, QPalette::Highlight), palette.color(group, QPalette::HighlightedText));
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    }
}

void TestAppearance::focusStandsOut_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    for (const char *control : {"Text1", "List1", "Command1", "Command2", "Label1", "Label2", "Text2"}) {
        QTest::addRow("main window %s", control) << "frmHlp" << control;
    }
    for (const char *control : {"Command1", "Check1", "Check3", "Combo1", "Combo2", "Combo3"}) {
        QTest::addRow("options %s", control) << "frmOpt" << control;
    }
    QTest::newRow("About link") << "frmAbout"
                                << "Label11";
}

void TestAppearance::focusStandsOut()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    test::WorkingDirectory here;
    // A tag file with one entry gives the main window an article and a list name to show.
    QVERIFY(here.writeTags({">>: <TABLE> — таблица", "##:BORDER", "текст", "-\\*"}));
    frmHlp main;
    QCOMPARE(test::loadWindow(main), std::nullopt);
    main.Command1_Click();
    main.ShowArticle(QStringLiteral("TABLE"));
    // Selecting the first row makes the list draw its selection, as it would in use.
    main.List1->setCurrentIndex(main.List1->model()->index(0, 0));

    QWidget *shown = &main;
    std::unique_ptr<QWidget> dialog;
    if (window == u"frmOpt") {
        main.mnuOpt_Click();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // The last frmOpt among the top-level widgets is taken.
            if (auto *options = qobject_cast<frmOpt *>(top)) {
                shown = options;
            }
        }
    } else if (window == u"frmAbout") {
        dialog = std::make_unique<frmAbout>();
        shown = dialog.get();
    }
    shown->show();
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    // As after a Tab: styles show some focus marks only once the keyboard has moved the focus.
    shown->setAttribute(Qt::WA_KeyboardFocusChange);
    auto *widget = shown->findChild<QWidget *>(control);
    QVERIFY(widget);
    // Where the focus is before: a control that is not one of those tried.
    QWidget *elsewhere = shown;
    if (window == u"frmOpt") {
        // The options dialog starts from Check2, which is not among the tried controls; the main
        // window swaps between Text1 and Text2; the about dialog starts from the dialog itself.
        elsewhere = shown->findChild<QWidget *>("Check2");
    } else if (window == u"frmHlp") {
        elsewhere = shown->findChild<QWidget *>(control == u"Text1" ? "Text2" : "Text1");
    }
    QVERIFY(elsewhere && elsewhere != widget);

    // A line around a small control has some 60 pixels at the least.
    const int marking = pixelsMarkingFocus(widget, elsewhere);
    QVERIFY2(marking >= 60, qPrintable(QStringLiteral("%1 pixels mark the focus").arg(marking)));
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
