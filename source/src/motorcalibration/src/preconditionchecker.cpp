/*
 * Queries the parameter of each check and emits finished() with true only if all of them match. A
 * mismatch does not end the run early, so every check gets its chance to answer, while a missing
 * answer ends it with false at the time-out. m_waiting is true only during a run, and
 * failedCheckTexts() explains the result afterwards.
 */
#include "MotorCalibration/preconditionchecker.h"

#include <MelixNexal/actualnexalparameter.h>

PreconditionChecker::PreconditionChecker(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PreconditionChecker::_timedout);
}

PreconditionChecker::~PreconditionChecker()
{
    _dropConnections();
}

void PreconditionChecker::check(const QVector<PreconditionCheck> &checks, int timeoutMs)
{
    // Answers still due to an earlier run must not reach the new records.
    _dropConnections();
    m_timer.stop();
    m_waiting = false;

    m_checks.assign(checks.cbegin(), checks.cend());
    for (PreconditionCheck &check : m_checks) {
        check.arrived = false;
        check.fulfilled = false;
    }
    m_allFulfilled = true;
    m_arrivedCount = 0;
    if (m_checks.empty()) {
        emit finished(true);
        return;
    }

    // Set before the queries, since an answer may arrive inside query(). The last one can even end
    // the run within the loop, which is why the timer is started only if m_waiting still holds.
    m_waiting = true;
    for (std::size_t i = 0; i < m_checks.size(); ++i) {
        melix::ActualNexalParameter *parameter = m_checks[i].parameter;
        if (!parameter)
            continue; // reported when the record was made; the time-out ends the run
        m_connections << connect(
            parameter,
            QOverload<QVariant, QDateTime, melix::NexalRequestError,
                      melix::NexalParameterRequestType>::of(&melix::NexalParameter::valueChanged),
            this, [this, i] { _valueArrived(m_checks[i]); });
        parameter->query();
    }
    if (m_waiting)
        m_timer.start(timeoutMs);
}

// Checks that never answered are listed as well, because `fulfilled` starts as false.
QStringList PreconditionChecker::failedCheckTexts() const
{
    QStringList texts;
    for (const PreconditionCheck &check : m_checks) {
        if (!check.fulfilled)
            texts << check.text;
    }
    return texts;
}

void PreconditionChecker::_valueArrived(PreconditionCheck &check)
{
    if (!m_waiting)
        return;
    // The parameter's own latest value decides, not the one the signal carries.
    check.fulfilled = check.parameter->synchronousGetParamCachedVariant() == check.expected;
    if (!check.fulfilled)
        m_allFulfilled = false;
    // A parameter may signal more than once. Counting each record once keeps two signals from one
    // parameter from standing in for another that is still silent.
    if (!check.arrived) {
        check.arrived = true;
        ++m_arrivedCount;
    }
    if (m_arrivedCount == static_cast<int>(m_checks.size())) {
        m_timer.stop();
        // The run is fully closed before the signal, so a listener may call check() again from its
        // handler.
        _dropConnections();
        m_waiting = false;
        emit finished(m_allFulfilled);
    }
}

void PreconditionChecker::_timedout()
{
    if (!m_waiting)
        return;
    _dropConnections();
    m_waiting = false;
    m_allFulfilled = false;
    emit finished(false);
}

void PreconditionChecker::_dropConnections()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
}
