#ifndef QUIMBLY_APP_ELEMENTLIST_H
#define QUIMBLY_APP_ELEMENTLIST_H

#include "data/tagsfile.h"

#include <QStringList>

#include <optional>

namespace quimbly {

// Operations on the items of the element list. Each takes the items as they stand and returns the
// new items in one step, so the view is reset once however many items move.

// The element names of all record lines, in file order. Record lines too short to hold a name are
// left out.
std::optional<FileError> readElementNames(const TagsFile &file, QStringList &names);

// The start-up order: ascending ordinal order (UTF-16 code units, case-sensitive, a proper prefix
// first); equal names keep their file order and are all kept.
QStringList startUpOrder(QStringList names);

} // namespace quimbly

#endif
