#ifndef QUIMBLY_DATA_REFERENCEFILE_H
#define QUIMBLY_DATA_REFERENCEFILE_H

#include "data/tagsfile.h"

#include <QString>

#include <variant>

namespace quimbly {

// Where the program finds its reference, first place first: tags.dat in the current folder, so
// that a user's own reference wins; the copy installed with the program in its data folder
// (<prefix>/share/quimbly beside <prefix>/bin); tags.dat beside the executable, where the build
// tree has it. A place counts when something by that name is there, even a file that cannot be
// read: that is reported rather than passed over. When no place has one, the error names the
// current folder's file and the installed one.
std::variant<TagsFile, FileError> locateTagsFile(const QString &currentFolder, const QString &programFolder);

// The same for this process: its current folder and the folder of its executable. Needs the
// application object.
std::variant<TagsFile, FileError> locateTagsFile();

} // namespace quimbly

#endif
