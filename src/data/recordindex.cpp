/*
 * Fills a RecordIndex by unscrambling the element part of each record line into one shared byte
 * buffer, with a small Record per line that points into it by 32-bit start and size.
 */
#include "recordindex.h"

#include "data/decrypt.h"

#include <limits>

namespace quimbly {

void RecordIndex::clear()
{
    m_stamp = {};
    // An emptied index is complete again, so that it can be rebuilt.
    m_complete = true;
    m_records.clear();
    m_lines.clear();
}

void RecordIndex::add(qint64 offset, QByteArrayView storedLine)
{
    // Position 4 onwards; positions 1 to 3 are the record marker of every record line.
    const qsizetype from = std::min<qsizetype>(3, storedLine.size());
    const qsizetype size = storedLine.size() - from;
    const qsizetype start = m_lines.size();
    // Once one line fails to fit, every later line is refused too, so the index is never left with
    // gaps.
    if (!m_complete || start + size > qsizetype(std::numeric_limits<quint32>::max())) {
        m_complete = false;
        return;
    }
    m_lines.resize(start + size);
    // firstIndex 3 keeps the odd/even parity of the line's own positions.
    unscrambleInto(storedLine.data() + from, size, m_lines.data() + start, from);
    m_records.append(Record{offset, quint32(start), quint32(size)});
}

void RecordIndex::squeeze()
{
    m_records.squeeze();
    m_lines.squeeze();
}

} // namespace quimbly
