#ifndef QUIMBLY_TESTS_STARTUP_H
#define QUIMBLY_TESTS_STARTUP_H

#include "app/frmhlp.h"
#include "dialogs/frmabout.h"

#include <QTimer>

#include <functional>
#include <optional>

namespace quimbly::test {

// Runs the main window's start-up as the program does. Start-up waits for the About window it
// shows modally: duringAbout runs while that window is up (the main window still hidden), then the
// About window is closed with its close box, unless duringAbout has ended it already.
inline std::optional<int> loadWindow(frmHlp &window, const std::function<void()> &duringAbout = {})
{
    QTimer::singleShot(0, &window, [&window, duringAbout] {
        if (duringAbout) {
            duringAbout();
        }
        if (auto *about = window.findChild<frmAbout *>(); about && about->isVisible()) {
            about->close();
        }
    });
    return window.Form_Load();
}

} // namespace quimbly::test

#endif
