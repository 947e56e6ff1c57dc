#include "articleview.h"

#include "data/decrypt.h"
#include "data/record.h"

namespace quimbly {

ArticleLookup lookUpArticle(const QString &name, const QStringList &listItems, const TagsFile &file)
{
    if (name == u"<") {
        return KeepFields{};
    }
    // Only the first "<" is the tag's own: copied markup and typed names may begin with one.
    const QString requested = name.startsWith(u'<') ? name.sliced(1) : name;
    // The mode is fixed before the file is read; an alias target is looked up the same way.
    QString wanted = upperCasedName(requested);
    const bool exact = listItems.contains(wanted);
    if (requested.isEmpty()) {
        return KeepFields{};
    }

    ArticleFields fields;
    bool inArticle = false;
    const auto error = file.scan([&](QByteArrayView stored) {
        if (!inArticle) {
            if (!isStoredRecordLine(stored)) {
                return ScanStep::Continue;
            }
            const QString line = decryptLine(stored);
            // The prefix key is as long as the upper-cased name, so that a name whose upper case
            // is longer can still match.
            const QString key = exact ? elementName(line) : prefixKey(line, wanted.size()).toString();
            if (wanted != key) {
                return ScanStep::Continue;
            }
            if (auto target = aliasTarget(line)) {
                // The target is tested against this same key, so it is found only further down.
                wanted = upperCasedName(*target);
                if (wanted != key) {
                    return ScanStep::Continue;
                }
            }
            fields.element = ElementCaption + elementLine(line);
            inArticle = true;
            return ScanStep::Continue;
        }
        // Inside an article every line is unscrambled, whatever it begins with: a missing
        // terminator lets the next records run on as text.
        const QString line = decryptLine(stored);
        if (isTerminatorLine(line)) {
            fields.textVisible = true;
            return ScanStep::Stop;
        }
        if (isAttributesLine(line)) {
            fields.attributes = AttributesCaption + attributeList(line);
        } else {
            fields.text += line;
            fields.text += u"\r\n";
        }
        return ScanStep::Continue;
    });
    if (error) {
        return *error;
    }
    return fields;
}

} // namespace quimbly
