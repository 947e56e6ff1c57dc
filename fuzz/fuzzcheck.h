#ifndef QUIMBLY_FUZZ_FUZZCHECK_H
#define QUIMBLY_FUZZ_FUZZCHECK_H

#include <QByteArrayView>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace quimbly::fuzz {

// Ends the run when a fast function and its reference disagree: libFuzzer then keeps the input
// that did it, as it does for a crash.
inline void check(bool agree, const char *what)
{
    if (!agree) {
        std::fprintf(stderr, "quimbly fuzz: mismatch: %s\n", what);
        std::abort();
    }
}

// The parts of an input made of lines: up to count - 1 lines ended by '\n', then the rest
// whole, which may hold more line ends. Missing parts are empty.
inline QList<QByteArrayView> splitInput(QByteArrayView data, int count)
{
    QList<QByteArrayView> parts;
    while (parts.size() < count - 1) {
        const qsizetype end = data.indexOf('\n');
        if (end < 0) {
            break;
        }
        parts.append(data.first(end));
        data = data.sliced(end + 1);
    }
    parts.append(data);
    while (parts.size() < count) {
        parts.append(QByteArrayView());
    }
    return parts;
}

} // namespace quimbly::fuzz

#endif
