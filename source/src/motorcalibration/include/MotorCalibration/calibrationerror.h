#ifndef MOTORCALIBRATION_CALIBRATIONERROR_H
#define MOTORCALIBRATION_CALIBRATIONERROR_H

#include <QMetaType>

// What went wrong in a calibration sample or scan; carried by the error
// signals of the sampler and the scanner. The calibration dialog shows a text
// per code.
enum CalibrationError : int {
    CalibrationNoError = 0,        // emitted to clear an error shown before
    CalibrationMotorError = 1,     // the motor could not be moved to the target
    CalibrationWavemeterError = 2, // no wavelength could be read
    CalibrationMiscError = 3
};

Q_DECLARE_METATYPE(CalibrationError)

#endif // MOTORCALIBRATION_CALIBRATIONERROR_H
