// The wide-scan export downloading a recorder simulated by the scripted
// controller (serving the program's device description), whose get-data
// replies are computed from the requested start index.

#include "blockbuilder.h"
#include "delimitedreader.h"
#include "productdevicetest.h"
#include "testpeer/deadline.h"

#include <SignalDisplay/widescandataexportdialog.h>

#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixPlot/formatbytesize.h>

#include "testpeer/modaldialoghelper.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace {

using signaldisplaytest::ProductDeviceTest;
using signaldisplaytest::readDelimited;
using testpeer::ModalDialogHelper;

// Executed with two arguments, the start index and the number of samples asked for;
// Recorder::reply and getDataStarts read them in that order.
const char *const getData = "laser1:recorder:data:get-data";
const char *const sampleCount = "laser1:recorder:data:recorded-sample-count";

// The recorder behind get-data: `samples` recorded samples, x = 0.5 n,
// channel 1 = n, channel 2 = -(n + 1), and ways to answer wrongly.
struct Recorder
{
    int samples = 0;
    bool withChannel1 = true;
    // Floats per data block instead of the announced count.
    std::optional<int> floatsPerBlock;
    bool withIndexBlock = true;
    // Must be at least 8, as reply writes the start at byte 0 and the count at byte 4. Larger
    // values, such as 12, give a block of the wrong size whose first two numbers are still right.
    int indexBlockSize = 8;
    // The n-th request (1 = the first) announces start index 0.
    int staleAtRequest = 0;
    // Channel 2 carries one float less than the others.
    bool varyingSizes = false;
    // The reply line instead of data.
    std::optional<std::string> errorReply;

    // Counts from 1 for the first request. Setting a fresh recorder starts it again at 0, on which
    // staleAtRequest relies.
    int requests = 0;

    // Computes a whole reply from the requested start, so one recorder serves a download of any
    // length. With 2500 samples and 1024 asked for each time, the chunks hold 1024, 1024 and 452
    // samples. The faults change one part of the reply and leave the rest as it would be.
    std::string reply(const std::vector<std::string> &arguments)
    {
        // Counted before the error reply returns, so a refused request counts as well.
        ++requests;
        if (errorReply)
            return *errorReply;
        const int start = std::stoi(arguments.at(0));
        const int asked = std::stoi(arguments.at(1));
        // Never more than asked for and never negative: start 2048 of 2048 samples gives an empty
        // chunk.
        const int count = std::max(0, std::min(asked, samples - start));
        // Only the data blocks follow the override; the index block below still announces count.
        // With 1000 floats for an announced 1024, the two contradict each other.
        const int floats = floatsPerBlock.value_or(count);
        QByteArray x, y, y2;
        for (int i = 0; i < floats; ++i) {
            const int n = start + i;
            x += blocktest::float32(0.5f * n);
            y += blocktest::float32(static_cast<float>(n));
            y2 += blocktest::float32(-static_cast<float>(n + 1));
        }
        // Four bytes are one float, so the block stays readable as floats and differs from the
        // others in its count only.
        if (varyingSizes)
            y2.chop(4);
        QByteArray index(indexBlockSize, '\0');
        // The default 0 of staleAtRequest matches no request, since the counter is at least 1
        // here. A stale first request could not be told from a good one, as its start is 0 anyway.
        qToLittleEndian<qint32>(requests == staleAtRequest ? 0 : start, index.data());
        qToLittleEndian<qint32>(count, index.data() + 4);

        // Blocks in an order of their own: the columns are sorted by type.
        QByteArray value = blocktest::block('s', "state");
        // Channel 2 comes first and the x axis behind the index, so a reader that trusts the order
        // of arrival would mix up the columns.
        value += blocktest::block('Y', y2);
        if (withIndexBlock)
            value += blocktest::block('i', index);
        value += blocktest::block('x', x);
        if (withChannel1)
            value += blocktest::block('y', y);
        return testpeer::Literal::binary(value.toStdString());
    }
};

// What one export left behind. The -1 values cannot be mistaken for a real result: QDialog has 0
// for Rejected and 1 for Accepted.
struct Outcome
{
    int result = -1;
    QString boxTitle;
    QString boxText;
    // Holds the requests of the whole test so far, not just those of this export; a test with
    // several exports has to skip the earlier ones.
    std::vector<int> requestStarts;
    int progress = -1;
};

// Runs the export dialog against the Recorder. A test describes the recording with setRecorder,
// builds a request, lets run show the dialog and answer its message box, then checks the Outcome
// and the file in dir.
class WideScanExport : public ProductDeviceTest
{
protected:
    void SetUp() override
    {
        ProductDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        // The handler shares the recorder with the test's thread, so both sides take
        // recorderMutex. The copy in setRecorder and the counting in reply must not overlap.
        peer->setCommandHandler(getData, [this](const std::vector<std::string> &arguments) {
            std::lock_guard<std::mutex> lock(recorderMutex);
            return recorder.reply(arguments);
        });
        // These texts give namedHeader; a test that expects other titles calls setNames again.
        setNames("Frequency", "GHz", "Signal A", "V", "Signal B", "mW");
    }

    void setNames(const char *xName, const char *xUnit, const char *name1, const char *unit1, const char *name2,
                  const char *unit2)
    {
        using testpeer::Literal;
        peer->setValue("laser1:recorder:data:channelx:name", Literal::quote(xName));
        peer->setValue("laser1:recorder:data:channelx:unit", Literal::quote(xUnit));
        peer->setValue("laser1:recorder:data:channel1:name", Literal::quote(name1));
        peer->setValue("laser1:recorder:data:channel1:unit", Literal::quote(unit1));
        peer->setValue("laser1:recorder:data:channel2:name", Literal::quote(name2));
        peer->setValue("laser1:recorder:data:channel2:unit", Literal::quote(unit2));
    }

    void setRecorder(const Recorder &state)
    {
        {
            std::lock_guard<std::mutex> lock(recorderMutex);
            recorder = state;
        }
        // Changes the controller's value only. The program's parameter does not learn of it until
        // it is queried or pushed.
        peer->setValue(sampleCount, std::to_string(state.samples));
    }

    // Builds the request as the program would, from parameters looked up by path. Without names
    // the six text parameters stay unset and the dialog falls back to its default titles; an empty
    // file path makes it ask for one.
    WideScanExportRequest request(const QString &filePath, bool interactive, bool withNames = true) const
    {
        WideScanExportRequest r;
        if (withNames) {
            const auto text = [this](const char *path) {
                return find<melix::NexalStringParameter>(QStringLiteral("laser1:recorder:data:") + path);
            };
            r.xNameParameter = text("channelx:name");
            r.xUnitParameter = text("channelx:unit");
            r.channel1NameParameter = text("channel1:name");
            r.channel1UnitParameter = text("channel1:unit");
            r.channel2NameParameter = text("channel2:name");
            r.channel2UnitParameter = text("channel2:unit");
        }
        r.sampleCountParameter = find<melix::NexalIntParameter>(QString::fromLatin1(sampleCount));
        r.getDataCommand = find<melix::NexalCommand>(QString::fromLatin1(getData));
        r.filePath = filePath;
        r.interactive = interactive;
        return r;
    }

    // Shows the dialog as the automatic save does and waits until it closes,
    // answering the one message box it may show.
    Outcome run(WideScanExportRequest exportRequest, QCheckBox *autoSave = nullptr)
    {
        Outcome outcome;
        // Created before the dialog is shown, since the box may open at any time during the
        // export. If no box comes, title and text stay empty, which tests use as proof that none
        // was shown.
        ModalDialogHelper box(
            [&](QWidget *widget) {
                auto *messageBox = static_cast<QMessageBox *>(widget);
                outcome.boxTitle = messageBox->windowTitle();
                outcome.boxText = messageBox->text();
                messageBox->button(QMessageBox::Ok)->click();
            },
            ModalDialogHelper::ofType<QMessageBox>(), 60000);
        WideScanDataExportDialog dialog(std::move(exportRequest), autoSave);
        // The spy is connected before show, so that an export that ends at once is seen too.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        if (!waitFor([&] { return !finished.isEmpty(); }, 60000)) {
            // Not an assertion, because those can only return from a void function. The outcome
            // goes back with its result of -1, which fails the caller's comparison as well.
            ADD_FAILURE() << "the export did not end";
            return outcome;
        }
        outcome.result = finished.first().first().toInt();
        // Read while the dialog still exists; it is a local object and is gone when this function
        // returns.
        outcome.progress = dialog.findChild<QProgressBar *>()->value();
        outcome.requestStarts = getDataStarts();
        return outcome;
    }

    // The start index of every get-data request received so far.
    std::vector<int> getDataStarts() const
    {
        std::vector<int> starts;
        // The controller's log has every command it ran, so other paths are filtered out.
        for (const testpeer::Execution &execution : peer->executions()) {
            if (execution.path == getData)
                starts.push_back(std::stoi(execution.argumentTokens.at(0)));
        }
        return starts;
    }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The reason brings its own line feed. The size is taken from the file at the moment of the
    // call, so this must be called after the export has ended, or the text would not match the
    // box.
    static QString incompleteText(const QString &reason, const QString &file)
    {
        return reason
               + QStringLiteral("Data exported to...\n\n%1 [%2]").arg(file, formatByteSize(QFileInfo(file).size()));
    }

    QTemporaryDir dir;
    std::mutex recorderMutex;
    Recorder recorder;
};

// The data rows of the file, checked against the recorder's samples.
void expectSampleRows(const std::vector<QStringList> &rows, int samples, bool withChannel1 = true)
{
    // One more row than samples, for the header. It is an assertion because the loop below indexes
    // the rows.
    ASSERT_EQ(static_cast<int>(rows.size()), samples + 1);
    for (int n = 0; n < samples; ++n) {
        // Eight significant digits, which is exact for these values: sample 2499 is 1249.5. The
        // expected columns are x, channel 1 if present, and channel 2 as -(n + 1), which keeps it
        // apart from channel 1 even at sample 0.
        QStringList expected{QString::number(0.5 * n, 'g', 8)};
        if (withChannel1)
            expected.append(QString::number(n));
        expected.append(QString::number(-(n + 1)));
        // A line ends with a separator, which is read as one more, empty field.
        expected.append(QString());
        ASSERT_EQ(rows[n + 1], expected) << "sample " << n;
    }
}

// The titles for the names set in SetUp, with the empty field behind the last separator.
const QStringList namedHeader{"Frequency (GHz)", "Signal A (V)", "Signal B (mW)", ""};

TEST_F(WideScanExport, FormBeforeTheStart)
{
    // Not shown, so no export starts, and an empty request is enough to look at the form.
    WideScanDataExportDialog dialog(WideScanExportRequest(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wide Scan export"));
    EXPECT_EQ(dialog.findChild<QLabel *>()->text(), QStringLiteral("Waiting for channel name values..."));
    // With the minimum also at 0, a maximum of 0 makes Qt show a busy indicator: the number of
    // samples is not known yet.
    EXPECT_EQ(dialog.findChild<QProgressBar *>()->maximum(), 0);
    EXPECT_EQ(dialog.findChild<QDialogButtonBox *>()->standardButtons(), QDialogButtonBox::Cancel);
}

TEST_F(WideScanExport, CompleteDownloads)
{
    const struct
    {
        const char *what;
        int samples;
        // The start indices asked for, in order. A download ends with the first chunk of fewer
        // than 1024 samples: 452 for 2500 samples, none for 2048, where a full second chunk cannot
        // tell that it was the last. An empty recording still takes one request.
        std::vector<int> starts;
    } cases[] = {
        {"2500 samples", 2500, {0, 1024, 2048}},
        {"2048 samples: an empty last chunk", 2048, {0, 1024, 2048}},
        {"no sample", 0, {0}},
        {"5 samples", 5, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The controller's log goes on over all cases, so the requests of earlier ones are cut off
        // below.
        const std::size_t before = getDataStarts().size();
        Recorder state;
        state.samples = c.samples;
        setRecorder(state);
        // The progress bar's maximum comes from the sample count.
        auto *count = find<melix::NexalIntParameter>(QString::fromLatin1(sampleCount));
        // setRecorder changed the controller only. The query brings the new count into the
        // program's parameter, and the spy tells when it arrived.
        QSignalSpy counted(count, qOverload<int>(&melix::NexalIntParameter::valueChanged));
        ASSERT_TRUE(count->query());
        ASSERT_TRUE(waitFor([&] { return !counted.isEmpty(); }));

        // Each case writes the same file. A row left over from a longer case before it would break
        // the row count.
        const Outcome outcome = run(request(path("scan.csv"), false));
        EXPECT_EQ(outcome.result, QDialog::Accepted);
        EXPECT_TRUE(outcome.boxTitle.isEmpty()) << outcome.boxText.toStdString();
        EXPECT_EQ(std::vector<int>(outcome.requestStarts.begin() + static_cast<long>(before),
                                   outcome.requestStarts.end()),
                  c.starts);
        // The bar ends exactly at the sample count, also when that is 0 or the last chunk was
        // empty.
        EXPECT_EQ(outcome.progress, c.samples);
        const std::vector<QStringList> rows = readDelimited(path("scan.csv"), "semicolon");
        ASSERT_FALSE(rows.empty());
        // Without samples the file still has one line, but its text is not compared.
        if (c.samples > 0) {
            EXPECT_EQ(rows[0], namedHeader);
        }
        expectSampleRows(rows, c.samples);
    }
}

// The box that ends an export waits for the user in an event loop of its
// own: it opens once the delivery of the response is over, not inside it.
TEST_F(WideScanExport, TheBoxOfARefusedChunkOpensAfterItsDelivery)
{
    Recorder state;
    state.samples = 10;
    setRecorder(state);
    // The controller's own answer never comes; the test delivers a refusal.
    peer->script(testpeer::Verb::Exec, getData, testpeer::Reply::silence(), 1);
    QString title;
    ModalDialogHelper box(
        [&](QWidget *widget) {
            auto *messageBox = static_cast<QMessageBox *>(widget);
            title = messageBox->windowTitle();
            messageBox->button(QMessageBox::Ok)->click();
        },
        ModalDialogHelper::ofType<QMessageBox>(), 60000);
    // Built here and not with run, as the test has to act between the request and the end.
    WideScanDataExportDialog dialog(request(path("scan.csv"), true), nullptr);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    // The response may only be delivered once the request is out, or the dialog would not be
    // waiting for one.
    ASSERT_TRUE(waitFor([&] { return !getDataStarts().empty(); }));
    // Emitted on the command itself, with the dialog as the sender, so it arrives as an answer to
    // the dialog's own request. The slot runs inside emit.
    emit find<melix::NexalCommand>(QString::fromLatin1(getData))
        ->responseToSender(QVariant(), melix::NexalRequestError(-13, QStringLiteral("invalid value")), &dialog);
    // Checked right after emit returned. Had the box been opened in the slot, its event loop would
    // have let the helper answer it, and done would be true by now.
    EXPECT_FALSE(box.done());
    EXPECT_TRUE(finished.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(box.done());
    EXPECT_EQ(title, QStringLiteral("Incomplete Export"));
    // A refused request ends the export as incomplete but accepted, and not as an error.
    EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Accepted));
}

// One wrong recorder and everything its export must leave behind: the result, the box, the file
// and the auto-save box.
struct FaultCase
{
    const char *what;
    Recorder recorder;
    // NoBox hands the dialog a null pointer; the other two hand it a real box in that state. The
    // dialog's answer to corrupted data depends on which it is.
    enum { NoBox, Checked, Unchecked } autoSave;
    int result;
    const char *boxTitle;
    QString reason; // warning reason, or error text
    // 0 means a header without data rows; -1 means an empty file, where not even the header was
    // written.
    int rows;       // data rows in the file
    bool autoSaveAfter;
};

// Lets each case name only what is wrong with its recorder, in one expression.
Recorder recorderWith(int samples, const std::function<void(Recorder &)> &change)
{
    Recorder state;
    state.samples = samples;
    change(state);
    return state;
}

TEST_F(WideScanExport, ChunksThatDoNotFit)
{
    const auto errorText = [](const char *text) {
        return QStringLiteral("An error occured while processing data to export:\n\n\"%1\"").arg(QLatin1String(text));
    };
    // Rows written before a fault stay: the stale start comes with the second request, so the
    // first 1024 rows remain. The 1000 floats for 1024 appear three times, because only an
    // unchecked box makes them an incomplete export; a checked box or none makes them an error.
    // Only the checked box in that case is switched off, while the other faults leave it on.
    const FaultCase cases[] = {
        {"a stale start index", recorderWith(2500, [](Recorder &r) { r.staleAtRequest = 2; }), FaultCase::NoBox,
         QDialog::Accepted, "Incomplete Export", QStringLiteral("Data inconsistent due to ongoing recording.\n"),
         1024, false},
        {"1000 floats for 1024, auto-save on", recorderWith(2500, [](Recorder &r) { r.floatsPerBlock = 1000; }),
         FaultCase::Checked, QDialog::Rejected, "Error", errorText("Corrupted export data. Auto-save disabled."), 0,
         false},
        {"1000 floats for 1024, auto-save off", recorderWith(2500, [](Recorder &r) { r.floatsPerBlock = 1000; }),
         FaultCase::Unchecked, QDialog::Accepted, "Incomplete Export",
         QStringLiteral("Inconsistent data received.\n"), 0, false},
        {"1000 floats for 1024, no auto-save box", recorderWith(2500, [](Recorder &r) { r.floatsPerBlock = 1000; }),
         FaultCase::NoBox, QDialog::Rejected, "Error", errorText("Corrupted export data. Auto-save disabled."), 0,
         false},
        {"no index block", recorderWith(10, [](Recorder &r) { r.withIndexBlock = false; }), FaultCase::Checked,
         QDialog::Accepted, "Incomplete Export", QStringLiteral("Incomplete data received.\n"), -1, true},
        {"an index block of 12 bytes", recorderWith(10, [](Recorder &r) { r.indexBlockSize = 12; }),
         FaultCase::Checked, QDialog::Accepted, "Incomplete Export", QStringLiteral("Inconsistent data received.\n"),
         -1, true},
        {"blocks of varying size", recorderWith(10, [](Recorder &r) { r.varyingSizes = true; }), FaultCase::Checked,
         QDialog::Rejected, "Error", errorText("Received data blocks with varying size"), 0, true},
        {"an error reply", recorderWith(10, [](Recorder &r) { r.errorReply = "Error: -13 invalid value"; }),
         FaultCase::Checked, QDialog::Accepted, "Incomplete Export", QStringLiteral("invalid value\n"), -1, true},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Copies the case's recorder with its request counter at 0, so staleAtRequest counts from
        // this export's first request.
        setRecorder(c.recorder);
        QCheckBox box;
        // Also set for NoBox, where the dialog does not get it; it then stays unchecked, as that
        // case expects.
        box.setChecked(c.autoSave == FaultCase::Checked);
        const QString file = path("scan.csv");
        const Outcome outcome = run(request(file, true), c.autoSave == FaultCase::NoBox ? nullptr : &box);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.boxTitle, QString::fromLatin1(c.boxTitle));
        if (QLatin1String(c.boxTitle) == QLatin1String("Incomplete Export")) {
            // The file's size is part of the text, so the expected text is built only now, after
            // the export.
            EXPECT_EQ(outcome.boxText, incompleteText(c.reason, file));
        } else {
            EXPECT_EQ(outcome.boxText, c.reason);
        }
        EXPECT_EQ(box.isChecked(), c.autoSaveAfter);
        // What was written before stays in the file.
        const std::vector<QStringList> rows = readDelimited(file, "semicolon");
        // The rows tell how far the export came: the header is written with the first chunk whose
        // index block is accepted, and rows only for chunks that fit.
        if (c.rows >= 0) {
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows[0], namedHeader);
            expectSampleRows(rows, c.rows);
        } else {
            EXPECT_TRUE(rows.empty());
        }
    }
}

TEST_F(WideScanExport, ColumnsAndHeaders)
{
    // Without "y" blocks: x and channel 2.
    setRecorder(recorderWith(20, [](Recorder &r) { r.withChannel1 = false; }));
    // Channel 2 must move up to the second column with its own title, and not take over the title
    // of the missing channel 1.
    EXPECT_EQ(run(request(path("two.csv"), false)).result, QDialog::Accepted);
    std::vector<QStringList> rows = readDelimited(path("two.csv"), "semicolon");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (QStringList{"Frequency (GHz)", "Signal B (mW)", ""}));
    expectSampleRows(rows, 20, false);

    // Without name and unit parameters: the defaults; a tab-separated file.
    setRecorder(recorderWith(3, [](Recorder &) {}));
    // The file name's ending decides the separator: tabs for txt here, semicolons for the csv
    // files.
    EXPECT_EQ(run(request(path("plain.txt"), false, false)).result, QDialog::Accepted);
    QFile plain(path("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    // Read as raw bytes to see the quotes and the final tab, which readDelimited would take away.
    // An empty unit leaves its parentheses.
    EXPECT_EQ(plain.readLine(), QByteArray("\"X ()\"\t\"Channel 1 ()\"\t\"Channel 2 ()\"\t\n"));
    EXPECT_EQ(plain.readLine(), QByteArray("0\t0\t-1\t\n"));

    // A name with double quotes stays one field.
    setNames("Piezo \"fast\"", "V", "Trans;mission", "", "B", "mW");
    // Besides the quotes, the second name has the separator itself inside. Both have to come back
    // unchanged as one field.
    EXPECT_EQ(run(request(path("quoted.csv"), false)).result, QDialog::Accepted);
    rows = readDelimited(path("quoted.csv"), "semicolon");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (QStringList{"Piezo \"fast\" (V)", "Trans;mission ()", "B (mW)", ""}));
    expectSampleRows(rows, 3);
}

TEST_F(WideScanExport, SuccessBoxOnlyWhenInteractive)
{
    setRecorder(recorderWith(7, [](Recorder &) {}));
    const QString file = path("scan.dat");
    // The first export is interactive and must report success with path and size.
    Outcome outcome = run(request(file, true));
    EXPECT_EQ(outcome.result, QDialog::Accepted);
    EXPECT_EQ(outcome.boxTitle, QStringLiteral("Successfully exported"));
    EXPECT_EQ(outcome.boxText, QStringLiteral("Data successfully exported to...\n\n%1 [%2]")
                                   .arg(file, formatByteSize(QFileInfo(file).size())));

    // The same export into the same file, this time as the automatic save runs it: accepted as
    // well, but without a box.
    outcome = run(request(file, false));
    EXPECT_EQ(outcome.result, QDialog::Accepted);
    EXPECT_TRUE(outcome.boxTitle.isEmpty());
    // A dat file is separated by blanks. The 7 samples and the header are there once, so the
    // second export replaced the first.
    EXPECT_EQ(readDelimited(file, "blank").size(), 8u);
}

TEST_F(WideScanExport, FileErrors)
{
    setRecorder(recorderWith(7, [](Recorder &) {}));
    // No file can be made in /proc, not even by root, so this fails on any account the tests run
    // under.
    Outcome outcome = run(request(QStringLiteral("/proc/scan.csv"), true));
    EXPECT_EQ(outcome.result, QDialog::Rejected);
    EXPECT_EQ(outcome.boxTitle, QStringLiteral("File open error"));
    EXPECT_TRUE(outcome.boxText.startsWith(QStringLiteral("Error opening file '/proc/scan.csv':\n ")));
    // The file is opened before the first request, so a bad path costs the recorder nothing.
    EXPECT_TRUE(outcome.requestStarts.empty());

    // A full disk: the write error, never "Successfully exported".
    outcome = run(request(QStringLiteral("/dev/full"), true));
    EXPECT_EQ(outcome.result, QDialog::Rejected);
    EXPECT_EQ(outcome.boxTitle, QStringLiteral("File write error"));
    EXPECT_TRUE(outcome.boxText.startsWith(QStringLiteral("Error writing file '/dev/full':\n ")))
        << outcome.boxText.toStdString();
}

TEST_F(WideScanExport, AskedFileNameAndALateName)
{
    setRecorder(recorderWith(2500, [](Recorder &) {}));
    // The first reply comes late; meanwhile a new name arrives.
    peer->script(testpeer::Verb::Exec, getData, testpeer::Reply::normal().after(std::chrono::milliseconds(300)), 1);

    const QString file = path("asked.csv");
    ModalDialogHelper fileDialog(
        [&](QWidget *widget) {
            static_cast<QFileDialog *>(widget)->selectFile(file);
            static_cast<QDialog *>(widget)->accept();
        },
        ModalDialogHelper::ofType<QFileDialog>(), 30000);
    // The empty path makes the dialog ask for a file although it is not interactive.
    WideScanDataExportDialog dialog(request(QString(), false), nullptr);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    ASSERT_TRUE(waitFor([&] { return fileDialog.done(); }));
    // The label has moved on from waiting for the names, so these are already settled before the
    // rename below.
    EXPECT_EQ(dialog.findChild<QLabel *>()->text(), QStringLiteral("Downloading Wide Scan data..."));

    ASSERT_TRUE(waitFor([&] { return !getDataStarts().empty(); }));
    // Is expected to stay unused. If the late name started the export again, a second file dialog
    // would open, and this helper would reject it instead of leaving the test blocked.
    ModalDialogHelper secondFileDialog([](QWidget *widget) { static_cast<QDialog *>(widget)->reject(); },
                                       ModalDialogHelper::ofType<QFileDialog>(), 30000);
    auto *xName = find<melix::NexalStringParameter>(QStringLiteral("laser1:recorder:data:channelx:name"));
    QSignalSpy renamed(xName, qOverload<QString>(&melix::NexalStringParameter::valueChanged));
    peer->setValue("laser1:recorder:data:channelx:name", "\"Renamed\"");
    peer->push("laser1:recorder:data:channelx:name");
    // Makes sure that the new name has really reached the program; otherwise the unchanged header
    // below would prove nothing.
    ASSERT_TRUE(waitFor([&] { return !renamed.isEmpty(); }));

    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }, testpeer::kDeadlineMs));
    EXPECT_EQ(finished.first().first().toInt(), QDialog::Accepted);
    // The name came too late to matter: no second question, and the header still has the title
    // known when the download began.
    EXPECT_FALSE(secondFileDialog.done());
    const std::vector<QStringList> rows = readDelimited(file, "semicolon");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], namedHeader);
    expectSampleRows(rows, 2500);
}

TEST_F(WideScanExport, CancelDuringTheDownload)
{
    setRecorder(recorderWith(2500, [](Recorder &) {}));
    // The delay lets the cancel come while the request is still open.
    peer->script(testpeer::Verb::Exec, getData, testpeer::Reply::normal().after(std::chrono::milliseconds(200)), 1);
    auto *command = find<melix::NexalCommand>(QString::fromLatin1(getData));
    // The dialog will ignore the late reply, so the command itself is watched to learn when it has
    // arrived.
    QSignalSpy responses(command, &melix::NexalCommand::responseToSender);

    WideScanDataExportDialog dialog(request(path("cancelled.csv"), true), nullptr);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    ASSERT_TRUE(waitFor([&] { return !getDataStarts().empty(); }));
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    // Checked without waiting: cancelling closes the dialog at once and does not wait for the open
    // request.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), QDialog::Rejected);

    // The reply that arrives afterwards is dropped: no next request, no row.
    ASSERT_TRUE(waitFor([&] { return !responses.isEmpty(); }));
    // The first reply holds a full 1024 of 2500 samples and would normally lead to a second
    // request. Once the traffic has settled, such a request would be in the log.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(getDataStarts(), std::vector<int>{0});
    EXPECT_EQ(finished.size(), 1);
    QFile file(path("cancelled.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file was opened before the download began, so it exists, but not even the header was
    // written.
    EXPECT_TRUE(file.readAll().isEmpty());
}

TEST_F(WideScanExport, NoFileChosen)
{
    setRecorder(recorderWith(7, [](Recorder &) {}));
    // Rejects the file dialog that the empty path below brings up.
    ModalDialogHelper fileDialog([](QWidget *widget) { static_cast<QDialog *>(widget)->reject(); },
                                 ModalDialogHelper::ofType<QFileDialog>(), 30000);
    const Outcome outcome = run(request(QString(), true));
    EXPECT_TRUE(fileDialog.done());
    EXPECT_EQ(outcome.result, QDialog::Rejected);
    // Cancelling the choice is the user's own decision, so no box follows, even for an interactive
    // export, and the recorder is not asked for data.
    EXPECT_TRUE(outcome.boxTitle.isEmpty());
    EXPECT_TRUE(outcome.requestStarts.empty());
}

} // namespace
