/*
 * Holds what the wizard's pages share about the chosen laser, and saves and restores its
 * configuration. Both operations first collect their steps in a list and then run them through one
 * sequencer, whose result comes back as configBackupFinished or configRestoreFinished. The
 * exported bytes stay in m_configurationBackup between the two, so a backup has to finish before a
 * restore can use it. The laser number and the system must be set before either is called, since
 * the command lookups depend on them.
 */
#include "LockWizard/lockwizardsessiondata.h"

#include "LockWizard/lockwizardpage.h"

#include <Interactions/asyncsequencer.h>
#include <Interactions/commandexecinteraction.h>
#include <Interactions/parametersetinteraction.h>

#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalparameter.h>

#include <QList>

#include <stdexcept>

namespace {

// Runs the steps and answers through report with the run's result; the
// sequencer goes once it has reported.
void runSequence(QList<NexalObjectInteraction *> steps, LockWizardSessionData *session,
                 void (LockWizardSessionData::*report)(bool))
{
    // Parented to the session, so a wizard closed while a run is outstanding
    // takes the run and its steps with it.
    auto *sequencer = new AsyncSequencer(steps, session);
    // The session is the connection's context, so the lambda cannot run on a destroyed session.
    // Calling report emits the signal it points to.
    QObject::connect(sequencer, &AsyncSequencer::finished, session,
                     [session, sequencer, report](bool successful, const QString &) {
                         (session->*report)(successful);
                         // The sequencer is still inside its own signal here, so it is deleted
                         // from the event loop and not at once.
                         sequencer->deleteLater();
                     });
    sequencer->start();
}

} // namespace

LockWizardSessionData::LockWizardSessionData()
    : QObject(nullptr)
{
}

LockWizardSessionData::~LockWizardSessionData() = default;

void LockWizardSessionData::setSystemModel(const SystemModel &model)
{
    m_systemModel = model;
}

void LockWizardSessionData::setSystem(QObject *system)
{
    m_system = system;
}

void LockWizardSessionData::setLaser(int laser)
{
    m_laser = laser;
}

LaserModel LockWizardSessionData::laserModel() const
{
    // A laser number that the system model does not list yields a default LaserModel, not an
    // error.
    return m_systemModel.lasers().value(m_laser, LaserModel());
}

void LockWizardSessionData::updateLaserBusyStatus(bool isBusy)
{
    m_laserBusy = isBusy;
}

void LockWizardSessionData::backupConfiguration()
{
    // Laser numbers start at 1. This refusal is emitted before the function returns, so a caller
    // has to be connected beforehand.
    if (m_laser < 1) {
        emit configBackupFinished(false);
        return;
    }
    // Dropped before the run, so that a failed backup cannot leave the bytes of an earlier one
    // behind.
    m_configurationBackup = QByteArray();

    QList<NexalObjectInteraction *> steps;
    try {
        steps.append(new CommandExecInteraction(findLaserObject<melix::NexalCommand>(this, QStringLiteral("config:retrieve")),
                                                {}, {}, {}, {}, true));
        steps.append(new CommandExecInteraction(
            findLaserObject<melix::NexalCommand>(this, QStringLiteral("config:export")), {}, {},
            [this](QByteArray output, CommandExecInteraction *) {
                m_configurationBackup = output;
                return true;
            },
            {}, true));
    } catch (const std::runtime_error &) {
        // The sequencer does not exist yet, so the list still owns its steps: if the second lookup
        // throws, the first step is freed here.
        qDeleteAll(steps);
        emit configBackupFinished(false);
        return;
    }
    runSequence(steps, this, &LockWizardSessionData::configBackupFinished);
}

void LockWizardSessionData::restoreConfiguration()
{
    if (m_laser < 1) {
        emit configRestoreFinished(false);
        return;
    }

    QList<NexalObjectInteraction *> steps;
    try {
        // The lock is switched off as the first step, ahead of the import and the apply that
        // change the configuration.
        appendParameterSet(steps, this, QStringLiteral("dl:lock:lock-enabled"), false);
        // The lambda hands over the backup when the step asks for it, not while the list is being
        // built.
        steps.append(new CommandExecInteraction(
            findLaserObject<melix::NexalCommand>(this, QStringLiteral("config:import")), {},
            [this](CommandExecInteraction *) { return m_configurationBackup; }, {}, {}, true));
        steps.append(new CommandExecInteraction(findLaserObject<melix::NexalCommand>(this, QStringLiteral("config:apply")),
                                                {}, {}, {}, {}, true));
    } catch (const std::runtime_error &) {
        qDeleteAll(steps);
        emit configRestoreFinished(false);
        return;
    }
    runSequence(steps, this, &LockWizardSessionData::configRestoreFinished);
}
