// The meter device against the stand-in vendor library, loaded through the
// program's loader from the library path CTest sets: the connect sequence and
// its failures, notifications from the library's own thread, channel
// switching, disconnect and the probe.

#include <Wavemeter/wavemeterdevice.h>
#include <Wavemeter/wavemeterexceptions.h>
#include <Wavemeter/wavemeterfactory.h>

#include "debugcapture.h"
#include "testpeer/deadline.h"
#include "wavemeterstandin/control.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using wavemeterstandin::Call;
using wavemeterstandin::kAnyKey;

// "ordinal(int, int, ...)" of a call, reals left out; "+text" when a command
// text was passed.
std::string describe(const Call &call)
{
    // A call of ordinal 42 with the integer 0 gives "42(0)", one without integers gives "5()", and
    // the start command gives "129(82,0,60000,1)+text".
    std::string text = std::to_string(call.ordinal) + "(";
    for (std::size_t i = 0; i < call.ints.size(); ++i)
        text += (i ? "," : "") + std::to_string(call.ints[i]);
    text += ")";
    if (call.hasText)
        text += "+text";
    return text;
}

// Keeps the order of the calls, so a test can compare a whole sequence at once.
std::vector<std::string> describe(const std::vector<Call> &calls)
{
    std::vector<std::string> result;
    for (const Call &call : calls)
        result.push_back(describe(call));
    return result;
}

// For tests that care about one function of the library and not about what is called around it.
std::vector<std::string> callsOf(const std::vector<Call> &calls, int ordinal)
{
    std::vector<std::string> result;
    for (const Call &call : calls) {
        if (call.ordinal == ordinal)
            result.push_back(describe(call));
    }
    return result;
}

// The what() of the exception the call raises; empty when it raises none.
std::string raisedBy(const std::function<void()> &call)
{
    // The text is copied into the result before the exception object goes away. Anything not
    // derived from std::exception passes through and fails the test.
    try {
        call();
    } catch (const std::exception &error) {
        return error.what();
    }
    return {};
}

// The values are those the control answers after reset(). The connect test compares the complete
// list, so the order and the padding of the labels to eleven characters both count.
const QStringList kInformationLines = {
    "       Type: 5",   "   Channels: 8",    "    Version: 1234",
    "   Software: 5678", "Compilation: 910", "    Servers: 1",
    QString::fromUtf8("Current temperature within optical unit: 23.5 °C"),
    "Current inner air pressure within optical unit: 1013.25 mbar"};

// The library and its control outlive a single test, so the fixture resets them before and after
// each one. The debug capture is a member and therefore starts empty with each test.
class WavemeterDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control = wavemeterstandin::control();
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks the pointer again.
        ASSERT_NE(control, nullptr) << "the stand-in libwlmData.so is not on the library path "
                                       "(run the tests through ctest, which sets LD_LIBRARY_PATH)";
        control->reset();
    }

    void TearDown() override
    {
        if (control) {
            // Notifications still under way on the library's thread must finish first, or they
            // would run against the reset state or into the next test.
            control->waitIdle(5000);
            control->reset();
        }
    }

    // Delivers the notifications on the library's thread and waits for them.
    void notify(std::initializer_list<int> codes)
    {
        // Once this returns, slots connected directly, QSignalSpy among them, have run, so counts
        // can be read at once. Queued slots have not, as no event loop runs here. A failed ASSERT
        // leaves only this helper, not the calling test.
        for (int code : codes)
            control->notify(code);
        ASSERT_TRUE(control->waitIdle(5000));
    }

    wavemeterstandin::Control *control = nullptr;
    DebugCapture debug;
};

} // namespace

TEST_F(WavemeterDeviceTest, ConnectToARunningServer)
{
    // The arguments are the server program, the data file and whether a background measurement is
    // allowed. With both paths empty the device can only use a server that is already running.
    WavemeterDevice device(QString(), QString(), false);
    EXPECT_TRUE(control->calls().empty()) << "the constructor calls nothing";
    device.connectMeter();

    QStringList expectedLines{"Searching for WLM server..."};
    expectedLines << kInformationLines << "Using existing blackbody + ccd characteristics"
                  << "HighFiness Wavelength Meter application software is running";
    EXPECT_EQ(debug.debugLines(), expectedLines);
    // The order is part of the contract: 1(-1,...) looks for a server, 42(0) stops the
    // measurement, 87(1) turns on switcher mode, 136(0) asks for a stored background, 42(2) starts
    // measuring. The callback is registered last, by 1(1,4,1,0), so a failure before that leaves
    // none installed.
    const std::vector<std::string> expectedCalls{
        "1(-1,0,0,0)", "2(0)",   "2(0)",  "128(0)", "2(1)",  "2(2)",        "2(3)", "79(0)",
        "5()",         "134()",  "42(0)", "87(1)",  "136(0)", "42(2)",      "1(1,4,1,0)"};
    EXPECT_EQ(describe(control->calls()), expectedCalls);
    EXPECT_TRUE(control->notificationInstalled());

    // No 109 call appears in the sequence above, so this first selection of channel 1 is kept in
    // the device alone.
    EXPECT_TRUE(device.channel(1)->isEnabled());
    for (int number = 2; number <= 8; ++number)
        EXPECT_FALSE(device.channel(number)->isEnabled()) << number;

    control->clearCalls();
    // 1(1,1,0,0) takes the callback out again; a missing 42(0) and 129 show that the server is
    // left measuring.
    device.disconnectMeter();
    EXPECT_EQ(describe(control->calls()), std::vector<std::string>{"1(1,1,0,0)"})
        << "a server that ran before is neither stopped nor ended";
    EXPECT_FALSE(control->notificationInstalled());
}

TEST_F(WavemeterDeviceTest, ChannelsAreTheEightOfTheDevice)
{
    WavemeterDevice device(QString(), QString(), false);
    EXPECT_EQ(device.channelCount(), 8);
    // Channel numbers run from 1 to 8, and a number on either side gives null instead of a
    // neighbouring channel.
    EXPECT_EQ(device.channel(0), nullptr);
    EXPECT_EQ(device.channel(9), nullptr);
    ASSERT_NE(device.channel(8), nullptr);
    EXPECT_EQ(device.channel(8)->number(), 8);
    // The same object comes back each time, so signal connections made through one lookup hold for
    // later ones.
    EXPECT_EQ(device.channel(8), device.channel(8));

    // The key of a set result is matched with the call's first integer, here the channel 8 in
    // "88(8,1,0)". The period can be asked without a connect.
    control->setResult(88, 8, 250);
    EXPECT_EQ(device.channel(8)->periodMs(), 250);
    EXPECT_EQ(callsOf(control->calls(), 88), std::vector<std::string>{"88(8,1,0)"});

    // A channel of no device asks nothing of the library.
    WavemeterDeviceChannel loose(nullptr, 3);
    control->clearCalls();
    loose.enable();
    EXPECT_TRUE(loose.isEnabled());
    EXPECT_EQ(loose.periodMs(), 0);
    EXPECT_TRUE(control->calls().empty());
}

TEST_F(WavemeterDeviceTest, StartingTheServerProgram)
{
    struct Case
    {
        double result;
        bool started;
    };
    // Of these answers only 1 and 65 (64 + 1) count as started. 3 contains the 1 as well and still
    // fails, so testing the lowest bit alone would be wrong.
    const Case cases[] = {{1, true}, {65, true}, {0, false}, {2, false}, {64, false}, {3, false}};
    for (const Case &c : cases) {
        // Results set for one case stay in force until a reset, so each case starts from the
        // defaults.
        control->reset();
        control->setResult(1, -1, 0); // no server instance runs
        control->setResult(129, 82, c.result);
        debug.clear();
        // The device is held by pointer so that the failure branch can destroy it early and look
        // at the calls its destructor makes. The path has a blank and a letter outside ASCII on
        // purpose.
        auto device = std::make_unique<WavemeterDevice>(QString::fromUtf8("/opt/wlm/Server Ä.exe"),
                                                        QString(), false);
        const std::string raised = raisedBy([&] { device->connectMeter(); });

        const std::vector<Call> calls = control->calls();
        ASSERT_GE(calls.size(), 2u);
        // calls[0] is the search for a running server, so the start command comes second.
        const Call &start = calls[1];
        EXPECT_EQ(describe(start), "129(82,0,60000,1)+text");
        // The quotes keep the blank from splitting the path, and the letter arrives as its two
        // UTF-8 bytes. An empty data file name is passed as "." in both options.
        EXPECT_EQ(start.text, "\"/opt/wlm/Server \xC3\x84.exe\" StartByFileDataOnError -p\".\" "
                              "CloseToFileData -p\".\"");
        EXPECT_TRUE(debug.contains("Starting new instance of WLM server..."));
        if (c.started) {
            EXPECT_EQ(raised, "") << c.result;
            // Only the calls of the disconnect are wanted: callback out, measurement stopped, then
            // the server ended, in that order.
            control->clearCalls();
            device->disconnectMeter();
            EXPECT_EQ(describe(control->calls()),
                      (std::vector<std::string>{"1(1,1,0,0)", "42(0)", "129(19,0,-1,1)"}))
                << "the server this device started is stopped and ended";
            control->clearCalls();
            // After the first disconnect the device no longer counts the server as its own, so a
            // repeat only removes the callback.
            device->disconnectMeter();
            EXPECT_EQ(describe(control->calls()), std::vector<std::string>{"1(1,1,0,0)"});
        } else {
            EXPECT_EQ(raised, "Failed to start WLM software") << c.result;
            EXPECT_TRUE(debug.contains(QStringLiteral("ControlWLMEx returned error code %1").arg(c.result)));
            EXPECT_EQ(calls.size(), 2u) << "nothing after the failed start";
            control->clearCalls();
            device.reset();
            // A server that failed to start must not be ended either; 129 is the function for
            // both.
            EXPECT_TRUE(callsOf(control->calls(), 129).empty());
        }
    }
}

TEST_F(WavemeterDeviceTest, DataFileIsPassedQuoted)
{
    control->setResult(1, -1, 0);
    WavemeterDevice device(QStringLiteral("server"), QStringLiteral("/data/meter.smd"), false);
    device.connectMeter();
    const std::vector<Call> calls = control->calls();
    ASSERT_GE(calls.size(), 2u);
    // The name goes into both options, the one for starting and the one for closing, and is quoted
    // even without a blank in it.
    EXPECT_EQ(calls[1].text, "\"server\" StartByFileDataOnError -p\"/data/meter.smd\" "
                             "CloseToFileData -p\"/data/meter.smd\"");
}

TEST_F(WavemeterDeviceTest, NoServerAndNoProgramRaisesNotRunning)
{
    control->setResult(1, -1, 0);
    // With a null parent the unique_ptr is the sole owner. The factory itself makes a library
    // call, which is cleared before the connect is looked at.
    std::unique_ptr<WavemeterDevice> device(createWavemeterDevice(nullptr));
    ASSERT_NE(device, nullptr);
    control->clearCalls();
    EXPECT_EQ(raisedBy([&] { device->connectMeter(); }), "WLM software not running");
    // The search is the only call: without a program to start, the connect gives up at once.
    EXPECT_EQ(describe(control->calls()), std::vector<std::string>{"1(-1,0,0,0)"});
    EXPECT_EQ(debug.debugLines(), QStringList{"Searching for WLM server..."});
}

TEST_F(WavemeterDeviceTest, RefusalsDuringConnect)
{
    struct Case
    {
        const char *name;
        // Ordinal, key and answer of the results to set before the connect.
        std::vector<std::tuple<int, int, double>> results;
        bool backgroundAllowed;
        const char *raised; // empty: the connect completes
        QStringList lines;  // must be among the debug lines
        QStringList absent; // must not be among them
        bool installed;
    };
    const QString temperature = QString::fromUtf8("Current temperature within optical unit: 23.5 °C");
    const QString pressure = "Current inner air pressure within optical unit: 1013.25 mbar";
    // Two kinds of refusal are told apart. A missing temperature or pressure, a refused switcher
    // mode and a forbidden background measurement only change the output, and the connect
    // completes. A refused version query, stop, background measurement, start or callback raises
    // an error and leaves no callback installed. In the last case key 1 hits the registration
    // only, as the search for the server uses key -1.
    const std::vector<Case> cases = {
        {"no server instance", {{2, 0, -5}}, false, "Error accessing WLM",
         {"There is no corresponding Wavelength Meter server instance active. init"}, {"       Type: -5"}, false},
        {"temperature -1005", {{5, kAnyKey, -1005}}, false, "", {pressure}, {temperature}, true},
        {"temperature -1000", {{5, kAnyKey, -1000}}, false, "", {pressure}, {temperature}, true},
        {"pressure -1000", {{134, kAnyKey, -1000}}, false, "", {temperature}, {pressure}, true},
        {"pressure -1006", {{134, kAnyKey, -1006}}, false, "", {temperature}, {pressure}, true},
        {"stop refused", {{42, 0, 3}}, false, "Error accessing WLM",
         {"Unable to stop measurement: result = 3"}, {}, false},
        {"switcher mode refused", {{87, 1, 9}}, false, "", {"Unable set switcher mode: result = 9"}, {}, true},
        {"background measured", {{136, 0, 0}}, true, "", {"Evaluating blackbody + ccd characteristics..."}, {},
         true},
        {"background refused", {{136, 0, 0}, {137, 1, 7}}, true, "Error accessing WLM",
         {"Evaluating blackbody + ccd characteristics...", "Unable to measure background: result = 7"}, {},
         false},
        {"background not allowed", {{136, 0, 0}}, false, "",
         {"Measuring blackbody + ccd characteristics is disabled and no previous calibration was found"},
         {"Evaluating blackbody + ccd characteristics..."}, true},
        {"start refused", {{42, 2, 4}}, false, "Error accessing WLM",
         {"Unable to start measurement: result = 4"}, {}, false},
        {"callback refused", {{1, 1, 0}}, false, "Error accessing WLM",
         {"Unable to register the callback function. init"},
         {"HighFiness Wavelength Meter application software is running"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        control->reset();
        // The answers must be in place before the connect, which asks for them one after the
        // other.
        for (const auto &[ordinal, key, value] : c.results)
            control->setResult(ordinal, key, value);
        debug.clear();
        WavemeterDevice device(QString(), QString(), c.backgroundAllowed);
        EXPECT_EQ(raisedBy([&] { device.connectMeter(); }), c.raised);
        const QStringList lines = debug.debugLines();
        for (const QString &line : c.lines)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        for (const QString &line : c.absent)
            EXPECT_FALSE(lines.contains(line)) << line.toStdString();
        // Checked while the device is still alive, because its destructor takes the callback out.
        EXPECT_EQ(control->notificationInstalled(), c.installed);
    }
}

TEST_F(WavemeterDeviceTest, StopRefusedEndsTheSequenceThere)
{
    control->setResult(42, 0, 1);
    WavemeterDevice device(QString(), QString(), true);
    EXPECT_THROW(device.connectMeter(), WavelengthDeviceError);
    const std::vector<std::string> calls = describe(control->calls());
    ASSERT_FALSE(calls.empty());
    // The stop must be the last call even though background measurement is allowed. The device
    // still exists here, so calls from its destructor cannot hide the end of the sequence.
    EXPECT_EQ(calls.back(), "42(0)");
}

TEST_F(WavemeterDeviceTest, BackgroundMeasurementOnlyWhenAllowedAndMissing)
{
    // An answer of 0 means that no background is stored, so the permission alone decides in the
    // first two blocks.
    control->setResult(136, 0, 0);
    {
        WavemeterDevice allowed(QString(), QString(), true);
        allowed.connectMeter();
        EXPECT_EQ(callsOf(control->calls(), 137), std::vector<std::string>{"137(1)"});
    }
    // Each block destroys its device first, so this also drops the calls made by the destructor.
    control->clearCalls();
    {
        WavemeterDevice notAllowed(QString(), QString(), false);
        notAllowed.connectMeter();
        EXPECT_TRUE(callsOf(control->calls(), 137).empty());
    }
    control->clearCalls();
    // With a background stored, the permission makes no difference and nothing is measured.
    control->setResult(136, 0, 1);
    {
        WavemeterDevice stored(QString(), QString(), true);
        stored.connectMeter();
        EXPECT_TRUE(callsOf(control->calls(), 137).empty());
    }
}

TEST_F(WavemeterDeviceTest, ServerStartedBeforeAFailureIsEndedWithTheDevice)
{
    control->setResult(1, -1, 0);
    control->setResult(129, 82, 65);
    // Key 2 refuses only 42(2). The stop, 42(0), is still accepted, so the connect gets as far as
    // the start with the server already launched.
    control->setResult(42, 2, 1); // the measurement does not start
    auto device = std::make_unique<WavemeterDevice>(QStringLiteral("server"), QString(), false);
    EXPECT_THROW(device->connectMeter(), WavelengthDeviceError);
    control->clearCalls();
    device.reset();
    // The destructor does the same as a disconnect. It asks for the callback's removal although
    // the connect failed before registering one.
    EXPECT_EQ(describe(control->calls()),
              (std::vector<std::string>{"1(1,1,0,0)", "42(0)", "129(19,0,-1,1)"}));
    EXPECT_FALSE(control->calls().back().hasText);
}

TEST_F(WavemeterDeviceTest, EventCodesSelectTheChannel)
{
    WavemeterDevice device(QString(), QString(), false);
    device.connectMeter();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // All eight channels are enabled, since a disabled one would ignore its event and hide a wrong
    // mapping. Each reading is different, so a mix-up of channels shows in the value.
    for (int number = 1; number <= 8; ++number) {
        device.channel(number)->enable();
        control->setReading(number, 700.0 + number, 400.0 + number);
        spies.push_back(std::make_unique<QSignalSpy>(device.channel(number),
                                                     &WavemeterChannel::wavelengthChanged));
    }

    struct Case
    {
        int code;
        int channel; // 0: ignored
    };
    // Two ranges select a channel: 42 and 43 give code - 41, and 90 to 95 give code - 87, so 93 is
    // channel 6. The codes just outside both ranges must reach no channel.
    const Case cases[] = {{42, 1}, {43, 2}, {90, 3}, {91, 4}, {92, 5}, {93, 6}, {94, 7}, {95, 8},
                          {44, 0}, {96, 0}, {41, 0}, {89, 0}, {1, 0},  {0, 0}};
    for (const Case &c : cases) {
        for (auto &spy : spies)
            spy->clear();
        notify({c.code});
        for (int number = 1; number <= 8; ++number) {
            const int expected = number == c.channel ? 1 : 0;
            // Checks the silent channels too. A wrong count ends the test here, before at(0) is
            // used on an empty spy.
            ASSERT_EQ(spies[number - 1]->count(), expected) << "code " << c.code << ", channel " << number;
        }
        if (c.channel) {
            EXPECT_EQ(spies[c.channel - 1]->at(0).at(0).toDouble(), 700.0 + c.channel);
            EXPECT_EQ(device.channel(c.channel)->wavelength(), 700.0 + c.channel);
        }
    }
}

TEST_F(WavemeterDeviceTest, ReadingsArriveFromTheLibraryThreadAndQueuedOnTheGuiThread)
{
    WavemeterDevice device(QString(), QString(), false);
    device.connectMeter();
    WavemeterChannel *channel = device.channel(1);
    control->setReading(1, 780.25, 384.5);

    // Starts as true, so a signal that is never emitted fails the test as well. It is atomic
    // because the library's thread writes it.
    std::atomic<bool> emittedOnGuiThread{true};
    // A direct connection runs the lambda on whichever thread emits, which makes that thread
    // visible.
    QObject::connect(
        channel, &WavemeterChannel::frequencyChanged, channel,
        [&](double) { emittedOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread(); },
        Qt::DirectConnection);
    // This object lives on the test's thread, so the default connection queues the call there, and
    // the plain vector and bool need no lock.
    QObject receiver;
    std::vector<double> frequencies;
    bool receivedOnGuiThread = false;
    QObject::connect(channel, &WavemeterChannel::frequencyChanged, &receiver, [&](double frequency) {
        frequencies.push_back(frequency);
        receivedOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    QSignalSpy limited(channel, &WavemeterChannel::wavelengthLbChanged);

    notify({42});
    EXPECT_FALSE(emittedOnGuiThread.load());
    EXPECT_TRUE(frequencies.empty()) << "a receiver on the GUI thread gets the reading queued";
    // Waiting this way runs the event loop, which delivers the queued call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frequencies.empty(); }, testpeer::kDeadlineMs));
    EXPECT_TRUE(receivedOnGuiThread);
    // The frequency is scaled by 1e12 on its way from the library, 384.5 to 384.5e12, while the
    // wavelength passes unchanged.
    EXPECT_EQ(frequencies.front(), 384.5e12);
    EXPECT_EQ(channel->wavelength(), 780.25);
    // The first reading of a channel also emits the rate-limited signal, with no interval to wait
    // for.
    ASSERT_EQ(limited.count(), 1);
    EXPECT_EQ(limited.at(0).at(0).toDouble(), 780.25);
}

TEST_F(WavemeterDeviceTest, ChannelWithoutReadingGetsZero)
{
    WavemeterDevice device(QString(), QString(), false);
    device.connectMeter();
    WavemeterChannel *channel = device.channel(1);
    QSignalSpy wavelengths(channel, &WavemeterChannel::wavelengthChanged);
    QSignalSpy frequencies(channel, &WavemeterChannel::frequencyChanged);
    control->setReading(1, 780.0, 384.0);
    notify({42});
    control->clearReading(1); // ordinal 127 answers -3.0
    notify({42});
    // The negative answer is not passed on as a value: both signals are emitted a second time,
    // with 0.
    ASSERT_EQ(wavelengths.count(), 2);
    EXPECT_EQ(wavelengths.at(1).at(0).toDouble(), 0.0);
    EXPECT_EQ(frequencies.at(1).at(0).toDouble(), 0.0);
    EXPECT_EQ(channel->wavelength(), 0.0);
}

TEST_F(WavemeterDeviceTest, DisabledChannelKeepsItsValue)
{
    WavemeterDevice device(QString(), QString(), false);
    device.connectMeter();
    device.channel(2)->enable();
    control->setReading(1, 780.0, 384.0);
    control->setReading(2, 790.0, 379.0);
    notify({42, 43});
    device.channel(2)->disable();

    QSignalSpy first(device.channel(1), &WavemeterChannel::wavelengthChanged);
    QSignalSpy second(device.channel(2), &WavemeterChannel::wavelengthChanged);
    // A new value waits in the library, so a disabled channel that still read it would show 795
    // instead of 790.
    control->setReading(2, 795.0, 377.0);
    notify({43});
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(device.channel(2)->wavelength(), 790.0);

    // "no reading" events clear every enabled channel and only those.
    for (int code : {30, 1502}) {
        first.clear();
        // A reading comes first in each round so that the 0 afterwards is a real change. That
        // makes two emissions, the value and then the 0.
        control->setReading(1, 780.0, 384.0);
        notify({42});
        ASSERT_EQ(device.channel(1)->wavelength(), 780.0);
        notify({code});
        ASSERT_EQ(first.count(), 2) << code;
        EXPECT_EQ(first.at(1).at(0).toDouble(), 0.0) << code;
        EXPECT_EQ(device.channel(1)->wavelength(), 0.0) << code;
        EXPECT_TRUE(second.isEmpty()) << code;
        EXPECT_EQ(device.channel(2)->wavelength(), 790.0) << code;
    }
}

TEST_F(WavemeterDeviceTest, ChannelSwitchingInSwitcherMode)
{
    WavemeterDevice device(QString(), QString(), false);
    device.connectMeter();
    control->clearCalls();
    device.channel(3)->enable();
    // One change sends the state of all eight channels, with the second integer as on or off.
    // Channels that are on come first, here 1 and 3, so the library is not left with every channel
    // off halfway through.
    EXPECT_EQ(describe(control->calls()),
              (std::vector<std::string>{"109(1,1,0)", "109(3,1,0)", "109(2,0,0)", "109(4,0,0)", "109(5,0,0)",
                                        "109(6,0,0)", "109(7,0,0)", "109(8,0,0)"}));
    control->clearCalls();
    device.channel(1)->disable();
    EXPECT_EQ(callsOf(control->calls(), 109),
              (std::vector<std::string>{"109(3,1,0)", "109(1,0,0)", "109(2,0,0)", "109(4,0,0)", "109(5,0,0)",
                                        "109(6,0,0)", "109(7,0,0)", "109(8,0,0)"}));

    // A reconnect resets the channels to channel 1 alone, now through the
    // library, as the switcher mode stays on.
    control->clearCalls();
    device.reconnectMeter();
    const std::vector<std::string> switches = callsOf(control->calls(), 109);
    // 64 is eight times eight: the reset sets each channel in turn, and each setting sends all
    // eight states again. Only the last eight calls describe the final selection.
    ASSERT_EQ(switches.size(), 64u);
    EXPECT_EQ(std::vector<std::string>(switches.end() - 8, switches.end()),
              (std::vector<std::string>{"109(1,1,0)", "109(2,0,0)", "109(3,0,0)", "109(4,0,0)", "109(5,0,0)",
                                        "109(6,0,0)", "109(7,0,0)", "109(8,0,0)"}));
    EXPECT_TRUE(device.channel(1)->isEnabled());
    EXPECT_FALSE(device.channel(3)->isEnabled());
}

TEST_F(WavemeterDeviceTest, NoSwitchingWithoutSwitcherMode)
{
    // The connect survives this refusal, but the device remembers it: enabling a channel then
    // changes only its own flag.
    control->setResult(87, 1, 2);
    WavemeterDevice device(QString(), QString(), false);
    device.connectMeter();
    control->clearCalls();
    device.channel(4)->enable();
    EXPECT_TRUE(device.channel(4)->isEnabled());
    EXPECT_TRUE(control->calls().empty());
}

TEST_F(WavemeterDeviceTest, OnlyTheLastConnectedDeviceReceivesNotifications)
{
    WavemeterDevice first(QString(), QString(), false);
    WavemeterDevice second(QString(), QString(), false);
    first.connectMeter();
    // The library holds one callback, so this connect replaces the first device's. Channel 1 is
    // enabled on both devices, so the first is silent for lack of notifications and not because
    // its channel is off.
    second.connectMeter();
    QSignalSpy firstReadings(first.channel(1), &WavemeterChannel::wavelengthChanged);
    QSignalSpy secondReadings(second.channel(1), &WavemeterChannel::wavelengthChanged);
    control->setReading(1, 780.0, 384.0);
    notify({42});
    EXPECT_TRUE(firstReadings.isEmpty());
    EXPECT_EQ(secondReadings.count(), 1);
}

TEST_F(WavemeterDeviceTest, DestroyingTheDeviceWhileNotificationsFlowIsSafe)
{
    for (int round = 0; round < 20; ++round) {
        auto device = std::make_unique<WavemeterDevice>(QString(), QString(), false);
        device->connectMeter();
        control->setReading(1, 780.0 + round, 384.0);
        // Codes 30 and 42 take turns, clearing and reading. Nothing waits for them here, so the
        // device is destroyed while some may still be pending or running.
        for (int i = 0; i < 50; ++i)
            control->notify(i % 2 ? 42 : 30);
        device.reset();
        ASSERT_TRUE(control->waitIdle(5000));
    }
    // Runs what is still queued on this thread now that every device is gone.
    QCoreApplication::processEvents();
}

TEST_F(WavemeterDeviceTest, SoftwareStateAndFactory)
{
    EXPECT_EQ(WavemeterDevice::softwareState(), 2);
    control->setResult(79, 0, 0);
    EXPECT_EQ(WavemeterDevice::softwareState(), 1);
    // The state is asked from the library on each call and not remembered, which is why the
    // changed answer shows at once.
    EXPECT_EQ(callsOf(control->calls(), 79), (std::vector<std::string>{"79(0)", "79(0)"}));

    // The factory refuses only when the library is missing; it never connects.
    QObject parent;
    control->clearCalls();
    WavemeterDevice *device = createWavemeterDevice(&parent);
    ASSERT_NE(device, nullptr);
    // The parent owns the device and deletes it at the end of the test.
    EXPECT_EQ(device->parent(), &parent);
    EXPECT_EQ(describe(control->calls()), std::vector<std::string>{"79(0)"});
}

TEST(WavemeterExceptions, TextsAreFixed)
{
    // Base class pointers make the check go through the virtual what(), and std::exception's
    // virtual destructor makes the delete below valid.
    const std::pair<std::exception *, const char *> cases[] = {
        {new WavelengthDeviceError, "Error accessing WLM"},
        {new WavelengthNoSoftware, "Failed to access WLM software"},
        {new WavelengthSoftwareIncompatible, "WLM software incompatible"},
        {new WavelengthSoftwareNotRunning, "WLM software not running"},
        {new WavelengthSoftwareNotStartable, "Failed to start WLM software"},
    };
    for (const auto &[error, text] : cases) {
        EXPECT_STREQ(error->what(), text);
        delete error;
    }
}
