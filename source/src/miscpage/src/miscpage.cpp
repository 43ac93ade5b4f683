/*
 * Builds the tab's form and drives three jobs on the controller: the service report, the service
 * script and the opening of the diagnosis window. A report runs through a chain of callbacks:
 * _requestReport() starts it and subscribes to the ready parameter, _systemReportReadyChanged()
 * runs the print command, _systemReportPrintResponse() picks up the output, and reportPrinted()
 * saves it, shows the failure or offers to free memory. m_waiting and m_waitingCount link the
 * steps, and the count decides when the host's reject button works again. The pool is held weakly,
 * so the methods look up the system and its parameters afresh instead of keeping them.
 */
#include "MiscPage/miscpage.h"

#include <WindowComponents/laserwindowlist.h>

#include <MelixGui/guiversiontext.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixMain/wholefilewriter.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixWidgets/editordialog.h>
#include <MelixWidgets/melixeditorbutton.h>
#include <MelixWidgets/melixlabel.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/savefiledialog.h>

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int kResourceDiagnosisWindows = 16;
// A print result with this code makes reportPrinted() measure the heads' recorded data and, if
// there is some, offer to clear it instead of showing the plain failure box.
const int kMemoryErrorCode = -1072;
// Holds the folder of the last chosen report file; saveReport() reads it for its proposal and
// writes it back after the choice.
const char *const kReportPathKey = "DeviceControlBuild/PathServiceReport";
// One report uses these objects in the order request, ready, add-info, print: the first is
// executed, the second subscribed to, the third executed during the wait, and the last once ready
// turns true.
const char *const kRequestCommand = "system-service-report:request";
const char *const kReadyParameter = "system-service-report:ready";
const char *const kAddInfoCommand = "system-service-report:add-info";
const char *const kPrintCommand = "system-service-report:print";
const QString kServiceReport = QStringLiteral("service report");

// A byte count in MBytes in the shortest decimal form that reads back exactly.
QString megabytes(qint64 bytes)
{
    // Dividing twice by 1024 as a double keeps the fraction: 1572864 bytes gives "1.5".
    return QString::number(static_cast<double>(bytes) / 1024.0 / 1024.0, 'g', QLocale::FloatingPointShortest);
}

// The controller takes a script's text up to a line "#"; without it the
// execution would wait for the command's time-out. The script's last line
// must be "#", ended by a line feed or a carriage return and a line feed.
bool endsWithTerminatorLine(const QByteArray &script)
{
    // Works on a copy, because the caller sends the script with its line end intact.
    QByteArray rest = script;
    // A final "#" without a line feed is refused, since the line is not ended.
    if (!rest.endsWith('\n'))
        return false;
    rest.chop(1);
    if (rest.endsWith('\r'))
        rest.chop(1);
    // Either the script is just the "#" line or a line feed stands before the "#". So "x\n#\r\n"
    // passes, while "x#\n" fails because "#" is only the end of another line, and "x\n#\n\n" fails
    // because an empty line follows.
    return rest == "#" || rest.endsWith("\n#");
}

} // namespace

// The form has to exist before anything else here, as the later steps connect and hide its
// buttons. The pool may be null: the page then shows its form, but has no print command and no
// diagnosis windows.
MiscPage::MiscPage(const SystemModel &model, melix::ResourcePool *pool, QWidget *parent)
    : QWidget(parent)
    , m_pool(pool)
    , m_model(model)
    , m_laserCount(model.lasers().size())
{
    setupForm();

    // The hosting dialog's reject button: the first one, box by box.
    if (QWidget *host = parentWidget()) {
        // Only boxes directly under the parent are found, and only those that exist already, so
        // the host must create its button box before this page.
        const QList<QDialogButtonBox *> boxes =
            host->findChildren<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
        for (QDialogButtonBox *box : boxes) {
            for (QAbstractButton *button : box->buttons()) {
                auto *push = qobject_cast<QPushButton *>(button);
                if (push && box->buttonRole(button) == QDialogButtonBox::RejectRole) {
                    m_rejectButton = push;
                    // Leaves the inner loop only; the check after it ends the search through the
                    // remaining boxes.
                    break;
                }
            }
            if (m_rejectButton)
                break;
        }
    }

    melix::integrateMelixObjects(this, pool);
    connect(m_serviceReportButton, &QPushButton::clicked, this, &MiscPage::_requestReport);
    connect(m_runServiceScriptButton, &QPushButton::clicked, this, &MiscPage::_runServiceScript);

    // Hidden until the rule below says otherwise. Without diagnosis windows the rule is neither
    // applied nor connected to the user level, so the button stays hidden.
    m_diagnosisReportButton->hide();
    const LaserWindowList diagnosisWindows =
        pool ? pool->getResourceAs<LaserWindowList>(kResourceDiagnosisWindows) : LaserWindowList();
    if (!diagnosisWindows.isEmpty()) {
        // Held weakly, because the window may be destroyed between this moment and a click.
        const QPointer<LaserHeadSpecificWidget> first = diagnosisWindows.first();
        connect(m_diagnosisReportButton, &QPushButton::clicked, this, [this, first] {
            // The host is asked to close before the window opens. The pointer is tested after the
            // signal, so a window destroyed by its receivers is not opened.
            emit closeRequest();
            if (first)
                QMetaObject::invokeMethod(first.data(), "open");
        });
        auto *system = pool->system<melix::AbstractSystem>(0);
        // Without a system the level is -1, which matches neither permitted level and keeps the
        // button hidden.
        applyDiagnosisButtonRule(system ? system->userLevel() : -1);
        if (system)
            connect(system, &melix::AbstractSystem::userLevelChanged, this, &MiscPage::_userLevelChanged);
    }

    if (pool) {
        // Looked up once and connected for the page's lifetime, unlike the request command, which
        // is looked up for each report. If it is null, a ready report is not printed.
        m_printCommand = melix::findNexalObjectOrFail<melix::NexalCommand>(
            pool->systemOrFail<melix::AbstractSystem>(0), QString::fromLatin1(kPrintCommand));
        if (m_printCommand)
            connect(m_printCommand.data(), &melix::NexalCommand::responseToSender, this,
                    &MiscPage::_systemReportPrintResponse);
    }
}

MiscPage::~MiscPage() = default;

// Creates the widgets and their layouts only; the button clicks are connected by the constructor
// afterwards.
void MiscPage::setupForm()
{
    setObjectName(QStringLiteral("MiscPage"));
    resize(806, 296);
    auto *layout = new QVBoxLayout(this);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));

    auto *versions = new QFormLayout;
    versions->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_firmwareVersion = new MelixLabel(this);
    m_firmwareVersion->setObjectName(QStringLiteral("_FirmwareVersionLabel"));
    m_firmwareVersion->setNexalObjectName(QStringLiteral("fw-ver"));
    // Lets the user select and copy the version text, by mouse or keyboard, without being able to
    // edit it.
    m_firmwareVersion->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    versions->addRow(QStringLiteral("Firmware Version:"), m_firmwareVersion);
    m_systemSoftwareVersion = new MelixLabel(this);
    m_systemSoftwareVersion->setObjectName(QStringLiteral("_SystemSoftwareVersionLabel"));
    m_systemSoftwareVersion->setNexalObjectName(QStringLiteral("ssw-ver"));
    m_systemSoftwareVersion->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    versions->addRow(QStringLiteral("System Software Version:"), m_systemSoftwareVersion);
    layout->addLayout(versions);

    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));

    auto *serviceRow = new QHBoxLayout;
    serviceRow->setSpacing(0);
    serviceRow->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes the spare width and so pushes the column of buttons to the right
    // edge.
    serviceRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_serviceWidget = new QWidget(this);
    m_serviceWidget->setObjectName(QStringLiteral("serviceWidget"));
    melix::setStyleSheetRole(m_serviceWidget, melix::StyleSheetRole::TransparentWidget);
    auto *serviceLayout = new QVBoxLayout(m_serviceWidget);
    serviceLayout->setSpacing(6);

    m_systemSummaryButton = new MelixEditorButton(m_serviceWidget);
    m_systemSummaryButton->setObjectName(QStringLiteral("_SystemSummaryButton"));
    m_systemSummaryButton->setText(QStringLiteral("Read System Summary"));
    m_systemSummaryButton->setMinimumWidth(220);
    m_systemSummaryButton->setReadCommand(QStringLiteral("system-summary"));
    m_systemSummaryButton->setCanExportFile(true);
    m_systemSummaryButton->setEditorTitle(QStringLiteral("System Summary"));
    m_systemSummaryButton->setWriteCommand(QString());
    m_systemSummaryButton->setStartCommand(QString());
    m_systemSummaryButton->setStopCommand(QString());
    m_systemSummaryButton->setFileNameFilter(QString());
    serviceLayout->addWidget(m_systemSummaryButton);

    m_serviceReportButton = new QPushButton(QStringLiteral("Generate Service Report"), m_serviceWidget);
    m_serviceReportButton->setObjectName(QStringLiteral("_ServiceReportButton"));
    m_serviceReportButton->setMinimumWidth(220);
    serviceLayout->addWidget(m_serviceReportButton);

    m_runServiceScriptButton = new QPushButton(QStringLiteral("Run Service Script"), m_serviceWidget);
    m_runServiceScriptButton->setObjectName(QStringLiteral("_RunServiceScriptButton"));
    m_runServiceScriptButton->setMinimumWidth(220);
    serviceLayout->addWidget(m_runServiceScriptButton);

    m_diagnosisReportButton = new QPushButton(QStringLiteral("Generate Diagnosis Report"), m_serviceWidget);
    m_diagnosisReportButton->setObjectName(QStringLiteral("_DiagnosisReportButton"));
    serviceLayout->addWidget(m_diagnosisReportButton);
    // Takes the spare height below the buttons, so they stay together at the top of their column.
    serviceLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    serviceRow->addWidget(m_serviceWidget);
    layout->addLayout(serviceRow);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Maximum));
}

void MiscPage::applyDiagnosisButtonRule(int userLevel)
{
    // Asks the laser entry under 1 only. If there is none, a default LaserModel(1) answers in its
    // place, so a configuration without that entry needs no special case.
    const bool applies = m_model.lasers().value(1, LaserModel(1)).hasFeature(LaserModel::OptionDpss)
                         || m_model.controller().isOrvalinFittingActive();
    // Both conditions must hold: a fitting configuration and user level 0 or 1. A level change
    // while the page is open comes through here again and can show or hide the button.
    m_diagnosisReportButton->setVisible(applies && (userLevel == 0 || userLevel == 1));
}

void MiscPage::_userLevelChanged(int userLevel)
{
    applyDiagnosisButtonRule(userLevel);
}

// Starts a report and returns while the controller is still preparing it; the rest follows from
// the ready parameter's signal.
void MiscPage::_requestReport()
{
    auto *system = m_pool ? m_pool->system<melix::AbstractSystem>(0) : nullptr;
    // The code below uses m_pool without testing it, so it relies on this check returning false
    // for the null system that a missing pool yields.
    if (!melix::requireConnectedSystem(system, m_pool ? m_pool->mainWindow() : nullptr))
        return;
    auto *button = m_serviceReportButton;
    QObject *root = m_pool->systemOrFail<melix::AbstractSystem>(0);
    auto *request = melix::findNexalObjectOrFail<melix::NexalCommand>(root, QString::fromLatin1(kRequestCommand));
    if (!request)
        return;

    melix::NexalRequestError error;
    request->synchronousExec(QVariant(), &error);
    // Negative codes are failures. Returning here, before any button is disabled or the count
    // raised, leaves nothing to undo.
    if (error.code() < 0) {
        QMessageBox::critical(this, QStringLiteral("Request Failure"),
                              QStringLiteral("Error while requesting %1\n\n%2").arg(kServiceReport, error.text()),
                              QMessageBox::Ok);
        return;
    }

    button->setEnabled(false);
    // Only the step from 0 to 1 disables the host's reject button. The matching decrement is in
    // _systemReportPrintResponse().
    if (++m_waitingCount == 1 && m_rejectButton)
        m_rejectButton->setEnabled(false);

    auto *ready = melix::findNexalObjectOrFail<melix::NexalBoolParameter>(root, QString::fromLatin1(kReadyParameter));
    if (ready) {
        // The connection is made before subscribing, so a value reported as a result of the
        // subscription finds the slot. The unique connection keeps a second request on the same
        // parameter from calling the slot twice per change.
        connect(ready, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
                &MiscPage::_systemReportReadyChanged, Qt::UniqueConnection);
        ready->subscribe(this, nullptr, 100, 0.0);
        // Pairs the parameter with the button that started the wait, so the slot can tell from its
        // sender which request has become ready.
        m_waiting.append(qMakePair(QPointer<melix::NexalBoolParameter>(ready), QPointer<QPushButton>(button)));
    }

    // Adds the product name and GUI version to the report, with "?" where no name is known. If the
    // command is not found, only this addition is left out; the wait goes on.
    if (auto *addInfo = melix::findNexalObjectOrFail<melix::NexalCommand>(root, QString::fromLatin1(kAddInfoCommand))) {
        QSettings *product = m_pool->productSettings();
        const QString name =
            product ? product->value(QStringLiteral("ProductFullName"), QStringLiteral("?")).toString()
                    : QStringLiteral("?");
        addInfo->synchronousExec(QVariant(QStringLiteral("MELIX %1 %2").arg(name, guiVersionText(product))));
    }
}

void MiscPage::_systemReportReadyChanged(bool value)
{
    // A false value means the report is not ready yet; the entry stays in the list and the wait
    // continues.
    if (!value)
        return;
    for (int i = 0; i < m_waiting.size(); ++i) {
        // sender() is only meaningful while a signal is being delivered, so this slot must be
        // reached through the connection and not called directly.
        if (m_waiting.at(i).first != sender())
            continue;
        const auto entry = m_waiting.takeAt(i);
        // Ends the wait: without this, a later change of the parameter would call the slot again.
        disconnect(entry.first.data(), nullptr, this, nullptr);
        // Passing this page as the requester lets _systemReportPrintResponse() recognise its own
        // result by comparing the object it receives.
        if (entry.second == m_serviceReportButton && m_printCommand)
            m_printCommand->exec(QVariant(), QByteArray(), this);
        return;
    }
}

// The print command may answer other requesters too; their responses are ignored, so they change
// neither the count nor the buttons.
void MiscPage::_systemReportPrintResponse(QVariant value, melix::NexalRequestError error, const QObject *object)
{
    Q_UNUSED(value)
    if (object != this)
        return;
    // The report is only available while the response is delivered.
    const QByteArray output = m_printCommand ? m_printCommand->responseOutput() : QByteArray();

    // With one request waiting, before is 1, the count drops to 0 and the reject button is
    // enabled. With two, before is 2, the count becomes 1 and the button stays disabled. The reset
    // to 0 keeps an unmatched response from driving the count negative.
    const int before = m_waitingCount--;
    if (before < 2) {
        m_waitingCount = 0;
        if (m_rejectButton)
            m_rejectButton->setEnabled(true);
    }
    m_serviceReportButton->setEnabled(true);

    // The boxes and the file dialog that follow wait for the user in event
    // loops of their own: they run once this delivery of the result is over.
    QTimer::singleShot(0, this, [this, output, error] { reportPrinted(output, error); });
}

// Called from a zero timer whose context is the page, so it does not run if the page is destroyed
// first. The output and the error are copies, as the command's own output is no longer available
// by now.
void MiscPage::reportPrinted(const QByteArray &output, const melix::NexalRequestError &error)
{
    const QString title = QStringLiteral("Service Report");
    const QString prefix = QStringLiteral("Service_report");

    if (error.code() == kMemoryErrorCode) {
        const qint64 recorded = recordedDataSize();
        // With no recorded data there is nothing to clear; the code is negative, so the general
        // failure box below reports it instead.
        if (recorded >= 1) {
            offerToClearRecordedData(recorded);
            return;
        }
    }
    if (error.code() < 0) {
        QMessageBox::critical(nullptr, QStringLiteral("Failure"),
                              QStringLiteral("Error while reading %1\n\nNr: %2, Msg:%3")
                                  .arg(kServiceReport)
                                  .arg(error.code())
                                  .arg(error.text()),
                              QMessageBox::Ok);
        return;
    }
    saveReport(output, kServiceReport, title, prefix);
}

qint64 MiscPage::recordedDataSize() const
{
    qint64 sum = 0;
    auto *system = m_pool ? m_pool->system<melix::AbstractSystem>(0) : nullptr;
    // Heads are numbered from 1 in the parameter paths. Without a system the loop does not run and
    // the result is 0.
    for (int n = 1; system && n <= m_laserCount; ++n) {
        auto *size = melix::findNexalObjectOrFail<melix::NexalIntParameter>(
            system, QStringLiteral("laser%1:recorder:data:memory-size").arg(n));
        if (!size)
            continue;
        melix::NexalRequestError error;
        const int bytes = size->synchronousGetIntParam(&error);
        // Each reading is an int, but the sum has 64 bits, so several heads near the int limit do
        // not overflow it.
        if (error.code() >= 0)
            sum += bytes;
    }
    return sum;
}

void MiscPage::offerToClearRecordedData(qint64 recorded)
{
    QMessageBox question(QMessageBox::Question, QStringLiteral("Service report failed"),
                         QStringLiteral("Generation of Service Report failed.\nMaybe there is not enough memory.\n"
                                        "Clear WideScan/Recorder data (%1 MBytes)?")
                             .arg(megabytes(recorded)),
                         QMessageBox::Ok | QMessageBox::Cancel);
    question.setDefaultButton(QMessageBox::Ok);
    // The page may go while the box waits for the user (its dialog closed,
    // the program ended): nothing of it is touched afterwards.
    const QPointer<MiscPage> self(this);
    // The page test comes after exec() on purpose: the box runs its own event loop, in which the
    // page can be destroyed, and everything below uses members.
    if (question.exec() != QMessageBox::Ok || !self)
        return;
    auto *system = m_pool ? m_pool->system<melix::AbstractSystem>(0) : nullptr;
    // The clear commands' own results are not looked at; what was achieved is measured afterwards
    // by reading the sizes again.
    for (int n = 1; system && n <= m_laserCount; ++n) {
        if (auto *clear = melix::findNexalObjectOrFail<melix::NexalCommand>(
                system, QStringLiteral("laser%1:recorder:data:clear-data").arg(n)))
            clear->synchronousExec(QVariant());
    }
    // For example, 3145728 bytes before and 1048576 after give 2097152 cleared, shown as 2 MBytes.
    // If the difference is zero or negative, no box appears. The report is not requested again;
    // the user has to do that.
    const qint64 cleared = recorded - recordedDataSize();
    if (static_cast<double>(cleared) / 1024.0 / 1024.0 > 0.0) {
        QMessageBox::information(nullptr, QStringLiteral("Memory cleared"),
                                 QStringLiteral("Successfully cleared %1 MBytes of memory.\n"
                                                "Please try again to generate Service Report.")
                                     .arg(megabytes(cleared)));
    }
}

// Failed or missing readings put a placeholder into the name instead of stopping, so a report can
// be saved even when the controller no longer answers. The calls read from the controller
// synchronously.
QString MiscPage::reportFileName(const QString &prefix) const
{
    auto *system = m_pool ? m_pool->system<melix::AbstractSystem>(0) : nullptr;
    // A missing parameter has a name part of its own, so it is no error here.
    const auto lookUp = [system](const QString &path) {
        return melix::detail::lookUpNexalObject<melix::NexalStringParameter>(system, path);
    };

    QString name = prefix + QStringLiteral("_");
    if (auto *serial = lookUp(QStringLiteral("serial-number"))) {
        melix::NexalRequestError error;
        const QString value = serial->synchronousGetStringParam(&error);
        name += error.code() < 0 ? QStringLiteral("KYR_pro_SN-Error") : value;
    } else {
        name += QStringLiteral("KYR_pro_SN-Unknown");
    }
    // Every head adds a part led by "+", even one whose name cannot be read, so the number of
    // parts matches the number of lasers in the model.
    for (int n = 1; n <= m_laserCount; ++n) {
        name += QStringLiteral("+");
        if (auto *product = lookUp(QStringLiteral("laser%1:product-name").arg(n))) {
            melix::NexalRequestError error;
            QString value = product->synchronousGetStringParam(&error);
            if (error.code() < 0) {
                name += QStringLiteral("Laser%1ProductNameError").arg(n);
            } else {
                // "S/N " has to go before spaces become underscores, or it would no longer match.
                // "ABC (S/N 45)" turns into "ABC (45)", then "ABC 45", then "ABC_45". With serial
                // number 123 the name so far reads "Service_report_123+ABC_45".
                value.remove(QStringLiteral("S/N "));
                value.remove(QLatin1Char('('));
                value.remove(QLatin1Char(')'));
                value.replace(QLatin1Char(' '), QLatin1Char('_'));
                name += value;
            }
        } else {
            name += QStringLiteral("Laser%1ProductNameUnknown").arg(n);
        }
    }
    name += QStringLiteral("_") + QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hh-mm-ss"));

    // Replaces characters that Windows does not allow in file names. This covers the whole name,
    // before saveReport() adds the folder, so a slash in a serial number or product name cannot
    // turn into a folder separator.
    name.replace(QLatin1Char(':'), QLatin1Char('.'));
    for (const QChar bad : QStringLiteral("<>\"/\\|?*"))
        name.replace(bad, QLatin1Char('_'));
    return name;
}

void MiscPage::saveReport(const QByteArray &output, const QString &description, const QString &title,
                          const QString &prefix)
{
    QSettings *settings = m_pool ? m_pool->mainSettings() : nullptr;
    const QString folder = settings ? settings->value(QString::fromLatin1(kReportPathKey)).toString() : QString();
    // The name is taken now, when the report has arrived.
    const QString proposal = QDir(folder).filePath(reportFileName(prefix) + QStringLiteral(".bin"));
    // The overwrite question below is the program's own. Should the page go
    // while the dialog waits for the user (its dialog closed, the program
    // ended), nothing is saved.
    const QPointer<MiscPage> self(this);
    const QString path =
        melix::askSaveFilePath(this, QStringLiteral("Save ") + title, proposal, QStringLiteral("BIN (*.bin)"));
    if (!self || path.isEmpty())
        return;
    // Fetched again, because the pool and its settings may have gone while the file dialog was
    // open.
    settings = m_pool ? m_pool->mainSettings() : nullptr;
    if (settings) {
        // Stored before the overwrite question and the writing, so the folder is remembered even
        // if the user then declines or the file cannot be written.
        settings->setValue(QString::fromLatin1(kReportPathKey), QFileInfo(path).absolutePath());
        settings->sync();
    }
    if (QFileInfo::exists(path)) {
        QMessageBox question(QMessageBox::Question, QStringLiteral("Overwrite file?"),
                             QStringLiteral("The file %1 already exists, do you want to overwrite it?").arg(path),
                             QMessageBox::Ok | QMessageBox::Cancel);
        // Cancel is the default, so pressing Enter without reading does not replace a file. No
        // member is used after this box, which is why the page is not tested again.
        question.setDefaultButton(QMessageBox::Cancel);
        if (question.exec() != QMessageBox::Ok)
            return;
    }
    // An earlier file of that name keeps its contents unless the report was
    // written whole.
    melix::WholeFileWriter file(path);
    if (!file.open()) {
        QMessageBox::warning(nullptr, QStringLiteral("Cannot open file"),
                             QStringLiteral("Cannot open file %1 for writing").arg(path));
        return;
    }
    file.device()->write(output);
    // The success message is reached only after commit() has returned true; on failure the user
    // gets the writer's error text instead.
    if (!file.commit()) {
        melix::showCannotWriteFile(nullptr, path, file.errorString());
        return;
    }
    QMessageBox::information(nullptr, QStringLiteral("File saved"),
                             QStringLiteral("Successfully saved %1 to file '%2'").arg(description, path));
}

void MiscPage::_runServiceScript()
{
    auto *system = m_pool ? m_pool->system<melix::AbstractSystem>(0) : nullptr;
    // Checked, like the command below, before the file dialog, so the user does not pick a file
    // that could not be run anyway.
    if (!melix::requireConnectedSystem(system, this))
        return;
    auto *script = melix::findNexalObjectOrFail<melix::NexalCommand>(system, QStringLiteral("service-script"));
    if (!script)
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Choose a service script file"), QString(),
                                                      QStringLiteral("Script Files (*.base64)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(this, QStringLiteral("File open error"),
                              QStringLiteral("Could not open '%1'\nError: '%2'").arg(path, file.errorString()));
        return;
    }
    QByteArray content = file.readAll();
    // The ending is compared without regard to case; a file with another ending is taken as plain
    // script text. The decoder skips characters outside the Base64 alphabet, so line breaks in the
    // file do no harm.
    if (path.endsWith(QStringLiteral(".base64"), Qt::CaseInsensitive))
        content = QByteArray::fromBase64(content);
    // Tests the decoded text, not the file's: "Iwo=" decodes to "#" and a line feed and passes. An
    // empty script has no line feed and is refused here before anything is sent.
    if (!endsWithTerminatorLine(content)) {
        QMessageBox::critical(this, QStringLiteral("Service Script Failure"),
                              QStringLiteral("Could not execute service script\n\n"
                                             "The script must end with a line \"#\"."));
        return;
    }

    melix::NexalRequestError error;
    QByteArray output;
    bool complete = false;
    // Sends the script as the command's input and blocks until it returns. Success is judged by
    // the error code alone; the output and the completeness flag are received but not shown.
    script->synchronousExecInOut(QVariantList(), &content, &output, &complete, &error);
    if (error.code() < 0) {
        QMessageBox::critical(this, QStringLiteral("Service Script Failure"),
                              QStringLiteral("Could not execute service script\n\n%1").arg(error.text()));
        return;
    }
    QMessageBox::information(this, QStringLiteral("Service Script"),
                             QStringLiteral("Service script successfully executed"));
}
