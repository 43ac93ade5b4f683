/*
 * Runs a diagnosis as a chain of callbacks. startDiagnosis() secures a scope where one is needed,
 * executes the start command and subscribes to the ready flag; diagnosisReportReadyChanged() then
 * sends the print command, systemReportPrintResponse() takes its output and ends the waiting
 * state, and saveReport() writes the bytes to a file. The constructor binds the form to the
 * objects of one laser head and wires the two scans, whose controls follow the controller's
 * signals independently of that chain.
 */
#include "Diagnosis/diagnosisreportwidget.h"

#include "ui_diagnosisreportwidget.h"

#include <SignalDisplay/scopeenginescontrol.h>
#include <WindowComponents/sanitizefilename.h>

#include <MelixMain/layoututils.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/wholefilewriter.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixled.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/savefiledialog.h>

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

namespace {

const char *const subscriberId = "DiagnosisReportWidget";
const QString pathSettingsKey = QStringLiteral("DeviceControlBuild/PathDiagnosisReport");

// Option bits of heads whose diagnosis needs no scope engine: SHG, OPO and
// Vantrope.
constexpr uint scopelessOptions = 0x100 | 0x400 | 0x400000;

// A box whose text is never read as rich text: it may carry the controller's
// error texts and file paths. It lives on the heap, so that a parent deleted
// while it waits for its answer takes it along (the answer is then Cancel).
int showBox(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, buttons, parent);
    box->setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    // This runs an event loop, so the caller's own object may be gone when the function returns; a
    // caller that goes on using its members has to check.
    const int answer = box->exec();
    if (!box)
        return QMessageBox::Cancel;
    delete box.data();
    return answer;
}

// Code -5 with the text "busy" gives "ErrorNr.: -5 - ErrorMsg.: busy". All markers are filled in
// one pass, so a percent sign in the controller's text is not taken for a marker.
QString requestErrorText(const melix::NexalRequestError &error)
{
    return QStringLiteral("%1Nr.: %2 - %1Msg.: %3")
        .arg(QStringLiteral("Error"), QString::number(error.code()), error.text());
}

// The lookup for optional objects: the caller handles null with a fallback, whereas deviceObject()
// uses the lookup for mandatory ones.
template <typename T>
T *systemObject(melix::ResourcePool *pool, const QString &path)
{
    return pool ? pool->nexalObject<T>(path, 0) : nullptr;
}

} // namespace

DiagnosisReportWidget::DiagnosisReportWidget(melix::ResourcePool *pool, const LaserModel &laser,
                                             QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::DiagnosisReportWidget>())
    , pool(pool)
    , laser(laser)
{
    // A prefix of "laser2" makes the start command "laser2:diagnosis:start".
    const QString prefix = laser.prefix();
    startCommandPath = prefix + QStringLiteral(":diagnosis:start");
    printCommandPath = prefix + QStringLiteral(":diagnosis:print-result");
    readyParameterPath = prefix + QStringLiteral(":diagnosis:ready");
    smcScanAbortCommandPath = prefix + QStringLiteral(":diagnosis:smc-scan:abort");
    modeMapAbortCommandPath = prefix + QStringLiteral(":diagnosis:mode-map:abort");

    // 1. The form.
    ui->setupUi(this);
    // The window takes its minimum size: each box is at least as wide as
    // its title needs at the program's font.
    for (QGroupBox *box : findChildren<QGroupBox *>())
        box->setMinimumWidth(melix::groupBoxWidthHoldingContent(box, box->minimumWidth()));
    ui->smcScanStatus->setTrueStyle(MelixLED::WhiteOn);
    ui->smcScanStatus->setFalseStyle(MelixLED::WhiteOff);
    connect(ui->generateReportButton, &QPushButton::clicked, this,
            &DiagnosisReportWidget::startDiagnosis);
    connect(ui->closeButton, &QPushButton::clicked, this, &QWidget::close);

    // 2. Binding.
    prefixConnectionSpecificationNames(this, prefix);
    // Comes after the prefixing, so that the widgets are bound under names that carry the laser
    // prefix.
    melix::integrateMelixObjects(this, pool);

    // 3. Unchecked until the controller's values arrive.
    for (MelixCheckBox *box : {ui->motorTestsCheckbox, ui->piezoTestsCheckbox,
                               ui->servoTestsCheckbox, ui->smcScanCheckbox})
        box->setValueShown(false);

    // 4. The scan controls.
    wireSmcScanControls();
    wireModeMapControls();

    // 5. The scan options are offered at the internal level only.
    adaptToUserlevel(currentUserLevel());
    if (auto *system = pool ? pool->system<melix::AbstractSystem>(0) : nullptr)
        connect(system, &melix::AbstractSystem::userLevelChanged, this,
                &DiagnosisReportWidget::adaptToUserlevel);
}

// Defined here, where the form class is complete, because the unique_ptr must be able to delete
// it.
DiagnosisReportWidget::~DiagnosisReportWidget() = default;

// Uses the path as given: callers put the laser prefix in front themselves.
template <typename T>
T *DiagnosisReportWidget::deviceObject(const QString &path) const
{
    if (!pool)
        return nullptr;
    return pool->nexalObjectOrFail<T>(path, 0);
}

int DiagnosisReportWidget::currentUserLevel() const
{
    auto *system = pool ? pool->system<melix::AbstractSystem>(0) : nullptr;
    // Without a system the level counts as 4, so whatever requires level 0 stays hidden.
    return system ? system->userLevel() : 4;
}

// Both conditions must hold: a checked option shows its group at level 0 and hides it at level 3.
// The level is read at the time of the call.
void DiagnosisReportWidget::updateControlGroup(QWidget *group, bool optionChecked)
{
    group->setVisible(optionChecked && currentUserLevel() == 0);
}

// The callback runs at once and possibly a second time later, so it must bear repetition. The
// answer's handler holds its own copy, because the caller's function object may be gone by then. A
// null parameter leaves the state at false.
void DiagnosisReportWidget::readInitialState(melix::NexalBoolParameter *parameter,
                                             const std::function<void(bool)> &apply)
{
    // As for a failed read until the answer is there; read without waiting.
    apply(false);
    if (!parameter)
        return;
    parameter->readAsync(this, [apply](const QVariant &value, const melix::NexalRequestError &error) {
        apply(error.code() >= 0 && value.toBool());
    });
}

// Sets the starting state first, then connects the signals that keep it current. The initial read
// of the active flag touches the abort button alone; the signal handler also locks the scan
// settings and shows the progress text.
void DiagnosisReportWidget::wireSmcScanControls()
{
    const QString prefix = laser.prefix();

    auto *option = deviceObject<melix::NexalBoolParameter>(prefix + QStringLiteral(":diagnosis:options:smc-scan"));
    if (option)
        readInitialState(option, [this](bool checked) { updateControlGroup(ui->smcScanControlGroupbox, checked); });
    auto *active = deviceObject<melix::NexalBoolParameter>(
        prefix + QStringLiteral(":diagnosis:smc-scan:active"));
    if (active)
        readInitialState(active, [this](bool running) { ui->smcScanAbortButton->setEnabled(running); });

    if (active) {
        connect(active, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
                [this](bool running) {
                    ui->smcScanAbortButton->setEnabled(running);
                    // Step sizes and settle time can be edited only while no scan runs. The casts
                    // give the list one common element type, which the loop needs.
                    for (QWidget *box : {static_cast<QWidget *>(ui->currentStepSpinbox),
                                         static_cast<QWidget *>(ui->voltageStepSpinbox),
                                         static_cast<QWidget *>(ui->settleTimeSpinbox)})
                        box->setEnabled(!running);
                    ui->smcScanUserInfo->setVisible(running);
                });
        // Subscribed after connecting, so that the first value delivered finds its handler.
        active->subscribe(this, subscriberId, 100, 0.0);
    }
    if (auto *progress = deviceObject<melix::NexalIntParameter>(
            prefix + QStringLiteral(":diagnosis:smc-scan:progress"))) {
        connect(progress, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                [this](int percent) {
                    // A progress of 42 reads "2D SMC Scan in progress...[  42%]"; the last percent
                    // sign has no digit after it and stays as text.
                    ui->smcScanUserInfo->setText(
                        QStringLiteral("2D SMC Scan in progress...[  %1%]").arg(percent));
                });
        progress->subscribe(this, subscriberId, 100, 0.0);
    }
    connect(ui->smcScanAbortButton, &QPushButton::clicked, this, [this] {
        // Executed synchronously within the click. The null error pointer means that a failed
        // abort is not reported to the user.
        if (auto *abort = deviceObject<melix::NexalCommand>(smcScanAbortCommandPath))
            abort->synchronousExec(QVariant(), nullptr);
        // Disabled at once to keep the user from sending a second abort; the next change of the
        // active flag sets the button again.
        ui->smcScanAbortButton->setEnabled(false);
        // Stays until the next progress value replaces it.
        ui->smcScanUserInfo->setText(QStringLiteral("2D SMC Scan aborting..."));
    });
    // Follows the value shown by the box, so the group reacts to the user's click as well as to a
    // value from the controller.
    connect(ui->smcScanCheckbox, &MelixCheckBox::valueShownChanged, this, [this](bool checked) {
        updateControlGroup(ui->smcScanControlGroupbox, checked);
    });
}

// Follows the pattern of wireSmcScanControls(), but this scan has no setting boxes to lock while
// it runs.
void DiagnosisReportWidget::wireModeMapControls()
{
    const QString prefix = laser.prefix();

    auto *option = deviceObject<melix::NexalBoolParameter>(prefix + QStringLiteral(":diagnosis:options:mode-map"));
    if (option)
        readInitialState(option, [this](bool checked) { updateControlGroup(ui->modeMapControlGroupbox, checked); });
    auto *active = deviceObject<melix::NexalBoolParameter>(
        prefix + QStringLiteral(":diagnosis:mode-map:active"));
    if (active)
        readInitialState(active, [this](bool running) { ui->modeMapAbortButton->setEnabled(running); });

    if (active) {
        connect(active, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
                [this](bool running) {
                    ui->modeMapAbortButton->setEnabled(running);
                    // The text is set by the progress and abort handlers; this only decides
                    // whether it can be seen.
                    ui->modeMapUserInfo->setVisible(running);
                });
        active->subscribe(this, subscriberId, 100, 0.0);
    }
    if (auto *progress = deviceObject<melix::NexalIntParameter>(
            prefix + QStringLiteral(":diagnosis:mode-map:progress"))) {
        connect(progress, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                [this](int percent) {
                    ui->modeMapUserInfo->setText(
                        QStringLiteral("Mode map in progress...[  %1%]").arg(percent));
                });
        progress->subscribe(this, subscriberId, 100, 0.0);
    }
    connect(ui->modeMapAbortButton, &QPushButton::clicked, this, [this] {
        // Looked up anew for each click, so no pointer to the command is kept between scans.
        if (auto *abort = deviceObject<melix::NexalCommand>(modeMapAbortCommandPath))
            abort->synchronousExec(QVariant(), nullptr);
        ui->modeMapAbortButton->setEnabled(false);
        ui->modeMapUserInfo->setText(QStringLiteral("Mode map aborting..."));
    });
    connect(ui->modeMapCheckbox, &MelixCheckBox::valueShownChanged, this, [this](bool checked) {
        updateControlGroup(ui->modeMapControlGroupbox, checked);
    });
}

// Hides the options without unchecking them: their values at the controller are not changed here.
void DiagnosisReportWidget::adaptToUserlevel(int ul)
{
    ui->smcScanCheckbox->setVisible(ul == 0);
    ui->modeMapCheckbox->setVisible(ul == 0);
}

// The controls are locked only after the start command has succeeded, so a missing scope or a
// refused start leaves the form usable for another attempt.
void DiagnosisReportWidget::startDiagnosis()
{
    // The mask combines to 0x400500. A head that hasFeature() accepts for it goes straight to the
    // start command.
    if (!laser.hasFeature(scopelessOptions)) {
        const QString useParameters =
            QStringLiteral("Diagnosis requires a scope. Use 'Parameters' to assign one.");
        ScopeEnginesControl *scopes = nullptr;
        // The scope control is optional: when it is absent or of another class the pointer stays
        // null, and the user gets advice instead of a dialog.
        if (pool && pool->hasResource(ScopeEnginesControl::ResourceId))
            scopes = qobject_cast<ScopeEnginesControl *>(
                pool->getResourceAsQObject(ScopeEnginesControl::ResourceId));
        if (!scopes) {
            ui->userAdviceText->setText(useParameters);
            return;
        }
        const int number = int(laser.number());
        // Tried silently first, so the dialog appears only when no scope could be assigned to this
        // head.
        if (!scopes->tryAssignScopeEngine(number)) {
            // A result of 0 counts as giving up and ends the attempt.
            if (scopes->exec() == 0) {
                ui->userAdviceText->setText(
                    QStringLiteral("Diagnosis requires a scope. Assign one to this laser head."));
                return;
            }
            // Leaving the dialog with another result does not prove that this head got a scope, so
            // the assignment is tried again.
            if (!scopes->tryAssignScopeEngine(number)) {
                ui->userAdviceText->setText(useParameters);
                return;
            }
            // Removes advice from an earlier attempt, which would otherwise remain beside a start
            // error.
            ui->userAdviceText->clear();
        }
    }

    auto *start = deviceObject<melix::NexalCommand>(startCommandPath);
    if (!start)
        return;
    melix::NexalRequestError error;
    start->synchronousExec(QVariant(), &error);
    // Negative codes mean failure throughout this file; zero and positive codes go on.
    if (error.code() < 0) {
        showBox(QMessageBox::Critical, this, QStringLiteral("Request Failure"),
                QStringLiteral("Error while requesting %1\n\n%2")
                    .arg(QStringLiteral("diagnosis"), requestErrorText(error)));
        return;
    }

    // An empty range turns the bar into a busy indicator, as the duration is not known.
    ui->progressBar->setRange(0, 0);
    ui->closeButton->setEnabled(false);
    ui->generateReportButton->setEnabled(false);
    ui->melix_groupbox->setEnabled(false);
    ui->userAdviceText->setText(QStringLiteral("Please wait. Preparing report."));
    readyParameter = deviceObject<melix::NexalBoolParameter>(readyParameterPath);
    if (!readyParameter)
        return;
    // The unique connection keeps a repeated start from handling one ready signal twice.
    connect(readyParameter.data(), qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
            &DiagnosisReportWidget::diagnosisReportReadyChanged, Qt::UniqueConnection);
    // Follows the connection, so a flag that is already true when the subscription delivers it is
    // not missed.
    readyParameter->subscribe(this, subscriberId, 100, 0.0);
}

// A value of false just means that the wait goes on.
void DiagnosisReportWidget::diagnosisReportReadyChanged(bool ready)
{
    if (!ready)
        return;
    // Disconnected on the first true, so that a repeated one does not fetch the report again. The
    // next startDiagnosis() connects anew.
    if (readyParameter)
        disconnect(readyParameter.data(), nullptr, this, nullptr);
    printCommand = deviceObject<melix::NexalCommand>(printCommandPath);
    if (!printCommand)
        return;
    connect(printCommand.data(), &melix::NexalCommand::responseToSender, this,
            &DiagnosisReportWidget::systemReportPrintResponse, Qt::UniqueConnection);
    // Passing this object as the sender lets the response handler tell its own answer from those
    // to other senders. The connection is made first, so the answer cannot come too early.
    printCommand->exec(QVariantList(), QByteArray(), this);
}

// Reverts what startDiagnosis() changes on entering the waiting state. A control locked there must
// be released here as well.
void DiagnosisReportWidget::setIdle()
{
    ui->progressBar->setRange(0, 100);
    ui->closeButton->setEnabled(true);
    ui->generateReportButton->setEnabled(true);
    ui->melix_groupbox->setEnabled(true);
    ui->userAdviceText->clear();
}

// The signal also reports answers to other senders; these return before anything is changed, so
// the wait for the own answer continues. The report is taken from the command's output, not from
// the value argument.
void DiagnosisReportWidget::systemReportPrintResponse(QVariant value,
                                                      melix::NexalRequestError error,
                                                      const QObject *object)
{
    Q_UNUSED(value)
    if (object != this)
        return;
    // The output belongs to the response being delivered: take it now.
    const QByteArray report = printCommand ? printCommand->responseOutput() : QByteArray();
    // Done after the output was taken; later responses of the command are no longer handled until
    // the next report is requested.
    if (printCommand)
        disconnect(printCommand.data(), nullptr, this, nullptr);
    // Runs for success and failure alike, and before a dialog opens, so the form is usable again
    // in both cases.
    setIdle();
    // The boxes and the file dialog wait for the user in event loops of
    // their own: they run once this delivery of the command's result is over.
    if (error.code() < 0) {
        // Composed now and captured by value, because the error argument no longer exists when the
        // timer fires.
        const QString text = QStringLiteral("Error while reading %1\n\nNr: %2, Msg:%3")
                                 .arg(QStringLiteral("diagnosis report"), QString::number(error.code()),
                                      error.text());
        // With the widget as context the box does not open if the widget is destroyed first. The
        // same holds for the save step below.
        QTimer::singleShot(0, this, [text] {
            showBox(QMessageBox::Critical, nullptr, QStringLiteral("Failure"), text);
        });
        return;
    }
    // The captured byte array shares its data with the local one, so the report is not duplicated
    // in memory.
    QTimer::singleShot(0, this, [this, report] { saveReport(report); });
}

void DiagnosisReportWidget::saveReport(const QByteArray &report)
{
    // The widget may go while a dialog waits for the user (its window closed,
    // the program ended): nothing of it is touched afterwards.
    const QPointer<DiagnosisReportWidget> self(this);
    QSettings *settings = pool ? pool->mainSettings() : nullptr;
    // On first use or without settings the directory is empty, which QDir takes as the current
    // directory.
    const QString directory = settings ? settings->value(pathSettingsKey).toString() : QString();
    const QString proposed = QDir(directory).filePath(
        diagnosisReportFileName(pool.data(), laser, QStringLiteral("Diagnosis_report")));
    // The overwrite question below is this widget's own.
    const QString path = melix::askSaveFilePath(
        this, QStringLiteral("Save diagnosis report for ") + QStringLiteral("Laser %1").arg(laser.number()),
        proposed, QStringLiteral("BIN (*.bin)"));
    // The widget is tested first, since the next statement already reads a member. A cancelled
    // dialog returns an empty path; the report is then dropped, and getting it again takes another
    // diagnosis.
    if (!self || path.isEmpty())
        return;
    // Fetched again, because the pool may have been destroyed while the dialog was open.
    settings = pool ? pool->mainSettings() : nullptr;
    if (settings) {
        // Choosing "/data/a/report.bin" stores "/data/a". The folder is remembered even if the
        // user then declines to overwrite or the writing fails.
        settings->setValue(pathSettingsKey, QFileInfo(path).absolutePath());
        settings->sync();
    }
    if (QFileInfo::exists(path)) {
        // Cancel is the default, so pressing Enter does not replace a file. The box has no parent
        // and can outlive the widget, hence the test of self after it.
        const int answer = showBox(
            QMessageBox::Question, nullptr, QStringLiteral("Overwrite file?"),
            QStringLiteral("The file %1 already exists, do you want to overwrite it?").arg(path),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Ok || !self)
            return;
    }
    // An earlier file of that name keeps its contents unless the report was
    // written whole.
    melix::WholeFileWriter file(path);
    if (!file.open()) {
        showBox(QMessageBox::Warning, this, QStringLiteral("Cannot open file"),
                QStringLiteral("Cannot open file %1 for writing").arg(path));
        return;
    }
    file.device()->write(report);
    // Success is reported only once the commit has gone through; until then the target counts as
    // not written.
    if (!file.commit()) {
        showBox(QMessageBox::Warning, this, QStringLiteral("Cannot write file"),
                QStringLiteral("Cannot write file %1: %2").arg(path, file.errorString()));
        return;
    }
    // The marker is numbered 2, but arg() fills the lowest number present, so the path appears in
    // its place.
    showBox(QMessageBox::Information, this, QStringLiteral("File saved"),
            QStringLiteral("Successfully saved Diagnosis report to file '%2'").arg(path));
}

// The signal comes last: a receiver may react to it by deleting the widget, and nothing of it is
// touched afterwards.
void DiagnosisReportWidget::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}

// A serial of "A 12" and a product of "Pro 780 (S/N 42)" give base + "_A_12+Pro_780__42_" and the
// time. The double underscore comes from the two spaces left once "(S/N" is removed.
QString diagnosisReportFileName(melix::ResourcePool *pool, const LaserModel &laser,
                                const QString &base)
{
    if (!pool)
        return QString();
    const uint number = laser.number();

    // The fallback names tell two cases apart: "Unknown" stays when the parameter is not found,
    // "Error" is used when reading it fails. The product name below does the same.
    QString serial = QStringLiteral("KYR_pro_SN-Unknown");
    if (auto *parameter =
            systemObject<melix::NexalStringParameter>(pool, QStringLiteral("serial-number"))) {
        melix::NexalRequestError error;
        const QString value = parameter->synchronousGetCachedStringParam(&error);
        if (error.code() < 0)
            serial = QStringLiteral("KYR_pro_SN-Error");
        else
            serial = QString(value).replace(QLatin1Char(' '), QLatin1Char('_'));
    }

    QString product = QStringLiteral("Laser%1ProductNameUnknown").arg(number);
    if (auto *parameter = systemObject<melix::NexalStringParameter>(
            pool, laser.prefix() + QStringLiteral(":product-name"))) {
        melix::NexalRequestError error;
        const QString value = parameter->synchronousGetCachedStringParam(&error);
        if (error.code() < 0) {
            product = QStringLiteral("Laser%1ProductNameError").arg(number);
        } else {
            // "S/N" is removed before the sanitizing, which would otherwise turn its slash into an
            // underscore and leave "S_N" in the name.
            product = value;
            product.remove(QStringLiteral("S/N"))
                .remove(QLatin1Char('('))
                .remove(QLatin1Char(')'))
                .replace(QLatin1Char(' '), QLatin1Char('_'));
        }
    }

    // Sanitized as a whole and last, as serial and product are texts from the controller. The time
    // is written with hyphens because sanitizeFileName() leaves colons in place.
    return sanitizeFileName(base + QLatin1Char('_') + serial + QLatin1Char('+') + product
                            + QLatin1Char('_')
                            + QDateTime::currentDateTime().toString(
                                QStringLiteral("yyMMdd_hh-mm-ss")));
}
