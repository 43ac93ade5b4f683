// The motor calibration dialog against the scripted controller serving the
// product's device description: its evaluation, form, plot, scan flow,
// preconditions, settings and what it restores when it closes.

#include "calibrationdevicetest.h"
#include "referencefit.h"
#include "testpeer/deadline.h"

#include <MotorCalibration/motorcalibrationdialog.h>
#include <MotorCalibration/motorcalibrationpreconditions.h>
#include <MotorCalibration/motorcalibrationscanner.h>
#include <MotorCalibration/preconditioncheck.h>

#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/melixsettings.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotcurveadapter.h>
#include <Wavemeter/wavemeterdevice.h>
#include <Wavemeter/wavemetersimulation.h>

#include "testpeer/modaldialoghelper.h"
#include "wavemeterstandin/control.h"

#include "ui_motorcalibrationdialog.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>

// The dialog's private members, for the tests.
class MotorCalibrationDialogTestAccess
{
public:
    // Holds a bare pointer and owns nothing, so an accessor must not be used after its dialog is
    // gone. destroyDialog() drops it first for that reason.
    explicit MotorCalibrationDialogTestAccess(MotorCalibrationDialog *dialog)
        : d(dialog)
    {
    }
    Ui::MotorCalibrationDialog *ui() const { return d->_ui; }
    // The phase, the scan range, the sample count and the state come back as references, so a test
    // can put the dialog in the middle of a scan without running one. In these tests phase 0 is
    // idle, 1 the forward scan, 2 the backward scan and 3 a finished run.
    int &scanPhase() { return d->_scan_phase; }
    int &scanStart() { return d->_scan_start; }
    int &scanEnd() { return d->_scan_end; }
    int &sampleCount() { return d->_sample_count; }
    // 0 means there is no new result, 1 a result that has not been applied, and 2 a result that
    // has been applied. Closing asks the user in state 1, and _apply() refuses in state 0.
    int &calibrationState() { return d->_calibration_state; }
    int backlash() const { return d->_backlash; }
    int backlashAtClose() const { return d->_backlash_at_close; }
    bool originalFitShown() const { return d->_original_fit_shown; }
    fit_result &forwardFit() { return d->_forward_fit; }
    fit_result &backwardFit() { return d->_backward_fit; }
    QVector<QPointF> &forwardSamples() { return d->_forward_samples; }
    QVector<QPointF> &backwardSamples() { return d->_backward_samples; }
    unsigned requiredInliers() const { return d->_requiredInliers(); }
    void evaluateForward() { d->_evaluate_forward_scan(); }
    void evaluateBackward() { d->_evaluate_backwards_scan(); }
    void newSample(int pos, double wavelength) { d->_newSample(pos, wavelength); }
    void progress(int value) { d->_progress_changed(value); }
    void updateFitCurve(QwtPlotCurve *curve, const fit_result &fit) { d->_update_fit_curve(curve, fit); }
    double simulatedWavelength() const { return d->_simulatedWavelength(); }
    QwtPlotCurve *forwardScanCurve() const { return d->_forward_scan_curve; }
    QwtPlotCurve *backwardScanCurve() const { return d->_backward_scan_curve; }
    QwtPlotCurve *forwardFitCurve() const { return d->_forward_fit_curve; }
    QwtPlotCurve *backwardFitCurve() const { return d->_backward_fit_curve; }
    QwtPlotMarker *marker() const { return d->_marker; }
    Wavemeter *wavemeter() const { return d->_wavemeter; }
    // The settings object can be null, in which case an empty name comes back. Read the name
    // before the dialog is destroyed, as the object is out of reach afterwards.
    QString settingsFile() const { return d->_settings ? d->_settings->fileName() : QString(); }
    QString settingsGroup() const { return d->_settings_group; }

private:
    MotorCalibrationDialog *d;
};

namespace calibrationtest {
namespace {

using testpeer::ModalDialogHelper;
using Access = MotorCalibrationDialogTestAccess;

// The dialog sets this to 0 when it opens and writes a value back when it is destroyed: the old
// one, or the newly measured one after an apply.
constexpr const char *kBacklash = "laser1:dl:motor:calibration:backlash";
// This is raised to 3600 while the dialog for a "DL-TA" head is open and put back when it is
// destroyed.
constexpr const char *kShutdownDelay = "laser1:amp:seed-limits:power-min-shutdown-delay";

// Answers the message boxes that come up, one after another, and records their
// texts; `answer` picks the button (default: the box's default reaction).
class BoxAnswerer
{
public:
    // The answerer has to exist before the call that opens a box: a modal box blocks that call in
    // an event loop of its own, and just the timer running inside that loop can end it.
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::NoButton)
        : m_answer(answer)
    {
        // An interval of 0 fires on each pass of the event loop, so a box is answered as soon as
        // it is up, also in a nested loop.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    QStringList texts;
    QStringList titles;

private:
    void poll()
    {
        // Other modal windows are left alone. A box that is already active but not yet visible is
        // left for a later tick.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Text and title are recorded before the click, because the click ends the box and its
        // owner may destroy it straight away.
        texts << box->text();
        titles << box->windowTitle();
        // The choice falls from the requested button to the default button and then to the first
        // one. A box without the requested button is therefore still answered instead of blocking
        // the test.
        QAbstractButton *button = m_answer != QMessageBox::NoButton ? box->button(m_answer) : nullptr;
        if (!button)
            button = box->defaultButton();
        if (!button)
            button = box->buttons().value(0);
        button->click();
    }
    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
};

// Fixture for the dialog tests: it fills the scripted controller with a laser head that meets the
// preconditions, redirects the settings to a temporary directory and opens or destroys the dialog.
// Values that the dialog reads at opening must be changed before open() is called.
class MotorCalibrationDialogTest : public CalibrationDeviceTest
{
protected:
    // Maintenance: the calibration command and the backlash need it.
    int userLevel() const override { return 2; }

    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        // The redirection must come before the dialog creates its QSettings, since setPath() does
        // not affect objects that already exist. Without it the tests would read and write the
        // settings of the user who runs them.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        CalibrationDeviceTest::SetUp();
        // A failed ASSERT in the base's SetUp() returns from that function alone, so the failure
        // has to be checked here before the peer is used.
        if (HasFatalFailure())
            return;
        // Values are written as the controller's literals: strings carry their own quotes and
        // booleans are #t or #f. Type and serial number make up the window title and the settings
        // group.
        peer->setValue("laser1:dl:type", "\"ABC\"");
        peer->setValue("laser1:dl:serial-number", "\"12/34\"");
        peer->setValue("laser1:dl:factory-settings:motor:position-min", "1000000");
        peer->setValue("laser1:dl:factory-settings:motor:position-max", "9000000");
        peer->setValue("laser1:emission", "#t");
        // The present calibration is position = 2 l^2 - 1000 l + 500000. Its vertex is at 1000 /
        // (2 * 2) = 250 nm, and the smallest wavelength of 900 nm lies right of it, which makes
        // the branch +1.
        peer->setValue("laser1:dl:motor:calibration:fit-a", "2.0");
        peer->setValue("laser1:dl:motor:calibration:fit-b", "-1000.0");
        peer->setValue("laser1:dl:motor:calibration:fit-c", "500000.0");
        peer->setValue("laser1:dl:motor:calibration:wavelength-min", "900.0");
        peer->setValue(kBacklash, "1234");
    }

    void TearDown() override
    {
        // The dialog's destructor still writes to the controller, for instance the backlash, so
        // the dialog has to go before the base's tear-down.
        dialog.reset();
        CalibrationDeviceTest::TearDown();
    }

    // Opens the dialog with the simulated meter (the information box about it
    // answered) and waits until the laser head's identity, the present
    // calibration and the preconditions are through.
    void open(const QString &model = QStringLiteral("1:DL"), bool waitReady = true)
    {
        systemModel = SystemModel(model, {}, 2);
        // Declared before the dialog because the simulator's box comes up inside the constructor.
        // It stays alive to the end of this function and also answers boxes that appear during the
        // wait.
        BoxAnswerer boxes;
        dialog = std::make_unique<MotorCalibrationDialog>(systemModel, 1, nullptr, true);
        access = std::make_unique<Access>(dialog.get());
        // The constructor has returned, so its box has already been answered. value(0) gives an
        // empty string if there was none, and the comparison then fails without an out-of-range
        // access.
        EXPECT_EQ(boxes.texts.value(0), QStringLiteral("Wavemeter simulator will be used."));
        closed = std::make_unique<QSignalSpy>(dialog.get(), &MotorCalibrationDialog::closed);
        // Tests in which an answer is made to fail pass false here, as the condition below could
        // not come true for them.
        if (!waitReady)
            return;
        // The three parts depend on separate answers that may arrive in either order: the head's
        // identity, the calibration values and the preconditions. A test that goes on before all
        // of them could have its changes overwritten by a late answer.
        ASSERT_TRUE(waitFor([&] {
            return dialog->windowTitle().startsWith(QStringLiteral("Motor Calibration Laser 1 - ABC "))
                && access->originalFitShown() && access->ui()->startButton->isEnabled();
        })) << dialog->windowTitle().toStdString();
    }

    // Destroys the dialog as its window does.
    void destroyDialog()
    {
        // The accessor and the spy both refer to the dialog, so they go first. Tests that need the
        // backlash or the settings file name copy them before this call.
        access.reset();
        closed.reset();
        dialog.reset();
    }

    void pressKey(int key)
    {
        // sendEvent() delivers the event synchronously, so a question that the key brings up has
        // been answered by the time this returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &press);
    }

    // Declared first and therefore destroyed last: the directory is still there when the dialog
    // saves its options. Each test has a fixture object of its own, so options survive a reopening
    // within a test but not from one test to the next.
    QTemporaryDir settingsDir;
    SystemModel systemModel;
    std::unique_ptr<MotorCalibrationDialog> dialog;
    std::unique_ptr<Access> access;
    std::unique_ptr<QSignalSpy> closed;
};

// ---- evaluation ----------------------------------------------------------

QVector<QPointF> referenceSamples()
{
    // Each point holds the motor position in x and the wavelength in y, the same order as
    // newSample(pos, wavelength).
    QVector<QPointF> samples;
    for (const auto &sample : referencefit::kSamples)
        samples.append(QPointF(sample[0], sample[1]));
    return samples;
}

// Writes the range and the count into the dialog's members, past the form. The count feeds the
// number of required inliers and the range gives the positions for wavelength_min and
// wavelength_max, so both must match the reference samples before an evaluation.
void prepareReference(Access &access)
{
    access.scanStart() = referencefit::kStart;
    access.scanEnd() = referencefit::kEnd;
    access.sampleCount() = referencefit::kCount;
}

TEST_F(MotorCalibrationDialogTest, RobustFitGivesThePolynomialOfTheInliers)
{
    open();
    prepareReference(*access);
    // Opening the dialog may have logged too. With the log cleared, the messages checked at the
    // end can come from this evaluation alone.
    debug.clear();
    // At least 15 samples must agree with a model to within 8000 motor steps. The tolerance
    // applies to the position, not to the wavelength.
    const fit_result fit = dialog->_evaluate_scan(referenceSamples(), 15, 8000.0);
    ASSERT_TRUE(fit.valid);
    // The limits are relative, one millionth of each coefficient, because a, b and c differ by
    // orders of magnitude and one absolute limit would not suit all three.
    EXPECT_NEAR(fit.a, referencefit::kA, 1e-6 * std::abs(referencefit::kA));
    EXPECT_NEAR(fit.b, referencefit::kB, 1e-6 * std::abs(referencefit::kB));
    EXPECT_NEAR(fit.c, referencefit::kC, 1e-6 * std::abs(referencefit::kC));
    EXPECT_NEAR(fit.vertex, -fit.b / (2 * fit.a), 1e-9);
    // The samples lie right of the vertex (600 nm).
    EXPECT_EQ(fit.branch, 1.0);
    // The limits are not the smallest and largest samples. They are the fitted curve read at the
    // start and at the end of the scan range, so an outlier at an edge does not move them.
    EXPECT_NEAR(fit.wavelength_min, dialog->_wavelength_at_position(fit, referencefit::kStart), 1e-9);
    EXPECT_NEAR(fit.wavelength_max, dialog->_wavelength_at_position(fit, referencefit::kEnd), 1e-9);
    EXPECT_NEAR(fit.wavelength_min, 950.0, 0.1);
    EXPECT_NEAR(fit.wavelength_max, 1050.0, 0.1);
    EXPECT_TRUE(debug.contains(QStringLiteral("result true")));
    EXPECT_TRUE(debug.contains(QStringLiteral("inliers = %1").arg(referencefit::kInliers)));
}

TEST_F(MotorCalibrationDialogTest, FailedOrImpossibleFitsAreInvalidAndShowZeros)
{
    open();
    prepareReference(*access);
    // Too few samples for the required consensus.
    const fit_result tooFew = dialog->_evaluate_scan(referenceSamples().mid(0, 10), 15, 8000.0);
    // Ten samples can never contain fifteen inliers, so no model is accepted. The coefficients
    // then stay 0 and the branch keeps its default of +1.
    EXPECT_FALSE(tooFew.valid);
    EXPECT_EQ(tooFew.a, 0.0);
    EXPECT_EQ(tooFew.c, 0.0);
    EXPECT_EQ(tooFew.branch, 1.0);

    // Every sample is needed, but the outliers disagree: no model.
    access->scanPhase() = 2;
    access->forwardSamples() = referenceSamples();
    // At 100 % a single outlier is enough to reject every model, and the reference samples contain
    // some.
    access->ui()->reqInlierSpinBox->setValue(100);
    access->evaluateForward();
    const fit_result failed = access->forwardFit();
    EXPECT_FALSE(failed.valid);
    EXPECT_EQ(failed.a, 0.0);
    EXPECT_EQ(failed.b, 0.0);
    EXPECT_EQ(failed.c, 0.0);
    EXPECT_EQ(failed.wavelength_min, 0.0);
    EXPECT_EQ(failed.wavelength_max, 0.0);
    // The form shows the zeros of the failed fit, so the present calibration does not stay on
    // display as if it were the new result.
    EXPECT_EQ(access->ui()->aSpinBox->value(), 0.0);
    EXPECT_EQ(access->ui()->cSpinBox->value(), 0.0);
    // Its curve is drawn (wavelength 0 everywhere).
    EXPECT_GT(access->forwardFitCurve()->dataSize(), 0u);
}

// The backlash is the difference between the constant terms of the two fits. Shifting each
// position by -30 leaves a and b alone and lowers c by 30, so forward c minus backward c gives 30.
TEST_F(MotorCalibrationDialogTest, BackwardScanShiftedByThirtyStepsGivesBacklashThirty)
{
    open();
    prepareReference(*access);
    access->ui()->posToleranceSpinBox->setValue(8000);
    access->ui()->reqInlierSpinBox->setValue(50);
    QVector<QPointF> backward;
    // Prepending reverses the order, as a backward scan runs from the high positions to the low
    // ones. The same wavelength is found 30 steps lower.
    for (const QPointF &sample : referenceSamples())
        backward.prepend(QPointF(sample.x() - 30, sample.y()));
    access->forwardSamples() = referenceSamples();
    access->backwardSamples() = backward;
    // Phase 3 means that both scans are complete, which is the condition for a changed tolerance
    // to evaluate both of them.
    access->scanPhase() = 3;
    access->evaluateForward();
    access->evaluateBackward();
    EXPECT_TRUE(access->forwardFit().valid);
    EXPECT_TRUE(access->backwardFit().valid);
    EXPECT_EQ(access->backlash(), 30);
    EXPECT_EQ(access->ui()->backlashSpinBox->value(), 30);
    EXPECT_NEAR(access->ui()->aSpinBox->value(), referencefit::kA, 1e-4);

    // A changed tolerance evaluates both scans again.
    access->backwardSamples().clear();
    // The value has to differ from the 8000 set above, because a spin box signals just real
    // changes. With the backward samples gone, the invalid fit proves that the backward scan was
    // evaluated again.
    access->ui()->posToleranceSpinBox->setValue(9000);
    EXPECT_FALSE(access->backwardFit().valid);
}

TEST_F(MotorCalibrationDialogTest, ChangedToleranceDuringTheBackwardScanEvaluatesOnlyTheForwardScan)
{
    open();
    prepareReference(*access);
    access->forwardSamples() = referenceSamples();
    // The backward samples are complete on purpose. Evaluated, they would give a valid fit, so the
    // invalid one below shows that they were left alone while the backward scan was still running.
    access->backwardSamples() = referenceSamples();
    access->scanPhase() = 2;
    access->ui()->posToleranceSpinBox->setValue(7000);
    EXPECT_TRUE(access->forwardFit().valid);
    EXPECT_FALSE(access->backwardFit().valid);
}

TEST_F(MotorCalibrationDialogTest, RequiredInliersFromSampleCountAndPercentage)
{
    open();
    struct Case
    {
        int count;
        double percent;
        unsigned required;
    };
    for (const Case &c : {Case{30, 50.0, 15}, Case{7, 50.0, 3}, Case{100, 29.0, 28}}) {
        access->sampleCount() = c.count;
        access->ui()->reqInlierSpinBox->setValue(c.percent);
        EXPECT_EQ(access->requiredInliers(), c.required) << c.count << " samples, " << c.percent << " %";
    }
}

// A parabola needs three points, so the minimum is the share that three samples make up, in whole
// percent: 300 / 7 = 42.86 gives 43, 300 / 30 gives 10 and 300 / 1000 = 0.3 gives 0.
TEST_F(MotorCalibrationDialogTest, SampleCountSetsTheSmallestPercentage)
{
    open();
    access->ui()->sampleCountSpinBox->setValue(7);
    EXPECT_EQ(access->ui()->reqInlierSpinBox->minimum(), 43.0);
    access->ui()->sampleCountSpinBox->setValue(30);
    EXPECT_EQ(access->ui()->reqInlierSpinBox->minimum(), 10.0);
    access->ui()->sampleCountSpinBox->setValue(1000);
    EXPECT_EQ(access->ui()->reqInlierSpinBox->minimum(), 0.0);
}

// The fit gives the position as a function of the wavelength, so reading a wavelength means
// solving the quadratic equation. The branch picks one of its two solutions.
TEST_F(MotorCalibrationDialogTest, WavelengthAtPosition)
{
    open();
    fit_result fit;
    fit.a = 50.0;
    fit.b = -60000.0;
    fit.c = 2.0e7;
    fit.vertex = 600.0;
    fit.branch = 1.0;
    // 50 l^2 - 60000 l + 2e7 = 1e7 has the solutions 600 + 400 and 600 - 400. Branch +1 takes 1000
    // nm and branch -1 takes 200 nm.
    EXPECT_NEAR(dialog->_wavelength_at_position(fit, 10000000), 1000.0, 1e-9);
    fit.branch = -1.0;
    EXPECT_NEAR(dialog->_wavelength_at_position(fit, 10000000), 200.0, 1e-9);
    // Below the vertex's position there is no wavelength.
    EXPECT_TRUE(std::isnan(dialog->_wavelength_at_position(fit, 0)));

    // With a = 0 the quadratic formula would divide by zero, so the straight line is solved
    // instead: (1000000 + 1000000) / 2000 = 1000.
    fit_result linear;
    linear.b = 2000.0;
    linear.c = -1000000.0;
    EXPECT_NEAR(dialog->_wavelength_at_position(linear, 1000000), 1000.0, 1e-12);

    // Without a and b the position does not depend on the wavelength at all. The result is then 0
    // and not a division by zero, which is also what a failed fit yields.
    fit_result none;
    none.c = 123.0;
    EXPECT_EQ(dialog->_wavelength_at_position(none, 1000000), 0.0);
}

// ---- the present calibration, apply --------------------------------------

TEST_F(MotorCalibrationDialogTest, ShowsThePresentCalibrationAndSwitchesTheBacklashOff)
{
    open();
    EXPECT_EQ(access->ui()->aSpinBox->value(), 2.0);
    EXPECT_EQ(access->ui()->bSpinBox->value(), -1000.0);
    EXPECT_EQ(access->ui()->cSpinBox->value(), 500000.0);
    EXPECT_EQ(access->ui()->backlashSpinBox->value(), 1234);
    // The backward curve is the forward curve moved down by the backlash, 500000 - 1234 = 498766.
    // The controller stores one polynomial and the backlash, not two fits.
    EXPECT_EQ(access->backwardFit().c, 500000.0 - 1234);
    EXPECT_EQ(access->forwardFit().vertex, 250.0);
    EXPECT_EQ(access->forwardFit().branch, 1.0);
    EXPECT_EQ(access->backlashAtClose(), 1234);
    // The write goes out asynchronously, so the test waits for the controller to hold the value.
    // The backlash must be off during a scan, or the difference between the two directions could
    // not be measured.
    ASSERT_TRUE(waitFor([&] { return peer->value(kBacklash) == "0"; }));
    EXPECT_EQ(access->calibrationState(), 0);
    EXPECT_GT(access->forwardFitCurve()->dataSize(), 0u);

    // Later values of the calibration change nothing.
    peer->setValue("laser1:dl:motor:calibration:fit-a", "3.0");
    // The query makes the controller report the changed value, and the round trip makes sure that
    // the answer has been delivered. Without both, the unchanged form would prove nothing.
    find<melix::NexalRealParameter>("laser1:dl:motor:calibration:fit-a")->query();
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(access->ui()->aSpinBox->value(), 2.0);

    // Closing writes the backlash read at opening back.
    destroyDialog();
    EXPECT_TRUE(waitFor([&] { return peer->value(kBacklash) == "1234"; }));
}

TEST_F(MotorCalibrationDialogTest, ApplyBeforeAResultRefuses)
{
    open();
    BoxAnswerer boxes;
    // The slot is called by its name through the meta-object system. Within one thread the call is
    // direct, so the box has been answered when it returns.
    QMetaObject::invokeMethod(dialog.get(), "_apply");
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Calibration not complete")});
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Motor Calibration")});
    // The round trip comes before the search: a command sent by mistake would have reached the
    // peer by then, so its absence is meaningful.
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("calibration:set"), std::string::npos);
}

TEST_F(MotorCalibrationDialogTest, WithoutTheCalibrationAnswerNoBacklashIsWrittenAtClose)
{
    // The error must be scripted before the dialog is opened, as the dialog asks for its values at
    // once. The rejected fit-a keeps the calibration from ever being complete.
    peer->script(testpeer::Verb::ParamRef, "laser1:dl:motor:calibration:fit-a",
                 testpeer::Reply::error(-10, "parameter not readable"));
    open(QStringLiteral("1:DL"), false);
    // Start depends on the preconditions and not on the calibration, so it becomes enabled in
    // spite of the failed read.
    ASSERT_TRUE(waitFor([&] { return access->ui()->startButton->isEnabled(); }));
    ASSERT_TRUE(roundTrip());
    EXPECT_FALSE(access->originalFitShown());
    destroyDialog();
    ASSERT_TRUE(roundTrip());
    const std::string received = peer->received(testpeer::Line::Command);
    // The search covers everything received since the start and thus rules out both writes, the 0
    // at opening and the restored value at closing. A backlash that was never read must not be
    // replaced.
    EXPECT_EQ(received.find(std::string("(param-set! '") + kBacklash), std::string::npos) << received;
    EXPECT_EQ(peer->value(kBacklash), "1234");
}

// ---- form and plot -------------------------------------------------------

TEST_F(MotorCalibrationDialogTest, FormHasItsWidgetsRangesAndDefaults)
{
    open();
    Ui::MotorCalibrationDialog *ui = access->ui();
    EXPECT_EQ(dialog->objectName(), QStringLiteral("MotorCalibrationDialog"));
    // isHidden() reports an explicit hide even while the dialog itself is not on the screen.
    // isVisible() would then be false for every child and could not tell them apart.
    EXPECT_TRUE(ui->errorLabel->isHidden());
    EXPECT_TRUE(ui->scanOptionsExtenderWidget->isHidden());
    EXPECT_TRUE(ui->calOptionsExtenderWidget->isHidden());
    EXPECT_EQ(ui->progressBar->value(), 0);
    EXPECT_FALSE(ui->applyButton->isEnabled());
    EXPECT_FALSE(ui->startButton->autoDefault());
    // A spin box clamps what it shows to its range, so the coefficients get an unlimited one. A
    // finite limit would silently change the number on display.
    EXPECT_EQ(ui->aSpinBox->minimum(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(ui->cSpinBox->maximum(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ui->backlashSpinBox->maximum(), 2147483647);
    EXPECT_EQ(ui->posToleranceSpinBox->maximum(), 2147483647);
    EXPECT_EQ(ui->settleTimeSpinBox->minimum(), 50);
    EXPECT_EQ(ui->settleTimeSpinBox->suffix(), QStringLiteral(" ms"));
    EXPECT_EQ(ui->wavelengthSpinBox->decimals(), 3);
    EXPECT_EQ(ui->melix_spinbox->property("ParameterName").toString(),
              QStringLiteral("laser1:dl:motor:position-set"));
    EXPECT_EQ(ui->melix_spinbox_2->property("ParameterName").toString(),
              QStringLiteral("laser1:dl:motor:position-act"));

    // A push label shows its panel.
    ui->scanOptionsPushLabel->setExpanded(true);
    EXPECT_FALSE(ui->scanOptionsExtenderWidget->isHidden());

    // The plot: four curves, the marker, titles.
    const QwtSymbol *symbol = access->marker()->symbol();
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->style(), QwtSymbol::Diamond);
    EXPECT_EQ(symbol->brush().color(), QColor(Qt::red));
    // By default a marker does not count when Qwt scales the axes. With this attribute the marker
    // stays in view even when the motor stands outside the range of the curves.
    EXPECT_TRUE(access->marker()->testItemAttribute(QwtPlotItem::AutoScale));
    EXPECT_EQ(ui->melixPlot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Motor Position"));
    EXPECT_EQ(ui->melixPlot->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Wavelength (nm)"));
    const auto adapters = ui->melixPlot->plotAdapter()->findChildren<MelixQwtPlotCurveAdapter *>();
    // These are the scan and the fit for each of the two directions.
    EXPECT_EQ(adapters.size(), 4);
    for (MelixQwtPlotCurveAdapter *adapter : adapters)
        EXPECT_FALSE(adapter->visibilityConfigurable());
}

TEST_F(MotorCalibrationDialogTest, PlotLooksAsTheCompiledInDefaultsSay)
{
    open();
    // The file is looked up among the compiled-in resources. The settings directory is new for
    // each test, so no stored colours can hide the defaults checked below.
    EXPECT_TRUE(QFile::exists(QStringLiteral("://config/motor_calibration_dialog_settings.ini")));
    EXPECT_EQ(access->forwardScanCurve()->pen().color(), QColor(248, 228, 92));
    EXPECT_EQ(access->forwardScanCurve()->style(), QwtPlotCurve::NoCurve);
    ASSERT_NE(access->forwardScanCurve()->symbol(), nullptr);
    EXPECT_EQ(access->forwardScanCurve()->symbol()->style(), QwtSymbol::Rect);
    EXPECT_EQ(access->forwardScanCurve()->symbol()->size().width(), 8);
    EXPECT_EQ(access->backwardScanCurve()->pen().color(), QColor(255, 163, 72));
    EXPECT_EQ(access->backwardScanCurve()->style(), QwtPlotCurve::Lines);
    EXPECT_EQ(access->backwardScanCurve()->symbol()->style(), QwtSymbol::Ellipse);
    EXPECT_EQ(access->forwardFitCurve()->pen().color(), QColor(249, 240, 107));
    EXPECT_EQ(access->backwardFitCurve()->pen().color(), QColor(255, 190, 111));
    EXPECT_EQ(access->ui()->melixPlot->canvasBackground().color(), QColor(47, 47, 47));
}

// With b = 1000 and nothing else, the wavelength is the position divided by 1000, which makes the
// expected points easy to read off.
TEST_F(MotorCalibrationDialogTest, FitCurveSpansTheFormsRange)
{
    open();
    fit_result fit;
    fit.b = 1000.0;
    Ui::MotorCalibrationDialog *ui = access->ui();
    QwtPlotCurve *curve = access->forwardFitCurve();

    ui->scanStartSpinBox->setValue(1800000);
    ui->scanEndSpinBox->setValue(8700000);
    access->updateFitCurve(curve, fit);
    // The range of 6900000 steps is cut into 1000 intervals of 6900 steps. Both ends get a point,
    // hence 1001 of them.
    ASSERT_EQ(curve->dataSize(), 1001u);
    EXPECT_EQ(curve->sample(1).x() - curve->sample(0).x(), 6900.0);
    EXPECT_EQ(curve->sample(1000).x(), 8700000.0);
    EXPECT_EQ(curve->sample(1000).y(), 8700.0);

    ui->scanEndSpinBox->setValue(1700000);
    access->updateFitCurve(curve, fit);
    // An end below the start gives an empty curve instead of points running backwards.
    EXPECT_EQ(curve->dataSize(), 0u);

    // Fewer than 1000 steps: one point per step, and the loop ends.
    ui->scanEndSpinBox->setValue(1800500);
    access->updateFitCurve(curve, fit);
    // 500 / 1000 is 0 in integer arithmetic, and a step width of 0 would never reach the end. The
    // width is therefore at least 1, which gives 500 intervals and 501 points.
    ASSERT_EQ(curve->dataSize(), 501u);
    EXPECT_EQ(curve->sample(500).x(), 1800500.0);
}

// Each scan fills half of the bar. In phase 1, 37 % becomes 37 / 2 = 18 in whole numbers, and in
// phase 2 it becomes 50 + 18 = 68.
TEST_F(MotorCalibrationDialogTest, ProgressAndSamplesFollowTheScanPhase)
{
    open();
    access->scanPhase() = 1;
    access->progress(37);
    EXPECT_EQ(access->ui()->progressBar->value(), 18);
    access->scanPhase() = 2;
    access->progress(37);
    EXPECT_EQ(access->ui()->progressBar->value(), 68);

    struct Case
    {
        int phase;
        int forward;
        int backward;
    };
    access->forwardSamples().clear();
    access->backwardSamples().clear();
    // The expected sizes add up from case to case: phase 1 appends to the forward samples and
    // phase 2 to the backward ones, while samples that arrive in phase 0 or 3 are dropped.
    for (const Case &c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 1, 1}, Case{3, 1, 1}}) {
        access->scanPhase() = c.phase;
        access->newSample(1000 + c.phase, 1000.5);
        EXPECT_EQ(access->forwardSamples().size(), c.forward) << "phase " << c.phase;
        EXPECT_EQ(access->backwardSamples().size(), c.backward) << "phase " << c.phase;
    }
    EXPECT_EQ(access->forwardScanCurve()->dataSize(), 1u);
    EXPECT_EQ(access->backwardScanCurve()->dataSize(), 1u);
}

TEST_F(MotorCalibrationDialogTest, MarkerAndCalibratedWavelengthFollowThePosition)
{
    open();
    // The present calibration: 2 l^2 - 1000 l + 500000, branch +1.
    moveActualTo(1700000);
    ASSERT_TRUE(waitFor([&] { return access->marker()->xValue() == 1700000.0; }));
    EXPECT_NEAR(access->ui()->wavelength2SpinBox->value(),
                dialog->_wavelength_at_position(access->forwardFit(), 1700000), 1e-3);
    // 2 l^2 - 1000 l + 500000 = 1700000 gives l = 250 + sqrt(62500 + 600000) = 1063.941.
    EXPECT_NEAR(access->ui()->wavelength2SpinBox->value(), 1063.941, 1e-3);

    // Below the vertex's position the calibration has no wavelength: 0.
    moveActualTo(100000);
    ASSERT_TRUE(waitFor([&] { return access->marker()->xValue() == 100000.0; }));
    // The vertex lies at position 375000, so the equation has no real solution at 100000. The
    // display shows 0 in place of the NaN.
    EXPECT_TRUE(std::isnan(dialog->_wavelength_at_position(access->forwardFit(), 100000)));
    EXPECT_EQ(access->ui()->wavelength2SpinBox->value(), 0.0);
}

// The simulation takes its direction from the position at the previous call, so the function has
// to be called at the approach position as well, even where the result does not matter. A step
// with the wavelength -1 does just that and checks nothing.
TEST_F(MotorCalibrationDialogTest, SimulatedWavelengthFollowsTheMotorWithBacklash)
{
    open();
    struct Step
    {
        int position;
        double wavelength;
    };
    // Each pair: approach from the first position, then read at the second.
    const Step steps[] = {
        {3000000, -1.0}, {5000000, 1025.509813409339},  // moving up
        {6000000, -1.0}, {4000000, 1009.7519048227202}, // moving down: 244670 steps more
        {3500000, -1.0}, {4000000, 1004.5245151398448}, // moving up again
        {1000000, 400.0},                               // outside 970 .. 1080 nm
    };
    for (const Step &step : steps) {
        moveActualTo(step.position);
        // Called in every step, not merely in those that are compared: skipping a call would
        // change the direction seen by the next one.
        const double wavelength = access->simulatedWavelength();
        if (step.wavelength > 0) {
            EXPECT_NEAR(wavelength, step.wavelength, 1e-9) << step.position;
        }
    }
    // Standing still keeps the direction.
    moveActualTo(6000000);
    access->simulatedWavelength();
    moveActualTo(4000000);
    access->simulatedWavelength();
    // The second call at the same position sees no movement. It must still give the value for
    // moving down, about 1009.75 nm, and not the 1004.52 nm for moving up.
    EXPECT_NEAR(access->simulatedWavelength(), 1009.7519048227202, 1e-9);
}

// ---- settings, preconditions ---------------------------------------------

TEST_F(MotorCalibrationDialogTest, FirstOpeningTakesTheFactoryLimitsAndKeepsTheOptionsPerHead)
{
    open();
    Ui::MotorCalibrationDialog *ui = access->ui();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Motor Calibration Laser 1 - ABC 12/34"));
    // Characters other than letters and digits become underscores, one for one: "12/34" gives
    // 12_34, and "99 (b)" below gives 99__b_. QSettings would read a slash as a separator between
    // nested groups.
    EXPECT_EQ(access->settingsGroup(), QStringLiteral("ABC_12_34"));
    EXPECT_EQ(ui->scanStartSpinBox->value(), 1000000);
    EXPECT_EQ(ui->scanEndSpinBox->value(), 9000000);
    EXPECT_EQ(ui->sampleCountSpinBox->value(), 30);
    EXPECT_EQ(ui->settleTimeSpinBox->value(), 500);
    EXPECT_EQ(ui->reqInlierSpinBox->value(), 50.0);
    EXPECT_EQ(ui->posToleranceSpinBox->value(), 16000);

    ui->scanStartSpinBox->setValue(2000000);
    ui->sampleCountSpinBox->setValue(40);
    ui->reqInlierSpinBox->setValue(60);
    // Taken before the dialog goes, since the name is read from its settings object.
    const QString file = access->settingsFile();
    destroyDialog();

    // The file is read after the dialog's destruction because QSettings may hold changes back
    // until it is destroyed or synchronised.
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[ABC_12_34]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("posMin=2000000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("posMax=9000000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("sampleCount=40"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("settleTime=500"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("requiredInliers=60"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("posTolerance=16000"))) << text.toStdString();

    // The next opening takes them back; another head of the type has its own.
    open();
    EXPECT_EQ(access->ui()->scanStartSpinBox->value(), 2000000);
    EXPECT_EQ(access->ui()->sampleCountSpinBox->value(), 40);
    destroyDialog();
    peer->setValue("laser1:dl:serial-number", "\"99 (b)\"");
    open();
    EXPECT_EQ(access->settingsGroup(), QStringLiteral("ABC_99__b_"));
    // The factory limit shows up again, not the 2000000 stored for the first head, so the options
    // are kept by type and serial number and not by type alone.
    EXPECT_EQ(access->ui()->scanStartSpinBox->value(), 1000000);
}

// Three preconditions fail together, and one box lists them all. open() is not used here, as Start
// is never enabled and its wait would run out.
TEST_F(MotorCalibrationDialogTest, FailedPreconditionsAreListedAndTheDialogCloses)
{
    peer->setValue("laser1:emission", "#f");
    peer->setValue("laser1:scan:enabled", "#t");
    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    BoxAnswerer boxes;
    systemModel = SystemModel(QStringLiteral("1:DL"), {}, 2);
    dialog = std::make_unique<MotorCalibrationDialog>(systemModel, 1, nullptr, true);
    QSignalSpy closedSpy(dialog.get(), &MotorCalibrationDialog::closed);
    ASSERT_TRUE(waitFor([&] { return !closedSpy.isEmpty(); }));
    // The first box is the simulator's notice, the second is the list of failed preconditions.
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts.at(1), QStringLiteral("Please ensure the following preconditions are met:\n"
                                                "  Laser emission must be on.\n"
                                                "  Scan must be disabled.\n"
                                                "  Laser lock must be off.\n"));
    EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
    EXPECT_FALSE(Access(dialog.get()).ui()->startButton->isEnabled());
}

// The box listing the failed preconditions waits for the user in an event
// loop of its own: it opens once the delivery of the last answer is over.
// Receivers connected after the dialog hear every answer before the box is
// there.
TEST_F(MotorCalibrationDialogTest, TheFailedPreconditionsBoxOpensAfterTheLastAnswerHasBeenDelivered)
{
    peer->setValue("laser1:emission", "#f");
    BoxAnswerer boxes;
    systemModel = SystemModel(QStringLiteral("1:DL"), {}, 2);
    dialog = std::make_unique<MotorCalibrationDialog>(systemModel, 1, nullptr, true);
    // The simulator's box has come up inside the construction.
    const int before = boxes.texts.size();
    // Holds the number of boxes seen when each parameter was first answered. emplace() keeps the
    // first entry, so later values of the same parameter do not overwrite it.
    std::map<QString, int> boxesAtAnswer;
    // The context object of the connections. It is declared after the map and the answerer and so
    // destroyed before them, which cuts the connections before the captured references become
    // invalid.
    QObject probes;
    const QVector<PreconditionCheck> checks =
        MotorCalibrationPreconditions::checks(systemModel.lasers().value(1u, LaserModel(1u)));
    for (const PreconditionCheck &check : checks) {
        ASSERT_NE(check.parameter, nullptr);
        const QString name = check.parameter->fullName();
        // Qt calls receivers in the order in which they were connected, so this one runs after the
        // dialog's. If the dialog opened its box right inside its own slot, the count here would
        // already be one higher at the last answer.
        QObject::connect(
            check.parameter,
            qOverload<QVariant, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                &melix::NexalParameter::valueChanged),
            &probes, [&, name] { boxesAtAnswer.emplace(name, boxes.texts.size()); });
    }
    QSignalSpy closedSpy(dialog.get(), &MotorCalibrationDialog::closed);
    ASSERT_TRUE(waitFor([&] { return !closedSpy.isEmpty(); }));
    ASSERT_EQ(boxes.texts.size(), before + 1);
    EXPECT_TRUE(boxes.texts.last().startsWith(QStringLiteral("Please ensure the following preconditions are met:")));
    // One entry for each check shows that every answer was heard, so the comparison below does not
    // pass for lack of data.
    ASSERT_EQ(boxesAtAnswer.size(), static_cast<std::size_t>(checks.size()));
    for (const auto &answer : boxesAtAnswer)
        EXPECT_EQ(answer.second, before) << answer.first.toStdString();
}

// The dialog deleted while the box listing the failed preconditions waits
// for the answer: nothing of the dialog is touched afterwards.
TEST_F(MotorCalibrationDialogTest, TheDialogDeletedWhileTheFailedPreconditionsBoxIsOpen)
{
    peer->setValue("laser1:emission", "#f");
    bool deleted = false;
    QTimer answer;
    answer.setInterval(0);
    // This replaces BoxAnswerer because the dialog has to be deleted between the appearance of the
    // box and the click. The simulator's notice has another text and is simply answered.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box->text().startsWith(QStringLiteral("Please ensure"))) {
            dialog.reset();
            deleted = true;
        }
        // The click comes after the deletion. It ends the box's event loop and returns into the
        // code that opened the box, which may no longer touch the dialog from there on.
        box->buttons().value(0)->click();
    });
    answer.start();
    systemModel = SystemModel(QStringLiteral("1:DL"), {}, 2);
    dialog = std::make_unique<MotorCalibrationDialog>(systemModel, 1, nullptr, true);
    ASSERT_TRUE(waitFor([&] { return deleted; }));
    // Events still queued by the deleted dialog get their turn before the test ends, so a late
    // access would show up here and not in a later test.
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MotorCalibrationDialogTest, TaperedAmplifierHeadGetsItsShutdownDelayForTheCalibration)
{
    peer->setValue(kShutdownDelay, "120");
    open(QStringLiteral("1:DL-TA"));
    // No waiting is needed: Start is enabled after the preparation has been answered, and open()
    // has already waited for Start.
    EXPECT_EQ(peer->value(kShutdownDelay), "3600");
    destroyDialog();
    EXPECT_TRUE(waitFor([&] { return peer->value(kShutdownDelay) == "120"; }));
}

TEST_F(MotorCalibrationDialogTest, FailedPreparationWarnsAndStartIsEnabledAnyway)
{
    peer->setValue(kShutdownDelay, "120");
    peer->script(testpeer::Verb::ParamSet, kShutdownDelay, testpeer::Reply::error(-13, "invalid value"));
    // The steps of open() are repeated here because its answerer is local and the test needs the
    // texts of both boxes, the simulator's notice and the warning.
    systemModel = SystemModel(QStringLiteral("1:DL-TA"), {}, 2);
    BoxAnswerer boxes;
    dialog = std::make_unique<MotorCalibrationDialog>(systemModel, 1, nullptr, true);
    access = std::make_unique<Access>(dialog.get());
    ASSERT_TRUE(waitFor([&] { return access->ui()->startButton->isEnabled(); }));
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts.at(1),
              QStringLiteral("Failed to prepare some preconditions. Calibration process might fail."));
}

TEST_F(MotorCalibrationDialogTest, ApplyTwiceSendsTheForwardFitTwice)
{
    open();
    // The backlash the dialog writes when it opens, and the read that follows
    // the write, have been answered: the first execution goes out at once on
    // the idle line. Had it to wait behind them, the second would cancel it
    // as a duplicate, as the device library does with a request of the same
    // target that still waits.
    ASSERT_TRUE(roundTrip());
    // State 1 stands for a result waiting to be applied. Without it _apply() would refuse and send
    // nothing.
    access->calibrationState() = 1;
    fit_result &fit = access->forwardFit();
    fit.a = 1.5;
    fit.b = -2.25;
    fit.c = 3000.5;
    fit.wavelength_min = 970.5;
    fit.wavelength_max = 1080.25;
    BoxAnswerer boxes;
    QMetaObject::invokeMethod(dialog.get(), "_apply");
    QMetaObject::invokeMethod(dialog.get(), "_apply");
    // Applying does not use up the result: the second call finds state 2 and is accepted as well,
    // with a box of its own.
    EXPECT_EQ(boxes.texts.size(), 2);
    // The arguments are a, b, c and then the smallest and the largest wavelength, separated by
    // spaces. The chosen numbers have short exact binary forms, so the text can be compared
    // literally.
    const std::string sent = "(exec 'laser1:dl:motor:calibration:set 1.5 -2.25 3000.5 970.5 1080.25)";
    ASSERT_TRUE(waitFor([&] {
        const std::string received = peer->received(testpeer::Line::Command);
        const auto first = received.find(sent);
        // The second search starts one character behind the first match, so it cannot find the
        // same command again.
        return first != std::string::npos && received.find(sent, first + 1) != std::string::npos;
    })) << peer->received(testpeer::Line::Command);
    EXPECT_EQ(access->calibrationState(), 2);
}

// ---- the scan flow, closing ----------------------------------------------

TEST_F(MotorCalibrationDialogTest, StartDuringTheBackwardScanRefuses)
{
    open();
    access->scanPhase() = 2;
    // A single sample serves as a witness. An accepted start empties the forward samples, so its
    // survival shows that the running scan was not disturbed.
    access->forwardSamples() = {QPointF(1, 2)};
    BoxAnswerer boxes;
    dialog->execute();
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Calibration already in progress")});
    EXPECT_EQ(access->scanPhase(), 2);
    EXPECT_EQ(access->forwardSamples().size(), 1);
}

TEST_F(MotorCalibrationDialogTest, ScannerErrorsShowTheirText)
{
    open();
    QLabel *label = access->ui()->errorLabel;
    struct Case
    {
        int code;
        const char *text;
    };
    // Code 7 lies outside the three known errors and checks the fallback text.
    for (const Case &c : {Case{1, "Motor Error"}, Case{2, "Wavemeter Error"}, Case{3, "misc. Error"},
                          Case{7, "unknown Error"}}) {
        QMetaObject::invokeMethod(dialog.get(), "_error_received",
                                  Q_ARG(CalibrationError, CalibrationError(c.code)));
        EXPECT_EQ(label->text(), QString::fromLatin1(c.text));
        EXPECT_FALSE(label->isHidden());
    }
    // Reporting "no error" hides the label again, so the text of an earlier failure does not stay
    // on the form.
    QMetaObject::invokeMethod(dialog.get(), "_error_received", Q_ARG(CalibrationError, CalibrationNoError));
    EXPECT_TRUE(label->isHidden());
}

// Each way of closing must go through the same question. Every block has an answerer of its own,
// so the recorded texts belong to that one attempt and two answerers never compete for a box.
TEST_F(MotorCalibrationDialogTest, UnappliedResultAsksBeforeClosing)
{
    open();
    access->calibrationState() = 1;
    {
        BoxAnswerer cancel(QMessageBox::Cancel);
        dialog->reject();
        EXPECT_EQ(cancel.texts, QStringList{QStringLiteral(
                                    "The calibration result is not applied, yet. Are you sure you want to close?")});
    }
    EXPECT_TRUE(closed->isEmpty());
    {
        // Escape goes through the same question.
        BoxAnswerer cancel(QMessageBox::Cancel);
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(cancel.texts.size(), 1);
    }
    EXPECT_TRUE(closed->isEmpty());
    {
        QCloseEvent event;
        BoxAnswerer cancel(QMessageBox::Cancel);
        QApplication::sendEvent(dialog.get(), &event);
        // A QCloseEvent starts out accepted, so this is false just because the dialog turned the
        // event down after Cancel.
        EXPECT_FALSE(event.isAccepted());
    }
    EXPECT_TRUE(closed->isEmpty());
    // Return and Enter do nothing.
    {
        BoxAnswerer none;
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Enter);
        // The round trip runs the event loop, so a box or a close that the keys had merely queued
        // would have come up by now.
        ASSERT_TRUE(roundTrip());
        EXPECT_TRUE(none.texts.isEmpty());
    }
    EXPECT_TRUE(closed->isEmpty());
    {
        BoxAnswerer close(QMessageBox::Close);
        dialog->reject();
        EXPECT_EQ(close.texts.size(), 1);
    }
    EXPECT_EQ(closed->size(), 1);
}

TEST_F(MotorCalibrationDialogTest, CloseEventWithoutResultClosesAtOnce)
{
    open();
    QCloseEvent event;
    // The event starts out accepted. Ignoring it first means that the acceptance checked below
    // must come from the dialog.
    event.ignore();
    QApplication::sendEvent(dialog.get(), &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(closed->size(), 1);
}

TEST_F(MotorCalibrationDialogTest, AbortDuringTheForwardScanEvaluatesNothing)
{
    startMotor();
    open();
    access->ui()->sampleCountSpinBox->setValue(5);
    access->ui()->settleTimeSpinBox->setValue(50);
    access->ui()->scanStartSpinBox->setValue(3000000);
    access->ui()->scanEndSpinBox->setValue(7000000);
    // The fit at this point is the present calibration read at opening. It must survive the abort,
    // since a partial forward scan is not evaluated.
    const fit_result before = access->forwardFit();
    BoxAnswerer boxes;
    dialog->execute();
    EXPECT_EQ(access->scanPhase(), 1);
    // Waiting for the first sample makes sure that the abort hits a scan that is already
    // collecting and not one that is still setting out.
    ASSERT_TRUE(waitFor([&] { return access->forwardSamples().size() >= 1; }));
    dialog->abort();
    EXPECT_EQ(access->scanPhase(), 0);
    ASSERT_TRUE(roundTrip());
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(access->forwardFit().a, before.a);
    EXPECT_FALSE(access->ui()->applyButton->isEnabled());
    // Start works again.
    dialog->execute();
    EXPECT_EQ(access->scanPhase(), 1);
    // A new start drops the samples of the aborted scan, so the two runs do not mix in one fit.
    EXPECT_TRUE(access->forwardSamples().isEmpty());
    dialog->abort();
}

TEST_F(MotorCalibrationDialogTest, FailedScanIsReportedOnceWithItsError)
{
    // The controller rejects the target position, so the scan fails at the motor before a sample
    // is taken.
    peer->script(testpeer::Verb::ParamSet, "laser1:dl:motor:position-set",
                 testpeer::Reply::error(-13, "invalid value"));
    open();
    BoxAnswerer boxes;
    dialog->execute();
    ASSERT_TRUE(waitFor([&] { return access->scanPhase() == 3; }));
    // The phase changes to 3 before the box has been answered, so the box needs a wait of its own.
    // Phase 3 marks the end of a run whether or not it succeeded.
    ASSERT_TRUE(waitFor([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Calibration scan failed.")});
    EXPECT_EQ(access->ui()->errorLabel->text(), QStringLiteral("Motor Error"));
    EXPECT_FALSE(access->ui()->errorLabel->isHidden());
    EXPECT_FALSE(access->ui()->applyButton->isEnabled());
    // Abort afterwards reports nothing more.
    dialog->abort();
    ASSERT_TRUE(roundTrip());
    // The abort puts the phase back to 0 without a second message. The failure has already been
    // reported.
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(access->scanPhase(), 0);
}

TEST_F(MotorCalibrationDialogTest, FullRunWithTheSimulationAppliesAndWritesTheNewBacklash)
{
    // The scan range comes from these limits when the dialog opens, so they are set before that.
    // The simulated laser gives usable wavelengths from 970 to 1080 nm, and this range stays
    // within them in both directions.
    peer->setValue("laser1:dl:factory-settings:motor:position-min", "3000000");
    peer->setValue("laser1:dl:factory-settings:motor:position-max", "7000000");
    startMotor();
    open();
    Ui::MotorCalibrationDialog *ui = access->ui();
    ui->sampleCountSpinBox->setValue(12);
    ui->settleTimeSpinBox->setValue(300);

    BoxAnswerer boxes;
    QTest::mouseClick(ui->startButton, Qt::LeftButton);
    EXPECT_EQ(access->scanPhase(), 1);
    ASSERT_TRUE(waitFor([&] { return access->scanPhase() == 3; }, testpeer::kDeadlineMs));
    ASSERT_TRUE(waitFor([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Successfully completed.")});
    EXPECT_EQ(access->forwardSamples().size(), 12);
    EXPECT_EQ(access->backwardSamples().size(), 12);
    // The bar reaches 100 once both halves, the forward and the backward scan, are complete.
    EXPECT_EQ(ui->progressBar->value(), 100);
    ASSERT_TRUE(access->forwardFit().valid);
    // The simulated motor has a backlash of 244670 steps, the same shift that the test of the
    // simulated wavelength uses. The margin of 3000 steps allows for the fit.
    EXPECT_NEAR(access->backlash(), 244670, 3000);
    EXPECT_EQ(ui->backlashSpinBox->value(), access->backlash());
    EXPECT_TRUE(ui->applyButton->isEnabled());
    EXPECT_EQ(access->calibrationState(), 1);
    // The simulated laser moving up: 982.468 nm at 3000000, 1064.808 nm at 7000000.
    EXPECT_NEAR(access->forwardFit().wavelength_min, 982.468, 0.05);
    EXPECT_NEAR(access->forwardFit().wavelength_max, 1064.808, 0.05);

    boxes.texts.clear();
    boxes.titles.clear();
    QTest::mouseClick(ui->applyButton, Qt::LeftButton);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Please remember to save the configuration if you want "
                                                      "to make the new calibration persistent.")});
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("New Calibration Applied")});
    ASSERT_TRUE(controllerReceived("(exec 'laser1:dl:motor:calibration:set "));
    const std::string received = peer->received(testpeer::Line::Command);
    const std::string exec = received.substr(received.find("(exec 'laser1:dl:motor:calibration:set "));
    const std::string arguments = exec.substr(0, exec.find(')'));
    // Splitting at the spaces gives "(exec", the command name and the five numbers. mid(2) drops
    // the first two, and the closing bracket was cut off above.
    const QStringList values = QString::fromStdString(arguments).split(QLatin1Char(' ')).mid(2);
    ASSERT_EQ(values.size(), 5) << arguments;
    const fit_result &fit = access->forwardFit();
    const double sent[] = {fit.a, fit.b, fit.c, fit.wavelength_min, fit.wavelength_max};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(values.at(i).toDouble(), sent[i], 1e-6 * std::abs(sent[i]) + 1e-9) << i;
    EXPECT_EQ(access->calibrationState(), 2);

    // Closing after Apply asks nothing and writes the new backlash.
    boxes.texts.clear();
    dialog->reject();
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(closed->size(), 1);
    // Copied here because destroyDialog() resets the accessor.
    const int backlash = access->backlash();
    destroyDialog();
    // After an apply the measured backlash is written at closing, not the 1234 read at opening.
    // Restoring the old one would not fit the new calibration.
    EXPECT_TRUE(waitFor([&] { return peer->value(kBacklash) == std::to_string(backlash); }));
}

// ---- the meter through the stand-in library ------------------------------

TEST_F(MotorCalibrationDialogTest, ReadingsOfTheMeterLibraryReachTheDisplays)
{
    auto *control = wavemeterstandin::control();
    ASSERT_NE(control, nullptr) << "the stand-in library is not on the library path";
    control->reset();
    ASSERT_EQ(WavemeterDevice::softwareState(), 2);

    systemModel = SystemModel(QStringLiteral("1:DL"), {}, 2);
    BoxAnswerer boxes;
    // With false as the last argument the dialog looks for a real meter. The library reports a
    // usable state, so a WavemeterDevice is created and the simulator's notice does not appear.
    dialog = std::make_unique<MotorCalibrationDialog>(systemModel, 1, nullptr, false);
    access = std::make_unique<Access>(dialog.get());
    EXPECT_NE(qobject_cast<WavemeterDevice *>(access->wavemeter()), nullptr);
    EXPECT_TRUE(boxes.texts.isEmpty());
    ASSERT_TRUE(control->notificationInstalled());

    // 1012.375 has three decimals, as many as the spin box shows, and an exact binary form. That
    // is why the comparison below can use ==.
    control->setReading(1, 1012.375, 296.1);
    // A stored reading does not reach the dialog by itself. The notification makes it fetch the
    // value, which then shows up in the spin box and as the marker's height.
    control->notify(42);
    ASSERT_TRUE(waitFor([&] { return access->ui()->wavelengthSpinBox->value() == 1012.375; }));
    EXPECT_EQ(access->marker()->yValue(), 1012.375);
    destroyDialog();
}

} // namespace
} // namespace calibrationtest
