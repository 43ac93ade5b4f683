// A value held by the GUI as a parameter of the object tree: its type is fixed
// by the initial value, writes of exactly that type are taken, and every
// report goes out as the typed pair followed by the generic pair.

#include "melixtest/productdevice.h"
#include "testpeer/deadline.h"

#include <DeviceControlBuilder/virtualvalueparameter.h>

#include <MelixNexal/nexalsystem.h>

#include <QSpinBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One emitted signal: which one ("bool", "bool4", ..., "variant",
// "variant4") and what it carried.
struct Emission
{
    QString signal;
    QVariant value;
    QDateTime timestamp;
    melix::NexalRequestError error;
    // add() overwrites this, so -1 marks an emission that was not filled by it.
    int requestType = -1;
};

// Listens to all ten valueChanged overloads, four typed pairs and the generic pair, and stores
// them in one list. The handlers run directly during the emission, so the list keeps the order in
// which the signals went out. The handlers capture this, so the recorder has to stay where it was
// constructed.
class EmissionRecorder
{
public:
    explicit EmissionRecorder(VirtualValueParameter *parameter)
    {
        using P = VirtualValueParameter;
        using RT = melix::NexalParameterRequestType;
        // The context object is the receiver, so the connection ends with the recorder even when
        // the parameter lives longer. Each overload has to be picked with QOverload, as the
        // signals share one name.
        QObject::connect(parameter, QOverload<bool>::of(&P::valueChanged), &context,
                         [this](bool v) { add("bool", v); });
        QObject::connect(
            parameter,
            QOverload<bool, QDateTime, melix::NexalRequestError, RT>::of(&P::valueChanged),
            &context, [this](bool v, QDateTime t, melix::NexalRequestError e, RT r) {
                add("bool4", v, t, e, r);
            });
        QObject::connect(parameter, QOverload<int>::of(&P::valueChanged), &context,
                         [this](int v) { add("int", v); });
        QObject::connect(
            parameter,
            QOverload<int, QDateTime, melix::NexalRequestError, RT>::of(&P::valueChanged), &context,
            [this](int v, QDateTime t, melix::NexalRequestError e, RT r) {
                add("int4", v, t, e, r);
            });
        QObject::connect(parameter, QOverload<double>::of(&P::valueChanged), &context,
                         [this](double v) { add("double", v); });
        QObject::connect(
            parameter,
            QOverload<double, QDateTime, melix::NexalRequestError, RT>::of(&P::valueChanged),
            &context, [this](double v, QDateTime t, melix::NexalRequestError e, RT r) {
                add("double4", v, t, e, r);
            });
        QObject::connect(parameter, QOverload<QString>::of(&P::valueChanged), &context,
                         [this](QString v) { add("string", v); });
        QObject::connect(
            parameter,
            QOverload<QString, QDateTime, melix::NexalRequestError, RT>::of(&P::valueChanged),
            &context, [this](QString v, QDateTime t, melix::NexalRequestError e, RT r) {
                add("string4", v, t, e, r);
            });
        // The generic pair is taken through the base class NexalParameter, the way code that does
        // not know the value type would listen.
        QObject::connect(parameter, QOverload<QVariant>::of(&melix::NexalParameter::valueChanged),
                         &context, [this](QVariant v) { add("variant", v); });
        QObject::connect(parameter,
                         QOverload<QVariant, QDateTime, melix::NexalRequestError, RT>::of(
                             &melix::NexalParameter::valueChanged),
                         &context,
                         [this](QVariant v, QDateTime t, melix::NexalRequestError e, RT r) {
                             add("variant4", v, t, e, r);
                         });
    }

    // Order and repetitions are kept, so comparing with a full list also proves that no other
    // signal went out.
    QStringList signalNames() const
    {
        QStringList names;
        for (const Emission &emission : emissions)
            names << emission.signal;
        return names;
    }

    std::vector<Emission> emissions;

private:
    // The defaults serve the one-argument signals, which carry only a value. The value is wrapped
    // from the handler's own argument type, so a bool signal is stored as a QVariant of type Bool.
    void add(const char *signal, const QVariant &value, const QDateTime &timestamp = QDateTime(),
             const melix::NexalRequestError &error = melix::NexalRequestError(),
             melix::NexalParameterRequestType requestType = melix::NexalParameterRequestType::OTHER)
    {
        Emission emission;
        emission.signal = QString::fromLatin1(signal);
        emission.value = value;
        emission.timestamp = timestamp;
        emission.error = error;
        // Stored as a number so that it can be compared with a plain 4 and printed by the test
        // framework.
        emission.requestType = int(requestType);
        emissions.push_back(emission);
    }

    // Declared after emissions and therefore destroyed first: the connections are gone before the
    // list they write to.
    QObject context;
};

// Every four-argument report of a held value: no time, error 0 without text,
// request type 4.
void expectProducedByGui(const std::vector<Emission> &emissions)
{
    for (const Emission &emission : emissions) {
        // The one-argument signals are skipped because their time, error and request type are only
        // the defaults of add(), not something the parameter sent.
        if (!emission.signal.endsWith(QLatin1Char('4')))
            continue;
        EXPECT_TRUE(emission.timestamp.isNull()) << emission.signal.toStdString();
        EXPECT_EQ(emission.error.code(), 0) << emission.signal.toStdString();
        EXPECT_TRUE(emission.error.text().isEmpty()) << emission.signal.toStdString();
        EXPECT_EQ(emission.requestType, 4) << emission.signal.toStdString();
    }
}

TEST(VirtualValueParameter, ItsTypeNameFollowsTheValueType)
{
    // The type decides, not the content: the 7 held as int gives "Int Parameter", the same 7 held
    // as qlonglong gives "Unknown Parameter". An invalid QVariant is accepted as the initial value
    // and is unknown too.
    const struct
    {
        QVariant initial;
        const char *typeName;
    } table[] = {
        {QVariant(false), "Bool Parameter"},
        {QVariant(7), "Int Parameter"},
        {QVariant(2.5), "Real Parameter"},
        {QVariant(QStringLiteral("text")), "String Parameter"},
        {QVariant(qlonglong(7)), "Unknown Parameter"},
        {QVariant(QByteArray("x")), "Unknown Parameter"},
        {QVariant(), "Unknown Parameter"},
    };
    for (const auto &row : table) {
        VirtualValueParameter parameter(nullptr, QStringLiteral("held"), row.initial);
        EXPECT_EQ(parameter.typeName(), QString::fromLatin1(row.typeName)) << row.typeName;
    }
}

TEST(VirtualValueParameter, IsAVirtualParameterOpenToNormalUsers)
{
    VirtualValueParameter parameter(nullptr, QStringLiteral("VirtualBool.OrvalinDebugView"),
                                    QVariant(false));
    // The class name comes from the meta-object, so this fails if the class loses its Q_OBJECT
    // macro and reports its base class instead.
    EXPECT_STREQ(parameter.metaObject()->className(), "VirtualValueParameter");
    EXPECT_EQ(parameter.objectName(), QStringLiteral("VirtualBool.OrvalinDebugView"));
    EXPECT_EQ(parameter.objectKind(), 9);
    EXPECT_EQ(parameter.readLevel(), 3);
    EXPECT_EQ(parameter.writeLevel(), 3);
    // No SDK object stands behind the value, so the SDK subscription calls below return false, yet
    // the parameter counts as available without a connection.
    EXPECT_EQ(parameter.sdkObject(), nullptr);
    EXPECT_TRUE(parameter.isAvailable());
    EXPECT_FALSE(parameter.subscribeAtSdk(100, 0.0));
    EXPECT_FALSE(parameter.unsubscribeAtSdk());
}

TEST(VirtualValueParameter, AChangedBoolGoesOutAsTheTypedPairThenTheGenericPair)
{
    VirtualValueParameter parameter(nullptr, QStringLiteral("held"), QVariant(false));
    // The recorder is connected after construction, so it sees reports of later writes and not
    // anything tied to the initial value.
    EmissionRecorder recorder(&parameter);

    EXPECT_TRUE(parameter.setValue(QVariant(true)));
    EXPECT_EQ(recorder.signalNames(),
              QStringList({QStringLiteral("bool"), QStringLiteral("bool4"),
                           QStringLiteral("variant"), QStringLiteral("variant4")}));
    for (const Emission &emission : recorder.emissions) {
        // The type is checked apart from the value because QVariant comparison can convert between
        // types, so equality alone would not prove that a bool was sent.
        EXPECT_EQ(emission.value.userType(), int(QMetaType::Bool)) << emission.signal.toStdString();
        EXPECT_EQ(emission.value, QVariant(true)) << emission.signal.toStdString();
    }
    expectProducedByGui(recorder.emissions);

    // The same value again is taken without a report.
    recorder.emissions.clear();
    // The result tells whether the value was accepted, not whether it changed: an equal value
    // gives true and no signal.
    EXPECT_TRUE(parameter.setValue(QVariant(true)));
    EXPECT_TRUE(recorder.emissions.empty());
}

TEST(VirtualValueParameter, EachTypeReportsThroughItsOwnTypedPairOnly)
{
    // In each row next differs from initial, because an equal value would be taken without a
    // report and leave nothing to compare.
    const struct
    {
        QVariant initial;
        QVariant next;
        const char *typedSignal;
    } table[] = {
        {QVariant(1), QVariant(3), "int"},
        {QVariant(0.5), QVariant(-2.25), "double"},
        {QVariant(QString()), QVariant(QStringLiteral("Standby")), "string"},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.typedSignal);
        VirtualValueParameter parameter(nullptr, QStringLiteral("held"), row.initial);
        EmissionRecorder recorder(&parameter);
        EXPECT_TRUE(parameter.setValue(row.next));
        const QString typed = QString::fromLatin1(row.typedSignal);
        // The row "int" expects exactly int, int4, variant, variant4. A report through a second
        // typed pair would lengthen the list and fail.
        EXPECT_EQ(recorder.signalNames(),
                  QStringList({typed, typed + QLatin1Char('4'), QStringLiteral("variant"),
                               QStringLiteral("variant4")}));
        for (const Emission &emission : recorder.emissions)
            EXPECT_EQ(emission.value, row.next) << emission.signal.toStdString();
        expectProducedByGui(recorder.emissions);
    }
}

TEST(VirtualValueParameter, AValueOfAnyOtherTypeReportsOnlyTheGenericPair)
{
    // A byte array has no typed signals, so listeners learn of a change only through the generic
    // pair; the write itself is taken as usual.
    VirtualValueParameter parameter(nullptr, QStringLiteral("held"), QVariant(QByteArray("a")));
    EmissionRecorder recorder(&parameter);
    EXPECT_TRUE(parameter.setValue(QVariant(QByteArray("b"))));
    EXPECT_EQ(recorder.signalNames(),
              QStringList({QStringLiteral("variant"), QStringLiteral("variant4")}));
}

TEST(VirtualValueParameter, OnlyAValueOfExactlyTheStoredTypeIsTaken)
{
    // Most of these are near misses that a QVariant could convert, such as 1.0 for an int or 1 for
    // a bool. The parameter compares types before anything else counts, so even a lossless
    // conversion is refused.
    const struct
    {
        QVariant initial;
        QVariant refused;
    } table[] = {
        {QVariant(false), QVariant(1)},
        {QVariant(0), QVariant(1.0)},
        {QVariant(0), QVariant(qlonglong(1))},
        {QVariant(0), QVariant(uint(1))},
        {QVariant(0), QVariant(true)},
        {QVariant(0.0), QVariant(1)},
        {QVariant(QString()), QVariant(QByteArray("x"))},
        {QVariant(1), QVariant()},
    };
    for (const auto &row : table) {
        // An invalid QVariant has a null type name, which must not be streamed as a C string,
        // hence the fallback text.
        SCOPED_TRACE(row.refused.typeName() ? row.refused.typeName() : "invalid");
        VirtualValueParameter parameter(nullptr, QStringLiteral("held"), row.initial);
        EmissionRecorder recorder(&parameter);
        EXPECT_FALSE(parameter.setValue(row.refused));
        EXPECT_TRUE(recorder.emissions.empty());
        // A refusal leaves both value and type as they were. The type is compared separately on
        // the next line, since 0 and 0.0 would compare equal as QVariants.
        EXPECT_EQ(parameter.synchronousGetParamCachedVariant(), row.initial);
        EXPECT_EQ(parameter.synchronousGetParamCachedVariant().userType(), row.initial.userType());
    }

    // The typed setters wrap their argument in its own type.
    VirtualValueParameter flag(nullptr, QStringLiteral("flag"), QVariant(false));
    // The argument type picks the overload: 1 becomes an int QVariant, 1.0 a double and the text a
    // string, so a bool parameter refuses all three, even the text "true".
    EXPECT_FALSE(flag.setValue(1));
    EXPECT_FALSE(flag.setValue(1.0));
    EXPECT_FALSE(flag.setValue(QStringLiteral("true")));
    EXPECT_TRUE(flag.setValue(true));
    EXPECT_EQ(flag.synchronousGetParamCachedVariant(), QVariant(true));
    VirtualValueParameter number(nullptr, QStringLiteral("number"), QVariant(0));
    EXPECT_FALSE(number.setValue(1.0));
    EXPECT_TRUE(number.setValue(5));
    EXPECT_EQ(number.synchronousGetParamCachedVariant(), QVariant(5));
}

TEST(VirtualValueParameter, QueriesAndSubscriptionsReportTheValueEveryTime)
{
    // One report of an int is four signals: int, int4, variant, variant4. The counts below are
    // multiples of that.
    VirtualValueParameter parameter(nullptr, QStringLiteral("held"), QVariant(4));
    EmissionRecorder recorder(&parameter);
    QObject subscriber;

    EXPECT_TRUE(parameter.query());
    EXPECT_TRUE(parameter.query());
    // Two queries make 2 x 4 = 8 emissions although the value did not change; unlike a write, a
    // query does not suppress an equal value.
    EXPECT_EQ(recorder.emissions.size(), 8u);
    parameter.queryUntilSuccessOrTimeout();
    // The retrying query adds one report, 8 + 4 = 12: the value is at hand, so the first try
    // succeeds.
    EXPECT_EQ(recorder.emissions.size(), 12u);
    EXPECT_TRUE(parameter.subscribe(&subscriber, nullptr, 100, 0.0));
    EXPECT_TRUE(parameter.subscribe(&subscriber));
    // Each of the two subscriptions reports the present value at once, 12 + 8 = 20, so a new
    // subscriber need not wait for a change. The interval of 100 causes no further reports here.
    EXPECT_EQ(recorder.emissions.size(), 20u);
    for (const Emission &emission : recorder.emissions)
        EXPECT_EQ(emission.value, QVariant(4));
    expectProducedByGui(recorder.emissions);

    recorder.emissions.clear();
    EXPECT_TRUE(parameter.unsubscribe(&subscriber));
    // Unsubscribing succeeds even for a slot that was not subscribed, so callers can clean up
    // without keeping track.
    EXPECT_TRUE(parameter.unsubscribe(&subscriber, "never subscribed"));
    parameter.stopQueryRetry();
    EXPECT_TRUE(recorder.emissions.empty());
}

TEST(VirtualValueParameter, ASynchronousWriteGivesZeroOrANegativeCode)
{
    VirtualValueParameter parameter(nullptr, QStringLiteral("held"), QVariant(1));
    EmissionRecorder recorder(&parameter);
    EXPECT_EQ(parameter.synchronousSetParamVariant(QVariant(2)), 0);
    // The first write changes 1 to 2 and gives one report of four signals; the equal write after
    // it also returns 0 but leaves the count at 4.
    EXPECT_EQ(recorder.emissions.size(), 4u);
    EXPECT_EQ(parameter.synchronousSetParamVariant(QVariant(2)), 0);
    EXPECT_EQ(recorder.emissions.size(), 4u);
    // A refusal must not read as success to a caller testing for a negative code.
    EXPECT_EQ(parameter.synchronousSetParamVariant(QVariant(true)), -10000);
    // 2.0 equals the stored 2 in value but is a double, so it gets the refusal code and not the 0
    // of an equal write.
    EXPECT_EQ(parameter.synchronousSetParamVariant(QVariant(2.0)), -10000);
    EXPECT_EQ(parameter.synchronousGetParamCachedVariant(), QVariant(2));
    EXPECT_EQ(recorder.emissions.size(), 4u);
}

TEST(VirtualValueParameter, SynchronousReadsGiveTheValueAndLeaveTheErrorAlone)
{
    VirtualValueParameter parameter(nullptr, QStringLiteral("held"),
                                    QVariant(QStringLiteral("abc")));
    // The error is filled beforehand with a code and a text, so a read that reset or overwrote it
    // would show in the final comparison. Callers must not take an old error left here for the
    // result of the read.
    melix::NexalRequestError error(-5, QStringLiteral("earlier"));
    EXPECT_EQ(parameter.synchronousGetParamVariant(&error), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(parameter.synchronousGetParamCachedVariant(&error), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(parameter.synchronousGetParamSetValueVariant(&error),
              QVariant(QStringLiteral("abc")));
    // The three get types give the same value, because a held value has no separate device, cached
    // and set values.
    for (int getType = 0; getType <= 2; ++getType)
        EXPECT_EQ(parameter.genericSynchronousGetVariant(&error, getType),
                  QVariant(QStringLiteral("abc")));
    EXPECT_EQ(parameter.synchronousGetParamVariant(), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(error, melix::NexalRequestError(-5, QStringLiteral("earlier")));
}

TEST(VirtualValueParameter, TheCachedReadsConvertTheValue)
{
    // These getters convert where the setters refuse: true reads as 1, 1.0 and "true", while the
    // stored value stays a bool.
    VirtualValueParameter flag(nullptr, QStringLiteral("flag"), QVariant(true));
    EXPECT_TRUE(flag.synchronousGetCachedBoolParam());
    EXPECT_EQ(flag.synchronousGetCachedIntParam(), 1);
    EXPECT_EQ(flag.synchronousGetCachedRealParam(), 1.0);
    EXPECT_EQ(flag.synchronousGetCachedStringParam(), QStringLiteral("true"));

    VirtualValueParameter number(nullptr, QStringLiteral("number"), QVariant(1));
    EXPECT_EQ(number.synchronousGetCachedStringParam(), QStringLiteral("1"));
    EXPECT_TRUE(number.synchronousGetCachedBoolParam());
    EXPECT_EQ(number.synchronousGetCachedRealParam(), 1.0);

    // The text is parsed on reading, so "2.5" gives the number 2.5 and still reads back as the
    // same text.
    VirtualValueParameter text(nullptr, QStringLiteral("text"), QVariant(QStringLiteral("2.5")));
    EXPECT_EQ(text.synchronousGetCachedRealParam(), 2.5);
    EXPECT_EQ(text.synchronousGetCachedStringParam(), QStringLiteral("2.5"));
}

// Widgets bind to the typed signal and setter of the value's type.
TEST(VirtualValueParameter, AWidgetBindsToTheTypedSignalAndSetter)
{
    VirtualValueParameter parameter(nullptr, QStringLiteral("held"), QVariant(1));
    QSpinBox spinBox;
    // The range has to cover 7, -3 and 9, since a spin box clamps values outside it and the
    // comparisons would then fail for the wrong reason.
    spinBox.setRange(-10, 10);
    // The macro sets the direction: SLOT lets the parameter drive the widget, SIGNAL lets the
    // widget drive the parameter. With both connected, 7 travels to the spin box and back, and the
    // circle ends there because neither side reports an equal value again.
    ASSERT_TRUE(parameter.connectToObject(&spinBox, SLOT(setValue(int))));
    ASSERT_TRUE(parameter.connectToObject(&spinBox, SIGNAL(valueChanged(int))));

    EXPECT_TRUE(parameter.setValue(7));
    EXPECT_EQ(spinBox.value(), 7);
    spinBox.setValue(-3);
    EXPECT_EQ(parameter.synchronousGetCachedIntParam(), -3);

    // Only the direction from parameter to widget is cut, so the 9 written next is stored but the
    // spin box stays at -3.
    EXPECT_TRUE(parameter.disconnectFromObject(&spinBox, SLOT(setValue(int))));
    EXPECT_TRUE(parameter.setValue(9));
    EXPECT_EQ(spinBox.value(), -3);
}

// Placed as a direct child of the system, it is found by its whole name in
// any letter case, and it follows the system's connection like any parameter.
class VirtualValueParameterInTheTree : public melixtest::ProductDevice
{
};

TEST_F(VirtualValueParameterInTheTree, IsFoundByItsNameInAnyLetterCase)
{
    // The system is the parent and owns both parameters, so the test does not delete them.
    auto *held = new VirtualValueParameter(
        system.get(), QStringLiteral("VirtualBool.Laser1DlLockEnabledAndLocked"), QVariant(false));
    // The dot belongs to the name and is not a step in a path; the lookup below finds the object
    // by the whole text.
    auto *dotted =
        new VirtualValueParameter(system.get(), QStringLiteral("laser3.health-ok"), QVariant(true));
    EXPECT_EQ(
        find<VirtualValueParameter>(QStringLiteral("virtualbool.laser1dllockenabledandlocked")),
        held);
    EXPECT_EQ(
        find<melix::NexalParameter>(QStringLiteral("VIRTUALBOOL.LASER1DLLOCKENABLEDANDLOCKED")),
        held);
    EXPECT_EQ(find<VirtualValueParameter>(QStringLiteral("Laser3.Health-OK")), dotted);
    // The full name of a direct child has no part for the system in front of it, so it equals the
    // name given at construction.
    EXPECT_EQ(held->fullName(), QStringLiteral("VirtualBool.Laser1DlLockEnabledAndLocked"));
    EXPECT_EQ(held->rootSystem(), system.get());

    // The spy is set up before the system goes. After the reset held points to a destroyed object,
    // so only the spy may be asked.
    QSignalSpy destroyed(held, &QObject::destroyed);
    system.reset();
    EXPECT_EQ(destroyed.count(), 1);
}

TEST_F(VirtualValueParameterInTheTree, FollowsTheConnectionAndTheUserLevel)
{
    auto *held =
        new VirtualValueParameter(system.get(), QStringLiteral("VirtualInt.Held"), QVariant(1));
    // The spy starts before the connection is made, so a state change during connecting is not
    // missed.
    QSignalSpy states(held, &melix::NexalParameter::stateChanged);
    connectToPeer();
    // An assertion rather than an expectation, because last() below needs at least one recorded
    // change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.isEmpty(); }, testpeer::kDeadlineMs));
    EXPECT_EQ(states.last().at(0).value<MelixObjectParameterStates::State>(),
              MelixObjectParameterStates::ReadWrite);
    EXPECT_FALSE(held->isInaccessible());
    // Its value survives the connection.
    EXPECT_EQ(held->synchronousGetCachedIntParam(), 1);
}

} // namespace
