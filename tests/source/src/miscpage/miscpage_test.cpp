// The "Misc" page against the scripted controller serving the program's
// device description: the service report from request to file, the memory
// offer, the report's file name and the service script.

#include <MiscPage/miscpage.h>

#include "melixtest/productdevice.h"
#include "testpeer/deadline.h"
#include "testpeer/modaldialoghelper.h"
#include "testpeer/unwritablefiles.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixWidgets/melixeditorbutton.h>
#include <MelixWidgets/melixlabel.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace {

using testpeer::ModalDialogHelper;

// The page waits for this parameter to turn from "#f" to "#t" after its request; the print command
// below then delivers the report's bytes as its output.
const char *const kReady = "system-service-report:ready";
const char *const kPrint = "system-service-report:print";

// What the message boxes of one action said, in order, each answered with the
// given button.
class BoxRecorder
{
public:
    // The answer is the button every box of the action gets. A box without that button is answered
    // with its first one, so a test need not know the button set of each box.
    explicit BoxRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok)
        : m_answer(answer)
    {
        // Armed on construction, because a box opened by a click blocks that click until it is
        // answered. Create the recorder before triggering the action.
        arm();
    }
    QStringList titles;
    QStringList texts;

private:
    // One helper answers one box, so a new one is needed for the next. Assigning m_helper destroys
    // the old helper together with its callback, which is why the callback queues this call
    // instead of making it directly.
    void arm()
    {
        m_helper = std::make_unique<ModalDialogHelper>(
            [this](QWidget *w) {
                auto *box = static_cast<QMessageBox *>(w);
                // Title and text are copied before the click, which ends the box.
                titles << box->windowTitle();
                texts << box->text();
                QAbstractButton *button = box->button(m_answer);
                if (!button)
                    button = box->buttons().first();
                button->click();
                // Ready for the next box of the same action.
                QMetaObject::invokeMethod(&m_context, [this] { arm(); }, Qt::QueuedConnection);
            },
            ModalDialogHelper::ofType<QMessageBox>(), 30000);
    }
    QMessageBox::StandardButton m_answer;
    // Re-arming is queued on this object, so none runs after the recorder is gone.
    QObject m_context;
    // Declared last and so destroyed first: a helper still waiting goes before the context and the
    // two string lists its callback writes to.
    std::unique_ptr<ModalDialogHelper> m_helper;
};

// Fixture with a scripted controller that has a report to give but is not ready yet. Each test
// decides whether to connect and when to make the page, and turns kReady to "#t" when the report
// should continue.
class MiscPageTest : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        // A failed ASSERT in the base class returns from its own SetUp alone, so without this
        // check the lines below would use a pool and a peer that may not exist.
        if (HasFatalFailure())
            return;
        // Both settings files lie in the temporary folder, so a test starts without a remembered
        // report folder and leaves nothing in the user's settings.
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
        product = std::make_unique<QSettings>(dir.filePath(QStringLiteral("product.ini")), QSettings::IniFormat);
        product->setValue(QStringLiteral("ProductFullName"), QStringLiteral("KYR pro"));
        product->setValue(QStringLiteral("GuiVersionMajor"), 2);
        product->setValue(QStringLiteral("GuiVersionMinor"), 3);
        product->setValue(QStringLiteral("GuiVersionPatch"), 0);
        product->setValue(QStringLiteral("GuiVersionScmRevision"), 41);
        pool->setMainSettings(settings.get());
        pool->setProductSettings(product.get());
        pool->setMainWindow(&host);
        // String values are given as the controller's literals, with their quotes. The two product
        // names contain characters that the report's file name has to drop or replace.
        peer->setValue("serial-number", "\"KYR-0042\"");
        peer->setValue("laser1:product-name", "\"DL pro (S/N 123)\"");
        peer->setValue("laser2:product-name", "\"TA:pro <x>\"");
        // Not ready at first, so that a test can look at the page while it waits.
        peer->setValue(kReady, "#f");
        peer->setCommandOutputBytes(kPrint, reportBytes());
    }

    void TearDown() override
    {
        // The page works with the pool's raw pointer, so it goes before the base class takes down
        // its part. A test may have deleted the page already; reset then does nothing.
        page.reset();
        ProductDevice::TearDown();
    }

    static std::string reportBytes()
    {
        std::string bytes;
        // Gives the values 0 to 255 once and then 0 to 43 again. The zero bytes, line ends and
        // bytes above 127 would expose a report cut at a zero or converted as text on its way to
        // the file.
        for (int i = 0; i < 300; ++i)
            bytes.push_back(static_cast<char>(i % 256));
        return bytes;
    }

    // The page inside a dialog with a Close button, as the device-configuration
    // dialog hosts it.
    void makePage(const char *model = "1:DL 2:TA")
    {
        // The button box is made before the page, so the page can find the Close button in its
        // host. The host owns the box; the member is a plain pointer to it.
        buttons = new QDialogButtonBox(QDialogButtonBox::Close, &host);
        // The page has both a parent and a unique_ptr. Deleting it through the pointer takes it
        // off the host's list of children, and it is declared after the host, so it is not deleted
        // twice.
        page = std::make_unique<MiscPage>(SystemModel(QString::fromLatin1(model), {}, 3), pool.get(), &host);
    }

    // Counts exact matches of the path, arguments left aside. Zero means that the controller has
    // not executed the command so far, so a check for zero needs something that shows the time for
    // it has passed.
    int executionsOf(const std::string &path) const
    {
        int count = 0;
        for (const testpeer::Execution &execution : peer->executions())
            count += execution.path == path ? 1 : 0;
        return count;
    }

    // Answers the save dialog with a file in the temporary folder.
    std::unique_ptr<ModalDialogHelper> answerSaveDialog(const QString &name, QString *proposed)
    {
        // Captured by value below, since the helper outlives this call. The string behind proposed
        // must in turn live until the dialog has been answered.
        const QString path = dir.filePath(name);
        return std::make_unique<ModalDialogHelper>(
            [path, proposed](QWidget *w) {
                auto *dialog = static_cast<QFileDialog *>(w);
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Service Report"));
                EXPECT_EQ(dialog->nameFilters(), QStringList{"BIN (*.bin)"});
                *proposed = dialog->selectedFiles().value(0);
                // Selecting the file replaces the page's proposal, which therefore has to be read
                // first.
                dialog->selectFile(path);
                // QFileDialog declares accept() protected; through the QDialog base it can be
                // called.
                static_cast<QDialog *>(dialog)->accept();
            },
            ModalDialogHelper::ofType<QFileDialog>(), 30000);
    }

    // A service report of a ready controller saved to the path: the titles
    // of the boxes until one with the title came, their texts in *texts.
    QStringList reportTo(const QString &path, const QString &lastTitle, QStringList *texts)
    {
        // Ready is set before the click here and never pushed, so the report runs through without
        // a stop at the waiting state. Both the recorder and the save helper have to exist before
        // the click.
        connectToPeer();
        makePage();
        peer->setValue(kReady, "#t");
        BoxRecorder boxes;
        ModalDialogHelper save(
            [path](QWidget *w) {
                auto *dialog = static_cast<QFileDialog *>(w);
                dialog->selectFile(path);
                static_cast<QDialog *>(dialog)->accept();
            },
            ModalDialogHelper::ofType<QFileDialog>(), 30000);
        page->serviceReportButton()->click();
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. On a timeout the message lists the boxes that did come.
        EXPECT_TRUE(waitFor([&] { return boxes.titles.contains(lastTitle); }, testpeer::kDeadlineMs))
            << boxes.titles.join(QLatin1Char('|')).toStdString();
        // Shows that the failure came after a file had been chosen and not before the save dialog.
        EXPECT_TRUE(save.done());
        *texts = boxes.texts;
        return boxes.titles;
    }

    QTemporaryDir dir;
    QWidget host;
    QDialogButtonBox *buttons = nullptr;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<QSettings> product;
    std::unique_ptr<MiscPage> page;
};

TEST_F(MiscPageTest, FormAndHostButton)
{
    // No connection is made: the form, its properties and the host's button are there without a
    // controller.
    makePage();
    EXPECT_EQ(page->objectName(), QStringLiteral("MiscPage"));
    EXPECT_EQ(page->firmwareVersionLabel()->property("ParameterName").toString(), QStringLiteral("fw-ver"));
    EXPECT_EQ(page->systemSoftwareVersionLabel()->property("ParameterName").toString(), QStringLiteral("ssw-ver"));
    EXPECT_EQ(page->serviceReportButton()->objectName(), QStringLiteral("_ServiceReportButton"));
    EXPECT_EQ(page->runServiceScriptButton()->objectName(), QStringLiteral("_RunServiceScriptButton"));
    EXPECT_EQ(page->diagnosisReportButton()->objectName(), QStringLiteral("_DiagnosisReportButton"));
    EXPECT_EQ(page->systemSummaryButton()->property("ReadCommand").toString(), QStringLiteral("system-summary"));
    EXPECT_TRUE(page->systemSummaryButton()->property("CanExportFile").toBool());
    EXPECT_EQ(page->hostRejectButton(), buttons->button(QDialogButtonBox::Close));
    // No diagnosis windows registered: the button stays hidden.
    EXPECT_TRUE(page->diagnosisReportButton()->isHidden());
}

TEST_F(MiscPageTest, ReportFromRequestToFileByteForByte)
{
    connectToPeer();
    makePage();
    BoxRecorder boxes;
    page->serviceReportButton()->click();
    // Checked without waiting: the request has been executed by the time click() returns, while
    // add-info below is waited for.
    ASSERT_EQ(executionsOf("system-service-report:request"), 1);
    EXPECT_FALSE(page->serviceReportButton()->isEnabled());
    EXPECT_FALSE(page->hostRejectButton()->isEnabled()) << "the dialog cannot be closed while waiting";
    ASSERT_TRUE(waitFor([&] { return executionsOf("system-service-report:add-info") == 1; }));
    for (const testpeer::Execution &execution : peer->executions()) {
        if (execution.path == "system-service-report:add-info") {
            // The info names the program and joins the four version settings 2, 3, 0 and 41 with
            // dots.
            EXPECT_EQ(execution.arguments, "\"MELIX KYR pro 2.3.0.41\"");
        }
    }
    EXPECT_EQ(executionsOf(kPrint), 0) << "no print before the report is ready";

    QString proposed;
    // The helper is in place before the controller turns ready, because the save dialog opens
    // within the waitFor below and would otherwise stay unanswered.
    const auto save = answerSaveDialog(QStringLiteral("report.bin"), &proposed);
    peer->setValue(kReady, "#t");
    // Setting the value changes what the controller answers; the push is what tells the waiting
    // page about it.
    peer->push(kReady);
    ASSERT_TRUE(waitFor([&] { return boxes.titles.contains(QStringLiteral("File saved")); }, testpeer::kDeadlineMs))
        << boxes.titles.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(executionsOf(kPrint), 1);
    EXPECT_TRUE(page->serviceReportButton()->isEnabled());
    EXPECT_TRUE(page->hostRejectButton()->isEnabled());
    // Nothing may be left waiting after the report, or the host's button could be blocked again
    // later.
    EXPECT_EQ(page->waitingRequests(), 0);

    const QString path = dir.filePath(QStringLiteral("report.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), reportBytes());
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("Successfully saved service report to file '%1'").arg(path));
    // The folder is remembered, not the file: the value is the temporary folder's path without
    // "report.bin".
    EXPECT_EQ(settings->value(QStringLiteral("DeviceControlBuild/PathServiceReport")).toString(), dir.path());
    // The proposal: the name rules, in the folder of before (none yet).
    const QRegularExpression name(QStringLiteral(
        "Service_report_KYR-0042\\+DL_pro_123\\+TA.pro__x__\\d{6}_\\d\\d-\\d\\d-\\d\\d\\.bin$"));
    EXPECT_TRUE(name.match(proposed).hasMatch()) << proposed.toStdString();
}

// A report that cannot be written is reported as such: never "File saved".
TEST_F(MiscPageTest, AReportThatCannotBeWrittenIsNeverReportedSaved)
{
    // This path can be opened but takes no data, so the error appears on writing. That makes the
    // title "Cannot write file" and not the "Cannot open file" of the next test.
    const QString path = testpeer::fullDevicePath();
    QStringList texts;
    const QStringList titles = reportTo(path, QStringLiteral("Cannot write file"), &texts);
    EXPECT_FALSE(titles.contains(QStringLiteral("File saved"))) << titles.join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), QStringLiteral("Cannot write file %1: %2").arg(path, qt_error_string(ENOSPC)));
}

TEST_F(MiscPageTest, AReportForAFolderThatTakesNoFilesIsNotSaved)
{
    // The folder object stays alive to the end of the test, since its content is looked at after
    // the report.
    testpeer::ReadOnlyFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("report.bin"));
    QStringList texts;
    const QStringList titles = reportTo(path, QStringLiteral("Cannot open file"), &texts);
    EXPECT_FALSE(titles.contains(QStringLiteral("File saved")));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), QStringLiteral("Cannot open file %1 for writing").arg(path));
    // A failed open must not leave an empty file behind either.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(MiscPageTest, RefusedRequestSaysSoAndWaitsForNothing)
{
    connectToPeer();
    makePage();
    // The controller refuses the very first command, so the page never gets to the waiting state.
    peer->script(testpeer::Verb::Exec, "system-service-report:request", testpeer::Reply::error(-7, "busy"));
    BoxRecorder boxes;
    page->serviceReportButton()->click();
    // No waitFor is needed: the box opens within click(), which returns once the recorder has
    // answered it.
    ASSERT_EQ(boxes.titles, QStringList{"Request Failure"});
    EXPECT_TRUE(boxes.texts.first().startsWith(QStringLiteral("Error while requesting service report\n\n")));
    EXPECT_TRUE(page->serviceReportButton()->isEnabled());
    EXPECT_TRUE(page->hostRejectButton()->isEnabled());
    EXPECT_EQ(executionsOf("system-service-report:add-info"), 0);
}

TEST_F(MiscPageTest, MemoryErrorWithRecordedDataOffersToClearIt)
{
    connectToPeer();
    makePage();
    // The two sizes add up to 2097152 + 1048576 = 3145728 bytes, which the offer shows as 3 MBytes
    // (3 * 1024 * 1024).
    peer->setValue("laser1:recorder:data:memory-size", "2097152");
    peer->setValue("laser2:recorder:data:memory-size", "1048576");
    // This error number, together with recorded data, leads to the offer; the test below with -13
    // gets the plain failure box.
    peer->script(testpeer::Verb::Exec, kPrint, testpeer::Reply::error(-1072, "out of memory"));
    BoxRecorder boxes(QMessageBox::Ok);
    page->serviceReportButton()->click();
    peer->setValue(kReady, "#t");
    peer->push(kReady);
    // Waiting for laser 2 and then expecting laser 1's command to be there already relies on laser
    // 1 being cleared first.
    ASSERT_TRUE(waitFor([&] { return executionsOf("laser2:recorder:data:clear-data") == 1; }, testpeer::kDeadlineMs))
        << boxes.titles.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(executionsOf("laser1:recorder:data:clear-data"), 1);
    ASSERT_FALSE(boxes.titles.isEmpty());
    // Looks at the first box, as others may follow once the data has been cleared.
    EXPECT_EQ(boxes.titles.first(), QStringLiteral("Service report failed"));
    EXPECT_EQ(boxes.texts.first(), QStringLiteral("Generation of Service Report failed.\nMaybe there is not enough "
                                                  "memory.\nClear WideScan/Recorder data (3 MBytes)?"));
    EXPECT_TRUE(page->serviceReportButton()->isEnabled());
}

TEST_F(MiscPageTest, MemoryErrorWithoutRecordedDataIsAPlainFailure)
{
    connectToPeer();
    makePage();
    // With both sizes at zero, clearing would gain nothing. The same error -1072 then gives the
    // plain failure text with number and message instead of an offer.
    peer->setValue("laser1:recorder:data:memory-size", "0");
    peer->setValue("laser2:recorder:data:memory-size", "0");
    peer->script(testpeer::Verb::Exec, kPrint, testpeer::Reply::error(-1072, "out of memory"));
    BoxRecorder boxes;
    page->serviceReportButton()->click();
    peer->setValue(kReady, "#t");
    peer->push(kReady);
    ASSERT_TRUE(waitFor([&] { return !boxes.titles.isEmpty(); }, testpeer::kDeadlineMs));
    EXPECT_EQ(boxes.titles.first(), QStringLiteral("Failure"));
    EXPECT_TRUE(boxes.texts.first().startsWith(QStringLiteral("Error while reading service report\n\nNr: -1072, Msg:")))
        << boxes.texts.first().toStdString();
}

// The failure box waits for the user in an event loop of its own: it opens
// once the delivery of the print command's result is over. Receivers
// connected after the page hear the result before the box is there; the
// page's buttons are usable again at once.
TEST_F(MiscPageTest, TheFailureBoxOpensAfterTheResultHasBeenDelivered)
{
    connectToPeer();
    makePage();
    peer->script(testpeer::Verb::Exec, kPrint, testpeer::Reply::error(-13, "invalid value"));
    BoxRecorder boxes;
    std::vector<int> boxesAtDelivery;
    std::vector<bool> buttonEnabledAtDelivery;
    // Receivers of a signal are called in the order of their connection, so this one, connected
    // after the page was made, runs when the page's own handling of the result has returned.
    QObject::connect(find<melix::NexalCommand>(QString::fromLatin1(kPrint)), &melix::NexalCommand::responseToSender,
                     page.get(), [&] {
                         boxesAtDelivery.push_back(boxes.titles.size());
                         buttonEnabledAtDelivery.push_back(page->serviceReportButton()->isEnabled());
                     });
    page->serviceReportButton()->click();
    peer->setValue(kReady, "#t");
    peer->push(kReady);
    ASSERT_TRUE(waitFor([&] { return boxes.titles.contains(QStringLiteral("Failure")); }, testpeer::kDeadlineMs));
    // A single element also proves a single delivery; the 0 says that no box had been recorded by
    // then.
    EXPECT_EQ(boxesAtDelivery, std::vector<int>{0});
    EXPECT_EQ(buttonEnabledAtDelivery, std::vector<bool>{true});
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("Error while reading service report\n\nNr: -13, Msg:invalid value"));
}

// The page deleted while the save dialog for its report waits for the user
// (its dialog closed, the program ended): the file dialog goes with it and
// nothing is written.
TEST_F(MiscPageTest, ThePageDeletedWhileTheSaveDialogIsOpen)
{
    connectToPeer();
    makePage();
    // Becomes null when the dialog is destroyed, which is how the test sees it go without touching
    // a deleted object.
    QPointer<QFileDialog> seen;
    ModalDialogHelper close(
        [&](QWidget *w) {
            seen = static_cast<QFileDialog *>(w);
            // Deletes the page from inside the dialog's own event loop, so the page's code that
            // opened the dialog must not use the page once that loop has returned.
            page.reset();
        },
        ModalDialogHelper::ofType<QFileDialog>(), 30000);
    page->serviceReportButton()->click();
    peer->setValue(kReady, "#t");
    peer->push(kReady);
    ASSERT_TRUE(waitFor([&] { return close.done(); }, testpeer::kDeadlineMs));
    EXPECT_TRUE(seen.isNull());
    // A modal dialog left behind would block the input of the program's other windows.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.bin")}, QDir::Files).isEmpty());
}

// The page deleted while the offer to clear recorded data waits for the
// answer: the answer clears nothing, and nothing of the page is touched.
TEST_F(MiscPageTest, ThePageDeletedWhileTheOfferToClearIsOpen)
{
    connectToPeer();
    makePage();
    // Recorded data on one laser is enough to bring up the offer.
    peer->setValue("laser1:recorder:data:memory-size", "2097152");
    peer->script(testpeer::Verb::Exec, kPrint, testpeer::Reply::error(-1072, "out of memory"));
    ModalDialogHelper answer(
        [&](QWidget *w) {
            // The page goes first and the box is answered afterwards with the button that would
            // normally clear the data.
            page.reset();
            static_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
        },
        [](QWidget *w) { return w->windowTitle() == QStringLiteral("Service report failed"); }, 30000);
    page->serviceReportButton()->click();
    peer->setValue(kReady, "#t");
    peer->push(kReady);
    ASSERT_TRUE(waitFor([&] { return answer.done(); }, testpeer::kDeadlineMs));
    // A command still on its way would also count as zero, so the command line has to settle
    // before the two checks mean anything.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(executionsOf("laser1:recorder:data:clear-data"), 0);
    EXPECT_EQ(executionsOf("laser2:recorder:data:clear-data"), 0);
}

struct FileNameCase
{
    // The plain name as the device holds it; the loop below turns it into a controller literal.
    const char *productName;
    const char *expectedPart;
};

TEST_F(MiscPageTest, ReportFileNameRules)
{
    connectToPeer();
    // With a single laser the name has a single product part after the "+", so each case can be
    // compared as a prefix.
    makePage("1:DL");
    const FileNameCase cases[] = {
        {"DL pro (S/N 123)", "DL_pro_123"},
        {"A (B)", "A_B"},
        {"S/N 7", "7"},
        {"x:y*z?", "x.y_z_"},
        {"a\\\"b|c", "a__b_c"},
    };
    for (const FileNameCase &c : cases) {
        std::string literal = "\"";
        // Quotes and backslashes need a backslash inside a controller literal. The last case,
        // a\"b|c, is sent as "a\\\"b|c"; in the file name the backslash, the quote and the bar
        // each become an underscore, which gives a__b_c.
        for (const char *p = c.productName; *p; ++p) {
            if (*p == '"' || *p == '\\')
                literal.push_back('\\');
            literal.push_back(*p);
        }
        literal.push_back('"');
        peer->setValue("laser1:product-name", literal);
        // The product name is read anew on each call, so one page serves all the cases.
        const QString name = page->reportFileName(QStringLiteral("Service_report"));
        const QString expected = QStringLiteral("Service_report_KYR-0042+") + QString::fromLatin1(c.expectedPart) + "_";
        EXPECT_TRUE(name.startsWith(expected)) << c.productName << " gave " << name.toStdString();
        // Date and time end the name here; the ".bin" seen in the save dialog's proposal is not
        // part of this result.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("_\\d{6}_\\d\\d-\\d\\d-\\d\\d$")).match(name).hasMatch());
    }

    // When neither value can be read, a name is still built: the product's full name with
    // "SN-Error" stands for the serial number and "Laser1ProductNameError" for the laser.
    peer->script(testpeer::Verb::ParamRef, "serial-number", testpeer::Reply::error(-10, "not readable"));
    peer->script(testpeer::Verb::ParamRef, "laser1:product-name", testpeer::Reply::error(-10, "not readable"));
    EXPECT_TRUE(page->reportFileName(QStringLiteral("P"))
                    .startsWith(QStringLiteral("P_KYR_pro_SN-Error+Laser1ProductNameError_")));
}

// Runs script files through the page's button and reads back what the controller received as
// input. Tests that expect a script to run raise the user level to 1 first.
class ServiceScript : public MiscPageTest
{
protected:
    // Chooses the file in the open dialog and returns the boxes' titles (and
    // their texts in texts).
    QStringList run(const QString &fileName, const QByteArray &content, QStringList *texts = nullptr)
    {
        const QString path = dir.filePath(fileName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closed before the click, so that the content is on disk when the page reads it.
        file.close();
        ModalDialogHelper choose(
            [path](QWidget *w) {
                auto *dialog = static_cast<QFileDialog *>(w);
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose a service script file"));
                dialog->selectFile(path);
                static_cast<QDialog *>(dialog)->accept();
            },
            ModalDialogHelper::ofType<QFileDialog>());
        BoxRecorder boxes;
        // Returns after the file dialog and the result box have been answered, so the titles are
        // complete without a wait.
        page->runServiceScriptButton()->click();
        EXPECT_TRUE(choose.done());
        if (texts)
            *texts = boxes.texts;
        return boxes.titles;
    }

    // Gives the input of the latest script. An empty result can mean an empty script or none at
    // all, so check the number of executions as well.
    std::string lastScriptInput() const
    {
        std::string input;
        for (const testpeer::Execution &execution : peer->executions()) {
            if (execution.path == "service-script")
                input = execution.input;
        }
        return input;
    }
};

TEST_F(ServiceScript, Base64FilesAreDecodedWhateverTheCase)
{
    connectToPeer();
    // Without this level the controller refuses the command, as RefusedScriptSaysWhy shows.
    ASSERT_EQ(system->changeUserLevel(1, QString()).code(), 0);
    makePage();
    // A script file carries the line that ends the controller's text input.
    EXPECT_EQ(run(QStringLiteral("fix.BASE64"), QByteArray("(display \"hi\")\n#\n").toBase64()),
              QStringList{"Service Script"});
    // The final "#" line ends the input and is not part of it, so it is missing here.
    EXPECT_EQ(lastScriptInput(), "(display \"hi\")\n");
    EXPECT_EQ(run(QStringLiteral("plain.txt"), QByteArray("(plain)\n#\n")), QStringList{"Service Script"});
    EXPECT_EQ(lastScriptInput(), "(plain)\n");
}

// A script whose last line is not "#" would keep the controller reading
// input until the command times out: it is refused before anything is sent.
TEST_F(ServiceScript, AScriptWithoutItsFinalHashLineIsRefusedBeforeSending)
{
    connectToPeer();
    ASSERT_EQ(system->changeUserLevel(1, QString()).code(), 0);
    makePage();
    // Each entry comes close to a valid ending and breaks one condition: the last line must be "#"
    // alone and must have its line feed.
    const struct
    {
        const char *name;
        QByteArray content;
    } refused[] = {
        {"no line \"#\"", "(display \"hi\")\n"},
        {"\"#\" without its line feed", "(display \"hi\")\n#"},
        {"an empty line after \"#\"", "(display \"hi\")\n#\n\n"},
        {"\"#\" not alone on its line", "(display \"hi\")\n# \n"},
        {"\"#\" ending a line", "(display \"#\")#\n"},
        {"an empty file", ""},
    };
    // Every content goes through twice, as plain text and as base64, so the check has to look at
    // the decoded script and not at the file's bytes.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        QStringList texts;
        EXPECT_EQ(run(QStringLiteral("refused.txt"), c.content, &texts), QStringList{"Service Script Failure"});
        EXPECT_EQ(texts, QStringList{"Could not execute service script\n\nThe script must end with a line \"#\"."});
        // Decoded from base64 first.
        EXPECT_EQ(run(QStringLiteral("refused.base64"), c.content.toBase64(), &texts),
                  QStringList{"Service Script Failure"});
    }
    // Lets a command that was sent by mistake reach the controller before the count is taken as
    // proof that none was.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(executionsOf("service-script"), 0);

    // "#" with a carriage return before its line feed, and "#" alone.
    EXPECT_EQ(run(QStringLiteral("crlf.txt"), QByteArray("(x)\r\n#\r\n")), QStringList{"Service Script"});
    // The carriage return is accepted on the "#" line and kept in the lines before it.
    EXPECT_EQ(lastScriptInput(), "(x)\r\n");
    EXPECT_EQ(run(QStringLiteral("hash.txt"), QByteArray("#\n")), QStringList{"Service Script"});
    EXPECT_EQ(lastScriptInput(), "");
    // Two executions show that the empty input above came from a script that did run, and that
    // none of the refused ones was sent later.
    EXPECT_EQ(executionsOf("service-script"), 2);
}

TEST_F(ServiceScript, RefusedScriptSaysWhy)
{
    // The user level is left unchanged on purpose; the script itself is well formed, so the
    // failure comes from the controller and not from the check of the last line.
    connectToPeer();
    makePage();
    // At the connection's own level the controller refuses the command.
    EXPECT_EQ(run(QStringLiteral("fix.base64"), QByteArray("x\n#\n").toBase64()),
              QStringList{"Service Script Failure"});
}

TEST_F(ServiceScript, NotConnectedRunsNothing)
{
    makePage();
    BoxRecorder boxes;
    // No helper for a file dialog is set up: the "Not connected" box has to come before the user
    // is asked for a file.
    page->runServiceScriptButton()->click();
    EXPECT_EQ(boxes.titles, QStringList{"Not connected"});
    EXPECT_TRUE(peer->executions().empty());
}

} // namespace
