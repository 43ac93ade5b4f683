// The product's virtual objects on the system built from the product
// description, registered as system 0 of a real pool, with the scripted
// controller serving the same description: every row's name, kind and
// sources, and its behaviour on representative source values.

#include "melixtest/productdevice.h"
#include "testpeer/deadline.h"

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/virtualvalueparameter.h>

#include <MelixGui/guicomponent.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/virtualgenericmultipleparameterproxy.h>
#include <MelixNexal/virtualgenericparameterproxy.h>

#include "testpeer/literal.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Class names as QMetaObject::className() reports them, so the comparison is with the exact class
// and not a base. VirtualValueParameter stands outside the melix namespace and therefore has no
// prefix; a wrong or missing prefix would fail every row of that class.
const char relation[] = "melix::VirtualBoolFromIntNumericalRelation";
const char combining[] = "melix::VirtualGenericMultipleParameterProxy";
const char held[] = "VirtualValueParameter";

// One row of the tables: name, class, value type, source paths.
struct Row
{
    // Expected both as objectName() and as fullName(), so the two have to agree for a virtual
    // object.
    QString name;
    QString className;
    // A QMetaType id. The set-up test doesn't look at it; it is checked only once a value has been
    // read, against userType().
    int valueType;
    // May be given in any order, because both sides are sorted before they are compared. Empty for
    // rows that hold their own value and read no parameter.
    QStringList sources;
};

// The order of the rows is part of the expectation: the set-up test compares row i with the i-th
// new child of the system. Each of the four heads gives 20 rows and 9 more follow once, 89 in all.
// A row added in the component has to be added here at the same place, or every later row is
// compared with the wrong object.
std::vector<Row> expectedRows()
{
    std::vector<Row> rows;
    auto add = [&](const QString &name, const char *className, int valueType,
                   const QStringList &sources) {
        rows.push_back({name, QString::fromLatin1(className), valueType, sources});
    };
    for (int n = 1; n <= 4; ++n) {
        // Puts the head number in place of %1, so "laser%1:health" becomes "laser2:health" for n =
        // 2. QString::arg() also reads two-digit markers, so a digit must not directly follow %1
        // in these texts: "%12" would be marker 12.
        auto s = [n](const char *text) { return QString::fromLatin1(text).arg(n); };
        add(s("laser%1.dl.lock.lock-enabled-open-close"),
            "melix::VirtualBoolFromParamAndTwoCommands", QMetaType::Bool,
            {s("laser%1:dl:lock:lock-enabled")});
        add(s("VirtualBool.Laser%1DlLockEnabledAndNotLocked"), relation, QMetaType::Bool,
            {s("laser%1:dl:lock:state")});
        add(s("VirtualBool.Laser%1DlLockEnabledAndLocked"), relation, QMetaType::Bool,
            {s("laser%1:dl:lock:state")});
        add(s("VirtualBool.Laser%1ShgLockEnabledAndLocked"), relation, QMetaType::Bool,
            {s("laser%1:nlo:shg:lock:state")});
        add(s("VirtualBool.Laser%1ShgLockEnabledAndNotLocked"), relation, QMetaType::Bool,
            {s("laser%1:nlo:shg:lock:state")});
        add(s("VirtualBool.Laser%1FhgLockEnabledAndLocked"), relation, QMetaType::Bool,
            {s("laser%1:nlo:fhg:lock:state")});
        add(s("VirtualBool.Laser%1FhgLockEnabledAndNotLocked"), relation, QMetaType::Bool,
            {s("laser%1:nlo:fhg:lock:state")});
        add(s("VirtualBool.Laser%1PowerStabilizationLockEnabledAndLocked"), relation,
            QMetaType::Bool, {s("laser%1:power-stabilization:state")});
        add(s("VirtualBool.Laser%1PowerStabilizationLockEnabledAndNotLocked"), relation,
            QMetaType::Bool, {s("laser%1:power-stabilization:state")});
        add(s("VirtualBool.Laser%1PowerStabilizationUv266LockEnabledAndLocked"), relation,
            QMetaType::Bool, {s("laser%1:uv:power-stabilization:state")});
        add(s("VirtualBool.Laser%1PowerStabilizationUv266LockEnabledAndNotLocked"), relation,
            QMetaType::Bool, {s("laser%1:uv:power-stabilization:state")});
        add(s("laser%1.health-ok"), relation, QMetaType::Bool, {s("laser%1:health")});
        // This row and the next have the same class and the same two sources and differ only in
        // the conversion applied, which the table can't express.
        // HoldRowsCombineTheHoldFlagWithTheLockState tells them apart by their values.
        add(s("VirtualBool.Laser%1DlHoldAndStateOnHold"), combining, QMetaType::Bool,
            {s("laser%1:dl:lock:hold"), s("laser%1:dl:lock:state")});
        add(s("VirtualBool.Laser%1DlHoldXorStateOnHold"), combining, QMetaType::Bool,
            {s("laser%1:dl:lock:hold"), s("laser%1:dl:lock:state")});
        add(s("laser%1-pid1-actual-cutoff"), combining, QMetaType::Double,
            {s("laser%1:dl:lock:pid1:gain:i-cutoff-enabled"),
             s("laser%1:dl:lock:pid1:gain:i-cutoff")});
        add(s("VirtualBool.Laser%1.Wide-Scan.Autosave"), held, QMetaType::Bool, {});
        add(s("laser%1.wide-scan.memory-size-mb"), "melix::VirtualRealFromIntProxy",
            QMetaType::Double, {s("laser%1:wide-scan:memory-size")});
        add(s("laser%1.dl.smc.fail"), relation, QMetaType::Bool, {s("laser%1:dl:smc:state")});
        add(s("laser%1.dl.smc.unstable"), relation, QMetaType::Bool, {s("laser%1:dl:smc:state")});
        add(s("laser%1.dl.smc.active"), relation, QMetaType::Bool, {s("laser%1:dl:smc:state")});
    }
    add(QStringLiteral("VirtualError"), "melix::VirtualBoolFromIntFlagsProxy", QMetaType::Bool,
        {QStringLiteral("system-messages:count")});
    add(QStringLiteral("VirtualLastError"), "melix::VirtualGenericParameterProxy",
        QMetaType::QString, {QStringLiteral("system-messages:latest-message")});
    // The two fast PID rows stand outside the loop: they exist once, without a head number in the
    // name, and their sources are fixed to laser1.
    add(QStringLiteral("shg-pidfast-actual-cutoff"), combining, QMetaType::Double,
        {QStringLiteral("laser1:nlo:shg:lock:pid1:gain:i-cutoff-enabled"),
         QStringLiteral("laser1:nlo:shg:lock:pid1:gain:i-cutoff")});
    add(QStringLiteral("fhg-pidfast-actual-cutoff"), combining, QMetaType::Double,
        {QStringLiteral("laser1:nlo:fhg:lock:pid1:gain:i-cutoff-enabled"),
         QStringLiteral("laser1:nlo:fhg:lock:pid1:gain:i-cutoff")});
    add(QStringLiteral("VirtualString.TruncatedSystemLabel"), "melix::VirtualGenericParameterProxy",
        QMetaType::QString, {QStringLiteral("system-label")});
    add(QStringLiteral("VirtualBool.UvStandby"), "melix::VirtualBoolFromStringProxy",
        QMetaType::Bool, {QStringLiteral("uv:status-txt")});
    add(QStringLiteral("VirtualBool.OrvalinStandby"), "melix::VirtualBoolFromStringProxy",
        QMetaType::Bool, {QStringLiteral("orvalin:status-txt")});
    add(QStringLiteral("VirtualBool.OrvalinDebugView"), held, QMetaType::Bool, {});
    add(QStringLiteral("VirtualInt.AutoAdaptParamTree"), held, QMetaType::Int, {});
    return rows;
}

// The full names of a virtual object's sources, sorted.
QStringList sourcesOf(QObject *object)
{
    // The list depends on which proxy base the object has. A single-source proxy without a source
    // gives an empty list, while a vanished entry of a multiple proxy shows up as "<gone>", so the
    // comparison fails visibly instead of coming out one name short. An object of neither kind
    // gives an empty list, which is what the held rows expect.
    QStringList names;
    if (auto *single = qobject_cast<melix::VirtualGenericParameterProxy *>(object)) {
        if (single->sourceParameter())
            names << single->sourceParameter()->fullName();
    } else if (auto *multiple =
                   qobject_cast<melix::VirtualGenericMultipleParameterProxy *>(object)) {
        for (const auto &entry : multiple->sources())
            names << (entry.parameter ? entry.parameter->fullName() : QStringLiteral("<gone>"));
    }
    names.sort();
    return names;
}

// The peer takes values in the controller's own text form: numbers as digits, booleans as #t and
// #f, and strings as quoted literals. Text therefore goes through here before setValue(), which
// also matters for the message sample with a line break in it.
std::string quoted(const char *text)
{
    return testpeer::Literal::quote(text);
}

// Fixture for the tests that need the product's system. The component isn't set up automatically,
// because some tests must first count the system's children, read its initial tree level or delete
// sources. A test calls setUpComponent() when it is ready, and connectToPeer() as well if values
// have to come from the controller.
class VirtualObjects : public melixtest::ProductDevice
{
protected:
    // Runs the component's "setup" job as the composer does.
    void setUpComponent()
    {
        // Kept in a member so that the component lives through the test body instead of ending
        // with this function. The ASSERT below leaves only this function when it fails; the
        // calling test carries on.
        component = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        ASSERT_TRUE(component->execute(melix::jobSetup));
    }

    // Returns null if no such object exists, which MissingSourcesLeaveOutTheirRows relies on to
    // prove absence.
    melix::NexalParameter *virtualObject(const QString &name) const
    {
        return find<melix::NexalParameter>(name);
    }

    // The object's value read through its sources now.
    QVariant read(const QString &name, melix::NexalRequestError *error = nullptr) const
    {
        // ASSERT macros need a function returning void, so a missing object is reported with
        // EXPECT and then answered with an invalid value to avoid using the null pointer.
        melix::NexalParameter *parameter = virtualObject(name);
        EXPECT_NE(parameter, nullptr) << name.toStdString();
        if (!parameter)
            return QVariant();
        // Without an error argument the read must end with code 0 exactly, so even a positive
        // warning code fails the test. A caller that expects an error passes a pointer and judges
        // the outcome itself.
        melix::NexalRequestError outcome;
        const QVariant value = parameter->synchronousGetParamVariant(&outcome);
        if (error)
            *error = outcome;
        else
            EXPECT_EQ(outcome.code(), 0)
                << name.toStdString() << ": " << outcome.text().toStdString();
        return value;
    }

    std::unique_ptr<KYRProVirtualNexalObjectsComponent> component;
};

TEST_F(VirtualObjects, CanSetupChecksThePoolAndThenSystemZero)
{
    const std::string component = "Component: 'KYRProVirtualNexalObjectsComponent'";

    // The argument of canSetup() decides about logging only: true gives one record with the
    // reason, false gives the same answer silently. The log is cleared in between, so that the
    // second check sees only what the silent call adds.
    KYRProVirtualNexalObjectsComponent withoutPool(nullptr, nullptr);
    EXPECT_FALSE(withoutPool.canSetup(true));
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text(), QStringLiteral("Resource pointer invalid"));
    EXPECT_EQ(log.records()[0].details().toStdString(), component);
    log.clear();
    EXPECT_FALSE(withoutPool.canSetup(false));
    EXPECT_TRUE(log.records().empty());

    // A pool is present now but holds no system, which leads to the second message. The pool is
    // declared before the component using it, so it is destroyed after it.
    melix::ResourcePool emptyPool;
    KYRProVirtualNexalObjectsComponent withoutSystem(&emptyPool, nullptr);
    EXPECT_FALSE(withoutSystem.canSetup(true));
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text(), QStringLiteral("Resource not available"));
    EXPECT_NE(log.records()[0].details().toStdString().find(component), std::string::npos);
    // The frame runs no set-up then.
    EXPECT_FALSE(withoutSystem.execute(melix::jobSetup));

    // The calls above have left records behind. They must go before the last check, which wants a
    // ready component to log nothing at all.
    log.clear();
    KYRProVirtualNexalObjectsComponent ready(pool.get(), nullptr);
    EXPECT_TRUE(ready.canSetup(true));
    EXPECT_TRUE(ready.canProcess(true));
    EXPECT_TRUE(ready.canClose(true));
    EXPECT_TRUE(log.records().empty());
}

TEST_F(VirtualObjects, SetupMakesEveryRowWithItsNameKindAndSources)
{
    // The system already has children from the product description. Their number is the offset at
    // which the component's own objects begin.
    const int before = system->children().size();
    setUpComponent();
    EXPECT_TRUE(log.atLeast(melix::LogMessage::Warning).isEmpty())
        << log.atLeast(melix::LogMessage::Warning).join(QLatin1Char('\n')).toStdString();

    // The new children of the system, in creation order, are exactly the rows.
    const QObjectList children = system->children();
    // QObject appends a new child at the end of children(), so the objects follow the creation
    // order of the component. With before = b, row 0 is child b and the last of the 89 rows is
    // child b + 88.
    const std::vector<Row> rows = expectedRows();
    // Has to stop the test on a mismatch, because the loop below indexes the children by row
    // number and would run past the end of a shorter list.
    ASSERT_EQ(children.size() - before, int(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name.toStdString());
        QObject *object = children.at(before + int(i));
        EXPECT_EQ(object->objectName(), row.name);
        EXPECT_EQ(QString::fromLatin1(object->metaObject()->className()), row.className);
        auto *parameter = qobject_cast<melix::NexalParameter *>(object);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->objectKind(), 9);
        EXPECT_EQ(parameter->fullName(), row.name);
        // sourcesOf() returns a sorted list, so the expected one is sorted as well; a row doesn't
        // promise an order of its sources.
        QStringList sources = row.sources;
        sources.sort();
        EXPECT_EQ(sourcesOf(object), sources);
        // Found by its whole name, in any letter case.
        EXPECT_EQ(find<melix::NexalParameter>(row.name.toLower()), parameter);
    }
    // The loop worked on a copy of the child list. Asking the system again shows that the lookups
    // by name have not added objects.
    EXPECT_TRUE(system->children().size() == before + int(rows.size()));
}

// The type is checked on its own because QVariant's equality can convert between number types: a
// row delivering int 1 would compare equal to true elsewhere. No source value is set here, so each
// row works on what the peer serves from the description, and read() also demands that no error
// comes back.
TEST_F(VirtualObjects, EveryRowDeliversAValueOfItsType)
{
    setUpComponent();
    connectToPeer();
    for (const Row &row : expectedRows()) {
        SCOPED_TRACE(row.name.toStdString());
        const QVariant value = read(row.name);
        EXPECT_EQ(value.userType(), row.valueType);
    }
}

// No connection is made: held values have no source and must be there from set-up alone, so the
// cached value is read.
TEST_F(VirtualObjects, HeldValuesStartAsTheTablesSay)
{
    setUpComponent();
    for (int n = 1; n <= 4; ++n) {
        auto *autosave = find<VirtualValueParameter>(
            QStringLiteral("VirtualBool.Laser%1.Wide-Scan.Autosave").arg(n));
        ASSERT_NE(autosave, nullptr);
        EXPECT_EQ(autosave->synchronousGetParamCachedVariant(), QVariant(false));
    }
    auto *debugView = find<VirtualValueParameter>(QStringLiteral("VirtualBool.OrvalinDebugView"));
    ASSERT_NE(debugView, nullptr);
    EXPECT_EQ(debugView->synchronousGetParamCachedVariant(), QVariant(false));
    auto *autoAdapt = find<VirtualValueParameter>(QStringLiteral("VirtualInt.AutoAdaptParamTree"));
    ASSERT_NE(autoAdapt, nullptr);
    EXPECT_EQ(autoAdapt->synchronousGetParamCachedVariant(), QVariant(1));
}

// Every relation row of a head against values around its reference.
TEST_F(VirtualObjects, RelationRowsFollowTheirSourceState)
{
    setUpComponent();
    connectToPeer();
    // Each list of expected results runs parallel to the states of its source, and the two have to
    // be equally long, since the loop uses one index for both without a range check. The locked
    // and not-locked rows are no complements: with laser2:dl:lock:state at 4 both are false, at 5
    // only the first is true, and at 6 and 7 only the second.
    const struct
    {
        const char *source;
        std::vector<int> states;
        std::vector<std::pair<const char *, std::vector<bool>>> rows;
    } table[] = {
        {"laser2:dl:lock:state",
         {4, 5, 6, 7},
         {{"VirtualBool.Laser2DlLockEnabledAndLocked", {false, true, false, false}},
          {"VirtualBool.Laser2DlLockEnabledAndNotLocked", {false, false, true, true}}}},
        {"laser2:nlo:shg:lock:state",
         {0, 1, 2, 3},
         {{"VirtualBool.Laser2ShgLockEnabledAndLocked", {false, false, true, false}},
          {"VirtualBool.Laser2ShgLockEnabledAndNotLocked", {false, true, false, false}}}},
        {"laser2:nlo:fhg:lock:state",
         {0, 1, 2, 3},
         {{"VirtualBool.Laser2FhgLockEnabledAndLocked", {false, false, true, false}},
          {"VirtualBool.Laser2FhgLockEnabledAndNotLocked", {false, true, false, false}}}},
        {"laser2:power-stabilization:state",
         {0, 1, 2, 3},
         {{"VirtualBool.Laser2PowerStabilizationLockEnabledAndLocked", {false, true, false, false}},
          {"VirtualBool.Laser2PowerStabilizationLockEnabledAndNotLocked",
           {false, false, true, true}}}},
        {"laser2:uv:power-stabilization:state",
         {0, 1, 2, 3},
         {{"VirtualBool.Laser2PowerStabilizationUv266LockEnabledAndLocked",
           {false, true, false, false}},
          {"VirtualBool.Laser2PowerStabilizationUv266LockEnabledAndNotLocked",
           {false, false, true, true}}}},
        {"laser2:health", {0, 1, -1, 9}, {{"laser2.health-ok", {true, false, false, false}}}},
        {"laser2:dl:smc:state",
         {0, 1, 6, 7},
         {{"laser2.dl.smc.fail", {false, false, false, true}},
          {"laser2.dl.smc.unstable", {false, false, true, false}},
          {"laser2.dl.smc.active", {false, true, true, true}}}},
    };
    for (const auto &source : table) {
        for (std::size_t i = 0; i < source.states.size(); ++i) {
            SCOPED_TRACE(std::string(source.source) + " = " + std::to_string(source.states[i]));
            // Changes the value on the controller's side only. The following read() fetches it
            // through the virtual object, so each result belongs to the state just set.
            peer->setValue(source.source, std::to_string(source.states[i]));
            // The same state is read through each row of the source, so rows are checked against
            // each other too: laser2:dl:smc:state at 6 must give unstable and active but not fail.
            // Indexing a vector<bool> gives a proxy object, hence the cast to bool before it goes
            // into a QVariant.
            for (const auto &row : source.rows)
                EXPECT_EQ(read(QString::fromLatin1(row.first)), QVariant(bool(row.second[i])))
                    << row.first;
        }
    }
    // The other heads are not touched by laser 2's values.
    EXPECT_EQ(read(QStringLiteral("laser1.dl.smc.fail")), QVariant(false));
    EXPECT_EQ(read(QStringLiteral("laser3.health-ok")), QVariant(true));
}

TEST_F(VirtualObjects, HoldRowsCombineTheHoldFlagWithTheLockState)
{
    setUpComponent();
    connectToPeer();
    // State 6 is the one that counts as on hold. The first result is hold and (state == 6), the
    // second is hold != (state == 6). With state 5 and hold set that gives false and true; with
    // state 6 and hold set, true and false. The xor row thus marks the moments when flag and state
    // disagree.
    const struct
    {
        int state;
        bool hold;
        bool holdAndStateOnHold;
        bool holdXorStateOnHold;
    } table[] = {
        {6, false, false, true}, {6, true, true, false}, {4, false, false, false},
        {4, true, false, true},  {5, true, false, true}, {5, false, false, false},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(std::to_string(row.state) + (row.hold ? " hold" : " no hold"));
        peer->setValue("laser2:dl:lock:state", std::to_string(row.state));
        peer->setValue("laser2:dl:lock:hold", row.hold ? "#t" : "#f");
        EXPECT_EQ(read(QStringLiteral("VirtualBool.Laser2DlHoldAndStateOnHold")),
                  QVariant(row.holdAndStateOnHold));
        EXPECT_EQ(read(QStringLiteral("VirtualBool.Laser2DlHoldXorStateOnHold")),
                  QVariant(row.holdXorStateOnHold));
        // The plain lock row shares the state as a source but must ignore the hold flag.
        EXPECT_EQ(read(QStringLiteral("VirtualBool.Laser2DlLockEnabledAndLocked")),
                  QVariant(row.state == 5));
    }
}

// The cutoff shows nothing until both sources have delivered, then the
// cutoff or 0.0 by the enable flag.
TEST_F(VirtualObjects, IntegratorCutoffWaitsForBothValues)
{
    setUpComponent();
    connectToPeer();
    peer->setValue("laser2:dl:lock:pid1:gain:i-cutoff", "3.0");
    peer->setValue("laser2:dl:lock:pid1:gain:i-cutoff-enabled", "#f");

    melix::NexalParameter *cutoff = virtualObject(QStringLiteral("laser2-pid1-actual-cutoff"));
    ASSERT_NE(cutoff, nullptr);
    // The spies have to exist before the first query, or an early signal would be missed. The
    // virtual object emits its value both as a QVariant and as a double, and both overloads are
    // watched.
    QSignalSpy shown(cutoff, SIGNAL(valueChanged(QVariant)));
    QSignalSpy shownAsDouble(cutoff, SIGNAL(valueChanged(double)));

    auto *enabled = find<melix::NexalBoolParameter>(
        QStringLiteral("laser2:dl:lock:pid1:gain:i-cutoff-enabled"));
    auto *value =
        find<melix::NexalRealParameter>(QStringLiteral("laser2:dl:lock:pid1:gain:i-cutoff"));
    ASSERT_NE(enabled, nullptr);
    ASSERT_NE(value, nullptr);
    // This spy sits on the source itself. It proves that the flag has really arrived before the
    // test claims that the cutoff stayed silent; without it an empty spy could just mean that the
    // answer was still on its way.
    QSignalSpy enabledArrived(enabled, SIGNAL(valueChanged(QVariant)));
    ASSERT_TRUE(enabled->query());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !enabledArrived.isEmpty(); }, testpeer::kDeadlineMs));
    EXPECT_TRUE(shown.isEmpty());

    // Now the second source is delivered and the first value appears. The controller holds 3.0,
    // but the flag is #f, so 0.0 is shown.
    ASSERT_TRUE(value->query());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, testpeer::kDeadlineMs));
    EXPECT_EQ(shown.last().at(0), QVariant(0.0));
    EXPECT_EQ(shownAsDouble.last().at(0).toDouble(), 0.0);

    peer->setValue("laser2:dl:lock:pid1:gain:i-cutoff-enabled", "#t");
    // Emptied so that the wait below ends with a new signal and not with the 0.0 from before. Only
    // the flag is queried again; the 3.0 comes from the cutoff's earlier delivery, which the proxy
    // has to remember.
    shown.clear();
    ASSERT_TRUE(enabled->query());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, testpeer::kDeadlineMs));
    EXPECT_EQ(shown.last().at(0), QVariant(3.0));

    // The cavity locks' fast PIDs of laser head 1 the same way.
    peer->setValue("laser1:nlo:shg:lock:pid1:gain:i-cutoff", "1.5");
    peer->setValue("laser1:nlo:shg:lock:pid1:gain:i-cutoff-enabled", "#t");
    // The enable flag of this lock isn't set here and keeps the value served from the description.
    // The expected 0.0 depends on that being false.
    peer->setValue("laser1:nlo:fhg:lock:pid1:gain:i-cutoff", "2.5");
    EXPECT_EQ(read(QStringLiteral("shg-pidfast-actual-cutoff")), QVariant(1.5));
    EXPECT_EQ(read(QStringLiteral("fhg-pidfast-actual-cutoff")), QVariant(0.0));
}

TEST_F(VirtualObjects, WideScanMemoryIsShownAndWrittenInMegabytes)
{
    setUpComponent();
    connectToPeer();
    // One megabyte is 1048576 here: 3145728 / 1048576 = 3.0.
    peer->setValue("laser3:wide-scan:memory-size", "3145728");
    EXPECT_EQ(read(QStringLiteral("laser3.wide-scan.memory-size-mb")), QVariant(3.0));

    melix::NexalParameter *megabytes =
        virtualObject(QStringLiteral("laser3.wide-scan.memory-size-mb"));
    ASSERT_NE(megabytes, nullptr);
    // Writing goes the other way and must reach the controller as a whole number: 2.5 * 1048576 =
    // 2621440. The fractional value shows that the multiplication comes before the conversion to
    // int.
    EXPECT_TRUE(megabytes->setValue(QVariant(2.5)));
    EXPECT_TRUE(commandReceived("(param-set! 'laser3:wide-scan:memory-size 2621440)"));
    // Seeing the command and seeing its effect are separate checks, so the peer's stored value is
    // waited for, for up to ten seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return peer->value("laser3:wide-scan:memory-size") == "2621440"; }, 10000));
}

TEST_F(VirtualObjects, SystemMessagesGiveTheErrorFlagAndTheLastMessageLine)
{
    setUpComponent();
    connectToPeer();
    peer->setValue("system-messages:count", "0");
    EXPECT_EQ(read(QStringLiteral("VirtualError")), QVariant(false));
    peer->setValue("system-messages:count", "3");
    EXPECT_EQ(read(QStringLiteral("VirtualError")), QVariant(true));

    // A message consists of a time, a letter, a priority digit, a number in brackets and the text.
    // The digit gives the word, here 0 Info, 2 Error and 3 Alert, and the number loses its
    // padding, whether zeros or blanks: "(   4711)" becomes 4711. Text that doesn't fit the
    // pattern gives an empty line, but two messages in one value give a fixed error text.
    const struct
    {
        const char *latest;
        const char *line;
    } table[] = {
        {"2026-03-01T10:20:30.123Z A 2 (0000017) Fiber", "Error 17 \"Fiber\""},
        {"2026-03-01T10:20:30.123Z N 3 (   4711) Interlock open", "Alert 4711 \"Interlock open\""},
        {"2026-03-01T10:20:30.123Z N 0 (0000001) ", "Info 1 \"\""},
        {"", ""},
        {"not a message line", ""},
        {"2026-03-01T10:20:30.123Z A 2 (0000017) Fiber\n2026-03-01T10:20:31.000Z A 1 (0000018) "
         "Temp",
         "Error during parsing last system message"},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.latest);
        peer->setValue("system-messages:latest-message", quoted(row.latest));
        EXPECT_EQ(read(QStringLiteral("VirtualLastError")), QVariant(QString::fromUtf8(row.line)));
    }
}

TEST_F(VirtualObjects, AFailingLatestMessagePassesItsErrorOn)
{
    setUpComponent();
    connectToPeer();
    // Two reads of this parameter follow, one direct and one through the virtual object, and both
    // have to meet the scripted failure.
    peer->script(testpeer::Verb::ParamRef, "system-messages:latest-message",
                 testpeer::Reply::error(-5, "parameter not readable"), 2);

    // The source is read first to learn which error the library makes of the controller's reply.
    // The virtual object is then compared with that, so the test makes no assumption about how
    // code and text are translated.
    melix::NexalRequestError sourceError;
    find<melix::NexalParameter>(QStringLiteral("system-messages:latest-message"))
        ->synchronousGetParamVariant(&sourceError);
    // A negative code is a failure, while a positive one is a warning that leaves the value
    // usable. The comparison below would prove nothing if the source had succeeded.
    ASSERT_LT(sourceError.code(), 0);

    // The error is asked for, as read() would otherwise insist on code 0. The value arrives
    // invalid here, although the conversion called directly returns false next to its error, as
    // TextConversionsKeepTheSourcesTimeAndError shows.
    melix::NexalRequestError error;
    const QVariant value = read(QStringLiteral("VirtualLastError"), &error);
    EXPECT_FALSE(value.isValid());
    EXPECT_EQ(error, sourceError);
}

TEST_F(VirtualObjects, TheShortSystemLabelKeepsFifteenCharacters)
{
    setUpComponent();
    connectToPeer();
    // "Lab 4 bench two" is exactly 15 characters long, so the cut drops the blank and the X. The
    // second label is cut from 20 characters to 15, and the third has 10 and must come back
    // unchanged, without padding.
    peer->setValue("system-label", quoted("Lab 4 bench two X"));
    EXPECT_EQ(read(QStringLiteral("VirtualString.TruncatedSystemLabel")),
              QVariant(QStringLiteral("Lab 4 bench two")));
    peer->setValue("system-label", quoted("0123456789ABCDEFGHIJ"));
    EXPECT_EQ(read(QStringLiteral("VirtualString.TruncatedSystemLabel")),
              QVariant(QStringLiteral("0123456789ABCDE")));
    peer->setValue("system-label", quoted("Bench 0042"));
    EXPECT_EQ(read(QStringLiteral("VirtualString.TruncatedSystemLabel")),
              QVariant(QStringLiteral("Bench 0042")));
}

TEST_F(VirtualObjects, StandbyBooleansReadAndWriteTheStatusText)
{
    setUpComponent();
    connectToPeer();
    // The comparison ignores letter case: "standby" and "STANDBY" both read as true, and the other
    // text used here reads as false.
    peer->setValue("uv:status-txt", quoted("standby"));
    EXPECT_EQ(read(QStringLiteral("VirtualBool.UvStandby")), QVariant(true));
    peer->setValue("uv:status-txt", quoted("Running"));
    EXPECT_EQ(read(QStringLiteral("VirtualBool.UvStandby")), QVariant(false));
    peer->setValue("orvalin:status-txt", quoted("STANDBY"));
    EXPECT_EQ(read(QStringLiteral("VirtualBool.OrvalinStandby")), QVariant(true));

    // Writing isn't case-neutral: the controller receives the one spelling "Standby", whatever
    // spelling it reported before.
    EXPECT_TRUE(virtualObject(QStringLiteral("VirtualBool.UvStandby"))->setValue(QVariant(true)));
    EXPECT_TRUE(commandReceived("(param-set! 'uv:status-txt \"Standby\")"));
}

TEST_F(VirtualObjects, TheLockSwitchClosesAndOpensTheLockByCommand)
{
    setUpComponent();
    connectToPeer();
    melix::NexalParameter *lockSwitch =
        virtualObject(QStringLiteral("laser2.dl.lock.lock-enabled-open-close"));
    ASSERT_NE(lockSwitch, nullptr);

    EXPECT_TRUE(lockSwitch->setValue(QVariant(true)));
    // Only the beginning of the command is matched, up to its name, so arguments behind it don't
    // matter. That no open command was sent must be checked before the next write, since that
    // write sends one.
    EXPECT_TRUE(commandReceived("(exec 'laser2:dl:lock:close"));
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("(exec 'laser2:dl:lock:open"),
              std::string::npos);

    EXPECT_TRUE(lockSwitch->setValue(QVariant(false)));
    EXPECT_TRUE(commandReceived("(exec 'laser2:dl:lock:open"));
    // Taken after both writes, so it shows that neither of them reached head 1.
    const std::string sent = peer->received(testpeer::Line::Command);
    EXPECT_EQ(sent.find("(exec 'laser1:dl:lock:"), std::string::npos);

    // The switch reads its state from lock-enabled and not from the command last sent: the last
    // write was false, yet the flag at #t makes it read true.
    peer->setValue("laser2:dl:lock:lock-enabled", "#t");
    EXPECT_EQ(read(QStringLiteral("laser2.dl.lock.lock-enabled-open-close")), QVariant(true));
}

// The held automatic tree level reaches the system at set-up and with every
// accepted write; the system refuses levels outside -1 to 3.
TEST_F(VirtualObjects, TheAutomaticTreeLevelStartsAtOneAndFollowsWrites)
{
    // The starting level has to differ from 1, or the check after set-up would pass even if
    // nothing had been handed over.
    ASSERT_EQ(system->autoTreeUserlevel(), -1);
    setUpComponent();
    EXPECT_EQ(system->autoTreeUserlevel(), 1);

    auto *autoAdapt = find<VirtualValueParameter>(QStringLiteral("VirtualInt.AutoAdaptParamTree"));
    ASSERT_NE(autoAdapt, nullptr);
    // The held value accepts any of the numbers written here and reports success, so it can differ
    // from the system's level: after writing 5 the cache says 5 and the system stays at 1. Code
    // that needs the level in force has to ask the system.
    EXPECT_TRUE(autoAdapt->setValue(5));
    EXPECT_EQ(autoAdapt->synchronousGetCachedIntParam(), 5);
    EXPECT_EQ(system->autoTreeUserlevel(), 1);

    EXPECT_TRUE(autoAdapt->setValue(2));
    EXPECT_EQ(system->autoTreeUserlevel(), 2);
    // -1 is the lowest level accepted and also the one before set-up, so the automatic level can
    // be returned to its starting state by a write.
    EXPECT_TRUE(autoAdapt->setValue(-1));
    EXPECT_EQ(system->autoTreeUserlevel(), -1);
    // A value the system refuses, and a widget's query of it, change nothing.
    EXPECT_TRUE(autoAdapt->setValue(4));
    EXPECT_TRUE(autoAdapt->query());
    EXPECT_EQ(system->autoTreeUserlevel(), -1);
}

TEST_F(VirtualObjects, MissingSourcesLeaveOutTheirRows)
{
    // Quiet: the hold of laser 3 and the system label; fatal: the wide-scan
    // memory size of laser 2.
    delete find<melix::NexalParameter>(QStringLiteral("laser3:dl:lock:hold"));
    // The sources must be gone before set-up, which is when they are looked up. The label is
    // removed under both of its names, so that neither can be found; delete does nothing if a
    // lookup returns null.
    delete find<melix::NexalParameter>(QStringLiteral("system-label"));
    delete find<melix::NexalParameter>(QStringLiteral("general:system-label"));
    delete find<melix::NexalParameter>(QStringLiteral("laser2:wide-scan:memory-size"));

    // Counted after the deletions, because a deleted child leaves its parent's list and would
    // distort the difference.
    const int before = system->children().size();
    setUpComponent();

    // Exactly one record: the rows without the hold flag and the label are left out silently,
    // while the missing memory size is reported with its name and the type that was looked for.
    ASSERT_EQ(log.records().size(), 1u) << log.texts().join(QLatin1Char('\n')).toStdString();
    const melix::LogMessage &fatal = log.records()[0];
    EXPECT_EQ(fatal.level(), melix::LogMessage::FatalError);
    EXPECT_TRUE(fatal.isInternal());
    EXPECT_EQ(fatal.text(), QStringLiteral("Cannot find NexalObject 'laser2:wide-scan:memory-size' "
                                           "of type 'melix::NexalIntParameter'"));

    // Three missing sources cost four rows, because the hold flag of laser 3 feeds both of its
    // combining rows.
    for (const char *absent :
         {"VirtualBool.Laser3DlHoldAndStateOnHold", "VirtualBool.Laser3DlHoldXorStateOnHold",
          "VirtualString.TruncatedSystemLabel", "laser2.wide-scan.memory-size-mb"})
        EXPECT_EQ(virtualObject(QString::fromLatin1(absent)), nullptr) << absent;
    // Rows of the same heads that don't use a missing source are still made, and so is the very
    // last row of the table: even the fatal record doesn't end the set-up early. The count below
    // is therefore 89 - 4 = 85 new children.
    for (const char *present :
         {"VirtualBool.Laser2DlHoldAndStateOnHold", "VirtualBool.Laser3DlLockEnabledAndLocked",
          "laser3.wide-scan.memory-size-mb", "VirtualInt.AutoAdaptParamTree"})
        EXPECT_NE(virtualObject(QString::fromLatin1(present)), nullptr) << present;
    EXPECT_EQ(system->children().size() - before, int(expectedRows().size()) - 4);
}

// The conversions on records as the proxies hand them over.
TEST(VirtualObjectConversions, CombiningSkipsErrorsAndWaitsForBothTypes)
{
    using melix::NexalParameterValue;
    using Map = melix::VirtualGenericMultipleParameterProxy::SourceMap;
    // Builds a record the way a source would deliver it, with a current time and the GET type.
    // Both differ from what a combined result carries, so a conversion that merely passed a
    // source's record on would be noticed.
    const auto record = [](const QVariant &value, int code = 0) {
        return NexalParameterValue(
            value, QDateTime::currentDateTime(),
            melix::NexalRequestError(code, code ? QStringLiteral("failed") : QString()),
            melix::NexalParameterRequestType::GET);
    };
    // Two distinct keys; the conversions look at the records only.
    const auto *first = reinterpret_cast<const melix::NexalParameter *>(0x10);
    const auto *second = reinterpret_cast<const melix::NexalParameter *>(0x20);
    // Fills only the value of each entry. The keys are made-up addresses and must never be
    // dereferenced.
    const auto sources = [&](const NexalParameterValue &a, const NexalParameterValue &b) {
        Map map;
        map[first].value = a;
        map[second].value = b;
        return map;
    };

    const NexalParameterValue on = KYRProVirtualNexalObjectsComponent::holdAndStateOnHold(
        nullptr, sources(record(true), record(6)), nullptr);
    EXPECT_EQ(on.value, QVariant(true));
    // A combined result takes over nothing from its sources but the value: its time is null, its
    // error is the default one and its type is OTHER.
    EXPECT_TRUE(on.timestamp.isNull());
    EXPECT_EQ(on.error, melix::NexalRequestError());
    EXPECT_EQ(on.request_type, melix::NexalParameterRequestType::OTHER);

    // A source with an error counts as missing: nothing to show.
    const NexalParameterValue failed = KYRProVirtualNexalObjectsComponent::holdXorStateOnHold(
        nullptr, sources(record(true), record(6, -3)), nullptr);
    // The failed state leaves only the flag, so the value is invalid. Code 0 shows that the
    // source's error is dropped and not passed on, unlike in the text conversions.
    EXPECT_FALSE(failed.value.isValid());
    EXPECT_EQ(failed.error.code(), 0);
    EXPECT_EQ(failed.request_type, melix::NexalParameterRequestType::OTHER);

    // A warning does not hide the value.
    EXPECT_EQ(KYRProVirtualNexalObjectsComponent::holdXorStateOnHold(
                  nullptr, sources(record(false), record(6, 2)), nullptr)
                  .value,
              QVariant(true));
    // The number must have the right type: a double state or an int cutoff is no number.
    EXPECT_FALSE(KYRProVirtualNexalObjectsComponent::holdAndStateOnHold(
                     nullptr, sources(record(true), record(6.0)), nullptr)
                     .value.isValid());
    // QVariant could convert int 3 to a double, but the conversion goes by the stored type. A
    // source of the wrong type counts as not delivered, so the result is invalid even with the
    // flag set.
    EXPECT_FALSE(KYRProVirtualNexalObjectsComponent::actualIntegratorCutoff(
                     nullptr, sources(record(true), record(3)), nullptr)
                     .value.isValid());
    // The number comes first here and the flag second, the reverse of the calls above. The two are
    // told apart by their type, not by their place in the map.
    const NexalParameterValue cutoff = KYRProVirtualNexalObjectsComponent::actualIntegratorCutoff(
        nullptr, sources(record(3.0), record(false)), nullptr);
    EXPECT_EQ(cutoff.value, QVariant(0.0));
    // Checked separately since an int 0 could compare equal to 0.0, while the row promises a
    // double.
    EXPECT_EQ(cutoff.value.userType(), int(QMetaType::Double));
    // An invalid value without an error also counts as missing. The flag alone would already
    // decide for 0.0, but nothing is shown until the cutoff is there too.
    EXPECT_FALSE(KYRProVirtualNexalObjectsComponent::actualIntegratorCutoff(
                     nullptr, sources(record(QVariant()), record(false)), nullptr)
                     .value.isValid());
}

TEST(VirtualObjectConversions, TextConversionsKeepTheSourcesTimeAndError)
{
    using melix::NexalParameterValue;
    // A fixed time far from the current one makes it visible whether the conversion hands on the
    // source's time or takes a new one.
    const QDateTime time =
        QDateTime::fromString(QStringLiteral("2026-03-01T10:20:30.000Z"), Qt::ISODate);
    // A positive code, so the value is still converted, here from 17 characters to 15, and the
    // warning travels along with it.
    const melix::NexalRequestError warning(3, QStringLiteral("clipped"));

    const NexalParameterValue label = KYRProVirtualNexalObjectsComponent::truncatedSystemLabel(
        NexalParameterValue(QVariant(QStringLiteral("0123456789ABCDEFG")), time, warning,
                            melix::NexalParameterRequestType::MONITOR_UPDATE),
        nullptr);
    EXPECT_EQ(label.value, QVariant(QStringLiteral("0123456789ABCDE")));
    EXPECT_EQ(label.timestamp, time);
    EXPECT_EQ(label.error, warning);
    EXPECT_EQ(label.request_type, melix::NexalParameterRequestType::OTHER);

    const melix::NexalRequestError failure(-7, QStringLiteral("timeout"));
    // Both text conversions follow the same rules for failing and unsuitable input, so they run
    // through the same checks. The list of function pointers compiles only as long as their
    // signatures are identical.
    for (auto conversion : {&KYRProVirtualNexalObjectsComponent::truncatedSystemLabel,
                            &KYRProVirtualNexalObjectsComponent::lastSystemMessageText}) {
        const NexalParameterValue failed = conversion(
            NexalParameterValue(QVariant(), time, failure, melix::NexalParameterRequestType::GET),
            nullptr);
        // On failure the value is false and not invalid, though the rows deliver strings. Whoever
        // uses the record has to look at the error before the value.
        EXPECT_EQ(failed.value, QVariant(false));
        EXPECT_EQ(failed.timestamp, time);
        EXPECT_EQ(failed.error, failure);
        EXPECT_EQ(failed.request_type, melix::NexalParameterRequestType::OTHER);

        // The source reports no error but delivers an int. The conversion then makes up its own
        // error, -10000 with a fixed text, instead of turning 12 into "12"; the source's time is
        // kept.
        const NexalParameterValue wrongType =
            conversion(NexalParameterValue(QVariant(12), time, melix::NexalRequestError(),
                                           melix::NexalParameterRequestType::GET),
                       nullptr);
        EXPECT_EQ(wrongType.value, QVariant(false));
        EXPECT_EQ(wrongType.timestamp, time);
        EXPECT_EQ(wrongType.error,
                  melix::NexalRequestError(
                      -10000,
                      QStringLiteral("VirtualStringParameter proxy received a non-string value")));
        EXPECT_EQ(wrongType.request_type, melix::NexalParameterRequestType::OTHER);
    }

    // The message text contains a %1 and quotes of its own, and both must come out unchanged.
    // Building the line with chained QString::arg() calls could take that %1 for a marker and
    // replace it.
    const NexalParameterValue line = KYRProVirtualNexalObjectsComponent::lastSystemMessageText(
        NexalParameterValue(
            QVariant(QStringLiteral("2026-03-01T10:20:30.123Z A 7 (0000005) %1 \"x\"")), time,
            warning, melix::NexalParameterRequestType::MONITOR_UPDATE),
        nullptr);
    // A priority outside 0 to 3 reads as 0.
    EXPECT_EQ(line.value, QVariant(QStringLiteral("Info 5 \"%1 \"x\"\"")));
    EXPECT_EQ(line.timestamp, time);
    EXPECT_EQ(line.error, warning);
}

} // namespace
