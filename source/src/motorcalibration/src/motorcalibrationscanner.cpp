/*
 * Scans evenly spaced motor positions with a single sampler, one position at a time. Each sample
 * received is stored and starts the next step, until the requested count is reached or a step
 * fails. m_finished guards the whole run: while it is true, signals from the sampler are ignored,
 * and while it is false, start() refuses a new scan.
 */
#include "MotorCalibration/motorcalibrationscanner.h"

#include <QDebug>
#include <QtGlobal>

namespace {

// Room reserved up front; larger scans grow as samples arrive.
constexpr int kMaxReserved = 100000;

} // namespace

MotorCalibrationScanner::MotorCalibrationScanner(int laser, WavemeterChannel *channel,
                                                 QObject *parent)
    : QObject(parent)
    , m_sampler(laser, channel)
{
    connect(&m_sampler, &MotorCalibrationSampler::newSample, this,
            &MotorCalibrationScanner::_addSample);
    connect(&m_sampler, &MotorCalibrationSampler::error, this,
            &MotorCalibrationScanner::_handleError);
}

MotorCalibrationScanner::~MotorCalibrationScanner() = default;

bool MotorCalibrationScanner::start(int from, int to, int count)
{
    // The ends must differ, but `from` may be the larger one, which gives a downward scan.
    if (!m_finished || from == to || count < 3)
        return false;
    m_from = from;
    m_to = to;
    m_count = count;
    m_samples.clear();
    m_samples.reserve(qMin(count, kMaxReserved));
    m_finished = false;
    m_failed = false;

    // Idles a sampler still settling from an earlier scan; its error(0)
    // clears an error shown before.
    m_sampler.abort();

    emit indexChanged(0);
    emit progressChanged(0);
    emit finishedChanged(false);

    const bool started = _startStep(0);
    if (!started)
        _endIfStuck();
    return started;
}

void MotorCalibrationScanner::abort()
{
    qDebug().noquote() << "scanner: aborting";
    // The sampler is left alone here: a sample still under way is dropped in _addSample(), and the
    // next start() resets the sampler.
    m_finished = true;
    emit finishedChanged(true);
}

void MotorCalibrationScanner::setSettleTime(int ms)
{
    m_sampler.setSettleTime(ms);
    emit settleTimeChanged(ms);
}

bool MotorCalibrationScanner::_startStep(int i)
{
    qDebug().noquote().nospace() << "scanner: starting step " << i;
    // The span may exceed int, and span times step needs up to 63 bits.
    const qint64 span = static_cast<qint64>(m_to) - m_from;
    // Multiplying before dividing makes the last step land exactly on m_to. From 0 to 1000 with a
    // count of 4, the positions are 0, 333, 666 and 1000.
    const qint64 offset = span * i / (m_count - 1);
    const int position = static_cast<int>(m_from + offset);
    return m_sampler.start(position);
}

// Covers a step refused without an error signal, as when the sampler is not Idle. If
// _handleError() has already ended the scan, nothing is emitted twice.
void MotorCalibrationScanner::_endIfStuck()
{
    if (m_finished)
        return;
    m_finished = true;
    emit finishedChanged(true);
}

void MotorCalibrationScanner::_addSample(int motor_pos, double wavelength)
{
    qDebug().noquote().nospace() << "scanner: received sample: motor " << motor_pos << "  wavelength "
                                 << wavelength;
    if (m_finished)
        return;
    m_samples.append({motor_pos, wavelength});
    emit newSample(motor_pos, wavelength);
    // Steps count from 0, so the number of samples held is also the index of the next step.
    // Progress is cut to a whole percent: 3 of 8 samples give 37.
    const int n = m_samples.size();
    emit indexChanged(n);
    emit progressChanged(static_cast<int>(n * 100.0 / m_count));
    if (n == m_count) {
        qDebug().noquote() << "scanner: finihsed!";
        m_finished = true;
        emit finishedChanged(true);
        return;
    }
    if (!_startStep(n))
        _endIfStuck();
}

void MotorCalibrationScanner::_handleError(CalibrationError err)
{
    qDebug().noquote() << "scanner: received error";
    if (m_finished)
        return;
    // CalibrationNoError is passed on too, since the sampler emits it at each start to clear an
    // older error; it does not end the scan.
    emit error(err);
    if (err != CalibrationNoError) {
        m_failed = true;
        m_finished = true;
        emit finishedChanged(true);
    }
}
