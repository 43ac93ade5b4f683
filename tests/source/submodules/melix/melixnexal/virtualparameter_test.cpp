// Virtual parameters: the dispatcher's binding tables, the publication of
// value records, the single- and multiple-source proxies, and the seven
// ready-made kinds with their value, write and error rules. Sources are
// free-standing virtual parameters held by the test, or device parameters and
// commands of the scripted controller.

#include "nexaltestsupport.h"
#include "testpeer/deadline.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalnode.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixNexal/virtualboolfromcombinedboolsproxy.h>
#include <MelixNexal/virtualboolfromintflagsproxy.h>
#include <MelixNexal/virtualboolfromintnumericalrelation.h>
#include <MelixNexal/virtualboolfromparamandtwocommands.h>
#include <MelixNexal/virtualboolfromstringproxy.h>
#include <MelixNexal/virtualbooltogglingfromboolproxy.h>
#include <MelixNexal/virtualgenericmultipleparameterproxy.h>
#include <MelixNexal/virtualgenericparameter.h>
#include <MelixNexal/virtualgenericparameterproxy.h>
#include <MelixNexal/virtualrealfromintproxy.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "devicetest.h"
#include "melixtest/controllerwaits.h"
#include "testpeer/scriptedcontroller.h"

using namespace melix;
using namespace std::chrono_literals;
using nexaltest::LogCapture;
using testpeer::Reply;
using testpeer::ScriptedController;
using testpeer::Verb;

namespace {

using RT = NexalParameterRequestType;

// The time stamp is fixed at 1000 ms after the epoch. It is not null, so tests can tell a record
// whose time was kept from one whose time was dropped, and it compares equal between runs.
NexalParameterValue record(const QVariant &value, int code = 0, RT type = RT::MONITOR_UPDATE,
                           const QString &text = QString())
{
    return NexalParameterValue(value, QDateTime::fromMSecsSinceEpoch(1000), NexalRequestError(code, text),
                               type);
}

// A free-standing virtual parameter that holds what the test gives it: the
// source of proxies in tests that need no device.
class HeldParameter : public VirtualGenericParameter
{
    Q_OBJECT
public:
    HeldParameter(QObject *parent, const QString &name, int read = 3, int write = 3)
        : VirtualGenericParameter(parent, nullptr, name)
        , readAt(read)
        , writeAt(write)
    {
    }

    int writeLevel() const override { return writeAt; }
    int readLevel() const override { return readAt; }
    // The value is noted before the answer is given, so written holds what reached the source even
    // when the source reports a refusal.
    bool setValue(QVariant value) override
    {
        written << value;
        return acceptWrites;
    }
    // Shares the list with setValue(), so the order of asynchronous and synchronous writes can be
    // checked in one comparison.
    int synchronousSetParamVariant(QVariant value) override
    {
        written << value;
        return synchronousSetCode;
    }
    bool query() override
    {
        ++queries;
        return queryAnswer;
    }
    void queryUntilSuccessOrTimeout() override { ++retries; }
    // Keeps just the identifier, which is where a proxy puts its own name. The interval and the
    // threshold are dropped.
    bool subscribe(const QObject *subscriber_object, const char *subscriber_identifier = nullptr,
                   uint update_interval_ms = 100, double threshold = 0.0) override
    {
        subscriptions << QString::fromLatin1(subscriber_identifier);
        Q_UNUSED(subscriber_object)
        Q_UNUSED(update_interval_ms)
        Q_UNUSED(threshold)
        return subscribeAnswer;
    }
    bool unsubscribe(const QObject *subscriber_object, const char *subscriber_identifier = nullptr) override
    {
        Q_UNUSED(subscriber_object)
        unsubscriptions << QString::fromLatin1(subscriber_identifier);
        return true;
    }
    bool subscribeAtSdk(unsigned int, double) override { return true; }
    bool unsubscribeAtSdk() override { return true; }
    // The stored value is returned even when the stored error is negative. A proxy that reads this
    // source must look at the error code itself and drop the value.
    QVariant genericSynchronousGetVariant(NexalRequestError *error, int getType) override
    {
        lastGetType = getType;
        if (error)
            *error = syncError;
        return syncValue;
    }

    // Delivers a record as a device parameter would.
    void deliver(const NexalParameterValue &r)
    {
        // Negative codes are errors and carry no value; zero and positive codes, the warnings,
        // keep it. A record of false with -5 goes out as an invalid QVariant with -5, while 3.5
        // with 2 keeps its 3.5.
        emit valueChanged(r.error.code() < 0 ? QVariant() : r.value, r.timestamp, r.error, r.request_type);
    }

    int readAt;
    int writeAt;
    QVariantList written;
    bool acceptWrites = true;
    int synchronousSetCode = 0;
    int queries = 0;
    bool queryAnswer = true;
    int retries = 0;
    QStringList subscriptions;
    QStringList unsubscriptions;
    bool subscribeAnswer = true;
    QVariant syncValue;
    NexalRequestError syncError;
    int lastGetType = -1;
};

// The simplest read conversion: the record passes with value, time, error and request type
// untouched, so a test sees what the proxy itself does to it.
NexalParameterValue identity(const NexalParameterValue &value, void *)
{
    return value;
}

// The write conversion that changes nothing. A proxy given a null pointer in this place refuses
// writes, so tests of writing have to pass it.
QVariant passThrough(const QVariant &value, void *)
{
    return value;
}

// Records the signals of a proxy in the order emitted.
class SignalLog
{
public:
    // Connects to all the overloads of valueChanged and writes one line for each emission. The 4
    // in names such as bool4 marks the overload with time, error and request type, and lets a
    // filter on "bool " skip it.
    explicit SignalLog(VirtualGenericProxyBase *p)
    {
        using P = VirtualGenericProxyBase;
        using E = NexalRequestError;
        // The lambda holds the pointer to this log, and the connected lambdas hold copies of it,
        // so the connections must not outlive the log.
        auto add = [this](const QString &what) { entries << what; };
        QObject::connect(p, qOverload<QVariant>(&P::valueChanged), &ctx,
                         [add](QVariant v) { add(QStringLiteral("QVariant %1").arg(v.toString())); });
        // An invalid value is spelled out because its text would otherwise be empty, like that of
        // a list: a list gives "QVariant4  0 time" with two spaces, an error "QVariant4 invalid -5
        // null".
        QObject::connect(p, qOverload<QVariant, QDateTime, E, RT>(&P::valueChanged), &ctx,
                         [this, add](QVariant v, QDateTime t, E e, RT) {
                             lastTimestamp = t;
                             add(QStringLiteral("QVariant4 %1 %2 %3")
                                     .arg(v.isValid() ? v.toString() : QStringLiteral("invalid"))
                                     .arg(e.code())
                                     .arg(t.isNull() ? QStringLiteral("null") : QStringLiteral("time")));
                         });
        // A bool is formatted as a number here, so true reads "bool 1", whereas the QVariant lines
        // show the same value as "true".
        QObject::connect(p, qOverload<bool>(&P::valueChanged), &ctx,
                         [add](bool v) { add(QStringLiteral("bool %1").arg(v)); });
        QObject::connect(p, qOverload<bool, QDateTime, E, RT>(&P::valueChanged), &ctx,
                         [add](bool v, QDateTime t, E e, RT) {
                             add(QStringLiteral("bool4 %1 %2 %3")
                                     .arg(v)
                                     .arg(e.code())
                                     .arg(t.isNull() ? QStringLiteral("null") : QStringLiteral("time")));
                         });
        QObject::connect(p, qOverload<int>(&P::valueChanged), &ctx,
                         [add](int v) { add(QStringLiteral("int %1").arg(v)); });
        QObject::connect(p, qOverload<int, QDateTime, E, RT>(&P::valueChanged), &ctx,
                         [add](int v, QDateTime, E e, RT) { add(QStringLiteral("int4 %1 %2").arg(v).arg(e.code())); });
        QObject::connect(p, qOverload<double>(&P::valueChanged), &ctx,
                         [add](double v) { add(QStringLiteral("double %1").arg(v)); });
        QObject::connect(p, qOverload<double, QDateTime, E, RT>(&P::valueChanged), &ctx,
                         [add](double v, QDateTime, E e, RT) {
                             add(QStringLiteral("double4 %1 %2").arg(v).arg(e.code()));
                         });
        QObject::connect(p, qOverload<QString>(&P::valueChanged), &ctx,
                         [add](QString v) { add(QStringLiteral("QString %1").arg(v)); });
        QObject::connect(p, qOverload<QString, QDateTime, E, RT>(&P::valueChanged), &ctx,
                         [add](QString v, QDateTime, E e, RT) {
                             add(QStringLiteral("QString4 %1 %2").arg(v).arg(e.code()));
                         });
        QObject::connect(p, qOverload<QByteArray>(&P::valueChanged), &ctx,
                         [add](QByteArray) { add(QStringLiteral("QByteArray")); });
        QObject::connect(p, qOverload<QByteArray, QDateTime, E, RT>(&P::valueChanged), &ctx,
                         [add](QByteArray, QDateTime, E e, RT) { add(QStringLiteral("QByteArray4 %1").arg(e.code())); });
        QObject::connect(p, qOverload<QVariantList>(&P::valueChanged), &ctx,
                         [add](QVariantList) { add(QStringLiteral("QVariantList")); });
        QObject::connect(p, qOverload<QVariantList, QDateTime, E, RT>(&P::valueChanged), &ctx,
                         [add](QVariantList, QDateTime, E e, RT) {
                             add(QStringLiteral("QVariantList4 %1").arg(e.code()));
                         });
    }

    QStringList entries;
    QDateTime lastTimestamp;

private:
    // Receiver for the connections, since SignalLog is no QObject. Declared last, it is destroyed
    // first, which cuts the connections while entries still exists.
    QObject ctx;
};

// A widget with the members proxies bind to.
class Widget : public QObject
{
    Q_OBJECT
public:
    // One list for the three slots, so that the order of calls between them can be checked too.
    QStringList calls;

signals:
    // The two signals carry the direction from widget to parameter, the slots below the direction
    // from parameter to widget.
    void toggled(bool on);
    void edited(QVariant value);

public slots:
    void setChecked(bool on) { calls << QStringLiteral("checked %1").arg(on); }
    void setAny(QVariant value) { calls << QStringLiteral("any %1").arg(value.toString()); }
    void refresh() { calls << QStringLiteral("refresh"); }
};

} // namespace

// ---- records as signals ----

TEST(VirtualProxyBase, RecordsBecomeSignalsInOrder)
{
    LogCapture log;
    HeldParameter source(nullptr, QStringLiteral("source"));
    // Without a write conversion this proxy can only show values. The identity conversion leaves
    // the records as they are, so the log shows how the proxy publishes them.
    VirtualGenericParameterProxy proxy(nullptr, &source, QStringLiteral("shown"), &identity, nullptr,
                                       nullptr, nullptr);
    SignalLog signalLog(&proxy);

    struct Case
    {
        const char *what;
        NexalParameterValue in;
        QStringList expected;
        bool logged;
    };
    // A value gives the plain and the long QVariant signal, then the typed pair if its type has
    // one; an unsigned 7 has none. An error gives the long forms alone, with an invalid QVariant,
    // a neutral typed value such as 0 and a null time, and it is logged. A positive code such as 2
    // counts as a value.
    const Case cases[] = {
        {"bool value", record(true, 0, RT::MONITOR_UPDATE),
         {"QVariant true", "QVariant4 true 0 time", "bool 1", "bool4 1 0 time"}, false},
        {"unsigned value: no typed signal", record(QVariant(7u)), {"QVariant 7", "QVariant4 7 0 time"}, false},
        {"int value", record(5), {"QVariant 5", "QVariant4 5 0 time", "int 5", "int4 5 0"}, false},
        {"string value", record(QStringLiteral("on")),
         {"QVariant on", "QVariant4 on 0 time", "QString on", "QString4 on 0"}, false},
        {"list value", record(QVariantList{1}),
         {"QVariant ", "QVariant4  0 time", "QVariantList", "QVariantList4 0"}, false},
        {"error of a bool", record(false, -5, RT::GET, QStringLiteral("not implemented")),
         {"QVariant4 invalid -5 null", "bool4 0 -5 null"}, true},
        {"error of a double", record(0.0, -19), {"QVariant4 invalid -19 null", "double4 0 -19"}, true},
        {"error without value", record(QVariant(), -25), {"QVariant4 invalid -25 null"}, true},
        {"warning rides with the value", record(3.5, 2),
         {"QVariant 3.5", "QVariant4 3.5 2 time", "double 3.5", "double4 3.5 2"}, false},
        {"invalid value emits nothing", record(QVariant()), {}, false},
    };
    for (const Case &c : cases) {
        // One proxy and one log capture serve all the rows, so both records are emptied before
        // each of them.
        signalLog.entries.clear();
        log.handler->records.clear();
        // Called directly rather than through the source, because deliver() replaces the value of
        // an error by an invalid QVariant and the type of the neutral value would be lost.
        proxy.emitValue(c.in, true, true);
        EXPECT_EQ(signalLog.entries, c.expected) << c.what;
        const auto warnings = log.handler->withText(
            QStringLiteral("Request error for virtual parameter 'shown'"), LogMessage::Warning);
        EXPECT_EQ(warnings.size(), c.logged ? 1u : 0u) << c.what;
        if (c.logged) {
            // The record is addressed to the user and not marked internal, unlike the warnings
            // about a lost source further down.
            EXPECT_FALSE(warnings.front().isInternal());
            EXPECT_EQ(warnings.front().details(), QStringLiteral("ErrorCode:%1 ErrorMessage:%2")
                                                      .arg(c.in.error.code())
                                                      .arg(c.in.error.text()));
        }
    }

    // Only the families asked for.
    signalLog.entries.clear();
    // The first flag selects the QVariant signals, the second the typed ones. With false and true,
    // a bool gives just "bool 1" and "bool4 1 0 time".
    proxy.emitValue(record(true), false, true);
    EXPECT_EQ(signalLog.entries, (QStringList{"bool 1", "bool4 1 0 time"}));
    signalLog.entries.clear();
    proxy.emitValue(record(true), true, false);
    EXPECT_EQ(signalLog.entries, (QStringList{"QVariant true", "QVariant4 true 0 time"}));
}

TEST(VirtualProxyBase, WidgetsBindToTheTypedSignalsAndSetters)
{
    LogCapture log;
    HeldParameter source(nullptr, QStringLiteral("source"));
    // The write conversion is needed here because the widget's signals are bound as writes to the
    // source.
    VirtualGenericParameterProxy proxy(nullptr, &source, QStringLiteral("shown"), &identity, nullptr,
                                       &passThrough, nullptr);
    Widget widget;

    // The form of the signal is chosen by the argument type in the slot's signature, so bool binds
    // to the bool signal.
    EXPECT_TRUE(proxy.connectToObject(&widget, SLOT(setChecked(bool))));
    // Falls through to the parameter's QVariant form.
    EXPECT_TRUE(proxy.connectToObject(&widget, SLOT(setAny(QVariant))));
    // No arguments: the first table entry, so it is called for bool values only.
    EXPECT_TRUE(proxy.connectToObject(&widget, SLOT(refresh())));
    // A SIGNAL instead of a SLOT reverses the direction: the widget emits and the proxy's setter
    // receives, which ends in setValue() of the source.
    EXPECT_TRUE(proxy.connectToObject(&widget, SIGNAL(toggled(bool))));
    EXPECT_TRUE(proxy.connectToObject(&widget, SIGNAL(edited(QVariant))));

    source.deliver(record(true));
    // The QVariant signals go out before the typed ones, so setAny() runs first although it was
    // connected second. The two slots on the bool signal then follow in the order of their
    // connection.
    EXPECT_EQ(widget.calls, (QStringList{"any true", "checked 1", "refresh"}));
    widget.calls.clear();
    source.deliver(record(4));
    // An int emits no bool signal, so neither setChecked() nor refresh() is called; the QVariant
    // slot still gets the 4.
    EXPECT_EQ(widget.calls, QStringList{"any 4"});

    emit widget.toggled(true);
    emit widget.edited(QVariant(QStringLiteral("x")));
    EXPECT_EQ(source.written, (QVariantList{true, QStringLiteral("x")}));
    // Comparing variants may convert between types, so equality alone would not prove that the
    // bool arrived as a bool.
    EXPECT_EQ(source.written.at(0).userType(), QMetaType::Bool);

    EXPECT_EQ(proxy.typeName(), QStringLiteral("melix::VirtualGenericParameterProxy"));
    EXPECT_EQ(proxy.objectKind(), 9);
    EXPECT_TRUE(proxy.isAvailable());
}

TEST(VirtualGenericParameter, AnswersWhatItDoesNotImplement)
{
    NexalNode node(nullptr, nullptr, QStringLiteral("virtual"));
    HeldParameter held(&node, QStringLiteral("held"));
    EXPECT_EQ(held.typeName(), QStringLiteral("HeldParameter"));
    EXPECT_EQ(held.objectKind(), 9);
    NexalRequestError error;
    // The qualified call goes past the override in HeldParameter and reaches the base class, whose
    // default answer is an invalid value and an error naming the class and the full name.
    EXPECT_FALSE(held.VirtualGenericParameter::genericSynchronousGetVariant(&error, 0).isValid());
    EXPECT_EQ(error.code(), -10000);
    EXPECT_EQ(error.text(),
              QStringLiteral("No implementation for method virtual parameter 'HeldParameter' (virtual:held)"));
    // The base class refuses a synchronous write with the same code -10000 that these tests expect
    // when the layer itself refuses, as opposed to codes passed on from a source.
    EXPECT_EQ(held.VirtualGenericParameter::synchronousSetParamVariant(QVariant(1)), -10000);
}

// ---- single-source proxy ----

TEST(VirtualParameterProxy, ForwardsReadsWritesQueriesAndSubscriptionsToItsSource)
{
    LogCapture log;
    NexalNode a(nullptr, nullptr, QStringLiteral("a"));
    // The two levels differ from each other and from the default 3, so a mix-up of reading and
    // writing would show.
    HeldParameter source(nullptr, QStringLiteral("source"), 2, 1);
    VirtualGenericParameterProxy proxy(&a, &source, QStringLiteral("b"), &identity, nullptr,
                                       &passThrough, nullptr);
    QObject widget;

    EXPECT_EQ(proxy.readLevel(), 2);
    EXPECT_EQ(proxy.writeLevel(), 1);
    EXPECT_TRUE(proxy.query());
    proxy.queryUntilSuccessOrTimeout();
    EXPECT_EQ(source.queries, 1);
    EXPECT_EQ(source.retries, 1);
    // The proxy returns the source's answer, so a query that the source refuses is reported as
    // refused by the proxy as well.
    source.queryAnswer = false;
    EXPECT_FALSE(proxy.query());

    // The source sees the proxy's identity in front of the caller's: the full name a:b and the
    // identifier x become "ProxyParam(a:b)-x". Without an identifier the dash is left out too.
    EXPECT_TRUE(proxy.subscribe(&widget, "x"));
    EXPECT_TRUE(proxy.subscribe(&widget));
    EXPECT_TRUE(proxy.unsubscribe(&widget, "x"));
    EXPECT_EQ(source.subscriptions, (QStringList{"ProxyParam(a:b)-x", "ProxyParam(a:b)"}));
    EXPECT_EQ(source.unsubscriptions, QStringList{"ProxyParam(a:b)-x"});

    source.syncValue = QVariant(12);
    source.syncError = NexalRequestError(0, QString());
    // Starts with a code other than 0, so the check below proves that a successful read overwrites
    // an old error.
    NexalRequestError error(1, QStringLiteral("x"));
    EXPECT_EQ(proxy.synchronousGetParamSetValueVariant(&error), QVariant(12));
    // This read passes the get type 2 to the source. HeldParameter starts at -1, so the number
    // must have come from the call.
    EXPECT_EQ(source.lastGetType, 2);
    EXPECT_EQ(error.code(), 0);
    source.syncValue = QVariant();
    source.syncError = NexalRequestError(-25, QStringLiteral("not connected"));
    EXPECT_FALSE(proxy.synchronousGetParamVariant(&error).isValid());
    EXPECT_EQ(error, NexalRequestError(-25, QStringLiteral("not connected")));

    EXPECT_TRUE(proxy.setValue(7));
    // The source's own result is returned unchanged. The value 8 still appears in the list of
    // writes, since the refusal comes from the source and not from the proxy.
    source.synchronousSetCode = -11;
    EXPECT_EQ(proxy.synchronousSetParamVariant(QVariant(8)), -11);
    EXPECT_EQ(source.written, (QVariantList{7, 8}));
    EXPECT_TRUE(log.records().empty());
}

TEST(VirtualParameterProxy, AProxyWithoutSourceLogsEveryCallAndGivesEmptyAnswers)
{
    LogCapture log;
    const QString lost = QStringLiteral("Source parameter of virtual parameter is deleted");
    VirtualGenericParameterProxy orphan(nullptr, nullptr, QStringLiteral("orphan"), &identity, nullptr,
                                        &passThrough, nullptr);
    // The constructor already warns about the missing source, which gives the first of the
    // warnings counted below.
    ASSERT_EQ(log.handler->withText(lost, LogMessage::Warning).size(), 1u);
    EXPECT_TRUE(log.handler->withText(lost).front().isInternal());
    EXPECT_EQ(log.handler->withText(lost).front().details(),
              QStringLiteral("VirtualType:'melix::VirtualGenericParameterProxy' VirtualName:'orphan'"));
    EXPECT_FALSE(orphan.query());
    EXPECT_EQ(orphan.readLevel(), -1);
    EXPECT_EQ(orphan.writeLevel(), -1);
    NexalRequestError error;
    EXPECT_FALSE(orphan.synchronousGetParamVariant(&error).isValid());
    EXPECT_EQ(error, NexalRequestError(-10000, QStringLiteral("No source parameter or no convertion function")));
    EXPECT_FALSE(orphan.setValue(true));
    EXPECT_EQ(orphan.synchronousSetParamVariant(QVariant(true)), -10000);
    QObject widget;
    EXPECT_FALSE(orphan.subscribe(&widget));
    // The constructor logged one and the seven calls since then add five, so two of them give
    // their empty answer without this warning.
    EXPECT_EQ(log.handler->withText(lost).size(), 6u);

    // A source that goes away later is noticed the same way.
    auto *source = new HeldParameter(nullptr, QStringLiteral("source"));
    // The source is alive when the proxy is built, so this constructor adds no warning; the
    // seventh comes from the query after the deletion.
    VirtualGenericParameterProxy proxy(nullptr, source, QStringLiteral("p"), &identity, nullptr, nullptr,
                                       nullptr);
    // The proxy does not own its source and has to notice the deletion itself. A query must end in
    // false here, not in a call through the old pointer.
    delete source;
    EXPECT_FALSE(proxy.query());
    EXPECT_EQ(log.handler->withText(lost).size(), 7u);
    // Without set conversion a write is refused.
    HeldParameter other(nullptr, QStringLiteral("other"));
    // The source exists in this case, so the refusal is due to the missing write conversion alone,
    // and nothing may reach the source.
    VirtualGenericParameterProxy readOnly(nullptr, &other, QStringLiteral("r"), &identity, nullptr, nullptr,
                                          nullptr);
    EXPECT_FALSE(readOnly.setValue(true));
    EXPECT_EQ(readOnly.synchronousSetParamVariant(QVariant(true)), -10000);
    EXPECT_TRUE(other.written.isEmpty());
}

// ---- multiple-source proxy ----

namespace {
// Notes which source triggered the call and adds up the last values of all of them. A source that
// has not delivered yet counts as 0, because an invalid QVariant converts to 0. The user data must
// point to the list type it is cast to.
NexalParameterValue countDelivered(const NexalParameter *changed, const VirtualGenericMultipleParameterProxy::SourceMap &sources,
                                   void *userData)
{
    auto *changes = static_cast<QList<const NexalParameter *> *>(userData);
    changes->append(changed);
    int sum = 0;
    for (const auto &entry : sources)
        sum += entry.value.value.toInt();
    return NexalParameterValue(QVariant(sum), QDateTime(), NexalRequestError(0, QString()), RT::OTHER);
}
} // namespace

TEST(VirtualMultipleParameterProxy, CombinesTheLastRecordOfEverySource)
{
    LogCapture log;
    NexalNode node(nullptr, nullptr, QStringLiteral("n"));
    HeldParameter first(nullptr, QStringLiteral("first"), 1, 3);
    HeldParameter second(nullptr, QStringLiteral("second"), 3, 2);
    QList<const NexalParameter *> changes;
    // The same source is named twice on purpose. The sources are kept in a map keyed by the
    // pointer, so two entries remain and a change is not counted double.
    VirtualGenericMultipleParameterProxy proxy(&node, {&second, &first, &first}, QStringLiteral("sum"),
                                               &countDelivered, &changes, nullptr, nullptr);
    EXPECT_EQ(proxy.sources().size(), 2);
    // The highest level among the sources counts: 1 and 3 give 3 for reading, 3 and 2 give 3 for
    // writing.
    EXPECT_EQ(proxy.readLevel(), 3);
    EXPECT_EQ(proxy.writeLevel(), 3);
    SignalLog signalLog(&proxy);

    // The second source has no record yet, so the sum is 2 + 0 = 2. Its 5 then joins the
    // remembered 2 and gives 7.
    first.deliver(record(2));
    second.deliver(record(5));
    EXPECT_EQ(changes, (QList<const NexalParameter *>{&first, &second}));
    EXPECT_EQ(signalLog.entries.filter(QStringLiteral("int ")), (QStringList{"int 2", "int 7"}));

    // A synchronous read reads every source and combines without a changed one.
    first.syncValue = 10;
    second.syncValue = 20;
    NexalRequestError error(3, QStringLiteral("x"));
    // The result 30 is 10 + 20, read fresh, and not the 7 from the records delivered earlier. The
    // conversion gets a null pointer as the changed source, so it has to accept one.
    EXPECT_EQ(proxy.synchronousGetParamVariant(&error), QVariant(30));
    EXPECT_EQ(changes.last(), nullptr);
    EXPECT_EQ(error.code(), 0);
    // One source that cannot be read spoils the whole result: its code is passed on and no partial
    // sum is returned, although the other source answered.
    second.syncError = NexalRequestError(-10, QStringLiteral("parameter not readable"));
    EXPECT_FALSE(proxy.synchronousGetParamVariant(&error).isValid());
    EXPECT_EQ(error.code(), -10);

    // Queries and subscriptions go to every source in map order, until one refuses.
    QObject widget;
    EXPECT_TRUE(proxy.query());
    EXPECT_EQ(first.queries + second.queries, 2);
    // The map is ordered by address, which the test cannot know beforehand. std::less gives a
    // total order for unrelated pointers, which the plain operator does not promise.
    const QList<HeldParameter *> inMapOrder =
        std::less<const NexalParameter *>()(&first, &second) ? QList<HeldParameter *>{&first, &second}
                                                            : QList<HeldParameter *>{&second, &first};
    // When the first source in map order refuses, the second is not asked any more; its count
    // stays at the 1 left by the successful query before.
    inMapOrder.at(0)->queryAnswer = false;
    EXPECT_FALSE(proxy.query());
    EXPECT_EQ(inMapOrder.at(1)->queries, 1);
    EXPECT_TRUE(proxy.subscribe(&widget, "w"));
    EXPECT_EQ(first.subscriptions, QStringList{"ProxyParam(n:sum)-w"});
    EXPECT_EQ(second.subscriptions, QStringList{"ProxyParam(n:sum)-w"});
    // The second source keeps its one subscription from the successful call above, because the
    // loop ends at the refusal.
    inMapOrder.at(0)->subscribeAnswer = false;
    EXPECT_FALSE(proxy.subscribe(&widget));
    EXPECT_EQ(inMapOrder.at(1)->subscriptions.size(), 1);
    // This request returns nothing that could stop the loop, so both sources get it, even the one
    // that refuses plain queries.
    proxy.queryUntilSuccessOrTimeout();
    EXPECT_EQ(first.retries + second.retries, 2);

    // No set conversion and no synchronous write.
    EXPECT_FALSE(proxy.setValue(1));
    EXPECT_EQ(proxy.synchronousSetParamVariant(QVariant(1)), -10000);
}

TEST(VirtualMultipleParameterProxy, NoSourcesAndLostSources)
{
    LogCapture log;
    // With no sources there is nobody to refuse, so query and subscription succeed, but there is
    // no level to report and -1 is returned. The null conversion is not needed by these calls.
    VirtualGenericMultipleParameterProxy empty(nullptr, {}, QStringLiteral("empty"), nullptr, nullptr,
                                               nullptr, nullptr);
    QObject widget;
    EXPECT_TRUE(empty.query());
    EXPECT_TRUE(empty.subscribe(&widget));
    EXPECT_EQ(empty.readLevel(), -1);
    EXPECT_EQ(empty.writeLevel(), -1);

    auto *gone1 = new HeldParameter(nullptr, QStringLiteral("g1"));
    auto *gone2 = new HeldParameter(nullptr, QStringLiteral("g2"));
    HeldParameter kept(nullptr, QStringLiteral("kept"));
    QList<const NexalParameter *> changes;
    VirtualGenericMultipleParameterProxy proxy(nullptr, {gone1, &kept, gone2}, QStringLiteral("m"),
                                               &countDelivered, &changes, nullptr, nullptr);
    delete gone1;
    delete gone2;
    // A lost source makes the whole query fail, and the surviving one is not asked. Each of the
    // two lost sources gets its own warning.
    EXPECT_FALSE(proxy.query());
    EXPECT_EQ(kept.queries, 0);
    const QString lost = QStringLiteral("Source parameter of virtual multi parameter is deleted");
    EXPECT_EQ(log.handler->withText(lost, LogMessage::Warning).size(), 2u);
    NexalRequestError error;
    EXPECT_FALSE(proxy.synchronousGetParamVariant(&error).isValid());
    EXPECT_EQ(error, NexalRequestError(-10000, QStringLiteral("No source parameter or no convertion function")));
    EXPECT_FALSE(proxy.subscribe(&widget));
    // The query logged two warnings, and the synchronous read and the subscription add four more,
    // as both sources are still missing.
    EXPECT_EQ(log.handler->withText(lost).size(), 6u);
}

// ---- the converting kinds ----

namespace {
struct ConversionCase
{
    const char *what;
    NexalParameterValue in;
    QVariant value;    // expected value (type included)
    int code;          // expected code
    QString text;      // expected text (when code is -10000)
};

// Calls the static conversion without building a proxy. The configuration travels as an untyped
// pointer, so it must be of the type that belongs to the given conversion function.
void expectConversions(NexalParameterValue (*convert)(const NexalParameterValue &, void *), void *config,
                       const std::vector<ConversionCase> &cases)
{
    for (const ConversionCase &c : cases) {
        const NexalParameterValue out = convert(c.in, config);
        // The type is checked on its own because comparing variants may convert, and an int 1
        // could then pass for true.
        EXPECT_EQ(out.value.userType(), c.value.userType()) << c.what;
        EXPECT_EQ(out.value, c.value) << c.what;
        EXPECT_EQ(out.error.code(), c.code) << c.what;
        // The text is compared just for errors that the conversion raises itself; for other codes
        // the table gives no text.
        if (c.code == -10000) {
            EXPECT_EQ(out.error.text(), c.text) << c.what;
        }
        // Time stamp and request type stay those of the source.
        EXPECT_EQ(out.timestamp, c.in.timestamp) << c.what;
        EXPECT_EQ(out.request_type, c.in.request_type) << c.what;
    }
}
} // namespace

TEST(VirtualKinds, NumericalRelation)
{
    const QString wrong = QStringLiteral("VirtualBoolFromIntNumericalRelation received a non-integer value");
    using R = VirtualBoolFromIntNumericalRelation;
    // Relations are bits that can be combined, here to "at least 5". Plain int is the one accepted
    // type, so even an unsigned or 64-bit 5 is an error. The source's own code is looked at before
    // the type: an invalid value with -10 keeps -10, and a set with warning 2 gives false with 2.
    R::Configuration equalOrGreater{R::Equal | R::Greater, 5};
    expectConversions(&R::convert, &equalOrGreater,
                      {{"equal", record(5), true, 0, {}},
                       {"greater", record(6), true, 0, {}},
                       {"less", record(4), false, 0, {}},
                       {"string source", record(QStringLiteral("5")), false, -10000, wrong},
                       {"unsigned source", record(QVariant(5u)), false, -10000, wrong},
                       {"64-bit source", record(QVariant(qlonglong(5))), false, -10000, wrong},
                       {"source error", record(QVariant(), -10, RT::GET), false, -10, {}},
                       {"warning of a set", record(QVariant(), 2, RT::SET), false, 2, {}},
                       {"warning of a read keeps the value", record(7, 1, RT::GET), true, 1, {}}});
    // Each relation alone, on both sides of the reference and on it.
    R::Configuration none{0, 5};
    R::Configuration equal{R::Equal, -3};
    R::Configuration notEqual{R::NotEqual, -3};
    R::Configuration greater{R::Greater, -3};
    R::Configuration less{R::Less, -3};
    // The values lie below, on and above the reference -3. The configuration without relations has
    // the reference 5, so the last value proves that even equality gives false there.
    for (int v : {-4, -3, -2, 0, 5}) {
        EXPECT_EQ(R::convert(record(v), &none).value, QVariant(false)) << v;
        EXPECT_EQ(R::convert(record(v), &equal).value, QVariant(v == -3)) << v;
        EXPECT_EQ(R::convert(record(v), &notEqual).value, QVariant(v != -3)) << v;
        EXPECT_EQ(R::convert(record(v), &greater).value, QVariant(v > -3)) << v;
        EXPECT_EQ(R::convert(record(v), &less).value, QVariant(v < -3)) << v;
    }
}

TEST(VirtualKinds, Flags)
{
    using F = VirtualBoolFromIntFlagsProxy;
    // The mask selects one bit: 0x13 is 0x10 + 0x03 and contains it, 0x03 does not. Other bits
    // that are set have no influence.
    F::Configuration plain{0x10, false};
    F::Configuration inverted{0x10, true};
    expectConversions(&F::convert, &plain,
                      {{"bit set", record(0x13), true, 0, {}},
                       {"bit clear", record(0x03), false, 0, {}},
                       {"bool source", record(true), false, -10000,
                        QStringLiteral("VirtualBoolFromIntFlagsProxy received a non-integer value")}});
    expectConversions(&F::convert, &inverted,
                      {{"bit set inverted", record(0x13), false, 0, {}},
                       {"bit clear inverted", record(0x03), true, 0, {}},
                       // The neutral value is not inverted.
                       {"error inverted", record(QVariant(), -25, RT::GET), false, -25, {}}});
}

TEST(VirtualKinds, StringAndReal)
{
    using S = VirtualBoolFromStringProxy;
    // One match among the strings is enough, and case is ignored: "on" matches ON and "ENABLED"
    // matches Enabled.
    S::Configuration onOrEnabled{{QStringLiteral("ON"), QStringLiteral("Enabled")}};
    expectConversions(&S::convert, &onOrEnabled,
                      {{"on", record(QStringLiteral("on")), true, 0, {}},
                       {"ENABLED", record(QStringLiteral("ENABLED")), true, 0, {}},
                       {"off", record(QStringLiteral("off")), false, 0, {}},
                       {"int source", record(1), false, -10000,
                        QStringLiteral("VirtualBoolFromStringProxy received a not-string value")}});
    // Several strings may be read as true, but a write needs one of them, so the first in the list
    // is taken.
    EXPECT_EQ(S::convertForWrite(true, &onOrEnabled), QVariant(QStringLiteral("ON")));
    EXPECT_EQ(S::convertForWrite(false, &onOrEnabled), QVariant(QString(QLatin1String(""))));
    // An int is not turned into a bool: 1 is written in the same way as false.
    EXPECT_EQ(S::convertForWrite(1, &onOrEnabled), QVariant(QString(QLatin1String(""))));
    // Nothing stands for true: such a write cannot be made and is refused.
    S::Configuration noStrings{{}};
    EXPECT_FALSE(S::convertForWrite(true, &noStrings).isValid());
    EXPECT_EQ(S::convertForWrite(false, &noStrings), QVariant(QString(QLatin1String(""))));

    using D = VirtualRealFromIntProxy;
    // The source counts in thousandths here, so reading divides: 1500 becomes 1.5 and -1 becomes
    // -0.001.
    D::Configuration thousand{1000.0};
    D::Configuration zero{0.0};
    expectConversions(&D::convert, &thousand,
                      {{"1500", record(1500), 1.5, 0, {}},
                       {"-1", record(-1), -0.001, 0, {}},
                       {"double source", record(1.5), 0.0, -10000,
                        QStringLiteral("VirtualRealFromIntProxy received a non-integer value")},
                       {"source error", record(QVariant(), -3, RT::GET), 0.0, -3, {}}});
    // A divisor of 0 gives the neutral 0.0 without an error code, in place of the infinity that a
    // floating-point division would produce.
    expectConversions(&D::convert, &zero, {{"divisor 0", record(1500), 0.0, 0, {}}});

    struct WriteCase
    {
        double divisor;
        QVariant in;
        QVariant out; // invalid: refused
    };
    // Writing multiplies and cuts towards zero: 2.9999 becomes 2999.9 and then 2999, -2.9999
    // becomes -2999. Yet 0.29 times 100 is slightly below 29 in binary floating point and must not
    // end up as 28.
    const WriteCase writes[] = {
        {1000.0, 2.9999, 2999},
        {1000.0, 1.5, 1500},
        {1000.0, -2.9999, -2999},
        // Truncation tolerates the error of the multiplication.
        {100.0, 0.29, 29},
        {100.0, 0.57, 57},
        {1000.0, 4.35, 4350},
        {1000.0, QVariant(1), QVariant()},         // an int is not accepted
        {1000.0, QVariant(1.5f), QVariant()},      // nor a float
        {1000.0, QVariant(QStringLiteral("1.5")), QVariant()},
        {1000.0, 3e9, QVariant()},                  // does not fit an int
        {1000.0, std::nan(""), QVariant()},
    };
    for (const WriteCase &w : writes) {
        D::Configuration config{w.divisor};
        const QVariant out = D::convertForWrite(w.in, &config);
        EXPECT_EQ(out, w.out) << w.in.toString().toStdString();
        // Accepted results must be real ints, which a comparison of variants alone would not
        // prove. For refused ones the equality with an invalid variant says enough.
        if (w.out.isValid()) {
            EXPECT_EQ(out.userType(), QMetaType::Int);
        }
    }
}

TEST(VirtualKinds, ConvertingKindsShowAndWriteTheirSource)
{
    LogCapture log;
    HeldParameter health(nullptr, QStringLiteral("health"));
    // The test passes no parent, so the proxies here are plain locals. Each is declared after its
    // source and therefore destroyed before it.
    VirtualBoolFromIntFlagsProxy flags(nullptr, &health, QStringLiteral("flag"), 0x10, false);
    SignalLog signalLog(&flags);
    health.deliver(record(0x13));
    EXPECT_EQ(signalLog.entries.filter(QStringLiteral("bool ")), QStringList{"bool 1"});
    // A source value of the wrong type is shown as an error of the proxy.
    health.deliver(record(QStringLiteral("x")));
    // The delivered record had a time stamp and code 0. The conversion replaced the code by
    // -10000, and publishing it as an error dropped the time and left the neutral false.
    EXPECT_TRUE(signalLog.entries.contains(QStringLiteral("bool4 0 -10000 null")));
    EXPECT_EQ(log.handler->withText(QStringLiteral("Request error for virtual parameter 'flag'")).size(), 1u);
    // Not writable.
    EXPECT_FALSE(flags.setValue(true));
    EXPECT_EQ(flags.synchronousSetParamVariant(QVariant(true)), -10000);
    EXPECT_TRUE(health.written.isEmpty());

    HeldParameter position(nullptr, QStringLiteral("position"));
    VirtualRealFromIntProxy real(nullptr, &position, QStringLiteral("mm"), 1000.0);
    EXPECT_TRUE(real.setValue(2.9999));
    // The literal 3 is an int, and this kind accepts doubles alone. Nothing is written, which is
    // why the list below contains just 2999 and 500, the latter from 0.5 times 1000.
    EXPECT_FALSE(real.setValue(3));
    EXPECT_EQ(real.synchronousSetParamVariant(QVariant(3)), -10000);
    EXPECT_EQ(real.synchronousSetParamVariant(QVariant(0.5)), 0);
    EXPECT_EQ(position.written, (QVariantList{2999, 500}));
    position.syncValue = 1500;
    EXPECT_EQ(real.synchronousGetParamVariant(), QVariant(1.5));

    HeldParameter label(nullptr, QStringLiteral("label"));
    VirtualBoolFromStringProxy on(nullptr, &label, QStringLiteral("on"), {QStringLiteral("ON")});
    // Both proxies write to the same source. This one has no string for true, so its refused
    // writes must leave no trace in the list checked at the end.
    VirtualBoolFromStringProxy never(nullptr, &label, QStringLiteral("never"), {});
    EXPECT_TRUE(on.setValue(true));
    EXPECT_TRUE(on.setValue(false));
    EXPECT_FALSE(never.setValue(true));
    EXPECT_EQ(never.synchronousSetParamVariant(QVariant(true)), -10000);
    EXPECT_EQ(label.written, (QVariantList{QStringLiteral("ON"), QString(QLatin1String(""))}));
}

// ---- blinker ----

TEST(VirtualKinds, TogglingBlinksWhileItsSourceIsTrue)
{
    LogCapture log;
    HeldParameter source(nullptr, QStringLiteral("emission"));
    // True is shown for 120 ms and false for 60 ms. The unequal phases let the test notice if the
    // two were exchanged.
    VirtualBoolTogglingFromBoolProxy blinker(nullptr, &source, QStringLiteral("blink"), 120, 60, false);
    struct Shown
    {
        bool value;
        qint64 atMs;
        NexalRequestError error;
        RT type;
    };
    QList<Shown> shown;
    QElapsedTimer clock;
    clock.start();
    // Each emission is stored with the time elapsed on the test's clock, because the record's own
    // time stamp is null and cannot be used to measure the phases.
    QObject::connect(&blinker, qOverload<bool, QDateTime, NexalRequestError, RT>(&VirtualGenericProxyBase::valueChanged),
                     [&](bool v, QDateTime t, NexalRequestError e, RT type) {
                         EXPECT_TRUE(t.isNull());
                         shown.append({v, clock.elapsed(), e, type});
                     });

    source.deliver(record(true));
    // The first true appears within the delivery itself, before the event loop runs; just the
    // later changes depend on the timer.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].value);
    EXPECT_EQ(shown[0].error, NexalRequestError(0, QString()));
    // The shown values are made by the blinker and not forwarded: code 0, no time and the request
    // type OTHER, although the source's record was a MONITOR_UPDATE with a time.
    EXPECT_EQ(shown[0].type, RT::OTHER);
    // A further true value while blinking changes nothing.
    source.deliver(record(true));
    EXPECT_EQ(shown.size(), 1);
    // Three entries make one full cycle: true, false, true. The timer needs the running event loop
    // that this wait provides.
    ASSERT_TRUE(nexaltest::waitFor([&] { return shown.size() >= 3; }));
    EXPECT_FALSE(shown[1].value);
    EXPECT_TRUE(shown[2].value);
    // Lower bounds only, 10 ms below the nominal phases to allow for timer tolerance. A busy
    // machine may delay a change by any amount, so there is no upper bound.
    EXPECT_GE(shown[1].atMs - shown[0].atMs, 110);
    EXPECT_GE(shown[2].atMs - shown[1].atMs, 50);

    // False stops it and shows false.
    source.deliver(record(false));
    EXPECT_FALSE(shown.last().value);
    EXPECT_FALSE(blinker.isBlinking());
    // Its timer is stopped: nothing more is shown.
    const int afterStop = shown.size();
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    EXPECT_EQ(shown.size(), afterStop);

    // Values that are not bools are ignored; a read error stops it.
    source.deliver(record(true));
    EXPECT_TRUE(blinker.isBlinking());
    // An int 1 is not taken for true or false, so the blinker neither stops nor starts over.
    source.deliver(record(1));
    EXPECT_TRUE(blinker.isBlinking());
    // Unlike a value of a foreign type, a negative code ends the blinking, and false is the last
    // thing shown.
    source.deliver(record(QVariant(), -19, RT::GET));
    EXPECT_FALSE(blinker.isBlinking());
    EXPECT_FALSE(shown.last().value);

    // A disconnection stops it.
    source.deliver(record(true));
    EXPECT_TRUE(blinker.isBlinking());
    // Called by hand because this blinker belongs to no system that could announce the
    // disconnection.
    blinker.updateState(NexalUpdateDisconnected);
    EXPECT_FALSE(blinker.isBlinking());
    EXPECT_FALSE(shown.last().value);

    // Not writable and not readable synchronously.
    EXPECT_FALSE(blinker.setValue(true));
    NexalRequestError error;
    EXPECT_FALSE(blinker.synchronousGetParamVariant(&error).isValid());
    EXPECT_EQ(error, NexalRequestError(-10000, QStringLiteral("No source parameter or no convertion function")));

    // Inverted: a false source blinks.
    VirtualBoolTogglingFromBoolProxy inverted(nullptr, &source, QStringLiteral("inv"), 1000, 1000, true);
    source.deliver(record(false));
    EXPECT_TRUE(inverted.isBlinking());
    source.deliver(record(true));
    EXPECT_FALSE(inverted.isBlinking());
}

// ---- combined bools ----

TEST(VirtualKinds, CombinedBoolsFollowTheirSources)
{
    LogCapture log;
    HeldParameter a(nullptr, QStringLiteral("a"));
    HeldParameter b(nullptr, QStringLiteral("b"));
    // The three flags mean AND instead of OR, settable, and inverted. The first proxy is thus a
    // plain AND and the second an inverted OR, which is true while no source is.
    VirtualBoolFromCombinedBoolsProxy both(nullptr, {&a, &b}, QStringLiteral("both"), true, false, false);
    VirtualBoolFromCombinedBoolsProxy noneOf(nullptr, {&a, &b}, QStringLiteral("none"), false, false, true);
    QList<bool> bothShown;
    QList<bool> noneShown;
    QObject::connect(&both, qOverload<bool>(&VirtualGenericProxyBase::valueChanged),
                     [&](bool v) { bothShown << v; });
    QObject::connect(&noneOf, qOverload<bool>(&VirtualGenericProxyBase::valueChanged),
                     [&](bool v) { noneShown << v; });

    // Before any value: AND shows false; OR with invert shows true.
    NexalRequestError error;
    VirtualBoolFromCombinedBoolsProxy::Configuration andMode{true, false};
    // Calls the combination directly with sources that have delivered nothing. A missing value
    // counts as false, so an AND over existing sources is false.
    EXPECT_EQ(VirtualBoolFromCombinedBoolsProxy::combine(nullptr, both.sources(), &andMode).value,
              QVariant(false));
    // With b still unknown the AND stays false. The OR is already true and its inversion makes the
    // second proxy false as well.
    a.deliver(record(true));
    EXPECT_EQ(bothShown, QList<bool>{false});
    EXPECT_EQ(noneShown, QList<bool>{false});
    b.deliver(record(true));
    EXPECT_EQ(bothShown.last(), true);
    // An unreadable source counts as false, so the AND falls back from true to false, and no error
    // is shown for the proxy.
    b.deliver(record(QVariant(), -10, RT::GET));
    EXPECT_EQ(bothShown.last(), false);
    // Errors of sources are not passed on.
    EXPECT_TRUE(log.handler->startingWith(QStringLiteral("Request error for virtual parameter")).empty());

    HeldParameter c(nullptr, QStringLiteral("c"));
    VirtualBoolFromCombinedBoolsProxy orInverted(nullptr, {&c}, QStringLiteral("oi"), false, false, true);
    // The synchronous path applies the inversion too: the single source's false is read as true,
    // and its true as false.
    c.syncValue = false;
    EXPECT_EQ(orInverted.synchronousGetParamVariant(&error), QVariant(true));
    c.syncValue = true;
    EXPECT_EQ(orInverted.synchronousGetParamVariant(&error), QVariant(false));

    // Without sources the results are the neutral elements: true for AND, false for OR. This
    // differs from an AND whose sources merely have no value yet, which is false.
    VirtualBoolFromCombinedBoolsProxy noSourcesAnd(nullptr, {}, QStringLiteral("e1"), true, false, false);
    VirtualBoolFromCombinedBoolsProxy noSourcesOr(nullptr, {}, QStringLiteral("e2"), false, false, false);
    EXPECT_EQ(noSourcesAnd.synchronousGetParamVariant(), QVariant(true));
    EXPECT_EQ(noSourcesOr.synchronousGetParamVariant(), QVariant(false));

    // Not settable: writes are refused.
    EXPECT_FALSE(both.setValue(true));
    EXPECT_EQ(both.synchronousSetParamVariant(QVariant(true)), -10000);
    EXPECT_TRUE(a.written.isEmpty());
}

// ---- against the scripted controller ----

namespace {

class VirtualOnDevice : public nexaltest::DeviceTest
{
protected:
    void SetUp() override
    {
        // The base class has to prepare the fixture before connectSystem() can use it. If the
        // assertion fails here, the test framework does not run the test body.
        DeviceTest::SetUp();
        ASSERT_TRUE(connectSystem());
    }
};

} // namespace

TEST_F(VirtualOnDevice, ProxiesShowAndWriteDeviceParameters)
{
    // A path that is not in the device description, or names an object of another type, has to end
    // the test at the assertion before a pointer is used.
    auto *health = find<NexalIntParameter>("laser1:health");
    auto *position = find<NexalIntParameter>("laser1:dl:motor:position-set");
    ASSERT_TRUE(health && position);

    VirtualBoolFromIntFlagsProxy flag(system.get(), health, QStringLiteral("health-flag"), 0x10, false);
    QSignalSpy flagValues(&flag, qOverload<bool>(&VirtualGenericProxyBase::valueChanged));
    // The number 19 is 0x13, so the bit 0x10 is set and the flag must read true.
    peer->setValue("laser1:health", "19");
    EXPECT_TRUE(flag.query());
    // The query merely sends the request. The answer arrives through the event loop, so the test
    // waits for the signal before it looks at the value.
    ASSERT_TRUE(flagValues.wait(testpeer::kDeadlineMs));
    EXPECT_EQ(flagValues.at(0).at(0).toBool(), true);
    // A proxy is as readable as its source; the health word is read-only.
    EXPECT_EQ(flag.readLevel(), health->readLevel());
    EXPECT_EQ(flag.synchronousGetParamVariant(), QVariant(true));

    // A refused read of the source reaches the proxy's widgets as an error.
    QSignalSpy flagRecords(&flag, qOverload<bool, QDateTime, NexalRequestError, RT>(
                                      &VirtualGenericProxyBase::valueChanged));
    peer->script(Verb::ParamRef, "laser1:health", Reply::error(-10, "parameter not readable"), 1);
    EXPECT_TRUE(flag.query());
    ASSERT_TRUE(flagRecords.wait(testpeer::kDeadlineMs));
    // Index 2 is the error in the signal's argument order of value, time, error and request type.
    EXPECT_EQ(flagRecords.last().at(2).value<NexalRequestError>().code(), -10);
    EXPECT_FALSE(log.handler->withText(QStringLiteral("Request error for virtual parameter 'health-flag'")).empty());

    VirtualRealFromIntProxy millimetres(system.get(), position, QStringLiteral("position-mm"), 1000.0);
    QSignalSpy mm(&millimetres, qOverload<double>(&VirtualGenericProxyBase::valueChanged));
    EXPECT_TRUE(millimetres.setValue(2.9999));
    // The command is looked up in what the controller received, which proves that the 2999 was
    // converted before sending and not by the controller.
    ASSERT_TRUE(nexaltest::waitFor([&] {
        return peer->received(testpeer::Line::Command).find(
                   "(param-set! 'laser1:dl:motor:position-set 2999)\n") != std::string::npos;
    }));
    // The written value is read back and shown converted.
    ASSERT_TRUE(mm.wait(testpeer::kDeadlineMs));
    // What comes back is 2999 divided by 1000, so the display settles at 2.999 and not at the
    // 2.9999 that was entered.
    EXPECT_DOUBLE_EQ(mm.last().at(0).toDouble(), 2.999);
    // The synchronous write returns after the controller has answered, so its value can be checked
    // without waiting: 0.29 times 1000 is 290.
    EXPECT_EQ(millimetres.synchronousSetParamVariant(QVariant(0.29)), 0);
    EXPECT_EQ(peer->value("laser1:dl:motor:position-set"), "290");
}

TEST_F(VirtualOnDevice, ASwitchOfTwoCommands)
{
    auto *lockEnabled = find<NexalBoolParameter>("laser1:dl:lock:lock-enabled");
    auto *open = find<NexalCommand>("laser1:dl:lock:open");
    auto *close = find<NexalCommand>("laser1:dl:lock:close");
    ASSERT_TRUE(lockEnabled && open && close);

    VirtualBoolFromParamAndTwoCommands lockSwitch(system.get(), lockEnabled, open, close,
                                                  QStringLiteral("lock-switch"));
    // The write level depends on the two commands: the next test deletes one of them and gets -1.
    EXPECT_EQ(lockSwitch.writeLevel(), 3);
    EXPECT_EQ(lockSwitch.readLevel(), lockEnabled->readLevel());
    SignalLog signalLog(&lockSwitch);

    // The proxy shows its source unchanged.
    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    EXPECT_TRUE(lockSwitch.query());
    ASSERT_TRUE(nexaltest::waitFor([&] { return signalLog.entries.contains(QStringLiteral("bool 1")); }));

    // Created before the write so that the response cannot be missed. Writing true executes the
    // open command, writing false the close command, and neither is given an argument.
    QSignalSpy opened(open, &NexalCommand::responseByReqId);
    EXPECT_TRUE(lockSwitch.setValue(true));
    ASSERT_TRUE(opened.wait(testpeer::kDeadlineMs));
    ASSERT_TRUE(melixtest::waitForExecutions(*peer, 1));
    EXPECT_EQ(peer->executions().back().path, "laser1:dl:lock:open");
    EXPECT_TRUE(peer->executions().back().argumentTokens.empty());

    // A refused execution of this proxy's request is shown as an error.
    signalLog.entries.clear();
    // This reply stays in force for the following executions of the close command, the foreign one
    // and the synchronous one included, until the scripts are cleared.
    peer->script(Verb::Exec, "laser1:dl:lock:close", Reply::error(-18, "device busy"));
    QSignalSpy closed(close, &NexalCommand::responseByReqId);
    EXPECT_TRUE(lockSwitch.setValue(false));
    ASSERT_TRUE(closed.wait(testpeer::kDeadlineMs));
    // A command's refusal has no value whose type could be used, so the long QVariant signal goes
    // out alone, without a typed one.
    EXPECT_EQ(signalLog.entries, QStringList{"QVariant4 invalid -18 null"});
    // One of another asker is not.
    signalLog.entries.clear();
    QObject otherAsker;
    // This execution fails with the same scripted error, but it names another asker. The switch
    // has to tell its own requests from others on the shared command.
    close->exec(QVariantList(), QByteArray(), &otherAsker);
    ASSERT_TRUE(closed.wait(testpeer::kDeadlineMs));
    EXPECT_TRUE(signalLog.entries.isEmpty());

    NexalRequestError error;
    // The synchronous write reports the refusal twice, as the return value and in the error
    // object, where the controller's text is kept.
    EXPECT_EQ(lockSwitch.synchronousSetBool(false, &error), -18);
    EXPECT_EQ(error, NexalRequestError(-18, QStringLiteral("device busy")));
    peer->clearScripts();
    EXPECT_EQ(lockSwitch.synchronousSetParamVariant(QVariant(false)), 0);
    EXPECT_EQ(lockSwitch.synchronousSetBool(true, &error), 0);
    EXPECT_EQ(error.code(), 0);
}

TEST_F(VirtualOnDevice, ASwitchWhoseCommandIsGoneRefusesTheWrite)
{
    auto *lockEnabled = find<NexalBoolParameter>("laser1:dl:lock:lock-enabled");
    auto *open = find<NexalCommand>("laser1:dl:lock:open");
    auto *close = find<NexalCommand>("laser1:dl:lock:close");
    VirtualBoolFromParamAndTwoCommands lockSwitch(system.get(), lockEnabled, open, close,
                                                  QStringLiteral("lock-switch"));
    // The switch does not own its commands, so it has to notice that one is gone and must not call
    // it any more.
    delete close;
    EXPECT_EQ(lockSwitch.writeLevel(), -1);
    EXPECT_FALSE(lockSwitch.setValue(false));
    EXPECT_EQ(lockSwitch.synchronousSetBool(false), -10000);
    const auto warnings = log.handler->withText(QStringLiteral("Set-Command of virtual parameter is deleted"),
                                                LogMessage::Warning);
    // One warning for each of the two refused writes; asking for the write level adds none.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings.front().isInternal());
    EXPECT_EQ(warnings.front().details(),
              QStringLiteral("VirtualType:'melix::VirtualBoolFromParamAndTwoCommands' VirtualName:'lock-switch'"));
    // An absence can be checked only once the controller has handled what was sent before, so a
    // full exchange with it comes first.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(peer->executions().empty());
}

TEST_F(VirtualOnDevice, SettableCombinedBoolsWriteEverySource)
{
    auto *cc = find<NexalBoolParameter>("laser1:dl:cc:enabled");
    auto *tc = find<NexalBoolParameter>("laser1:dl:tc:enabled");
    auto *health = find<NexalIntParameter>("laser1:health");
    ASSERT_TRUE(cc && tc && health);
    // Both values start as true at the controller, so the false awaited below must come from the
    // proxy's write.
    peer->setValue("laser1:dl:cc:enabled", "#t");
    peer->setValue("laser1:dl:tc:enabled", "#t");

    // AND, settable and inverted: the proxy is true when neither source is on, so writing true has
    // to write false to both of them.
    VirtualBoolFromCombinedBoolsProxy allOff(system.get(), {cc, tc}, QStringLiteral("all-off"), true, true, true);
    EXPECT_TRUE(allOff.setValue(true));
    ASSERT_TRUE(nexaltest::waitFor([&] {
        return peer->value("laser1:dl:cc:enabled") == "#f" && peer->value("laser1:dl:tc:enabled") == "#f";
    })) << peer->received(testpeer::Line::Command);

    // An int is not accepted in place of a bool. The write is refused and logged as an error.
    EXPECT_FALSE(allOff.setValue(1));
    EXPECT_EQ(log.handler
                  ->withText(QStringLiteral("Non Bool type variant value given as set value for "
                                            "VirtualBoolFromAnToCombinedBoolsProxy"),
                             LogMessage::Error)
                  .size(),
              1u);

    // One of the sources is an int parameter and cannot take a bool. The write goes on with the
    // sources that fit, and the false result means that not all were written.
    VirtualBoolFromCombinedBoolsProxy mixed(system.get(), {cc, health}, QStringLiteral("mixed"), false, true, false);
    EXPECT_FALSE(mixed.setValue(true));
    EXPECT_EQ(log.handler
                  ->withText(QStringLiteral("Non Bool parameter registered in "
                                            "VirtualBoolFromAnToCombinedBoolsProxy ('laser1:health'')"),
                             LogMessage::Error)
                  .size(),
              1u);
    // The bool source was written all the same.
    ASSERT_TRUE(nexaltest::waitFor([&] { return peer->value("laser1:dl:cc:enabled") == "#t"; }));
}

#include "virtualparameter_test.moc"

