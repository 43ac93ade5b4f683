// The wide-scan display's export and autosave against a recorder simulated by
// the scripted controller: the refusals, the autosave directory, one file per
// finished recording (state 2, later 0) named after the serial number and the
// channel texts, and the autosave state for the wide-scan box.

#include "blockbuilder.h"
#include "delimitedreader.h"
#include "productdevicetest.h"

#include <SignalDisplay/widescandataexport.h>
#include <SignalDisplay/widescandataexportdialog.h>

#include <DeviceControlBuilder/virtualvalueparameter.h>

#include "testpeer/literal.h"
#include "testpeer/modaldialoghelper.h"
#include "testpeer/unwritablefiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <memory>

namespace {

using signaldisplaytest::ProductDeviceTest;
using signaldisplaytest::readDelimited;
using testpeer::ModalDialogHelper;

// A narrow string, because the scripted controller takes its paths that way; lookups of the
// program's parameter convert it with fromLatin1.
const char *const recorderState = "laser1:recorder:state";

TEST(WideScanAutosaveName, SerialAndChannelTexts)
{
    // The order is name then unit, for x, channel 1 and channel 2. Each unit ends up in
    // parentheses behind its name.
    const WideScanDataExport::ChannelTexts texts{QStringLiteral("Scan"), QStringLiteral("V"), QStringLiteral("In"),
                                                 QStringLiteral("mV"), QStringLiteral("Out"), QStringLiteral("V")};
    // Minutes and seconds below ten show the padding: 23:05:09 has to become 23-05-09, and the
    // date 2026-12-14 becomes 261214.
    const QDateTime time(QDate(2026, 12, 14), QTime(23, 5, 9));
    EXPECT_EQ(WideScanDataExport::autosaveFileName(QStringLiteral("A/B 1"), texts, time),
              QStringLiteral("A_B_1-Scan_(V)_In_(mV)_Out_(V)_261214_23-05-09.csv"));
    // Characters are replaced one for one, so the length of a text stays: the four characters of
    // the quoted a with its line feed become "_a__", and "<>" becomes two underscores. The dots of
    // "../x" stay, but without the slash they no longer lead to another directory.
    const WideScanDataExport::ChannelTexts hostile{QStringLiteral("../x"), QStringLiteral("\"a\"\n"),
                                                   QStringLiteral("a\\b"), QStringLiteral("<>"),
                                                   QStringLiteral("?"), QStringLiteral("*|")};
    const QString name = WideScanDataExport::autosaveFileName(QStringLiteral("S"), hostile, time);
    // The line feed is a control character: replaced like the quotes.
    EXPECT_EQ(name, QStringLiteral("S-.._x_(_a__)_a_b_(__)___(__)_261214_23-05-09.csv"));
    // Holds whatever the exact replacement is: a slash left in the name would make it a path below
    // or beside the chosen directory.
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
    // Tab, escape, carriage return and delete are each replaced by one underscore. Only the
    // control character itself goes: of the escape sequence "[0m" stays. The serial number gets
    // the same treatment, as the trailing "SN_" shows.
    const WideScanDataExport::ChannelTexts controls{QStringLiteral("X\t1"), QStringLiteral("\x1b[0m"),
                                                    QStringLiteral("a\rb"), QStringLiteral("\x7f"),
                                                    QStringLiteral("c"), QStringLiteral("d")};
    EXPECT_EQ(WideScanDataExport::autosaveFileName(QStringLiteral("SN\x01"), controls, time),
              QStringLiteral("SN_-X_1_(_[0m)_a_b_(_)_c_(d)_261214_23-05-09.csv"));
}

// Puts a WideScanDataExport between a scripted controller with three recorded samples and a real
// check box. A test arms autosave through the box, then plays recorder states with setState and
// looks at the files in dir, the open export dialogs and the number of get-data requests.
class WideScanDisplayExport : public ProductDeviceTest
{
protected:
    void SetUp() override
    {
        ProductDeviceTest::SetUp();
        // A failed assertion in the base class returns only from its own SetUp. Without this check
        // the lines below would go on with a peer or system that may not be there.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        using testpeer::Literal;
        // The slash and the blank are there on purpose: they have to turn up as underscores in the
        // file names the tests expect.
        peer->setValue("laser1:dl:serial-number", Literal::quote("A/B 1"));
        peer->setValue("laser1:recorder:data:channelx:name", Literal::quote("Scan"));
        peer->setValue("laser1:recorder:data:channelx:unit", Literal::quote("V"));
        peer->setValue("laser1:recorder:data:channel1:name", Literal::quote("In"));
        peer->setValue("laser1:recorder:data:channel1:unit", Literal::quote("mV"));
        peer->setValue("laser1:recorder:data:channel2:name", Literal::quote("Out"));
        peer->setValue("laser1:recorder:data:channel2:unit", Literal::quote("V"));
        peer->setValue("laser1:recorder:data:recorded-sample-count", "3");
        // Serves the samples from the requested start to the end and ignores how many were asked
        // for, which is enough for three samples. The request counter is atomic, so the handler
        // may run on another thread than the test that reads it.
        peer->setCommandHandler("laser1:recorder:data:get-data", [this](const std::vector<std::string> &arguments) {
            ++requests;
            const int start = std::stoi(arguments.at(0));
            // Start 0 gives 3 samples. A start at or behind the end gives an empty chunk instead
            // of a negative count.
            const int count = std::max(0, 3 - start);
            QByteArray x, y, y2;
            for (int n = start; n < start + count; ++n) {
                // Sample n is 0.5 n on x, n on channel 1 and -n on channel 2, so a value in the
                // file tells both its row and its column.
                x += blocktest::float32(0.5f * n);
                y += blocktest::float32(static_cast<float>(n));
                y2 += blocktest::float32(-static_cast<float>(n));
            }
            // The index block is two little-endian 32-bit integers: the start index, then the
            // number of samples in each data block.
            QByteArray index(8, '\0');
            qToLittleEndian<qint32>(start, index.data());
            qToLittleEndian<qint32>(count, index.data() + 4);
            // The type letter tells the columns apart: x for the x axis, y for channel 1 and the
            // capital Y for channel 2.
            const QByteArray value = blocktest::block('i', index) + blocktest::block('x', x)
                                     + blocktest::block('y', y) + blocktest::block('Y', y2);
            return testpeer::Literal::binary(value.toStdString());
        });
        serial = find<melix::NexalStringParameter>(QStringLiteral("laser1:dl:serial-number"));
        ASSERT_TRUE(serial->query());
        // The serial number opens every autosave name, and the query is answered later. Waiting
        // for the cached text keeps a test from ending a recording before the name is known.
        ASSERT_TRUE(waitFor([&] { return !serial->synchronousGetCachedStringParam().isEmpty(); }));
        state = find<melix::NexalIntParameter>(QString::fromLatin1(recorderState));
        ASSERT_NE(state, nullptr);
        // Starts as off. The tests read it to see what the wide-scan box is told about autosave,
        // next to the state of the check box itself.
        autosaveState = new VirtualValueParameter(system.get(), QStringLiteral("VirtualBool.Laser1.Wide-Scan.Autosave"),
                                                  QVariant(false));

        WideScanDataExport::Paths paths;
        paths.xName = QStringLiteral("laser1:recorder:data:channelx:name");
        paths.xUnit = QStringLiteral("laser1:recorder:data:channelx:unit");
        paths.channel1Name = QStringLiteral("laser1:recorder:data:channel1:name");
        paths.channel1Unit = QStringLiteral("laser1:recorder:data:channel1:unit");
        paths.channel2Name = QStringLiteral("laser1:recorder:data:channel2:name");
        paths.channel2Unit = QStringLiteral("laser1:recorder:data:channel2:unit");
        paths.recorderGetData = QStringLiteral("laser1:recorder:data:get-data");
        paths.recorderSampleCount = QStringLiteral("laser1:recorder:data:recorded-sample-count");
        paths.recorderState = QString::fromLatin1(recorderState);
        paths.continuousMode = QStringLiteral("laser1:wide-scan:continuous-mode");
        // The channel texts come from a callback instead of the controller. They repeat the values
        // set above, so the names in the file name and those in the file's header agree.
        exporter = std::make_unique<WideScanDataExport>(&monitor, pool.get(), 1, paths, &autosave, [] {
            return WideScanDataExport::ChannelTexts{QStringLiteral("Scan"), QStringLiteral("V"), QStringLiteral("In"),
                                                    QStringLiteral("mV"), QStringLiteral("Out"), QStringLiteral("V")};
        });
        // Both objects live in one thread, so the slot runs inside setChecked. A test that checks
        // the box therefore returns from setChecked only after the dialogs opened by the slot were
        // answered, and has to set up its dialog helpers before.
        QObject::connect(&autosave, &QCheckBox::toggled, exporter.get(),
                         &WideScanDataExport::autosaveCheckBoxToggled);
    }

    void TearDown() override
    {
        // The exporter was built on the pool of the base class, so it goes before the base class
        // takes its fixtures down.
        exporter.reset();
        ProductDeviceTest::TearDown();
    }

    // The controller's recorder state, cached here once it arrived.
    void setState(int value, bool pushed)
    {
        peer->setValue(recorderState, std::to_string(value));
        // The spy has to be in place before the value is sent or asked for, or an early arrival
        // would be missed. A push reaches the program only once it has subscribed to the state; a
        // query works without a subscription.
        QSignalSpy arrived(state, qOverload<int>(&melix::NexalIntParameter::valueChanged));
        if (pushed)
            peer->push(recorderState);
        else
            ASSERT_TRUE(state->query());
        // Looks through all arrivals, since another value may have come first or after the wanted
        // one.
        ASSERT_TRUE(waitFor([&] {
            for (const QList<QVariant> &values : arrived)
                if (values.at(0).toInt() == value)
                    return true;
            return false;
        })) << value;
    }

    void setContinuous(bool on)
    {
        // The controller writes its booleans as #t and #f.
        peer->setValue("laser1:wide-scan:continuous-mode", on ? "#t" : "#f");
        auto *continuous = find<melix::NexalBoolParameter>(QStringLiteral("laser1:wide-scan:continuous-mode"));
        ASSERT_TRUE(continuous->query());
        // The query only asks; the test may go on once the cached value is the new mode.
        ASSERT_TRUE(waitFor([&] { return continuous->synchronousGetCachedBoolParam() == on; }));
    }

    // Autosave into the folder, the test's own when none is given.
    void armAutosave(QString folder = QString())
    {
        // An empty default stands for the test's own directory, which a default argument could not
        // name, as it is a member.
        if (folder.isEmpty())
            folder = dir.path();
        // Set up before the box is checked: checking opens the file dialog and blocks until it is
        // answered.
        ModalDialogHelper helper(
            [&](QWidget *w) {
                auto *dialog = static_cast<QFileDialog *>(w);
                dialog->selectFile(folder);
                // QFileDialog makes accept protected; it is public in QDialog, hence the cast to
                // the base class.
                static_cast<QDialog *>(dialog)->accept();
            },
            ModalDialogHelper::ofType<QFileDialog>());
        autosave.setChecked(true);
        ASSERT_TRUE(helper.done());
        // Compared as directories and not as strings, so a different spelling of the same path
        // does not matter.
        ASSERT_EQ(QDir(exporter->autosaveDirectory()), QDir(folder));
        ASSERT_TRUE(autosave.isChecked());
        // Without the subscription a state pushed by the test right afterwards would not reach the
        // exporter. The zero timeout makes the inner call a mere poll, and waitFor does the
        // waiting.
        ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription(recorderState, std::chrono::milliseconds(0)); }));
    }

    // Counts export dialogs that exist, hidden ones included, as topLevelWidgets lists those too.
    // Zero thus means that a finished dialog is gone and not just closed.
    static int openExportDialogs()
    {
        int open = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<WideScanDataExportDialog *>(widget))
                ++open;
        return open;
    }

    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    QWidget monitor;
    QCheckBox autosave;
    std::atomic<int> requests{0};
    melix::NexalStringParameter *serial = nullptr;
    melix::NexalIntParameter *state = nullptr;
    VirtualValueParameter *autosaveState = nullptr;
    // Declared last and therefore destroyed first, should TearDown not have reset it: it holds
    // pointers to monitor and autosave above.
    std::unique_ptr<WideScanDataExport> exporter;
};

TEST_F(WideScanDisplayExport, AFinishedRecordingGivesOneFile)
{
    armAutosave();
    EXPECT_EQ(autosaveState->synchronousGetParamCachedVariant(), QVariant(true));

    // 1, 0 without a recording seen: nothing.
    setState(1, true);
    setState(0, true);
    // The checks below expect that nothing happened. They prove something only once outstanding
    // traffic is through, or a late request would go unnoticed.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(openExportDialogs(), 0);
    EXPECT_EQ(requests.load(), 0);

    // 2, 1, 0: one file, written without any question.
    setState(2, true);
    setState(1, true);
    setState(0, true);
    // The file is there as soon as it is opened, so its existence alone says nothing about its
    // contents. The dialog has to be gone as well before the file is read.
    ASSERT_TRUE(waitFor([&] { return files().size() == 1 && openExportDialogs() == 0; }));
    const QString file = files().first();
    // Date and time come from the real clock, so only their shape is checked; the part before them
    // is exact.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^A_B_1-Scan_\\(V\\)_In_\\(mV\\)_Out_\\(V\\)_\\d{6}_\\d\\d-\\d\\d-\\d\\d\\.csv$"))
                    .match(file)
                    .hasMatch())
        << file.toStdString();
    const std::vector<QStringList> rows = readDelimited(dir.path() + QLatin1Char('/') + file, "semicolon");
    // The header and three samples.
    ASSERT_EQ(rows.size(), 4u);
    // Only the first three fields count here: a line ends with a separator, which is read as one
    // more, empty field.
    EXPECT_EQ(rows.at(0).mid(0, 3), QStringList({"Scan (V)", "In (mV)", "Out (V)"}));
    // Row 3 is sample 2: 0.5 * 2 = 1 on x, 2 on channel 1 and -2 on channel 2.
    EXPECT_EQ(rows.at(3).mid(0, 3), QStringList({"1", "2", "-2"}));

    // Unchecked: the next recording is not saved, and the wide-scan box knows.
    autosave.setChecked(false);
    EXPECT_EQ(autosaveState->synchronousGetParamCachedVariant(), QVariant(false));
    // A full recording again, this time from 2 straight to 0. It would give a second file if
    // unchecking had not taken effect.
    setState(2, true);
    setState(0, true);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(openExportDialogs(), 0);
    EXPECT_EQ(files().size(), 1);
}

// A recording saved in the same second as an earlier one gets a numbered
// file; the earlier file keeps its contents. Every name of the next seconds
// is taken before the recording ends.
TEST_F(WideScanDisplayExport, AnAutosaveKeepsAFileOfTheSameName)
{
    armAutosave();
    // The recording begins before the names are taken and ends after, so the time in its file name
    // falls into the seconds covered below.
    setState(2, true);
    const WideScanDataExport::ChannelTexts texts{QStringLiteral("Scan"), QStringLiteral("V"), QStringLiteral("In"),
                                                 QStringLiteral("mV"), QStringLiteral("Out"), QStringLiteral("V")};
    const QDateTime now = QDateTime::currentDateTime();
    const int seconds = 30;
    // Takes the names for now up to now + 29 s, since the test cannot know in which second the
    // autosave will pick its name.
    for (int second = 0; second < seconds; ++second) {
        QFile file(dir.filePath(WideScanDataExport::autosaveFileName(QStringLiteral("A/B 1"), texts, now.addSecs(second))));
        // NewOnly fails for an existing file, so this also proves that the 30 names differ from
        // each other.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        file.write("earlier recording");
    }
    setState(0, true);
    // The 30 files made above and the one autosaved.
    ASSERT_TRUE(waitFor([&] { return files().size() == seconds + 1 && openExportDialogs() == 0; }))
        << files().join(QLatin1Char(',')).toStdString();
    // On a very slow machine the autosave might find a free name and need no number. This tells
    // that case apart from a real failure.
    ASSERT_LT(QDateTime::currentDateTime(), now.addSecs(seconds)) << "the recording ended after the names taken";
    // In a name filter the brackets are sets of characters, so this matches a minute and a second
    // followed by " (2)", which none of the 30 prepared names has.
    const QStringList numbered = QDir(dir.path()).entryList({QStringLiteral("*-[0-9][0-9]-[0-9][0-9] (2).csv")}, QDir::Files);
    ASSERT_EQ(numbered.size(), 1) << files().join(QLatin1Char(',')).toStdString();
    // The numbered file holds the whole recording, header and three samples.
    EXPECT_EQ(readDelimited(dir.filePath(numbered.first()), "semicolon").size(), 4u);
    for (const QString &name : files()) {
        if (name == numbered.first())
            continue;
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("earlier recording")) << name.toStdString();
    }
}

// A recording whose autosave file cannot be made, or is not taken whole, is
// reported in the export's failure box; nothing says it was saved.
TEST_F(WideScanDisplayExport, AnAutosaveThatCannotBeWrittenIsReported)
{
    testpeer::ReadOnlyFolder folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        QString folder;
        rlim_t sizeLimit; // 0: none
        QString title;
        QString text;
    };
    // The first folder does not let a file be made, so opening fails. In the second the file can
    // be made, but 16 bytes do not even hold the header, whose three titles alone have 22
    // characters, so writing fails.
    const Case cases[] = {
        {folder.path(), 0, QStringLiteral("File open error"), QStringLiteral("Error opening file '%1/").arg(folder.path())},
        {dir.path(), 16, QStringLiteral("File write error"), QStringLiteral("Error writing file '%1/").arg(dir.path())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // On the second round the box is still checked. Checking it again would emit no signal and
        // open no directory dialog, and armAutosave would wait in vain.
        autosave.setChecked(false);
        armAutosave(c.folder);
        setState(2, true);
        QString title;
        QString text;
        // Waiting before the recording ends, as the failure box comes up on its own, with no call
        // of the test to block in.
        ModalDialogHelper box(
            [&](QWidget *w) {
                auto *message = static_cast<QMessageBox *>(w);
                title = message->windowTitle();
                text = message->text();
                message->accept();
            },
            ModalDialogHelper::ofType<QMessageBox>(), 30000);
        bool reported = false;
        {
            // Nothing is printed while the limit holds: the test's output may
            // itself go to a file.
            std::unique_ptr<testpeer::FileSizeLimit> limit;
            if (c.sizeLimit)
                limit = std::make_unique<testpeer::FileSizeLimit>(c.sizeLimit);
            // Done by hand and not with setState, whose assertions could print while the limit
            // holds. For the same reason the result is kept in a variable and asserted after the
            // limit is gone.
            peer->setValue(recorderState, "0");
            peer->push(recorderState);
            reported = waitFor([&] { return box.done() && openExportDialogs() == 0; });
        }
        ASSERT_TRUE(reported);
        EXPECT_EQ(title, c.title);
        // The box names the full path. The comparison stops before the date, which comes from the
        // clock.
        EXPECT_TRUE(text.startsWith(c.text + QStringLiteral("A_B_1-Scan_(V)_In_(mV)_Out_(V)_"))) << text.toStdString();
    }
    // The failed autosave left nothing behind in the folder that takes no files.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(WideScanDisplayExport, ManualExportRefusedWhileRecording)
{
    // Queried and not pushed: autosave is not armed here, so the test has not waited for a
    // subscription that a push would need.
    setState(2, false);
    QString title, text;
    ModalDialogHelper helper(
        [&](QWidget *w) {
            auto *box = static_cast<QMessageBox *>(w);
            title = box->windowTitle();
            text = box->text();
            box->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    // The refusal box runs inside this call, which is why the helper can be checked right after it
    // without waiting.
    exporter->openExportDialog(false);
    ASSERT_TRUE(helper.done());
    EXPECT_EQ(title, QStringLiteral("Data export not possible"));
    EXPECT_EQ(text, QStringLiteral("Please wait with export until recording is finished."));
    // Refused before anything started: no export dialog and no request to the recorder.
    EXPECT_EQ(openExportDialogs(), 0);
    EXPECT_EQ(requests.load(), 0);
}

TEST_F(WideScanDisplayExport, ManualExportRunsTheModalDialog)
{
    setState(0, false);
    const QString path = dir.path() + QStringLiteral("/manual.csv");
    // The export asks for the file, then reports success.
    ModalDialogHelper chooser(
        [&](QWidget *w) {
            auto *dialog = static_cast<QFileDialog *>(w);
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        },
        ModalDialogHelper::ofType<QFileDialog>());
    QString reported;
    ModalDialogHelper success(
        [&](QWidget *w) {
            reported = static_cast<QMessageBox *>(w)->windowTitle();
            static_cast<QMessageBox *>(w)->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    // Blocks until the export is over. The file dialog and the success box are both answered
    // inside it by the helpers above.
    exporter->openExportDialog(false);
    EXPECT_TRUE(chooser.done());
    EXPECT_TRUE(success.done());
    EXPECT_FALSE(reported.isEmpty());
    EXPECT_EQ(readDelimited(path, "semicolon").size(), 4u);
    // The last request stays readable after the export; a manual one is marked interactive, which
    // is what brings the success box.
    EXPECT_TRUE(exporter->request().interactive);
}

TEST_F(WideScanDisplayExport, AutosaveRefusedInContinuousMode)
{
    // The mode has to be known before the box is checked, as checking it is what triggers the
    // refusal.
    setContinuous(true);
    QString title, text;
    ModalDialogHelper helper(
        [&](QWidget *w) {
            auto *box = static_cast<QMessageBox *>(w);
            title = box->windowTitle();
            text = box->text();
            box->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    // The slot shows the refusal and unchecks the box again before setChecked returns, so all
    // results can be read at once.
    autosave.setChecked(true);
    ASSERT_TRUE(helper.done());
    EXPECT_EQ(title, QStringLiteral("Not possible"));
    EXPECT_EQ(text, QStringLiteral("Autosave not possible with wide-scan in continuous-mode"));
    EXPECT_FALSE(autosave.isChecked());
    EXPECT_TRUE(exporter->autosaveDirectory().isEmpty()) << "no directory was asked for";
    // The state for the wide-scan box stays off together with the check box.
    EXPECT_EQ(autosaveState->synchronousGetParamCachedVariant(), QVariant(false));
}

TEST_F(WideScanDisplayExport, CancelledFirstDirectoryChoiceTurnsAutosaveOff)
{
    // Rules out the refusal for continuous mode, so that only the cancelled dialog can turn
    // autosave off.
    setContinuous(false);
    ModalDialogHelper chooser(ModalDialogHelper::reject(), ModalDialogHelper::ofType<QFileDialog>());
    QString title, text;
    // Two dialogs follow each other inside one setChecked: the rejected directory choice, then the
    // box that explains it. Both helpers must be ready before.
    ModalDialogHelper box(
        [&](QWidget *w) {
            title = static_cast<QMessageBox *>(w)->windowTitle();
            text = static_cast<QMessageBox *>(w)->text();
            static_cast<QMessageBox *>(w)->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    autosave.setChecked(true);
    ASSERT_TRUE(chooser.done());
    ASSERT_TRUE(box.done());
    EXPECT_EQ(title, QStringLiteral("No directory choosen"));
    EXPECT_EQ(text, QStringLiteral("Please choose a directory first ..."));
    EXPECT_FALSE(autosave.isChecked());
    EXPECT_EQ(autosaveState->synchronousGetParamCachedVariant(), QVariant(false))
        << "the wide-scan box must not see autosave on while the box is off";
}

TEST_F(WideScanDisplayExport, CancelledLaterChoiceKeepsTheDirectory)
{
    // Gives the exporter a directory first; that is the only difference to the test above, where
    // cancelling turns autosave off.
    armAutosave();
    autosave.setChecked(false);
    ModalDialogHelper chooser(ModalDialogHelper::reject(), ModalDialogHelper::ofType<QFileDialog>());
    // Checking the box asks for a directory again, although one is known.
    autosave.setChecked(true);
    ASSERT_TRUE(chooser.done());
    EXPECT_TRUE(autosave.isChecked());
    EXPECT_EQ(QDir(exporter->autosaveDirectory()), QDir(dir.path()));
    EXPECT_EQ(autosaveState->synchronousGetParamCachedVariant(), QVariant(true));
}

} // namespace
