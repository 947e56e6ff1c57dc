#ifndef QUIMBLY_APP_DESKTOPSESSION_H
#define QUIMBLY_APP_DESKTOPSESSION_H

class QApplication;

namespace quimbly {

// Before the application object exists: in a Wayland session that offers XWayland, the program
// runs as an X client unless QT_QPA_PLATFORM says otherwise. A Wayland compositor hands the
// clipboard only to the focused window and ignores where a window asks to be placed, while the
// clipboard watch must see copies made with the window hidden in the tray.
void preferXWayland();

// Names the program for the desktop (the tray item's title, the menu entry it belongs to) and
// makes Qt's own texts (standard buttons, the text fields' context menus) Russian like the rest.
void settleIntoDesktop(QApplication &app);

} // namespace quimbly

#endif
