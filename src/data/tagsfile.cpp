#include "tagsfile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quimbly {

namespace {

constexpr qint64 BlockSize = 1 << 20;

QString absolutePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

FileError openError(const QFile &file)
{
    const QFileInfo info(file.fileName());
    QString reason;
    if (!info.exists()) {
        reason = QStringLiteral("файл не найден");
    } else if (info.isDir()) {
        reason = QStringLiteral("по этому пути находится папка, а не файл");
    } else if (!info.isReadable()) {
        reason = QStringLiteral("нет прав на чтение файла");
    } else {
        reason = QStringLiteral("файл не открывается (%1)").arg(file.errorString());
    }
    return {absolutePath(file.fileName()), reason};
}

} // namespace

QString FileError::message() const
{
    return QStringLiteral("Не удалось прочитать файл справочника tags.dat (%1): %2.").arg(path, reason);
}

TagsFile::TagsFile() : m_path(FileName.toString()) {}

TagsFile::TagsFile(QString path) : m_path(std::move(path)) {}

std::optional<FileError> TagsFile::scan(const Visitor &visit) const
{
    QFile file(m_path);
    if (QFileInfo(m_path).isDir() || !file.open(QIODevice::ReadOnly)) {
        return openError(file);
    }

    QByteArray block(BlockSize, Qt::Uninitialized);
    QByteArray carry;          // the start of a line that runs on into the next block
    bool skipLineFeed = false; // the last block ended with a CR whose LF may follow
    bool anyByte = false;

    for (;;) {
        const qint64 got = file.read(block.data(), BlockSize);
        if (got < 0) {
            return FileError{absolutePath(m_path), QStringLiteral("ошибка чтения (%1)").arg(file.errorString())};
        }
        if (got == 0) {
            break;
        }
        anyByte = true;
        const char *data = block.constData();
        qint64 pos = 0;
        if (skipLineFeed && data[0] == '\n') {
            pos = 1;
        }
        skipLineFeed = false;
        while (pos < got) {
            qint64 end = pos;
            while (end < got && data[end] != '\r' && data[end] != '\n') {
                ++end;
            }
            if (end == got) {
                carry.append(data + pos, end - pos);
                break;
            }
            ScanStep step;
            if (carry.isEmpty()) {
                step = visit(QByteArrayView(data + pos, end - pos));
            } else {
                carry.append(data + pos, end - pos);
                step = visit(carry);
                carry.clear();
            }
            if (step == ScanStep::Stop) {
                return std::nullopt;
            }
            if (data[end] == '\r') {
                if (end + 1 < got) {
                    if (data[end + 1] == '\n') {
                        ++end;
                    }
                } else {
                    skipLineFeed = true;
                }
            }
            pos = end + 1;
        }
    }

    if (!anyByte) {
        return FileError{absolutePath(m_path), QStringLiteral("файл пуст")};
    }
    // The last line needs no line end of its own.
    if (!carry.isEmpty()) {
        visit(carry);
    }
    return std::nullopt;
}

} // namespace quimbly
