/*
 * Serves one monitoring connection: it gathers bytes into lines, carries out the commands in them
 * and writes telegrams, either from one timer per watched path, on request or in bursts. An
 * accepted add stores a watch and starts a cycle in which schedule arms the timer and tick decides
 * whether to push and then schedules again. The controller's state, push mode and subscription
 * list are shared and used under impl_.mutex, while watches and bursts belong to the session.
 * Telegrams are built under the lock but written after it is released.
 */
#include "monitorsession.h"

#include "monitorcommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace testpeer {

namespace {

// Shortest interval the controller pushes at, so that a zero interval cannot flood the line.
constexpr int kMinimumIntervalMs = 10;

// A burst of pushes is written in slices of this length.
constexpr std::chrono::milliseconds kBurstSlice{10};

std::string now()
{
    return Literal::timestamp(std::chrono::system_clock::now());
}

std::string commandError(int code, const std::string& text)
{
    return ScriptedController::errorTelegram(now(), "COMMAND_ERROR", code, text);
}

}  // namespace

MonitorSession::MonitorSession(ScriptedController::Impl& impl, int number, boost::asio::posix::stream_descriptor stream)
    : Session(impl, Line::Monitor, number, std::move(stream)), userLevel_(impl.state.initialUserLevel)
{
}

// Bytes may bring part of a line or several lines at once. After "(remove 'a)\n(re" the first line
// is handled and "(re" stays in buffer_ for the next call. The loop also stops when handling a
// line closes the session.
void MonitorSession::received(const std::string& bytes)
{
    buffer_ += bytes;
    std::size_t start = 0;
    for (std::size_t end; !isClosed() && (end = buffer_.find('\n', start)) != std::string::npos; start = end + 1)
        handle(buffer_.substr(start, end - start));
    buffer_.erase(0, std::min(start, buffer_.size()));
}

void MonitorSession::handle(const std::string& line)
{
    // A blank line, including the lone "\r" of an empty CR LF line, is skipped without an error
    // telegram.
    if (line.find_first_not_of(" \t\r") == std::string::npos) return;
    const MonitorCommand command = MonitorCommand::parse(line);
    switch (command.kind) {
        case MonitorCommand::Kind::Invalid:
            write(commandError(command.code, command.problem));
            return;

        case MonitorCommand::Kind::Add: {
            std::string telegram;
            std::string key;
            bool known = false;
            {
                std::lock_guard<std::mutex> lock(impl_.mutex);
                const DeviceObject* object = impl_.state.object(command.path);
                // Only parameters can be watched. Any other path gets an error telegram and leaves
                // neither a subscription nor a watch behind.
                known = object && object->kind == ObjectKind::Parameter;
                if (known) {
                    auto& list = impl_.subscriptions;
                    // A repeated add for the same path on this connection updates the existing
                    // entry, so the list holds one entry per connection and path.
                    auto it = std::find_if(list.begin(), list.end(), [&](const Subscription& s) {
                        return s.connection == number() && s.path == command.path;
                    });
                    if (it == list.end()) it = list.insert(list.end(), Subscription{number(), command.path, 0, {}});
                    it->intervalMs = command.intervalMs;
                    it->threshold = command.threshold;
                    // Outside Manual mode the host gets the current value, or the error that
                    // stands for it, right after subscribing. In Manual mode the telegram stays
                    // empty and nothing is written here.
                    if (impl_.pushMode != PushMode::Manual)
                        telegram = impl_.telegramLocked(command.path, userLevel_, key);
                }
            }
            impl_.changed.notify_all();
            if (!known) {
                write(commandError(errors::kUnknownObject, "unknown object '" + command.path + "'"));
                return;
            }
            Watch& watch = watches_[command.path];
            if (watch.timer) watch.timer->cancel();
            // The subscription above keeps the interval as requested and only the timer uses the
            // raised one: an add with 0 is listed as 0 but ticks every 10 ms.
            watch.intervalMs = std::max(command.intervalMs, kMinimumIntervalMs);
            watch.threshold = command.threshold;
            // Cancelling the old timer does not stop a handler that is already queued with
            // success. The new generation makes tick drop such a leftover, which would otherwise
            // run a second cycle for the same path.
            watch.generation = ++generation_;
            watch.last.reset();
            watch.timer = std::make_shared<boost::asio::steady_timer>(executor());
            if (!telegram.empty()) {
                watch.last = key;
                write(telegram);
            }
            // Once ended has cleared watches_, the at() in schedule would throw, so a session
            // closed during the write must not be scheduled.
            if (!isClosed()) schedule(command.path);
            return;
        }

        case MonitorCommand::Kind::Remove: {
            auto it = watches_.find(command.path);
            // Removing a path that is not watched is ignored without an answer.
            if (it == watches_.end()) return;
            it->second.timer->cancel();
            watches_.erase(it);
            {
                std::lock_guard<std::mutex> lock(impl_.mutex);
                auto& list = impl_.subscriptions;
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [&](const Subscription& s) {
                                              return s.connection == number() && s.path == command.path;
                                          }),
                           list.end());
            }
            impl_.changed.notify_all();
            return;
        }

        case MonitorCommand::Kind::ChangeUserLevel: {
            int code = 0;
            std::string text;
            {
                std::lock_guard<std::mutex> lock(impl_.mutex);
                // The range is checked first, so passwordAccepted is asked only about levels 0 to
                // 4.
                if (command.level < 0 || command.level > 4) {
                    code = errors::kInvalidValue;
                    text = "invalid value";
                } else if (!impl_.state.passwordAccepted(command.level, command.password)) {
                    code = errors::kWrongPassword;
                    text = "wrong password";
                } else {
                    // userLevel_ governs what this session may read, while monitorLevel is the one
                    // value the controller reports for the monitoring line. With several
                    // connections it shows the latest accepted change.
                    userLevel_ = command.level;
                    impl_.monitorLevel = command.level;
                }
            }
            impl_.changed.notify_all();
            // A successful change of level is not answered; only a refusal produces a telegram.
            if (code != 0) write(commandError(code, text));
            return;
        }
    }
}

// Arms a single wait for a path that must be in watches_. The next wait is armed only after tick
// has done its work, so ticks of one watch cannot overlap.
void MonitorSession::schedule(const std::string& path)
{
    Watch& watch = watches_.at(path);
    watch.timer->expires_after(Milliseconds(watch.intervalMs));
    // The shared pointer keeps the session alive while the wait is pending, and the copied
    // generation ties the wait to the add that started it.
    auto self = shared_from_this();
    const unsigned generation = watch.generation;
    watch.timer->async_wait([this, self, path, generation](boost::system::error_code error) {
        if (error || isClosed()) return;
        tick(path, generation);
    });
}

void MonitorSession::tick(const std::string& path, unsigned generation)
{
    auto it = watches_.find(path);
    // The path may have been removed, or added again, since this wait was armed. In both cases
    // this cycle ends here.
    if (it == watches_.end() || it->second.generation != generation) return;
    std::string key;
    std::string telegram;
    PushMode mode;
    {
        std::lock_guard<std::mutex> lock(impl_.mutex);
        mode = impl_.pushMode;
        telegram = impl_.telegramLocked(path, userLevel_, key);
    }
    // Always ignores both changes and the threshold. Manual pushes nothing, yet the timer keeps
    // running, so a later switch of mode takes effect at the next tick.
    if (mode == PushMode::Always || (mode == PushMode::OnChange && moved(it->second, key))) {
        it->second.last = key;
        write(telegram);
    }
    if (!isClosed()) schedule(path);
}

// Decides whether a value differs enough from the last one pushed, not from the last one seen, so
// slow drift adds up. With threshold 0.5 and 1.0 pushed last, 1.3 is held back, but a following
// 1.6 is pushed because it is 0.6 away from 1.0.
bool MonitorSession::moved(const Watch& watch, const std::string& key)
{
    if (!watch.last) return true;
    if (*watch.last == key) return false;
    if (watch.threshold.empty()) return true;
    const auto threshold = Literal::number(watch.threshold);
    const auto current = Literal::number(key);
    const auto previous = Literal::number(*watch.last);
    // Text values and error keys have no numeric distance, so any difference counts. A threshold
    // of zero or less acts as if none had been given.
    if (!threshold || !current || !previous || *threshold <= 0) return true;
    return std::fabs(*current - *previous) >= *threshold;
}

// Writes the current value regardless of push mode, threshold or subscription. Remembering the key
// keeps the next OnChange tick from sending the same value again.
void MonitorSession::pushNow(const std::string& path)
{
    std::string key;
    std::string telegram;
    {
        std::lock_guard<std::mutex> lock(impl_.mutex);
        telegram = impl_.telegramLocked(path, userLevel_, key);
    }
    remember(path, key);
    write(telegram);
}

void MonitorSession::pushErrorNow(const std::string& path, int code, const std::string& text)
{
    // The error is not remembered, so the next tick still compares with the value pushed before
    // it.
    write(ScriptedController::errorTelegram(now(), path, code, text));
}

// Sends a literal without changing the controller's state. Since it is remembered as the last
// push, an OnChange tick compares the real value with it and sends that value if the difference is
// large enough.
void MonitorSession::pushLiteralNow(const std::string& path, const std::string& literal)
{
    remember(path, literal);
    write(ScriptedController::valueTelegram(now(), path, literal));
}

void MonitorSession::remember(const std::string& path, const std::string& key)
{
    if (auto it = watches_.find(path); it != watches_.end()) it->second.last = key;
}

void MonitorSession::startBurst(const std::string& path, const std::vector<std::string>& literals, int perSecond,
                                Milliseconds duration)
{
    auto burst = std::make_shared<Burst>();
    burst->path = path;
    burst->literals = literals;
    // Multiplying before dividing keeps the fraction until the end: 250 per second for 300 ms
    // gives 75 telegrams. The result is rounded down, so 1 per second for 500 ms gives none and
    // the burst ends in its first slice.
    burst->total = static_cast<std::size_t>(perSecond) * static_cast<std::size_t>(duration.count()) / 1000;
    burst->start = std::chrono::steady_clock::now();
    burst->duration = duration;
    burst->timer = std::make_shared<boost::asio::steady_timer>(executor());
    bursts_.push_back(burst);
    burstSlice(burst);
}

// Writes every telegram of the burst that is due by the end of the current slice, in one write, and waits for the
// next slice. The count follows the clock, so a slice that comes late makes up for the time lost.
void MonitorSession::burstSlice(const std::shared_ptr<Burst>& burst)
{
    using Clock = std::chrono::steady_clock;
    const auto elapsed = Clock::now() - burst->start;
    // Slices count from 1 and include the current one. After 25 ms this is 3, covering 30 ms; for
    // 75 telegrams in 300 ms, 7 are then due.
    const auto slices = elapsed / kBurstSlice + 1;
    const auto covered = std::min<Clock::duration>(kBurstSlice * slices, burst->duration);
    const auto due = static_cast<std::size_t>(static_cast<double>(burst->total) * covered.count() /
                                              std::max<Clock::rep>(burst->duration.count(), 1));
    std::string bytes;
    if (burst->sent < due) {
        const std::string stamp = now();
        std::string key;
        // Without literals the current value is read once per slice and repeated. With literals,
        // the running count picks the next one, so the cycle continues across slices instead of
        // restarting.
        if (burst->literals.empty()) {
            std::string telegram;
            {
                std::lock_guard<std::mutex> lock(impl_.mutex);
                telegram = impl_.telegramLocked(burst->path, userLevel_, key);
            }
            for (; burst->sent < due; ++burst->sent) bytes += telegram;
        } else {
            for (; burst->sent < due; ++burst->sent) {
                key = burst->literals[burst->sent % burst->literals.size()];
                bytes += ScriptedController::valueTelegram(stamp, burst->path, key);
            }
        }
        remember(burst->path, key);
        write(bytes);
    }
    if (burst->sent >= burst->total || isClosed()) {
        bursts_.erase(std::remove(bursts_.begin(), bursts_.end(), burst), bursts_.end());
        return;
    }
    // The expiry is measured from the start of the burst, not from now, so delays do not add up
    // from slice to slice.
    burst->timer->expires_at(burst->start + kBurstSlice * slices);
    auto self = shared_from_this();
    burst->timer->async_wait([this, self, burst](boost::system::error_code error) {
        if (error || isClosed()) return;
        burstSlice(burst);
    });
}

void MonitorSession::write(const std::string& telegram)
{
    enqueue({Step::write(telegram)});
}

// Cancelling makes the pending waits finish with an error and release their hold on the session.
// The subscriptions of this connection go as well, which lets waitForNoSubscription succeed after
// a disconnect.
void MonitorSession::ended()
{
    for (auto& entry : watches_) entry.second.timer->cancel();
    watches_.clear();
    for (auto& burst : bursts_) burst->timer->cancel();
    bursts_.clear();
    {
        std::lock_guard<std::mutex> lock(impl_.mutex);
        auto& list = impl_.subscriptions;
        list.erase(
            std::remove_if(list.begin(), list.end(), [&](const Subscription& s) { return s.connection == number(); }),
            list.end());
    }
    impl_.changed.notify_all();
}

}  // namespace testpeer
