/*
 * Sets parameters to target values for a calibration and later writes the old values back.
 * prepare() reads each parameter, and the answer decides whether its value is saved and the target
 * written; restore() works on the same records, so it has to follow prepare(). Both phases share
 * the connections, the timer and the m_settled flags. m_preparing tells which phase an answer
 * belongs to, and m_waiting whether a run is still open.
 */
#include "MotorCalibration/preconditionpreparer.h"

#include <MelixNexal/actualnexalparameter.h>

PreconditionPreparer::PreconditionPreparer(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PreconditionPreparer::_timedout);
}

PreconditionPreparer::~PreconditionPreparer()
{
    _dropConnections();
}

void PreconditionPreparer::prepare(const QVector<PreconditionSetup> &setups, int timeoutMs)
{
    // Answers still due to an earlier run must not reach the new records.
    _dropConnections();
    m_timer.stop();
    m_waiting = false;

    m_preparing = true;
    m_setups.assign(setups.cbegin(), setups.cend());
    if (m_setups.empty()) {
        emit preparationFinished(true);
        return;
    }

    m_prepareOk = true;
    m_preparedCount = 0;
    // One flag per record, so that several answers from the same parameter count only once.
    m_settled = QVector<bool>(static_cast<int>(m_setups.size()), false);
    m_waiting = true;
    // All connections are made before the first query, so an answer given inside query() is not
    // missed. Such answers can complete the run before the timer is due to start, hence the test
    // of m_waiting below.
    _connectSetups();
    for (std::size_t i = 0; i < m_setups.size(); ++i) {
        if (m_setups[i].parameter)
            m_setups[i].parameter->query();
    }
    if (m_waiting)
        m_timer.start(timeoutMs);
}

// A time-out of 0 means write and do not wait: nothing is connected, no timer runs and
// restaurationFinished() is not emitted. With another value the outcome comes through that signal.
void PreconditionPreparer::restore(int timeoutMs)
{
    _dropConnections();
    m_timer.stop();
    m_waiting = false;

    m_preparing = false;
    if (m_setups.empty()) {
        if (timeoutMs != 0)
            emit restaurationFinished(true);
        return;
    }

    m_restoreOk = true;
    m_restoredCount = 0;
    m_restoreExpected = 0;
    m_settled = QVector<bool>(static_cast<int>(m_setups.size()), false);
    const bool awaited = timeoutMs != 0;
    if (awaited) {
        m_waiting = true;
        _connectSetups();
    }
    for (std::size_t i = 0; i < m_setups.size(); ++i) {
        PreconditionSetup &setup = m_setups[i];
        // Only parameters that prepare() changed are written and counted. If one of three setups
        // already had its target value, two restorations are expected.
        if (!setup.changed || !setup.parameter)
            continue;
        setup.restored = false;
        ++m_restoreExpected;
        // A write refused at once may bring no answer, so the record is settled here as failed
        // instead of holding up the run until the time-out.
        if (!setup.parameter->setValue(setup.saved) && awaited) {
            m_restoreOk = false;
            _settle(i);
        }
    }
    // Needed when no write is pending, for example when nothing had been changed: no answer would
    // then come to end the run, and 0 of 0 counts as complete.
    if (awaited)
        _finishIfComplete();
    if (m_waiting)
        m_timer.start(timeoutMs);
}

void PreconditionPreparer::_valueChanged(PreconditionSetup &setup, QVariant new_value,
                                         melix::NexalRequestError err,
                                         melix::NexalParameterRequestType request_type)
{
    if (!m_waiting)
        return;
    // The index is the distance from the start of the storage, so `setup` must be a reference to
    // an element of m_setups, not to a copy.
    const std::size_t index = static_cast<std::size_t>(&setup - m_setups.data());
    // Once settled, a record ignores further signals, so later changes of the parameter cannot
    // alter the count or the result.
    if (index >= m_setups.size() || m_settled.at(static_cast<int>(index)))
        return;
    if (m_preparing)
        _prepareAnswer(setup, index, new_value, err, request_type);
    else
        _restoreAnswer(setup, index, new_value, err, request_type);
    _finishIfComplete();
}

void PreconditionPreparer::_prepareAnswer(PreconditionSetup &setup, std::size_t index,
                                          const QVariant &value, const melix::NexalRequestError &err,
                                          melix::NexalParameterRequestType request_type)
{
    // Request types other than GET and SET, such as monitor updates, neither settle a record nor
    // cause a write.
    switch (request_type) {
    case melix::NexalParameterRequestType::GET:
        if (err.code() < 0) {
            // Without the present value there is nothing to write back
            // later: the parameter is left alone and the preparation fails.
            m_prepareOk = false;
            _settle(index);
        } else if (value == setup.target) {
            // Already so, or the read that follows a successful write.
            _settle(index);
        } else if (!setup.changed) {
            // Example: a read of 5 with a target of 3600 saves 5 and writes 3600. Both fields are
            // set before the write because its answer may come inside setValue(); if the write is
            // refused, `changed` is taken back so that restore() leaves the parameter alone.
            setup.changed = true;
            setup.saved = value;
            if (!setup.parameter->setValue(setup.target)) {
                setup.changed = false;
                m_prepareOk = false;
                _settle(index);
            }
        }
        // A read after the write that still differs from the target: the
        // value the device kept is not saved over the one replaced; the
        // time-out ends the run unless the target arrives.
        break;
    // A failed write fails the preparation, but `changed` stays set from the read before it, so
    // restore() still writes the saved value back.
    case melix::NexalParameterRequestType::SET:
        if (err.code() < 0)
            m_prepareOk = false;
        else
            setup.changed = true;
        _settle(index);
        break;
    default:
        break;
    }
}

void PreconditionPreparer::_restoreAnswer(PreconditionSetup &setup, std::size_t index,
                                          const QVariant &value, const melix::NexalRequestError &err,
                                          melix::NexalParameterRequestType request_type)
{
    // Unchanged records are not part of m_restoreExpected; counting their answers would end the
    // restoration too early.
    if (!setup.changed)
        return;
    switch (request_type) {
    case melix::NexalParameterRequestType::GET:
        // A failed read, or one showing another value, is ignored: the record goes on waiting for
        // the answer to its write or for the time-out.
        if (err.code() >= 0 && value == setup.saved) {
            setup.restored = true;
            _settle(index);
        }
        break;
    case melix::NexalParameterRequestType::SET:
        if (err.code() < 0)
            m_restoreOk = false;
        else
            setup.restored = true;
        _settle(index);
        break;
    default:
        break;
    }
}

void PreconditionPreparer::_settle(std::size_t index)
{
    const int i = static_cast<int>(index);
    // _valueChanged() has tested this already, but restore() calls directly, and a signal may have
    // settled the record before setValue() returned false.
    if (m_settled.at(i))
        return;
    m_settled[i] = true;
    if (m_preparing)
        ++m_preparedCount;
    else
        ++m_restoredCount;
}

void PreconditionPreparer::_finishIfComplete()
{
    if (!m_waiting)
        return;
    // Preparation needs every record settled, restoration only those it wrote. The run is closed
    // before the signal, so a listener may call restore() straight from preparationFinished().
    if (m_preparing && m_preparedCount == static_cast<int>(m_setups.size())) {
        m_timer.stop();
        _dropConnections();
        m_waiting = false;
        emit preparationFinished(m_prepareOk);
    } else if (!m_preparing && m_restoredCount == m_restoreExpected) {
        m_timer.stop();
        _dropConnections();
        m_waiting = false;
        emit restaurationFinished(m_restoreOk);
    }
}

void PreconditionPreparer::_timedout()
{
    if (!m_waiting)
        return;
    // The records keep their `changed` and `saved` fields, so restore() can still undo what a
    // timed-out preparation had changed.
    _dropConnections();
    m_waiting = false;
    if (m_preparing)
        emit preparationFinished(false);
    else
        emit restaurationFinished(false);
}

void PreconditionPreparer::_connectSetups()
{
    for (std::size_t i = 0; i < m_setups.size(); ++i) {
        melix::ActualNexalParameter *parameter = m_setups[i].parameter;
        if (!parameter)
            continue; // reported when the record was made; the time-out ends the run
        m_connections << connect(
            parameter,
            QOverload<QVariant, QDateTime, melix::NexalRequestError,
                      melix::NexalParameterRequestType>::of(&melix::NexalParameter::valueChanged),
            this,
            [this, i](QVariant value, QDateTime, melix::NexalRequestError err,
                      melix::NexalParameterRequestType type) {
                // The record is looked up by index when the signal arrives. This holds because
                // prepare() drops the connections before it replaces m_setups.
                _valueChanged(m_setups[i], std::move(value), std::move(err), type);
            });
    }
}

void PreconditionPreparer::_dropConnections()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
}
