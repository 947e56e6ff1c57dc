#ifndef QUIMBLY_RESOURCES_APPICON_H
#define QUIMBLY_RESOURCES_APPICON_H

#include <QIcon>

namespace quimbly {

// The program's icon: a blue question mark on white in a blue frame. The drawn sizes (16, 22, 32,
// 48 and 64 pixels) are shown pixel for pixel; any other size is rendered from the SVG.
QIcon applicationIcon();

} // namespace quimbly

#endif
