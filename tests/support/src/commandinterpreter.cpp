/*
 * Turns the bytes a command connection receives into the steps that answer them. feed() takes out
 * the control characters, cuts the rest into lines and hands each to line(), which reads it as a
 * telegram or as input data, depending on mode_. telegram() parses a request and either answers it
 * through respond() or parks it in the pending members until finishExecution() has its input data.
 * respond() follows the script rule taken for the request, or asks compute() for the answer. All
 * of this reads and changes the shared ControllerState, so the caller must hold the controller's
 * lock.
 */
#include "commandinterpreter.h"
#include "text.h"

#include <algorithm>
#include <cstdlib>

namespace testpeer {

namespace {

std::string withLineEnd(const std::string& line)
{
    if (!line.empty() && line.back() == '\n') return line;
    return line + "\n";
}

// Reads the status out of a reply line: "Error: -12 text" gives -12, because strtol stops at the
// blank. A reply without the prefix gives 0, and an error whose number is missing or zero gives
// -8, so that it is not taken for success.
int statusOf(const std::string& reply)
{
    if (reply.compare(0, 7, "Error: ") != 0) return 0;
    const int code = static_cast<int>(std::strtol(reply.c_str() + 7, nullptr, 10));
    return code != 0 ? code : -8;
}

}  // namespace

// The user level is copied here; a later change of initialUserLevel does not reach this
// connection.
CommandInterpreter::CommandInterpreter(ControllerState& state, bool echo)
    : state_(state), echo_(echo), userLevel_(state.initialUserLevel)
{
}

std::string CommandInterpreter::errorLine(int code, const std::string& text)
{
    return "Error: " + std::to_string(code) + " " + text;
}

void CommandInterpreter::feed(const std::string& bytes, std::vector<Step>& steps)
{
    if (closed_) return;
    static const std::string controls("\x03\x12");
    for (std::size_t at = 0; at < bytes.size();) {
        // Without a further control character find_first_of returns npos, which min turns into the
        // end of the bytes.
        const std::size_t control = std::min(bytes.find_first_of(controls, at), bytes.size());
        if (control > at) {
            buffer_.append(bytes, at, control - at);
            // Ordinary bytes after an interrupt mean that a following ^R no longer completes a
            // handshake.
            afterInterrupt_ = false;
        }
        if (control == bytes.size()) break;
        at = control + 1;
        if (bytes[control] == '\x03') {  // interrupt: forget the line being typed and any input data being read
            buffer_.clear();
            // The buffer is empty again, so the search for a line end must restart at 0; with the
            // old offset it would skip the bytes that arrive next.
            scanned_ = 0;
            mode_ = Mode::Telegram;
            afterInterrupt_ = true;
        } else {  // ^R completes the connect handshake of a serial host; not part of any line
            // Counts only a ^R that directly follows ^C. The flag is a member, so the two may
            // arrive in separate feeds, and a second ^R counts nothing.
            if (afterInterrupt_) ++handshakes_;
            afterInterrupt_ = false;
        }
    }
    // The part of an unfinished line seen by an earlier feed holds no line
    // end: a long line arriving in many pieces is scanned once.
    std::vector<std::string> lines;
    // With "(tr" left from the last feed, scanned_ is 3. When "ee)\n" arrives, the search starts
    // at 3, finds the line end at 6 and takes "(tree)"; start becomes 7 and the erase below
    // empties the buffer.
    std::size_t start = 0;
    for (std::size_t end; (end = buffer_.find('\n', std::max(start, scanned_))) != std::string::npos; start = end + 1)
        lines.push_back(buffer_.substr(start, end - start));
    buffer_.erase(0, start);
    scanned_ = buffer_.size();
    // The echo of all lines of this feed precedes the first answer, input data included.
    if (echo_) {  // a terminal echoes what it receives before it answers
        for (const auto& received : lines) {
            std::string text = received;
            if (!text.empty() && text.back() == '\r') text.pop_back();
            steps.push_back(Step::write(text + "\r\n"));
        }
    }
    for (const auto& received : lines) {
        // An earlier line of the same feed may have closed the connection; those after it get no
        // answer.
        if (closed_) break;
        line(received, steps);
    }
}

void CommandInterpreter::line(const std::string& raw, std::vector<Step>& steps)
{
    std::string text = raw;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    switch (mode_) {
        case Mode::Telegram:
            telegram(text, steps);
            return;
        case Mode::Base64Input: {
            pendingExecution_.inputText += raw + "\n";
            const std::size_t hash = text.find('#');
            // Without a '#' hash is npos and the whole line is taken. What follows a '#' on its
            // line is kept in inputText only.
            pendingExecution_.input += text.substr(0, hash);
            if (hash != std::string::npos) {
                // Decoded once at the end, because a line may break a base64 group: "QU" and "JD#"
                // join to "QUJD", which is "ABC".
                pendingExecution_.input = Literal::base64Decode(pendingExecution_.input);
                finishExecution(steps);
            }
            return;
        }
        case Mode::TextInput:
            pendingExecution_.inputText += raw + "\n";
            // Here the first line is the data whatever it holds, even a lone "#".
            if (textEnd_ == TextInputEnd::OneLine) {
                pendingExecution_.input = raw + "\n";
                finishExecution(steps);
            } else if (text == "#") {
                // The closing "#" line goes into inputText but not into input. It is compared
                // without its '\r', while the data lines keep theirs.
                finishExecution(steps);
            } else {
                pendingExecution_.input += raw + "\n";
            }
            return;
    }
}

// Splits "(param-set! 'a:b 5)" into the verb name "param-set!", the path "a:b" and the rest "5".
// Anything that does not fit comes back with wellFormed false; a verb recognised before the fault
// stays set, so script rules for that verb still apply.
CommandInterpreter::Request CommandInterpreter::parse(const std::string& text)
{
    Request request;
    request.text = text;
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return request;
    const std::string inner = text.substr(1, text.size() - 2);
    const std::size_t blank = inner.find(' ');
    request.verbName = inner.substr(0, blank);
    std::string after = blank == std::string::npos ? std::string() : inner.substr(blank + 1);
    const std::string& verb = request.verbName;
    if (verb == "param-ref")
        request.verb = Verb::ParamRef;
    else if (verb == "param-gsv")
        request.verb = Verb::ParamGsv;
    else if (verb == "param-set!")
        request.verb = Verb::ParamSet;
    else if (verb == "exec")
        request.verb = Verb::Exec;
    else if (verb == "tree")
        request.verb = Verb::Tree;

    switch (request.verb) {
        case Verb::Tree:
            request.wellFormed = trim(after).empty();
            break;
        case Verb::Other:
            request.wellFormed = !verb.empty();
            break;
        default: {
            const std::size_t first = after.find_first_not_of(' ');
            // A name must be quoted with a leading apostrophe; leaving here keeps the path empty
            // and the request malformed.
            if (first == std::string::npos || after[first] != '\'') break;
            const std::size_t end = after.find(' ', first + 1);
            request.path = after.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
            request.rest = end == std::string::npos ? std::string() : after.substr(end + 1);
            request.wellFormed = !request.path.empty();
        }
    }
    return request;
}

void CommandInterpreter::telegram(const std::string& text, std::vector<Step>& steps)
{
    const std::string trimmed = trim(text);
    if (trimmed.empty()) return;  // blank lines are skipped like any white space between telegrams
    // Counted before parsing, so malformed telegrams count too, while blank lines and input data
    // do not.
    if (state_.countRequest()) {
        steps.push_back(Step::close());
        closed_ = true;
        return;
    }
    const Request request = parse(trimmed);
    // The rule is used up now, even when the answer has to wait for input data; pendingScript_
    // holds it until then.
    std::optional<Reply> script = state_.takeScript(request.verb, request.path);
    if (request.verb != Verb::Exec || !request.wellFormed) {
        respond(request, script, nullptr, steps);
        return;
    }
    Execution execution;
    execution.path = request.path;
    execution.arguments = request.rest;
    execution.argumentTokens = Literal::tokens(request.rest);
    if (const DeviceObject* command = state_.object(request.path); command && command->kind == ObjectKind::Command) {
        const CommandConfig* config = state_.findCommand(request.path);
        const TextInputEnd end = config ? config->textInputEnd : TextInputEnd::HashLine;
        // Encoding 5 waits for data in any case, encoding 4 only if the command's configuration
        // does not say None. Nothing is sent meanwhile, not even a prompt, and the checks in
        // execute() run only once the data is complete.
        if (command->inputEncoding == 5 || (command->inputEncoding == 4 && end != TextInputEnd::None)) {
            mode_ = command->inputEncoding == 5 ? Mode::Base64Input : Mode::TextInput;
            textEnd_ = end;
            pending_ = request;
            pendingScript_ = std::move(script);
            pendingExecution_ = std::move(execution);
            return;
        }
    }
    respond(request, script, &execution, steps);
    // Recorded after respond(), which fills in the status; a request that a script drops or leaves
    // silent is recorded as well.
    state_.executions().push_back(std::move(execution));
}

void CommandInterpreter::finishExecution(std::vector<Step>& steps)
{
    mode_ = Mode::Telegram;
    // Must come before the move below, since respond() writes the status into pendingExecution_.
    respond(pending_, pendingScript_, &pendingExecution_, steps);
    state_.executions().push_back(std::move(pendingExecution_));
    pendingExecution_ = Execution();
    pendingScript_.reset();
}

// A delay and a gate come first and hold back whatever follows, even a close. After them drop wins
// over silent, silent over raw, and raw over the normal answer. In the first three cases compute()
// is not called, so no parameter is stored and no command handler runs. execution is null for
// requests that are not a well-formed exec.
void CommandInterpreter::respond(const Request& request, const std::optional<Reply>& script, Execution* execution,
                                 std::vector<Step>& steps)
{
    const Reply reply = script.value_or(Reply::normal());
    if (reply.delay.count() > 0) steps.push_back(Step::wait(reply.delay));
    if (reply.gate) steps.push_back(Step::held(reply.gate));
    if (reply.drop) {
        steps.push_back(Step::close());
        closed_ = true;
        return;
    }
    if (reply.silent) return;
    if (reply.raw) {
        // Raw bytes go out as they are, without output lines or prompt.
        steps.push_back(Step::write(*reply.raw));
        if (reply.closeAfterRaw) {
            steps.push_back(Step::close());
            closed_ = true;
        }
        return;
    }
    std::string bytes;
    for (const auto& line : reply.output) bytes += withLineEnd(line);
    // A scripted reply replaces the computation: a param-set! answered this way stores nothing.
    if (reply.text) {
        bytes += *reply.text;
        if (execution) execution->status = statusOf(*reply.text);
    } else {
        // Computed at once, even if a wait or gate queued above delays the bytes; the answer shows
        // the state at the time of the request.
        const Answer answer = compute(request, execution);
        bytes += answer.output + answer.reply;
    }
    bytes += kPrompt;
    steps.push_back(Step::write(std::move(bytes)));
}

CommandInterpreter::Answer CommandInterpreter::compute(const Request& request, Execution* execution)
{
    switch (request.verb) {
        case Verb::ParamRef:
            return read(request, false);
        case Verb::ParamGsv:
            return read(request, true);
        case Verb::ParamSet:
            return write(request);
        case Verb::Exec:
            return execute(request, execution);
        case Verb::Tree:
            return tree(request);
        default:
            break;
    }
    // A bare number is evaluated to itself, as the serial handshake's "0" line expects.
    if (request.text.front() != '(' && Literal::isValid(request.text, kTypeInteger)) return {"", request.text};
    // "(foo)" has a verb name and is an unknown command; "()" and "foo" are syntax errors.
    if (request.wellFormed) return {"", errorLine(errors::kUnknownCommand, "unknown command")};
    return {"", errorLine(errors::kSyntax, "syntax error")};
}

CommandInterpreter::Answer CommandInterpreter::read(const Request& request, bool setValue)
{
    if (!request.wellFormed || !trim(request.rest).empty()) return {"", errorLine(errors::kSyntax, "syntax error")};
    const std::size_t index = state_.presentIndex(request.path);
    const DeviceObject* object = state_.object(request.path);
    if (!object || object->kind != ObjectKind::Parameter)
        return {"", errorLine(errors::kUnknownObject, "unknown object '" + request.path + "'")};
    if (!ControllerState::canRead(*object, userLevel_))
        return {"", errorLine(errors::kNotReadable, "parameter not readable")};
    // index is valid here, because object() above found the same path through presentIndex().
    return {"", state_.literal(index, setValue, userLevel_)};
}

CommandInterpreter::Answer CommandInterpreter::write(const Request& request)
{
    if (!request.wellFormed) return {"", errorLine(errors::kSyntax, "syntax error")};
    const std::size_t index = state_.presentIndex(request.path);
    const DeviceObject* object = state_.object(request.path);
    if (!object || object->kind != ObjectKind::Parameter)
        return {"", errorLine(errors::kUnknownObject, "unknown object '" + request.path + "'")};
    // A compound parameter has no literal of its own and can be set only through its members.
    if (object->typeId == kTypeCompound || !ControllerState::canWrite(*object, userLevel_))
        return {"", errorLine(errors::kNotWritable, "parameter not writable")};
    const std::string value = trim(request.rest);
    if (!Literal::isValid(value, object->typeId, object->memberTypes))
        return {"", errorLine(errors::kInvalidValue, "invalid value")};
    state_.store(index, value);
    return {"", "0"};
}

// The first check that fails decides the error: syntax, existence, user level, number of
// arguments, then their values. Only after these do the configured output and the result come into
// play.
CommandInterpreter::Answer CommandInterpreter::execute(const Request& request, Execution* execution)
{
    auto fail = [&](int code, const std::string& text) {
        if (execution) execution->status = code;
        return Answer{"", errorLine(code, text)};
    };
    if (!request.wellFormed) return fail(errors::kSyntax, "syntax error");
    const DeviceObject* object = state_.object(request.path);
    if (!object || object->kind != ObjectKind::Command)
        return fail(errors::kUnknownObject, "unknown object '" + request.path + "'");
    // The user-level change must stay possible at every level.
    const bool userLevelChange =
        request.path == "change-ul" && object->argumentTypes == std::vector<int>{kTypeInteger, kTypeString};
    if (!userLevelChange && !ControllerState::canExecute(*object, userLevel_))
        return fail(errors::kNotExecutable, "command not executable");
    const std::vector<std::string> arguments = Literal::tokens(request.rest);
    if (arguments.size() != object->argumentTypes.size())
        return fail(errors::kArgumentCount, "wrong number of arguments");
    // Types from kTypeAtomic upwards are accepted without a check of the literal.
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (object->argumentTypes[i] < kTypeAtomic && !Literal::isValid(arguments[i], object->argumentTypes[i]))
            return fail(errors::kInvalidValue, "invalid value");

    std::string output;
    const CommandConfig* config = state_.findCommand(request.path);
    if (config)
        for (const auto& line : config->output) output += withLineEnd(line);
    // A handler takes precedence over a fixed result, and both over the built-in level change
    // below. It runs with the controller's lock held, so it must not call back into the
    // controller.
    if (config && config->handler) {
        std::string reply = config->handler(arguments);
        if (execution) execution->status = statusOf(reply);
        return {output, std::move(reply)};
    }
    if (config && config->result) return {output, *config->result};
    if (userLevelChange) {
        const long long level = std::strtoll(arguments[0].c_str(), nullptr, 10);
        std::string password;
        Literal::unquote(arguments[1], password);
        // The range is checked on the long long, before the cast: 4294967298 would otherwise be
        // cut to 2 in a 32-bit int.
        if (level < 0 || level > 4) return fail(errors::kInvalidValue, "invalid value");
        if (!state_.passwordAccepted(static_cast<int>(level), password))
            return fail(errors::kWrongPassword, "wrong password");
        // Changes the level of this connection only; the reply is the new level.
        userLevel_ = static_cast<int>(level);
        return {output, std::to_string(level)};
    }
    return {output, Literal::defaultFor(object->typeId)};
}

CommandInterpreter::Answer CommandInterpreter::tree(const Request& request)
{
    if (!request.wellFormed) return {"", errorLine(errors::kSyntax, "syntax error")};
    std::string output;
    // The listing goes out as output lines ahead of the reply "0"; an empty listing leaves just
    // the reply.
    for (const auto& line : state_.treeListing()) output += withLineEnd(line);
    return {output, "0"};
}

}  // namespace testpeer
