/*
 * Shares a limited number of scope engines among the laser heads. setupLaserHeads makes one entry
 * per head, and the controller's updates keep its label, assignment and busy state current;
 * whether an engine is free is decided from these entries alone. Callers use
 * ensureScopeEngineForLaser and releaseScopeEngineForLaser. When no engine is free, the dialog
 * offers two heads that hold one, and its result tells the caller whether an engine became free.
 */
#include "SignalDisplay/scopeenginescontrol.h"

#include "ui_scopeenginescontrol.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>

#include <QMessageBox>

namespace {

// How long a "Disable" waits for the controller's update before it closes;
// a controller that has not answered the release by then is waited for.
constexpr int disableCloseDelayMs = 300;
// Update interval of the head parameters.
constexpr uint parameterIntervalMs = 100;

// Binding, assigning and disabling must all address the same parameter, so its name is built here
// only.
QString daqConnectedName(int number)
{
    return QStringLiteral("laser%1:daq-connected").arg(number);
}

// An empty label of head 2 becomes "Laser 2".
QString labelOrDefault(const QString &label, int number)
{
    return label.isEmpty() ? QStringLiteral("Laser %1").arg(number) : label;
}

} // namespace

ScopeEnginesControl::ScopeEnginesControl(melix::ResourcePool *pool, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ScopeEnginesControl>())
    , m_pool(pool)
{
    m_ui->setupUi(this);
    m_storedTitle = windowTitle();
    // Head labels come from the controller: never rich text.
    m_ui->laserLabel1->setTextFormat(Qt::PlainText);
    m_ui->laserLabel2->setTextFormat(Qt::PlainText);

    m_closeTimer.setSingleShot(true);
    m_closeTimer.setTimerType(Qt::PreciseTimer);
    m_closeTimer.setInterval(disableCloseDelayMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &ScopeEnginesControl::_closeAfterDisable);

    connect(m_ui->closeButton, &QPushButton::clicked, this, &ScopeEnginesControl::reject);
    connect(m_ui->laserDisableButton1, &QPushButton::clicked, this, [this] { _disableRow(1); });
    connect(m_ui->laserDisableButton2, &QPushButton::clicked, this, [this] { _disableRow(2); });
}

ScopeEnginesControl::~ScopeEnginesControl() = default;

ScopeEnginesControl *ScopeEnginesControl::instance(melix::ResourcePool *pool)
{
    if (!pool)
        return nullptr;
    return pool->getResourceAsQObjectCastOrFail<ScopeEnginesControl>(ResourceId);
}

// True means that the head holds an engine, as far as the entries know. It may already have one,
// get a free one, or get one the user frees in the dialog, which blocks until it is closed. On
// false, setTool stays with the zoom tool.
bool ScopeEnginesControl::ensureScopeEngineForLaser(LaserIndex laser)
{
    ScopeEnginesControl *control = instance(melix::ResourcePool::instance());
    if (!control)
        return false;
    if (control->hasScopeEngine(laser))
        return true;
    if (control->isScopeEngineAvailable())
        return control->tryAssignScopeEngine(laser);
    if (control->exec() == 1 && control->isScopeEngineAvailable())
        return control->tryAssignScopeEngine(laser);
    return false;
}

// Without a control there is nothing to release, which counts as success.
bool ScopeEnginesControl::releaseScopeEngineForLaser(LaserIndex laser)
{
    ScopeEnginesControl *control = instance(melix::ResourcePool::instance());
    if (!control)
        return true;
    return control->releaseScopeEngine(laser);
}

// Can be called again whenever the model changes. Entries are built anew, while the parameters of
// heads that stay remain subscribed.
void ScopeEnginesControl::setupLaserHeads(const SystemModel &model)
{
    // The old connections go first; otherwise a head that stays would have two handlers for every
    // update.
    for (const QMetaObject::Connection &connection : qAsConst(m_parameterConnections))
        disconnect(connection);
    m_parameterConnections.clear();
    m_entries.clear();

    // Every head of the model, by its number (the numbers need not be 1 to n).
    QList<QPointer<melix::SubscriptionHandlingNexalParameter>> bound;
    const QMap<uint, LaserModel> lasers = model.lasers();
    for (auto laser = lasers.constBegin(); laser != lasers.constEnd(); ++laser) {
        const int number = static_cast<int>(laser.key());
        ScopeEngineLaserEntry entry;
        entry.laserIndex = LaserIndex(number);
        entry.daqConnectedParameterName = daqConnectedName(number);
        _bindLaserHead(laser.key(), bound);
        m_entries.insert(entry.laserIndex, entry);
    }

    // Heads that left the model no longer need their parameters.
    for (const QPointer<melix::SubscriptionHandlingNexalParameter> &parameter : qAsConst(m_subscribedParameters)) {
        // Compared only after the loop, when bound is complete. A parameter deleted in the
        // meantime has become null and is skipped.
        if (parameter && !bound.contains(parameter))
            parameter->unsubscribe(this);
    }
    m_subscribedParameters = bound;
}

// Connects the label, assignment and busy parameters of one head to its entry. A parameter the
// pool does not have is left out, and the entry then keeps its default for it.
void ScopeEnginesControl::_bindLaserHead(uint head, QList<QPointer<melix::SubscriptionHandlingNexalParameter>> &bound)
{
    if (!m_pool || !m_pool->system(0))
        return;
    const int number = static_cast<int>(head);
    const LaserIndex index(number);

    if (auto *label = m_pool->nexalObject<melix::NexalStringParameter>(QStringLiteral("laser%1:label").arg(number))) {
        m_parameterConnections.append(connect(
            label, qOverload<QString>(&melix::NexalStringParameter::valueChanged), this,
            [this, index, number](const QString &value) {
                if (m_entries.isEmpty())
                    return;
                // Looked up at each update, because setupLaserHeads rebuilds the entries and an
                // iterator kept from the binding would dangle.
                const auto entry = m_entries.find(index);
                if (entry != m_entries.end())
                    entry->label = labelOrDefault(value, number);
            }));
        _subscribe(label, bound);
    }
    if (auto *daqConnected = m_pool->nexalObject<melix::NexalBoolParameter>(daqConnectedName(number))) {
        m_parameterConnections.append(connect(daqConnected, qOverload<bool>(&melix::NexalBoolParameter::valueChanged),
                                              this, [this, index](bool value) {
                                                  const auto entry = m_entries.find(index);
                                                  if (entry != m_entries.end())
                                                      entry->scopeAssigned = value;
                                              }));
        _subscribe(daqConnected, bound);
    }
    if (auto *busy = m_pool->nexalObject<melix::NexalBoolParameter>(QStringLiteral("laser%1:busy").arg(number))) {
        m_parameterConnections.append(connect(busy, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
                                              [this, index](bool value) {
                                                  const auto entry = m_entries.find(index);
                                                  if (entry != m_entries.end())
                                                      entry->busy = value;
                                              }));
        _subscribe(busy, bound);
    }
}

void ScopeEnginesControl::_subscribe(melix::SubscriptionHandlingNexalParameter *parameter,
                                     QList<QPointer<melix::SubscriptionHandlingNexalParameter>> &bound)
{
    parameter->subscribe(this, nullptr, parameterIntervalMs, 0.0);
    // The query asks for the current value now, rather than relying on the next update alone.
    if (auto *actual = qobject_cast<melix::ActualNexalParameter *>(parameter))
        actual->query();
    // The list lets the next setupLaserHeads find what to unsubscribe.
    bound.append(parameter);
}

// Counts the entries marked as assigned. With heads 1 and 2 assigned and head 3 not, the count is
// 2, and an engine is free only if ScopeEngineCount is larger than that.
bool ScopeEnginesControl::isScopeEngineAvailable() const
{
    int assigned = 0;
    for (const ScopeEngineLaserEntry &entry : m_entries) {
        if (entry.scopeAssigned)
            ++assigned;
    }
    return assigned < ScopeEngineCount;
}

// A head that is not in the model has no engine.
bool ScopeEnginesControl::hasScopeEngine(LaserIndex laser) const
{
    const auto entry = m_entries.constFind(laser);
    return entry != m_entries.constEnd() && entry->scopeAssigned;
}

// Writes the assignment of one head, to assign as well as to release. True means that the write
// was accepted, not that the controller has confirmed it.
bool ScopeEnginesControl::setScopeEngineAssigned(LaserIndex laser, bool assign)
{
    // A head without entry is not in the model: it has no parameter to write.
    const auto entry = m_entries.find(laser);
    if (entry == m_entries.end())
        return false;
    // A busy head may neither gain nor lose its engine.
    if (entry->busy) {
        _showBusyBox(laser);
        return false;
    }
    if (!m_pool)
        return false;
    auto *parameter = m_pool->nexalObject<melix::NexalBoolParameter>(entry->daqConnectedParameterName);
    if (!parameter)
        return false;
    // If the write fails, the entry keeps its former state.
    if (!parameter->setValue(assign))
        return false;
    // At once; the controller's update overrides it if it kept another value.
    // The message loop may have rebuilt the entries meanwhile: look again.
    const auto written = m_entries.find(laser);
    // Without this, a second request made before the controller's update would still count the old
    // assignment.
    if (written != m_entries.end())
        written->scopeAssigned = assign;
    return true;
}

// Never opens the dialog; that is left to ensureScopeEngineForLaser.
bool ScopeEnginesControl::tryAssignScopeEngine(LaserIndex laser)
{
    if (hasScopeEngine(laser))
        return true;
    if (isScopeEngineAvailable())
        return setScopeEngineAssigned(laser, true);
    return false;
}

// A head without an engine needs no write and counts as released.
bool ScopeEnginesControl::releaseScopeEngine(LaserIndex laser)
{
    if (hasScopeEngine(laser))
        return setScopeEngineAssigned(laser, false);
    return true;
}

// Prepares the two rows and runs the dialog. If an engine is already free it returns 0 without
// showing anything, so a caller has to check isScopeEngineAvailable first and not take 0 for "none
// free".
int ScopeEnginesControl::exec()
{
    if (isScopeEngineAvailable())
        return 0;
    // A timer left from an earlier run must not close the new dialog.
    m_closeTimer.stop();
    // While the dialog is still hidden this only forgets an earlier release; it does not close
    // anything.
    _releaseAnswered();
    m_ui->laserDisableButton1->setEnabled(true);
    m_ui->laserDisableButton2->setEnabled(true);

    // A row without a head stays empty, and _disableRow ignores it.
    m_row1Head.reset();
    m_row2Head.reset();
    // The first two assigned heads fill the rows; a third would not be listed.
    for (const ScopeEngineLaserEntry &entry : qAsConst(m_entries)) {
        if (!entry.scopeAssigned)
            continue;
        if (!m_row1Head) {
            m_row1Head = entry.laserIndex;
            m_ui->laserLabel1->setText(entry.label);
        } else {
            m_row2Head = entry.laserIndex;
            m_ui->laserLabel2->setText(entry.label);
            break;
        }
    }
    return QDialog::exec();
}

// The close button, the timer, the controller's answer and handleClosingRequest all end here. The
// result is 1 if an engine is free now and 0 if not, whichever way the dialog was closed. A
// release already written is not taken back.
void ScopeEnginesControl::reject()
{
    m_closeTimer.stop();
    // A late answer must not reach the dialog when it is opened again.
    QObject::disconnect(m_releaseConnection);
    m_releasePending = false;
    done(isScopeEngineAvailable() ? 1 : 0);
}

// Works together with _releaseAnswered; whichever comes last closes the dialog. With an answer 120
// ms after the click, the timer closes it at 300 ms. With an answer at 450 ms, the timeout at 300
// ms finds the release pending and no engine free, so the dialog stays until 450 ms.
void ScopeEnginesControl::_closeAfterDisable()
{
    if (!m_releasePending || isScopeEngineAvailable())
        reject();
}

void ScopeEnginesControl::_releaseAnswered()
{
    QObject::disconnect(m_releaseConnection);
    // Remembered before the flag is cleared, since only an answer that was waited for may close
    // the dialog.
    const bool waited = m_releasePending;
    m_releasePending = false;
    if (waited && isVisible() && !m_closeTimer.isActive())
        reject();
}

void ScopeEnginesControl::handleClosingRequest()
{
    reject();
}

void ScopeEnginesControl::onLaserHeadLabelChange(LaserIndex index, QString label)
{
    if (m_entries.isEmpty())
        return;
    const auto entry = m_entries.find(index);
    if (entry != m_entries.end())
        entry->label = labelOrDefault(label, index);
}

void ScopeEnginesControl::onLaserControllerIdentifierChange(QString identifier)
{
    // Built from the stored title each time, so that identifiers do not pile up.
    QString title = m_storedTitle + QLatin1Char(' ');
    if (!identifier.isEmpty())
        title += QStringLiteral("- ") + identifier;
    setWindowTitle(title);
}

// Writes to the parameter directly instead of through setScopeEngineAssigned, which would mark the
// engine as free before the controller has answered.
void ScopeEnginesControl::_disableRow(int row)
{
    const std::optional<LaserIndex> head = row == 1 ? m_row1Head : m_row2Head;
    if (!head || !m_pool)
        return;
    auto *parameter = m_pool->nexalObject<melix::NexalBoolParameter>(daqConnectedName(*head));
    if (!parameter)
        return;
    // A procedure uses the head: its assignment stays, as for every other change.
    const auto entry = m_entries.constFind(*head);
    if (entry != m_entries.constEnd() && entry->busy) {
        _showBusyBox(*head);
        return;
    }
    // The entry follows the controller's update. The release is answered by
    // the read-back that follows a write, by a failed write, or by an update
    // that reports the engine free; the entry has taken the value before
    // this connection hears of it.
    QObject::disconnect(m_releaseConnection);
    // Only one release is waited for at a time; a click on the other row replaces the earlier
    // wait.
    m_releaseConnection = connect(
        parameter,
        qOverload<QVariant, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
            &melix::NexalParameter::valueChanged),
        this,
        [this](const QVariant &value, const QDateTime &, const melix::NexalRequestError &error,
               melix::NexalParameterRequestType type) {
            using Type = melix::NexalParameterRequestType;
            // A SET without error does not count, because its read-back is still to come, and
            // neither does an update that still reports true.
            const bool answered = type == Type::GET || (type == Type::SET && error.code() != 0)
                                  || (type == Type::MONITOR_UPDATE && value.isValid() && !value.toBool());
            if (answered)
                _releaseAnswered();
        });
    // If the write is refused there is nothing to wait for, and the timer closes the dialog after
    // 300 ms, with 0 unless an engine is free.
    m_releasePending = parameter->setValue(false);
    if (!m_releasePending)
        QObject::disconnect(m_releaseConnection);
    (row == 1 ? m_ui->laserDisableButton1 : m_ui->laserDisableButton2)->setEnabled(false);
    // The dialog closes with 1 when the update has arrived 300 ms after the
    // click, or later, once the controller has answered.
    m_closeTimer.start();
}

// The box runs its own event loop, in which the entries may be rebuilt. Both callers return right
// after it and do not use their iterator again.
void ScopeEnginesControl::_showBusyBox(LaserIndex laser)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Laser %1 Busy").arg(laser),
                    QStringLiteral("Cannot change Scope Engine assignment.\nLaser is currently in use."),
                    QMessageBox::Ok, this);
    box.exec();
}
