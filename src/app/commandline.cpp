/*
 * Turns the program's arguments into a request and answers the requests that print, on the given
 * streams, with an exit status. parse builds a Request from the argument list. windowRequest
 * passes a plain start, with or without a name, on to its caller. runCommandLine installs the
 * Russian parser texts, lets answer act on the parsed request, and then checks that the output was
 * written. answer handles help and version without the reference; for the printing modes it opens
 * the reference file and builds the list in start-up order before printing an article, the found
 * names or the whole list.
 */
#include "commandline.h"

#include "app/articleview.h"
#include "app/elementlist.h"
#include "data/referencefile.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QTranslator>

#include <utility>
#include <variant>

namespace quimbly {

namespace {

// Russian for the texts that QCommandLineParser writes itself (headings of the help, its errors),
// so that the help and the errors speak one language whether or not Qt's translations are installed.
class ParserTexts final : public QTranslator
{
public:
    // Any other context, or a text missing from the table, gives a null string, which Qt takes as
    // untranslated, so its own English text stays.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QCommandLineParser") != 0) {
            return {};
        }
        static const QHash<QByteArray, QString> russian{
            {"Usage: %1", QStringLiteral("Запуск: %1")},
            {"[options]", QStringLiteral("[параметры]")},
            {"Options:", QStringLiteral("Параметры:")},
            {"Arguments:", QStringLiteral("Аргументы:")},
            {"Unknown option '%1'.", QStringLiteral("неизвестный параметр «%1»")},
            {"Unknown options: %1.", QStringLiteral("неизвестные параметры: %1")},
            {"Missing value after '%1'.", QStringLiteral("после «%1» не хватает значения")},
            {"Unexpected value after '%1'.", QStringLiteral("у «%1» не бывает значения")},
        };
        return russian.value(QByteArray(sourceText));
    }

    // The texts live in code rather than in a loaded file, so the translator reports itself as not
    // empty.
    bool isEmpty() const override { return false; }
};

// What one run is asked to do. Wrong carries its message in Request::error.
enum class Mode
{
    Window,
    Print,
    Search,
    List,
    Help,
    Version,
    Wrong
};

// hasName separates a plain start from a start with a name. For the window the name is kept
// trimmed.
struct Request
{
    Mode mode = Mode::Window;
    QString value; // the name (window, --print) or the text (--search)
    bool hasName = false;
    TextCase textCase = TextCase::Sensitive;
    QString error;
    QString help;
};

Request parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Квимбли — справочник элементов HTML.\n"
                       "Без аргументов запускает справочник в области уведомлений. С именем элемента показывает его\n"
                       "статью в окне: в уже работающем справочнике, если он запущен, иначе в новом."));
    const QCommandLineOption print({QStringLiteral("p"), QStringLiteral("print")},
                                   QStringLiteral("Напечатать статью элемента и выйти."), QStringLiteral("имя"));
    const QCommandLineOption search(
        {QStringLiteral("s"), QStringLiteral("search")},
        QStringLiteral("Напечатать имена элементов, в статьях которых есть текст, по одному в строке."),
        QStringLiteral("текст"));
    const QCommandLineOption ignoreCase({QStringLiteral("i"), QStringLiteral("ignore-case")},
                                        QStringLiteral("Вместе с --search: не различать строчные и прописные буквы."));
    const QCommandLineOption list({QStringLiteral("l"), QStringLiteral("list")},
                                  QStringLiteral("Напечатать имена всех элементов в порядке списка."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Показать эту справку и выйти."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Показать версию и выйти."));
    parser.addOptions({print, search, ignoreCase, list, help, version});
    parser.addPositionalArgument(QStringLiteral("имя"),
                                 QStringLiteral("Элемент, статью которого показать в окне справочника."),
                                 QStringLiteral("[имя]"));

    Request request;
    // The parser counts the first argument as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("quimbly")} + arguments)) {
        request.mode = Mode::Wrong;
        request.error = parser.errorText();
        return request;
    }
    // Help and version are checked before any conflict between options, so "-h -p a -s b" still
    // prints the help.
    if (parser.isSet(help)) {
        request.mode = Mode::Help;
        // The help names the program as it was started, which only the application object knows.
        if (QCoreApplication::instance()) {
            request.help = parser.helpText();
        }
        return request;
    }
    if (parser.isSet(version)) {
        request.mode = Mode::Version;
        return request;
    }

    const QStringList names = parser.positionalArguments();
    // modes counts the printing options that were given. request.mode keeps the last one, but more
    // than one is rejected just below. "-p a -l" gives 2, and "-p a -p b" fails on the two values
    // of print.
    int modes = 0;
    using Choice = std::pair<const QCommandLineOption *, Mode>;
    for (const auto &[option, mode] :
         std::initializer_list<Choice>{{&print, Mode::Print}, {&search, Mode::Search}, {&list, Mode::List}}) {
        if (parser.isSet(*option)) {
            request.mode = mode;
            ++modes;
        }
    }
    // Returns a copy of the request with the mode and error set, so each check can return it
    // directly.
    const auto wrong = [&request](const QString &error) {
        request.mode = Mode::Wrong;
        request.error = error;
        return request;
    };
    if (modes > 1 || parser.values(print).size() > 1 || parser.values(search).size() > 1) {
        return wrong(QStringLiteral("--print, --search и --list задаются по одному"));
    }
    if (parser.isSet(ignoreCase) && request.mode != Mode::Search) {
        return wrong(QStringLiteral("--ignore-case действует только вместе с --search"));
    }
    // Only the window takes a name. "--list div" has one name where none is allowed, so it reports
    // "div". Two names for the window report the second one.
    const qsizetype allowedNames = request.mode == Mode::Window ? 1 : 0;
    if (names.size() > allowedNames) {
        return wrong(QStringLiteral("лишний аргумент «%1»").arg(names.at(allowedNames)));
    }
    switch (request.mode) {
    case Mode::Print:
        request.value = parser.value(print);
        break;
    case Mode::Search:
        request.value = parser.value(search);
        request.textCase = parser.isSet(ignoreCase) ? TextCase::Insensitive : TextCase::Sensitive;
        break;
    case Mode::Window:
        request.hasName = !names.isEmpty();
        request.value = request.hasName ? names.constFirst().trimmed() : QString();
        break;
    default:
        break;
    }
    return request;
}

// Writes UTF-8 and adds no newline. A failed write is not checked here; runCommandLine finds it
// when it flushes the stream.
void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void complain(std::FILE *err, const QString &message)
{
    write(err, QStringLiteral("quimbly: ") + message + u'\n');
}

// The reference as the window finds it and the element list as the window builds it at start-up.
struct Reference
{
    TagsFile file;
    QStringList items;
};

// The items go through startUpOrder, so --list and the search layout follow the same order as the
// window's list.
std::variant<Reference, FileError> openReference()
{
    auto located = locateTagsFile();
    if (const auto *error = std::get_if<FileError>(&located)) {
        return *error;
    }
    Reference reference{std::get<TagsFile>(located), {}};
    QStringList names;
    if (const auto error = readElementNames(reference.file, names)) {
        return *error;
    }
    reference.items = startUpOrder(std::move(names));
    return reference;
}

// A name that asks for nothing ("<" alone) gives KeepFields, and an element that did not match
// gives an empty element line. Both are reported as not found with status 1.
int printArticle(const Reference &reference, const QString &name, std::FILE *out, std::FILE *err)
{
    const ArticleLookup lookup = lookUpArticle(name, reference.items, reference.file);
    if (const auto *error = std::get_if<FileError>(&lookup)) {
        complain(err, error->message());
        return 1;
    }
    const auto *fields = std::get_if<ArticleFields>(&lookup);
    if (!fields || fields->element.isEmpty()) {
        complain(err, QStringLiteral("элемент «%1» в справочнике не найден").arg(name));
        return 1;
    }
    QString text = fields->element + u'\n';
    if (!fields->attributes.isEmpty()) {
        text += fields->attributes + u'\n';
    }
    // The article keeps CR LF for the window's field. On the terminal each line ends with LF
    // alone.
    text += QString(fields->text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    write(out, text);
    return 0;
}

int printFound(const Reference &reference, const Request &request, std::FILE *out, std::FILE *err)
{
    QStringList found;
    if (const auto error = findArticles(reference.file, request.value, request.textCase, QLocale(), found)) {
        complain(err, error->message());
        return 1;
    }
    // What the window's list shows at its top after the same search: the found names, each once.
    const QStringList layout = textSearchLayout(reference.items, found);
    QString text;
    for (const QString &item : layout) {
        // The found names come first and end at the first empty item, the list's separator.
        // Anything after it is not part of the result.
        if (item.isEmpty()) {
            break;
        }
        text += item + u'\n';
    }
    if (text.isEmpty()) {
        complain(err, QStringLiteral("текст «%1» не найден ни в одной статье").arg(request.value));
        return 1;
    }
    write(out, text);
    return 0;
}

// The exit status is 0 for printed output, 1 when the file cannot be read or nothing was found,
// and 2 for a request that the command line does not answer.
int answer(const Request &request, std::FILE *out, std::FILE *err)
{
    switch (request.mode) {
    case Mode::Help:
        write(out, request.help);
        return 0;
    case Mode::Version:
        write(out, QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n');
        return 0;
    case Mode::Wrong:
    case Mode::Window:
        complain(err, request.error + QStringLiteral("\nСправка: quimbly --help"));
        return 2;
    default:
        break;
    }
    // The search text is checked before the file is opened, so an empty text or a bare line marker
    // gives status 2 without any reading.
    if (request.mode == Mode::Search && !isSearchableText(request.value)) {
        complain(err, QStringLiteral("искать нечего: текст пуст или совпадает с меткой строки (>>:, ##:, -\\*)"));
        return 2;
    }
    auto opened = openReference();
    if (const auto *error = std::get_if<FileError>(&opened)) {
        complain(err, error->message());
        return 1;
    }
    const auto &reference = std::get<Reference>(opened);
    switch (request.mode) {
    case Mode::Print:
        return printArticle(reference, request.value, out, err);
    case Mode::Search:
        return printFound(reference, request, out, err);
    default:
        // This branch is --list. An empty list writes nothing at all rather than a lone newline.
        write(out, reference.items.isEmpty() ? QString() : reference.items.join(u'\n') + u'\n');
        return 0;
    }
}

} // namespace

// Every other mode gives nothing, help and wrong arguments included. A start without a name gives
// a request whose name is left unset.
std::optional<WindowRequest> windowRequest(const QStringList &arguments)
{
    const Request request = parse(arguments);
    if (request.mode != Mode::Window) {
        return std::nullopt;
    }
    WindowRequest window;
    if (request.hasName) {
        window.name = request.value;
    }
    return window;
}

int runCommandLine(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    // The translator is installed before parsing, so the parser's own errors and the help headings
    // come out in Russian.
    ParserTexts russian;
    QCoreApplication::installTranslator(&russian);
    const int status = answer(parse(arguments), out, err);
    // Output that could not be written is a failure, not a success (a full disk, a closed pipe).
    if (std::fflush(out) != 0 || std::ferror(out)) {
        complain(err, QStringLiteral("вывод не записан"));
        return 1;
    }
    return status;
}

} // namespace quimbly
