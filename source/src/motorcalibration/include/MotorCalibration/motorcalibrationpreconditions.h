#ifndef MOTORCALIBRATION_MOTORCALIBRATIONPRECONDITIONS_H
#define MOTORCALIBRATION_MOTORCALIBRATIONPRECONDITIONS_H

#include "MotorCalibration/preconditioncheck.h"
#include "MotorCalibration/preconditionsetup.h"

#include <QVector>

class LaserModel;

// What the motor calibration needs of a laser head before it moves the motor:
// the conditions to check (emission on, scans and locks off, as far as the
// head has them) and the settings to make for the calibration's time. The
// parameters are looked up in device system 0 (missing ones are fatal).
class MotorCalibrationPreconditions
{
public:
    // Passed to the checker and the preparer.
    static constexpr int kTimeoutMs = 3000;

    static QVector<PreconditionCheck> checks(const LaserModel &laser);
    static QVector<PreconditionSetup> setups(const LaserModel &laser);
};

#endif // MOTORCALIBRATION_MOTORCALIBRATIONPRECONDITIONS_H
