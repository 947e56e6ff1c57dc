#ifndef QUIMBLY_DATA_TAGSFILE_H
#define QUIMBLY_DATA_TAGSFILE_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <type_traits>

namespace quimbly {

// Why tags.dat could not be read: the path that was looked at and a reason in Russian.
struct FileError
{
    QString path;
    QString reason;

    // One line for a message box or the log, naming the file, the full path and the reason.
    QString message() const;
};

// What identifies the contents of a file without reading it: a file replaced, grown, shrunk or
// written to since gives a different stamp (a write within the clock's resolution that keeps the
// size is the one change it cannot see).
struct FileStamp
{
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileStamp &) const = default;
};

// One opening of the reference file. Only a regular file is read: the path is looked at before it
// is opened and the opened file again, and the opening never waits (a FIFO or a device would hold
// it up, or never end). Reading stops at the size the file had when it was opened, so a file that
// grows while it is read cannot keep a scan going. Every failure has a Russian reason.
class TagsSource final
{
public:
    TagsSource() = default;
    ~TagsSource();
    Q_DISABLE_COPY_MOVE(TagsSource)

    std::optional<FileError> open(const QString &path);
    const FileStamp &stamp() const { return m_stamp; }
    // Moves the reading position; false (with readError) when the system refuses.
    bool seek(qint64 offset);
    // Up to max bytes from the reading position: 0 at the end, -1 on an error (see readError).
    qint64 read(char *into, qint64 max);
    FileError readError() const;
    FileError error(const QString &reason) const;

private:
    QString m_path;
    FileStamp m_stamp;
    qint64 m_position = 0;
    int m_errorCode = 0;
#ifdef Q_OS_UNIX
    int m_fd = -1;
#else
    class QFile *m_file = nullptr;
#endif
};

// The stored lines of an opened file, read in blocks into one reused buffer. A line is handed out
// as a view into that buffer, valid until the next call. CR LF, a lone CR and a lone LF all end a
// line; the last line needs no end of its own.
class LineReader final
{
public:
    // No line of a reference is anywhere near this long; a longer one means the file is something
    // else, and reading on would only fill memory.
    static constexpr qsizetype MaxLineLength = 1 << 20;
    static constexpr qsizetype DefaultBlockSize = 256 << 10;

    explicit LineReader(TagsSource &source, qsizetype blockSize = DefaultBlockSize);

    // The next line; false at the end of the file or on an error (then error() says which).
    bool next(QByteArrayView &line);

    // Whole lines at once: a run of complete lines, each followed by its line end, except that the
    // run that ends the file may end without one. false at the end or on an error.
    bool nextRun(QByteArrayView &run);

    // The file offset of the line or run handed out last.
    qint64 offset() const { return m_lastOffset; }
    // Whether any byte has been read.
    bool anyByte() const { return m_anyByte; }
    const std::optional<FileError> &error() const { return m_error; }

private:
    // Keeps the unread bytes and reads the next block after them. False when nothing more comes.
    bool refill();
    bool tooLong(qsizetype length);

    TagsSource &m_source;
    qsizetype m_blockSize;
    QByteArray m_buffer;
    qsizetype m_begin = 0;
    qsizetype m_end = 0;
    qint64 m_bufferOffset = 0;
    qint64 m_lastOffset = 0;
    qint64 m_lineNumber = 0;
    bool m_atEnd = false;
    bool m_anyByte = false;
    std::optional<FileError> m_error;
};

// The first CR or LF in [from, to), or nullptr.
const char *findLineEnd(const char *from, const char *to);

enum class ScanStep
{
    Continue,
    Stop
};

// Sequential reader of the reference file. Each scan opens the file, hands every stored line (without
// its line end) to the visitor, and closes the file again; nothing is kept between scans and the
// file is never written.
class TagsFile final
{
public:
    static constexpr QStringView FileName = u"tags.dat";

    // The file as the program looks it up: tags.dat in the current directory.
    TagsFile();
    // Any path; blockSize is how much one read asks for (small blocks are for tests that want a
    // line end on every block edge).
    explicit TagsFile(QString path, qsizetype blockSize = LineReader::DefaultBlockSize);

    const QString &path() const { return m_path; }
    qsizetype blockSize() const { return m_blockSize; }

    // Reads from the first line to the last, or until the visitor says Stop. The visitor takes the
    // stored line, and optionally its file offset as a second argument; it returns a ScanStep. A
    // file that cannot be opened or read, or that holds no line at all, gives an error; the visitor
    // may then have seen some lines already.
    template <typename Visit> std::optional<FileError> scan(Visit &&visit) const
    {
        TagsSource source;
        if (auto error = source.open(m_path)) {
            return error;
        }
        LineReader lines(source, m_blockSize);
        QByteArrayView line;
        while (lines.next(line)) {
            ScanStep step;
            if constexpr (std::is_invocable_v<Visit &, QByteArrayView, qint64>) {
                step = visit(line, lines.offset());
            } else {
                step = visit(line);
            }
            if (step == ScanStep::Stop) {
                return std::nullopt;
            }
        }
        return finish(source, lines);
    }

    // The end of a scan: the reader's error, or the error of a file without a single line.
    static std::optional<FileError> finish(const TagsSource &source, const LineReader &lines);

private:
    QString m_path;
    qsizetype m_blockSize = LineReader::DefaultBlockSize;
};

} // namespace quimbly

#endif
