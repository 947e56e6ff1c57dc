/*
 * Builds the three candidate paths for tags.dat from the current folder and the program folder.
 * The first one that exists becomes a TagsFile; when none exists, the result is a FileError.
 */
#include "referencefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quimbly {

namespace {

QString placeIn(const QString &folder, const QString &relative)
{
    // cleanPath folds "..", so "<prefix>/bin/../share/quimbly/tags.dat" becomes
    // "<prefix>/share/quimbly/tags.dat"; an absolute relative stays as given.
    return QDir::cleanPath(QDir(folder).absoluteFilePath(relative));
}

} // namespace

std::variant<TagsFile, FileError> locateTagsFile(const QString &currentFolder, const QString &programFolder)
{
    const QString name = TagsFile::FileName.toString();
    const QString own = placeIn(currentFolder, name);
    const QString installed = placeIn(programFolder, QStringLiteral("../share/quimbly/") + name);
    const QString built = placeIn(programFolder, name);
    for (const QString &place : {own, installed, built}) {
        // exists() is also true for a folder or a device, so such an entry stops the search and is
        // reported when TagsSource opens it.
        if (QFileInfo(place).exists()) {
            return TagsFile(place);
        }
    }
    return FileError{QDir::toNativeSeparators(own),
                     QStringLiteral("файл не найден; нет и справочника, установленного с программой (%1)")
                         .arg(QDir::toNativeSeparators(installed))};
}

std::variant<TagsFile, FileError> locateTagsFile()
{
    return locateTagsFile(QDir::currentPath(), QCoreApplication::applicationDirPath());
}

} // namespace quimbly
