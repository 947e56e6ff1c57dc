/*
 * Command-line packer: reads the source as bytes, refuses it unless it decodes as UTF-8, passes
 * the text to packSource and prints each problem as path:line: message. Output is written only
 * when there are no problems.
 */
#include "packer.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdio>

// quimbly-pack SOURCE OUTPUT: checks the UTF-8 reference source and writes tags.dat.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Exit code 2 marks wrong usage; every other failure below returns 1.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: quimbly-pack SOURCE.txt OUTPUT.dat\n");
        return 2;
    }
    const QString &sourcePath = args[1];
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(sourcePath), qUtf8Printable(source.errorString()));
        return 1;
    }
    const QByteArray utf8 = source.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(utf8);
    // hasError is set by any malformed byte sequence anywhere in the buffer, since the whole file
    // is decoded in one call.
    if (decoder.hasError()) {
        std::fprintf(stderr, "%s: файл не в кодировке UTF-8\n", qUtf8Printable(sourcePath));
        return 1;
    }

    const quimbly::pack::PackResult result = quimbly::pack::packSource(text);
    for (const auto &problem : result.problems) {
        std::fprintf(stderr, "%s:%d: %s\n", qUtf8Printable(sourcePath), problem.line, qUtf8Printable(problem.message));
    }
    if (!result.problems.isEmpty()) {
        return 1;
    }

    QSaveFile output(args[2]);
    // A short write counts as failure too; without commit the save file drops its temporary copy
    // and leaves any existing output as it was.
    if (!output.open(QIODevice::WriteOnly) || output.write(result.stored) != result.stored.size() || !output.commit()) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(args[2]), qUtf8Printable(output.errorString()));
        return 1;
    }
    return 0;
}
