#ifndef QUIMBLY_DATA_RECORDINDEX_H
#define QUIMBLY_DATA_RECORDINDEX_H

#include "data/tagsfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace quimbly {

// Where the record lines of tags.dat lie, collected by the start-up scan, so that an article can be
// read from its record line with one seek instead of a scan from the first line. For each record
// line, in file order: its file offset and its element line (the unscrambled Windows-1251 bytes
// from position 4 on, which hold the name, the prefix keys and the alias target).
//
// It describes the file it was built from and nothing else: whoever uses it checks the file's
// stamp and the record line at the offset first (see lookUpArticle).
class RecordIndex final
{
public:
    void clear();
    void setStamp(const FileStamp &stamp) { m_stamp = stamp; }
    // Adds the record line stored at offset; storedLine is the whole stored line, "OFK" included.
    void add(qint64 offset, QByteArrayView storedLine);
    // Frees what the building reserved beyond its needs.
    void squeeze();

    const FileStamp &stamp() const { return m_stamp; }
    // False for an index that could not hold every record line (over 4 GiB of them), which is then
    // never used.
    bool isComplete() const { return m_complete; }
    bool isEmpty() const { return m_records.isEmpty(); }
    qsizetype size() const { return m_records.size(); }
    qint64 offset(qsizetype record) const { return m_records[record].offset; }
    // The unscrambled bytes of the record line from position 4 to its end.
    QByteArrayView elementLine(qsizetype record) const
    {
        const Record &r = m_records[record];
        return QByteArrayView(m_lines.constData() + r.start, r.size);
    }

private:
    struct Record
    {
        qint64 offset;
        quint32 start;
        quint32 size;
    };
    FileStamp m_stamp;
    bool m_complete = true;
    QList<Record> m_records;
    QByteArray m_lines;
};

} // namespace quimbly

#endif
