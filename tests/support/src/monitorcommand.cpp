/*
 * Turns one line from the host into a MonitorCommand, or into an Invalid one that carries the
 * error code and text to answer with. The parser strips the outer parentheses, cuts the verb off
 * at the first blank and lets each verb check its own arguments. The first failed check returns a
 * fresh Invalid command, so fields filled in before the failure do not reach the caller.
 */
#include "monitorcommand.h"
#include "text.h"

#include "testpeer/scriptedcontroller.h"

#include <cstdlib>
#include <vector>

namespace testpeer {

namespace {

MonitorCommand invalid(int code, const std::string& problem)
{
    MonitorCommand command;
    command.code = code;
    command.problem = problem;
    return command;
}

// Splits "'name rest" into the name and the rest; false when there is no quoted name.
bool splitName(const std::string& text, std::string& name, std::string& rest)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos || text[first] != '\'') return false;
    // The name ends at the first blank and no closing quote is expected: "'a/b 100 0.5" gives the
    // name "a/b" and the rest "100 0.5".
    const std::size_t end = text.find(' ', first + 1);
    name = text.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
    rest = end == std::string::npos ? std::string() : text.substr(end + 1);
    // A quote followed directly by a blank leaves an empty name, which counts as no name.
    return !name.empty();
}

}  // namespace

MonitorCommand MonitorCommand::parse(const std::string& line)
{
    const std::string text = trim(line);
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return invalid(errors::kSyntax, "syntax error");
    const std::string inner = text.substr(1, text.size() - 2);
    // Without a blank the whole inner text is the verb, so "(add)" reaches splitName with nothing
    // and ends as a syntax error.
    const std::size_t blank = inner.find(' ');
    const std::string verb = inner.substr(0, blank);
    const std::string after = blank == std::string::npos ? std::string() : inner.substr(blank + 1);

    MonitorCommand command;
    std::string rest;
    if (verb == "add") {
        if (!splitName(after, command.path, rest)) return invalid(errors::kSyntax, "syntax error");
        const std::vector<std::string> tokens = Literal::tokens(rest);
        if (tokens.empty() || tokens.size() > 2) return invalid(errors::kArgumentCount, "wrong number of arguments");
        // A minus sign is refused here, but zero passes; the session raises it to its shortest
        // interval.
        if (!Literal::isValid(tokens[0], kTypeInteger) || tokens[0][0] == '-')
            return invalid(errors::kInvalidValue, "invalid value");
        command.intervalMs = static_cast<int>(std::strtol(tokens[0].c_str(), nullptr, 10));
        if (tokens.size() == 2) {
            if (!Literal::number(tokens[1])) return invalid(errors::kInvalidValue, "invalid value");
            command.threshold = tokens[1];
        }
        command.kind = Kind::Add;
    } else if (verb == "remove") {
        if (!splitName(after, command.path, rest) || !trim(rest).empty())
            return invalid(errors::kSyntax, "syntax error");
        command.kind = Kind::Remove;
    } else if (verb == "change-ul") {
        const std::vector<std::string> tokens = Literal::tokens(after);
        if (tokens.size() != 2) return invalid(errors::kArgumentCount, "wrong number of arguments");
        // Only the form of the level is checked here. Its range is checked in
        // MonitorSession::handle, together with the password.
        if (!Literal::isValid(tokens[0], kTypeInteger) || !Literal::unquote(tokens[1], command.password))
            return invalid(errors::kInvalidValue, "invalid value");
        command.level = static_cast<int>(std::strtol(tokens[0].c_str(), nullptr, 10));
        command.kind = Kind::ChangeUserLevel;
    } else {
        return invalid(errors::kUnknownCommand, "unknown command");
    }
    return command;
}

}  // namespace testpeer
