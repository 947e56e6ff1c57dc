#include "fontfamilies.h"

#include <QSet>

namespace quimbly {

namespace {

// "Family [Foundry]" gives "Family"; any other name stands as it is.
QStringView familyOf(QStringView name)
{
    if (!name.endsWith(u']')) {
        return name;
    }
    const qsizetype bracket = name.lastIndexOf(u" [");
    return bracket > 0 ? name.first(bracket) : name;
}

} // namespace

QStringList fontFamilyNames(const QStringList &families)
{
    QStringList names;
    names.reserve(families.size());
    QSet<QString> seen;
    seen.reserve(families.size());
    for (const QString &name : families) {
        const QString family = familyOf(name).toString();
        if (!seen.contains(family)) {
            seen.insert(family);
            names.append(family);
        }
    }
    return names;
}

} // namespace quimbly
