// Sharing the two scope engines among the laser heads, against the scripted
// controller serving the program's device description.

#include "productdevicetest.h"

#include <SignalDisplay/scopeenginescontrol.h>

#include <DeviceControlBuilder/systemmodel.h>

#include "testpeer/modaldialoghelper.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <set>

namespace {

using signaldisplaytest::ProductDeviceTest;
using testpeer::ModalDialogHelper;

// Four heads compete for two engines, so a test can have both in use and still have a head left to
// ask for one.
const char *const fourHeads = "1:DL 2:DL 3:DL 4:DL";

// Builds a parameter name as the controller knows it: 2 and "busy" give "laser2:busy".
std::string head(int number, const char *what)
{
    return "laser" + std::to_string(number) + ":" + what;
}

// The exact command text expected for one write, for example (param-set! 'laser3:daq-connected
// #t). It is compared as a string with what writes() cuts out, so spacing and the closing bracket
// matter.
std::string written(int number, bool value)
{
    return "(param-set! '" + head(number, "daq-connected") + (value ? " #t)" : " #f)");
}

// Fixture with a control registered in the pool, so that both its own methods and the static
// services can be tested. A test sets the heads' state with setUpHeads, clears the recorded
// traffic, acts, settles the command line and then compares writes() with the commands it expects.
class ScopeEngines : public ProductDeviceTest
{
protected:
    void SetUp() override
    {
        ProductDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        // Values reach the program only as replies to its requests, which
        // travel in order, unless a test pushes one.
        peer->setPushMode(testpeer::PushMode::Manual);
        control = std::make_unique<ScopeEnginesControl>(pool.get());
        // The static services look the control up in the pool; unless it is registered they behave
        // as if there were none.
        pool->addResource(control.get(), ScopeEnginesControl::ResourceId);
    }

    void TearDown() override
    {
        // The control was built on the pool, so it goes before the base fixture takes its own
        // parts down.
        control.reset();
        ProductDeviceTest::TearDown();
    }

    // Gives the controller's heads their state, applies the model and waits
    // until every entry mirrors the controller.
    bool setUpHeads(const char *model, const std::set<int> &assigned, const std::set<int> &busy = {},
                    const std::map<int, std::string> &labels = {})
    {
        // Traffic of an earlier case has to be finished first, or a late write could change the
        // values set below.
        if (!commandLineSettled())
            return false;
        const SystemModel systemModel(QString::fromLatin1(model), {}, 3);
        for (uint number : systemModel.lasers().keys()) {
            const int n = static_cast<int>(number);
            // The values are in place before the model is applied, so the first replies the
            // control gets already carry them. Heads in neither set are reset to #f, which removes
            // the state of an earlier case.
            peer->setValue(head(n, "daq-connected"), assigned.count(n) ? "#t" : "#f");
            peer->setValue(head(n, "busy"), busy.count(n) ? "#t" : "#f");
            const auto label = labels.find(n);
            peer->setValue(head(n, "label"), label == labels.end() ? "\"\"" : "\"" + label->second + "\"");
        }
        control->setupLaserHeads(systemModel);
        // The entries fill as replies arrive, so the state is checked repeatedly. The label only
        // has to be non-empty, as a head without a name of its own gets one such as "Laser 1".
        const bool mirrored = waitFor([&] {
            const auto entries = control->entries();
            for (const ScopeEngineLaserEntry &entry : entries) {
                const int n = entry.laserIndex;
                if (entry.scopeAssigned != (assigned.count(n) > 0) || entry.busy != (busy.count(n) > 0)
                    || entry.label.isEmpty())
                    return false;
            }
            // With no entries the loop above checks nothing, so an empty map must not count as
            // mirrored.
            return !entries.isEmpty();
        });
        return mirrored;
    }

    // The writes of "daq-connected" received since the last clear.
    std::vector<std::string> writes() const
    {
        std::vector<std::string> found;
        const std::string all = peer->received(testpeer::Line::Command);
        // Each hit is cut from its opening bracket up to and including the next closing one. The
        // search goes on one character later, so the same hit is not found twice, and the commands
        // keep the order in which they were received.
        for (std::size_t at = all.find("(param-set! '"); at != std::string::npos;
             at = all.find("(param-set! '", at + 1))
            found.push_back(all.substr(at, all.find(')', at) + 1 - at));
        return found;
    }

    std::unique_ptr<ScopeEnginesControl> control;
};

TEST(LaserIndex, FromInteger)
{
    // Values outside 0 to 4 become 1 and are not clamped to the nearest end: 5 gives 1, not 4.
    // Zero is kept and is also the default.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 1}, {-1, 1}, {42, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(LaserIndex(c.first).value(), c.second) << c.first;
    EXPECT_EQ(LaserIndex().value(), 0);
}

TEST(ScopeEnginesControlForm, Layout)
{
    ScopeEnginesControl control(nullptr);
    EXPECT_EQ(control.objectName(), QStringLiteral("ScopeEnginesControl"));
    EXPECT_EQ(control.windowTitle(), QStringLiteral("Scope Control"));
    EXPECT_EQ(control.windowModality(), Qt::ApplicationModal);
    // Equal minimum and maximum sizes fix the size of the window.
    EXPECT_EQ(control.minimumSize(), QSize(380, 180));
    EXPECT_EQ(control.maximumSize(), QSize(380, 180));
    EXPECT_EQ(control.findChild<QPushButton *>(QStringLiteral("closeButton"))->text(), QStringLiteral("Close"));
    EXPECT_EQ(control.findChild<QPushButton *>(QStringLiteral("laserDisableButton1"))->text(),
              QStringLiteral("Disable"));
    // This is the text before a model is applied. In the dialog that runs in a later test, the
    // same label shows the name of head 2.
    EXPECT_EQ(control.findChild<QLabel *>(QStringLiteral("laserLabel2"))->text(), QStringLiteral("Laser 3"));

    // A null identifier drops the dash but leaves the space at the end of the title.
    control.onLaserControllerIdentifierChange(QString());
    EXPECT_EQ(control.windowTitle(), QStringLiteral("Scope Control "));
    control.onLaserControllerIdentifierChange(QStringLiteral("SN-0815"));
    EXPECT_EQ(control.windowTitle(), QStringLiteral("Scope Control - SN-0815"));
}

TEST(ScopeEnginesControlWithoutPool, ServicesFindNoHead)
{
    // Precondition for the calls below: the services take no pool argument, so one left over from
    // another test would change their answers.
    ASSERT_EQ(melix::ResourcePool::instance(), nullptr);
    EXPECT_EQ(ScopeEnginesControl::instance(nullptr), nullptr);
    // Without a control the two services differ: an engine cannot be ensured, but releasing
    // succeeds because nothing is held.
    EXPECT_FALSE(ScopeEnginesControl::ensureScopeEngineForLaser(1));
    EXPECT_TRUE(ScopeEnginesControl::releaseScopeEngineForLaser(1));

    // Before any model: no entries.
    ScopeEnginesControl control(nullptr);
    // With no entries no engine counts as used, so one is available, yet the assignment below
    // fails because head 1 is unknown.
    EXPECT_TRUE(control.isScopeEngineAvailable());
    EXPECT_FALSE(control.hasScopeEngine(1));
    EXPECT_FALSE(control.tryAssignScopeEngine(1));
    EXPECT_TRUE(control.releaseScopeEngine(1));
    // Returns at once. No helper is set up here to answer a dialog, so one that opened would block
    // the test.
    EXPECT_EQ(control.exec(), 0);
    control.onLaserHeadLabelChange(1, QStringLiteral("Seed"));
    EXPECT_TRUE(control.entries().isEmpty());
}

TEST_F(ScopeEngines, InstanceIsResource25)
{
    EXPECT_EQ(ScopeEnginesControl::instance(pool.get()), control.get());
    // A null pool gives null even while a control is registered elsewhere.
    EXPECT_EQ(ScopeEnginesControl::instance(nullptr), nullptr);
}

TEST_F(ScopeEngines, EntriesFollowTheModelsHeads)
{
    ASSERT_TRUE(setUpHeads("1:DL 2:DL-TA", {2}, {1}, {{2, "Seed"}}));
    const auto entries = control->entries();
    ASSERT_EQ(entries.keys(), (QList<LaserIndex>{1, 2}));
    EXPECT_EQ(entries[1].label, QStringLiteral("Laser 1"));
    EXPECT_EQ(entries[2].label, QStringLiteral("Seed"));
    EXPECT_TRUE(entries[1].busy);
    EXPECT_FALSE(entries[1].scopeAssigned);
    EXPECT_TRUE(entries[2].scopeAssigned);
    EXPECT_EQ(entries[2].daqConnectedParameterName, QStringLiteral("laser2:daq-connected"));

    // Updates of the controller reach the entries.
    peer->setValue("laser1:busy", "#f");
    peer->setValue("laser1:label", "\"Master\"");
    peer->push("laser1:busy");
    peer->push("laser1:label");
    EXPECT_TRUE(waitFor([&] {
        const auto now = control->entries();
        return !now[1].busy && now[1].label == QStringLiteral("Master");
    }));

    // An empty label falls back to the numbered name, and a label for a head outside the model is
    // ignored instead of making an entry.
    control->onLaserHeadLabelChange(2, QString());
    EXPECT_EQ(control->entries()[2].label, QStringLiteral("Laser 2"));
    control->onLaserHeadLabelChange(4, QStringLiteral("absent"));
    EXPECT_FALSE(control->entries().contains(4));
}

TEST_F(ScopeEngines, HeadsOneAndThree)
{
    // The gap in the numbers shows that entries are keyed by head number and not by position.
    ASSERT_TRUE(setUpHeads("1:DL 3:DL", {1}));
    ASSERT_EQ(control->entries().keys(), (QList<LaserIndex>{1, 3}));
    // Drops the traffic of the setup, so that writes() reports only what the assignment sends.
    peer->clearTraffic();
    EXPECT_TRUE(control->tryAssignScopeEngine(3));
    EXPECT_TRUE(control->hasScopeEngine(3));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(writes(), std::vector<std::string>{written(3, true)});
    EXPECT_TRUE(waitFor([&] { return peer->value("laser3:daq-connected") == "#t"; }));
    // Both engines are in use now.
    EXPECT_FALSE(control->isScopeEngineAvailable());
}

// One row of the table: the state of the heads, the call made, and its expected result, writes and
// message box. The result is an int so that it can hold a bool as 0 or 1 as well as the code of
// exec, which ignores the laser number.
struct ServiceCase
{
    const char *what;
    std::set<int> assigned;
    std::set<int> busy;
    enum Operation { Try, Release, Ensure, Exec } operation;
    int laser;
    int result;
    std::vector<std::string> writes;
    const char *boxTitle; // null: nothing is shown
};

TEST_F(ScopeEngines, Services)
{
    // Trying for head 3 while 1 and 2 hold the engines fails without showing anything. Ensuring in
    // the same state runs the dialog, which the later tests cover.
    const ServiceCase cases[] = {
        {"try for a head that holds an engine", {1}, {}, ServiceCase::Try, 1, 1, {}, nullptr},
        {"ensure for a head that holds an engine", {1, 2}, {}, ServiceCase::Ensure, 1, 1, {}, nullptr},
        {"try with both engines in use", {1, 2}, {}, ServiceCase::Try, 3, 0, {}, nullptr},
        {"try with an engine free", {1}, {}, ServiceCase::Try, 3, 1, {written(3, true)}, nullptr},
        {"ensure with an engine free", {2}, {}, ServiceCase::Ensure, 4, 1, {written(4, true)}, nullptr},
        {"release without engine", {1}, {}, ServiceCase::Release, 3, 1, {}, nullptr},
        {"release with engine", {1, 3}, {}, ServiceCase::Release, 3, 1, {written(3, false)}, nullptr},
        {"release of a busy head", {1, 2}, {2}, ServiceCase::Release, 2, 0, {}, "Laser 2 Busy"},
        {"try for a busy head", {}, {4}, ServiceCase::Try, 4, 0, {}, "Laser 4 Busy"},
        {"exec with one engine in use", {1}, {}, ServiceCase::Exec, 0, 0, {}, nullptr},
        {"exec with no engine in use", {}, {}, ServiceCase::Exec, 0, 0, {}, nullptr},
    };
    for (const ServiceCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the state of all four heads again, so a row does not depend on the one before.
        ASSERT_TRUE(setUpHeads(fourHeads, c.assigned, c.busy));
        peer->clearTraffic();

        // Answers whatever is shown, and tells what it was.
        QString shownTitle;
        QString shownText;
        // Set up before the call, because a modal dialog keeps the call from returning until it is
        // answered. Where nothing should be shown it stays unused, and done() being false proves
        // that.
        ModalDialogHelper helper([&](QWidget *widget) {
            shownTitle = widget->windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                shownText = box->text();
            static_cast<QDialog *>(widget)->reject();
        });

        // Neither a bool nor an expected exec code, so a call that never ran fails the comparison.
        int result = -1;
        switch (c.operation) {
        case ServiceCase::Try:
            result = control->tryAssignScopeEngine(c.laser);
            break;
        case ServiceCase::Release:
            result = control->releaseScopeEngine(c.laser);
            break;
        case ServiceCase::Ensure:
            result = ScopeEnginesControl::ensureScopeEngineForLaser(c.laser);
            break;
        case ServiceCase::Exec:
            result = control->exec();
            break;
        }
        EXPECT_EQ(result, c.result);
        if (c.boxTitle) {
            EXPECT_EQ(shownTitle, QString::fromLatin1(c.boxTitle));
            EXPECT_EQ(shownText, QStringLiteral("Cannot change Scope Engine assignment.\nLaser is currently in use."));
        } else {
            EXPECT_FALSE(helper.done()) << shownTitle.toStdString();
        }
        // A write may still be under way when the call returns, so the recorded commands are read
        // only after settling.
        ASSERT_TRUE(commandLineSettled());
        EXPECT_EQ(writes(), c.writes);
    }
}

TEST_F(ScopeEngines, DisableFreesAnEngineForTheAskingHead)
{
    ASSERT_TRUE(setUpHeads(fourHeads, {1, 2}, {}, {{1, "Master"}, {2, "Seed"}}));
    peer->clearTraffic();

    QString row1;
    QString row2;
    bool greyed = false;
    QElapsedTimer sinceClick;
    // Runs inside the modal loop of the ensure call below. The captured variables are declared
    // first because they are filled there and checked after that call has returned.
    ModalDialogHelper helper([&](QWidget *widget) {
        row1 = widget->findChild<QLabel *>(QStringLiteral("laserLabel1"))->text();
        row2 = widget->findChild<QLabel *>(QStringLiteral("laserLabel2"))->text();
        auto *disable = widget->findChild<QPushButton *>(QStringLiteral("laserDisableButton1"));
        // Started before the click, so the measured time covers the whole release.
        sinceClick.start();
        disable->click();
        greyed = !disable->isEnabled();
    });
    EXPECT_TRUE(ScopeEnginesControl::ensureScopeEngineForLaser(3));
    EXPECT_TRUE(helper.done());
    // Nothing presses Close: the dialog ends by itself after the release, but stays open for at
    // least 300 ms.
    EXPECT_GE(sinceClick.elapsed(), 300);
    EXPECT_EQ(row1, QStringLiteral("Master"));
    EXPECT_EQ(row2, QStringLiteral("Seed"));
    EXPECT_TRUE(greyed);
    ASSERT_TRUE(commandLineSettled());
    // The order counts: with two engines, head 1 has to give its engine up before head 3 can take
    // it.
    EXPECT_EQ(writes(), (std::vector<std::string>{written(1, false), written(3, true)}));
    EXPECT_TRUE(control->hasScopeEngine(3));
    EXPECT_FALSE(control->hasScopeEngine(1));
}

TEST_F(ScopeEngines, AReleaseTheControllerAnswersLateIsWaitedFor)
{
    // A slow link: the controller takes longer than the close delay to answer
    // the release. The dialog waits for the answer and frees the engine.
    struct Case
    {
        const char *name;
        testpeer::Reply reply;
        bool freed;
    };
    // Both answers take 1500 ms, well over the 300 ms the dialog stays open anyway, so closing on
    // the delay alone would show up as too short a time.
    const Case cases[] = {
        {"answered late", testpeer::Reply::normal().after(std::chrono::milliseconds(1500)), true},
        {"refused late", testpeer::Reply::error(-9, "refused").after(std::chrono::milliseconds(1500)), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(setUpHeads(fourHeads, {1, 2}));
        peer->clearTraffic();
        peer->script(testpeer::Verb::ParamSet, head(1, "daq-connected"), c.reply, 1);

        QElapsedTimer sinceClick;
        ModalDialogHelper helper([&](QWidget *widget) {
            sinceClick.start();
            widget->findChild<QPushButton *>(QStringLiteral("laserDisableButton1"))->click();
        });
        // The result follows the controller's answer and not the click: if the release is refused,
        // no engine is free and head 3 gets none.
        EXPECT_EQ(ScopeEnginesControl::ensureScopeEngineForLaser(3), c.freed);
        EXPECT_TRUE(helper.done());
        EXPECT_GE(sinceClick.elapsed(), 1500) << "the dialog closed before the controller answered";
        EXPECT_FALSE(control->isVisible());
        ASSERT_TRUE(commandLineSettled());
        // Exactly one of the two heads holds the engine afterwards: head 3 if it was freed, head 1
        // if the release was refused.
        EXPECT_EQ(control->hasScopeEngine(1), !c.freed);
        EXPECT_EQ(control->hasScopeEngine(3), c.freed);
        // Each head's value back where the next case starts.
        ASSERT_TRUE(control->releaseScopeEngine(3));
        ASSERT_TRUE(commandLineSettled());
    }
}

TEST_F(ScopeEngines, CloseFreesNothing)
{
    ASSERT_TRUE(setUpHeads(fourHeads, {1, 2}));
    peer->clearTraffic();
    ModalDialogHelper helper([](QWidget *widget) {
        widget->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    });
    // Closing without disabling a head leaves both engines in use, so the request fails.
    EXPECT_FALSE(ScopeEnginesControl::ensureScopeEngineForLaser(3));
    EXPECT_TRUE(helper.done());
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(writes().empty());

    // The window's own close request ends it the same way.
    ModalDialogHelper closer([](QWidget *widget) { widget->close(); });
    // The dialog opens here because both engines are in use; with one free, exec would return at
    // once and the helper would have nothing to close.
    EXPECT_EQ(control->exec(), 0);
    EXPECT_TRUE(closer.done());
}

TEST_F(ScopeEngines, DisableOnABusyHeadWritesNothing)
{
    ASSERT_TRUE(setUpHeads(fourHeads, {1, 2}, {1}));
    peer->clearTraffic();

    QString boxTitle;
    bool stillEnabled = false;
    ModalDialogHelper helper([&](QWidget *widget) {
        auto *disable = widget->findChild<QPushButton *>(QStringLiteral("laserDisableButton1"));
        // Made before the click, which does not return until the message box is closed. The type
        // filter makes it wait for the box and not pick the scope dialog that is already open.
        ModalDialogHelper box(
            [&](QWidget *shown) {
                boxTitle = shown->windowTitle();
                static_cast<QDialog *>(shown)->accept();
            },
            ModalDialogHelper::ofType<QMessageBox>());
        disable->click(); // runs the box, which the inner helper answers
        stillEnabled = disable->isEnabled();
        // The refused click leaves the scope dialog open, so it has to be closed here or exec
        // would not return.
        widget->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    });
    EXPECT_EQ(control->exec(), 0);
    EXPECT_TRUE(helper.done());
    EXPECT_EQ(boxTitle, QStringLiteral("Laser 1 Busy"));
    EXPECT_TRUE(stillEnabled);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(writes().empty());
}

TEST_F(ScopeEngines, ANewModelRebindsTheHeads)
{
    ASSERT_TRUE(setUpHeads(fourHeads, {4}));
    // The second model drops heads 3 and 4 while head 4 still holds an engine, so both its entry
    // and its subscription have to go.
    ASSERT_TRUE(setUpHeads("1:DL 2:DL", {}));
    ASSERT_EQ(control->entries().keys(), (QList<LaserIndex>{1, 2}));
    // The zero timeout makes each look immediate and leaves the repeating to waitFor, so the test
    // does not block inside the peer.
    EXPECT_TRUE(waitFor([&] { return peer->waitForNoSubscription("laser4:daq-connected", std::chrono::milliseconds(0)); }));
    EXPECT_TRUE(waitFor([&] { return peer->waitForSubscription("laser2:daq-connected", std::chrono::milliseconds(0)); }));

    // Head 4 left the model: its updates no longer make an entry.
    auto *head4 = find<melix::NexalBoolParameter>(QStringLiteral("laser4:daq-connected"));
    ASSERT_NE(head4, nullptr);
    QSignalSpy head4Values(head4, qOverload<bool>(&melix::NexalBoolParameter::valueChanged));
    peer->setValue("laser4:daq-connected", "#t");
    ASSERT_TRUE(head4->query());
    // Waits until the value has really arrived in the program; otherwise the check for a missing
    // entry could pass merely because it came too early.
    ASSERT_TRUE(waitFor([&] { return !head4Values.isEmpty(); }));
    peer->setValue("laser2:daq-connected", "#t");
    peer->push("laser2:daq-connected");
    ASSERT_TRUE(waitFor([&] { return control->hasScopeEngine(2); }));
    EXPECT_EQ(control->entries().keys(), (QList<LaserIndex>{1, 2}));
    // Only head 2 counts as using an engine. If head 4's #t were still counted, both would be in
    // use and this would be false.
    EXPECT_TRUE(control->isScopeEngineAvailable());
}

} // namespace
