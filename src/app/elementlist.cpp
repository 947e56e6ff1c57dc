#include "elementlist.h"

#include "data/decrypt.h"
#include "data/record.h"

#include <algorithm>

namespace quimbly {

std::optional<FileError> readElementNames(const TagsFile &file, QStringList &names)
{
    names.clear();
    return file.scan([&names](QByteArrayView stored) {
        if (isStoredRecordLine(stored)) {
            // An empty name would look like the separator item and could never be looked up.
            QString name = elementName(decryptLine(stored));
            if (!name.isEmpty()) {
                names.append(std::move(name));
            }
        }
        return ScanStep::Continue;
    });
}

QStringList startUpOrder(QStringList names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return QStringView(a).compare(b) < 0; });
    return names;
}

} // namespace quimbly
