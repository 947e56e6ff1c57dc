#ifndef QUIMBLY_APP_INPUTBOX_H
#define QUIMBLY_APP_INPUTBOX_H

#include <QString>

class QWidget;

// Asks for one line of text in a modal box with a prompt (CR LF or LF break it into lines), a
// title, an empty field and Qt's standard OK and Cancel buttons ("OK" and "Отмена" with Qt's
// Russian texts). Gives the text typed, or the empty text
// when the box is cancelled, so that callers treat both alike.
QString InputBox(QWidget *parent, const QString &prompt, const QString &title);

#endif
