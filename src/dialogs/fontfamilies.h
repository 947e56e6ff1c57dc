#ifndef QUIMBLY_DIALOGS_FONTFAMILIES_H
#define QUIMBLY_DIALOGS_FONTFAMILIES_H

#include <QStringList>

namespace quimbly {

// The font names the options window offers, from the families Qt lists. Qt names a family that
// more than one foundry makes once for each, as "Family [Foundry]"; users know it by the family
// name alone, which is also all a font needs to find it. Each family comes once, in the order of
// its first appearance.
QStringList fontFamilyNames(const QStringList &families);

} // namespace quimbly

#endif
