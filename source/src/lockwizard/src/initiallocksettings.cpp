/*
 * Puts the lock parameters of the session's laser into a fixed starting state and reports the
 * outcome through the page's pageStarted signal. The parameter writes are first collected as a
 * list of interactions and then handed to an AsyncSequencer, whose finished signal carries the
 * result back to the page. A few values depend on whether the laser model has the DFB option. If
 * the list cannot be built, the page gets pageStarted(false) at once and no sequence is started.
 */
#include "LockWizard/initiallocksettings.h"

#include "LockWizard/lockwizardpage.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <Interactions/asyncsequencer.h>
#include <Interactions/nexalobjectinteraction.h>

#include <QPointer>

#include <stdexcept>

namespace {

// Output channels of the controller (entries of the lock output list).
const int kCcCurrentChannel = 51;
const int kTcSetTemperatureChannel = 56;
const int kPcVoltageChannel = 50;

// A null session counts as not DFB.
bool isDfb(LockWizardSessionData *session)
{
    return session && session->laserModel().hasFeature(LaserModel::OptionDfb);
}

} // namespace

void writeInitialLockSettings(LockWizardPage *page)
{
    LockWizardSessionData *session = page->session();
    auto *sequencer = new AsyncSequencer();

    // Until setInteractions() takes the list, its objects belong to this function, so the catch
    // block has to delete them as well as the sequencer.
    QList<NexalObjectInteraction *> interactions;
    try {
        // The list begins with the lock and both PIDs off, so that, run in this order, the later
        // entries change channels, gains and signs of controllers that are not active.
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:lock-enabled"), false);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid1:enabled"), false);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid2:enabled"), false);
        appendParameterSet(interactions, session, QStringLiteral("scan:enabled"), true);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid1:output-channel"),
                           kCcCurrentChannel);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid2:output-channel"),
                           isDfb(session) ? kTcSetTemperatureChannel : kPcVoltageChannel);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid1:gain:all"), 1.0);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid2:gain:all"), 1.0);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid1:gain:p"), 0.0);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid2:gain:p"), 0.0);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid1:gain:i"), 0.0);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid2:gain:i"),
                           isDfb(session) ? 0.001 : 0.01);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid1:gain:d"), 0.0);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid2:gain:d"), 0.0);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid1:gain:i-cutoff-enabled"), true);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid1:gain:i-cutoff"),
                           isDfb(session) ? 5.0 : 100.0);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid2:gain:i-cutoff-enabled"), false);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid1:sign"), isDfb(session));
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid2:sign"), true);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid1:outputlimit:enabled"), false);
        appendParameterSet(interactions, session, QStringLiteral("dl:lock:pid2:outputlimit:enabled"), false);
    } catch (const std::runtime_error &) {
        // This answer is emitted before the function returns, so whoever waits for pageStarted
        // must be ready for it before the call.
        qDeleteAll(interactions);
        delete sequencer;
        emit page->pageStarted(false);
        return;
    }

    sequencer->setInteractions(interactions);
    // The sequencer has no parent and can outlive the page; the guarded pointer turns null when
    // the page is deleted, and the result is then dropped.
    QPointer<LockWizardPage> guardedPage(page);
    QObject::connect(sequencer, &AsyncSequencer::finished, sequencer,
                     [guardedPage, sequencer](bool successfully_finalized, const QString &) {
                         // The lambda runs inside the sequencer's own signal, so the sequencer may
                         // only be deleted once control is back in the event loop.
                         sequencer->deleteLater();
                         if (guardedPage)
                             emit guardedPage->pageStarted(successfully_finalized);
                     });
    sequencer->start();
}
