#include "LockWizard/pagelaserselection.h"

#include "lockpagewidgets.h"

#include <Interactions/asyncsequencer.h>
#include <Interactions/nexalobjectinteraction.h>

#include <MelixMain/nexalobjectlookup.h>
#include <MelixNexal/actualnexalparameter.h>

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Whether the session's system holds an object of the class at the path;
// shows and throws nothing.
bool objectExists(LockWizardSessionData *session, const QString &path, const QMetaObject *type)
{
    auto *root = session ? qobject_cast<melix::NexalObject *>(session->system()) : nullptr;
    return root && root->findNexalObject(path, type);
}

} // namespace

PageLaserSelection::PageLaserSelection(LockWizardSessionData *session, QWidget *parent)
    : LockWizardPage(QStringLiteral("Laser Selection"), session, parent)
{
}

PageLaserSelection::~PageLaserSelection() = default;

void PageLaserSelection::setupContent(QVBoxLayout *layout)
{
    laserCombo = new QComboBox(this);
    const int laser = session() ? session()->laser() : -1;
    laserCombo->addItem(QStringLiteral("Laser %1").arg(laser), laser);

    LabeledRowOptions options;
    options.labelMinimumWidth = 130;
    options.widgetMinimumWidth = 150;
    options.widgetMaximumWidth = 150;
    options.applyWidgetMaximumWidth = true;
    options.addStretch = true;
    layout->addLayout(createLabeledRow(QStringLiteral("Select the laser for your top-of-fringe lock:"),
                                       laserCombo, options));
}

void PageLaserSelection::finishPage()
{
    selectedLaser = laserCombo ? laserCombo->currentData().toInt() : 0;
    if (selectedLaser <= 0) {
        QMessageBox::information(this, QStringLiteral("Lock Wizard"),
                                 QStringLiteral("There is no laser with lock option available."));
        emit pageFinished(false);
        return;
    }

    if (session()->hasLaser() && session()->laser() != selectedLaser) {
        // The previous laser gets its configuration back first.
        connect(session(), &LockWizardSessionData::configRestoreFinished, this,
                &PageLaserSelection::_finishPage2, Qt::UniqueConnection);
        session()->restoreConfiguration();
    } else {
        _finishPage2(true);
    }
}

void PageLaserSelection::_finishPage2(bool successful)
{
    disconnect(session(), &LockWizardSessionData::configRestoreFinished, this,
               &PageLaserSelection::_finishPage2);
    if (!successful) {
        emit pageFinished(false);
        return;
    }

    auto *lockEnabled = melix::findNexalObjectOrFail<melix::NexalBoolParameter>(
        session()->system(), QStringLiteral("laser%1:dl:lock:lock-enabled").arg(selectedLaser));
    if (!lockEnabled) {
        emit pageFinished(false);
        return;
    }

    // One answer only: the context object ends the connection when it goes.
    auto *context = new QObject(this);
    connect(lockEnabled,
            qOverload<bool, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                &melix::NexalBoolParameter::valueChanged),
            context,
            [this, context](bool value, const QDateTime &, const melix::NexalRequestError &error,
                            melix::NexalParameterRequestType) {
                delete context;
                // Its boxes wait for the user in event loops of their own:
                // the answer is taken once this delivery of the value is over.
                QTimer::singleShot(0, this, [this, value, error] { lockEnabledAnswered(value, error); });
            });
    if (!lockEnabled->query()) {
        // No request went out, so no answer will come: the step fails now
        // rather than leave the wizard waiting.
        delete context;
        emit pageFinished(false);
    }
}

void PageLaserSelection::lockEnabledAnswered(bool value, const melix::NexalRequestError &error)
{
    // The page may go while a box waits for the user (the wizard closed):
    // nothing of it is touched afterwards.
    const QPointer<PageLaserSelection> self(this);
    if (error.code() < 0) {
        const QString details = QStringLiteral("%1Nr.: %2 - %1Msg.: %3")
                                    .arg(QStringLiteral("Error"), QString::number(error.code()), error.text());
        // The error text comes from the controller: shown as it is.
        lockpagewidgets::execPageBox(
            this, QMessageBox::Critical, QStringLiteral("Error"),
            QStringLiteral("The lock-enabled-parameter returned an error (%1), please try again.").arg(details),
            QMessageBox::Ok, QString(), true);
        if (self)
            emit pageFinished(false);
        return;
    }

    if (value) {
        const int answer = lockpagewidgets::execPageBox(
            this, QMessageBox::Warning, QStringLiteral("Lock already enabled"),
            QStringLiteral("The Lock is already enabled (closed). If you proceed, it will be "
                           "disabled (opened) in the next step."),
            QMessageBox::Yes | QMessageBox::No, QStringLiteral("Do you really want to continue?"));
        if (!self)
            return;
        if (answer != QMessageBox::Yes) {
            emit pageFinished(false);
            return;
        }
    }

    const bool firstPass = backedUpLaser == 0 || session()->laser() != selectedLaser;
    if (!firstPass) {
        // A later pass for the same laser keeps the first backup.
        disconnect(session(), &LockWizardSessionData::configBackupFinished, this,
                   &PageLaserSelection::_finishPage3);
        _finishPage3(true);
        return;
    }

    session()->setLaser(selectedLaser);
    connect(session(), &LockWizardSessionData::configBackupFinished, this, &PageLaserSelection::_finishPage3,
            Qt::UniqueConnection);
    backupRunning = true;
    session()->backupConfiguration();

    auto *busy = melix::findNexalObjectOrFail<melix::NexalBoolParameter>(
        session()->system(), QStringLiteral("laser%1:busy").arg(selectedLaser));
    if (busy) {
        connect(busy, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
                &PageLaserSelection::_laser_busy, Qt::UniqueConnection);
        connect(busy, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), session(),
                &LockWizardSessionData::updateLaserBusyStatus, Qt::UniqueConnection);
        busy->query();
    }
}

void PageLaserSelection::_finishPage3(bool successful)
{
    disconnect(session(), &LockWizardSessionData::configBackupFinished, this,
               &PageLaserSelection::_finishPage3);
    if (backupRunning) {
        backupRunning = false;
        if (successful)
            backedUpLaser = session()->laser();
    }

    if (!successful) {
        emit pageFinished(false);
        return;
    }
    if (laserBusy) {
        // The wizard moves on; the starting state follows when the laser is idle.
        switchOffDeferred = true;
        emit pageFinished(true);
        return;
    }
    runSwitchOffSequence(true);
}

void PageLaserSelection::_laser_busy(bool toggle)
{
    if (switchOffDeferred && !toggle) {
        switchOffDeferred = false;
        // Started once this delivery of the busy flag is over: a missing
        // object is shown in a box, which waits for the user in an event
        // loop of its own. The page has answered already.
        QTimer::singleShot(0, this, [this] { runSwitchOffSequence(false); });
    }
    laserBusy = toggle;
}

void PageLaserSelection::runSwitchOffSequence(bool answersFinish)
{
    LockWizardSessionData *data = session();
    QList<NexalObjectInteraction *> interactions;
    try {
        appendParameterSet(interactions, data, QStringLiteral("recorder:enabled"), false);
        appendParameterSet(interactions, data, QStringLiteral("dl:lock:lock-enabled"), false);
        appendParameterSet(interactions, data, QStringLiteral("dl:lock:pid1:enabled"), false);
        appendParameterSet(interactions, data, QStringLiteral("dl:lock:pid2:enabled"), false);
        appendParameterSet(interactions, data, QStringLiteral("scan:enabled"), true);
        appendParameterSet(interactions, data, QStringLiteral("scope:variant"), 0);
        appendParameterSet(interactions, data, QStringLiteral("scope:channel1:signal"), 100); // Lock Input
        appendParameterSet(interactions, data, QStringLiteral("scope:channel2:signal"), 30);  // Lock-In Output
        if (objectExists(data, QStringLiteral("laser%1:dl:lock:zorf-selection").arg(data->laser()),
                         &melix::NexalIntParameter::staticMetaObject))
            appendParameterSet(interactions, data, QStringLiteral("dl:lock:zorf-selection"), 0);
        appendParameterSet(interactions, data, QStringLiteral("dl:lock:type"), 1);
        appendParameterSet(interactions, data, QStringLiteral("dl:lock:spectrum-input-channel"), 0);
        appendParameterSet(interactions, data, QStringLiteral("dl:lock:lock-without-lockpoint"), false);
        appendParameterSet(interactions, data, QStringLiteral("dl:lock:hold"), false);
        appendParameterSet(interactions, data, QStringLiteral("dl:lock:pid-selection"), 3);
        appendParameterSet(interactions, data, QStringLiteral("dl:lock:window:enabled"), false);
        appendParameterSet(interactions, data, QStringLiteral("dl:lock:relock:enabled"), false);
        // TC Set Temperature on a DFB head, else PC Voltage.
        const int relockOutput = data->laserModel().hasFeature(LaserModel::OptionDfb) ? 56 : 50;
        appendParameterSet(interactions, data, QStringLiteral("dl:lock:relock:output-channel"), relockOutput);
    } catch (const std::runtime_error &) {
        qDeleteAll(interactions);
        // A deferred run has answered already: one answer per finish.
        if (answersFinish)
            emit pageFinished(false);
        return;
    }

    auto *sequencer = new AsyncSequencer(interactions, this);
    connect(sequencer, &AsyncSequencer::finished, this,
            [this, sequencer, answersFinish](bool successful, const QString &) {
                if (answersFinish)
                    emit pageFinished(successful);
                sequencer->deleteLater();
            });
    sequencer->start();
}
