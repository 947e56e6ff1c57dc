/*
 * Reads tags.dat through TagsSource, which opens only a regular file and records its size and
 * modification stamp. Reads never go beyond that recorded size. LineReader pulls blocks from the
 * source into one buffer and cuts them into lines (next) or into runs of whole lines (nextRun),
 * with CR, LF and CRLF all accepted as line ends. Every line is checked against MaxLineLength, and
 * the first failure is kept as a FileError. TagsFile::finish turns the reader's final state into
 * the scan's result: the stored error, an empty file, or success.
 */
#include "tagsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quimbly {

namespace {

QString absolutePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Appended to the "not a regular file" reasons so that the message says what is accepted.
const QString OnlyRegular = QStringLiteral("; справочник читается только из обычного файла");

#ifdef Q_OS_UNIX
// What is at a path that is not a regular file, in words.
QString kindReason(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return QStringLiteral("по этому пути находится папка, а не файл");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("это не обычный файл, а именованный канал (FIFO)") + OnlyRegular;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("это не обычный файл, а устройство") + OnlyRegular;
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("это не обычный файл, а сокет") + OnlyRegular;
    }
    return QStringLiteral("это не обычный файл") + OnlyRegular;
}

// The system's error codes in our words; the system's own texts would be English.
QString openReason(int code, const QString &path)
{
    switch (code) {
    case ENOENT: {
        struct stat link;
        // stat follows links, so ENOENT on a link whose target is missing is told apart with
        // lstat.
        if (::lstat(QFile::encodeName(path).constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
            return QStringLiteral("файл не найден: символическая ссылка ведёт в никуда");
        }
        return QStringLiteral("файл не найден");
    }
    case ENOTDIR:
        return QStringLiteral("файл не найден: часть пути к нему не папка");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на чтение файла");
    case ELOOP:
        return QStringLiteral("символические ссылки на этом пути образуют петлю");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинный путь к файлу");
    case EISDIR:
        return QStringLiteral("по этому пути находится папка, а не файл");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
        return QStringLiteral("не хватает памяти");
    case ENXIO:
    case EOPNOTSUPP:
        return QStringLiteral("это не обычный файл") + OnlyRegular;
    case EIO:
        return QStringLiteral("ошибка ввода-вывода при открытии");
    default:
        // Codes without wording of their own still show their number.
        return QStringLiteral("файл не открывается (код ошибки %1)").arg(code);
    }
}
#endif

} // namespace

QString FileError::message() const
{
    // Example: path /x/tags.dat with reason "файл пуст" becomes one sentence naming both.
    return QStringLiteral("Не удалось прочитать файл справочника tags.dat (%1): %2.").arg(path, reason);
}

TagsSource::~TagsSource()
{
#ifdef Q_OS_UNIX
    // The descriptor is -1 until open succeeds.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
#else
    delete m_file;
#endif
}

FileError TagsSource::error(const QString &reason) const
{
    return {absolutePath(m_path), reason};
}

std::optional<FileError> TagsSource::open(const QString &path)
{
    m_path = path;
    m_position = 0;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // Look before opening: opening a device can already do something, and a FIFO would wait.
    struct stat info;
    if (::stat(name.constData(), &info) != 0) {
        return error(openReason(errno, path));
    }
    if (!S_ISREG(info.st_mode)) {
        return error(kindReason(info.st_mode));
    }
    int fd;
    do {
        // O_NONBLOCK keeps the open from waiting for a writer if the path became a FIFO after the
        // stat; O_NOCTTY stops a terminal from becoming the controlling one; O_CLOEXEC keeps the
        // descriptor out of started programs; EINTR repeats the open.
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return error(openReason(errno, path));
    }
    // Stored before the fstat checks, so the destructor closes it even when open then fails.
    m_fd = fd;
    // The path may have been given another file in between; what counts is what was opened.
    if (::fstat(fd, &info) != 0) {
        return error(QStringLiteral("ошибка чтения (код %1)").arg(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return error(kindReason(info.st_mode));
    }
    m_stamp.size = info.st_size;
    // Nanosecond precision, so that a rewrite within the same second still changes the stamp.
    m_stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    m_stamp.device = info.st_dev;
    m_stamp.inode = info.st_ino;
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        return error(QStringLiteral("файл не найден"));
    }
    if (info.isDir()) {
        return error(QStringLiteral("по этому пути находится папка, а не файл"));
    }
    if (!info.isFile()) {
        return error(QStringLiteral("это не обычный файл") + OnlyRegular);
    }
    m_file = new QFile(path);
    if (!m_file->open(QIODevice::ReadOnly)) {
        return error(info.isReadable() ? QStringLiteral("файл не открывается")
                                       : QStringLiteral("нет прав на чтение файла"));
    }
    m_stamp.size = m_file->size();
    // Only milliseconds are known here; scaling them keeps the same unit as on Unix.
    m_stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
#endif
    return std::nullopt;
}

bool TagsSource::seek(qint64 offset)
{
    // Offsets outside 0..size are pulled to the nearest end, so a seek past the recorded size
    // lands at its end.
    offset = std::clamp<qint64>(offset, 0, m_stamp.size);
#ifdef Q_OS_UNIX
    if (::lseek(m_fd, offset, SEEK_SET) < 0) {
        m_errorCode = errno;
        return false;
    }
#else
    if (!m_file->seek(offset)) {
        // QFile gives no error code; -1 marks a failure without one.
        m_errorCode = -1;
        return false;
    }
#endif
    m_position = offset;
    return true;
}

qint64 TagsSource::read(char *into, qint64 max)
{
    // Reads stop at the size recorded by open, so bytes appended to the file later are never read.
    max = std::min(max, m_stamp.size - m_position);
    if (max <= 0) {
        return 0;
    }
#ifdef Q_OS_UNIX
    ssize_t got;
    do {
        got = ::read(m_fd, into, size_t(max));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_errorCode = errno;
        return -1;
    }
#else
    const qint64 got = m_file->read(into, max);
    if (got < 0) {
        m_errorCode = -1;
        return -1;
    }
#endif
    // m_position follows every successful read, so the cap above stays correct.
    m_position += got;
    return got;
}

FileError TagsSource::readError() const
{
#ifdef Q_OS_UNIX
    if (m_errorCode == EISDIR) {
        return error(QStringLiteral("по этому пути находится папка, а не файл"));
    }
    if (m_errorCode == EIO) {
        return error(QStringLiteral("ошибка чтения: носитель не отдаёт данные (ошибка ввода-вывода)"));
    }
#endif
    // Other codes, including the -1 used off Unix, are reported by number.
    return error(QStringLiteral("ошибка чтения (код %1)").arg(m_errorCode));
}

const char *findLineEnd(const char *from, const char *to)
{
    const char *p = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    // Compares 16 bytes at once with both CR and LF. movemask puts one bit per matching byte, and
    // the lowest set bit is the first line end: mask 0b1000 means byte 3.
    while (to - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (mask != 0) {
            return p + __builtin_ctz(unsigned(mask));
        }
        p += 16;
    }
#endif
    // Bytes left over after the last full 16, or every byte without SSE2, are checked one by one.
    for (; p < to; ++p) {
        if (*p == '\n' || *p == '\r') {
            return p;
        }
    }
    return nullptr;
}

// The block size is at least 1 and at most MaxLineLength, which nextRun relies on when it checks
// only the first line of a run.
LineReader::LineReader(TagsSource &source, qsizetype blockSize)
    : m_source(source), m_blockSize(std::clamp<qsizetype>(blockSize, 1, MaxLineLength))
{}

bool LineReader::refill()
{
    if (m_atEnd || m_error) {
        return false;
    }
    // Bytes from m_begin to m_end are an unfinished line and move to the start of the buffer
    // before the next block is appended.
    const qsizetype kept = m_end - m_begin;
    if (m_buffer.size() < kept + m_blockSize) {
        // Grows only for a line longer than a block; the bound on a line bounds it too.
        QByteArray bigger(kept + m_blockSize, Qt::Uninitialized);
        std::memcpy(bigger.data(), m_buffer.constData() + m_begin, size_t(kept));
        m_buffer = std::move(bigger);
    } else if (m_begin > 0 && kept > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_begin, size_t(kept));
    }
    // m_bufferOffset is the file offset of buffer byte 0, so it advances by what was dropped.
    m_bufferOffset += m_begin;
    m_begin = 0;
    m_end = kept;
    const qint64 got = m_source.read(m_buffer.data() + m_end, m_blockSize);
    if (got < 0) {
        m_error = m_source.readError();
        return false;
    }
    // End of file is only marked once a read returns nothing.
    if (got == 0) {
        m_atEnd = true;
        return false;
    }
    // Records that at least one byte was read, so finish can tell an empty file from one that
    // ended.
    m_anyByte = true;
    m_end += got;
    return true;
}

bool LineReader::tooLong(qsizetype length)
{
    if (length <= MaxLineLength) {
        return false;
    }
    m_error = m_source.error(QStringLiteral("строка длиннее %1 байт — это не файл справочника").arg(MaxLineLength));
    return true;
}

bool LineReader::next(QByteArrayView &line)
{
    for (;;) {
        const char *data = m_buffer.constData();
        const char *from = data + m_begin;
        const char *to = data + m_end;
        const char *end = findLineEnd(from, to);
        // A CR at the end of what is read may yet be followed by its LF.
        if (end && !(*end == '\r' && end + 1 == to && !m_atEnd)) {
            // A line exactly MaxLineLength long still passes; one byte more is an error.
            if (tooLong(end - from)) {
                return false;
            }
            line = QByteArrayView(from, end - from);
            m_lastOffset = m_bufferOffset + m_begin;
            // Example: buffer "ab\r\ncd" gives "ab", then skips CR and LF so m_begin is 4, at 'c'.
            m_begin = end - data + 1;
            if (*end == '\r' && end + 1 < to && end[1] == '\n') {
                ++m_begin;
            }
            return true;
        }
        // When the only line end found is a held-back CR, it is not counted in the length.
        if (tooLong(m_end - m_begin - (end ? 1 : 0))) {
            return false;
        }
        if (!refill()) {
            // Either the source failed or every byte has been handed out.
            if (m_error || m_begin == m_end) {
                return false;
            }
            // The last line needs no line end of its own; a CR that ends the file is its end.
            data = m_buffer.constData();
            qsizetype length = m_end - m_begin;
            if (data[m_end - 1] == '\r') {
                --length;
            }
            line = QByteArrayView(data + m_begin, length);
            m_lastOffset = m_bufferOffset + m_begin;
            m_begin = m_end;
            return true;
        }
    }
}

bool LineReader::nextRun(QByteArrayView &run)
{
    for (;;) {
        const char *data = m_buffer.constData();
        // The last line end that surely ends its line: a CR at the very end may have an LF coming.
        const bool openCr = !m_atEnd && m_end > m_begin && data[m_end - 1] == '\r';
        // Searches backward for the last line end; a run always ends just after a line end unless
        // the file ends first.
        qsizetype last = m_end - 1 - (openCr ? 1 : 0);
        while (last >= m_begin && data[last] != '\n' && data[last] != '\r') {
            --last;
        }
        if (last >= m_begin) {
            // Only the first line of a run can hold bytes kept from earlier blocks; every other
            // one lies within the last block, which is shorter than the bound.
            const char *firstEnd = findLineEnd(data + m_begin, data + last + 1);
            // firstEnd is not null here, because data[last] is itself a line end.
            if (tooLong(firstEnd - (data + m_begin))) {
                return false;
            }
            // The run keeps its line ends, which nextStoredRecordLine relies on to find line
            // starts.
            run = QByteArrayView(data + m_begin, last + 1 - m_begin);
            m_lastOffset = m_bufferOffset + m_begin;
            m_begin = last + 1;
            return true;
        }
        // Same bound as in next: without any line end, the unfinished line must not outgrow
        // MaxLineLength.
        if (tooLong(m_end - m_begin - (openCr ? 1 : 0))) {
            return false;
        }
        if (!refill()) {
            if (m_error || m_begin == m_end) {
                return false;
            }
            // At the end of the file the rest is one final run, with or without a line end.
            run = QByteArrayView(m_buffer.constData() + m_begin, m_end - m_begin);
            m_lastOffset = m_bufferOffset + m_begin;
            m_begin = m_end;
            return true;
        }
    }
}

TagsFile::TagsFile() : m_path(FileName.toString()) {}

TagsFile::TagsFile(QString path, qsizetype blockSize) : m_path(std::move(path)), m_blockSize(blockSize) {}

std::optional<FileError> TagsFile::finish(const TagsSource &source, const LineReader &lines)
{
    // A read error or an over-long line wins over every other outcome.
    if (lines.error()) {
        return lines.error();
    }
    // A file from which no byte was ever read counts as an error.
    if (!lines.anyByte()) {
        return source.error(QStringLiteral("файл пуст"));
    }
    return std::nullopt;
}

} // namespace quimbly
