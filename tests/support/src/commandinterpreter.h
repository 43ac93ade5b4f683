#pragma once

// The controller's side of one command line: reads telegrams and input data, answers with output lines, a reply
// line and the prompt. Produces the bytes to write as steps; the session carries them out.

#include "controllerstate.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace testpeer {

struct Step {
    enum class Kind { Write, Wait, Close, Gate };
    Kind kind = Kind::Write;
    std::string bytes;
    Milliseconds delay{0};
    std::shared_ptr<const std::atomic<bool>> gate;

    static Step write(std::string bytes) { return {Kind::Write, std::move(bytes), Milliseconds(0), nullptr}; }
    static Step wait(Milliseconds delay) { return {Kind::Wait, {}, delay, nullptr}; }
    static Step close() { return {Kind::Close, {}, Milliseconds(0), nullptr}; }
    static Step held(std::shared_ptr<const std::atomic<bool>> gate)
    {
        return {Kind::Gate, {}, Milliseconds(0), std::move(gate)};
    }
};

class CommandInterpreter {
public:
    // echo: a serial line that echoes each line it receives, followed by "\r\n".
    CommandInterpreter(ControllerState& state, bool echo);

    // Takes received bytes and appends what to do to steps. Called with the controller's lock held.
    void feed(const std::string& bytes, std::vector<Step>& steps);

    int userLevel() const { return userLevel_; }
    int handshakes() const { return handshakes_; }
    bool closed() const { return closed_; }

    static std::string errorLine(int code, const std::string& text);

private:
    enum class Mode { Telegram, Base64Input, TextInput };

    struct Request {
        Verb verb = Verb::Other;
        std::string text;  // the whole telegram, trimmed
        std::string verbName;
        std::string path;
        std::string rest;  // what follows the name
        bool wellFormed = false;
    };

    struct Answer {
        std::string output;
        std::string reply;
    };

    void line(const std::string& raw, std::vector<Step>& steps);
    void telegram(const std::string& text, std::vector<Step>& steps);
    void finishExecution(std::vector<Step>& steps);
    void respond(const Request& request, const std::optional<Reply>& script, Execution* execution,
                 std::vector<Step>& steps);
    Answer compute(const Request& request, Execution* execution);
    Answer read(const Request& request, bool setValue);
    Answer write(const Request& request);
    Answer execute(const Request& request, Execution* execution);
    Answer tree(const Request& request);
    static Request parse(const std::string& text);

    ControllerState& state_;
    const bool echo_;
    int userLevel_;
    int handshakes_ = 0;
    bool closed_ = false;
    bool afterInterrupt_ = false;
    std::string buffer_;
    std::size_t scanned_ = 0;  // bytes of buffer_ known to hold no line end
    Mode mode_ = Mode::Telegram;
    TextInputEnd textEnd_ = TextInputEnd::HashLine;
    Request pending_;
    std::optional<Reply> pendingScript_;
    Execution pendingExecution_;
};

}  // namespace testpeer
