// The initial lock settings written by the initial-lock page and the first
// manual PID page, and the initial-lock page's widgets and its check on Next;
// against the scripted controller serving the program's device description.

#include "lockwizardfixture.h"

#include <LockWizard/initiallocksettings.h>
#include <LockWizard/lockwizardsessiondata.h>
#include <LockWizard/pageinitiallockconfiguration.h>
#include <LockWizard/pagepid1configuration.h>

#include <DeviceControlBuilder/channellists.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>

#include "testpeer/modaldialoghelper.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using lockwizardtest::BoxAnswerer;
using melixtest::commandWrites;
using testpeer::ModalDialogHelper;

// A literal as written: "#t"/"#f", or a number compared by value.
bool literalIs(const std::string &literal, const std::string &expected)
{
    // Booleans and empty texts have no number to compare, so they must match character for
    // character: "#t" against "1" is false here and never reaches the parsing below.
    if (expected.empty() || expected[0] == '#' || literal.empty() || literal[0] == '#')
        return literal == expected;
    // strtod() stops at the first character it can't use and leaves `end` there. Only a literal
    // used up to its terminator counts as a number, so "5 V" does not equal "5".
    char *end = nullptr;
    const double value = std::strtod(literal.c_str(), &end);
    // The comparison has no tolerance. It holds because both texts are parsed the same way:
    // "0.010" and "1e-2" both equal "0.01", while a value that was rounded on its way to the
    // controller does not.
    return end && *end == '\0' && value == std::strtod(expected.c_str(), nullptr);
}

// One row of the expected table. The rows are compared by position, so a row's place in the list
// is part of what is expected.
struct ExpectedWrite
{
    // The test puts "laser1:" in front for the path, which fits makeSession() as it selects laser
    // 1.
    std::string name; // relative to "laser1:"
    std::string literal;
};

std::vector<ExpectedWrite> initialLockWrites(bool dfb)
{
    return {{"dl:lock:lock-enabled", "#f"},
            {"dl:lock:pid1:enabled", "#f"},
            {"dl:lock:pid2:enabled", "#f"},
            {"scan:enabled", "#t"},
            {"dl:lock:pid1:output-channel", "51"},
            {"dl:lock:pid2:output-channel", dfb ? "56" : "50"},
            {"dl:lock:pid1:gain:all", "1"},
            {"dl:lock:pid2:gain:all", "1"},
            {"dl:lock:pid1:gain:p", "0"},
            {"dl:lock:pid2:gain:p", "0"},
            {"dl:lock:pid1:gain:i", "0"},
            {"dl:lock:pid2:gain:i", dfb ? "0.001" : "0.01"},
            {"dl:lock:pid1:gain:d", "0"},
            {"dl:lock:pid2:gain:d", "0"},
            {"dl:lock:pid1:gain:i-cutoff-enabled", "#t"},
            {"dl:lock:pid1:gain:i-cutoff", dfb ? "5" : "100"},
            {"dl:lock:pid2:gain:i-cutoff-enabled", "#f"},
            {"dl:lock:pid1:sign", dfb ? "#t" : "#f"},
            {"dl:lock:pid2:sign", "#t"},
            {"dl:lock:pid1:outputlimit:enabled", "#f"},
            {"dl:lock:pid2:outputlimit:enabled", "#f"}};
}

// Builds on the product device directly and not on LockWizardTest, so there is no settings file
// and no virtual objects component here, and each test calls connectToPeer() itself.
class InitialLockTest : public melixtest::ProductDevice
{
protected:
    // The order follows the pointers: the pages were built with the raw session pointer and the
    // session was given the system, so each goes before what it points to.
    void TearDown() override
    {
        pages.clear();
        session.reset();
        ProductDevice::TearDown();
    }

    // Replaces any earlier session. Pages built on the old one would keep a dangling pointer, so
    // clear `pages` before calling this a second time in a test.
    void makeSession(const QString &modelString)
    {
        session = std::make_unique<LockWizardSessionData>();
        session->setSystemModel(SystemModel(modelString, QMap<int, bool>(), 3));
        session->setSystem(system.get());
        session->setLaser(1);
    }

    // Needs makeSession() first, since the page is built with the session. The fixture keeps
    // ownership, and the returned pointer is good until `pages` is cleared.
    template <typename Page>
    Page *makePage()
    {
        auto page = std::make_unique<Page>(session.get());
        // Taken before the move below, which leaves `page` null.
        Page *raw = page.get();
        pages.push_back(std::move(page));
        return raw;
    }

    std::unique_ptr<LockWizardSessionData> session;
    // Held as QWidget so that different page types fit in one list; the virtual destructor still
    // destroys the whole page.
    std::vector<std::unique_ptr<QWidget>> pages;
};

// The parameter is true for a DFB laser and false for a DL one.
class InitialLockWritesTest : public InitialLockTest, public ::testing::WithParamInterface<bool>
{
};

// setupPage() is not called here: the start has to write its settings without the page's frame
// having been built.
TEST_P(InitialLockWritesTest, StartWritesTheTableInOrderAndAnswersInsideTheCall)
{
    const bool dfb = GetParam();
    connectToPeer();
    makeSession(dfb ? QStringLiteral("1:DFB") : QStringLiteral("1:DL"));
    auto *page = makePage<PageInitialLockConfiguration>();
    QSignalSpy started(page, &LockWizardPage::pageStarted);

    page->startPage();

    // The writes do not wait for the device: the answer comes within the call.
    ASSERT_EQ(started.count(), 1);
    EXPECT_TRUE(started.at(0).at(0).toBool());

    // The wait ends at 21 writes or more, so a surplus does not run into the timeout. Settling the
    // line then lets a late extra write arrive, and the exact size check catches it.
    const std::vector<ExpectedWrite> expected = initialLockWrites(dfb);
    ASSERT_TRUE(waitFor([&] {
        return commandWrites(peer->received(testpeer::Line::Command)).size() >= expected.size();
    }));
    ASSERT_TRUE(commandLineSettled());
    const auto writes = commandWrites(peer->received(testpeer::Line::Command));
    ASSERT_EQ(writes.size(), expected.size());
    // Compared row by row, so the same writes in another order fail. The message counts rows from
    // 1.
    for (std::size_t row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(writes[row].path, "laser1:" + expected[row].name) << "row " << row + 1;
        EXPECT_TRUE(literalIs(writes[row].value, expected[row].literal))
            << "row " << row + 1 << " " << expected[row].name << " wrote " << writes[row].value;
    }
    // The controller took them all.
    EXPECT_TRUE(literalIs(peer->value("laser1:dl:lock:pid2:output-channel"), dfb ? "56" : "50"));
    EXPECT_TRUE(literalIs(peer->value("laser1:dl:lock:pid2:gain:i"), dfb ? "0.001" : "0.01"));
    // Checked again because the event loop has run since the first check: a second, delayed answer
    // would show up here.
    EXPECT_EQ(started.count(), 1);
}

// The generator turns the bool into the test name's ending, "Dfb" or "Dl", in place of a bare
// index.
INSTANTIATE_TEST_SUITE_P(DfbAndNot, InitialLockWritesTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Dfb" : "Dl"; });

// The start must not skip settings it has written before: whatever was changed in between is put
// back to the table's values.
TEST_F(InitialLockTest, FirstManualPageRewritesTheSettingsOnEveryStart)
{
    connectToPeer();
    makeSession(QStringLiteral("1:DL"));
    auto *page = makePage<PagePid1Configuration>();
    page->setupPage();
    QSignalSpy started(page, &LockWizardPage::pageStarted);

    page->startPage();
    // This gain is row 12 of 21, so seeing it does not mean that the start is through. Settling
    // the line covers the remaining nine rows.
    ASSERT_TRUE(waitFor([&] { return literalIs(peer->value("laser1:dl:lock:pid2:gain:i"), "0.01"); }));
    ASSERT_TRUE(commandLineSettled());

    // The user tunes PID 2 and closes the lock, then comes back to the page.
    peer->setValue("laser1:dl:lock:pid2:gain:i", "0.5");
    peer->setValue("laser1:dl:lock:pid2:gain:p", "2.5");
    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    page->startPage();

    // Counted right after the call, without running the event loop: the second start also answers
    // inside startPage().
    ASSERT_EQ(started.count(), 2);
    EXPECT_TRUE(started.at(1).at(0).toBool());
    ASSERT_TRUE(waitFor([&] { return literalIs(peer->value("laser1:dl:lock:pid2:gain:i"), "0.01"); }));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(literalIs(peer->value("laser1:dl:lock:pid2:gain:p"), "0"));
    EXPECT_EQ(peer->value("laser1:dl:lock:lock-enabled"), "#f");
    // The received text covers both starts, so two full tables are expected, 2 * 21 = 42 writes.
    // Fewer would mean that the second start left out values it took for unchanged.
    EXPECT_EQ(commandWrites(peer->received(testpeer::Line::Command)).size(), 2 * initialLockWrites(false).size());
}

// Runs both laser types in one test over one connection. The unit comes from the output channel:
// channel 56 gives gains in K per V, channel 50 in V per V.
TEST_F(InitialLockTest, OutputChannelIsShownNotChosenAndTheGainsFollowItsUnit)
{
    struct UnitCase
    {
        const char *model;
        int channel;
        const char *unit;
    };
    for (const UnitCase &c : {UnitCase{"1:DFB", 56, "K"}, UnitCase{"1:DL", 50, "V"}}) {
        SCOPED_TRACE(c.model);
        // The page of the previous round points to the session that makeSession() is about to
        // replace, so it has to go first.
        pages.clear();
        if (!system->isConnected())
            connectToPeer();
        makeSession(QString::fromLatin1(c.model));
        auto *page = makePage<PageInitialLockConfiguration>();
        page->setupPage();
        page->show();

        // Widgets are found by object name, so renaming one in the page makes the lookup return
        // null and the test stop here.
        auto *channel = page->findChild<MelixComboBox *>(QStringLiteral("pid2OutputChannelComboBox"));
        ASSERT_NE(channel, nullptr);
        // The box must list the laser model's lock outputs completely and in the same order, name
        // as text and channel number as data.
        const QList<ChannelEntry> outputs = lockOutputChannels(session->laserModel());
        ASSERT_EQ(channel->count(), outputs.size());
        for (int i = 0; i < outputs.size(); ++i) {
            EXPECT_EQ(channel->itemText(i), outputs[i].name);
            EXPECT_EQ(channel->itemData(i).toInt(), outputs[i].value.toInt());
        }

        // The start writes the output channel; the box gets its selection from that value and not
        // from the user.
        page->startPage();
        ASSERT_TRUE(waitFor([&] { return channel->currentData().toInt() == c.channel; }))
            << channel->currentText().toStdString();
        // Bound and connected, still not for choosing.
        EXPECT_FALSE(channel->isEnabled());

        // For the DFB case the suffixes become " K/V", " K/V/ms" and " K/V*µs", each with its
        // leading space.
        const QString unit = QString::fromLatin1(c.unit);
        auto *p = page->findChild<MelixDoubleSpinBox *>(QStringLiteral("pid2PSpinBox"));
        auto *i = page->findChild<MelixDoubleSpinBox *>(QStringLiteral("pid2ISpinBox"));
        auto *d = page->findChild<MelixDoubleSpinBox *>(QStringLiteral("pid2DSpinBox"));
        auto *gain = page->findChild<MelixDoubleSpinBox *>(QStringLiteral("pid2GainSpinBox"));
        ASSERT_TRUE(p && i && d && gain);
        EXPECT_TRUE(waitFor([&] { return p->suffix() == QLatin1Char(' ') + unit + QStringLiteral("/V"); }))
            << p->suffix().toStdString();
        EXPECT_EQ(i->suffix(), QLatin1Char(' ') + unit + QStringLiteral("/V/ms"));
        EXPECT_EQ(d->suffix(), QLatin1Char(' ') + unit + QStringLiteral("/V*µs"));
        // The overall gain is a plain factor: it has no unit whichever channel is selected.
        EXPECT_EQ(gain->suffix(), QString());
        EXPECT_EQ(gain->decimals(), 2);
        EXPECT_EQ(p->decimals(), 4);
        ASSERT_TRUE(commandLineSettled());
    }
}

// finishPage() asks the controller for the lock state, so setting the value on the peer is enough
// to steer the answer. The answer comes later through the event loop, unlike that of startPage().
TEST_F(InitialLockTest, NextRefusesWhileUnlockedAndGoesOnOnceLocked)
{
    connectToPeer();
    makeSession(QStringLiteral("1:DL"));
    auto *page = makePage<PageInitialLockConfiguration>();
    page->setupPage();
    QSignalSpy finished(page, &LockWizardPage::pageFinished);

    peer->setValue("laser1:dl:lock:lock-enabled", "#f");
    {
        // The scope ends the answerer before the second half, where a box must not appear and is
        // watched for in another way.
        BoxAnswerer boxes;
        page->finishPage();
        ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
        EXPECT_FALSE(finished.at(0).at(0).toBool());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Laser not locked"));
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Please lock the laser to continue."));
    }

    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    // Would reject a message box if one came up. done() still being false at the end shows that
    // the page went on without asking.
    ModalDialogHelper anyBox(ModalDialogHelper::reject(), ModalDialogHelper::ofType<QMessageBox>(), 500);
    page->finishPage();
    ASSERT_TRUE(waitFor([&] { return finished.count() == 2; }));
    EXPECT_TRUE(finished.at(1).at(0).toBool());
    EXPECT_FALSE(anyBox.done());
}

TEST_F(InitialLockTest, AFailedReadRefusesWithAnErrorBoxInsteadOfWaiting)
{
    connectToPeer();
    makeSession(QStringLiteral("1:DL"));
    auto *page = makePage<PageInitialLockConfiguration>();
    page->setupPage();
    // Requests left over from setupPage() are finished first, so the error scripted below meets
    // the read made by finishPage().
    ASSERT_TRUE(commandLineSettled());
    QSignalSpy finished(page, &LockWizardPage::pageFinished);

    // The laser counts as locked, so the refusal can only come from the failed read.
    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    peer->script(testpeer::Verb::ParamRef, "laser1:dl:lock:lock-enabled", testpeer::Reply::error(-5, "busy"), 1);
    BoxAnswerer boxes;
    page->finishPage();
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const QString text = boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));
    // The scripted code -5 has to reach the user. The test checks the text around the message but
    // leaves the message's own wording open.
    EXPECT_TRUE(text.contains(QStringLiteral("(ErrorNr.: -5 - ErrorMsg.: "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("), please try again."))) << text.toStdString();
}

TEST_F(InitialLockTest, ValuesArrivingWhileTheBoxIsOpenGiveNoSecondAnswer)
{
    connectToPeer();
    makeSession(QStringLiteral("1:DL"));
    auto *page = makePage<PageInitialLockConfiguration>();
    page->setupPage();
    ASSERT_TRUE(commandLineSettled());
    QSignalSpy finished(page, &LockWizardPage::pageFinished);
    auto *lockEnabled = find<melix::NexalBoolParameter>(QStringLiteral("laser1:dl:lock:lock-enabled"));
    ASSERT_NE(lockEnabled, nullptr);

    peer->setValue("laser1:dl:lock:lock-enabled", "#f");
    bool arrivedDuringBox = false;
    // The handler runs inside the box's own event loop, with finishPage() not yet answered. It
    // must exist before finishPage(), or nobody would close the box.
    ModalDialogHelper box(
        [&](QWidget *widget) {
            // The user locks the laser while the box is still open.
            peer->setValue("laser1:dl:lock:lock-enabled", "#t");
            // The spy is set up before query() so the reply can't be missed. qOverload picks the
            // one-argument signal, as valueChanged also exists with four arguments.
            QSignalSpy arrived(lockEnabled, qOverload<bool>(&melix::NexalBoolParameter::valueChanged));
            lockEnabled->query();
            arrivedDuringBox = waitFor([&] { return !arrived.isEmpty(); });
            static_cast<QMessageBox *>(widget)->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    page->finishPage();
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    // Shows that the value really came while the box was open; without this the test could pass
    // without having tried the case.
    EXPECT_TRUE(arrivedDuringBox);
    ASSERT_TRUE(commandLineSettled());
    ASSERT_EQ(finished.count(), 1);
    // The answer stays with the state that opened the box: refused, although the laser is locked
    // by now. The user has to press Next again.
    EXPECT_FALSE(finished.at(0).at(0).toBool());
}

// The refusal's box waits for the user in an event loop of its own: it opens,
// and the page answers, once the delivery of the lock state is over.
TEST_F(InitialLockTest, TheRefusalsBoxOpensAfterTheLockStateHasBeenDelivered)
{
    connectToPeer();
    makeSession(QStringLiteral("1:DL"));
    auto *page = makePage<PageInitialLockConfiguration>();
    page->setupPage();
    ASSERT_TRUE(commandLineSettled());
    auto *lockEnabled = find<melix::NexalBoolParameter>(QStringLiteral("laser1:dl:lock:lock-enabled"));
    ASSERT_NE(lockEnabled, nullptr);
    peer->setValue("laser1:dl:lock:lock-enabled", "#f");
    QSignalSpy finished(page, &LockWizardPage::pageFinished);
    BoxAnswerer boxes;
    page->finishPage();
    // Emitted by hand to have the delivery under control: directly connected slots run before the
    // emit returns. A box opened from such a slot would run its event loop in the middle of the
    // delivery, and the two checks that follow would see it.
    emit lockEnabled->valueChanged(false, QDateTime::currentDateTime(), melix::NexalRequestError(),
                                   melix::NexalParameterRequestType::GET);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(finished.isEmpty());
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Laser not locked"));
    // A reply from the controller itself may still follow the emitted one; it must not lead to a
    // second answer.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(finished.count(), 1);
}

// The page deleted while its box waits for the answer (the wizard closed):
// the box goes with it, and no answer comes.
TEST_F(InitialLockTest, ThePageDeletedWhileItsBoxIsOpen)
{
    connectToPeer();
    makeSession(QStringLiteral("1:DL"));
    auto *page = makePage<PageInitialLockConfiguration>();
    page->setupPage();
    QSignalSpy finished(page, &LockWizardPage::pageFinished);
    peer->script(testpeer::Verb::ParamRef, "laser1:dl:lock:lock-enabled", testpeer::Reply::error(-5, "busy"), 1);
    // Becomes null by itself when the box is destroyed, which is how the test sees that the box
    // went with its page.
    QPointer<QMessageBox> seen;
    ModalDialogHelper close(
        [&](QWidget *w) {
            seen = static_cast<QMessageBox *>(w);
            // Deletes the page from within the event loop of its own box. `page` dangles from here
            // on, so nothing after the wait may use it.
            pages.clear();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    page->finishPage();
    ASSERT_TRUE(waitFor([&] { return close.done(); }));
    EXPECT_TRUE(seen.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(finished.isEmpty());
}

// The description without the PIDs' output limits and the lock point: the
// pages' lookups fail on this laser.
class InitialLockMissingObjectsTest : public InitialLockTest
{
protected:
    // Cuts out each occurrence of exactly this text. If the description spelled the element
    // differently, nothing would be removed and the start would succeed.
    QByteArray deviceDescriptionXml() const override
    {
        QByteArray xml = InitialLockTest::deviceDescriptionXml();
        xml.replace("<param name=\"outputlimit\" type=\"output-limit\"/>", "");
        return xml;
    }
};

// The output limits are the last two rows of the table, yet not even the first row may be written:
// all parameters have to be found before the first write, or the laser would be left half set up.
TEST_F(InitialLockMissingObjectsTest, AMissingParameterWritesNothingAndRefusesTheStart)
{
    connectToPeer();
    makeSession(QStringLiteral("1:DL"));
    auto *page = makePage<PageInitialLockConfiguration>();
    QSignalSpy started(page, &LockWizardPage::pageStarted);

    // The answerer has to exist before startPage(): box and answer are both expected by the time
    // the call returns, so nothing after it could close the box.
    BoxAnswerer boxes;
    page->startPage();
    ASSERT_EQ(started.count(), 1);
    EXPECT_FALSE(started.at(0).at(0).toBool());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Oops"));
    // Both PIDs lack the limit, but there is one box, and it names the first missing parameter,
    // that of PID 1.
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("'laser1:dl:lock:pid1:outputlimit:enabled'")))
        << boxes.boxes[0].text.toStdString();

    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(commandWrites(peer->received(testpeer::Line::Command)).empty());
}

} // namespace
