#ifndef MOTORCALIBRATION_MOTORCALIBRATIONSAMPLER_H
#define MOTORCALIBRATION_MOTORCALIBRATIONSAMPLER_H

#include "MotorCalibration/calibrationerror.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>
#include <Wavemeter/wavemeterchannel.h>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

// One sample of the motor calibration: moves the laser head's motor to a
// position, waits until the controller reports it there, lets the laser
// settle and reads the wavelength meter channel. One position at a time; GUI
// thread only. The steps are traced on the debug output.
//
// States: Idle -> (start) Moving -> (position reached) Settling -> (settle
// time over) Idle with newSample. A write the controller refuses, or a change
// of the set position by somebody else, makes it Failed with error(1) until
// abort(). There is no time-out: a motor that never arrives keeps it Moving.
//
// The set position is monitored on its own line, so an update sent just
// before the write took effect may arrive after it; such an update, carrying
// the set position from before the start, is not taken for a change from
// outside until the controller has shown the target.
class MotorCalibrationSampler : public QObject
{
    Q_OBJECT
public:
    enum State : int { Idle = 0, Moving = 1, Settling = 2, Failed = 4 };

    // laser: the laser head's number (1 to 4). channel: the meter channel read
    // after settling; not owned. The resource pool and the head's motor
    // parameters in device system 0 must exist.
    MotorCalibrationSampler(int laser, WavemeterChannel *channel, QObject *parent = nullptr);
    ~MotorCalibrationSampler() override;

    // Starts a sample at the motor position; false when not Idle, when there
    // is no meter channel or when the write cannot be issued (the last two
    // make it Failed).
    bool start(int position);
    // Back to Idle with error(0); the controller is not told, a move in
    // progress goes on.
    void abort();
    // Applies from the next settling on.
    void setSettleTime(int ms);

    int state() const { return m_state; }
    int settleTime() const { return m_settleTimeMs; }

signals:
    void newSample(int motor_pos, double wavelength);
    void error(CalibrationError err);

private slots:
    void _positionSetExecuted(int value, QDateTime timestamp, melix::NexalRequestError error,
                              melix::NexalParameterRequestType request_type);
    void _positionActChanged(int value);
    void _settled();

private:
    void _fail(CalibrationError err);

    int m_state = Idle;
    int m_target = 0;
    // The set position before the present write, while the controller has
    // not yet shown the target: a monitoring update carrying it was sent
    // before the write took effect and is no change from outside.
    bool m_targetSeen = false;
    bool m_hasPreviousSetPosition = false;
    int m_previousSetPosition = 0;
    int m_settleTimeMs = 500;
    int m_laser;
    QPointer<WavemeterChannel> m_channel;
    QTimer m_timer;
    QPointer<melix::NexalIntParameter> m_positionSet;
    QPointer<melix::NexalIntParameter> m_positionAct;
};

#endif // MOTORCALIBRATION_MOTORCALIBRATIONSAMPLER_H
