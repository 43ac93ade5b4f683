// The diagnosis report against the scripted controller serving the product's
// description: the scope rule, the run from start to the saved file, the scan
// controls and the proposed file names.

#include <Diagnosis/diagnosisreportwidget.h>

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixspinbox.h>
#include <SignalDisplay/scopeenginescontrol.h>

#include "melixtest/productdevice.h"
#include "testpeer/deadline.h"
#include "testpeer/modaldialoghelper.h"
#include "testpeer/unwritablefiles.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The number before the colon in the model string is the key of the head, so "1:OPO" is found by
// value(1). A string that names no head 1 would give a default-constructed LaserModel instead of a
// failure.
LaserModel laserOf(const QString &model)
{
    return SystemModel(model, QMap<int, bool>(), 0).lasers().value(1);
}

// Answers every modal dialog: file dialogs with the given path (or cancel),
// message boxes with the given button; records what it saw.
struct Answerer
{
    // An empty path stands for a user who cancels the file dialog.
    QString savePath;
    // If the box does not have this button, its first button is clicked instead.
    QMessageBox::StandardButton boxButton = QMessageBox::Ok;
    QStringList titles;
    QStringList texts;
    QTimer timer;

    Answerer()
    {
        // A zero interval makes the timer fire whenever an event loop is idle, including the
        // nested loop of an open modal dialog. That is how an answer gets in while the click that
        // opened the dialog has not returned yet.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            // A dialog that is not visible yet is left for a later tick. The property marks one
            // that was already handled, so a dialog that takes more than one tick to close is
            // neither recorded nor answered twice.
            if (!w || !w->isVisible() || w->property("answered").toBool())
                return;
            w->setProperty("answered", true);
            titles << w->windowTitle();
            if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
                // File dialogs have no text to record; the empty entry keeps titles and texts at
                // the same index.
                texts << QString();
                if (savePath.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(savePath);
                    // QFileDialog::accept() is protected, while QDialog::accept() is public and
                    // virtual. The call through the base type compiles and still runs the file
                    // dialog's own accept.
                    static_cast<QDialog *>(dialog)->accept();
                }
            } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
                texts << box->text();
                QAbstractButton *button = box->button(boxButton);
                // Without this fallback a box that lacks the chosen button would stay open and its
                // modal loop would hold up the test.
                if (!button)
                    button = box->buttons().value(0);
                button->click();
            }
        });
        // Answering begins with construction, so an Answerer must exist before the click that may
        // open a dialog, and it goes on until it leaves scope.
        timer.start();
    }
};

// Gives each test a controller at user level 0 and main settings in an INI file of its own. The
// file lies in a temporary directory, so a test can read back what the widget stored and nothing
// carries over to the next test.
class DiagnosisReportTest : public melixtest::ProductDevice
{
protected:
    testpeer::ControllerOptions controllerOptions() const override
    {
        testpeer::ControllerOptions options;
        options.initialUserLevel = 0;
        return options;
    }

    void SetUp() override
    {
        // The base set-up comes first because the pool, which belongs to the base fixture, is used
        // at the end of this function.
        ProductDevice::SetUp();
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("main.ini")),
                                               QSettings::IniFormat);
        pool->setMainSettings(settings.get());
    }

    void TearDown() override
    {
        // The pool was handed a bare pointer to the settings, so it is withdrawn before the object
        // is destroyed. The reset also comes while the temporary directory still exists, because
        // QSettings may write its file on destruction.
        pool->setMainSettings(nullptr);
        settings.reset();
        ProductDevice::TearDown();
    }

    template <typename T>
    T *child(QWidget &w, const char *name)
    {
        // Gives null if no child has both this object name and this type. The tests dereference
        // the result directly, so a renamed child shows as a crash and not as a failed
        // expectation.
        return w.findChild<T *>(QString::fromLatin1(name));
    }

    // The device layer sends each next "(add" from the event loop, so this
    // waits with the event loop running rather than in the controller's wait.
    bool waitForSubscription(const std::string &path) const
    {
        return waitFor([&] { return peer->waitForSubscription(path, 0ms); });
    }

    int executions(const std::string &path) const
    {
        // The count covers everything the controller has recorded for this path so far, not just
        // what came since the last call. Tests with several rows must therefore compare against a
        // running total.
        int n = 0;
        for (const testpeer::Execution &e : peer->executions())
            n += e.path == path;
        return n;
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
};

// Each row builds a fresh widget for one head type, clicks the report button and checks both
// sides: whether the start command reached the controller, and which advice the user reads. The
// two DL rows differ in nothing but the scope dialog in the pool, which changes the wording of the
// advice.
TEST_F(DiagnosisReportTest, ScopeRule)
{
    connectToPeer();
    struct Case
    {
        const char *model;
        bool dialogInPool;
        bool started;
        const char *advice;
    };
    const Case cases[] = {
        {"1:DL-SHG", false, true, ""},
        {"1:OPO", false, true, ""},
        {"1:DL-Vantrope", false, true, ""},
        {"1:DL", false, false, "Diagnosis requires a scope. Use 'Parameters' to assign one."},
        {"1:DL", true, false, "Diagnosis requires a scope. Assign one to this laser head."},
    };
    // Running total to match executions(): the first three rows raise it to 3, and it must still
    // be 3 after both DL rows.
    int starts = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        std::unique_ptr<ScopeEnginesControl> scopes;
        if (c.dialogInPool) {
            scopes = std::make_unique<ScopeEnginesControl>(pool.get());
            pool->addResource(scopes.get(), ScopeEnginesControl::ResourceId);
        }
        DiagnosisReportWidget widget(pool.get(), laserOf(QString::fromLatin1(c.model)));
        Answerer answers; // nothing is expected to ask
        child<QPushButton>(widget, "generateReportButton")->click();
        if (c.started)
            ++starts;
        // Waits until the traffic is through before counting; otherwise a start sent by mistake
        // could arrive after the check and go unnoticed.
        ASSERT_TRUE(commandLineSettled());
        EXPECT_EQ(executions("laser1:diagnosis:start"), starts);
        EXPECT_EQ(child<QLabel>(widget, "userAdviceText")->text(),
                  c.started ? QStringLiteral("Please wait. Preparing report.")
                            : QString::fromLatin1(c.advice));
        EXPECT_TRUE(answers.titles.isEmpty());
        // The pool holds a bare pointer to the dialog, so the entry is cleared before the dialog
        // is destroyed at the end of this round. The widget, declared later, is destroyed before
        // the dialog.
        if (scopes)
            pool->addResource(nullptr, ScopeEnginesControl::ResourceId);
    }
}

// The controller answers the start command with error -13. The widget has to show one box and
// return to its idle state, so that the user can try again or close it.
TEST_F(DiagnosisReportTest, RefusedStartGivesRequestFailureAndStaysUsable)
{
    connectToPeer();
    peer->script(testpeer::Verb::Exec, "laser1:diagnosis:start",
                 testpeer::Reply::error(-13, "invalid value"));
    DiagnosisReportWidget widget(pool.get(), laserOf(QStringLiteral("1:OPO")));
    Answerer answers;
    child<QPushButton>(widget, "generateReportButton")->click();
    // Compared straight after the click, without waiting: the refusal is reported, and its box
    // answered, before click() returns. Comparing the whole list also rules out a second dialog.
    ASSERT_EQ(answers.titles, QStringList{QStringLiteral("Request Failure")});
    EXPECT_TRUE(answers.texts.first().startsWith(
        QStringLiteral("Error while requesting diagnosis\n\nErrorNr.: -13 - ErrorMsg.: ")))
        << answers.texts.first().toStdString();
    EXPECT_TRUE(child<QPushButton>(widget, "generateReportButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(widget, "closeButton")->isEnabled());
    // A maximum of 100 is the idle bar. During a run the maximum is 0, which Qt draws as a busy
    // indicator.
    EXPECT_EQ(child<QProgressBar>(widget, "progressBar")->maximum(), 100);
}

// Follows one run from the click through the ready signal to the saved file. The report is binary,
// and the ready value is pushed twice to show that the repeat neither prints nor saves again.
TEST_F(DiagnosisReportTest, ReadyTwicePrintsOnceAndSavesTheBytesUnchanged)
{
    connectToPeer();
    // The length is given because the data contains zero bytes; without it the array would end
    // after "BIN". The NULs, the 0xff and the mixed line ends would expose a conversion to text on
    // the way to the file.
    QByteArray report("BIN\0\x01\xff\r\n report \n\0end", 21);
    peer->setCommandOutputBytes("laser1:diagnosis:print-result", report.toStdString());
    // In manual mode the test decides when a value goes out, so the running state can be checked
    // before the report becomes ready.
    peer->setPushMode(testpeer::PushMode::Manual);
    DiagnosisReportWidget widget(pool.get(), laserOf(QStringLiteral("1:OPO")));
    Answerer answers;
    const QString target = dir.filePath(QStringLiteral("reports/out.bin"));
    // The folder must exist before the file dialog is answered with a path inside it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    answers.savePath = target;

    child<QPushButton>(widget, "generateReportButton")->click();
    // From here to the ready push the run is pending: the bar is busy, and both buttons and the
    // group box are locked.
    EXPECT_EQ(child<QProgressBar>(widget, "progressBar")->maximum(), 0);
    EXPECT_FALSE(child<QPushButton>(widget, "generateReportButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(widget, "closeButton")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(widget, "melix_groupbox")->isEnabled());

    // A response naming another sender changes nothing.
    QObject other;
    widget.systemReportPrintResponse(QVariant(), melix::NexalRequestError(), &other);
    EXPECT_EQ(child<QProgressBar>(widget, "progressBar")->maximum(), 0);

    // A push before the widget has subscribed would reach nobody, and the run would never go on.
    ASSERT_TRUE(waitForSubscription("laser1:diagnosis:ready"));
    peer->setValue("laser1:diagnosis:ready", "#t");
    // The value is the same both times. The second push tests that a run which has already asked
    // for its report ignores a further ready.
    peer->push("laser1:diagnosis:ready");
    peer->push("laser1:diagnosis:ready");
    ASSERT_TRUE(waitFor([&] { return answers.titles.contains(QStringLiteral("File saved")); }));
    // Gives a second print command, if one had been sent, time to arrive before the count is
    // taken.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(executions("laser1:diagnosis:print-result"), 1);

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Both sides are raw bytes, as the file is opened without the Text flag, so an altered "\r\n"
    // would be seen.
    EXPECT_EQ(file.readAll(), report);
    EXPECT_EQ(answers.texts.last(),
              QStringLiteral("Successfully saved Diagnosis report to file '%1'").arg(target));
    EXPECT_TRUE(child<QPushButton>(widget, "generateReportButton")->isEnabled());
    EXPECT_EQ(child<QProgressBar>(widget, "progressBar")->maximum(), 100);

    // The directory is in the main settings at once, as plain INI.
    QFile ini(dir.filePath(QStringLiteral("main.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Read from disk while the QSettings object is still alive, so the entry must have been
    // written out already and not on destruction. For a target ending in "reports/out.bin" the
    // stored value is the folder that ends in "reports".
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[DeviceControlBuild]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PathDiagnosisReport=") + QFileInfo(target).absolutePath()))
        << text.toStdString();
}

// The file dialog is accepted with the name of an existing file, then the question about
// overwriting is answered with Cancel. The run has to end there, with the old content in place.
TEST_F(DiagnosisReportTest, CancelOnOverwriteKeepsTheOldFile)
{
    connectToPeer();
    peer->setCommandOutputBytes("laser1:diagnosis:print-result", "new report");
    // Ready is true before the widget exists, so this test needs no push of its own to reach the
    // print step.
    peer->setValue("laser1:diagnosis:ready", "#t");
    const QString target = dir.filePath(QStringLiteral("old.bin"));
    {
        // The inner scope closes the file, so its content is on disk before the widget looks at
        // the name.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    DiagnosisReportWidget widget(pool.get(), laserOf(QStringLiteral("1:OPO")));
    Answerer answers;
    answers.savePath = target;
    answers.boxButton = QMessageBox::Cancel;
    child<QPushButton>(widget, "generateReportButton")->click();
    ASSERT_TRUE(waitFor([&] { return answers.titles.contains(QStringLiteral("Overwrite file?")); }));
    // The title is recorded before the box is clicked, so the end of the run has to be awaited
    // separately. The enabled button is the sign for it.
    ASSERT_TRUE(waitFor([&] { return child<QPushButton>(widget, "generateReportButton")->isEnabled(); }));
    EXPECT_EQ(answers.texts.last(),
              QStringLiteral("The file %1 already exists, do you want to overwrite it?").arg(target));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
    EXPECT_FALSE(answers.titles.contains(QStringLiteral("File saved")));
}

// A report that cannot be written leaves an earlier file of the name as it
// was, and never says "File saved".
TEST_F(DiagnosisReportTest, AReportThatCannotBeWrittenKeepsTheOldFile)
{
    connectToPeer();
    // 4096 bytes are far more than the 64 byte limit of the second row, while the earlier file
    // with its 14 bytes fits below it.
    peer->setCommandOutputBytes("laser1:diagnosis:print-result", std::string(4096, 'n'));
    peer->setValue("laser1:diagnosis:ready", "#t");
    testpeer::ReadOnlyFolder folder;
    ASSERT_TRUE(folder.putFile(QStringLiteral("old.bin"), "old report"));
    ASSERT_TRUE(folder.isValid());
    const QString earlier = dir.filePath(QStringLiteral("earlier.bin"));
    {
        QFile old(earlier);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier report");
    }
    struct Case
    {
        QString path;
        rlim_t sizeLimit; // 0: none
        QString title;
        QString text;
        QByteArray kept;
    };
    // The rows fail at different steps. In the first the folder does not let the file be opened
    // for writing; in the second opening works and the write itself runs into the size limit. The
    // system's own text for EFBIG is used, so the expectation does not depend on its wording.
    const Case cases[] = {
        {folder.filePath(QStringLiteral("old.bin")), 0, QStringLiteral("Cannot open file"),
         QStringLiteral("Cannot open file %1 for writing").arg(folder.filePath(QStringLiteral("old.bin"))),
         "old report"},
        {earlier, 64, QStringLiteral("Cannot write file"),
         QStringLiteral("Cannot write file %1: %2").arg(earlier, qt_error_string(EFBIG)), "earlier report"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        DiagnosisReportWidget widget(pool.get(), laserOf(QStringLiteral("1:OPO")));
        Answerer answers;
        answers.savePath = c.path;
        // Carries the outcome out of the limited scope, so the assertion that may print a message
        // runs after the limit is lifted.
        bool reported = false;
        {
            // Nothing is printed while the limit holds: the test's output may
            // itself go to a file.
            std::unique_ptr<testpeer::FileSizeLimit> limit;
            if (c.sizeLimit)
                limit = std::make_unique<testpeer::FileSizeLimit>(c.sizeLimit);
            child<QPushButton>(widget, "generateReportButton")->click();
            reported = waitFor([&] { return answers.titles.contains(c.title); });
        }
        ASSERT_TRUE(reported) << answers.titles.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(answers.texts.last(), c.text);
        EXPECT_FALSE(answers.titles.contains(QStringLiteral("File saved")));
        QFile file(c.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.kept);
        // The title is seen before the run is over. Waiting for the button lets the widget finish
        // before it and the answerer are destroyed at the end of the round.
        ASSERT_TRUE(waitFor([&] { return child<QPushButton>(widget, "generateReportButton")->isEnabled(); }));
    }
}

// Checks the proposed name in four situations: no pool, a pool without the parameters, values read
// from the controller, and reads that failed. The name is the given prefix, the serial number, a
// plus sign, the product name and a time stamp.
TEST_F(DiagnosisReportTest, FileNames)
{
    // Matches an ending such as "_250131_14-05-09". The colon is not used between the last three
    // groups, and the anchor makes sure that nothing follows the stamp.
    const QRegularExpression time(QStringLiteral("_\\d{6}_\\d{2}-\\d{2}-\\d{2}$"));
    const LaserModel laser = laserOf(QStringLiteral("1:OPO"));
    EXPECT_EQ(diagnosisReportFileName(nullptr, laser, QStringLiteral("Diagnosis_report")), QString());

    // With a pool that has neither parameter, both parts take their "Unknown" wording; a failed
    // read gives "Error" instead, as checked at the end of this test.
    melix::ResourcePool empty;
    const QString unknown = diagnosisReportFileName(&empty, laser, QStringLiteral("Diagnosis_report"));
    EXPECT_TRUE(unknown.startsWith(
        QStringLiteral("Diagnosis_report_KYR_pro_SN-Unknown+Laser1ProductNameUnknown_")))
        << unknown.toStdString();
    EXPECT_TRUE(time.match(unknown).hasMatch()) << unknown.toStdString();

    struct Case
    {
        const char *serial;
        const char *product;
        const char *expected;
    };
    const Case cases[] = {
        {"\"SN 0001\"", "\"Head A (S/N 7)\"", "Diagnosis_report_SN_0001+Head_A__7"},
        {"\"a<b>c|d\"", "\"x/y\\\\z?*\"", "Diagnosis_report_a_b_c_d+x_y_z__"},
        {"\"KYR:1\"", "\"DL pro\"", "Diagnosis_report_KYR:1+DL_pro"},
    };
    connectToPeer();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        peer->setValue("serial-number", c.serial);
        peer->setValue("laser1:product-name", c.product);
        auto *serial = find<melix::NexalStringParameter>(QStringLiteral("serial-number"));
        auto *product = find<melix::NexalStringParameter>(QStringLiteral("laser1:product-name"));
        // The spies are set up before the queries so that neither answer can be missed.
        QSignalSpy serialArrived(serial, qOverload<QString>(&melix::NexalStringParameter::valueChanged));
        QSignalSpy productArrived(product, qOverload<QString>(&melix::NexalStringParameter::valueChanged));
        serial->query();
        product->query();
        // Both answers must be in before the name is built, because it is made from the values the
        // parameters hold at that moment.
        ASSERT_TRUE(waitFor([&] { return !serialArrived.isEmpty() && !productArrived.isEmpty(); }));
        const QString name = diagnosisReportFileName(pool.get(), laser, QStringLiteral("Diagnosis_report"));
        // The underscore added to the expected text pins the end of the product name; extra
        // characters after it would fail the check.
        EXPECT_TRUE(name.startsWith(QString::fromLatin1(c.expected) + QLatin1Char('_'))) << name.toStdString();
        EXPECT_TRUE(time.match(name).hasMatch()) << name.toStdString();
    }

    // A cached read that failed.
    peer->script(testpeer::Verb::ParamRef, "serial-number", testpeer::Reply::error(-10, "parameter not readable"));
    peer->script(testpeer::Verb::ParamRef, "laser1:product-name", testpeer::Reply::error(-10, "parameter not readable"));
    auto *serial = find<melix::NexalStringParameter>(QStringLiteral("serial-number"));
    auto *product = find<melix::NexalStringParameter>(QStringLiteral("laser1:product-name"));
    // This overload carries the request error along with the value, so it is the one to watch for
    // an answer that brings no usable string.
    QSignalSpy failed(serial, qOverload<QVariant, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                                  &melix::NexalParameter::valueChanged));
    QSignalSpy failed2(product, qOverload<QVariant, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                                    &melix::NexalParameter::valueChanged));
    serial->query();
    product->query();
    ASSERT_TRUE(waitFor([&] { return !failed.isEmpty() && !failed2.isEmpty(); }));
    const QString name = diagnosisReportFileName(pool.get(), laser, QStringLiteral("Diagnosis_report"));
    EXPECT_TRUE(name.startsWith(QStringLiteral("Diagnosis_report_KYR_pro_SN-Error+Laser1ProductNameError_")))
        << name.toStdString();
}

// Both scans are reported as running, then aborted by the user. Because pushes are manual, the
// controller does not take back the active state by itself, and the "aborting" texts can be
// checked without a race.
TEST_F(DiagnosisReportTest, ScanStatesProgressAndAbort)
{
    connectToPeer();
    peer->setPushMode(testpeer::PushMode::Manual);
    DiagnosisReportWidget widget(pool.get(), laserOf(QStringLiteral("1:DL")));
    widget.show();
    auto *smcAbort = child<QPushButton>(widget, "smcScanAbortButton");
    auto *mapAbort = child<QPushButton>(widget, "modeMapAbortButton");
    auto *smcInfo = child<QLabel>(widget, "smcScanUserInfo");
    auto *mapInfo = child<QLabel>(widget, "modeMapUserInfo");
    EXPECT_FALSE(smcAbort->isEnabled());
    EXPECT_FALSE(mapAbort->isEnabled());

    // All four subscriptions must stand before the first push, or one of the values would be lost.
    for (const char *path : {"laser1:diagnosis:smc-scan:active", "laser1:diagnosis:smc-scan:progress",
                             "laser1:diagnosis:mode-map:active", "laser1:diagnosis:mode-map:progress"})
        ASSERT_TRUE(waitForSubscription(path)) << path;
    peer->setValue("laser1:diagnosis:smc-scan:active", "#t");
    peer->setValue("laser1:diagnosis:smc-scan:progress", "42");
    peer->setValue("laser1:diagnosis:mode-map:active", "#t");
    peer->setValue("laser1:diagnosis:mode-map:progress", "7");
    for (const char *path : {"laser1:diagnosis:smc-scan:active", "laser1:diagnosis:smc-scan:progress",
                             "laser1:diagnosis:mode-map:active", "laser1:diagnosis:mode-map:progress"})
        peer->push(path);
    // The number is not padded to a fixed width: two blanks stand before both 42 and 7, giving "[
    // 42%]" and "[  7%]".
    ASSERT_TRUE(waitFor([&] {
        return smcInfo->text() == QStringLiteral("2D SMC Scan in progress...[  42%]")
            && mapInfo->text() == QStringLiteral("Mode map in progress...[  7%]");
    }));
    ASSERT_TRUE(waitFor([&] { return smcAbort->isEnabled() && mapAbort->isEnabled(); }));
    // The scan settings are locked while a scan is active.
    EXPECT_FALSE(child<QWidget>(widget, "currentStepSpinbox")->isEnabled());
    EXPECT_FALSE(child<QWidget>(widget, "voltageStepSpinbox")->isEnabled());
    EXPECT_FALSE(child<QWidget>(widget, "settleTimeSpinbox")->isEnabled());
    // The texts show while a scan runs; their groups follow the options, which are off here.
    EXPECT_TRUE(smcInfo->isVisibleTo(child<QWidget>(widget, "smcScanControlGroupbox")));
    // isVisibleTo asks whether the label would show if its group did, so the hidden group does not
    // spoil the check.
    EXPECT_TRUE(mapInfo->isVisibleTo(child<QWidget>(widget, "modeMapControlGroupbox")));

    // The button locks and the text changes within the click itself, before the controller has
    // answered. The lock keeps a second click from sending another abort.
    smcAbort->click();
    EXPECT_FALSE(smcAbort->isEnabled());
    EXPECT_EQ(smcInfo->text(), QStringLiteral("2D SMC Scan aborting..."));
    mapAbort->click();
    EXPECT_FALSE(mapAbort->isEnabled());
    EXPECT_EQ(mapInfo->text(), QStringLiteral("Mode map aborting..."));
    // Waiting for "at least one" lets a duplicate abort end the wait too; the exact counts after
    // the traffic has settled then report it.
    ASSERT_TRUE(waitFor([&] {
        return executions("laser1:diagnosis:smc-scan:abort") >= 1 && executions("laser1:diagnosis:mode-map:abort") >= 1;
    }));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(executions("laser1:diagnosis:smc-scan:abort"), 1);
    EXPECT_EQ(executions("laser1:diagnosis:mode-map:abort"), 1);
}

// The scan controls take the controller's option and activity as reads of
// them arrive, without waiting for them: unchanged until then. Both scans
// (the 2D SMC scan and the mode map) have such controls.
TEST_F(DiagnosisReportTest, ScanControlsFollowTheirReadsWhenTheyArrive)
{
    struct ScanCase
    {
        const char *option;
        const char *active;
        const char *group;
        const char *abort;
    };
    for (const ScanCase &c :
         {ScanCase{"laser1:diagnosis:options:smc-scan", "laser1:diagnosis:smc-scan:active", "smcScanControlGroupbox",
                   "smcScanAbortButton"},
          ScanCase{"laser1:diagnosis:options:mode-map", "laser1:diagnosis:mode-map:active", "modeMapControlGroupbox",
                   "modeMapAbortButton"}}) {
        SCOPED_TRACE(c.option);
        // The connection made for the first scan is kept for the second.
        if (!system->isConnected())
            connectToPeer();
        // The control groups depend on the user level as well as on the option, so level 0 has to
        // be known before the widget is built.
        ASSERT_TRUE(waitFor([&] { return system->userLevel() == 0; }));
        peer->setPushMode(testpeer::PushMode::Manual);
        peer->setValue(c.option, "#t");
        peer->setValue(c.active, "#t");
        // Holds back the answer for the option by two seconds. This leaves time to see the widget
        // in its state before the answer, and a constructor that waited for the read would show
        // up.
        peer->script(testpeer::Verb::ParamRef, c.option, testpeer::Reply::normal().after(2000ms), 1);
        DiagnosisReportWidget widget(pool.get(), laserOf(QStringLiteral("1:DL")));
        auto *group = child<QWidget>(widget, c.group);
        auto *abort = child<QPushButton>(widget, c.abort);
        // Constructed at once, before the answers.
        EXPECT_FALSE(group->isVisibleTo(&widget));
        EXPECT_FALSE(abort->isEnabled());
        // The wait has to outlast the two second delay of the option's answer.
        ASSERT_TRUE(waitFor([&] { return group->isVisibleTo(&widget) && abort->isEnabled(); }, testpeer::kDeadlineMs));
        ASSERT_TRUE(commandLineSettled());
    }
}

// Reads that fail leave the controls as for an option that is off and a scan
// that does not run.
TEST_F(DiagnosisReportTest, ScanControlsStayOffWhenTheirReadsFail)
{
    connectToPeer();
    ASSERT_TRUE(waitFor([&] { return system->userLevel() == 0; }));
    peer->setPushMode(testpeer::PushMode::Manual);
    // The values are true at the controller but the reads are refused, so controls that stay off
    // can be put down to the failed reads and not to a value of false.
    for (const char *path : {"laser1:diagnosis:options:smc-scan", "laser1:diagnosis:smc-scan:active",
                             "laser1:diagnosis:options:mode-map", "laser1:diagnosis:mode-map:active"}) {
        peer->setValue(path, "#t");
        peer->script(testpeer::Verb::ParamRef, path, testpeer::Reply::error(-10, "parameter not readable"));
    }
    DiagnosisReportWidget widget(pool.get(), laserOf(QStringLiteral("1:DL")));
    // The refusals must have arrived first. Without this wait the checks would pass merely because
    // nothing had been read yet.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_FALSE(child<QWidget>(widget, "smcScanControlGroupbox")->isVisibleTo(&widget));
    EXPECT_FALSE(child<QWidget>(widget, "modeMapControlGroupbox")->isVisibleTo(&widget));
    EXPECT_FALSE(child<QPushButton>(widget, "smcScanAbortButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(widget, "modeMapAbortButton")->isEnabled());
}

// The report's error box opens once the command's result has been
// delivered; the widget is usable again.
TEST_F(DiagnosisReportTest, AFailedPrintShowsTheFailureBox)
{
    connectToPeer();
    peer->setValue("laser1:diagnosis:ready", "#t");
    // The start succeeds and ready is true, so the run gets as far as the print command and fails
    // there. Its box has another title and text than the one for a refused start.
    peer->script(testpeer::Verb::Exec, "laser1:diagnosis:print-result", testpeer::Reply::error(-13, "invalid value"));
    DiagnosisReportWidget widget(pool.get(), laserOf(QStringLiteral("1:OPO")));
    Answerer answers;
    child<QPushButton>(widget, "generateReportButton")->click();
    ASSERT_TRUE(waitFor([&] { return answers.titles.contains(QStringLiteral("Failure")); }));
    EXPECT_EQ(answers.texts.last(), QStringLiteral("Error while reading diagnosis report\n\nNr: -13, Msg:invalid value"));
    EXPECT_TRUE(child<QPushButton>(widget, "generateReportButton")->isEnabled());
}

// The widget deleted while the file dialog for its report waits for the user
// (its window closed, the program ended): the dialog goes with it and
// nothing is written.
TEST_F(DiagnosisReportTest, TheWidgetDeletedWhileTheFileDialogIsOpen)
{
    connectToPeer();
    peer->setCommandOutputBytes("laser1:diagnosis:print-result", "report");
    peer->setValue("laser1:diagnosis:ready", "#t");
    // Held by pointer so that the timer below can destroy the widget in the middle of the run. No
    // Answerer is used here, since it would close the dialog first.
    auto widget = std::make_unique<DiagnosisReportWidget>(pool.get(), laserOf(QStringLiteral("1:OPO")));
    // A QPointer turns null when its object is deleted, which later proves that the dialog is gone
    // and not just hidden.
    QPointer<QFileDialog> seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        // The dialog is noted before the widget goes, because it is destroyed along with it.
        seen = dialog;
        widget.reset();
    });
    watch.start();
    child<QPushButton>(*widget, "generateReportButton")->click();
    ASSERT_TRUE(waitFor([&] { return !widget; }));
    EXPECT_TRUE(seen.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.bin")}, QDir::Files).isEmpty());
}

// Runs without a controller connection: the level signal is emitted by hand. Level 0 shows the two
// scan options and level 1 hides them, and calling adaptToUserlevel() directly has the same effect
// as the signal.
TEST_F(DiagnosisReportTest, ScanOptionsFollowTheUserLevel)
{
    DiagnosisReportWidget widget(pool.get(), laserOf(QStringLiteral("1:DL")));
    auto *smc = child<QWidget>(widget, "smcScanCheckbox");
    auto *map = child<QWidget>(widget, "modeMapCheckbox");
    emit system->userLevelChanged(0);
    EXPECT_TRUE(smc->isVisibleTo(&widget));
    EXPECT_TRUE(map->isVisibleTo(&widget));
    emit system->userLevelChanged(1);
    EXPECT_FALSE(smc->isVisibleTo(&widget));
    EXPECT_FALSE(map->isVisibleTo(&widget));
    widget.adaptToUserlevel(0);
    EXPECT_TRUE(smc->isVisibleTo(&widget));

    // The control groups follow the option boxes' shown values at level 0.
    auto *box = static_cast<MelixCheckBox *>(smc);
    auto *group = child<QWidget>(widget, "smcScanControlGroupbox");
    // Emitting the signal did not set the level stored in the system object. The group is expected
    // to appear only if that stored level really is 0; the hidden state below holds in either
    // case.
    if (system->userLevel() == 0) {
        box->setValueShown(true);
        EXPECT_TRUE(group->isVisibleTo(&widget));
    }
    box->setValueShown(false);
    EXPECT_FALSE(group->isVisibleTo(&widget));
    EXPECT_EQ(widget.windowTitle(), QStringLiteral("Diagnosis Report"));
    // The spy must be in place before the click, because the signal is not repeated.
    QSignalSpy closed(&widget, &DiagnosisReportWidget::closed);
    widget.show();
    child<QPushButton>(widget, "closeButton")->click();
    EXPECT_EQ(closed.count(), 1);
}

} // namespace
