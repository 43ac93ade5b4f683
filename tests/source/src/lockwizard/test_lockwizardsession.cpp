// The session's backup and restore of a laser's configuration against the
// scripted controller, the page frame, the lookups with their "Oops" box, the
// labelled rows and the typed writes of appendParameterSet.

#include "lockwizardfixture.h"

#include <Interactions/asyncsequencer.h>
#include <Interactions/nexalobjectinteraction.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <stdexcept>

using lockwizardtest::Answer;
using lockwizardtest::BoxAnswerer;
using lockwizardtest::LockWizardTest;
using lockwizardtest::waitFor;

namespace {

// What the controller's export prints: text followed by bytes no text holds.
const QByteArray ExportedBytes = QByteArray("[general]\nformat=3\n\n[laser1:dl:cc]\ncurrent-set=85.5\n")
                                 + QByteArrayLiteral("\x00\x01\xff\xfe\r\n\r\x80 end");

using Requests = std::vector<std::string>;

// Turns the session's signal-based backup and restore into calls that return an Answer. The tests
// create the session with useSession() first, since each helper dereferences it.
class SessionTest : public LockWizardTest
{
protected:
    // Runs the session operation and waits for its one answer.
    Answer runSession(void (LockWizardSessionData::*operation)(), void (LockWizardSessionData::*signal)(bool))
    {
        // The spy has to exist before the operation runs, because the answer can be emitted inside
        // the call, as it is without a laser; a spy made afterwards would miss it.
        QSignalSpy spy(session.get(), signal);
        (session.get()->*operation)();
        Answer answer;
        // Waiting goes on after the first answer until the command line has settled, so that a
        // second, late answer is still counted below.
        if (!waitFor([&] { return !spy.isEmpty(); }) || !commandLineSettled())
            return answer;
        // The count and the success flag are kept apart: a doubled signal gives a count of 2 even
        // when its first answer is the expected one.
        answer.count = spy.count();
        answer.successful = spy.first().at(0).toBool();
        return answer;
    }
    Answer backup()
    {
        return runSession(&LockWizardSessionData::backupConfiguration, &LockWizardSessionData::configBackupFinished);
    }
    Answer restore()
    {
        return runSession(&LockWizardSessionData::restoreConfiguration,
                          &LockWizardSessionData::configRestoreFinished);
    }
    // The input of the last execution of the path.
    QByteArray lastInput(const std::string &path) const
    {
        // Later executions overwrite earlier ones, so the newest input wins; a path that was never
        // executed gives an empty array.
        QByteArray input;
        for (const testpeer::Execution &execution : peer->executions())
            if (execution.path == path)
                input = QByteArray::fromStdString(execution.input);
        return input;
    }
};

// A page that adds one line edit bound to nothing.
class PlainPage : public LockWizardPage
{
public:
    using LockWizardPage::LockWizardPage;
    // Null until setupPage() has called setupContent().
    QLineEdit *edit = nullptr;

protected:
    void setupContent(QVBoxLayout *layout) override
    {
        // Kept in a member so that a test can compare this very pointer with the item in the
        // page's layout.
        edit = new QLineEdit(this);
        layout->addWidget(edit);
    }
};

} // namespace

TEST_F(SessionTest, RestoreImportsExactlyTheExportedBytesThenApplies)
{
    // The conversion to std::string keeps the length, so the zero byte in the middle of the export
    // does not cut it short.
    peer->setCommandOutputBytes("laser2:config:export", ExportedBytes.toStdString());
    peer->setCommandResult("laser2:config:apply", "#t");
    useSession(QStringLiteral("1:DL* 2:DL*"), 2);

    // Marked anew before each operation, so that each request list holds the traffic of one
    // operation only.
    std::size_t before = mark();
    const Answer backedUp = backup();
    EXPECT_EQ(backedUp.count, 1);
    EXPECT_TRUE(backedUp.successful);
    EXPECT_EQ(requests(before), (Requests{"laser2:config:retrieve", "laser2:config:export"}));

    before = mark();
    const Answer restored = restore();
    EXPECT_EQ(restored.count, 1);
    EXPECT_TRUE(restored.successful);
    // The order matters as well as the content: the lock is opened before the import, and the
    // apply comes last.
    EXPECT_EQ(requests(before),
              (Requests{"set laser2:dl:lock:lock-enabled #f", "laser2:config:import", "laser2:config:apply"}));
    // The comparison covers the full length, including the zero byte, the CR LF pair and bytes
    // such as 0xff that are not valid UTF-8. A detour through text inside the session would change
    // them and fail here.
    EXPECT_EQ(lastInput("laser2:config:import"), ExportedBytes);
    EXPECT_TRUE(log.withText(QStringLiteral("Object not found")).empty());
}

TEST_F(SessionTest, ASecondBackupReplacesTheFirst)
{
    useSession(QStringLiteral("1:DL*"), 1);
    peer->setCommandOutputBytes("laser1:config:export", "first");
    ASSERT_TRUE(backup().successful);
    // The same command now prints something else; an input of "first" or "firstsecond" in the
    // import would mean that the old backup survived.
    peer->setCommandOutputBytes("laser1:config:export", "second");
    ASSERT_TRUE(backup().successful);
    ASSERT_TRUE(restore().successful);
    EXPECT_EQ(lastInput("laser1:config:import"), QByteArray("second"));
}

TEST_F(SessionTest, RestoreWithoutBackupOnlyOpensTheLockAndAnswersFalse)
{
    // A session that has had no backup: restore still opens the lock, but sends neither import nor
    // apply.
    useSession(QStringLiteral("1:DL*"), 1);
    const std::size_t before = mark();
    const Answer restored = restore();
    EXPECT_EQ(restored.count, 1);
    EXPECT_FALSE(restored.successful);
    // Settling first gives an import sent late the time to show up in the list; otherwise the
    // comparison could pass too early.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(requests(before), (Requests{"set laser1:dl:lock:lock-enabled #f"}));
}

TEST_F(SessionTest, AFailedExportAnswersFalseAndLeavesNothingToImport)
{
    // A handler is used instead of a fixed output, so that the export is answered with an error
    // line.
    peer->setCommandHandler("laser1:config:export",
                            [](const std::vector<std::string> &) { return std::string("Error: -13 invalid value"); });
    useSession(QStringLiteral("1:DL*"), 1);
    const Answer backedUp = backup();
    EXPECT_EQ(backedUp.count, 1);
    EXPECT_FALSE(backedUp.successful);

    // Marked after the failed backup, so only the restore's requests count. The error text must
    // not have been stored as a configuration, or an import would follow the lock write.
    const std::size_t before = mark();
    EXPECT_FALSE(restore().successful);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(requests(before), (Requests{"set laser1:dl:lock:lock-enabled #f"}));
}

TEST_F(SessionTest, NoLaserAnswersFalseInsideTheCallAndSendsNothing)
{
    // Zero and a negative number both count as no laser, although the model string does describe
    // laser 1.
    for (const int laser : {0, -1}) {
        SCOPED_TRACE(laser);
        useSession(QStringLiteral("1:DL*"), laser);
        const std::size_t before = mark();
        for (const bool isBackup : {true, false}) {
            // backup() and restore() are not used here because they wait, which would hide whether
            // the answer came inside the call or later.
            QSignalSpy spy(session.get(), isBackup ? &LockWizardSessionData::configBackupFinished
                                                   : &LockWizardSessionData::configRestoreFinished);
            if (isBackup)
                session->backupConfiguration();
            else
                session->restoreConfiguration();
            ASSERT_EQ(spy.count(), 1); // inside the call
            EXPECT_FALSE(spy.first().at(0).toBool());
        }
        ASSERT_TRUE(commandLineSettled());
        // Not even the lock write is sent, unlike a restore with a laser but without a backup.
        EXPECT_EQ(requests(before), Requests{});
    }
}

TEST_F(SessionTest, AMissingObjectShowsOneOopsAndAnswersFalse)
{
    // The description has four laser heads; a fifth has no objects.
    struct Case
    {
        // Chooses the operation; the text then names the first object that operation looks up: the
        // retrieve command for a backup, the lock switch for a restore.
        bool isBackup;
        QString text;
    };
    const std::vector<Case> cases = {
        {true, QStringLiteral("Could not find object 'laser5:config:retrieve' (of type 'melix::NexalCommand'). "
                              "Sorry, this should not have happened!")},
        {false, QStringLiteral("Could not find object 'laser5:dl:lock:lock-enabled' (of type "
                               "'melix::NexalBoolParameter'). Sorry, this should not have happened!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.isBackup ? "backup" : "restore");
        // Laser 5 is in the model string, so the session has a laser and gets as far as the
        // lookup, which then fails.
        useSession(QStringLiteral("1:DL* 5:DL*"), 5);
        BoxAnswerer boxes;
        const std::size_t before = mark();
        const Answer answer = c.isBackup ? backup() : restore();
        // The failed lookup does not escape as an exception; it ends as one false answer.
        EXPECT_EQ(answer.count, 1);
        EXPECT_FALSE(answer.successful);
        // A single box shows that the operation stops at the first missing object instead of going
        // on to the next lookup.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Oops"));
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_FALSE(boxes.boxes[0].hasParent);
        ASSERT_TRUE(commandLineSettled());
        EXPECT_EQ(requests(before), Requests{});
    }
}

TEST_F(SessionTest, LaserModelOfAnAbsentLaserHasNoOptions)
{
    // Laser 3 is in neither entry of the model string, so its model is undefined.
    useSession(QStringLiteral("1:DFB 2:DL*"), 3);
    EXPECT_FALSE(session->laserModel().isDefined());
    EXPECT_FALSE(session->laserModel().hasDiodeLaser());
    // The model follows the laser number at once: after the switch to 1 it is taken from the
    // "1:DFB" entry.
    session->setLaser(1);
    EXPECT_TRUE(session->laserModel().hasFeature(0x8));
    EXPECT_EQ(session->laserModel().prefix(), QStringLiteral("laser1"));
    session->updateLaserBusyStatus(true);
    EXPECT_TRUE(session->isLaserBusy());
    EXPECT_TRUE(session->hasLaser());
}

TEST_F(SessionTest, LookupsIgnoreLetterCaseAndThrowAfterTheBox)
{
    useSession(QStringLiteral("1:DL* 2:DL*"), 2);
    BoxAnswerer boxes;
    // The name goes in without the laser prefix and in mixed case; with laser 2 it resolves to
    // laser2:dl:lock:lock-enabled.
    melix::NexalBoolParameter *found = findLaserObject<melix::NexalBoolParameter>(session.get(),
                                                                                   QStringLiteral("DL:Lock:Lock-Enabled"));
    ASSERT_NE(found, nullptr);
    // Pointer equality proves that both lookups reach the same object, not merely two of the same
    // type.
    EXPECT_EQ(found, findObject<melix::NexalBoolParameter>(session.get(), QStringLiteral("laser2:dl:lock:lock-enabled")));

    // Of another class counts as missing.
    try {
        // The object exists, but as a bool parameter, so asking for an int parameter has to fail.
        findLaserObject<melix::NexalIntParameter>(session.get(), QStringLiteral("dl:lock:lock-enabled"));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Object not found");
    }
    // Exactly one box: the two successful lookups above showed none, and the failed one showed its
    // box before throwing.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Could not find object 'laser2:dl:lock:lock-enabled' (of type "
                             "'melix::NexalIntParameter'). Sorry, this should not have happened!"));
}

TEST_F(SessionTest, AppendParameterSetWritesByTheValuesType)
{
    useSession(QStringLiteral("1:DL*"), 1);
    QList<NexalObjectInteraction *> steps;
    // The C++ type of the last argument selects the parameter class and the notation: true becomes
    // #t, false #f, the int 4 stays 4 and the double 2.5 stays 2.5.
    appendParameterSet(steps, session.get(), QStringLiteral("dl:lock:lock-enabled"), true);
    appendParameterSet(steps, session.get(), QStringLiteral("dl:lock:pid1:sign"), false);
    appendParameterSet(steps, session.get(), QStringLiteral("dl:lock:pid1:output-channel"), 4);
    appendParameterSet(steps, session.get(), QStringLiteral("dl:lock:pid1:gain:all"), 2.5);
    ASSERT_EQ(steps.size(), 4);

    // A name of the wrong kind throws after its box and leaves the list alone.
    BoxAnswerer boxes;
    // The literal 3 is an int, while the gain was found above as the parameter for a double, so
    // the lookup by type fails.
    EXPECT_THROW(appendParameterSet(steps, session.get(), QStringLiteral("dl:lock:pid1:gain:all"), 3),
                 std::runtime_error);
    EXPECT_EQ(steps.size(), 4);
    EXPECT_EQ(boxes.count(QStringLiteral("Oops")), 1);

    // The steps are only collected so far; the writes go out once the sequencer starts, and so
    // fall after this mark.
    const std::size_t before = mark();
    AsyncSequencer sequencer(steps);
    QSignalSpy finished(&sequencer, &AsyncSequencer::finished);
    sequencer.start();
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    ASSERT_TRUE(commandLineSettled());
    // Compared as a whole list, so the writes must also come in the order in which they were
    // appended.
    EXPECT_EQ(writes(before), (Requests{"set laser1:dl:lock:lock-enabled #t", "set laser1:dl:lock:pid1:sign #f",
                                        "set laser1:dl:lock:pid1:output-channel 4",
                                        "set laser1:dl:lock:pid1:gain:all 2.5"}));
}

TEST_F(SessionTest, SetupPageBuildsTheFrameAroundTheContent)
{
    useSession(QStringLiteral("1:DL*"), 1);
    PlainPage page(QStringLiteral("Scan Configuration"), session.get());
    // Builds the layout and calls setupContent(); before this page.edit is null.
    page.setupPage();

    EXPECT_EQ(page.property("StyleSheetRole").toString(), QStringLiteral("TransparentWidget"));
    auto *layout = qobject_cast<QVBoxLayout *>(page.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(3, 0, 3, 0));
    EXPECT_EQ(layout->sizeConstraint(), QLayout::SetMinimumSize);
    // header, line, spacing, content, stretch
    ASSERT_EQ(layout->count(), 5);
    auto *header = qobject_cast<QLabel *>(layout->itemAt(0)->widget());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), QStringLiteral("<html><head/><body><p><span style=\"font-size:12pt; "
                                             "font-weight:600;\">Scan Configuration</span></p></body></html>"));
    auto *line = qobject_cast<QFrame *>(layout->itemAt(1)->widget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
    // spacerItem() is null for items that hold a widget, so this also proves the kind of the item
    // before its height is read.
    ASSERT_NE(layout->itemAt(2)->spacerItem(), nullptr);
    EXPECT_EQ(layout->itemAt(2)->spacerItem()->sizeHint().height(), 10);
    EXPECT_EQ(layout->itemAt(3)->widget(), page.edit);
    ASSERT_NE(layout->itemAt(4)->spacerItem(), nullptr);
    // The stretch takes the spare height below the content, which keeps the content at the top.
    EXPECT_EQ(layout->stretch(4), 1);

    // The default bodies answer true, once.
    EXPECT_EQ(start(&page).count, 1);
    EXPECT_TRUE(finish(&page).successful);
    EXPECT_TRUE(cancel(&page).successful);
}

TEST_F(SessionTest, LabeledRowAppliesOnlyTheWidthsAsked)
{
    struct Case
    {
        // Three widths followed by four switches. A width counts only when its switch is on: 120,
        // 80, 150 with just the first switch gives a label minimum of 120 and leaves the widget's
        // limits at their defaults.
        LabeledRowOptions options;
        int labelMinimum;
        int widgetMinimum;
        int widgetMaximum;
        // Two items are the label and the widget; the third, when asked for, is a trailing
        // stretch.
        int items;
    };
    // Qt's default maximum width, which an untouched widget still has; the default minimum is 0.
    const int unlimited = QWIDGETSIZE_MAX;
    const std::vector<Case> cases = {
        {LabeledRowOptions{}, 0, 0, unlimited, 2},
        {LabeledRowOptions{120, 80, 150, true, false, false, false}, 120, 0, unlimited, 2},
        {LabeledRowOptions{120, 80, 150, false, true, true, true}, 0, 80, 150, 3},
        {LabeledRowOptions{120, 80, 150, true, true, true, true}, 120, 80, 150, 3},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case &c = cases[i];
        QWidget owner;
        auto *edit = new QLineEdit(&owner);
        // The row is not installed on a widget, so the unique_ptr owns it. It is declared after
        // owner and therefore destroyed before the edit that owner deletes.
        std::unique_ptr<QHBoxLayout> row(createLabeledRow(QStringLiteral("Amplitude:"), edit, c.options));
        ASSERT_EQ(row->count(), c.items);
        auto *label = qobject_cast<QLabel *>(row->itemAt(0)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("Amplitude:"));
        EXPECT_EQ(label->minimumWidth(), c.labelMinimum);
        EXPECT_EQ(row->itemAt(1)->widget(), edit);
        EXPECT_EQ(edit->minimumWidth(), c.widgetMinimum);
        EXPECT_EQ(edit->maximumWidth(), c.widgetMaximum);
        if (c.items == 3) {
            EXPECT_EQ(row->stretch(2), 1);
        }
        // Deleting a layout does not delete the widgets in it, and this label has no parent widget
        // to do so; the edit belongs to owner.
        delete label;
    }
}
