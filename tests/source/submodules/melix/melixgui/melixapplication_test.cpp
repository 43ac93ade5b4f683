/*
 * Checks what the application object does when an event handler throws: the exception stops at
 * event delivery, the event counts as not handled, and a Fatal Error record describes what was
 * thrown. A Thrower raises the exception, deliver() sends it through the application's notify(),
 * and a LogCapture that must exist beforehand collects the records. Out-of-memory errors take a
 * separate path through a hook that TestApplication counts. Zero timers repeat the checks through
 * the running event loop.
 */
#include "guitestsupport.h"
#include "testpeer/deadline.h"

#include <MelixMain/melixapplication.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <typeinfo>

namespace {

using melix::LogMessage;
using melixguitest::LogCapture;
using melixguitest::TestApplication;

// A type of its own, so that a record naming it proves that the dynamic type is reported and not
// the base class.
struct DeviceFault : std::runtime_error
{
    DeviceFault()
        : std::runtime_error("device fault")
    {
    }
};

// An object whose event handler runs the given action for user events.
class Thrower : public QObject
{
public:
    explicit Thrower(std::function<bool()> action)
        : m_action(std::move(action))
    {
    }
    bool event(QEvent *event) override
    {
        // Only user events run the action; others, such as timer or deletion events, keep their
        // normal handling.
        if (event->type() == QEvent::User)
            return m_action();
        return QObject::event(event);
    }

private:
    std::function<bool()> m_action;
};

bool deliver(QObject *receiver)
{
    QEvent event(QEvent::User);
    // Calls notify() directly, so its return value can be checked; the event stays on the stack
    // because notify() does not take ownership.
    return QCoreApplication::instance()->notify(receiver, &event);
}

QString typeName(const std::type_info &type)
{
    // The form of name() depends on the compiler and may be mangled, so expected texts are built
    // with the same call and not written out.
    return QString::fromLatin1(type.name());
}

TEST(MelixApplication, IsTheProgramsApplication)
{
    EXPECT_NE(qobject_cast<melix::MelixApplication *>(QCoreApplication::instance()), nullptr);
}

TEST(MelixApplication, DefaultLocaleIsEnUsDespiteADecimalCommaMachine)
{
    // A precondition: on a machine with a decimal point the checks below would pass without
    // proving anything.
    ASSERT_EQ(QLocale::system().decimalPoint(), QLatin1Char(','))
        << "the test program runs with a German machine locale";
    EXPECT_EQ(QLocale().name(), QStringLiteral("en_US"));
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1,234.5"));
    EXPECT_EQ(QString::number(0.5), QStringLiteral("0.5"));
}

TEST(MelixApplication, EventsWithoutExceptionsAreDeliveredAsUsual)
{
    LogCapture log;
    Thrower handled([] { return true; });
    Thrower unhandled([] { return false; });
    EXPECT_TRUE(deliver(&handled));
    EXPECT_FALSE(deliver(&unhandled));
    EXPECT_TRUE(log.records().empty());
}

struct ExceptionCase
{
    const char *name;
    std::function<bool()> action;
    QString text;
    QString details; // null: none
};

TEST(MelixApplication, ExceptionsBecomeInternalFatalErrorRecords)
{
    // The "%1" in the third message must come out unchanged, which would fail if the message were
    // put into a pattern whose placeholders are filled afterwards.
    const std::vector<ExceptionCase> cases = {
        {"runtime_error", []() -> bool { throw std::runtime_error("boom"); },
         QStringLiteral("Caught an exception! What: 'boom'"),
         QStringLiteral("Instance: '%1'").arg(typeName(typeid(std::runtime_error)))},
        {"derived class names its dynamic type", []() -> bool { throw DeviceFault(); },
         QStringLiteral("Caught an exception! What: 'device fault'"),
         QStringLiteral("Instance: '%1'").arg(typeName(typeid(DeviceFault)))},
        {"logic_error", []() -> bool { throw std::out_of_range("index 7 %1"); },
         QStringLiteral("Caught an exception! What: 'index 7 %1'"),
         QStringLiteral("Instance: '%1'").arg(typeName(typeid(std::out_of_range)))},
        {"not an exception", []() -> bool { throw 42; },
         QStringLiteral("Caught an exception with unknown type!"), QString()},
    };
    for (const ExceptionCase &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Thrower thrower(c.action);
        EXPECT_FALSE(deliver(&thrower)) << "the event counts as not handled";
        ASSERT_EQ(log.records().size(), 1u);
        const LogMessage &record = log.records()[0];
        EXPECT_EQ(record.level(), LogMessage::FatalError);
        EXPECT_TRUE(record.isInternal());
        EXPECT_EQ(record.text(), c.text);
        EXPECT_EQ(record.details(), c.details);
        // QString treats null and empty as equal, so the comparison above cannot tell missing
        // details from empty ones.
        EXPECT_EQ(record.details().isNull(), c.details.isNull());
        EXPECT_FALSE(record.hasSource());
    }
    EXPECT_TRUE(typeName(typeid(std::runtime_error)).contains(QStringLiteral("runtime_error")));
}

TEST(MelixApplication, ExceptionFromASlotIsCaughtInEventDelivery)
{
    LogCapture log;
    QObject context;
    // The timer runs the lambda from within event delivery, so the exception takes the same route
    // as in deliver().
    QTimer::singleShot(0, &context, [] { throw std::runtime_error("thrown in a slot"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.records().empty(); }, testpeer::kDeadlineMs));
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level(), LogMessage::FatalError);
    EXPECT_TRUE(log.records()[0].isInternal());
    EXPECT_EQ(log.records()[0].text(), QStringLiteral("Caught an exception! What: 'thrown in a slot'"));
    EXPECT_TRUE(log.records()[0].details().contains(QStringLiteral("runtime_error")));

    // The event loop goes on working.
    bool ran = false;
    QTimer::singleShot(0, &context, [&ran] { ran = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, testpeer::kDeadlineMs));
}

TEST(MelixApplication, OutOfMemoryReachesTheHook)
{
    LogCapture log;
    // The counter is static and shared by the whole program, so only its increase is compared.
    const int before = TestApplication::outOfMemoryCalls;
    Thrower thrower([]() -> bool { throw std::bad_alloc(); });
    EXPECT_FALSE(deliver(&thrower));
    EXPECT_EQ(TestApplication::outOfMemoryCalls, before + 1);

    ASSERT_EQ(log.records().size(), 1u);
    const LogMessage &record = log.records()[0];
    EXPECT_EQ(record.level(), LogMessage::FatalError);
    // Unlike the records for other exceptions, this one is not marked internal, and its text
    // addresses the user.
    EXPECT_FALSE(record.isInternal());
    EXPECT_EQ(record.text(), QStringLiteral("Out of memory! The application could not reserve "
                                            "enough memory and needs to close."));
    EXPECT_EQ(record.details(),
              QStringLiteral("Internal Error Details:\nWhat: '%1'\nInstance: '%2'")
                  .arg(QString::fromLatin1(std::bad_alloc().what()),
                       typeName(typeid(std::bad_alloc))));

    // A bad_alloc from a slot, and a subclass of it.
    QObject context;
    // std::bad_array_new_length derives from std::bad_alloc, so it must reach the same hook while
    // the details still name the derived type.
    QTimer::singleShot(0, &context, [] { throw std::bad_array_new_length(); });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return TestApplication::outOfMemoryCalls == before + 2; }, 10000));
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_TRUE(log.records()[1].details().endsWith(
        QStringLiteral("Instance: '%1'").arg(typeName(typeid(std::bad_array_new_length)))));
}

} // namespace
