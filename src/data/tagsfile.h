#ifndef QUIMBLY_DATA_TAGSFILE_H
#define QUIMBLY_DATA_TAGSFILE_H

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace quimbly {

// Why tags.dat could not be read: the path that was looked at and a reason in Russian.
struct FileError
{
    QString path;
    QString reason;

    // One line for a message box or the log, naming the file, the full path and the reason.
    QString message() const;
};

enum class ScanStep
{
    Continue,
    Stop
};

// Sequential reader of the reference file. Each scan opens the file, hands every stored line (without
// its line end) to the visitor, and closes the file again; nothing is kept between scans and the
// file is never written. CR LF, a lone CR and a lone LF all end a line.
class TagsFile final
{
public:
    static constexpr QStringView FileName = u"tags.dat";

    using Visitor = std::function<ScanStep(QByteArrayView storedLine)>;

    // The file as the program looks it up: tags.dat in the current directory.
    TagsFile();
    explicit TagsFile(QString path);

    const QString &path() const { return m_path; }

    // Reads from the first line to the last, or until the visitor says Stop. A file that cannot be
    // opened or read, or that holds no line at all, gives an error; the visitor may then have seen
    // some lines already.
    std::optional<FileError> scan(const Visitor &visit) const;

private:
    QString m_path;
};

} // namespace quimbly

#endif
