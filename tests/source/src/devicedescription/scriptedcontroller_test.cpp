// The device layer against the scripted controller serving the compiled-in
// description, as when the program is run by hand against it: typed values
// and defaults arrive as their types, writes reach the controller, and the
// controller keeps service objects from a normal user.

#include "melixtest/productdevice.h"
#include "testpeer/deadline.h"

#include <DeviceDescription/devicedescription.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>

#include "testpeer/scriptedcontroller.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The shared fixture, connected before every test.
class ProductDescriptionDevice : public melixtest::ProductDevice
{
protected:
    // A fatal failure inside the base SetUp returns from that function alone, so it has to be
    // asked for here before connecting on top of a half-prepared fixture.
    void SetUp() override
    {
        ProductDevice::SetUp();
        if (HasFatalFailure())
            return;
        connectToPeer();
    }
};

struct TypedDefault
{
    const char *path;
    // Checked separately from the value because comparing two QVariants may convert between number
    // types: an integer 0 could pass for a real 0.0.
    int metaType;
    QVariant value;
};

} // namespace

TEST_F(ProductDescriptionDevice, UntouchedParametersReadTheDefaultOfTheirType)
{
    const TypedDefault table[] = {
        {"laser2:emission", QMetaType::Bool, QVariant(false)},
        {"laser3:dl:lock:state", QMetaType::Int, QVariant(0)},
        {"laser4:dl:cc:current-act", QMetaType::Double, QVariant(0.0)},
        {"pfd4:frequency-plan:center-frequency", QMetaType::Double, QVariant(0.0)},
        {"pdh2:channel2:use-fast-oscillator", QMetaType::Bool, QVariant(false)},
        {"io:digital-out3:mode", QMetaType::Int, QVariant(0)},
        {"cbc:board:temp-act-baseplate", QMetaType::Double, QVariant(0.0)},
        {"system-model", QMetaType::QString, QVariant(QString())},
        {"laser1:nlo:shg:scope:data", QMetaType::QByteArray, QVariant(QByteArray())},
    };
    for (const TypedDefault &row : table) {
        auto *parameter = find<melix::NexalParameter>(row.path);
        ASSERT_NE(parameter, nullptr) << row.path;
        // Starts with a code of -1 so that the 0 expected afterwards must have been set by the
        // read itself, not left over from the start.
        melix::NexalRequestError error(-1, QStringLiteral("untouched"));
        const QVariant value = parameter->synchronousGetParamVariant(&error);
        EXPECT_EQ(error.code(), 0) << row.path << ": " << error.text().toStdString();
        EXPECT_EQ(value.userType(), row.metaType) << row.path;
        EXPECT_EQ(value, row.value) << row.path;
    }
    // A read can succeed and still leave a complaint in the log, so records of level 2 and above
    // are ruled out for the whole table.
    EXPECT_TRUE(log.atLeast(2).isEmpty()) << log.atLeast(2).join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProductDescriptionDevice, ValuesAndWritesTravelUnderTheirFullNames)
{
    // The peer takes values in the text form of the protocol: numbers are bare, while a string
    // carries its own quotes, which are gone again when the device layer returns DL-0815. 85.5 and
    // the 1.25 used below are exact in binary, so they can be compared without a tolerance.
    peer->setValue("laser4:dl:cc:current-set", "85.5");
    peer->setValue("laser4:dl:serial-number", "\"DL-0815\"");
    peer->setValue("zorf2:main:gain:i2", "7");
    EXPECT_EQ(find<melix::NexalRealParameter>("laser4:dl:cc:current-set")->synchronousGetRealParam(), 85.5);
    EXPECT_EQ(find<melix::NexalStringParameter>("laser4:dl:serial-number")->synchronousGetStringParam(),
              QStringLiteral("DL-0815"));
    EXPECT_EQ(find<melix::NexalIntParameter>("zorf2:main:gain:i2")->synchronousGetIntParam(), 7);

    auto *amplitude = find<melix::NexalRealParameter>("laser2:scan:amplitude");
    ASSERT_NE(amplitude, nullptr);
    EXPECT_TRUE(amplitude->setValue(1.25));
    // A true result from setValue does not show that the telegram has arrived, so the test waits
    // with the event loop running. It looks first for the command text with the full name and then
    // for the value the controller has stored.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return peer->received(testpeer::Line::Command).find("(param-set! 'laser2:scan:amplitude 1.25)") !=
                   std::string::npos;
        },
        10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer->value("laser2:scan:amplitude") == "1.25"; }, testpeer::kDeadlineMs));
}

TEST_F(ProductDescriptionDevice, ServiceObjectsStayClosedToANormalUser)
{
    // States the premise of the test: the objects below are refused because the session runs at
    // level 3. The slope-compare parameter needs level 1, even for reading.
    ASSERT_EQ(system->userLevel(), 3);
    auto *slopeCompare = find<melix::NexalBoolParameter>("laser1:dl:smc:config:smc:slope-compare");
    ASSERT_NE(slopeCompare, nullptr);
    melix::NexalRequestError error;
    // A refused read shows in two ways, an invalid variant and a negative error code, and both are
    // checked so that a refusal cannot be taken for a value of false.
    EXPECT_FALSE(slopeCompare->synchronousGetParamVariant(&error).isValid());
    EXPECT_LT(error.code(), 0);

    // A measured value cannot be written.
    auto *currentAct = find<melix::NexalRealParameter>("laser1:dl:cc:current-act");
    ASSERT_NE(currentAct, nullptr);
    // The synchronous write reports refusal through a negative return value. Reading the peer
    // afterwards shows that the 3.0 did not reach the stored value, which is still the default
    // 0.0.
    EXPECT_LT(currentAct->synchronousSetParamVariant(QVariant(3.0)), 0);
    EXPECT_EQ(peer->value("laser1:dl:cc:current-act"), "0.0");
}
