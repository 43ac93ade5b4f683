/*
 * Checks the two-step conversion of the SDK's request numbers, first to the full request type and
 * then to the shorter type reported with parameter values, and the use of these types as Qt
 * metatypes. Both conversions throw std::invalid_argument for input they have no counterpart for,
 * and the caller picks the fallback. The last tests look the types up by name and send them
 * through queued connections, which need the registration to copy arguments until the event loop
 * delivers them.
 */
#include "signalcarrier.h"

#include <MelixNexal/nexalrequesttype.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using melix::NexalParameterRequestType;
using melix::NexalRequestType;

TEST(NexalRequestType, MapsEverySdkRequestKind)
{
    // The two numberings differ, so a plain cast would be wrong: SDK kind 7 becomes 3, kinds 3 to
    // 6 move up by one to 4 to 7, and -1 becomes 9. Kinds 0, 1, 2 and 8 keep their number.
    const struct {
        int sdkKind;
        NexalRequestType type;
        int value;
    } table[] = {
        {0, NexalRequestType::GET, 0},           {1, NexalRequestType::GET_SET_VALUE, 1},
        {2, NexalRequestType::SET, 2},           {7, NexalRequestType::MONITOR_UPDATE, 3},
        {3, NexalRequestType::CMD_EXEC, 4},      {4, NexalRequestType::CONNECT, 5},
        {5, NexalRequestType::DISCONNECT, 6},    {6, NexalRequestType::BROWSE, 7},
        {8, NexalRequestType::ADAPT_TREE, 8},    {-1, NexalRequestType::INVALID, 9},
    };
    for (const auto &row : table) {
        EXPECT_EQ(melix::toNexalRequestType(row.sdkKind), row.type) << row.sdkKind;
        EXPECT_EQ(static_cast<int>(row.type), row.value);
    }
}

TEST(NexalRequestType, UnknownSdkKindsThrow)
{
    // 9 is the value of INVALID in the enum but no SDK kind, so an already converted value cannot
    // be passed in again.
    for (int kind : {9, -2, 10, 100, -1000}) {
        try {
            melix::toNexalRequestType(kind);
            // Reached only when nothing was thrown. The try block stands in for EXPECT_THROW
            // because the message is compared too.
            ADD_FAILURE() << "no exception for " << kind;
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), "cannot cast request type");
        }
    }
}

TEST(NexalParameterRequestType, KeepsTheFirstFourKindsAndThrowsForTheRest)
{
    const struct {
        NexalRequestType type;
        NexalParameterRequestType expected;
        int value;
    } table[] = {
        {NexalRequestType::GET, NexalParameterRequestType::GET, 0},
        {NexalRequestType::GET_SET_VALUE, NexalParameterRequestType::GET_SET_VALUE, 1},
        {NexalRequestType::SET, NexalParameterRequestType::SET, 2},
        {NexalRequestType::MONITOR_UPDATE, NexalParameterRequestType::MONITOR_UPDATE, 3},
    };
    for (const auto &row : table) {
        EXPECT_EQ(melix::toNexalParameterRequestType(row.type), row.expected);
        EXPECT_EQ(static_cast<int>(row.expected), row.value);
    }
    // OTHER shares the number 4 with NexalRequestType::CMD_EXEC, but the conversion throws for
    // that type instead of returning OTHER.
    EXPECT_EQ(static_cast<int>(NexalParameterRequestType::OTHER), 4);

    // Runs from CMD_EXEC (4) to INVALID (9), the types without a parameter counterpart.
    for (int value = 4; value <= 9; ++value) {
        EXPECT_THROW(melix::toNexalParameterRequestType(static_cast<NexalRequestType>(value)),
                     std::invalid_argument)
            << value;
    }
    // The way callers use it: a monitoring update stays 3, a command falls back to 4.
    auto mapOrOther = [](int sdkKind) {
        // Either conversion may throw, and both throw the same type, so one handler covers an
        // unknown SDK kind as well as a type that parameters do not report.
        try {
            return melix::toNexalParameterRequestType(melix::toNexalRequestType(sdkKind));
        } catch (const std::invalid_argument &) {
            return NexalParameterRequestType::OTHER;
        }
    };
    EXPECT_EQ(mapOrOther(7), NexalParameterRequestType::MONITOR_UPDATE);
    EXPECT_EQ(mapOrOther(3), NexalParameterRequestType::OTHER);
}

TEST(NexalMetaTypes, AreRegisteredUnderTheirQualifiedNames)
{
    // The lookup by name yields 0 for an unregistered type, so a match shows that the name is
    // bound to the very type the template knows.
    EXPECT_EQ(QMetaType::type("melix::NexalRequestError"), qMetaTypeId<melix::NexalRequestError>());
    EXPECT_EQ(QMetaType::type("melix::NexalRequestType"), qMetaTypeId<melix::NexalRequestType>());
    EXPECT_EQ(QMetaType::type("melix::NexalParameterRequestType"),
              qMetaTypeId<melix::NexalParameterRequestType>());
    EXPECT_NE(QMetaType::type("melix::NexalRequestError"), 0);
}

TEST(NexalMetaTypes, TravelThroughQueuedConnections)
{
    SignalCarrier carrier;
    // This connection is made from signature strings, and Qt finds the argument types by their
    // written names when it queues the call. The names therefore have to be registered with their
    // namespace.
    ASSERT_TRUE(QObject::connect(
        &carrier,
        SIGNAL(valueChanged(int, melix::NexalRequestError, melix::NexalParameterRequestType)),
        &carrier, SLOT(receive(int, melix::NexalRequestError, melix::NexalParameterRequestType)),
        Qt::QueuedConnection));
    ASSERT_TRUE(QObject::connect(&carrier, &SignalCarrier::requestDone, &carrier,
                                 &SignalCarrier::receiveRequest, Qt::QueuedConnection));

    // Emitting only copies the arguments and posts an event; no slot runs before the event loop
    // does.
    emit carrier.valueChanged(5, melix::NexalRequestError(-25, QStringLiteral("not connected")),
                              NexalParameterRequestType::MONITOR_UPDATE);
    emit carrier.requestDone(NexalRequestType::ADAPT_TREE);

    QElapsedTimer clock;
    clock.start();
    // Stops as soon as both calls have arrived, and gives up after 5 seconds so that a lost
    // delivery fails the test instead of hanging it.
    while (carrier.deliveries < 2 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(carrier.deliveries, 2);
    EXPECT_EQ(carrier.receivedError, melix::NexalRequestError(-25, QStringLiteral("not connected")));
    EXPECT_EQ(carrier.receivedType, NexalParameterRequestType::MONITOR_UPDATE);
    EXPECT_EQ(carrier.receivedRequestType, NexalRequestType::ADAPT_TREE);
}
