#include "textsearch.h"

#include "data/decrypt.h"
#include "data/record.h"

#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUIMBLY_X86 1
#endif

namespace quimbly {

namespace {

constexpr char32_t NoCode = 0xFFFFFFFF;

bool isLineEnd(unsigned char c)
{
    return c == '\n' || c == '\r';
}

// The stored bytes that stand for one character of the text at a position of one parity.
struct ByteSet
{
    std::vector<unsigned char> bytes;
    std::array<bool, 256> has{};
};

// The two ends of the text, for each parity of the position where a match would begin: a place
// is worth checking when its first byte and the byte under the text's last character both fit.
struct Anchors
{
    ByteSet first[2];
    ByteSet last[2];
};

// The scalar look for the next place where both ends fit.
qsizetype nextCandidateScalar(const unsigned char *d, qsizetype from, qsizetype lastStart, qsizetype tail,
                              const Anchors &a)
{
    for (qsizetype o = from; o <= lastStart; ++o) {
        const unsigned char b0 = d[o];
        const unsigned char b1 = d[o + tail];
        if ((a.first[0].has[b0] && a.last[0].has[b1]) || (a.first[1].has[b0] && a.last[1].has[b1])) {
            return o;
        }
    }
    return -1;
}

#ifdef QUIMBLY_X86
// Sixteen places at a time: each end compared with every byte of its set.
qsizetype nextCandidateSse2(const unsigned char *d, qsizetype from, qsizetype lastStart, qsizetype tail,
                            const Anchors &a)
{
    __m128i sets[4][16];
    int counts[4];
    const ByteSet *order[4] = {&a.first[0], &a.last[0], &a.first[1], &a.last[1]};
    for (int s = 0; s < 4; ++s) {
        counts[s] = int(std::min<size_t>(order[s]->bytes.size(), 16));
        for (int i = 0; i < counts[s]; ++i) {
            sets[s][i] = _mm_set1_epi8(char(order[s]->bytes[size_t(i)]));
        }
    }
    const auto fits = [&](int s, __m128i v) {
        __m128i m = _mm_setzero_si128();
        for (int i = 0; i < counts[s]; ++i) {
            m = _mm_or_si128(m, _mm_cmpeq_epi8(v, sets[s][i]));
        }
        return m;
    };
    qsizetype o = from;
    for (; o + 15 <= lastStart; o += 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + o));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + o + tail));
        const __m128i m =
            _mm_or_si128(_mm_and_si128(fits(0, v0), fits(1, v1)), _mm_and_si128(fits(2, v0), fits(3, v1)));
        const int bits = _mm_movemask_epi8(m);
        if (bits != 0) {
            return o + __builtin_ctz(unsigned(bits));
        }
    }
    return nextCandidateScalar(d, o, lastStart, tail, a);
}

__attribute__((target("avx2"))) qsizetype nextCandidateAvx2(const unsigned char *d, qsizetype from, qsizetype lastStart,
                                                            qsizetype tail, const Anchors &a)
{
    __m256i sets[4][16];
    int counts[4];
    const ByteSet *order[4] = {&a.first[0], &a.last[0], &a.first[1], &a.last[1]};
    for (int s = 0; s < 4; ++s) {
        counts[s] = int(std::min<size_t>(order[s]->bytes.size(), 16));
        for (int i = 0; i < counts[s]; ++i) {
            sets[s][i] = _mm256_set1_epi8(char(order[s]->bytes[size_t(i)]));
        }
    }
    const auto fits = [&](int s, __m256i v) __attribute__((target("avx2")))
    {
        __m256i m = _mm256_setzero_si256();
        for (int i = 0; i < counts[s]; ++i) {
            m = _mm256_or_si256(m, _mm256_cmpeq_epi8(v, sets[s][i]));
        }
        return m;
    };
    qsizetype o = from;
    for (; o + 31 <= lastStart; o += 32) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + o));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + o + tail));
        const __m256i m =
            _mm256_or_si256(_mm256_and_si256(fits(0, v0), fits(1, v1)), _mm256_and_si256(fits(2, v0), fits(3, v1)));
        const unsigned bits = unsigned(_mm256_movemask_epi8(m));
        if (bits != 0) {
            return o + __builtin_ctz(bits);
        }
    }
    return nextCandidateSse2(d, o, lastStart, tail, a);
}
#endif

qsizetype nextCandidate(const unsigned char *d, qsizetype from, qsizetype lastStart, qsizetype tail, const Anchors &a)
{
#ifdef QUIMBLY_X86
    // Sets of more than 16 bytes (never met with real letters) take the plain way.
    for (const ByteSet *set : {&a.first[0], &a.first[1], &a.last[0], &a.last[1]}) {
        if (set->bytes.size() > 16) {
            return nextCandidateScalar(d, from, lastStart, tail, a);
        }
    }
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? nextCandidateAvx2(d, from, lastStart, tail, a) : nextCandidateSse2(d, from, lastStart, tail, a);
#else
    return nextCandidateScalar(d, from, lastStart, tail, a);
#endif
}

bool isRecordAt(const unsigned char *d, qsizetype i, qsizetype n)
{
    return i + 3 <= n && d[i] == 'O' && d[i + 1] == 'F' && d[i + 2] == 'K';
}

bool isLineStart(const unsigned char *d, qsizetype i)
{
    return i == 0 || isLineEnd(d[i - 1]);
}

// The greatest line start in [from, to] where a record line begins, or -1. memrchr finds the
// candidates: an "O" is rare in stored text.
const void *lastO(const unsigned char *from, size_t size)
{
#ifdef __GLIBC__
    return memrchr(from, 'O', size);
#else
    for (size_t i = size; i > 0; --i) {
        if (from[i - 1] == 'O') {
            return from + i - 1;
        }
    }
    return nullptr;
#endif
}

qsizetype lastRecordStart(const unsigned char *d, qsizetype from, qsizetype to, qsizetype n)
{
    while (to >= from) {
        const void *hit = lastO(d + from, size_t(to + 1 - from));
        if (!hit) {
            return -1;
        }
        const qsizetype i = static_cast<const unsigned char *>(hit) - d;
        if (isLineStart(d, i) && isRecordAt(d, i, n)) {
            return i;
        }
        to = i - 1;
    }
    return -1;
}

// The start of the line after the one that holds position at, or n.
qsizetype nextLineStart(const unsigned char *d, qsizetype at, qsizetype n)
{
    const char *base = reinterpret_cast<const char *>(d);
    const char *end = findLineEnd(base + at, base + n);
    if (!end) {
        return n;
    }
    qsizetype i = end - base + 1;
    if (*end == '\r' && i < n && d[i] == '\n') {
        ++i;
    }
    return i;
}

// Whether every character keeps its form when upper-cased; a name made only of such characters is
// its own upper case, and need not be upper-cased.
const std::array<bool, 256> &stableUnderUpper()
{
    static const std::array<bool, 256> stable = [] {
        std::array<bool, 256> table{};
        const auto &codes = windows1251Table();
        for (int b = 0; b < 256; ++b) {
            const QString c = QString(QChar(codes[b]));
            table[b] = upperCasedName(c) == c;
        }
        return table;
    }();
    return stable;
}

} // namespace

TextSearch::TextSearch(const QString &text, TextCase textCase, const QLocale &locale)
{
    const auto &table = windows1251Table();
    const bool languageCasing = locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani;
    std::array<char32_t, 256> code{};
    for (int b = 0; b < 256; ++b) {
        const char16_t c = table[b];
        if (textCase == TextCase::Sensitive) {
            code[b] = c;
        } else if (languageCasing) {
            const QString lower = locale.toLower(QString(QChar(c)));
            code[b] = lower.size() == 1 ? lower.front().unicode() : NoCode;
        } else {
            code[b] = QChar::toCaseFolded(char32_t(c));
        }
    }
    QString needle = text;
    if (textCase == TextCase::Insensitive && languageCasing) {
        needle = locale.toLower(text);
    }
    for (const QChar c : std::as_const(needle)) {
        m_needle.append(textCase == TextCase::Insensitive && !languageCasing
                            ? QChar::toCaseFolded(char32_t(c.unicode()))
                            : char32_t(c.unicode()));
    }
    for (int parity = 0; parity < 2; ++parity) {
        for (int s = 0; s < 256; ++s) {
            m_code[parity][s] = isLineEnd(static_cast<unsigned char>(s))
                                    ? NoCode
                                    : code[unscrambleByte(static_cast<unsigned char>(s), parity == 0)];
        }
    }
    // Every character of the text must stand for some stored byte, or nothing can match.
    m_possible = !m_needle.isEmpty();
    for (const char32_t c : std::as_const(m_needle)) {
        bool some = false;
        for (int s = 0; s < 256 && !some; ++s) {
            some = m_code[0][s] == c || m_code[1][s] == c;
        }
        m_possible = m_possible && some && c != NoCode;
    }
}

bool TextSearch::verify(const unsigned char *at, bool evenFirst) const
{
    const qsizetype k = m_needle.size();
    for (qsizetype j = 0; j < k; ++j) {
        const int parity = (j % 2 == 0) == evenFirst ? 0 : 1;
        if (m_code[parity][at[j]] != m_needle[j]) {
            return false;
        }
    }
    return true;
}

bool TextSearch::foundIn(QByteArrayView storedLine) const
{
    if (!m_possible) {
        return false;
    }
    const auto *d = reinterpret_cast<const unsigned char *>(storedLine.data());
    for (qsizetype o = 0; o + m_needle.size() <= storedLine.size(); ++o) {
        if (verify(d + o, o % 2 == 0)) {
            return true;
        }
    }
    return false;
}

std::optional<FileError> TextSearch::findArticles(const TagsFile &file, QStringList &found) const
{
    found.clear();
    TagsSource source;
    if (auto error = source.open(file.path())) {
        return error;
    }
    LineReader lines(source, file.blockSize());

    const qsizetype k = m_needle.size();
    Anchors anchors;
    if (m_possible) {
        for (int parity = 0; parity < 2; ++parity) {
            const int lastParity = (parity + int((k - 1) % 2)) % 2;
            for (int s = 0; s < 256; ++s) {
                if (m_code[parity][s] == m_needle.front()) {
                    anchors.first[parity].bytes.push_back(static_cast<unsigned char>(s));
                    anchors.first[parity].has[s] = true;
                }
                if (m_code[lastParity][s] == m_needle.back()) {
                    anchors.last[parity].bytes.push_back(static_cast<unsigned char>(s));
                    anchors.last[parity].has[s] = true;
                }
            }
        }
    }

    const auto &table = windows1251Table();
    const auto &stable = stableUnderUpper();
    QByteArray nameBytes;
    // The upper-case name of the record line at i: WordAt from position 6, upper-cased.
    const auto recordName = [&](const unsigned char *d, qsizetype i, qsizetype n) {
        const qsizetype end = nextLineStart(d, i, n);
        qsizetype lineEnd = end;
        while (lineEnd > i && isLineEnd(d[lineEnd - 1])) {
            --lineEnd;
        }
        nameBytes.clear();
        bool asItIs = true;
        for (qsizetype p = i + 5; p < lineEnd; ++p) {
            const unsigned char c = unscrambleByte(d[p], (p - i) % 2 == 0);
            if (c == '>' || c == ' ') {
                break;
            }
            nameBytes.append(char(c));
            asItIs = asItIs && stable[c];
        }
        QString name(nameBytes.size(), Qt::Uninitialized);
        for (qsizetype p = 0; p < nameBytes.size(); ++p) {
            name[p] = QChar(table[static_cast<unsigned char>(nameBytes[p])]);
        }
        return asItIs ? name : upperCasedName(name);
    };

    // The upper-case name of the record line read last; empty before the first.
    QString current;
    QByteArrayView run;
    while (lines.nextRun(run)) {
        // A run is whole lines, so it begins at a line start.
        const auto *d = reinterpret_cast<const unsigned char *>(run.data());
        const qsizetype n = run.size();
        // Line starts below this have been looked at for record lines.
        qsizetype recordCursor = 0;
        if (m_possible) {
            qsizetype pos = 0;
            qsizetype lineStart = 0;
            qsizetype lineCursor = 0;
            while (pos + k <= n) {
                const qsizetype o = nextCandidate(d, pos, n - k, k - 1, anchors);
                if (o < 0) {
                    break;
                }
                // Most places where both ends fit are no match at either parity; only a match needs
                // the line start, which fixes the parity.
                if (!verify(d + o, true) && !verify(d + o, false)) {
                    pos = o + 1;
                    continue;
                }
                // A match lies a few dozen bytes into its line: look back for the line end.
                for (qsizetype i = o; i > lineCursor; --i) {
                    if (isLineEnd(d[i - 1])) {
                        lineStart = i;
                        break;
                    }
                }
                lineCursor = o;
                if (!verify(d + o, (o - lineStart) % 2 == 0)) {
                    pos = o + 1;
                    continue;
                }
                if (const qsizetype r = lastRecordStart(d, recordCursor, lineStart, n); r >= 0) {
                    current = recordName(d, r, n);
                }
                recordCursor = lineStart + 1;
                if (!current.isEmpty() && (found.isEmpty() || found.constLast() != current)) {
                    found.append(current);
                }
                // The rest of this record can add nothing: on to the next record line.
                qsizetype next = nextStoredRecordLine(run, nextLineStart(d, o, n));
                if (next >= n) {
                    recordCursor = n;
                    break;
                }
                current = recordName(d, next, n);
                recordCursor = next + 1;
                lineStart = lineCursor = pos = next;
            }
        }
        if (recordCursor < n) {
            if (const qsizetype r = lastRecordStart(d, recordCursor, n - 1, n); r >= 0) {
                current = recordName(d, r, n);
            }
        }
    }
    if (auto error = TagsFile::finish(source, lines)) {
        found.clear();
        return error;
    }
    return std::nullopt;
}

} // namespace quimbly
