/*
 * Draws random valid and hostile actions and plays them through a scripted controller to the
 * program under soak. The constructor collects the paths to aim at, prepare sets a plausible
 * starting state, apply carries out one weighted action, and end chooses how a connection
 * finishes. Actions return an Event that describes what was done. Two of them last:
 * stickyPushError and vanish put an entry with a due time on undo_, and restore must be called
 * later to revert it. The seed fixes the random numbers, but the paths picked also depend on the
 * current subscriptions.
 */
#include "hostilemix.h"

#include "testpeer/literal.h"

#include <algorithm>
#include <climits>
#include <set>

namespace soak {

using testpeer::DeviceObject;
using testpeer::Line;
using testpeer::Literal;
using testpeer::ObjectKind;
using testpeer::Reply;
using testpeer::Verb;
using namespace std::chrono_literals;

namespace {

// Models the program builds device controls for.
const char* const kModels[] = {
    "1:DL-TA-SHG-servo 2:DL",
    "0:ZORF1-PDH1 1:DL*-TA*",
    "0:PDH1-PFD1 1:DL 2:DFB 3:WYN 4:DL-TA",
    "1:DPSS",
    "1:DL-motor-smc 2:DL-TA-eom",
    "0:ZORF1-ZORF2-mZORF3-PFD1-PFD2 1:DL-FHG 2:CBC",
    "1:DL-TA-SHG-wavemeter-opt_fiber 2:DL*-FA 3:OPO-servo 4:fiber",
    "0:PFD1-PFD2-PFD3-PFD4-PDH1-PDH2 1:DFB*-hfc",
    "",
};

// Models with conflicts, odd unit numbers or bytes no model has, and literals that are no string at all.
std::vector<std::string> invalidModels()
{
    // Quoted entries are string literals with doubtful content; the bare ones go out as they
    // stand, so they strain the reading of the literal itself before any model is looked at.
    std::vector<std::string> models = {
        Literal::quote("x:DL"),
        Literal::quote("1:DL 1:TA"),
        Literal::quote("1:"),
        Literal::quote("0:PDH"),
        Literal::quote("1:DL--TA-"),
        Literal::quote("1:WYNx 2:DPSS2 3:TAxyz"),
        Literal::quote("99999999999999999999:DL"),
        Literal::quote("0:ZORF-ZORF99999999999-PFD-1-PDH+2"),
        Literal::quote("5:DL 6:DL-TA 7:DFB 8:WYN 0:PDH1"),
        Literal::quote(std::string("1:DL\x01\x02\xff-\xfe\x80 0:\x7f")),
        Literal::quote("1:DL\n2:TA\r\n\t0:PDH1"),
        "42",
        "#t",
        "1.5e300",
        "&AAEC",
        "(1 \"DL\")",
        "",
        "\"unterminated",
    };
    // Grows to 4 + 2000 * 5 = 10004 characters, with unit 1 given 2001 times.
    std::string duplicates = "1:DL";
    for (int i = 0; i < 2000; ++i) duplicates += " 1:TA";
    models.push_back(Literal::quote(duplicates));
    // Here a single unit carries 20001 words: 4 + 20000 * 3 = 60004 characters.
    std::string words = "1:DL";
    for (int i = 0; i < 20000; ++i) words += "-TA";
    models.push_back(Literal::quote(words));
    return models;
}

// Used by garbageReplies as whole reply lines: error lines whose code is missing, not a number or
// too large for 64 bits, unbalanced literals, stray values and an empty line.
const char* const kGarbageLines[] = {
    "Error: busy",
    "Error:",
    "Error: -1",
    "Error: abc def",
    "Error: -99999999999999999999 overflow",
    "#<procedure>",
    "(((",
    ")",
    "\"unterminated",
    "&!!not base64",
    "#t #f 1 2",
    "",
};

}  // namespace

HostileMix::HostileMix(testpeer::ScriptedController& controller, std::uint64_t seed)
    : controller_(controller), random_(seed)
{
    for (const DeviceObject& object : controller_.model().objects()) {
        // Compound parameters are left out because validLiteral has no form for them. The model
        // must hold at least one other parameter, since pickPath falls back on this list without
        // checking that it is filled.
        if (object.kind == ObjectKind::Parameter && object.typeId != testpeer::kTypeCompound)
            parameters_.push_back(object.path);
        // At most one colon keeps the upper levels: "a" and "a:b" qualify, "a:b:c" does not.
        if (object.kind == ObjectKind::Subsystem && std::count(object.path.begin(), object.path.end(), ':') <= 1)
            subsystems_.push_back(object.path);
    }
}

int HostileMix::uniform(int low, int high)
{
    // Both ends are included, so callers that index a list pass its size minus 1, and low must not
    // exceed high.
    return std::uniform_int_distribution<int>(low, high)(random_);
}

double HostileMix::real(double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(random_);
}

void HostileMix::prepare()
{
    // The bound of size - 2 leaves out the last entry, the empty model: of nine entries, 0 to 7
    // can be drawn. A run therefore starts with a model that names devices.
    controller_.setValue("system-model", Literal::quote(kModels[uniform(0, std::size(kModels) - 2)]));
    controller_.setValue("fw-ver", Literal::quote("3.5.0"));
    controller_.setValue("serial-number", Literal::quote("SN-SOAK-0001"));
    controller_.setValue("system-label", Literal::quote("soak"));
}

std::chrono::milliseconds HostileMix::nextGap()
{
    return std::chrono::milliseconds(uniform(100, 900));
}

Event HostileMix::apply(Clock::time_point now)
{
    struct Choice {
        int weight;
        int id;
    };
    // The weights add up to 52, so id 5 (values) comes in 12 of 52 draws on average and id 0 in 5
    // of 52. A new action needs an entry here as well as a case in the switch below.
    static const Choice choices[] = {{5, 0}, {4, 1}, {4, 2},  {3, 3},  {2, 4},  {12, 5}, {6, 6},
                                     {2, 7}, {4, 8}, {2, 9}, {3, 10}, {3, 11}, {2, 12}};
    int total = 0;
    for (const Choice& c : choices) total += c.weight;
    int draw = uniform(0, total - 1);
    int id = 0;
    // Walks the table and takes each weight off the draw until the rest fits. A draw of 14 becomes
    // 9, 5 and 1 after the first three entries; 1 is below the weight 3, so id 3 is chosen. As the
    // draw is below the total, an entry is always found.
    for (const Choice& c : choices) {
        if (draw < c.weight) {
            id = c.id;
            break;
        }
        draw -= c.weight;
    }
    switch (id) {
        case 0: return model();
        case 1: return invalidModel();
        case 2: return garbageReplies();
        case 3: return lateReplies();
        case 4: return unsolicited();
        case 5: return values();
        case 6: return wrongTypedPush();
        case 7: return hugePush();
        case 8: return errorPush();
        case 9: return stickyPushError(now);
        case 10: return burst();
        case 11: return monitorGarbage();
        // Stands for id 12, the one id in the table without a case of its own.
        default: return vanish(now);
    }
}

std::vector<Event> HostileMix::restore(Clock::time_point now)
{
    std::vector<Event> done;
    // The iterator moves on by itself only past entries that are kept; for a reverted one, erase
    // returns the next position. Stepping on after an erase would skip an entry.
    for (auto it = undo_.begin(); it != undo_.end();) {
        if (it->due > now) {
            ++it;
            continue;
        }
        if (it->what == Undo::PushError) {
            controller_.clearPushError(it->path);
            done.push_back({"push-error-cleared", it->path});
        } else {
            controller_.setPresent(it->path, true);
            done.push_back({"object-back", it->path});
        }
        it = undo_.erase(it);
    }
    return done;
}

// A subscribed parameter most of the time (the program listens to those), otherwise any parameter.
std::string HostileMix::pickPath()
{
    // The set merges repeated subscriptions to one path, so each subscribed path has the same
    // chance.
    std::set<std::string> subscribed;
    for (const auto& subscription : controller_.subscriptions()) subscribed.insert(subscription.path);
    // 0 to 7 out of 0 to 9 pass, so a subscribed path is taken in 8 of 10 cases when there is one.
    if (!subscribed.empty() && uniform(0, 9) < 8) {
        auto it = subscribed.begin();
        std::advance(it, uniform(0, static_cast<int>(subscribed.size()) - 1));
        return *it;
    }
    return parameters_[static_cast<std::size_t>(uniform(0, static_cast<int>(parameters_.size()) - 1))];
}

const DeviceObject* HostileMix::parameter(const std::string& path) const
{
    const DeviceObject* object = controller_.model().find(path);
    // A subscribed path need not name a plain parameter in the model. Such a path gives nullptr,
    // which callers must check before they build a literal for it.
    return object && object->kind == ObjectKind::Parameter && object->typeId != testpeer::kTypeCompound ? object
                                                                                                      : nullptr;
}

std::string HostileMix::validLiteral(const DeviceObject& object)
{
    // Makes a literal for one simple type; the tuple below calls it once for each member.
    auto one = [this](int type) -> std::string {
        switch (type) {
            case testpeer::kTypeBoolean: return uniform(0, 1) ? "#t" : "#f";
            case testpeer::kTypeInteger: return std::to_string(uniform(-1000, 100000));
            case testpeer::kTypeReal: return Literal::real(real(-1000.0, 1000.0));
            case testpeer::kTypeString: return Literal::quote("soak " + std::to_string(uniform(0, 99999)));
            case testpeer::kTypeBinary: return Literal::binary(garbageBytes(64));
            default: return "0";
        }
    };
    // An atomic parameter is written as a tuple in the order of memberTypes: integer and boolean
    // give, for instance, "(5 #t)". Without members the result is "()".
    if (object.typeId != testpeer::kTypeAtomic) return one(object.typeId);
    std::string text = "(";
    for (std::size_t i = 0; i < object.memberTypes.size(); ++i) text += (i ? " " : "") + one(object.memberTypes[i]);
    return text + ")";
}

std::string HostileMix::wrongLiteral(const DeviceObject& object)
{
    // Mixes other types, numbers beyond the range of a double or a 64-bit integer
    // (-9223372036854775809 is one below the smallest), broken syntax and an empty literal.
    const std::vector<std::string> candidates = {
        "\"text\"", "#t", "&AAEC", "(1 2.5 \"x\")", "nan", "-inf", "1e999", "99999999999999999999999",
        "-9223372036854775809", "", "'symbol", ")(", "0x1F", "#f#t", "&", "()", "1.5", "17",
    };
    // Candidates that happen to be valid for the object are drawn again. The loop ends only if the
    // list holds at least one that is not, so keep the kinds varied when changing it.
    for (;;) {
        const std::string& literal = candidates[static_cast<std::size_t>(uniform(0, candidates.size() - 1))];
        if (!Literal::isValid(literal, object.typeId, object.memberTypes)) return literal;
    }
}

std::string HostileMix::hugeLiteral(std::string& what)
{
    // Each case also fills what with a short description, so that the event can name the size
    // without carrying the payload.
    switch (uniform(0, 4)) {
        case 0: {
            // Shifting by 20 turns MiB into bytes: a draw of 3 gives 3145728.
            const std::size_t size = static_cast<std::size_t>(uniform(1, 16)) << 20;
            what = "string of " + std::to_string(size >> 20) + " MiB";
            return "\"" + std::string(size, 'x') + "\"";
        }
        case 1: {
            const std::size_t size = static_cast<std::size_t>(uniform(1, 8)) << 20;
            what = "binary of " + std::to_string(size >> 20) + " MiB";
            return Literal::binary(std::string(size, '\x5a'));
        }
        case 2: {
            const int count = uniform(10000, 200000);
            what = "tuple of " + std::to_string(count) + " reals";
            std::string text = "(";
            // Builds "(0.5 1.5 2.5 ...)", with a space before every element but the first.
            for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::to_string(i) + ".5";
            return text + ")";
        }
        case 3: {
            const int digits = uniform(1000, 200000);
            what = "real of " + std::to_string(digits) + " digits";
            return "1." + std::string(static_cast<std::size_t>(digits), '7');
        }
        default: {
            // The brackets balance: a depth of 2 would give "((1))". The strain is on a reader
            // that recurses once per level.
            const int depth = uniform(1000, 100000);
            what = "tuple nested " + std::to_string(depth) + " deep";
            return std::string(static_cast<std::size_t>(depth), '(') + "1" +
                   std::string(static_cast<std::size_t>(depth), ')');
        }
    }
}

std::string HostileMix::garbageBytes(std::size_t maximum)
{
    // The length is drawn too, from 0 to maximum, so the result may be empty. The bytes take any
    // value, including zero and newline.
    std::string bytes(static_cast<std::size_t>(uniform(0, static_cast<int>(maximum))), '\0');
    for (char& c : bytes) c = static_cast<char>(uniform(0, 255));
    return bytes;
}

Event HostileMix::model()
{
    // Unlike prepare, this draws from the whole list, so the program can also be left with the
    // empty model.
    const std::string model = kModels[uniform(0, std::size(kModels) - 1)];
    controller_.setValue("system-model", Literal::quote(model));
    return {"model", "\"" + model + "\""};
}

Event HostileMix::invalidModel()
{
    const std::vector<std::string> models = invalidModels();
    const std::string& literal = models[static_cast<std::size_t>(uniform(0, models.size() - 1))];
    controller_.setValue("system-model", literal);
    // Literals over 60 bytes are cut to their first 40 plus the full size, which keeps the very
    // long models out of the event text.
    return {"invalid-model", literal.size() > 60 ? literal.substr(0, 40) + "... (" + std::to_string(literal.size()) +
                                                       " bytes)"
                                                 : literal};
}

Event HostileMix::garbageReplies()
{
    const int times = uniform(1, 8);
    Reply reply;
    std::string what;
    switch (uniform(0, 3)) {
        case 0:
            // what first holds the line to send and then its description, so the reply has to be
            // made between the two assignments.
            what = kGarbageLines[uniform(0, std::size(kGarbageLines) - 1)];
            reply = Reply::line(what);
            what = "reply line \"" + what + "\"";
            break;
        case 1:
            reply = Reply::line(std::string(static_cast<std::size_t>(uniform(1000, 1000000)), '9'));
            what = "reply line of " + std::to_string(reply.text->size()) + " digits";
            break;
        case 2:
            // The garbage is closed by a newline and a prompt, so it can pass for a finished
            // reply.
            reply = Reply::rawBytes(garbageBytes(2000) + "\n> ");
            what = "raw bytes and a prompt";
            break;
        default:
            // The normal reply is kept and only preceded by noise, one line of which looks like an
            // error.
            reply = Reply::normal().withOutput({garbageBytes(200), "Error: -5 output line", garbageBytes(200)});
            what = "garbage output lines before the reply";
            break;
    }
    controller_.script(Verb::Any, "", reply, times);
    return {"garbage-replies", std::to_string(times) + " x " + what};
}

Event HostileMix::lateReplies()
{
    const int times = uniform(1, 5);
    // One delay is drawn for the whole series: 3 replies at 2000 ms are each late by the same
    // amount.
    const int delay = uniform(200, 5000);
    controller_.script(Verb::Any, "", Reply::normal().after(std::chrono::milliseconds(delay)), times);
    return {"late-replies", std::to_string(times) + " x " + std::to_string(delay) + " ms"};
}

Event HostileMix::unsolicited()
{
    // The array is built in full before the index is drawn, so garbageBytes uses up random numbers
    // whichever text is sent.
    const std::string texts[] = {"\n> ", "Error: -7 unsolicited\n> ", "0\n> ", "#t\n", garbageBytes(500)};
    const std::size_t index = static_cast<std::size_t>(uniform(0, std::size(texts) - 1));
    controller_.sendRaw(Line::Command, texts[index]);
    // The garbage must stay the last entry, because the event recognises it by its index and names
    // it instead of quoting it.
    return {"unsolicited-reply", index == std::size(texts) - 1 ? "garbage bytes" : Literal::quote(texts[index])};
}

Event HostileMix::values()
{
    const int count = uniform(1, 20);
    // count is the number of tries: a path can come up twice, and system-model is passed over
    // because model and invalidModel handle it.
    for (int i = 0; i < count; ++i) {
        const std::string path = pickPath();
        if (const DeviceObject* object = parameter(path); object && path != "system-model")
            controller_.setValue(path, validLiteral(*object));
    }
    return {"values", std::to_string(count) + " parameters changed"};
}

Event HostileMix::wrongTypedPush()
{
    const std::string path = pickPath();
    const DeviceObject* object = parameter(path);
    if (!object) return {"wrong-typed-push", "none: " + path};
    const std::string literal = wrongLiteral(*object);
    controller_.pushLiteral(path, literal);
    return {"wrong-typed-push", path + " " + literal};
}

Event HostileMix::hugePush()
{
    const std::string path = pickPath();
    std::string what;
    // The type of the parameter plays no part here, so no lookup is needed and any path will do.
    const std::string literal = hugeLiteral(what);
    controller_.pushLiteral(path, literal);
    return {"huge-push", path + ": " + what};
}

Event HostileMix::errorPush()
{
    // Besides ordinary negative codes there are positive ones and both limits of int.
    const int codes[] = {-1, -3, -10, -13, -25, -9999, 1, 42, INT_MIN, INT_MAX};
    // Covers an empty text, a very long one, markup that a rich-text label would interpret, and
    // bytes that are not valid UTF-8. The event gives the size only.
    const std::string texts[] = {"", "sensor broken", std::string(100000, 'e'), "<b>rich</b> <img src=x>",
                                 "\xff\xfe\x01"};
    const std::string path = pickPath();
    const int code = codes[uniform(0, std::size(codes) - 1)];
    const std::size_t text = static_cast<std::size_t>(uniform(0, std::size(texts) - 1));
    controller_.pushError(path, code, texts[text]);
    return {"error-push", path + " " + std::to_string(code) + " (text " + std::to_string(texts[text].size()) +
                              " bytes)"};
}

Event HostileMix::stickyPushError(Clock::time_point now)
{
    const std::string path = pickPath();
    const int seconds = uniform(5, 30);
    controller_.setPushError(path, -10, "parameter not readable");
    // The error stays until restore is called at or after this time; with now at 100 s and a draw
    // of 12 it is due at 112 s.
    undo_.push_back({now + std::chrono::seconds(seconds), Undo::PushError, path});
    return {"push-errors", path + " for " + std::to_string(seconds) + " s"};
}

Event HostileMix::burst()
{
    std::vector<std::string> numeric;
    for (const auto& subscription : controller_.subscriptions()) {
        const DeviceObject* object = parameter(subscription.path);
        // Only integers and reals are gathered here; other types can still come through pickPath
        // when no such parameter is subscribed.
        if (object && (object->typeId == testpeer::kTypeReal || object->typeId == testpeer::kTypeInteger))
            numeric.push_back(subscription.path);
    }
    // unique removes only neighbouring duplicates, so the paths must be sorted first.
    std::sort(numeric.begin(), numeric.end());
    numeric.erase(std::unique(numeric.begin(), numeric.end()), numeric.end());
    const std::string path =
        numeric.empty() ? pickPath() : numeric[static_cast<std::size_t>(uniform(0, numeric.size() - 1))];
    const DeviceObject* object = parameter(path);
    std::vector<std::string> literals;
    // One burst in five is mixed.
    const bool mixed = uniform(0, 4) == 0;
    // In a mixed burst the indexes 3, 10, 17, 24, 31, 38 and 45 get a wrong literal, 7 of 50. If
    // the path names no plain parameter, the list stays empty.
    for (int i = 0; i < 50 && object; ++i)
        literals.push_back(mixed && i % 7 == 3 ? wrongLiteral(*object) : validLiteral(*object));
    const int milliseconds = uniform(1000, 3000);
    controller_.pushBurst(path, literals, 10000, std::chrono::milliseconds(milliseconds));
    return {"burst", "10000/s of " + path + " for " + std::to_string(milliseconds) + " ms" +
                         (mixed ? ", some wrong-typed" : "")};
}

Event HostileMix::monitorGarbage()
{
    const std::string stamp = Literal::timestamp(std::chrono::system_clock::now());
    // The first two texts have no newline and leave the line unfinished, so what follows runs into
    // them. The others that end in a newline are complete but malformed, or name a path or date
    // that cannot exist.
    const std::string texts[] = {
        "(" + stamp + " '" + pickPath(),  // half a telegram: the next one is glued to it
        "(Error -10 (" + stamp + " '",
        "garbage\n",
        "\n\n\n",
        "(" + stamp + " 'no:such:path 1)\n",
        "(2021-13-45T99:99:99.999Z '" + pickPath() + " 1)\n",
        std::string(1000, '(') + "\n",
        garbageBytes(2000),
    };
    const std::size_t index = static_cast<std::size_t>(uniform(0, std::size(texts) - 1));
    controller_.sendRaw(Line::Monitor, texts[index]);
    return {"monitor-garbage",
            index == std::size(texts) - 1 ? "garbage bytes" : Literal::quote(texts[index].substr(0, 80))};
}

Event HostileMix::vanish(Clock::time_point now)
{
    // An empty list must be caught here, since there would be no valid index to draw.
    if (subsystems_.empty()) return {"vanish", "none"};
    const std::string& path = subsystems_[static_cast<std::size_t>(uniform(0, subsystems_.size() - 1))];
    const int seconds = uniform(5, 30);
    controller_.setPresent(path, false);
    // The same path is stored for restore, which makes the subsystem present again 5 to 30 seconds
    // later.
    undo_.push_back({now + std::chrono::seconds(seconds), Undo::Present, path});
    return {"vanish", path + " for " + std::to_string(seconds) + " s"};
}

Event HostileMix::end(Ending& ending)
{
    // The default for the cases that break or stall the link; the two that expect the caller to
    // close set CloseNow instead.
    ending = Ending::LostConnection;
    // Cases 0 and 1 share a body, so a dropped command line comes in 2 of 10 draws and each other
    // ending in 1 of 10.
    switch (uniform(0, 9)) {
        case 0:
        case 1:
            controller_.drop(Line::Command);
            return {"end", "command line dropped"};
        case 2:
            controller_.drop(Line::Monitor);
            return {"end", "monitoring line dropped"};
        case 3: {
            const int requests = uniform(0, 20);
            controller_.dropAfterRequests(requests);
            return {"end", "command line dropped after " + std::to_string(requests) + " more requests"};
        }
        case 4: {
            // With so small a limit the cut can fall in the middle of a reply; 0 allows no further
            // bytes at all.
            const int bytes = uniform(0, 300);
            controller_.limitOutput(Line::Command, static_cast<std::size_t>(bytes));
            return {"end", "command line cut after " + std::to_string(bytes) + " more bytes"};
        }
        case 5: {
            // Pushes that use the bytes up, so the cut comes whatever the program has subscribed.
            const int bytes = uniform(0, 3000);
            // The limit is set before the burst starts, so the pushes count against it from the
            // first byte.
            controller_.limitOutput(Line::Monitor, static_cast<std::size_t>(bytes));
            controller_.pushBurst(pickPath(), {}, 1000, 5s);
            return {"end", "monitoring line cut after " + std::to_string(bytes) + " more bytes"};
        }
        case 6:
            controller_.script(Verb::Any, "", Reply::silence());
            return {"end", "every reply withheld"};
        case 7:
            // The bytes arrive but the prompt does not, so a reader that waits for the prompt gets
            // no further, though the line is not silent.
            controller_.script(Verb::Any, "", Reply::rawBytes("half a reply without prompt"));
            return {"end", "every reply without prompt"};
        case 8:
            ending = Ending::CloseNow;
            controller_.script(Verb::Any, "", Reply::silence());
            return {"end", "closed while every reply is withheld"};
        default: {
            ending = Ending::CloseNow;
            const std::string path = pickPath();
            // Used when the picked path names no plain parameter, so the burst still has something
            // to push.
            std::string literal = "1.0";
            if (const DeviceObject* object = parameter(path)) literal = validLiteral(*object);
            controller_.pushBurst(path, {literal}, 10000, 10s);
            return {"end", "closed during a burst of pushes"};
        }
    }
}

}  // namespace soak
