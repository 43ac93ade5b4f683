// The lock wizard's laser-setup page against the scripted controller: the
// features probed at construction, its rows bound to the laser, the box at
// its start while the laser is busy, and the setup check over the values the
// controller answers (a failed read included).

#include "lockwizardfixture.h"

#include <LockWizard/pagelasersetup.h>

#include <MelixNexal/virtualboolfromintnumericalrelation.h>
#include <MelixWidgets/melixbistateled.h>
#include <MelixWidgets/melixledtogglebutton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>

#include <map>
#include <memory>
#include <string>
#include <vector>

using lockwizardtest::Answer;
using lockwizardtest::BoxAnswerer;
using lockwizardtest::LockWizardTest;
using testpeer::Reply;
using testpeer::Verb;

namespace {

// The two texts are compared whole with the box. Each lists every condition of its kind of laser,
// not the one that failed, so a closed lock and a busy laser are expected to give the same text.
// Which one applies depends only on whether the laser offers power stabilisation.
const QString InvalidSetupWithPowerStabilization = QStringLiteral(
    "Please make sure that all modules are enabled, the laser emission is on, laser is ready, the lock is not "
    "enabled and the power stabilization is off.");
const QString InvalidSetup = QStringLiteral(
    "Please make sure that all modules are enabled, the laser emission is on, laser is ready and the lock is not "
    "enabled.");
const QString CalibrationText = QStringLiteral(
    "The laser is currently performing calibration routines. Please wait until the procedure is finished.");

// The description with the parameter left out of every type of that name.
QByteArray removeParameterFromType(QByteArray xml, const QByteArray &type, const QByteArray &parameter)
{
    // The closing quote belongs to both patterns, so type "wyn" does not also match a longer name
    // that starts the same way. The name must be the first attribute of the element to be found.
    const QByteArray open = "<xtypedef name=\"" + type + "\">";
    const QByteArray line = "<param name=\"" + parameter + "\"";
    // The removal happens behind the position of the opening tag, so that position stays valid and
    // the next search can go on one character after it.
    for (int at = xml.indexOf(open); at >= 0; at = xml.indexOf(open, at + 1)) {
        const int end = xml.indexOf("</xtypedef>", at);
        const int param = xml.indexOf(line, at);
        // The search for the parameter is not bounded by the type and may hit one in a later type.
        // A hit behind the closing tag therefore counts as absent, and a type without the
        // parameter is left unchanged.
        if (param < 0 || param > end)
            continue;
        // Relies on the parameter being a self-closing element; the 2 takes the "/>" along. With
        // the element starting at 100 and "/>" at 130, 32 characters go, 100 to 131.
        xml.remove(param, xml.indexOf("/>", param) + 2 - param);
    }
    return xml;
}

// GoogleTest accepts only letters, digits and underscores in the name of a parameterised case, so
// "lock closed" becomes "lock_closed". Case names that differ only in punctuation or blanks would
// collide, and names within a suite must be unique.
std::string testName(std::string name)
{
    // The cast in the loop is needed because isalnum is undefined for a negative char.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class LaserSetupTest : public LockWizardTest
{
protected:
    // The 1 goes with the "laser1:" prefix of all parameter paths used here.
    void useModel(const char *model) { useSession(QString::fromLatin1(model), 1); }

    // A laser ready for the lock set-up.
    void setReadyValues(bool wynState = true)
    {
        // These must be on for the check to pass, while the group below must be off. Tests change
        // single values after this call to break one condition at a time.
        for (const char *path : {"laser1:dl:cc:enabled", "laser1:dl:tc:enabled", "laser1:dl:pc:enabled",
                                 "laser1:emission"})
            peer->setValue(path, "#t");
        for (const char *path : {"laser1:busy", "laser1:dl:lock:lock-enabled", "laser1:power-stabilization:enabled"})
            peer->setValue(path, "#f");
        // Pass false where the controller description has no such parameter. The value 0 lies
        // above -1 and so counts as not calibrating.
        if (wynState)
            peer->setValue("laser1:wyn:state", "0");
    }

    // Runs the setup check; the answer (exactly one is expected) and the
    // boxes that came up.
    bool check(PageLaserSetup &page, QStringList *titles = nullptr, QString *text = nullptr)
    {
        // Has to exist before the page is finished: the box blocks in its own event loop until
        // somebody answers it.
        BoxAnswerer boxes;
        const Answer answer = finish(&page);
        EXPECT_TRUE(answer.came());
        EXPECT_EQ(answer.count, 1);
        // The titles are replaced on every call, so a list can be reused for a second check. The
        // text is written only if a box came up and otherwise keeps what the caller had in it.
        if (titles)
            *titles = boxes.titles();
        if (text && !boxes.boxes.empty())
            *text = boxes.boxes.front().text;
        // Holds for every box of the check, whatever its title; without a box the loop has nothing
        // to test.
        for (const BoxAnswerer::Box &box : boxes.boxes) {
            EXPECT_EQ(box.icon, QMessageBox::Critical);
            EXPECT_EQ(box.buttons, QMessageBox::Ok);
        }
        return answer.successful;
    }
};

// One row of the table below, filled by position, so the order of the fields matters to every
// entry.
struct SetupCase
{
    const char *name;
    const char *model;
    bool powerStabilization;                   // the laser offers it
    bool wynState;                             // the laser reports the tunable-head state
    // Applied after the ready values and therefore overriding them; an empty map leaves the laser
    // ready.
    std::map<std::string, std::string> values; // controller values besides a ready laser
    const char *failingRead;                   // a read of the check scripted to fail (or null)
    bool valid;
    QString boxTitle; // empty: no box
    QString boxText;
};

// Lets GoogleTest print the case by its name in a failure message instead of dumping its bytes.
std::ostream &operator<<(std::ostream &stream, const SetupCase &c) { return stream << c.name; }

class SetupCheckTest : public LaserSetupTest, public ::testing::WithParamInterface<SetupCase>
{
};

} // namespace

// Brings the controller into the state of the case, builds the page on it, runs the check once and
// then compares the answer, the box and the traffic the check caused.
TEST_P(SetupCheckTest, JudgesTheAnsweredValues)
{
    const SetupCase c = GetParam();
    setReadyValues();
    for (const auto &value : c.values)
        peer->setValue(value.first, value.second);
    // Presence must be settled before the page is built, since the page decides in its constructor
    // which features there are. Setting it later would leave the page with the wrong set of
    // conditions.
    if (!c.powerStabilization)
        peer->setPresent("laser1:power-stabilization:enabled", false);
    if (!c.wynState)
        peer->setPresent("laser1:wyn:state", false);
    useModel(c.model);

    PageLaserSetup page(session.get());
    // Stops here if the probing went wrong, because the expected text and the expected reads below
    // both depend on these two features.
    ASSERT_EQ(page.hasPowerStabilizationFeature(), c.powerStabilization);
    ASSERT_EQ(page.hasWynStateFeature(), c.wynState);
    page.setupPage();
    ASSERT_TRUE(commandLineSettled()); // the rows have read their values
    // Forgets the reads of the probing and of the rows, so that the counts at the end cover the
    // check alone.
    peer->clearTraffic();
    // Scripted only now, so that the check's own read meets the error. Set earlier, the probing or
    // a row would have used it up.
    if (c.failingRead)
        peer->script(Verb::ParamRef, c.failingRead, Reply::error(-10, "parameter not readable"), 1);

    QStringList titles;
    QString text;
    EXPECT_EQ(check(page, &titles, &text), c.valid);
    // An empty title expects no box at all, not a box without a title.
    EXPECT_EQ(titles, c.boxTitle.isEmpty() ? QStringList() : QStringList{c.boxTitle});
    EXPECT_EQ(text, c.boxText);

    // Each parameter of the check is read once, and only these.
    const bool dfb = QString::fromLatin1(c.model).contains(QStringLiteral("DFB"));
    // Five parameters are common to all models. The piezo control is added for non-DFB lasers and
    // each optional feature adds one more: a "1:DL*" with both features gives 8 reads, a "1:DFB"
    // without them 5.
    std::vector<std::string> reads = {"laser1:dl:cc:enabled", "laser1:dl:tc:enabled", "laser1:emission",
                                      "laser1:busy", "laser1:dl:lock:lock-enabled"};
    if (!dfb)
        reads.push_back("laser1:dl:pc:enabled");
    if (c.powerStabilization)
        reads.push_back("laser1:power-stabilization:enabled");
    if (c.wynState)
        reads.push_back("laser1:wyn:state");
    EXPECT_EQ(page.expectedConditionCount(), static_cast<int>(reads.size()));
    ASSERT_TRUE(commandLineSettled());
    // The prefix matches the reads of any laser1 parameter. Together with the single counts below,
    // this total proves that nothing outside the list was read.
    EXPECT_EQ(receivedCount("(param-ref 'laser1:"), static_cast<int>(reads.size()));
    // The closing parenthesis ends the name, so a longer path with the same beginning is not
    // counted.
    for (const std::string &read : reads)
        EXPECT_EQ(receivedCount("(param-ref '" + read + ")"), 1) << read;
}

// Cases worth knowing before changing the check: the DFB passes with its piezo control off because
// that condition does not apply to it. A tunable state of -1 takes precedence over a closed lock
// and brings the calibration box alone, while 7 passes like 0. A failed read refuses the setup
// even for values that must be off, so it must not be taken for "#f"; a failed read of the tunable
// state gives the general box, not the calibration one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupCheckTest,
    ::testing::Values(
        SetupCase{"ready DL with power stabilisation and tunable state", "1:DL*", true, true, {}, nullptr, true, {}, {}},
        SetupCase{"DFB with five answers", "1:DFB", false, false, {{"laser1:dl:pc:enabled", "#f"}}, nullptr, true,
                  {}, {}},
        SetupCase{"lock closed", "1:DL*", true, false, {{"laser1:dl:lock:lock-enabled", "#t"}}, nullptr, false,
                  "Invalid setup", InvalidSetupWithPowerStabilization},
        SetupCase{"lock closed without power stabilisation", "1:DL*", false, false,
                  {{"laser1:dl:lock:lock-enabled", "#t"}}, nullptr, false, "Invalid setup", InvalidSetup},
        SetupCase{"piezo control off", "1:DL*", false, true, {{"laser1:dl:pc:enabled", "#f"}}, nullptr, false,
                  "Invalid setup", InvalidSetup},
        SetupCase{"current control off", "1:DFB", false, false, {{"laser1:dl:cc:enabled", "#f"}}, nullptr, false,
                  "Invalid setup", InvalidSetup},
        SetupCase{"temperature control off", "1:DL*", false, false, {{"laser1:dl:tc:enabled", "#f"}}, nullptr,
                  false, "Invalid setup", InvalidSetup},
        SetupCase{"emission off", "1:DL*", false, false, {{"laser1:emission", "#f"}}, nullptr, false,
                  "Invalid setup", InvalidSetup},
        SetupCase{"laser busy", "1:DL*", false, false, {{"laser1:busy", "#t"}}, nullptr, false, "Invalid setup",
                  InvalidSetup},
        SetupCase{"power stabilisation on", "1:DL*", true, false, {{"laser1:power-stabilization:enabled", "#t"}},
                  nullptr, false, "Invalid setup", InvalidSetupWithPowerStabilization},
        SetupCase{"tunable head calibrating", "1:DL*", true, true, {{"laser1:wyn:state", "-1"}}, nullptr, false,
                  "WYN calibration in progress", CalibrationText},
        SetupCase{"tunable head calibrating and lock closed", "1:DL*", false, true,
                  {{"laser1:wyn:state", "-1"}, {"laser1:dl:lock:lock-enabled", "#t"}}, nullptr, false,
                  "WYN calibration in progress", CalibrationText},
        SetupCase{"tunable head in a higher state", "1:DL*", false, true, {{"laser1:wyn:state", "7"}}, nullptr,
                  true, {}, {}},
        SetupCase{"failed read of the emission", "1:DL*", true, true, {}, "laser1:emission", false, "Invalid setup",
                  InvalidSetupWithPowerStabilization},
        SetupCase{"failed read of the lock, which must be off", "1:DFB", false, false, {},
                  "laser1:dl:lock:lock-enabled", false, "Invalid setup", InvalidSetup},
        SetupCase{"failed read of the busy flag", "1:DL*", false, false, {}, "laser1:busy", false, "Invalid setup",
                  InvalidSetup},
        SetupCase{"failed read of the tunable state", "1:DL*", false, true, {}, "laser1:wyn:state", false,
                  "Invalid setup", InvalidSetup}),
    [](const ::testing::TestParamInfo<SetupCase> &info) { return testName(info.param.name); });

// The same page object is checked twice, so a refused check must leave it usable and the second
// check must read the controller afresh.
TEST_F(LaserSetupTest, LockClosedThenOpenedWithItsSwitchLetsThePageGo)
{
    setReadyValues();
    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    useModel("1:DL*");
    PageLaserSetup page(session.get());
    page.setupPage();
    page.show();

    QStringList titles;
    EXPECT_FALSE(check(page, &titles));
    EXPECT_EQ(titles, QStringList{QStringLiteral("Invalid setup")});

    MelixLedToggleButton *lock = nullptr;
    // The page has one such button for each switchable row, so the bound parameter name picks out
    // the lock's.
    for (auto *button : page.findChildren<MelixLedToggleButton *>())
        if (button->nexalObjectName() == QStringLiteral("laser1:dl:lock:lock-enabled"))
            lock = button;
    ASSERT_NE(lock, nullptr);
    // A click toggles the button and is ignored while it is disabled. Clicking before the button
    // has taken over the "#t" would ask for the lock to be closed, not opened.
    ASSERT_TRUE(waitFor([&] { return lock->isEnabled() && lock->isChecked(); }));
    lock->click();
    // The check judges what the controller answers, so the write has to arrive there before the
    // check is repeated.
    ASSERT_TRUE(waitFor([&] { return peer->value("laser1:dl:lock:lock-enabled") == "#f"; }));

    EXPECT_TRUE(check(page, &titles));
    EXPECT_TRUE(titles.isEmpty());
}

// Compares each row with a table for two kinds of laser: the DL has 7 rows, the DFB lacks piezo
// control and power stabilisation and has 5.
TEST_F(LaserSetupTest, RowsAreBoundToTheLaserWithTheirStylesAndWidths)
{
    struct Row
    {
        const char *label;
        const char *name;
        // A lamp row only displays its value; the others carry a button that switches it.
        bool lamp;
    };
    struct Variant
    {
        const char *model;
        bool powerStabilization;
        std::vector<Row> rows;
    };
    // The leading blanks are part of the label texts and indent the three control rows.
    const std::vector<Variant> variants = {
        {"1:DL*", true,
         {{"        CC - Current Control", "laser1:dl:cc:enabled", false},
          {"        TC - Temperature Control", "laser1:dl:tc:enabled", false},
          {"        PC - Piezo Control", "laser1:dl:pc:enabled", false},
          {"Laser Emission", "laser1:emission", true},
          {"Laser Ready", "laser1:busy", true},
          {"Lock", "laser1:dl:lock:lock-enabled", false},
          {"Power Stabilization", "laser1:power-stabilization:enabled", false}}},
        {"1:DFB", false,
         {{"        CC - Current Control", "laser1:dl:cc:enabled", false},
          {"        TC - Temperature Control", "laser1:dl:tc:enabled", false},
          {"Laser Emission", "laser1:emission", true},
          {"Laser Ready", "laser1:busy", true},
          {"Lock", "laser1:dl:lock:lock-enabled", false}}},
    };
    setReadyValues();
    for (const Variant &variant : variants) {
        SCOPED_TRACE(variant.model);
        // Set anew for each variant before its page is built; the page of the previous round is
        // gone by then.
        peer->setPresent("laser1:power-stabilization:enabled", variant.powerStabilization);
        useModel(variant.model);
        PageLaserSetup page(session.get());
        page.setupPage();

        // The rows in order: label and widget of each row layout.
        std::vector<std::pair<QLabel *, QWidget *>> rows;
        // Qt lists children in the order in which they were attached, which is what allows the
        // comparison by index below.
        for (QHBoxLayout *row : page.findChildren<QHBoxLayout *>()) {
            // A layout with fewer than two items is not a row. An item that holds a spacer or
            // another layout has no widget and is sorted out by the null test further down.
            if (row->count() < 2)
                continue;
            auto *label = qobject_cast<QLabel *>(row->itemAt(0)->widget());
            QWidget *widget = row->itemAt(1)->widget();
            if (label && widget)
                rows.emplace_back(label, widget);
        }
        // Must stop the test on a mismatch, since the loop indexes both lists with the same
        // counter.
        ASSERT_EQ(rows.size(), variant.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row &expected = variant.rows[i];
            SCOPED_TRACE(expected.label);
            QLabel *label = rows[i].first;
            QWidget *widget = rows[i].second;
            EXPECT_EQ(label->text(), QString::fromLatin1(expected.label));
            // Lamp widgets have a fixed width, minimum and maximum both being 150, while buttons
            // may range from 90 to 150.
            EXPECT_EQ(label->minimumWidth(), expected.lamp ? 246 : 180);
            EXPECT_EQ(widget->minimumWidth(), expected.lamp ? 150 : 90);
            EXPECT_EQ(widget->maximumWidth(), 150);
            if (expected.lamp) {
                auto *lamp = qobject_cast<MelixBistateLED *>(widget);
                ASSERT_NE(lamp, nullptr);
                EXPECT_EQ(lamp->nexalObjectName(), QString::fromLatin1(expected.name));
                // This lamp is labelled "Laser Ready" but bound to the busy flag, so its styles
                // are inverted: busy true shows the green lamp off, busy false shows it on.
                const bool ready = QString::fromLatin1(expected.name).endsWith(QStringLiteral(":busy"));
                EXPECT_EQ(lamp->trueStyle(), ready ? MelixLED::GreenOff : MelixLED::WhiteOn);
                EXPECT_EQ(lamp->falseStyle(), ready ? MelixLED::GreenOn : MelixLED::WhiteOff);
            } else {
                auto *button = qobject_cast<MelixLedToggleButton *>(widget);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), QStringLiteral("Enable"));
                EXPECT_EQ(button->nexalObjectName(), QString::fromLatin1(expected.name));
                // The button carries a lamp of its own that follows the same parameter, so it
                // shows the controller's value.
                ASSERT_NE(button->autoLed(), nullptr);
                EXPECT_EQ(button->autoLed()->nexalObjectName(), QString::fromLatin1(expected.name));
                EXPECT_EQ(button->autoTrueStyle(), MelixLED::GreenOn);
                EXPECT_EQ(button->autoFalseStyle(), MelixLED::GreenOff);
                EXPECT_EQ(button->minimumHeight(), 24);
                EXPECT_EQ(button->ledSize(), 16);
            }
        }

        // The explanation names power stabilisation only where there is one.
        bool mentioned = false;
        // Looks for the complete list item, tags included, so that a passing mention elsewhere
        // does not count.
        for (QLabel *label : page.findChildren<QLabel *>())
            if (label->text().contains(QStringLiteral("<li>the power stabilization is off</li>")))
                mentioned = true;
        EXPECT_EQ(mentioned, variant.powerStabilization);
    }
}

// The first page is destroyed before the second is made. If each page added its own flag under the
// system, two would be found here.
TEST_F(LaserSetupTest, TheTunableStateFlagIsMadeOnceUnderTheSystem)
{
    setReadyValues();
    useModel("1:DL*");
    {
        PageLaserSetup first(session.get());
        EXPECT_EQ(first.wynStateName(), QStringLiteral("VirtualBool.Laser1WynStateIdleOrStopped"));
    }
    PageLaserSetup second(session.get());
    // Restricted to direct children, which also proves that the system itself is the parent.
    const auto flags = system->findChildren<melix::VirtualBoolFromIntNumericalRelation *>(
        QStringLiteral("VirtualBool.Laser1WynStateIdleOrStopped"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(flags.size(), 1);

    // True while the state is above -1.
    auto *flag = flags.first();
    // The expected result changes with every step, so a flag stuck at its previous value would be
    // noticed. The -2 shows that the relation is "greater than -1" and not "different from -1".
    for (const auto &state : std::vector<std::pair<const char *, bool>>{{"-1", false}, {"0", true}, {"-2", false},
                                                                         {"3", true}}) {
        peer->setValue("laser1:wyn:state", state.first);
        // A new spy for each state keeps values reported in earlier rounds out of the comparison.
        QSignalSpy values(flag, qOverload<bool>(&melix::VirtualBoolFromIntNumericalRelation::valueChanged));
        ASSERT_TRUE(flag->query());
        // The query only starts the request; its value arrives later through the event loop.
        ASSERT_TRUE(waitFor([&] { return !values.isEmpty(); }));
        EXPECT_EQ(values.first().at(0).toBool(), state.second) << state.first;
    }
}

// Both parameters exist and have good values, so only the scripted errors can make the features
// absent.
TEST_F(LaserSetupTest, ALaserProbeThatFailsMeansTheFeatureIsAbsent)
{
    setReadyValues();
    // Both errors have to be in place before the page is built, as its constructor does the
    // probing.
    peer->script(Verb::ParamRef, "laser1:power-stabilization:enabled", Reply::error(-10, "parameter not readable"),
                 1);
    peer->script(Verb::ParamRef, "laser1:wyn:state", Reply::error(-10, "parameter not readable"), 1);
    useModel("1:DL*");
    PageLaserSetup page(session.get());
    EXPECT_FALSE(page.hasPowerStabilizationFeature());
    EXPECT_FALSE(page.hasWynStateFeature());
    EXPECT_TRUE(page.wynStateName().isEmpty());
    // The five common conditions plus the piezo control of the DL; neither optional feature adds
    // one.
    EXPECT_EQ(page.expectedConditionCount(), 6);
}

TEST_F(LaserSetupTest, StartWhileTheLaserIsBusyShowsTheBoxAndStartsAnyway)
{
    useModel("1:DL*");
    PageLaserSetup page(session.get());
    page.setupPage();
    QSignalSpy started(&page, &LockWizardPage::pageStarted);

    // Busy comes first, so the second round also shows that the box does not come back on the same
    // page once the laser is free.
    for (const bool busy : {true, false}) {
        // The status is handed to the session directly, without a controller value in between.
        session->updateLaserBusyStatus(busy);
        BoxAnswerer boxes;
        // Runs while the box is up. The start must not have been announced yet, so the box holds
        // it back until the user has answered.
        boxes.onBox = [&](const BoxAnswerer::Box &) { EXPECT_TRUE(started.isEmpty()); }; // before the answer
        // The spy outlives the rounds and would still hold the signal of the previous one.
        started.clear();
        page.startPage();
        // Tested without waiting: the signal has to be out by the time startPage returns.
        ASSERT_EQ(started.count(), 1);
        EXPECT_TRUE(started.first().at(0).toBool());
        ASSERT_TRUE(commandLineSettled());
        if (busy) {
            // Has to stop on a mismatch, because the lines after it access the first box.
            ASSERT_EQ(boxes.titles(), QStringList{QStringLiteral("Laser calibration in progress")});
            EXPECT_EQ(boxes.boxes.front().text, CalibrationText);
            EXPECT_EQ(boxes.boxes.front().icon, QMessageBox::Critical);
            EXPECT_TRUE(boxes.boxes.front().hasParent);
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
        }
    }
}

// The judgement's box waits for the user in an event loop of its own: it
// opens once the delivery of the last answer is over. Receivers connected
// after the page hear every answer before the box is there.
TEST_F(LaserSetupTest, TheJudgementsBoxOpensAfterTheLastAnswerHasBeenDelivered)
{
    setReadyValues();
    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    // Without the two optional features the check reads exactly the six parameters probed below.
    peer->setPresent("laser1:power-stabilization:enabled", false);
    peer->setPresent("laser1:wyn:state", false);
    useModel("1:DL*");
    PageLaserSetup page(session.get());
    page.setupPage();
    ASSERT_TRUE(commandLineSettled());
    // Only the answers to the check's reads reach the page from here on.
    peer->setPushMode(testpeer::PushMode::Manual);
    ASSERT_TRUE(commandLineSettled());

    BoxAnswerer boxes;
    QSignalSpy finished(&page, &LockWizardPage::pageFinished);
    // Called before the probes are connected, because Qt calls receivers in the order of
    // connection. A box opened inside the page's own receiver would then already be counted when
    // the probe for the last answer runs. The answers need the event loop, so none is missed in
    // between.
    page.finishPage();
    std::map<std::string, std::size_t> boxesAtAnswer;
    // Context object of the connections. It is declared after the containers the lambdas refer to
    // and so is destroyed before them, which cuts the connections in time.
    QObject probes;
    for (const char *path : {"laser1:dl:cc:enabled", "laser1:dl:tc:enabled", "laser1:dl:pc:enabled",
                             "laser1:emission", "laser1:busy", "laser1:dl:lock:lock-enabled"}) {
        const std::string name = path;
        QObject::connect(
            find(QString::fromLatin1(path)),
            qOverload<QVariant, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                &melix::NexalParameter::valueChanged),
            &probes, [&, name] { boxesAtAnswer.emplace(name, boxes.boxes.size()); });
    }
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.first().at(0).toBool());
    EXPECT_EQ(boxes.titles(), QStringList{QStringLiteral("Invalid setup")});
    // All six answers must have been heard; a missing one would otherwise slip through the loop
    // below.
    ASSERT_EQ(boxesAtAnswer.size(), 6u);
    for (const auto &answer : boxesAtAnswer)
        EXPECT_EQ(answer.second, 0u) << answer.first;
}

// The page deleted while the judgement's box waits for the answer (the
// wizard closed): the box goes with it, and no answer comes.
TEST_F(LaserSetupTest, ThePageDeletedWhileTheJudgementsBoxIsOpen)
{
    setReadyValues();
    // Emission off makes the check fail, which is what brings up the box.
    peer->setValue("laser1:emission", "#f");
    useModel("1:DL*");
    // Held by pointer so that it can be destroyed from within the dialog helper.
    auto page = std::make_unique<PageLaserSetup>(session.get());
    page->setupPage();
    ASSERT_TRUE(commandLineSettled());
    QSignalSpy finished(page.get(), &LockWizardPage::pageFinished);
    // Turns null by itself when the box is destroyed, so it can be tested without touching a dead
    // object.
    QPointer<QMessageBox> seen;
    // The callback runs inside the event loop of the box, so the page is deleted while its own
    // code is still waiting further up the stack. Code of the page that runs after the box returns
    // must therefore not use the page without checking that it still exists.
    testpeer::ModalDialogHelper close(
        [&](QWidget *w) {
            seen = static_cast<QMessageBox *>(w);
            page.reset();
        },
        testpeer::ModalDialogHelper::ofType<QMessageBox>());
    page->finishPage();
    // Needed before the pointer is tested: it is also null as long as no box has been seen.
    ASSERT_TRUE(waitFor([&] { return close.done(); }));
    EXPECT_TRUE(seen.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(finished.isEmpty());
}

namespace {

// A controller description whose laser heads have no tunable-head state.
class WithoutWynStateTest : public LaserSetupTest
{
protected:
    QByteArray deviceDescriptionXml() const override
    {
        // Filters the description of the base fixture, so everything else stays the same as in the
        // other tests.
        return removeParameterFromType(LaserSetupTest::deviceDescriptionXml(), "wyn", "state");
    }
};

} // namespace

TEST_F(WithoutWynStateTest, ThePageIsBuiltWithoutBoxAndChecksWithoutTheState)
{
    // Confirms that the removal took effect; if the pattern no longer matched the description, the
    // test would exercise the ordinary case.
    ASSERT_EQ(find(QStringLiteral("laser1:wyn:state")), nullptr);
    // False because the tunable state does not exist here and must not be given a value.
    setReadyValues(false);
    useModel("1:DL*");

    // No box may come up while the page is made.
    BoxAnswerer boxes;
    PageLaserSetup page(session.get());
    page.setupPage();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(page.hasWynStateFeature());
    // The flag is named after the missing parameter and must not be created without it, anywhere
    // below the system.
    EXPECT_EQ(system->findChild<QObject *>(QStringLiteral("VirtualBool.Laser1WynStateIdleOrStopped")), nullptr);

    QStringList titles;
    // A missing state counts as a condition that does not apply, whereas a failed read of an
    // existing one refuses the setup.
    EXPECT_TRUE(check(page, &titles));
    EXPECT_TRUE(titles.isEmpty());
}
