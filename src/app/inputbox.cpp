#include "inputbox.h"

#include <QInputDialog>
#include <QPointer>

QString InputBox(QWidget *parent, const QString &prompt, const QString &title)
{
    // The box lives on the heap: should the parent go away while the box waits, it takes the box
    // with it and the guard sees that.
    QPointer<QInputDialog> box = new QInputDialog(parent);
    box->setObjectName(QStringLiteral("InputBox"));
    box->setWindowTitle(title);
    // A label draws a CR as a character of its own; only the LF breaks the line.
    box->setLabelText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box->setInputMode(QInputDialog::TextInput);
    box->setTextValue(QString());
    const int result = box->exec();
    if (!box) {
        return {};
    }
    const QString answer = result == QDialog::Accepted ? box->textValue() : QString();
    delete box;
    return answer;
}
