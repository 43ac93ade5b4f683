#pragma once

// A scripted laser controller for tests: real TCP command and monitoring lines on loopback, a UDP discovery
// responder and a pseudo-terminal serial line, serving the object tree of a device description.
//
// Every public function is thread-safe; the servers run on a thread of their own between start() and stop().

#include "testpeer/devicemodel.h"
#include "testpeer/literal.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testpeer {

using Milliseconds = std::chrono::milliseconds;

// The error replies this controller gives on its own ("Error: <code> <text>").
namespace errors {
constexpr int kSyntax = -1;          // "syntax error": a line that is no telegram
constexpr int kUnknownCommand = -2;  // "unknown command": a telegram with an unknown verb
constexpr int kUnknownObject = -3;   // "unknown object '<name>'": no such parameter or command
constexpr int kNotReadable = -10;    // "parameter not readable" (user level)
constexpr int kNotWritable = -11;    // "parameter not writable" (read-only, compound, user level)
constexpr int kNotExecutable = -12;  // "command not executable" (user level)
constexpr int kInvalidValue = -13;   // "invalid value": a literal that does not fit the type
constexpr int kArgumentCount = -14;  // "wrong number of arguments"
constexpr int kWrongPassword = -15;  // "wrong password" (user-level change)
}  // namespace errors

constexpr std::uint16_t kDiscoveryPort = 60010;
constexpr const char* kPrompt = "\n> ";

enum class Line { Command, Monitor, Serial, Discovery };

// Which request a scripted reply answers.
enum class Verb { ParamRef, ParamGsv, ParamSet, Exec, Tree, Other, Any };

// A scripted answer. Without `text`, `raw`, `silent` and `drop` the request is carried out as usual, after `delay`
// and with `output` printed first. With `text` the request has no effect and `text` is the reply line.
struct Reply {
    std::vector<std::string> output;  // lines printed before the reply; "\n" is added where missing
    std::optional<std::string> text;  // the reply line (without line feed and prompt)
    Milliseconds delay{0};            // wait before anything is written (later requests queue behind it)
    bool silent = false;              // never answer this request
    bool drop = false;                // close the connection instead of answering
    std::optional<std::string> raw;   // write exactly these bytes instead of output, reply and prompt
    bool closeAfterRaw = false;       // close the connection after `raw`
    std::shared_ptr<const std::atomic<bool>> gate;  // when set, nothing is written before it holds true

    static Reply value(std::string literal);
    static Reply error(int code, const std::string& text);  // "Error: <code> <text>"
    static Reply line(std::string text);                    // any reply line, e.g. "Error: busy"
    static Reply normal();                                  // as the controller answers (combine with delay/output)
    static Reply silence();
    static Reply dropConnection();
    static Reply rawBytes(std::string bytes, bool closeAfter = false);

    Reply& withOutput(std::vector<std::string> lines);
    Reply& after(Milliseconds wait);
    // Holds the answer (after `delay`) until the test sets `open`; later requests on the line queue behind it.
    Reply& heldUntil(std::shared_ptr<const std::atomic<bool>> open);
};

// How a line treats new connections.
enum class AcceptMode {
    Serve,  // speak the protocol
    Close,  // accept and close at once
    Hold,   // accept and neither read nor write
};

// What the command line sends when a connection is accepted.
struct Greeting {
    std::string banner;  // printed before the prompt
    bool prompt = true;  // send "\n> "
    Milliseconds delay{0};
};

// When subscribed values are pushed on the monitoring line.
enum class PushMode {
    OnChange,  // at "(add", then at every interval tick when the value moved by the threshold (any change
               // for non-numeric types, and for a threshold of 0)
    Always,    // at "(add" and at every interval tick
    Manual,    // only when the test calls push()/pushError()
};

// How text input data of a command execution ends.
enum class TextInputEnd {
    HashLine,  // at a line holding only "#" (the default)
    OneLine,   // after one line
    None,      // the command reads no input data
};

struct DiscoveryIdentity {
    std::string serialNumber = "SN-TEST-0001";
    std::string firmwareVersion = "1.0.0";
    std::string protocolVersion = "1.0";
    std::string systemType = "KYR pro";
    std::string systemModel = "1:DL*";
    std::string systemLabel = "test controller";
    int xmlProviderPort = 0;
    std::string ipAddress;  // empty: the address the controller listens on
    int commandPort = -1;   // -1: the command port the controller listens on
    int monitorPort = -1;   // -1: the monitoring port (0 when there is no monitoring line)
    int fieldCount = 10;    // how many of the ten fields the reply carries (the first n)
};

struct Execution {
    std::string path;
    std::string arguments;  // the argument text as received
    std::vector<std::string> argumentTokens;
    std::string input;      // input data, base64 decoded where the command reads base64
    std::string inputText;  // input data as received, terminator included
    int status = 0;         // 0, or the error code the controller answered
};

struct Subscription {
    int connection = 0;  // number of the monitoring connection (1 = the first accepted)
    std::string path;
    int intervalMs = 0;
    std::string threshold;  // empty when the "(add" telegram gave none
};

struct ControllerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t commandPort = 0;  // 0: chosen by the system
    std::uint16_t monitorPort = 0;
    bool monitorLine = true;          // listen for the monitoring line
    bool discovery = false;           // answer "whoareyou?" datagrams
    std::uint16_t discoveryPort = 0;  // 0: chosen by the system; kDiscoveryPort for the standard port
    std::string discoveryAddress;     // bind address; empty: host ("0.0.0.0" also hears broadcasts)
    bool serial = false;              // open a pseudo-terminal pair and serve its master side
    bool serialEcho = true;           // echo every received line with "\r\n" on the serial line
    int initialUserLevel = 3;         // user level of every new connection
};

class ScriptedController {
public:
    explicit ScriptedController(DeviceModel model, ControllerOptions options = {});
    ~ScriptedController();
    ScriptedController(const ScriptedController&) = delete;
    ScriptedController& operator=(const ScriptedController&) = delete;

    // The realistic description that comes with the tests.
    static std::string testDescriptionPath();

    void start();  // opens the ports and starts the thread; throws std::runtime_error when a port cannot be opened
    void stop();   // closes every connection and joins the thread; safe to call twice

    std::uint16_t commandPort() const;
    std::uint16_t monitorPort() const;    // 0 without monitoring line
    std::uint16_t discoveryPort() const;  // 0 without discovery
    std::string serialPath() const;       // slave side of the pseudo terminal, empty without serial line
    const DeviceModel& model() const;

    // ---- values -----------------------------------------------------------------------------------------
    // Parameters hold value literals as they travel on the lines, unchecked; unknown paths and compound nodes
    // throw std::invalid_argument. The user-level parameter "ul" always reads as the asking connection's level.
    void setValue(const std::string& path, const std::string& literal);     // current value (param-ref)
    void setSetValue(const std::string& path, const std::string& literal);  // set value (param-gsv)
    std::string value(const std::string& path) const;
    std::string setValueOf(const std::string& path) const;
    // Removes an object (and everything below it) from the device: the tree listing omits it and requests
    // for it get "unknown object".
    void setPresent(const std::string& path, bool present);
    // Lines of the "(tree)" listing instead of the computed one; nullopt returns to the computed listing.
    void setTreeListing(std::optional<std::vector<std::string>> lines);

    // ---- scripted replies ------------------------------------------------------------------------------
    // The newest matching script answers; an empty path matches every path. times < 0: for ever.
    void script(Verb verb, const std::string& path, Reply reply, int times = -1);
    void clearScripts();
    // Normal results of a command execution: the reply literal and the output printed before it.
    void setCommandResult(const std::string& path, const std::string& literal);
    void setCommandOutput(const std::string& path, std::vector<std::string> lines);
    // Output bytes encoded as the command's output encoding says (base64: one line), printed before the reply.
    void setCommandOutputBytes(const std::string& path, const std::string& bytes);
    // A reply computed from the arguments of each execution that passed the controller's checks (level, argument
    // count and types): the handler gets the argument tokens as received and returns the reply line, a value
    // literal (for example Literal::binary(bytes)) or "Error: <code> <text>". It takes precedence over
    // setCommandResult; output lines are printed before its reply as usual. It runs on the controller's thread
    // with the controller's lock held, so it must not call this controller. An empty handler removes it.
    using CommandHandler = std::function<std::string(const std::vector<std::string>& arguments)>;
    void setCommandHandler(const std::string& path, CommandHandler handler);
    void setTextInputEnd(const std::string& path, TextInputEnd end);
    std::vector<Execution> executions() const;
    bool waitForExecutions(std::size_t count, Milliseconds timeout) const;

    // ---- user level ------------------------------------------------------------------------------------
    // A level with a password needs it for "change-ul" on both lines; levels without one are granted freely.
    void setPassword(int level, const std::string& password);
    int commandUserLevel() const;  // of the command (or serial) connection that received data last
    int monitorUserLevel() const;  // of the monitoring connection that changed its level last

    // ---- connections -----------------------------------------------------------------------------------
    void setGreeting(Greeting greeting);
    void setAcceptMode(Line line, AcceptMode mode);
    // Closes every connection of the line now; closing the serial line closes its master side for good.
    void drop(Line line);
    // The request after the next n ones closes its command (or serial) line instead of being answered; every
    // non-blank line outside input data counts, the serial handshake's "0" line too. n < 0 switches it off.
    void dropAfterRequests(int requests);
    void limitOutput(Line line, std::size_t bytes);     // write only n more bytes on the line, then close it
    void limitInput(Line line, std::size_t bytes);      // take only n more received bytes on the line, then close it
    void sendRaw(Line line, const std::string& bytes);  // on every open connection of the line
    int connectionCount(Line line) const;               // accepted so far
    int openConnections(Line line) const;
    bool waitForConnections(Line line, int count, Milliseconds timeout) const;
    bool waitForClosed(Line line, Milliseconds timeout) const;  // until no connection of the line is open

    // ---- monitoring line -------------------------------------------------------------------------------
    void setPushMode(PushMode mode);
    void push(const std::string& path);  // a value telegram of the current value on every monitoring connection
    void pushError(const std::string& path, int code, const std::string& text);
    // A value telegram of the path carrying this literal, whatever it is (another type, megabytes, no literal at
    // all), on every monitoring connection; the stored value stays as it is. In OnChange mode a subscription's
    // next tick finds the stored value moved away from what was pushed and pushes it again.
    void pushLiteral(const std::string& path, const std::string& literal);
    // Pushes perSecond value telegrams a second of the path for the given time on every monitoring connection
    // open now, cycling through literals (the current value each time when the list is empty), in slices every
    // 10 ms, each slice written at once; returns at once. A slice that falls behind is caught up in the next one,
    // so the line carries perSecond * duration telegrams in all unless it closes first.
    void pushBurst(const std::string& path, std::vector<std::string> literals, int perSecond, Milliseconds duration);
    // Makes every push of the path an error telegram until cleared.
    void setPushError(const std::string& path, int code, const std::string& text);
    void clearPushError(const std::string& path);
    std::vector<Subscription> subscriptions() const;
    bool waitForSubscription(const std::string& path, Milliseconds timeout) const;
    bool waitForNoSubscription(const std::string& path, Milliseconds timeout) const;
    static std::string valueTelegram(const std::string& timestamp, const std::string& path, const std::string& literal);
    static std::string errorTelegram(const std::string& timestamp, const std::string& path, int code,
                                     const std::string& text);

    // ---- discovery -------------------------------------------------------------------------------------
    void setDiscoveryIdentity(DiscoveryIdentity identity);
    // Datagrams sent for each query instead of the identity reply (several, malformed, short ...).
    void setDiscoveryReplies(std::optional<std::vector<std::string>> datagrams);
    void setDiscoverySilent(bool silent);
    int discoveryQueries() const;  // "whoareyou?" datagrams received
    bool waitForDiscoveryQueries(int count, Milliseconds timeout) const;
    std::string discoveryReply() const;  // the reply telegram as it would be sent now
    static std::string formatDiscoveryReply(const std::vector<std::string>& fields);

    // ---- serial line -----------------------------------------------------------------------------------
    int serialHandshakes() const;  // connect handshakes (0x03 0x12) seen on the serial line

    // ---- traffic ---------------------------------------------------------------------------------------
    std::string received(Line line) const;  // every byte received on the line, all connections in order
    std::string sent(Line line) const;      // every byte written on the line, once the write is done
    void clearTraffic();
    bool waitForReceived(Line line, const std::string& text, Milliseconds timeout) const;
    bool waitForSent(Line line, const std::string& text, Milliseconds timeout) const;
    // Polls the condition (never under the controller's lock) until it holds or the time is up.
    bool waitFor(const std::function<bool()>& condition, Milliseconds timeout) const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace testpeer
