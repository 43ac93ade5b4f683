// The controller: its timers, the callbacks it installs and the events
// they post, SDK log lines as log records and the handling of discovery
// completions. Results of real requests are tested with the scripted
// controller in nexalconnection_test.cpp.

#include "nexaltestsupport.h"
#include "testpeer/deadline.h"

#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalevent.h>
#include <MelixNexal/nexalsystem.h>

#include <MelixMain/standardlogconfiguration.h>

#include <QSignalSpy>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <nexal.h>

using namespace melix;
using nexaltest::LogCapture;

namespace {

// The callbacks the controller installed, read back from the SDK.
struct InstalledCallbacks
{
    // The SDK is asked only through its setters, which hand back the callback they replace. Each
    // one is therefore swapped for null and put straight back, so the controller's installation is
    // the same afterwards. Between the two calls no callback of that kind is installed, so nothing
    // that should be reported may run there. The fields are a snapshot: a later initialize() or
    // deinitialize() does not change them.
    InstalledCallbacks()
    {
        request = d_set_req_callback(nullptr);
        d_set_req_callback(request);
        output = d_set_output_callback(nullptr);
        d_set_output_callback(output);
        comm = d_set_comm_callback(nullptr);
        d_set_comm_callback(comm);
        log = d_set_log_callback(nullptr);
        d_set_log_callback(log);
    }
    d_req_callback request;
    d_output_callback output;
    d_comm_callback comm;
    d_log_callback log;
};

// Keeps the thread each record was published on.
class ThreadRecordingHandler : public melix::LogMessageHandler
{
public:
    // Notes the thread this handler is called on, not the one the SDK logged from. Records without
    // the SDK prefix are skipped, so other messages cannot affect the thread check.
    void handle(melix::LogMessage &record) override
    {
        if (record.text().startsWith(QStringLiteral("(SDK-Log)")))
            threads.append(QThread::currentThread());
    }
    // One entry per SDK record, duplicates included; the pointers are only compared, never owned.
    QList<QThread *> threads;
};

} // namespace

TEST(NexalController, IsOneObjectWhoseTenMillisecondTimerRestsWhileNothingIsOpen)
{
    NexalController *controller = NexalController::instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(NexalController::instance(), controller);
    // A 10 ms timer while requests are open, and a zero-delay pass after
    // synchronous calls; with nothing open and nothing connected neither runs.
    const QList<QTimer *> timers = controller->findChildren<QTimer *>();
    ASSERT_EQ(timers.size(), 2);
    // The order of the children is not relied on: the interval tells the two timers apart. If
    // neither had 10 ms, the second would be taken as poll and the interval check below would
    // fail.
    QTimer *poll = timers.at(0)->interval() == 10 ? timers.at(0) : timers.at(1);
    QTimer *soon = poll == timers.at(0) ? timers.at(1) : timers.at(0);
    EXPECT_EQ(poll->interval(), 10);
    EXPECT_FALSE(poll->isSingleShot());
    EXPECT_EQ(soon->interval(), 0);
    EXPECT_TRUE(soon->isSingleShot());
    // Work done earlier on the shared controller may have left a timer running, so idleness is
    // waited for rather than expected at once.
    ASSERT_TRUE(nexaltest::waitFor([&] { return !poll->isActive() && !soon->isActive(); }));
    EXPECT_EQ(controller->sdkVersion(), QStringLiteral("2.3.0"));

    // Every SDK log line is reported: the threshold is 0.
    EXPECT_EQ(d_set_log_level(0), 0);

    const InstalledCallbacks callbacks;
    EXPECT_NE(callbacks.request, nullptr);
    EXPECT_NE(callbacks.output, nullptr);
    EXPECT_NE(callbacks.comm, nullptr);
    EXPECT_NE(callbacks.log, nullptr);
}

TEST(NexalController, DeinitializeRemovesTheCallbacksAndStopsServing)
{
    NexalController *controller = NexalController::instance();
    // This acts on the one controller that the other tests use too, so it has to be initialized
    // again before the test ends.
    controller->deinitialize();
    // Must be built after deinitialize(), because the constructor reads the callbacks at that
    // moment.
    const InstalledCallbacks removed;
    EXPECT_EQ(removed.request, nullptr);
    EXPECT_EQ(removed.output, nullptr);
    EXPECT_EQ(removed.comm, nullptr);
    EXPECT_EQ(removed.log, nullptr);
    for (QTimer *timer : controller->findChildren<QTimer *>())
        EXPECT_FALSE(timer->isActive());
    for (QSocketNotifier *notifier : controller->findChildren<QSocketNotifier *>())
        EXPECT_FALSE(notifier->isEnabled());

    // Puts the callbacks back for the tests that follow; without it their snapshots would hold
    // null pointers and calling through them would crash.
    controller->initialize();
    const InstalledCallbacks installed;
    EXPECT_NE(installed.request, nullptr);
    EXPECT_NE(installed.log, nullptr);
}

TEST(NexalController, SdkLogLinesBecomeRecordsAfterTheCallbackReturned)
{
    LogCapture log;
    const InstalledCallbacks callbacks;
    // Pairs an SDK level with the expected record level. Only 1 and 2 map to something milder than
    // an error; 4 and -1 stand for values outside the range 0 to 3 and must come out as errors as
    // well.
    const struct {
        int sdkLevel;
        int recordLevel;
    } cases[] = {
        // SDK level 0 carries its line errors (time-outs, lines that fail):
        // they must reach the user in normal mode, so they are errors.
        {0, melix::LogMessage::Error},
        {1, melix::LogMessage::Info},
        {2, melix::LogMessage::Warning},
        {3, melix::LogMessage::Error},
        {4, melix::LogMessage::Error},
        {-1, melix::LogMessage::Error},
    };
    for (const auto &c : cases) {
        const QString message = QStringLiteral("line at level %1: Communication timeout").arg(c.sdkLevel);
        // The UTF-8 buffer is a temporary that dies at the end of this statement, while the record
        // is read later. The callback must therefore copy the text and not keep the pointer.
        callbacks.log(c.sdkLevel, nullptr, nullptr, message.toUtf8().constData());
    }
    // Only posted so far: nothing runs inside the SDK's callback.
    EXPECT_TRUE(log.records().empty());

    ASSERT_TRUE(nexaltest::waitFor([&] { return log.records().size() >= 6; }));
    // The wait ends at six or more records; this check rejects a surplus and makes the indexing
    // below valid.
    ASSERT_EQ(log.records().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const melix::LogMessage &record = log.records()[i];
        EXPECT_EQ(record.level(), cases[i].recordLevel) << cases[i].sdkLevel;
        EXPECT_EQ(record.text(),
                  QStringLiteral("(SDK-Log) line at level %1: Communication timeout")
                      .arg(cases[i].sdkLevel));
        EXPECT_FALSE(record.isInternal());
    }
}

TEST(NexalController, SdkLineErrorsReachTheUserInNormalMode)
{
    // The program's normal configuration drops Debug records; the SDK's line
    // errors ("Communication timeout") must not be among them.
    LogCapture log;
    // The false selects normal mode. It is applied to the capture's own dispatcher before the
    // lines are sent, so both have to pass its filter.
    melix::applyStandardLogConfiguration(log.dispatcher, false);
    const InstalledCallbacks callbacks;
    callbacks.log(0, nullptr, nullptr, "Communication timeout");
    callbacks.log(1, nullptr, nullptr, "error telegram");
    ASSERT_TRUE(nexaltest::waitFor([&] { return log.records().size() >= 2; }));
    // Lets everything still queued arrive first, so that a third record posted late would be
    // counted by the size check below.
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[0].text(), QStringLiteral("(SDK-Log) Communication timeout"));
    EXPECT_EQ(log.records()[0].level(), melix::LogMessage::Error);
    EXPECT_EQ(log.records()[1].text(), QStringLiteral("(SDK-Log) error telegram"));
    EXPECT_EQ(log.records()[1].level(), melix::LogMessage::Info);
}

TEST(NexalController, SdkLogTextIsReadAsUtf8)
{
    LogCapture log;
    const InstalledCallbacks callbacks;
    // The literal is split after \x9f because a hex escape takes every hex digit that follows, and
    // the "e" would become part of it. The bytes c3 b6 and c3 9f are the UTF-8 forms of the two
    // non-ASCII letters expected below. The "%1" must survive unchanged, so the text may not end
    // up as a pattern for arg().
    callbacks.log(2, nullptr, nullptr, "Gr\xc3\xb6\xc3\x9f" "e 100%1");
    ASSERT_TRUE(nexaltest::waitFor([&] { return !log.records().empty(); }));
    EXPECT_EQ(log.records()[0].text(), QStringLiteral("(SDK-Log) Gr\u00f6\u00dfe 100%1"));
}

TEST(NexalController, ARealSdkLogLineArrivesOnTheGuiThread)
{
    LogCapture log;
    auto *threads = new ThreadRecordingHandler();
    log.dispatcher->addHandler(threads);
    d_object *sdk = d_system_new();
    const QByteArray xml = "<system name=\"x\"><module>"
                           "<param name=\"p\" type=\"no-such-type\"/></module></system>";
    // The parameter names a type that was never declared, so the build fails with -2 and the SDK
    // itself writes the log line, unlike the tests that call the callback directly.
    EXPECT_EQ(d_build_model_from_str(sdk, xml.constData()), -2);
    // The system is gone before the record is waited for, so the record must not depend on it.
    d_system_delete(sdk);

    const QString expected =
        QStringLiteral("(SDK-Log) Parameter 'p' has no previous declared type 'no-such-type'");
    ASSERT_TRUE(nexaltest::waitFor([&] { return !log.handler->withText(expected).empty(); }));
    EXPECT_EQ(log.handler->withText(expected)[0].level(), melix::LogMessage::Error);
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(threads->threads.isEmpty());
    for (QThread *thread : threads->threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST(NexalController, TrafficIsPostedToTheSystemAndBecomesItsSignals)
{
    LogCapture log;
    const InstalledCallbacks callbacks;
    NexalSystem system;
    QStringList order;
    QObject::connect(&system, &AbstractSystem::connectionActivity,
                     [&] { order << QStringLiteral("activity"); });
    QObject::connect(&system, &NexalSystem::plainDeviceCommunicationCommandLine,
                     [&](bool received, const QString &data) {
                         order << QStringLiteral("command %1 %2").arg(received).arg(data);
                     });
    QObject::connect(&system, &NexalSystem::plainDeviceCommunicationMonitoringLine,
                     [&](bool received, const QString &data) {
                         order << QStringLiteral("monitor %1 %2").arg(received).arg(data);
                     });

    const unsigned char sent[] = "(param-ref 'ul)\n";
    // Not a string: there is no terminating zero, so the length passed to the callback is the only
    // bound. The byte 0xe9 is not valid UTF-8 here and must be read as Latin-1, giving U+00E9.
    const unsigned char received[] = {'3', 0xe9, '\n', '>', ' ', 'x'};
    // The second argument chooses the line, 0 for command and 1 for monitoring; the third is the
    // direction, 0 for sent. The size is reduced by one to leave out the literal's terminating
    // zero.
    callbacks.comm(system.sdkObject(), 0, 0, sent, sizeof sent - 1);
    callbacks.comm(system.sdkObject(), 1, 1, received, 5); // the last byte is not part of it
    callbacks.comm(system.sdkObject(), 0, 7, received, 1); // any direction but 0 is "received"
    EXPECT_TRUE(order.isEmpty());

    ASSERT_TRUE(nexaltest::waitFor([&] { return order.size() >= 6; }));
    EXPECT_EQ(order, (QStringList{"activity", "command 0 (param-ref 'ul)\n", "activity",
                                  QStringLiteral("monitor 1 3\u00e9\n> "), "activity",
                                  "command 1 3"}));
    EXPECT_TRUE(log.records().empty());
}

// The bytes of a block (a pushed value may be megabytes) are carried and read
// as text only for a line somebody listens to; the activity is announced for
// every block.
TEST(NexalController, TrafficReachesTheReceiversOfItsLineOnly)
{
    const InstalledCallbacks callbacks;
    NexalSystem system;
    int activity = 0;
    QStringList shown;
    QObject::connect(&system, &AbstractSystem::connectionActivity, [&] { ++activity; });
    // The argument names the line, false for command and true for monitoring; the answer follows
    // from whether the matching signal has a receiver.
    EXPECT_FALSE(system.showsTraffic(false));
    EXPECT_FALSE(system.showsTraffic(true));
    QObject::connect(&system, &NexalSystem::plainDeviceCommunicationCommandLine,
                     [&](bool, const QString &data) { shown << QStringLiteral("command ") + data; });
    EXPECT_TRUE(system.showsTraffic(false));
    EXPECT_FALSE(system.showsTraffic(true));

    const unsigned char block[] = "(2024-05-06T07:08:09.000Z 'label \"caf\xe9\")\n";
    const int length = int(sizeof block) - 1;
    // Nobody listens to the monitoring line yet, so this block counts as activity only. That is
    // settled when the callback runs: the receiver connected further down, before delivery, does
    // not get it.
    callbacks.comm(system.sdkObject(), 1, 1, block, length);
    callbacks.comm(system.sdkObject(), 0, 1, block, length);
    // From now on the monitoring line has a receiver: the block posted
    // before reaches nobody, the next one reaches it.
    QObject::connect(&system, &NexalSystem::plainDeviceCommunicationMonitoringLine,
                     [&](bool, const QString &data) { shown << QStringLiteral("monitor ") + data; });
    EXPECT_TRUE(system.showsTraffic(true));
    callbacks.comm(system.sdkObject(), 1, 1, block, length);

    ASSERT_TRUE(nexaltest::waitFor([&] { return activity >= 3; }));
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(block), length);
    // Of three blocks only two show up: the second on the command line and the third on the
    // monitoring line.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("command ") + text, QStringLiteral("monitor ") + text}));
    EXPECT_EQ(activity, 3);
}

TEST(NexalController, TrafficOfASystemWithoutQtObjectIsAnInternalFatalError)
{
    LogCapture log;
    const InstalledCallbacks callbacks;
    // Created directly through the SDK, so no NexalSystem is attached to it that the traffic could
    // be posted to.
    d_object *bare = d_system_new();
    const unsigned char data[] = "x";
    callbacks.comm(bare, 0, 0, data, 1);
    d_system_delete(bare);

    // Read without waiting: unlike SDK log lines, this record is published before the callback
    // returns.
    const auto records = log.handler->withText(QStringLiteral("melix_nexal_system == NULL"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level(), melix::LogMessage::FatalError);
    EXPECT_TRUE(records[0].isInternal());
    EXPECT_TRUE(records[0].hasSource());
}

TEST(NexalController, DiscoveryErrorsAreOnlyDebugRecords)
{
    LogCapture log;
    NexalController *controller = NexalController::instance();
    QSignalSpy discovered(controller, &NexalController::systemDiscovered);
    // The event must be on the heap, since postEvent() takes ownership and deletes it after
    // delivery. The sign of the number picks the wording: -20 is reported as an error, 3 in the
    // next event as a warning.
    QCoreApplication::postEvent(
        controller, new FoundNexalSystemEvent(
                        nullptr, NexalRequestError(-20, QStringLiteral("No network interfaces detected"))));
    QCoreApplication::postEvent(
        controller, new FoundNexalSystemEvent(nullptr, NexalRequestError(3, QStringLiteral("odd"))));
    ASSERT_TRUE(nexaltest::waitFor([&] { return log.records().size() >= 2; }));

    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[0].level(), melix::LogMessage::Debug);
    EXPECT_EQ(log.records()[0].text(),
              QStringLiteral("Browse request error: ErrorNr.: -20 - ErrorMsg.: No network "
                             "interfaces detected"));
    EXPECT_EQ(log.records()[1].text(),
              QStringLiteral("Browse request error: WarningNr.: 3 - WarningMsg.: odd"));
    // A completion that carries an error must not announce a system.
    EXPECT_EQ(discovered.size(), 0);
}

TEST(NexalController, AFoundSystemIsWrappedOnceAndEmitted)
{
    NexalController *controller = NexalController::instance();
    QSignalSpy discovered(controller, &NexalController::systemDiscovered);
    d_object *found = d_system_new();

    // A default-constructed NexalRequestError means success. The event is delivered only inside
    // the wait below, so the spy cannot miss the signal.
    QCoreApplication::postEvent(controller, new FoundNexalSystemEvent(found, NexalRequestError()));
    ASSERT_TRUE(discovered.wait(testpeer::kDeadlineMs));
    auto *system = discovered.at(0).at(1).value<NexalSystem *>();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->sdkObject(), found);
    // Without a parent no other QObject deletes the wrapper, so whoever receives it has to; this
    // test does so at its end.
    EXPECT_EQ(system->parent(), nullptr);
    // User data is an untyped pointer, so the address of the NexalObject base is compared; the
    // address of the derived object need not be the same.
    EXPECT_EQ(d_object_user_data(found), static_cast<NexalObject *>(system));

    // The same SDK system found again keeps its Qt object.
    QCoreApplication::postEvent(controller, new FoundNexalSystemEvent(found, NexalRequestError()));
    ASSERT_TRUE(discovered.wait(testpeer::kDeadlineMs));
    EXPECT_EQ(discovered.at(1).at(1).value<NexalSystem *>(), system);
    // The signal's first argument, a number, must also be the same for both announcements.
    EXPECT_EQ(discovered.at(0).at(0).toUInt(), discovered.at(1).at(0).toUInt());

    // The wrapper owns the SDK system.
    delete system;
    bool listed = false;
    // A null parent starts the walk over the SDK's top-level objects. By now found points to a
    // deleted object, so it is only compared and never passed to the SDK.
    for (d_object *s = d_first_child(nullptr); s; s = d_next_child(s))
        listed = listed || s == found;
    EXPECT_FALSE(listed);
}
