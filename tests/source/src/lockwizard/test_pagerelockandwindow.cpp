// The lock wizard's lock-detection and relock pages: the defaults written on
// start (the window's input copied from the lock's), the settings shown only
// while their feature is on, the final-page property, and the relock
// amplitude's unit; against the scripted controller serving the program's
// device description.

#include "lockwizardfixture.h"

#include <LockWizard/lockwizardsessiondata.h>
#include <LockWizard/pagerelockandwindow1configuration.h>
#include <LockWizard/pagerelockandwindow2configuration.h>

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>


#include <QLabel>
#include <QMetaProperty>
#include <QSignalSpy>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using lockwizardtest::BoxAnswerer;

// The paths of the command line's writes, in order.
std::vector<std::string> writtenPaths(const std::string &received)
{
    // Keeps the order and any repeats, so a test can compare the whole sequence and notice a
    // parameter written twice.
    std::vector<std::string> paths;
    for (const melixtest::CommandRequest &write : melixtest::commandWrites(received))
        paths.push_back(write.path);
    return paths;
}

double number(const std::string &literal)
{
    // Compares by value instead of by text, so "5" and "5.0" both count as 5.0. Text without a
    // number gives 0.0, which matches none of the defaults expected below.
    return std::strtod(literal.c_str(), nullptr);
}

class PageReLockTest : public melixtest::ProductDevice
{
protected:
    void TearDown() override
    {
        // The page uses the session and the session uses the base's system, so the users go first.
        page.reset();
        session.reset();
        ProductDevice::TearDown();
    }

    template <typename Page>
    Page *makePage(const QString &modelString = QStringLiteral("1:DL"))
    {
        // For one call per test, since the old session would go while an old page still pointed at
        // it. The page is set up but not shown; tests that follow pushed values show it
        // themselves.
        session = std::make_unique<LockWizardSessionData>();
        session->setSystemModel(SystemModel(modelString, QMap<int, bool>(), 3));
        session->setSystem(system.get());
        session->setLaser(1);
        auto *made = new Page(session.get());
        page.reset(made);
        made->setupPage();
        return made;
    }

    // Sets the controller's value and pushes it on the monitoring line.
    void push(const std::string &path, const std::string &literal)
    {
        // Stored first, because the push is given the path alone and sends what is stored under
        // it.
        peer->setValue(path, literal);
        peer->push(path);
    }

    std::unique_ptr<LockWizardSessionData> session;
    std::unique_ptr<LockWizardPage> page;
};

TEST_F(PageReLockTest, StartWritesTheDefaultsWithTheLocksInputChannel)
{
    // The starting values differ from the ones expected afterwards: 2 against 0 for the input
    // channels, and a reset that is on. Otherwise a missing copy or a missing write would go
    // unnoticed.
    peer->setValue("laser1:dl:lock:spectrum-input-channel", "2");
    peer->setValue("laser1:dl:lock:window:input-channel", "0");
    peer->setValue("laser1:dl:lock:reset:enabled", "#t");
    connectToPeer();
    makePage<PageReLockAndWindow1Configuration>();
    ASSERT_TRUE(commandLineSettled());
    // Building the page causes traffic of its own. It is dropped once the line is quiet, so that
    // the list of writes below belongs to the start alone.
    peer->clearTraffic();
    QSignalSpy started(page.get(), &LockWizardPage::pageStarted);

    page->startPage();
    // The sequence waits for the input channel's read.
    EXPECT_EQ(started.count(), 0);
    ASSERT_TRUE(waitFor([&] { return started.count() == 1; }));
    EXPECT_TRUE(started.at(0).at(0).toBool());
    // The page's answer does not prove that the controller has handled every write, so the values
    // are read only after the line has settled.
    ASSERT_TRUE(commandLineSettled());

    // The 2 comes from the spectrum input channel, read by the start and then written to the
    // window.
    EXPECT_EQ(peer->value("laser1:dl:lock:window:input-channel"), "2");
    EXPECT_EQ(number(peer->value("laser1:dl:lock:window:level-high")), 5.0);
    EXPECT_EQ(number(peer->value("laser1:dl:lock:window:level-low")), -5.0);
    EXPECT_EQ(number(peer->value("laser1:dl:lock:window:level-hysteresis")), 0.01);
    EXPECT_EQ(number(peer->value("laser1:dl:lock:relock:frequency")), 10.0);
    EXPECT_EQ(number(peer->value("laser1:dl:lock:relock:amplitude")), 0.005);
    EXPECT_EQ(number(peer->value("laser1:dl:lock:relock:delay")), 0.1);
    EXPECT_EQ(peer->value("laser1:dl:lock:reset:enabled"), "#f");

    const std::vector<std::string> writes = writtenPaths(peer->received(testpeer::Line::Command));
    // The relock defaults come first, then the window with its copied input channel leading, and
    // the reset last. Comparing the vectors checks both order and length, so an extra write fails
    // too.
    const std::vector<std::string> expected = {
        "laser1:dl:lock:relock:frequency",        "laser1:dl:lock:relock:amplitude",
        "laser1:dl:lock:relock:delay",            "laser1:dl:lock:window:input-channel",
        "laser1:dl:lock:window:level-high",       "laser1:dl:lock:window:level-low",
        "laser1:dl:lock:window:level-hysteresis", "laser1:dl:lock:reset:enabled"};
    EXPECT_EQ(writes, expected);
}

TEST_F(PageReLockTest, AFailedReadCopiesNoInputChannelAndTheRestIsWritten)
{
    // A value of its own that must survive: with the read failing, there is nothing to copy over
    // it.
    peer->setValue("laser1:dl:lock:window:input-channel", "1");
    connectToPeer();
    makePage<PageReLockAndWindow1Configuration>();
    ASSERT_TRUE(commandLineSettled());
    peer->clearTraffic();
    // Scripted after the line has settled, so that the error meets the read made by startPage and
    // not one left from building the page.
    peer->script(testpeer::Verb::ParamRef, "laser1:dl:lock:spectrum-input-channel",
                 testpeer::Reply::error(-5, "not ready"), 1);
    QSignalSpy started(page.get(), &LockWizardPage::pageStarted);

    page->startPage();
    ASSERT_TRUE(waitFor([&] { return started.count() == 1; }));
    // The failed read is not passed on: the page still reports a successful start.
    EXPECT_TRUE(started.at(0).at(0).toBool());
    ASSERT_TRUE(commandLineSettled());
    const std::vector<std::string> writes = writtenPaths(peer->received(testpeer::Line::Command));
    // Seven is the eight writes of the full sequence less the window's input channel.
    EXPECT_EQ(writes.size(), 7u);
    for (const std::string &path : writes)
        EXPECT_NE(path, "laser1:dl:lock:window:input-channel");
    EXPECT_EQ(peer->value("laser1:dl:lock:window:input-channel"), "1");
    EXPECT_EQ(number(peer->value("laser1:dl:lock:window:level-high")), 5.0);
}

TEST_F(PageReLockTest, LockDetectionSwitchesTheSettingsAndTheFinalPage)
{
    // Detection starts switched off, so the page is final when built: its settings are hidden and
    // the finish hint takes their place.
    peer->setValue("laser1:dl:lock:window:enabled", "#f");
    connectToPeer();
    auto *detection = makePage<PageReLockAndWindow1Configuration>();
    EXPECT_EQ(detection->title(), QStringLiteral("Lock Detection Configuration"));
    // An unknown name gives the index -1 and with it an invalid property, which the next assertion
    // catches.
    const QMetaProperty property =
        detection->metaObject()->property(detection->metaObject()->indexOfProperty("isFinalPage"));
    ASSERT_TRUE(property.isValid());
    // The property changes while the page is open, so whoever follows it needs the notify signal.
    ASSERT_TRUE(property.hasNotifySignal());
    EXPECT_FALSE(property.isWritable());
    EXPECT_TRUE(detection->property("isFinalPage").toBool());
    QWidget *settings = detection->settingsWidget();
    QLabel *hint = detection->finishHintLabel();
    // The page is not shown yet, and isVisible would be false for both widgets. isHidden tells
    // which one was hidden on purpose.
    EXPECT_TRUE(settings->isHidden());
    EXPECT_FALSE(hint->isHidden());

    auto *levelHigh = page->findChild<MelixDoubleSpinBox *>(QStringLiteral("levelHighSpinBox"));
    auto *hysteresis = page->findChild<MelixDoubleSpinBox *>(QStringLiteral("hysteresisSpinBox"));
    auto *reset = page->findChild<MelixCheckBox *>(QStringLiteral("resetEnabledCheckBox"));
    ASSERT_TRUE(levelHigh && hysteresis && reset);
    EXPECT_EQ(levelHigh->suffix(), QStringLiteral(" V"));
    EXPECT_EQ(levelHigh->decimals(), 5);
    EXPECT_EQ(hysteresis->suffix(), QStringLiteral(" V"));
    EXPECT_EQ(reset->text(), QStringLiteral("Enable Reset"));

    page->show();
    ASSERT_TRUE(subscribed("laser1:dl:lock:window:enabled"));
    QSignalSpy changed(detection, &PageReLockAndWindow1Configuration::isFinalPageChanged);

    struct Step
    {
        const char *literal;
        bool final;
    };
    // Each step reverses the state before it, beginning with "#t" against the initial "#f", so
    // each must raise the change signal.
    for (const Step &step : {Step{"#t", false}, Step{"#f", true}, Step{"#t", false}}) {
        SCOPED_TRACE(step.literal);
        // Drops the signals of the step before, so that the wait below can be met only by a change
        // from this push.
        changed.clear();
        push("laser1:dl:lock:window:enabled", step.literal);
        ASSERT_TRUE(waitFor([&] {
            return !changed.isEmpty() && detection->property("isFinalPage").toBool() == step.final;
        }));
        // "#t" means not final: settings shown, hint hidden. "#f" turns both round, so exactly one
        // of the two is hidden at a time.
        EXPECT_EQ(settings->isHidden(), step.final);
        EXPECT_EQ(hint->isHidden(), !step.final);
    }
}

TEST_F(PageReLockTest, RelockPageIsAlwaysFinalAndShowsItsSettingsWhileEnabled)
{
    peer->setValue("laser1:dl:lock:relock:enabled", "#f");
    connectToPeer();
    auto *relock = makePage<PageReLockAndWindow2Configuration>();
    EXPECT_EQ(relock->title(), QStringLiteral("ReLock Configuration"));
    const QMetaProperty property =
        relock->metaObject()->property(relock->metaObject()->indexOfProperty("isFinalPage"));
    ASSERT_TRUE(property.isValid());
    // Unlike on the lock-detection page, the value stays true whether relock is on or off, so
    // there is no change to announce.
    EXPECT_FALSE(property.hasNotifySignal());
    EXPECT_TRUE(relock->property("isFinalPage").toBool());
    EXPECT_TRUE(relock->settingsWidget()->isHidden());
    EXPECT_FALSE(relock->finishHintLabel()->isHidden());

    page->show();
    ASSERT_TRUE(subscribed("laser1:dl:lock:relock:enabled"));
    push("laser1:dl:lock:relock:enabled", "#t");
    // The page shows the settings only once the pushed value has arrived. The hint is then read
    // without a wait, so both have to switch together.
    ASSERT_TRUE(waitFor([&] { return !relock->settingsWidget()->isHidden(); }));
    EXPECT_TRUE(relock->finishHintLabel()->isHidden());
    EXPECT_TRUE(relock->property("isFinalPage").toBool());
    push("laser1:dl:lock:relock:enabled", "#f");
    ASSERT_TRUE(waitFor([&] { return relock->settingsWidget()->isHidden(); }));
    EXPECT_FALSE(relock->finishHintLabel()->isHidden());
}

TEST_F(PageReLockTest, RelockAmplitudeTakesTheUnitOfTheRelockOutput)
{
    // Stored before the page is built: channel 51 must give " mA pp" from the first read, and the
    // later push of 50 must turn it into " V pp".
    peer->setValue("laser1:dl:lock:relock:output-channel", "51");
    connectToPeer();
    makePage<PageReLockAndWindow2Configuration>();
    auto *amplitude = page->findChild<MelixDoubleSpinBox *>(QStringLiteral("relockAmplitudeSpinBox"));
    auto *frequency = page->findChild<MelixDoubleSpinBox *>(QStringLiteral("relockFrequencySpinBox"));
    auto *delay = page->findChild<MelixDoubleSpinBox *>(QStringLiteral("relockDelaySpinBox"));
    ASSERT_TRUE(amplitude && frequency && delay);
    EXPECT_EQ(amplitude->decimals(), 4);
    EXPECT_EQ(frequency->suffix(), QStringLiteral(" Hz"));
    EXPECT_EQ(frequency->decimals(), 1);
    EXPECT_EQ(delay->suffix(), QStringLiteral(" s"));
    EXPECT_EQ(delay->decimals(), 2);

    EXPECT_TRUE(waitFor([&] { return amplitude->suffix() == QStringLiteral(" mA pp"); }))
        << amplitude->suffix().toStdString();
    // Makes sure that the page listens to the channel. The first suffix alone could come from a
    // read and would not show this.
    ASSERT_TRUE(subscribed("laser1:dl:lock:relock:output-channel"));
    push("laser1:dl:lock:relock:output-channel", "50");
    EXPECT_TRUE(waitFor([&] { return amplitude->suffix() == QStringLiteral(" V pp"); }))
        << amplitude->suffix().toStdString();
}

TEST_F(PageReLockTest, RelockPageStartsWithoutWriting)
{
    connectToPeer();
    makePage<PageReLockAndWindow2Configuration>();
    ASSERT_TRUE(commandLineSettled());
    QSignalSpy started(page.get(), &LockWizardPage::pageStarted);
    page->startPage();
    // Checked without a wait: this page has nothing to read first, so it answers within startPage,
    // unlike the lock-detection page.
    ASSERT_EQ(started.count(), 1);
    EXPECT_TRUE(started.at(0).at(0).toBool());
    ASSERT_TRUE(commandLineSettled());
    // The log still holds the traffic from building the page, so neither the set-up nor the start
    // may have written.
    EXPECT_TRUE(writtenPaths(peer->received(testpeer::Line::Command)).empty());
}

// The description without the lock window's switch: lock detection cannot be
// enabled on this laser.
class PageReLockWithoutDetectionTest : public PageReLockTest
{
protected:
    QByteArray deviceDescriptionXml() const override
    {
        QByteArray xml = PageReLockTest::deviceDescriptionXml();
        const QByteArray start = "<xtypedef name=\"lock-window\">";
        const int from = xml.indexOf(start);
        // The end of this type limits the search, because other types may have the same "enabled"
        // line and must keep theirs.
        const int to = xml.indexOf("</xtypedef>", from);
        const QByteArray enabled = "<param name=\"enabled\" type=\"boolean\"/>";
        const int at = xml.indexOf(enabled, from);
        // If one of the texts is not found, its index is -1 and the description stays as it was.
        // The first assertion of the test then fails instead of the test passing on a full
        // description.
        if (from >= 0 && at >= 0 && at < to)
            xml.remove(at, enabled.size());
        return xml;
    }
};

TEST_F(PageReLockWithoutDetectionTest, ThePageIsBuiltFinalAfterTheLookupsBoxAndStillStarts)
{
    // Confirms that the switch is really gone from the description before anything is concluded
    // from its absence.
    ASSERT_EQ(find<melix::NexalBoolParameter>(QStringLiteral("laser1:dl:lock:window:enabled")), nullptr);
    connectToPeer();
    // The failed lookup opens its box while the page is being built, so the answerer must be in
    // place before makePage.
    BoxAnswerer boxes;
    auto *detection = makePage<PageReLockAndWindow1Configuration>();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Oops"));
    // Without the switch the page behaves as if detection were off, so the wizard can end here.
    EXPECT_TRUE(detection->property("isFinalPage").toBool());
    EXPECT_TRUE(detection->settingsWidget()->isHidden());
    EXPECT_FALSE(detection->finishHintLabel()->isHidden());

    QSignalSpy started(page.get(), &LockWizardPage::pageStarted);
    page->startPage();
    // The start does not depend on the switch: it still runs its sequence, which waits for a read,
    // and then reports success.
    ASSERT_TRUE(waitFor([&] { return started.count() == 1; }));
    EXPECT_TRUE(started.at(0).at(0).toBool());
}

} // namespace
