// Parameters against the scripted controller: reads and writes of every
// typed kind with the signals they emit, refused writes, synchronous access,
// binding widgets by signature, widget states and the query-retry schedule.

#include "nexaltestsupport.h"
#include "testpeer/deadline.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalevent.h>
#include <MelixNexal/nexalsystem.h>

#include <QAbstractEventDispatcher>
#include <QSignalSpy>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "devicetest.h"
#include "testpeer/scriptedcontroller.h"

using namespace melix;
using namespace std::chrono_literals;
using nexaltest::LogCapture;
using testpeer::Line;
using testpeer::Reply;
using testpeer::ScriptedController;
using testpeer::Verb;

namespace {

// One delivered signal.
struct Delivery
{
    // Names are the recorder's own short labels; a trailing "4" marks the signals that also carry
    // timestamp, error and request type.
    QString signal; // "bool", "bool4", ..., "variant", "variant4", "state"
    // State deliveries hold the state as an int here, so they compare like any other value.
    QVariant value;
    // Stays null for the one-argument signals and for results that came without a time, such as a
    // refused write.
    QDateTime timestamp;
    NexalRequestError error;
    // -1 means the signal has no request type to report, which keeps it apart from the real enum
    // numbers, OTHER among them.
    int requestType = -1;
};

} // namespace

// Receives every signal a parameter can emit and keeps them in order.
class ParameterRecorder : public QObject
{
    Q_OBJECT
public:
    // Connects every signal the parameter's class has with Qt's own connect.
    void attach(NexalParameter *parameter)
    {
        // Types are spelled with their namespace because string-based connect matches signatures
        // as text, so both sides must use the same spelling as the declarations. A concrete
        // parameter class has only some of these signals; the loop below picks them out.
        static const char *const pairs[][2] = {
            {SIGNAL(valueChanged(bool)), SLOT(onBool(bool))},
            {SIGNAL(valueChanged(bool, QDateTime, melix::NexalRequestError,
                                 melix::NexalParameterRequestType)),
             SLOT(onBool4(bool, QDateTime, melix::NexalRequestError,
                          melix::NexalParameterRequestType))},
            {SIGNAL(valueChanged(int)), SLOT(onInt(int))},
            {SIGNAL(valueChanged(int, QDateTime, melix::NexalRequestError,
                                 melix::NexalParameterRequestType)),
             SLOT(onInt4(int, QDateTime, melix::NexalRequestError,
                         melix::NexalParameterRequestType))},
            {SIGNAL(valueChanged(double)), SLOT(onReal(double))},
            {SIGNAL(valueChanged(double, QDateTime, melix::NexalRequestError,
                                 melix::NexalParameterRequestType)),
             SLOT(onReal4(double, QDateTime, melix::NexalRequestError,
                          melix::NexalParameterRequestType))},
            {SIGNAL(valueChanged(QString)), SLOT(onString(QString))},
            {SIGNAL(valueChanged(QString, QDateTime, melix::NexalRequestError,
                                 melix::NexalParameterRequestType)),
             SLOT(onString4(QString, QDateTime, melix::NexalRequestError,
                            melix::NexalParameterRequestType))},
            {SIGNAL(valueChanged(QByteArray)), SLOT(onBinary(QByteArray))},
            {SIGNAL(valueChanged(QByteArray, QDateTime, melix::NexalRequestError,
                                 melix::NexalParameterRequestType)),
             SLOT(onBinary4(QByteArray, QDateTime, melix::NexalRequestError,
                            melix::NexalParameterRequestType))},
            {SIGNAL(valueChanged(QVariantList)), SLOT(onAtomic(QVariantList))},
            {SIGNAL(valueChanged(QVariantList, QDateTime, melix::NexalRequestError,
                                 melix::NexalParameterRequestType)),
             SLOT(onAtomic4(QVariantList, QDateTime, melix::NexalRequestError,
                            melix::NexalParameterRequestType))},
            {SIGNAL(valueChanged(QVariant)), SLOT(onVariant(QVariant))},
            {SIGNAL(valueChanged(QVariant, QDateTime, melix::NexalRequestError,
                                 melix::NexalParameterRequestType)),
             SLOT(onVariant4(QVariant, QDateTime, melix::NexalRequestError,
                             melix::NexalParameterRequestType))},
            {SIGNAL(stateChanged(MelixObjectParameterStates::State)),
             SLOT(onState(MelixObjectParameterStates::State))},
        };
        for (const auto &pair : pairs) {
            // The SIGNAL macro puts a one-digit method code in front of the signature, which the +
            // 1 skips. Normalising then removes the blanks after the commas, since indexOfSignal
            // compares against normalised text and would miss "valueChanged(int, QDateTime, ...)"
            // otherwise.
            const QByteArray signal = QMetaObject::normalizedSignature(pair[0] + 1);
            // Connecting a signal that the class lacks would fail with a runtime warning from Qt,
            // so an integer parameter gets its int and variant pairs and skips the bool pair.
            if (parameter->metaObject()->indexOfSignal(signal.constData()) >= 0)
                QObject::connect(parameter, pair[0], this, pair[1]);
        }
    }

    // Appended to in arrival order and never trimmed by the recorder; a test that wants a fresh
    // start clears it itself.
    QList<Delivery> deliveries;

    // Deliveries of one signal.
    QList<Delivery> of(const QString &signal) const
    {
        // The matches keep their arrival order, so at(0) on the result is the earliest delivery of
        // that signal.
        QList<Delivery> found;
        for (const Delivery &delivery : deliveries) {
            if (delivery.signal == signal)
                found << delivery;
        }
        return found;
    }
    // Lists the labels of everything received, repeats included. Comparing it with an expected
    // list checks the order and also that nothing extra had arrived by then.
    QStringList order() const
    {
        QStringList names;
        for (const Delivery &delivery : deliveries)
            names << delivery.signal;
        return names;
    }
    // The count covers the recorder's whole life, not just deliveries after the call, so waiting
    // for a second result means passing 2. Tests mostly wait for "variant4" because it comes last
    // for each result: once it is there, the signals before it are recorded too.
    bool waitFor(const QString &signal, int count = 1)
    {
        // The namespace is needed: inside the class the plain name would find this member function
        // instead of the helper.
        return nexaltest::waitFor([&] { return of(signal).size() >= count; });
    }

public slots:
    // One-argument slots leave the remaining arguments of add at their defaults, which gives a
    // null timestamp, an empty error and request type -1.
    void onBool(bool v) { add("bool", v); }
    // The parameter types repeat the text used in the connection table, namespace included;
    // shortening them here would break the match at run time, not at compile time.
    void onBool4(bool v, QDateTime t, melix::NexalRequestError e,
                 melix::NexalParameterRequestType r)
    {
        add("bool4", v, t, e, r);
    }
    void onInt(int v) { add("int", v); }
    void onInt4(int v, QDateTime t, melix::NexalRequestError e, melix::NexalParameterRequestType r)
    {
        add("int4", v, t, e, r);
    }
    void onReal(double v) { add("real", v); }
    void onReal4(double v, QDateTime t, melix::NexalRequestError e,
                 melix::NexalParameterRequestType r)
    {
        add("real4", v, t, e, r);
    }
    void onString(QString v) { add("string", v); }
    void onString4(QString v, QDateTime t, melix::NexalRequestError e,
                   melix::NexalParameterRequestType r)
    {
        add("string4", v, t, e, r);
    }
    void onBinary(QByteArray v) { add("binary", v); }
    void onBinary4(QByteArray v, QDateTime t, melix::NexalRequestError e,
                   melix::NexalParameterRequestType r)
    {
        add("binary4", v, t, e, r);
    }
    void onAtomic(QVariantList v) { add("atomic", v); }
    void onAtomic4(QVariantList v, QDateTime t, melix::NexalRequestError e,
                   melix::NexalParameterRequestType r)
    {
        add("atomic4", v, t, e, r);
    }
    void onVariant(QVariant v) { add("variant", v); }
    void onVariant4(QVariant v, QDateTime t, melix::NexalRequestError e,
                    melix::NexalParameterRequestType r)
    {
        add("variant4", v, t, e, r);
    }
    void onState(MelixObjectParameterStates::State s) { add("state", int(s)); }

private:
    // Common end of all the slots. The defaults serve the signals that carry a value only.
    void add(const char *signal, const QVariant &value, const QDateTime &timestamp = QDateTime(),
             const NexalRequestError &error = NexalRequestError(),
             NexalParameterRequestType type = NexalParameterRequestType::OTHER)
    {
        Delivery delivery;
        delivery.signal = QString::fromLatin1(signal);
        delivery.value = value;
        delivery.timestamp = timestamp;
        delivery.error = error;
        // The label decides whether the type is kept: "int4" stores the number it was given, while
        // "int" stores -1 even though type holds its default OTHER. A new four-argument slot
        // therefore needs a label ending in "4".
        delivery.requestType = QString::fromLatin1(signal).endsWith(QLatin1Char('4')) ? int(type) : -1;
        deliveries << delivery;
    }
};

// A widget as the integration handler binds it: slots to drive and signals
// that write.
class BindingWidget : public QObject
{
    Q_OBJECT
public:
    // The name appears in the warning a failed binding logs, where the tests look for 'widget'.
    BindingWidget() { setObjectName(QStringLiteral("widget")); }

    // One text entry for each slot call, in call order, so that a test can compare both which
    // slots ran and with what arguments.
    QStringList calls;

signals:
    void toggled(bool);
    void intEdited(int);
    void variantEdited(QVariant);
    void clicked();

public slots:
    void update() { calls << QStringLiteral("update"); }
    // A bool is formatted as a number, so switching on is logged as "checked 1" and switching off
    // as "checked 0".
    void setChecked(bool on) { calls << QStringLiteral("checked %1").arg(on); }
    void setInt(int value) { calls << QStringLiteral("int %1").arg(value); }
    void setVariant(QVariant value) { calls << QStringLiteral("variant ") + value.toString(); }
    // Takes the same four arguments as the integer signal's long form. The timestamp is unnamed
    // because it is left out of the log entry.
    void setRecord(int value, QDateTime, melix::NexalRequestError error,
                   melix::NexalParameterRequestType type)
    {
        calls << QStringLiteral("record %1 %2 %3").arg(value).arg(error.code()).arg(int(type));
    }
    void setState(MelixObjectParameterStates::State state)
    {
        calls << QStringLiteral("state %1").arg(int(state));
    }
};

namespace {

// One connected system on a fresh scripted controller.
class ParameterTest : public nexaltest::DeviceTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because connecting relies on the fixture it prepares. A
        // fatal failure in here makes GoogleTest skip the test body, so the bodies can take a
        // connected system for granted.
        DeviceTest::SetUp();
        ASSERT_TRUE(connectSystem());
    }
};

// ---- reads, writes and refusals of every typed kind ------------------------------------

struct TypedCase
{
    // Also becomes the suffix of the generated test name, so it must be unique in the table and
    // use only characters allowed there.
    const char *label;
    const char *path;
    const char *signal;     // the typed signal's recorder name
    const char *typeName;
    // Compared as a plain number with objectKind(); the table uses 3 for bool up to 8 for atomic.
    int objectKind;
    // Text in the controller's own notation, for example #t for true or a quoted and escaped
    // string.
    std::string deviceLiteral; // what the controller holds
    QVariant deviceValue;      // as it arrives
    // Differs from deviceValue in every row, so a value left over from the controller could not
    // pass for the written one.
    QVariant written;          // what the test writes
    // Doubles as the expected tail of the command and as the value the controller must hold
    // afterwards.
    std::string writtenLiteral; // as the controller receives it
    // A typed signal cannot say "no value", so on errors it carries the default of its type:
    // false, 0, 0.0 or an empty string, byte array or list. The variant signal carries an invalid
    // QVariant instead.
    QVariant emptyValue;       // the typed signal's value on errors
};

// Lets GoogleTest print the label when a case fails; without it the struct would be shown as raw
// bytes.
std::ostream &operator<<(std::ostream &out, const TypedCase &c)
{
    return out << c.label;
}

// The string row covers escaping in both directions: inner quotes come in as \", and the accented
// letter goes out as its two UTF-8 bytes, \xC3\xA9. The binary row passes explicit lengths because
// its data contain zero bytes, at which a plain C string would end. The real numbers are exact in
// binary (85.5, 90.25), so comparing them with == is sound.
const TypedCase typedCases[] = {
    {"Bool", "emission-button-enabled", "bool", "Bool Parameter", 3, "#t", true, false, "#f",
     false},
    {"Int", "laser1:scan:signal-type", "int", "Integer Parameter", 4, "-7", -7, 12, "12", 0},
    {"Real", "laser1:dl:cc:current-set", "real", "Real Parameter", 5, "85.5", 85.5, 90.25,
     "90.25", 0.0},
    {"String", "system-label", "string", "String Parameter", 6, "\"bench \\\"7\\\"\"",
     QStringLiteral("bench \"7\""), QStringLiteral("caf\u00e9 2"), "\"caf\\xC3\\xA9 2\"",
     QString()},
    {"Binary", "laser1:dl:lock:background-trace", "binary", "Binary Parameter", 7,
     testpeer::Literal::binary(std::string("\x00\x01\xfe\xff", 4)),
     QByteArray("\x00\x01\xfe\xff", 4), QByteArray("\x00z\x00", 3),
     testpeer::Literal::binary(std::string("\x00z\x00", 3)), QByteArray()},
    {"Atomic", "last-reading", "atomic", "Atomic Parameter", 8, "(3 21.5 \"K\" #t)",
     QVariantList{3, 21.5, QStringLiteral("K"), true},
     QVariantList{4, 22.25, QStringLiteral("C"), false}, "(4 22.25 \"C\" #f)", QVariantList()},
};

// Combines the connected-system fixture with the table row, so every row runs each test below on a
// fresh controller.
class TypedParameter : public ParameterTest, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P(TypedParameter, QueryDeliversTheValueThroughEverySignalInOrder)
{
    const TypedCase &c = GetParam();
    // Must be in place before the query, since the controller answers with whatever it holds at
    // that moment.
    peer->setValue(c.path, c.deviceLiteral);
    auto *parameter = find(QString::fromLatin1(c.path));
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->typeName(), QString::fromLatin1(c.typeName));
    EXPECT_EQ(parameter->objectKind(), c.objectKind);

    ParameterRecorder recorder;
    // Attached before the query so that no delivery is missed: the answer arrives later, through
    // the event loop.
    recorder.attach(parameter);
    ASSERT_TRUE(parameter->query());
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("variant4")));

    const QString typed = QString::fromLatin1(c.signal);
    // A successful read emits four signals: the typed value, its long form, the variant and its
    // long form. The int row gives "int", "int4", "variant", "variant4".
    EXPECT_EQ(recorder.order(), (QStringList{typed, typed + QLatin1Char('4'),
                                             QStringLiteral("variant"),
                                             QStringLiteral("variant4")}));
    for (const Delivery &delivery : qAsConst(recorder.deliveries)) {
        EXPECT_EQ(delivery.value, c.deviceValue) << delivery.signal.toStdString();
        EXPECT_EQ(delivery.error.code(), 0) << delivery.signal.toStdString();
    }
    // A plain query is reported with request type 0 by both long forms.
    EXPECT_EQ(recorder.of(typed + QLatin1Char('4')).at(0).requestType, 0);
    EXPECT_EQ(recorder.of(QStringLiteral("variant4")).at(0).requestType, 0);
}

TEST_P(TypedParameter, WriteIsReadBackAndOnlyTheReadEmitsAValue)
{
    const TypedCase &c = GetParam();
    auto *parameter = find(QString::fromLatin1(c.path));
    ASSERT_NE(parameter, nullptr);
    ParameterRecorder recorder;
    recorder.attach(parameter);

    ASSERT_TRUE(parameter->setValue(c.written));
    // Rebuilds the exact command text, newline included. The int row gives (param-set!
    // 'laser1:scan:signal-type 12).
    const std::string set = std::string("(param-set! '") + c.path + " " + c.writtenLiteral + ")\n";
    ASSERT_TRUE(receivedOn(Line::Command, set)) << peer->received(Line::Command);
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("variant4")));

    // The read-back query follows the write and brings the stored value.
    const std::string all = peer->received(Line::Command);
    const std::string ref = std::string("(param-ref '") + c.path + ")\n";
    // The search for the read starts where the write was found, so a read sent earlier would not
    // count as the read-back.
    ASSERT_NE(all.find(ref, all.find(set)), std::string::npos);
    EXPECT_EQ(peer->value(c.path), c.writtenLiteral);
    // The first long variant delivery already has to be the read-back: a successful write reports
    // nothing by itself, as the GET type below and the loop over all deliveries confirm.
    const Delivery record = recorder.of(QStringLiteral("variant4")).at(0);
    EXPECT_EQ(record.value, c.written);
    EXPECT_EQ(record.requestType, int(NexalParameterRequestType::GET));
    for (const Delivery &delivery : qAsConst(recorder.deliveries))
        EXPECT_NE(delivery.requestType, int(NexalParameterRequestType::SET));
}

TEST_P(TypedParameter, RefusedWriteReachesTheFourArgumentSignalsOnly)
{
    const TypedCase &c = GetParam();
    auto *parameter = find(QString::fromLatin1(c.path));
    ASSERT_NE(parameter, nullptr);
    // The last argument limits the scripted refusal to one write; after it the controller goes
    // back to its normal answers.
    peer->script(Verb::ParamSet, c.path, Reply::error(-13, "invalid value"), 1);
    ParameterRecorder recorder;
    recorder.attach(parameter);

    ASSERT_TRUE(parameter->setValue(c.written));
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("variant4")));

    const QString typed = QString::fromLatin1(c.signal) + QLatin1Char('4');
    // Neither one-argument signal may fire, because its receivers have no way to tell an error
    // from a real value and would show the default as if the device had sent it.
    EXPECT_EQ(recorder.order(), (QStringList{typed, QStringLiteral("variant4")}));
    const Delivery typedRecord = recorder.of(typed).at(0);
    // The two long forms differ on failure: the typed one falls back to the type's default, the
    // variant one is invalid.
    EXPECT_EQ(typedRecord.value, c.emptyValue);
    EXPECT_TRUE(typedRecord.timestamp.isNull());
    EXPECT_EQ(typedRecord.error, NexalRequestError(-13, QStringLiteral("invalid value")));
    EXPECT_EQ(typedRecord.requestType, int(NexalParameterRequestType::SET));
    const Delivery record = recorder.of(QStringLiteral("variant4")).at(0);
    EXPECT_FALSE(record.value.isValid());
    EXPECT_TRUE(record.timestamp.isNull());
    EXPECT_EQ(record.error.code(), -13);

    const auto warnings = log.handler->withText(
        QStringLiteral("Request error for '%1'").arg(QString::fromLatin1(c.path)),
        LogMessage::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].details(), QStringLiteral("ErrorCode:-13 ErrorMessage:invalid value"));
    // A failed write is not read back.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(receivedCount(Line::Command, std::string("(param-ref '") + c.path + ")"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TypedParameter, ::testing::ValuesIn(typedCases),
                         [](const ::testing::TestParamInfo<TypedCase> &info) {
                             // The label gives each row a readable name, such as
                             // Kinds/TypedParameter.<test>/Int, instead of a running index.
                             return std::string(info.param.label);
                         });

TEST_F(ParameterTest, TypedSetterWritesAndWarningIsDeliveredBeforeTheReadBack)
{
    auto *parameter = find<NexalIntParameter>(QStringLiteral("laser1:scan:signal-type"));
    ASSERT_NE(parameter, nullptr);
    // The device clips the value and answers with warning 2.
    peer->script(Verb::ParamSet, "laser1:scan:signal-type", Reply::value("2"), 1);
    peer->setValue("laser1:scan:signal-type", "9");
    ParameterRecorder recorder;
    recorder.attach(parameter);

    ASSERT_TRUE(parameter->setValue(99));
    // Two results are due: the warning for the write, then the value from the read-back. Waiting
    // for just one would stop between them.
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("variant4"), 2));
    // The first two entries belong to the write, which has no value and so uses the long forms
    // only; the last four are an ordinary successful read.
    EXPECT_EQ(recorder.order(),
              (QStringList{"int4", "variant4", "int", "int4", "variant", "variant4"}));
    const Delivery warning = recorder.of(QStringLiteral("variant4")).at(0);
    EXPECT_EQ(warning.error.code(), 2);
    EXPECT_EQ(warning.requestType, int(NexalParameterRequestType::SET));
    EXPECT_FALSE(warning.value.isValid());
    const Delivery readBack = recorder.of(QStringLiteral("variant4")).at(1);
    EXPECT_EQ(readBack.value, QVariant(9));
    EXPECT_EQ(readBack.requestType, int(NexalParameterRequestType::GET));
    // Warnings are logged in the same way as errors, once per result.
    EXPECT_EQ(log.handler->withText(QStringLiteral("Request error for 'laser1:scan:signal-type'"))
                  .size(),
              1u);
}

TEST_F(ParameterTest, UnconvertibleWriteSendsNothing)
{
    auto *parameter = find(QStringLiteral("laser1:dl:cc:current-set"));
    ASSERT_NE(parameter, nullptr);
    // Two ways to fail the conversion to a real number: text that does not parse and an invalid
    // variant. Both are refused before anything is sent, and each logs its own error.
    EXPECT_FALSE(parameter->setValue(QStringLiteral("not a number")));
    EXPECT_FALSE(parameter->setValue(QVariant()));
    EXPECT_EQ(log.handler
                  ->withText(QStringLiteral("Cannot convert given value to set parameter value "
                                            "for 'laser1:dl:cc:current-set'"),
                             LogMessage::Error)
                  .size(),
              2u);
    // The synchronous setter reports the failed conversion as -1 and logs a text of its own, with
    // "synchronously" in it.
    EXPECT_EQ(parameter->synchronousSetParamVariant(QStringLiteral("x")), -1);
    EXPECT_EQ(log.handler
                  ->withText(QStringLiteral("Cannot convert given value to set parameter value "
                                            "synchronously for 'laser1:dl:cc:current-set'"),
                             LogMessage::Error)
                  .size(),
              1u);
    ASSERT_TRUE(melixtest::roundTrip(*system));
    // The search text stops before the parameter name, so it catches a write to any parameter.
    EXPECT_EQ(receivedCount(Line::Command, "(param-set!"), 0);
}

TEST(ParameterWithoutSystem, QueryThatTheLibraryDoesNotQueueIsReported)
{
    // Created before the parameter so that everything the failing query logs is collected; there
    // is no fixture here to do it.
    LogCapture log;
    // Has neither a parent nor a device handle, so there is nothing the request could be addressed
    // to. The query must return false and log an error.
    NexalIntParameter orphan(nullptr, nullptr, QStringLiteral("orphan"));
    EXPECT_FALSE(orphan.query());
    EXPECT_EQ(log.handler->withText(QStringLiteral("Cannot query parameter 'orphan'"),
                                    LogMessage::Error)
                  .size(),
              1u);
}

// ---- synchronous access ---------------------------------------------------------------

TEST_F(ParameterTest, SynchronousReadsOfValueCachedValueAndSetValue)
{
    auto *current = find<NexalRealParameter>(QStringLiteral("laser1:dl:cc:current-set"));
    ASSERT_NE(current, nullptr);
    // Value and set value differ on purpose of the checks below: 12.5 can only come from the value
    // request, 13.75 only from the set-value request.
    peer->setValue("laser1:dl:cc:current-set", "12.5");
    peer->setSetValue("laser1:dl:cc:current-set", "13.75");

    // Starts out as an error, so comparing it with a default NexalRequestError afterwards proves
    // that a successful read overwrites it.
    NexalRequestError error(-1, QStringLiteral("untouched"));
    EXPECT_EQ(current->synchronousGetRealParam(&error), 12.5);
    EXPECT_EQ(error, NexalRequestError());
    // The cached value is what the last read brought, without a request.
    peer->setValue("laser1:dl:cc:current-set", "14.0");
    // Taken as a baseline because the read above already sent one such request; only an increase
    // would mean that the cached read went to the device.
    const int refsBefore = receivedCount(Line::Command, "(param-ref");
    error = NexalRequestError(-1, QStringLiteral("untouched"));
    EXPECT_EQ(current->synchronousGetCachedRealParam(&error), 12.5);
    EXPECT_EQ(error, NexalRequestError());
    EXPECT_EQ(receivedCount(Line::Command, "(param-ref"), refsBefore);
    EXPECT_EQ(current->synchronousGetParamSetValueVariant(&error), QVariant(13.75));
    EXPECT_EQ(receivedCount(Line::Command, "(param-gsv 'laser1:dl:cc:current-set)"), 1);

    auto *label = find<NexalStringParameter>(QStringLiteral("system-label"));
    peer->setValue("system-label", "\"lab\"");
    // The error argument is optional: a null pointer is accepted, and the integer and bool readers
    // below are called without it.
    EXPECT_EQ(label->synchronousGetStringParam(nullptr), QStringLiteral("lab"));
    auto *signalType = find<NexalIntParameter>(QStringLiteral("laser1:scan:signal-type"));
    peer->setValue("laser1:scan:signal-type", "5");
    EXPECT_EQ(signalType->synchronousGetIntParam(), 5);
    EXPECT_EQ(signalType->synchronousGetCachedIntParam(), 5);
    auto *button = find<NexalBoolParameter>(QStringLiteral("emission-button-enabled"));
    peer->setValue("emission-button-enabled", "#t");
    EXPECT_TRUE(button->synchronousGetBoolParam());
    EXPECT_TRUE(button->synchronousGetCachedBoolParam());
    EXPECT_TRUE(log.records().empty());
}

TEST_F(ParameterTest, SynchronousReadFailuresGiveTheErrorAndNoRecord)
{
    auto *uptime = find<NexalIntParameter>(QStringLiteral("uptime"));
    ASSERT_NE(uptime, nullptr);
    // The error answers one read only. The result must be an invalid variant together with the
    // device's code and text.
    peer->script(Verb::ParamRef, "uptime", Reply::error(-10, "parameter not readable"), 1);
    NexalRequestError error;
    EXPECT_FALSE(uptime->synchronousGetParamVariant(&error).isValid());
    EXPECT_EQ(error.code(), -10);
    EXPECT_EQ(error.text(), QStringLiteral("parameter not readable"));
    EXPECT_EQ(uptime->synchronousGetIntParam(nullptr), 0);

    // A device integer beyond the 32 bits of this side is refused, not cut.
    peer->setValue("uptime", "4294967338");
    EXPECT_FALSE(uptime->synchronousGetParamVariant(&error).isValid());
    // The conversion fails on this side, after the device answered normally, and is given its own
    // code, -10000.
    EXPECT_EQ(error, NexalRequestError(-10000, QStringLiteral("Cannot convert parameter value")));
    EXPECT_TRUE(log.records().empty());
}

TEST_F(ParameterTest, SynchronousWrites)
{
    auto *current = find<NexalRealParameter>(QStringLiteral("laser1:dl:cc:current-set"));
    // The call returns once the device has replied, so the controller's value can be checked
    // straight away, without waiting.
    EXPECT_EQ(current->synchronousSetParamVariant(QVariant(33.5)), 0);
    EXPECT_EQ(peer->value("laser1:dl:cc:current-set"), "33.5");

    peer->script(Verb::ParamSet, "laser1:dl:cc:current-set", Reply::error(-13, "invalid value"), 1);
    // The device's code is handed back unchanged, and the variant setter also logs it as an error.
    EXPECT_EQ(current->synchronousSetParamVariant(QVariant(34.5)), -13);
    EXPECT_EQ(log.handler
                  ->withText(QStringLiteral("Cannot set parameter value synchronously for "
                                            "'laser1:dl:cc:current-set' - Nexal-Error-Code: -13"),
                             LogMessage::Error)
                  .size(),
              1u);

    auto *button = find<NexalBoolParameter>(QStringLiteral("emission-button-enabled"));
    EXPECT_EQ(button->synchronousSetBoolParam(true), 0);
    EXPECT_EQ(peer->value("emission-button-enabled"), "#t");
    peer->script(Verb::ParamSet, "emission-button-enabled", Reply::error(-11, "not writable"), 1);
    // The failed write above has already left a record, so the check compares counts instead of
    // expecting an empty log. Unlike the variant setter, the typed one returns the code and logs
    // nothing.
    const std::size_t before = log.records().size();
    EXPECT_EQ(button->synchronousSetBoolParam(false), -11);
    EXPECT_EQ(log.records().size(), before);
}

// ---- request results ----------------------------------------------------------------------

TEST_F(ParameterTest, MonitoringAndUnmappableResultsCarryTheirRequestType)
{
    auto *current = find<NexalRealParameter>(QStringLiteral("laser1:dl:cc:current-set"));
    ParameterRecorder recorder;
    recorder.attach(current);
    // Has a half-second part, so a timestamp cut to whole seconds on its way to the signal would
    // be noticed.
    const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(1622548800500);
    NexalEvent update(current, NexalRequestType::MONITOR_UPDATE, 7, NexalRequestError(), 4.5,
                      stamp, QByteArray());
    // sendEvent runs the parameter's event handler before it returns, so the deliveries are there
    // at once and no waiting is needed.
    QCoreApplication::sendEvent(current, &update);
    // A command result has no counterpart among the parameter request types. It is reported as
    // OTHER, and its value 5.5 is still delivered.
    NexalEvent odd(current, NexalRequestType::CMD_EXEC, 8, NexalRequestError(), 5.5, QDateTime(),
                   QByteArray());
    QCoreApplication::sendEvent(current, &odd);

    const auto records = recorder.of(QStringLiteral("variant4"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].requestType, int(NexalParameterRequestType::MONITOR_UPDATE));
    EXPECT_EQ(records[0].timestamp, stamp);
    EXPECT_EQ(recorder.of(QStringLiteral("real4")).at(0).timestamp, stamp);
    EXPECT_EQ(records[1].requestType, int(NexalParameterRequestType::OTHER));
    EXPECT_EQ(records[1].value, QVariant(5.5));
}

TEST_F(ParameterTest, UnconvertibleDeviceValueIsReportedAsAnError)
{
    auto *uptime = find<NexalIntParameter>(QStringLiteral("uptime"));
    ParameterRecorder recorder;
    recorder.attach(uptime);
    // Again 2^32 + 42, this time through the asynchronous path, which must fail with the same
    // -10000 error as the synchronous read.
    peer->setValue("uptime", "4294967338");
    ASSERT_TRUE(uptime->query());
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("variant4")));
    // The device sent a value, but as it cannot be converted the result is treated as an error:
    // only the long forms fire.
    EXPECT_EQ(recorder.order(), (QStringList{"int4", "variant4"}));
    EXPECT_EQ(recorder.of(QStringLiteral("int4")).at(0).error,
              NexalRequestError(-10000, QStringLiteral("Cannot convert parameter value")));
    EXPECT_EQ(recorder.of(QStringLiteral("variant4")).at(0).requestType,
              int(NexalParameterRequestType::GET));

    // A result with a warning and no value emits nothing.
    recorder.deliveries.clear();
    // Differs from a warning on a write, which is delivered: for a read, a positive code with no
    // value leaves receivers nothing to act on.
    NexalEvent warned(uptime, NexalRequestType::GET, 9, NexalRequestError(1, QString()), QVariant(),
                      QDateTime(), QByteArray());
    QCoreApplication::sendEvent(uptime, &warned);
    EXPECT_TRUE(recorder.deliveries.isEmpty());
}

TEST_F(ParameterTest, ValueForAParameterOfTheWrongClassIsAnAssertion)
{
    // A plain device-backed parameter over an integer: nothing typed to emit.
    auto *typed = find(QStringLiteral("laser1:scan:signal-type"));
    ASSERT_NE(typed, nullptr);
    // Handle and parent are taken while the typed object still exists, as they cannot be asked for
    // after the delete below.
    d_object *handle = typed->sdkObject();
    QObject *node = typed->parent();
    delete typed;
    // Parented to the same node, which therefore owns it and deletes it with the tree.
    auto *plain = new ActualNexalParameter(node, handle, QStringLiteral("signal-type"));
    ParameterRecorder recorder;
    recorder.attach(plain);

    // An integer value makes the parameter look for its integer class, which this object is not.
    // The assertion shows up as a fatal log record, the test carries on, and no signal is emitted,
    // not even the variant ones.
    NexalEvent event(plain, NexalRequestType::GET, 3, NexalRequestError(), 5, QDateTime(),
                     QByteArray());
    QCoreApplication::sendEvent(plain, &event);
    EXPECT_TRUE(recorder.deliveries.isEmpty());
    EXPECT_EQ(log.handler->withText(QStringLiteral("AssertCondition='!\"int_param\"'"),
                                    LogMessage::FatalError)
                  .size(),
              1u);
}

// ---- binding by signature -----------------------------------------------------------------

struct BindingCase
{
    const char *label;
    const char *path;
    // The argument for connectToObject, normally built with SIGNAL() or SLOT(). Its first
    // character is the method code: 1 for a slot, 2 for a signal.
    const char *member;
    // The expected return value. It also decides which of the fields below are used: signal and
    // slot when true, warning when false.
    bool made;
    // The connection made, as (sender is the parameter, signal, slot).
    bool parameterSends;
    // Null in rows where no connection is made, as are the slots next to it.
    const char *signal;
    const char *slot;
    const char *warning; // the Warning record's text when binding fails
};

std::ostream &operator<<(std::ostream &out, const BindingCase &c)
{
    return out << c.label;
}

// Named once because the long signature serves both as the member to bind and as the expected
// connection, and the texts have to agree.
const char *const intRecordSignal =
    SIGNAL(valueChanged(int, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType));
const char *const intRecordSlot =
    SLOT(setRecord(int, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType));

// A slot is matched to the parameter signal with the same arguments; one without arguments is tied
// to the typed valueChanged. A widget signal goes to the setValue overload of its type. A type the
// parameter lacks, such as bool on an integer, is refused instead of being converted, and the
// unnormalised row shows that blanks in the signature do not matter.
const BindingCase bindingCases[] = {
    {"SlotWithoutArguments", "laser1:scan:signal-type", SLOT(update()), true, true,
     SIGNAL(valueChanged(int)), SLOT(update()), nullptr},
    {"TypedSlot", "laser1:scan:signal-type", SLOT(setInt(int)), true, true,
     SIGNAL(valueChanged(int)), SLOT(setInt(int)), nullptr},
    {"UnnormalisedSlot", "laser1:scan:signal-type", "1setInt( int )", true, true,
     SIGNAL(valueChanged(int)), SLOT(setInt(int)), nullptr},
    {"RecordSlot", "laser1:scan:signal-type", intRecordSlot, true, true, intRecordSignal,
     intRecordSlot, nullptr},
    {"StateSlot", "laser1:scan:signal-type", SLOT(setState(MelixObjectParameterStates::State)),
     true, true, SIGNAL(stateChanged(MelixObjectParameterStates::State)),
     SLOT(setState(MelixObjectParameterStates::State)), nullptr},
    {"VariantSlot", "laser1:scan:signal-type", SLOT(setVariant(QVariant)), true, true,
     SIGNAL(valueChanged(QVariant)), SLOT(setVariant(QVariant)), nullptr},
    {"TypedSignal", "laser1:scan:signal-type", SIGNAL(intEdited(int)), true, false,
     SIGNAL(intEdited(int)), SLOT(setValue(int)), nullptr},
    {"VariantSignal", "laser1:scan:signal-type", SIGNAL(variantEdited(QVariant)), true, false,
     SIGNAL(variantEdited(QVariant)), SLOT(setValue(QVariant)), nullptr},
    {"BoolSlotOnBool", "emission-button-enabled", SLOT(setChecked(bool)), true, true,
     SIGNAL(valueChanged(bool)), SLOT(setChecked(bool)), nullptr},
    {"BoolSignalOnBool", "emission-button-enabled", SIGNAL(toggled(bool)), true, false,
     SIGNAL(toggled(bool)), SLOT(setValue(bool)), nullptr},
    {"BoolSlotOnInt", "laser1:scan:signal-type", SLOT(setChecked(bool)), false, true, nullptr,
     nullptr, "Cannot connect slot to NexalParameter"},
    {"BoolSignalOnInt", "laser1:scan:signal-type", SIGNAL(toggled(bool)), false, false, nullptr,
     nullptr, "Cannot connect signal to NexalParameter"},
    {"NoMethodCode", "laser1:scan:signal-type", "setInt(int)", false, false, nullptr, nullptr,
     "Cannot connect bad signal/slot signature to NexalParameter"},
};

class Binding : public ParameterTest, public ::testing::WithParamInterface<BindingCase>
{
};

TEST_P(Binding, MakesTheConnectionTheSignatureAsksFor)
{
    const BindingCase &c = GetParam();
    auto *parameter = find(QString::fromLatin1(c.path));
    ASSERT_NE(parameter, nullptr);
    BindingWidget widget;

    // The parameter works out direction, signal and overload from the member text alone.
    EXPECT_EQ(parameter->connectToObject(&widget, c.member), c.made);
    if (c.made) {
        // Exactly this connection exists: disconnecting it succeeds.
        if (c.parameterSends)
            EXPECT_TRUE(QObject::disconnect(parameter, c.signal, &widget, c.slot));
        else
            EXPECT_TRUE(QObject::disconnect(&widget, c.signal, parameter, c.slot));
        EXPECT_TRUE(log.records().empty());
        return;
    }
    const auto warnings = log.handler->withText(QString::fromLatin1(c.warning), LogMessage::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].isInternal());
    // Mirrors the wording of the log record: code 1 reads "Slot", code 2 "Signal", and a member
    // without a code "BadSignature".
    const QString kind = QString::fromLatin1(c.member)[0] == QLatin1Char('1')
                             ? QStringLiteral("Slot")
                         : QString::fromLatin1(c.member)[0] == QLatin1Char('2')
                             ? QStringLiteral("Signal")
                             : QStringLiteral("BadSignature");
    // For the bool slot on an integer this expects: Object: 'widget' Slot: '1setChecked(bool)'
    // NexalParameter: 'laser1:scan:signal-type' (Integer Parameter).
    EXPECT_EQ(warnings[0].details(),
              QStringLiteral("Object: 'widget' %1: '%2' NexalParameter: '%3' (%4)")
                  .arg(kind, QString::fromLatin1(c.member), QString::fromLatin1(c.path),
                       parameter->typeName()));
}

INSTANTIATE_TEST_SUITE_P(Signatures, Binding, ::testing::ValuesIn(bindingCases),
                         [](const ::testing::TestParamInfo<BindingCase> &info) {
                             return std::string(info.param.label);
                         });

TEST_F(ParameterTest, BoundWidgetIsDrivenAndWritesUntilDisconnected)
{
    auto *parameter = find<NexalIntParameter>(QStringLiteral("laser1:scan:signal-type"));
    BindingWidget widget;
    ASSERT_TRUE(parameter->connectToObject(&widget, SLOT(setInt(int))));
    ASSERT_TRUE(parameter->connectToObject(&widget, SIGNAL(intEdited(int))));

    // Goes the full circle: the widget's signal writes 17, the write is followed by a read-back,
    // and the value read drives setInt. Once "int 17" is logged, the controller must already hold
    // the value.
    emit widget.intEdited(17);
    ASSERT_TRUE(nexaltest::waitFor([&] { return widget.calls.contains(QStringLiteral("int 17")); }));
    EXPECT_EQ(peer->value("laser1:scan:signal-type"), "17");

    EXPECT_TRUE(parameter->disconnectFromObject(&widget, SLOT(setInt(int))));
    // The connection is gone after the first call, so a repeated disconnect reports false. A
    // member without a method code, two lines below, is refused the same way.
    EXPECT_FALSE(parameter->disconnectFromObject(&widget, SLOT(setInt(int))));
    EXPECT_TRUE(parameter->disconnectFromObject(&widget, SIGNAL(intEdited(int))));
    EXPECT_FALSE(parameter->disconnectFromObject(&widget, "setInt(int)"));
    widget.calls.clear();
    // Nothing is connected any more, so this must neither reach the controller nor come back to
    // the widget.
    emit widget.intEdited(18);
    // The read's value arrives after the reply to a write made before it.
    QSignalSpy read(parameter, qOverload<int>(&NexalIntParameter::valueChanged));
    ASSERT_TRUE(parameter->query());
    ASSERT_TRUE(read.wait(testpeer::kDeadlineMs));
    // Still 17: had the edit to 18 been written, this later read would have returned it.
    EXPECT_EQ(read.takeFirst().at(0).toInt(), 17);
    EXPECT_TRUE(widget.calls.isEmpty());
    EXPECT_EQ(peer->value("laser1:scan:signal-type"), "17");
}

TEST_F(ParameterTest, InitialStateSlotIsInvokedWithIntegrationFailedOnly)
{
    // Out of five members two are invoked: the state slot, with IntegrationFailed, which is state
    // 0, and the slot without arguments. The int slot, the signal and the text without a method
    // code are skipped without a call.
    BindingWidget widget;
    NexalParameter::invokeInitialStateSlot(&widget, SLOT(setState(MelixObjectParameterStates::State)));
    NexalParameter::invokeInitialStateSlot(&widget, SLOT(update()));
    NexalParameter::invokeInitialStateSlot(&widget, SLOT(setInt(int)));
    NexalParameter::invokeInitialStateSlot(&widget, SIGNAL(clicked()));
    NexalParameter::invokeInitialStateSlot(&widget, "setState(MelixObjectParameterStates::State)");
    EXPECT_EQ(widget.calls, (QStringList{"state 0", "update"}));
}

// ---- widget states ------------------------------------------------------------------------

TEST_F(ParameterTest, WidgetStatesFollowConnectionAccessAndUserLevel)
{
    // Looks up the parameter and spies on it afresh each time, so every result is the state at
    // that moment. -1 stands for no signal at all and equals none of the expected states.
    auto stateOf = [this](const char *path) {
        auto *parameter = find(QString::fromLatin1(path));
        QSignalSpy spy(parameter, &NexalParameter::stateChanged);
        parameter->emitCurrentState();
        return spy.isEmpty() ? -1 : int(spy.at(0).at(0).value<MelixObjectParameterStates::State>());
    };
    // User level 3 ("USER").
    EXPECT_EQ(stateOf("laser1:dl:cc:current-set"), MelixObjectParameterStates::ReadWrite);
    // Read-only for two different parameters at this level: the uptime and the current limit can
    // be read but not written, while the voltage limit below is not accessible at all.
    EXPECT_EQ(stateOf("uptime"), MelixObjectParameterStates::ReadOnly);
    EXPECT_EQ(stateOf("laser1:dl:cc:current-clip"), MelixObjectParameterStates::ReadOnly);
    EXPECT_EQ(stateOf("laser1:dl:cc:voltage-clip"), MelixObjectParameterStates::NoAccess);

    // "READ ONLY" may read what "USER" may, and write nothing.
    ASSERT_EQ(system->changeUserLevel(4, QString()).code(), 0);
    EXPECT_EQ(stateOf("laser1:dl:cc:current-set"), MelixObjectParameterStates::ReadOnly);
    EXPECT_EQ(stateOf("laser1:dl:cc:voltage-clip"), MelixObjectParameterStates::NoAccess);

    // Without a system the parameter could not be integrated.
    auto *loose = find(QStringLiteral("uptime"));
    QObject *node = loose->parent();
    // The parameter reaches its system through its parents, so detaching it is enough to leave it
    // without one.
    loose->setParent(nullptr);
    {
        // Scoped so that the spy is gone before the parameter is put back in the tree.
        QSignalSpy spy(loose, &NexalParameter::stateChanged);
        loose->emitCurrentState();
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy.at(0).at(0).value<MelixObjectParameterStates::State>(),
                  MelixObjectParameterStates::IntegrationFailed);
    }
    // Returns ownership to the node; a parameter without a parent would not be deleted with the
    // tree.
    loose->setParent(node);

    // Disconnected wins over restricted.
    QSignalSpy toggled(system.get(), &AbstractSystem::connectedToggled);
    ASSERT_TRUE(system->disconnect());
    ASSERT_TRUE(nexaltest::waitFor([&] { return !toggled.isEmpty(); }));
    // This parameter was NoAccess a moment ago, so getting Disconnected shows which of the two
    // conditions is tested first.
    EXPECT_EQ(stateOf("laser1:dl:cc:voltage-clip"), MelixObjectParameterStates::Disconnected);
}

// ---- query retry --------------------------------------------------------------------------

// The retry timer as the event dispatcher knows it: its id and period.
struct RetryTimer
{
    // Both fields keep -1 when no timer is running, and the tests use that to check that the
    // retries have ended.
    int id = -1;
    int periodMs = -1;
};

RetryTimer retryTimerOf(QObject *parameter)
{
    // Asks the event dispatcher for the timers registered to this object, so no access to the
    // parameter's private members is needed. Just the first entry is used, on the assumption that
    // the retry timer is the parameter's only one.
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(parameter);
    if (timers.isEmpty())
        return {};
    return {timers.first().timerId, timers.first().interval};
}

// Keeps the retry timer's own ticks away from the parameter, so that only
// the ticks the test delivers count, however slowly the test runs.
class TickGate : public QObject
{
public:
    explicit TickGate(QObject *parameter)
        : m_parameter(parameter)
    {
        // The filter sees each event before the parameter does. It is removed automatically when
        // the gate is destroyed at the end of the test.
        parameter->installEventFilter(this);
    }

    // Delivers the retry timer's next tick without waiting for its period.
    void tick()
    {
        // Open only while sendEvent runs. As that call is synchronous, no tick from the event loop
        // can get through in between.
        m_open = true;
        // The id is read anew for each tick, because a change of period may mean a new timer with
        // a new id, and a tick with an old id might be ignored.
        QTimerEvent event(retryTimerOf(m_parameter).id);
        QCoreApplication::sendEvent(m_parameter, &event);
        m_open = false;
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returning true swallows the event. Everything other than timer events passes, so replies
        // still reach the parameter while the gate is closed.
        return event->type() == QEvent::Timer && !m_open;
    }

private:
    QObject *m_parameter;
    bool m_open = false;
};

TEST_F(ParameterTest, RetryScheduleSlowsDownAndEndsAtTheFortiethTick)
{
    auto *parameter = find<NexalIntParameter>(QStringLiteral("laser1:scan:signal-type"));
    // The device does not answer with a value, so the retries go on.
    peer->script(Verb::ParamRef, "laser1:scan:signal-type", Reply::error(-16, "device access error"));
    ParameterRecorder recorder;
    recorder.attach(parameter);
    TickGate gate(parameter);

    // Sends the first query at once, without waiting for a tick; this is number 1 in the counting
    // below.
    parameter->queryUntilSuccessOrTimeout();
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("variant4"), 1));
    EXPECT_EQ(retryTimerOf(parameter).periodMs, 1500);

    // Each pass delivers tick n and waits for its failed answer before the next, so queries and
    // answers stay paired. On the real periods the whole schedule would take 19 × 1.5 s + 15 × 10
    // s + 5 × 30 s, about five and a half minutes.
    for (int n = 2; n <= 39; ++n) {
        gate.tick();
        ASSERT_TRUE(recorder.waitFor(QStringLiteral("variant4"), n)) << "tick " << n;
        // The period changes at the tick itself: after number 19 it is still 1500 ms, from 20 on
        // 10 s and from 35 on 30 s.
        const int expected = n < 20 ? 1500 : n < 35 ? 10000 : 30000;
        EXPECT_EQ(retryTimerOf(parameter).periodMs, expected) << "tick " << n;
    }
    // No timeout may be reported while retries are still going on.
    EXPECT_TRUE(log.handler->startingWith(QStringLiteral("queryUntilSuccessOrTimeout")).empty());

    // Number 40 ends the schedule: it stops the timer and logs the timeout but sends no further
    // query, which is why the controller counts 39 reads.
    gate.tick();
    EXPECT_EQ(retryTimerOf(parameter).id, -1);
    const auto timeouts = log.handler->withText(
        QStringLiteral("queryUntilSuccessOrTimeout for parameter 'laser1:scan:signal-type' timed out"),
        LogMessage::Warning);
    ASSERT_EQ(timeouts.size(), 1u);
    EXPECT_TRUE(timeouts[0].isInternal());
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(receivedCount(Line::Command, "(param-ref 'laser1:scan:signal-type)"), 39);
}

TEST_F(ParameterTest, RetryStopsAtTheFirstValueAndRestartsFromTheBeginning)
{
    auto *parameter = find<NexalIntParameter>(QStringLiteral("laser1:scan:signal-type"));
    // Limited to one failure, so the first query fails and the one sent by the next tick succeeds.
    peer->script(Verb::ParamRef, "laser1:scan:signal-type", Reply::error(-16, "device access error"),
                 1);
    ParameterRecorder recorder;
    recorder.attach(parameter);
    TickGate gate(parameter);

    parameter->queryUntilSuccessOrTimeout();
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("variant4"), 1));
    EXPECT_NE(retryTimerOf(parameter).id, -1);
    gate.tick();
    // "int" is emitted for real values only, whereas waiting for "variant4" would be satisfied by
    // the earlier failure.
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("int")));
    EXPECT_EQ(retryTimerOf(parameter).id, -1);

    // A new call starts the schedule again at its first period.
    parameter->queryUntilSuccessOrTimeout();
    EXPECT_EQ(retryTimerOf(parameter).periodMs, 1500);
    // Ends the retries by hand while a query may still be unanswered; the timer has to be gone
    // right after the call.
    parameter->stopQueryRetry();
    EXPECT_EQ(retryTimerOf(parameter).id, -1);
}

TEST_F(ParameterTest, RetryStopsOnLostLineAndDisconnectButNotOnOtherErrors)
{
    auto *parameter = find<NexalIntParameter>(QStringLiteral("laser1:scan:signal-type"));
    ParameterRecorder recorder;
    recorder.attach(parameter);
    peer->script(Verb::ParamRef, "laser1:scan:signal-type", Reply::error(-16, "device access error"));

    parameter->queryUntilSuccessOrTimeout();
    // The device's own error arrives first and must leave the timer running, as must the timeout
    // sent next.
    ASSERT_TRUE(recorder.waitFor(QStringLiteral("int4")));
    NexalEvent timeout(parameter, NexalRequestType::GET, 1, NexalRequestError(-19, "timeout error"),
                       QVariant(), QDateTime(), QByteArray());
    QCoreApplication::sendEvent(parameter, &timeout);
    EXPECT_NE(retryTimerOf(parameter).id, -1);
    // "Not connected" is different: further queries would be pointless without a line, so this
    // result ends the retries.
    NexalEvent lost(parameter, NexalRequestType::GET, 2, NexalRequestError(-25, "not connected"),
                    QVariant(), QDateTime(), QByteArray());
    QCoreApplication::sendEvent(parameter, &lost);
    EXPECT_EQ(retryTimerOf(parameter).id, -1);
    // One delivery from the real query and one from each of the two events sent by hand: an error
    // that stops the retries is still passed on to receivers.
    EXPECT_EQ(recorder.of(QStringLiteral("int4")).size(), 3);

    parameter->queryUntilSuccessOrTimeout();
    QSignalSpy states(parameter, &NexalParameter::stateChanged);
    // Called directly, without taking the system down, so the stopped timer and the single state
    // signal are the work of this update alone.
    parameter->updateState(NexalUpdateDisconnected);
    EXPECT_EQ(retryTimerOf(parameter).id, -1);
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states.at(0).at(0).value<MelixObjectParameterStates::State>(),
              MelixObjectParameterStates::Disconnected);
}

TEST_F(ParameterTest, RetryOfAnInaccessibleParameterSendsNothingAndTimesOutSilently)
{
    auto *parameter = find(QStringLiteral("laser1:dl:cc:voltage-clip"));
    // The test depends on this: at the default user level the parameter can be neither read nor
    // written.
    ASSERT_TRUE(parameter->isInaccessible());
    TickGate gate(parameter);
    parameter->queryUntilSuccessOrTimeout();
    EXPECT_EQ(retryTimerOf(parameter).periodMs, 1500);
    // Delivers ticks 2 to 40 in one go. There are no answers to wait for, because each tick skips
    // its query; the schedule still counts them and ends at number 40.
    for (int n = 2; n <= 40; ++n)
        gate.tick();
    EXPECT_EQ(retryTimerOf(parameter).id, -1);
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(receivedCount(Line::Command, "(param-ref 'laser1:dl:cc:voltage-clip"), 0);
    // The timeout warning would be misleading here, since the device was never asked.
    EXPECT_TRUE(log.handler->startingWith(QStringLiteral("queryUntilSuccessOrTimeout")).empty());
}

} // namespace

#include "nexalparameter_test.moc"
