#ifndef MOTORCALIBRATION_MOTORCALIBRATIONSCANNER_H
#define MOTORCALIBRATION_MOTORCALIBRATIONSCANNER_H

#include "MotorCalibration/calibrationerror.h"
#include "MotorCalibration/motorcalibrationsampler.h"

#include <QObject>
#include <QVector>

class WavemeterChannel;

// One calibration scan: count samples at motor positions spaced evenly from
// `from` to `to`, taken one after another by the sampler. The scan ends when
// all samples are in, at the first error of the sampler (failed() then tells),
// or by abort(). GUI thread only; the steps are traced on the debug output.
class MotorCalibrationScanner : public QObject
{
    Q_OBJECT
public:
    struct Sample
    {
        int position;
        double wavelength;
    };

    MotorCalibrationScanner(int laser, WavemeterChannel *channel, QObject *parent = nullptr);
    ~MotorCalibrationScanner() override;

    // False, changing nothing, while a scan runs, for from == to or for fewer
    // than 3 samples; otherwise the scan starts and the result is whether its
    // first sample could be started.
    bool start(int from, int to, int count);
    // Ends the scan at once (failed() unchanged); the sampler's pending sample
    // is ignored when it arrives.
    void abort();
    void setSettleTime(int ms);

    bool failed() const { return m_failed; }

signals:
    void newSample(int motorpos, double wavelength);
    void indexChanged(int index);
    void progressChanged(int progress);
    void finishedChanged(bool value);
    void settleTimeChanged(int ms);
    void error(CalibrationError err);

private slots:
    void _addSample(int motor_pos, double wavelength);
    void _handleError(CalibrationError err);

private:
    // Starts sample i (0-based); the sampler's result.
    bool _startStep(int i);
    // Ends the scan when starting a step failed and the sampler's error has
    // not ended it already.
    void _endIfStuck();

    MotorCalibrationSampler m_sampler;
    int m_count = 0;
    int m_from = 0;
    int m_to = 0;
    QVector<Sample> m_samples;
    bool m_finished = true;
    bool m_failed = false;
};

#endif // MOTORCALIBRATION_MOTORCALIBRATIONSCANNER_H
