#ifndef QUIMBLY_UI_CENTREONSCREEN_H
#define QUIMBLY_UI_CENTREONSCREEN_H

class QWidget;

namespace quimbly {

// Places a window of its present size in the middle of the primary screen's free area (without
// panels and docks). Without a screen the window stays where it is.
void centreOnScreen(QWidget &window);

} // namespace quimbly

#endif
