#ifndef QUIMBLY_APP_COMMANDLINE_H
#define QUIMBLY_APP_COMMANDLINE_H

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace quimbly {

// What a start that opens the window asks for: nothing more, or the article of an element.
struct WindowRequest
{
    // The name as given, without the white space around it that a copied selection brings along.
    std::optional<QString> name;
};

// The window's share of the command line (the arguments without the program's name): a request for
// the window, or nothing when the arguments ask for an answer on the terminal or are wrong, which
// runCommandLine deals with. Needs no application object.
std::optional<WindowRequest> windowRequest(const QStringList &arguments);

// Answers on the terminal: prints an article (--print), the names of the articles that contain a
// text (--search, --ignore-case), every name (--list), the help or the version, or says what is
// wrong with the arguments. It reads the reference as the window does and uses the window's own
// look-up and search, but needs no display and takes no single-instance lock. Output is UTF-8.
// Returns the exit status: 0 done, 1 nothing found or the reference unreadable, 2 wrong arguments.
// Needs a QCoreApplication.
int runCommandLine(const QStringList &arguments, std::FILE *out, std::FILE *err);

} // namespace quimbly

#endif
