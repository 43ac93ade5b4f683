/*
 * Takes one calibration sample: it writes a motor position, waits until the actual position equals
 * it, lets the motor settle and then reads the wavelength. The state runs from Idle through Moving
 * and Settling back to Idle, and newSample() carries the result. A failure leads to Failed, which
 * only abort() leaves, so a caller must call abort() before it can start again.
 */
#include "MotorCalibration/motorcalibrationsampler.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <Wavemeter/wavemeterchannel.h>

#include <QDebug>

// Problems found here only set the state to Failed, without a signal. start() then just returns
// false; after an abort() it gets further and reports the missing channel or motor parameter
// through error().
MotorCalibrationSampler::MotorCalibrationSampler(int laser, WavemeterChannel *channel,
                                                 QObject *parent)
    : QObject(parent)
    , m_laser(laser)
    , m_channel(channel)
{
    // Registration lets the type pass through queued signal connections.
    qRegisterMetaType<CalibrationError>("CalibrationError");
    if (!channel)
        m_state = Failed;

    melix::ResourcePool *resources = melix::ResourcePool::instance();
    if (!resources) {
        // Reported with the location the calibration has always used.
        melix::publishAssertCondition(QStringLiteral("resources"), 27,
                                      QStringLiteral("MotorCalibrationSampler::MotorCalibrationSampler"),
                                      QStringLiteral("source\\src\\motorcalibration\\calibrationsampler"));
        m_state = Failed;
    } else {
        const QString motor = QStringLiteral("laser%1:dl:motor:").arg(laser);
        m_positionSet = resources->nexalObjectOrFail<melix::NexalIntParameter>(
            motor + QStringLiteral("position-set"));
        m_positionAct = resources->nexalObjectOrFail<melix::NexalIntParameter>(
            motor + QStringLiteral("position-act"));
    }

    if (m_positionSet) {
        connect(m_positionSet.data(),
                QOverload<int, QDateTime, melix::NexalRequestError,
                          melix::NexalParameterRequestType>::of(&melix::NexalIntParameter::valueChanged),
                this, &MotorCalibrationSampler::_positionSetExecuted);
        m_positionSet->subscribe(this, nullptr, 100, 0.0);
    }
    if (m_positionAct) {
        connect(m_positionAct.data(), QOverload<int>::of(&melix::NexalIntParameter::valueChanged), this,
                &MotorCalibrationSampler::_positionActChanged);
        m_positionAct->subscribe(this, nullptr, 100, 0.0);
    }

    m_timer.setSingleShot(true);
    m_timer.setInterval(m_settleTimeMs);
    connect(&m_timer, &QTimer::timeout, this, &MotorCalibrationSampler::_settled);
}

MotorCalibrationSampler::~MotorCalibrationSampler() = default;

bool MotorCalibrationSampler::start(int position)
{
    // A sampler that is busy or has failed refuses without emitting error(), so the caller has to
    // look at the return value.
    if (m_state != Idle)
        return false;
    if (!m_channel) {
        // Without a channel there is nothing to read at the end: the motor
        // is not moved at all.
        qDebug().noquote() << "sampler: no wavelength meter channel";
        _fail(CalibrationWavemeterError);
        return false;
    }
    qDebug().noquote() << "sampler: starting for motor position" << position;
    // State and target are set before the write, because the answers to it are judged against
    // them.
    m_state = Moving;
    m_target = position;
    m_targetSeen = false;
    m_hasPreviousSetPosition = false;
    if (m_positionSet) {
        melix::NexalRequestError cached;
        m_previousSetPosition = m_positionSet->synchronousGetCachedIntParam(&cached);
        // The old position is of use only if the cached read succeeded and the value differs from
        // the new target; otherwise it could not be told apart from the target.
        m_hasPreviousSetPosition = cached.code() >= 0 && m_previousSetPosition != position;
    }
    // Sent before the write so that it clears an older error and cannot wipe out one caused by
    // this attempt.
    emit error(CalibrationNoError);
    if (!m_positionSet || !m_positionSet->setValue(position)) {
        qDebug().noquote() << "sampler: failed";
        _fail(CalibrationMotorError);
        return false;
    }
    return true;
}

void MotorCalibrationSampler::abort()
{
    // Drops the pending measurement only; no new position is written to the motor.
    m_timer.stop();
    m_state = Idle;
    emit error(CalibrationNoError);
}

void MotorCalibrationSampler::setSettleTime(int ms)
{
    // Takes effect at the next arrival on target, where the timer interval is set; a settling
    // phase already running keeps its old time.
    m_settleTimeMs = ms;
}

// Monitor updates tell what the set position is now, whoever changed it; other request types are
// answers that also carry an error code.
void MotorCalibrationSampler::_positionSetExecuted(int value, QDateTime, melix::NexalRequestError error,
                                                   melix::NexalParameterRequestType request_type)
{
    if (request_type == melix::NexalParameterRequestType::MONITOR_UPDATE) {
        if (value == m_target) {
            m_targetSeen = true;
        } else if (m_state != Idle) {
            // Example: on a move from 1000 to 1200, an update of 1000 is ignored as long as 1200
            // has not been seen. After that, 1000 means that something else moved the set
            // position, and the sample fails.
            if (!m_targetSeen && m_hasPreviousSetPosition && value == m_previousSetPosition)
                return; // sent before the write took effect
            qDebug().noquote().nospace() << "sampler: position was changed from outside to " << value;
            _fail(CalibrationMotorError);
        }
        return;
    }
    if (error.code() < 0) {
        qDebug().noquote().nospace() << "sampler: failed with error " << error.text();
        _fail(CalibrationMotorError);
    } else if (value == m_target) {
        m_targetSeen = true;
    }
    qDebug().noquote() << "sampler: motor started";
    // Asks for the actual position instead of waiting for an update, which may not come if the
    // motor already stands on the target.
    if (m_positionAct)
        m_positionAct->query();
}

void MotorCalibrationSampler::_positionActChanged(int value)
{
    // The match is exact: 1199 does not count for a target of 1200. Requiring Moving also keeps
    // repeated reports of the target from restarting the settling time.
    if (m_state != Moving || value != m_target)
        return;
    qDebug().noquote() << "sampler: reached target position";
    m_state = Settling;
    m_timer.setInterval(m_settleTimeMs);
    m_timer.start();
}

void MotorCalibrationSampler::_settled()
{
    // _fail() leaves the timer running, so it can still fire after a failure during settling; this
    // test keeps such a sample from being read.
    if (m_state != Settling)
        return;
    qDebug().noquote() << "sampler: finished settling";
    if (!m_channel) {
        qDebug().noquote() << "sampler: no wavelength meter channel";
        _fail(CalibrationWavemeterError);
        return;
    }
    const double wavelength = m_channel->wavelength();
    // Must be Idle before the signal goes out, because the scanner calls start() for the next step
    // from within its newSample() handler.
    m_state = Idle;
    qDebug().noquote().nospace() << "sampler: got wavelength " << wavelength;
    emit newSample(m_target, wavelength);
}

void MotorCalibrationSampler::_fail(CalibrationError err)
{
    m_state = Failed;
    emit error(err);
}
