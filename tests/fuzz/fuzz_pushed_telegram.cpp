// Pushed telegrams of the monitoring line: the telegram parser over any
// line, and the whole handling of a pushed line by a subscription of a
// real, a string and a tuple parameter.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "monitor_req.h"
#include "param.h"
#include "system.h"
#include "telegram.h"

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "pushed telegram fuzzer: %s\n", what);
    std::abort();
}

const char *const description = R"(<?xml version="1.0"?>
<system name="fuzz" version="1.0">
  <xtypedef name="reading" is_atomic="true">
    <param name="index" type="integer"/>
    <param name="value" type="real"/>
    <param name="unit" type="string"/>
  </xtypedef>
  <module name="m">
    <param name="temp" type="real"/>
    <param name="label" type="string"/>
    <param name="reading" type="reading"/>
  </module>
</system>
)";

d_system &model()
{
    static d_system *system = [] {
        auto *s = new d_system(nullptr);
        std::istringstream input(description);
        if (s->load_model(input) != 0)
            fail("the fuzzer's description does not build");
        return s;
    }();
    return *system;
}

// The 24-character text of a time, as a controller writes it.
std::string stamp_text(const boost::posix_time::ptime &time)
{
    const auto date = time.date();
    const auto clock = time.time_of_day();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<int>(date.month()), static_cast<int>(date.day()), static_cast<int>(clock.hours()),
                  static_cast<int>(clock.minutes()), static_cast<int>(clock.seconds()),
                  static_cast<int>(clock.fractional_seconds() / 1000));
    return text;
}

bool inside(std::string_view part, std::string_view whole)
{
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const std::string line(reinterpret_cast<const char *>(data), size);
    const telegram_record record = parse_telegram(line);
    const bool invalid = record.kind == -2 && record.text == "Invalid telegram received: " + line;
    if (!invalid) {
        if (record.kind == 0 && !record.text.empty())
            fail("a value telegram carries a text");
        if (record.kind != 0 && record.text.empty())
            fail("an error telegram without text was accepted");
        if (record.name.empty() || !inside(record.name, line))
            fail("the name is empty or lies outside the line");
        if (record.kind == 0 && (record.value.empty() || !inside(record.value, line)))
            fail("the value is empty or lies outside the line");
        if (record.time.is_special())
            fail("an accepted telegram has no time");
        // The time stamp reads back as the same time.
        boost::posix_time::ptime again;
        if (!parse_timestamp(stamp_text(record.time), again) || again != record.time)
            fail("the time stamp does not read back");
        // A value telegram written from the record parses to the same record
        // (unless the value ends in white space, which the outer trim of
        // the rebuilt line would take - a blank can end the value only when
        // a backslash escapes it - or the name in a backslash, which would
        // escape the blank written after it).
        const char last = record.value.empty() ? 'x' : record.value.back();
        const bool trailing_space =
            last == ' ' || last == '\t' || last == '\n' || last == '\v' || last == '\f' || last == '\r';
        const bool name_escapes = !record.name.empty() && record.name.back() == '\\';
        if (record.kind == 0 && !trailing_space && !name_escapes) {
            const std::string rebuilt = "(" + stamp_text(record.time) + " '" + std::string(record.name) + " " +
                                        std::string(record.value) + ")\n";
            const telegram_record second = parse_telegram(rebuilt);
            if (second.kind != 0 || second.name != record.name || second.value != record.value ||
                second.time != record.time)
                fail("a rebuilt value telegram parses differently");
        }
    }

    // A subscription on a monitoring line takes the line as pushed.
    for (const char *path : {"temp", "label", "reading"}) {
        auto *param = dynamic_cast<d_param *>(model().find_child(path));
        if (param == nullptr)
            fail("the fuzzer's parameter is missing");
        param->set_cached(d_value());
        d_monitor_req sub(param, 100, 0.0);
        sub.polled = false;
        sub.on_reply(line);
        if (sub.state() != d_req_state::queued)
            fail("a pushed line left the subscription other than queued");
        const d_value &cached = param->cached_value();
        if (cached.type() != sub.result()->type() || cached.timestamp() != sub.result()->timestamp())
            fail("the cached value is not the result");
        if (invalid && cached.error_code() != -2)
            fail("an invalid line did not give -2");
        if (!invalid && record.kind == 0 && cached.error_info() == nullptr && cached.timestamp() != record.time)
            fail("a pushed value lost its time stamp");
        if (cached.type() == d_value::atomic && cached.tuple_payload()->size() != 3)
            fail("a pushed tuple has the wrong number of elements");
        if (d_monitor_req::last_update() == &sub)
            d_monitor_req::set_last_update(nullptr);
    }
    return 0;
}
