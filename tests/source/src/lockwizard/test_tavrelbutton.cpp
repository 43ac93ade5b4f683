// The start/abort buttons of the device's automatic procedures: the lock-in
// phase button that executes its commands itself, and the manager that
// switches a command button's bound command; against the scripted controller
// serving the program's device description.

#include "melixtest/productdevice.h"

#include <LockWizard/tavrelbuttondecorator.h>
#include <LockWizard/tavrelbuttonmanager.h>

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <SignalDisplay/scopeenginescontrol.h>

#include "testpeer/modaldialoghelper.h"

#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <set>
#include <string>

namespace {

using testpeer::ModalDialogHelper;

// Path prefixes of the two procedures under test. The tests append ":state", ":start" or ":abort"
// to get the objects on the device.
const char *const tavrel = "laser1:dl:lock:lockin:auto-tavrel";
const char *const autoPdh = "pdh1:channel1:auto-pdh";

// Selects which of the two classes make() puts on the button, so that one table of cases can run
// against both.
enum class Kind { Decorator, Manager };

const char *kindName(Kind kind)
{
    return kind == Kind::Decorator ? "decorator" : "manager";
}

// Holds one button together with the decorator or manager that drives it. make() builds the pair,
// pushState() plays the device reporting a new state, and the peer's list of executions shows
// which commands arrived. Tests that loop over cases must reset the decorator and manager before
// the button, and set the peer's state back to "0" if an earlier case changed it.
class TavrelButtonTest : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        if (HasFatalFailure())
            return;
        // Values reach the program only as replies to its requests unless a
        // test pushes one.
        peer->setPushMode(testpeer::PushMode::Manual);
        // The push mode has to be set before connecting, so that no unrequested value slips in
        // with the connection.
        connectToPeer();
    }

    void TearDown() override
    {
        // The decorator and manager work on a plain pointer to the button, so they go before it.
        // The scope dialog was built with the pool and registered in it, so it goes before the
        // base class tears down the rest.
        decorator.reset();
        manager.reset();
        button.reset();
        scopes.reset();
        ProductDevice::TearDown();
    }

    // The button and its decorator or manager, once the state is subscribed
    // and its first value (idle) has arrived.
    void make(Kind kind)
    {
        kindUnderTest = kind;
        // Set before anything else is built, because the wait below and pushState() both derive
        // the state's path from it.
        base = kind == Kind::Decorator ? tavrel : autoPdh;
        if (kind == Kind::Decorator) {
            button = std::make_unique<QPushButton>();
            decorator = std::make_unique<TavrelButtonDecorator>(button.get(), 1);
        } else {
            // Kept as a typed pointer while the command is bound, since the fixture's member is
            // only a QAbstractButton; the reset() below takes over ownership.
            auto *commandButton = new MelixCommandButton();
            commandButton->setNexalObjectName(QStringLiteral("pdh1:channel1:auto-pdh:start"));
            commandButton->setText(QStringLiteral("DozuZOD"));
            button.reset(commandButton);
            // This constructor gets just the prefix and forms the start, abort and state paths
            // from it; ManagerLeavesTextAndCommandUntilTheFirstState uses the one that takes all
            // three paths.
            manager = std::make_unique<TavrelbuttonManager>(button.get(), QString::fromLatin1(autoPdh),
                                                            QStringLiteral("DozuZOD"));
        }
        ASSERT_TRUE(subscribed(base + ":state"));
        ASSERT_TRUE(commandLineSettled());
    }

    QString caption() const
    {
        return kindUnderTest == Kind::Decorator ? QStringLiteral("Tavrel") : QStringLiteral("DozuZOD");
    }

    // Needs a decorator or a manager to exist: without a decorator the manager is dereferenced
    // unchecked.
    int lastState() const { return decorator ? decorator->lastState() : manager->lastState(); }

    // Returns an empty string for the decorator's plain QPushButton, which has no bound command.
    QString boundCommand() const
    {
        auto *commandButton = qobject_cast<MelixCommandButton *>(button.get());
        return commandButton ? commandButton->nexalObjectName() : QString();
    }

    // Pushes a state value and waits until the state parameter has delivered it.
    bool pushState(int state)
    {
        auto *parameter = find<melix::NexalIntParameter>(QString::fromStdString(base + ":state"));
        if (!parameter)
            return false;
        // The spy is in place before the push so that the arrival cannot be missed, and it is new
        // for each call, so values delivered earlier do not count.
        QSignalSpy arrived(parameter, qOverload<int>(&melix::NexalIntParameter::valueChanged));
        peer->setValue(base + ":state", std::to_string(state));
        peer->push(base + ":state");
        return waitFor([&] {
            // Looks through all arrivals and not just the last, as another value may come in
            // around the pushed one.
            for (const QList<QVariant> &values : arrived) {
                if (values.at(0).toInt() == state)
                    return true;
            }
            return false;
        });
    }

    // Counts since the peer started, so a test that loops over cases must compare with a count
    // taken beforehand.
    std::size_t executionsOf(const std::string &path) const
    {
        std::size_t count = 0;
        for (const testpeer::Execution &execution : peer->executions())
            count += execution.path == path ? 1 : 0;
        return count;
    }

    // The scope-engine dialog in the pool, its heads mirroring the controller.
    bool setUpScopes(const char *model, const std::set<int> &assigned)
    {
        scopes = std::make_unique<ScopeEnginesControl>(pool.get());
        // The decorator is given no dialog; it finds the one registered in the pool under this id.
        pool->addResource(scopes.get(), ScopeEnginesControl::ResourceId);
        const SystemModel systemModel(QString::fromLatin1(model), {}, 3);
        for (uint number : systemModel.lasers().keys()) {
            const std::string head = "laser" + std::to_string(number);
            // The values must be on the peer before setupLaserHeads() runs, because later changes
            // would not be announced. The label carries its own quotes since the controller sends
            // strings in quoted form.
            peer->setValue(head + ":daq-connected", assigned.count(int(number)) ? "#t" : "#f");
            peer->setValue(head + ":busy", "#f");
            peer->setValue(head + ":label", "\"" + head + "\"");
        }
        scopes->setupLaserHeads(systemModel);
        return waitFor([&] {
            const auto entries = scopes->entries();
            for (const ScopeEngineLaserEntry &entry : entries) {
                // A laser without an engine would match its expected false even before any answer
                // came in. The label is empty until then, so a filled label proves that the head
                // has received its values.
                if (entry.scopeAssigned != (assigned.count(int(entry.laserIndex)) > 0) || entry.label.isEmpty())
                    return false;
            }
            // An empty list would pass the loop without a single check, so it counts as not ready.
            return !entries.isEmpty();
        });
    }

    Kind kindUnderTest = Kind::Decorator;
    std::string base;
    // Declared before the decorator and the manager: members are destroyed in reverse order, so
    // both are gone before the button even without TearDown(). The base type lets it hold either
    // kind of button.
    std::unique_ptr<QAbstractButton> button;
    std::unique_ptr<TavrelButtonDecorator> decorator;
    std::unique_ptr<TavrelbuttonManager> manager;
    std::unique_ptr<ScopeEnginesControl> scopes;
};

TEST_F(TavrelButtonTest, DecoratorSetsUpTheButtonAtOnce)
{
    make(Kind::Decorator);
    // A new QPushButton is neither checkable nor labelled, so both come from the decorator, before
    // any state has been pushed.
    EXPECT_TRUE(button->isCheckable());
    EXPECT_EQ(button->text(), QStringLiteral("Tavrel"));
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(decorator->lastState(), 0);
}

TEST_F(TavrelButtonTest, ManagerLeavesTextAndCommandUntilTheFirstState)
{
    // This test does not use make(), so it sets the prefix that pushState() needs by itself.
    base = autoPdh;
    auto commandButton = std::make_unique<MelixCommandButton>();
    commandButton->setNexalObjectName(QStringLiteral("pdh1:channel1:auto-pdh:start"));
    commandButton->setText(QStringLiteral("from the form"));
    // Disabled and with a text of its own, the button differs from what state 1 brings, so both
    // changes show up below.
    commandButton->setEnabled(false);
    TavrelbuttonManager early(commandButton.get(), QStringLiteral("pdh1:channel1:auto-pdh:start"),
                              QStringLiteral("pdh1:channel1:auto-pdh:abort"),
                              QStringLiteral("pdh1:channel1:auto-pdh:state"), QStringLiteral("DozuZOD"));
    // No state has arrived yet: the button keeps what its form gave.
    EXPECT_TRUE(commandButton->isCheckable());
    EXPECT_EQ(commandButton->text(), QStringLiteral("from the form"));
    EXPECT_FALSE(commandButton->isEnabled());
    EXPECT_EQ(commandButton->nexalObjectName(), QStringLiteral("pdh1:channel1:auto-pdh:start"));

    ASSERT_TRUE(subscribed(std::string(autoPdh) + ":state"));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(commandButton->text(), QStringLiteral("from the form"));

    ASSERT_TRUE(pushState(1));
    EXPECT_EQ(commandButton->text(), QStringLiteral("DozuZOD"));
    EXPECT_TRUE(commandButton->isEnabled());
    EXPECT_TRUE(commandButton->isChecked());
    EXPECT_EQ(commandButton->nexalObjectName(), QStringLiteral("pdh1:channel1:auto-pdh:abort"));
}

// The button follows the device state; values other than 0, 1 and 2 change
// nothing. The manager also switches its button's command.
TEST_F(TavrelButtonTest, ButtonFollowsTheStateTable)
{
    // The states are pushed in this order, and the other fields describe the button after the last
    // one.
    struct Case
    {
        std::vector<int> states;
        bool aborting; // the text is "Aborting <caption> ..."
        bool enabled;
        bool checked;
        int lastState;
        const char *command; // the manager's bound command (suffix)
    };
    // State 2 leaves the command alone: {2} still has ":start" from the beginning, while {1, 2}
    // keeps the ":abort" set by state 1. An unknown state is not recorded either, so {1, 3} ends
    // with a last state of 1, and {3} alone with 0.
    const Case cases[] = {
        {{1}, false, true, true, 1, ":abort"},
        {{1, 0}, false, true, false, 0, ":start"},
        {{2}, true, false, true, 2, ":start"},
        {{1, 2}, true, false, true, 2, ":abort"},
        {{2, 0}, false, true, false, 0, ":start"},
        {{1, 3}, false, true, true, 1, ":abort"},
        {{2, -1}, true, false, true, 2, ":start"},
        {{3}, false, true, false, 0, ":start"},
        {{-1}, false, true, false, 0, ":start"},
    };
    for (Kind kind : {Kind::Decorator, Kind::Manager}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kindName(kind)) + " after " + ::testing::PrintToString(c.states));
            decorator.reset();
            manager.reset();
            button.reset();
            // An earlier case may have left 1 or 2 on the peer, and the new button would then
            // start from that state.
            peer->setValue(std::string(kind == Kind::Decorator ? tavrel : autoPdh) + ":state", "0");
            make(kind);
            for (int state : c.states)
                ASSERT_TRUE(pushState(state));
            const QString text = c.aborting ? QStringLiteral("Aborting ") + caption() + QStringLiteral(" ...")
                                            : caption();
            EXPECT_EQ(button->text(), text);
            EXPECT_EQ(button->isEnabled(), c.enabled);
            EXPECT_EQ(button->isChecked(), c.checked);
            EXPECT_EQ(lastState(), c.lastState);
            if (kind == Kind::Manager) {
                EXPECT_EQ(boundCommand(), QString::fromLatin1(autoPdh) + QString::fromLatin1(c.command));
            }
        }
    }
}

TEST_F(TavrelButtonTest, ClickWhileRunningAbortsAndKeepsTheButtonChecked)
{
    make(Kind::Decorator);
    ASSERT_TRUE(pushState(1));
    button->click();
    ASSERT_TRUE(waitFor([&] { return !peer->executions().empty(); }));
    EXPECT_EQ(peer->executions().front().path, std::string(tavrel) + ":abort");
    // click() on a checkable button first flips it to unchecked. The device has not reported a new
    // state yet, so the decorator has to set the check again.
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Tavrel"));
    // Waits for the traffic to settle, so that a start sent after the abort would be counted too.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(executionsOf(std::string(tavrel) + ":start"), 0u);
}

TEST_F(TavrelButtonTest, ClickWhileAbortingDoesNothing)
{
    make(Kind::Decorator);
    ASSERT_TRUE(pushState(2));
    button->setEnabled(true); // a click reaches the slot even so
    // Emitting the signal goes straight to the slot, without the flip of the check state that
    // click() makes first.
    emit button->clicked(true);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(peer->executions().empty());
}

// Idle: the start is executed when the laser holds a scope engine or gets
// one; the button stays unchecked until the device reports the run.
TEST_F(TavrelButtonTest, ClickWhileIdleStartsWhenTheLaserGetsAScope)
{
    struct Case
    {
        const char *name;
        bool withScopes;
        std::set<int> assigned;
    };
    // The third case leaves laser 1 without an engine while one is still free: only laser 2 holds
    // one, whereas {2, 3} in the tests below uses up all of them.
    const Case cases[] = {
        {"no scope-engine dialog in the pool", false, {}},
        {"the laser holds an engine", true, {1, 2}},
        {"an engine is free", true, {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        decorator.reset();
        button.reset();
        // The first case runs before any dialog is in the pool; later ones
        // replace it.
        if (c.withScopes) {
            ASSERT_TRUE(setUpScopes("1:DL 2:DL 3:DL", c.assigned));
        }
        // Executions add up over the cases, so each case looks for exactly one more than before.
        const std::size_t before = executionsOf(std::string(tavrel) + ":start");
        make(Kind::Decorator);
        button->click();
        ASSERT_TRUE(waitFor([&] { return executionsOf(std::string(tavrel) + ":start") == before + 1; }));
        // The click itself has checked the button, so the decorator must undo that until state 1
        // arrives.
        EXPECT_FALSE(button->isChecked());
        EXPECT_EQ(button->text(), QStringLiteral("Tavrel"));
        ASSERT_TRUE(pushState(1));
        EXPECT_TRUE(button->isChecked());
    }
}

TEST_F(TavrelButtonTest, ClickWhileIdleWithoutAFreeEngineShowsTheBoxAndExecutesNothing)
{
    ASSERT_TRUE(setUpScopes("1:DL 2:DL 3:DL", {2, 3}));
    make(Kind::Decorator);

    // The scope-engine dialog is closed without freeing an engine.
    ModalDialogHelper dialog(ModalDialogHelper::reject(), ModalDialogHelper::ofType<ScopeEnginesControl>());
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Both helpers must be ready before the click, because the dialogs open inside it and hold it
    // up until they are answered. The box's content is copied here while the box is still open.
    ModalDialogHelper box(
        [&](QWidget *widget) {
            auto *messageBox = static_cast<QMessageBox *>(widget);
            title = messageBox->windowTitle();
            text = messageBox->text();
            icon = messageBox->icon();
            messageBox->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    // Returns only after both dialogs have been closed, so their results can be checked straight
    // away.
    button->click();

    EXPECT_TRUE(dialog.done());
    EXPECT_TRUE(box.done());
    EXPECT_EQ(title, QStringLiteral("Missing Scope Engine"));
    EXPECT_EQ(text, QStringLiteral("Auto-Tavrel requires a scope. Please assign a scope to this laser."));
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_FALSE(button->isChecked());
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(peer->executions().empty());
    // The open quote leaves the value out of the search, so this rules out setting the laser's
    // connection to either true or false.
    EXPECT_EQ(receivedCount("(param-set! 'laser1:daq-connected"), 0);
}

// An engine freed in the dialog: the laser takes it and the start follows.
TEST_F(TavrelButtonTest, ClickWhileIdleStartsAfterAnEngineIsFreedInTheDialog)
{
    ASSERT_TRUE(setUpScopes("1:DL 2:DL 3:DL", {2, 3}));
    make(Kind::Decorator);

    // The button names count from 0: "laserDisableButton1" belongs to laser 2, as the command
    // counted below shows.
    ModalDialogHelper dialog(
        [](QWidget *widget) {
            widget->findChild<QPushButton *>(QStringLiteral("laserDisableButton1"))->click();
        },
        ModalDialogHelper::ofType<ScopeEnginesControl>());
    // No box is expected here. If one opens anyway, this helper accepts it, so the test fails on
    // done() and does not hang in the box.
    ModalDialogHelper noBox([](QWidget *widget) { static_cast<QMessageBox *>(widget)->accept(); },
                            ModalDialogHelper::ofType<QMessageBox>(), 10000);
    button->click();

    EXPECT_TRUE(dialog.done());
    EXPECT_FALSE(noBox.done());
    ASSERT_TRUE(commandLineSettled());
    // The whole exchange happens once: laser 2 gives up its engine, laser 1 takes it, and a single
    // start follows.
    EXPECT_EQ(receivedCount("(param-set! 'laser2:daq-connected #f)"), 1);
    EXPECT_EQ(receivedCount("(param-set! 'laser1:daq-connected #t)"), 1);
    EXPECT_EQ(executionsOf(std::string(tavrel) + ":start"), 1u);
}

// The start's answer: -2502 unchecks the button; any other error reads the
// state again, so the button shows the device's state; success changes
// nothing. Answers to starts from elsewhere count too.
TEST_F(TavrelButtonTest, StartAnswersTable)
{
    struct Case
    {
        int code; // 0: success
        bool checkedBefore;
        bool checkedAfter;
        bool queried;
    };
    // In the second case the button starts unchecked while the device is at state 1. The error -5
    // triggers a new read, which returns 1 and checks the button. After -2502 no read is made, so
    // the button is unchecked although the device still says 1.
    const Case cases[] = {
        {-2502, true, false, false},
        {-5, false, true, true},
        {0, true, true, false},
        {0, false, false, false},
    };
    for (Kind kind : {Kind::Decorator, Kind::Manager}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kindName(kind)) + " answered " + std::to_string(c.code));
            decorator.reset();
            manager.reset();
            button.reset();
            const std::string prefix = kind == Kind::Decorator ? tavrel : autoPdh;
            peer->setValue(prefix + ":state", "0");
            make(kind);
            // The device runs the procedure, but the program has not heard of it.
            peer->setValue(prefix + ":state", "1");
            // Removes a scripted error left over from the previous case, so that the cases with
            // code 0 really get a success.
            peer->clearScripts();
            if (c.code != 0)
                peer->script(testpeer::Verb::Exec, prefix + ":start", testpeer::Reply::error(c.code, "refused"), 1);
            // setChecked() does not emit clicked(), so this prepares the button without starting
            // or aborting anything.
            button->setChecked(c.checkedBefore);
            const std::string query = "(param-ref '" + prefix + ":state)";
            // Setting up the button may have sent this query already, and earlier cases add to the
            // count, so only the increase is compared.
            const int queriesBefore = receivedCount(query);

            auto *start = find<melix::NexalCommand>(QString::fromStdString(prefix + ":start"));
            ASSERT_NE(start, nullptr);
            QSignalSpy answered(start, &melix::NexalCommand::responseReceived);
            // Executed on the command object and not through the button, as a start from another
            // part of the program would be.
            start->exec();
            ASSERT_TRUE(waitFor([&] { return !answered.isEmpty(); }));
            if (c.queried) {
                ASSERT_TRUE(waitFor([&] { return receivedCount(query) == queriesBefore + 1; }));
            }
            ASSERT_TRUE(commandLineSettled());
            // Checked again after the traffic has settled, which catches a second query as well as
            // one that should not have been sent.
            EXPECT_EQ(receivedCount(query), queriesBefore + (c.queried ? 1 : 0));
            EXPECT_EQ(button->isChecked(), c.checkedAfter);
            // Only the repeated read can bring the device's 1 to the program. In the other cases
            // the last state stays 0, even where the button was checked by hand.
            EXPECT_EQ(lastState(), c.queried ? 1 : 0);
        }
    }
}

// The decorator looks its objects up for the laser it was given.
TEST_F(TavrelButtonTest, DecoratorDrivesItsOwnLaser)
{
    // Built by hand because make() is fixed to laser 1.
    button = std::make_unique<QPushButton>();
    decorator = std::make_unique<TavrelButtonDecorator>(button.get(), 3);
    ASSERT_TRUE(subscribed("laser3:dl:lock:lockin:auto-tavrel:state"));
    ASSERT_TRUE(commandLineSettled());
    // No scope dialog is in the pool in this test, so the click leads straight to the start, as in
    // the first case of ClickWhileIdleStartsWhenTheLaserGetsAScope.
    button->click();
    ASSERT_TRUE(waitFor([&] { return !peer->executions().empty(); }));
    EXPECT_EQ(peer->executions().front().path, "laser3:dl:lock:lockin:auto-tavrel:start");
}

} // namespace
