/*
 * Builds the About window's caption from the three version numbers; the minor number gets a
 * leading zero unless its text is exactly two characters long.
 */
#include "aboutcaption.h"

namespace quimbly {

QString aboutCaption(int major, int minor, int revision)
{
    QString minorText = QString::number(minor);
    if (minorText.size() != 2) {
        minorText.prepend(u'0');
    }
    return u"About QUIMBLY " + QString::number(major) + u'.' + minorText + u", build " + QString::number(revision);
}

} // namespace quimbly
