/*
 * Scripts a peer to refuse writes, reads and commands, then counts the visible message boxes that
 * the feedback component opens. The fixture sets the component up before it connects, and closes
 * leftover boxes before the component and the device go. Tests that expect a box poll for it,
 * while tests that expect none first let queued events be delivered, so that a box still on its
 * way would be seen. The last test checks the static rule directly by request type and code, with
 * no peer involved.
 */
#include "shelltestdevice.h"
#include "melixtest/eventloop.h"

#include <WindowComponents/nexalobjecterrorfeedbackcomponent.h>

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalevent.h>

#include <QApplication>
#include <QMessageBox>

namespace {

const char *const kWritable = "laser1:dl:cc:current-set";
const char *const kCommand = "laser1:dl:lock:open";

class ErrorFeedbackTest : public shelltest::ShellTestDevice
{
protected:
    void SetUp() override
    {
        shelltest::ShellTestDevice::SetUp();
        component = std::make_unique<NexalObjectErrorFeedbackComponent>(pool.get(), nullptr);
        ASSERT_TRUE(component->execute("setup"));
        connectToPeer();
    }

    void TearDown() override
    {
        closeBoxes();
        // The component was built on the raw pool pointer, so it goes before the base class takes
        // the device down.
        component.reset();
        shelltest::ShellTestDevice::TearDown();
    }

    // Looks through the top level widgets by title and visibility, so a box that is closed but not
    // yet deleted no longer counts.
    static QList<QMessageBox *> errorBoxes()
    {
        QList<QMessageBox *> boxes;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible() && box->windowTitle() == QStringLiteral("Error"))
                boxes << box;
        }
        return boxes;
    }

    static void closeBoxes()
    {
        for (QMessageBox *box : errorBoxes())
            box->close();
        // A box that deletes itself on close only posts a deferred delete; sending those events
        // here destroys it now instead of at some later turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Writes a value the controller refuses with the code and waits until
    // every reply before a later read has been delivered (the filter sees a
    // result before its receiver does).
    void refusedWrite(int code)
    {
        peer->script(testpeer::Verb::ParamSet, kWritable,
                     testpeer::Reply::error(code, "refused for the test"), 1);
        auto *parameter = find<melix::NexalRealParameter>(QString::fromLatin1(kWritable));
        // A failed assertion leaves only this helper, and the calling test carries on from there.
        ASSERT_NE(parameter, nullptr);
        // Counted before the write, so that a second call in the same test waits for its own
        // request and is not satisfied by the earlier one.
        const int before = receivedCount("(param-set! 'laser1:dl:cc:current-set");
        ASSERT_TRUE(parameter->setValue(QVariant(12.5)));
        ASSERT_TRUE(waitFor([&] { return receivedCount("(param-set! 'laser1:dl:cc:current-set") > before; }));
        ASSERT_TRUE(commandLineSettled()) << code;
    }

    std::unique_ptr<NexalObjectErrorFeedbackComponent> component;
};

TEST_F(ErrorFeedbackTest, ARefusedWriteOpensOneNonBlockingErrorBox)
{
    refusedWrite(-5);
    ASSERT_TRUE(melixtest::waitFor([] { return !errorBoxes().isEmpty(); }));
    const QList<QMessageBox *> boxes = errorBoxes();
    ASSERT_EQ(boxes.size(), 1);
    QMessageBox *box = boxes.first();
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_TRUE(box->text().contains(QStringLiteral("refused for the test")))
        << box->text().toStdString();
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_TRUE(box->isModal());
    // Masked to the two hints, so other window flags do not affect the comparison.
    EXPECT_EQ(box->windowFlags() & (Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    // Not waiting for the user: the program went on to here with the box open.
    EXPECT_TRUE(box->isVisible());
}

TEST_F(ErrorFeedbackTest, TwoRefusedRequestsOpenTwoBoxes)
{
    refusedWrite(-5);
    refusedWrite(-7);
    // Waits for at least two and then compares with exactly two, so a surplus box shows up as a
    // wrong count.
    ASSERT_TRUE(melixtest::waitFor([] { return errorBoxes().size() >= 2; }));
    EXPECT_EQ(errorBoxes().size(), 2);
}

TEST_F(ErrorFeedbackTest, SilentCodesOpenNoBox)
{
    for (int code : {-26, -1004, -1072, -6402}) {
        refusedWrite(code);
        ASSERT_TRUE(melixtest::queuedEventsDelivered());
        EXPECT_TRUE(errorBoxes().isEmpty()) << code;
        // A box opened by one code would otherwise still be visible for the next code and make
        // that one fail too.
        closeBoxes();
    }
}

TEST_F(ErrorFeedbackTest, AFailedReadOpensNoBox)
{
    peer->script(testpeer::Verb::ParamRef, kWritable,
                 testpeer::Reply::error(-5, "not readable now"), 1);
    auto *parameter = find<melix::NexalRealParameter>(QString::fromLatin1(kWritable));
    ASSERT_NE(parameter, nullptr);
    // The signal is overloaded, so the signature has to be spelled out; its third argument, index
    // 2, carries the error checked below.
    QSignalSpy results(parameter, qOverload<QVariant, QDateTime, melix::NexalRequestError,
                                            melix::NexalParameterRequestType>(
                                      &melix::NexalParameter::valueChanged));
    ASSERT_TRUE(parameter->query());
    ASSERT_TRUE(melixtest::waitFor([&] { return !results.isEmpty(); }));
    // Shows that the read really failed with -5, a code that does open a box for a write, so the
    // missing box comes from the request type.
    EXPECT_EQ(results.first().at(2).value<melix::NexalRequestError>().code(), -5);
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    EXPECT_TRUE(errorBoxes().isEmpty());
}

TEST_F(ErrorFeedbackTest, ARefusedCommandOpensOneBoxUntilTheComponentCloses)
{
    auto *command = find<melix::NexalCommand>(QString::fromLatin1(kCommand));
    ASSERT_NE(command, nullptr);
    peer->script(testpeer::Verb::Exec, kCommand, testpeer::Reply::error(-5, "lock refused"));
    QSignalSpy responses(command, &melix::NexalCommand::responseReceived);
    EXPECT_NE(command->exec(QVariant()), 0u);
    ASSERT_TRUE(melixtest::waitFor([&] { return !responses.isEmpty(); }));
    ASSERT_TRUE(melixtest::waitFor([] { return !errorBoxes().isEmpty(); }));
    EXPECT_EQ(errorBoxes().size(), 1);
    closeBoxes();

    ASSERT_TRUE(component->execute("close"));
    // Without this the first response would still be recorded and the wait below would end at
    // once, before the second command was answered.
    responses.clear();
    EXPECT_NE(command->exec(QVariant()), 0u);
    ASSERT_TRUE(melixtest::waitFor([&] { return !responses.isEmpty(); }));
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    EXPECT_TRUE(errorBoxes().isEmpty());
}

// A request is reported when it is a SET or CMD_EXEC, its code is negative and the code is not one
// of the four silent ones. SET with -5 is reported, SET with 3 is not, and GET with -5 is not.
TEST(ErrorFeedbackRules, OnlyFailedWritesAndExecutionsOutsideTheSilentCodes)
{
    using melix::NexalRequestType;
    const struct {
        NexalRequestType type;
        int code;
        bool reported;
    } cases[] = {
        {NexalRequestType::SET, -5, true},
        {NexalRequestType::CMD_EXEC, -5, true},
        {NexalRequestType::CMD_EXEC, -1, true},
        {NexalRequestType::SET, -26, false},
        {NexalRequestType::CMD_EXEC, -1004, false},
        {NexalRequestType::SET, -1072, false},
        {NexalRequestType::CMD_EXEC, -6402, false},
        {NexalRequestType::SET, 0, false},
        {NexalRequestType::SET, 3, false},
        {NexalRequestType::GET, -5, false},
        {NexalRequestType::GET_SET_VALUE, -5, false},
        {NexalRequestType::MONITOR_UPDATE, -5, false},
        {NexalRequestType::CONNECT, -5, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NexalObjectErrorFeedbackComponent::isReported(int(c.type), c.code), c.reported)
            << int(c.type) << " " << c.code;
}

} // namespace
