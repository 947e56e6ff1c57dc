#ifndef QUIMBLY_DIALOGS_ABOUTCAPTION_H
#define QUIMBLY_DIALOGS_ABOUTCAPTION_H

#include <QString>

namespace quimbly {

// The About window's caption for a version: "About QUIMBLY 1.02, build 3". A minor number of two
// digits stands as it is; any other gets a leading zero (0 gives 00, 100 gives 0100).
QString aboutCaption(int major, int minor, int revision);

} // namespace quimbly

#endif
