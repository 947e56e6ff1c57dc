#include "app/frmhlp.h"
#include "dialogs/frmabout.h"
#include "dialogs/frmopt.h"
#include "support/fixture.h"
#include "ui/taggedtimer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

// Every caption fits its control in all three windows, whatever font the desktop sets and at the
// font resolution this run has (CTest runs it at 96 and, without Qt's scaling, at 144 dots per
// inch).
class TestCaptionsFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captionsFit_data();
    void captionsFit();

private:
    QFont m_desktopFont;
};

namespace {

// Where a caption that does not fit is cut or runs over the control's edge; empty when it fits.
QString overflow(const QWidget *control)
{
    const QFontMetrics metrics(control->font());
    QString text;
    QRect room;
    if (const auto *check = qobject_cast<const QCheckBox *>(control)) {
        text = check->text();
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = text;
        room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    } else if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        text = button->text();
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    } else if (const auto *label = qobject_cast<const QLabel *>(control)) {
        text = label->text();
        room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    }
    if (text.isEmpty()) {
        return {};
    }
    const int width = metrics.horizontalAdvance(text);
    if (width > room.width() || metrics.height() > room.height()) {
        return QStringLiteral("%1 \"%2\": text %3x%4 in %5x%6 (%7 pt)")
            .arg(control->objectName(), text)
            .arg(width)
            .arg(metrics.height())
            .arg(room.width())
            .arg(room.height())
            .arg(control->font().pointSizeF());
    }
    return {};
}

QStringList overflows(const QWidget *window)
{
    QStringList found;
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        if (const QString where = overflow(control); !where.isEmpty()) {
            found << where;
        }
    }
    return found;
}

} // namespace

void TestCaptionsFit::initTestCase()
{
    quimbly::test::usePrivateRuntimeFolder();
    m_desktopFont = QApplication::font();
    // The run at a larger font resolution must really have it, or it would test nothing new.
    const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
    if (dpi > 0) {
        QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInch(), qreal(dpi));
    }
}

void TestCaptionsFit::captionsFit_data()
{
    QTest::addColumn<qreal>("desktopPoints");
    QTest::newRow("Qt's default desktop font") << 0.0;
    QTest::newRow("GNOME's 11 points") << 11.0;
    QTest::newRow("16 points") << 16.0;
}

void TestCaptionsFit::captionsFit()
{
    QFETCH(qreal, desktopPoints);
    QFont desktop = m_desktopFont;
    if (desktopPoints > 0) {
        desktop.setPointSizeF(desktopPoints);
    }
    QApplication::setFont(desktop);

    frmHlp main;
    frmOpt options({main.Timer1, main.Label1, main.Label2, main.Text2, main.List1, main.Text1});
    frmAbout about;
    // A window that grew with a larger font resolution is still in proportion: the twips scale by
    // the same factor as the text.
    const qreal scale = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 96.0;
    QVERIFY(qAbs(main.width() - 460 * scale) <= 1);
    for (const QWidget *window : std::initializer_list<const QWidget *>{&main, &options, &about}) {
        const QStringList found = overflows(window);
        QVERIFY2(found.isEmpty(), qPrintable(window->objectName() + QStringLiteral(": ") + found.join(u"; ")));
    }
    QApplication::setFont(m_desktopFont);
}

QTEST_MAIN(TestCaptionsFit)
#include "tst_captionsfit.moc"
