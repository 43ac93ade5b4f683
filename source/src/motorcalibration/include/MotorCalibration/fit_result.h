#ifndef MOTORCALIBRATION_FIT_RESULT_H
#define MOTORCALIBRATION_FIT_RESULT_H

#include <QMetaType>

// A motor calibration: the motor position as a quadratic function of the
// wavelength, P(lambda) = a * lambda^2 + b * lambda + c (P in motor steps,
// lambda in nm), the root taken when a position is converted back to a
// wavelength, and the wavelength range the scan covered.
//
// An evaluation that found no model (or had too few samples) keeps the zero
// values below in the fields it could not compute, with branch +1.
struct fit_result
{
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    // +1.0 or -1.0: which root of the quadratic gives the wavelength.
    double branch = 1.0;
    // Wavelength of the parabola's vertex, -b / (2a).
    double vertex = 0.0;
    // Wavelengths at the two ends of the scanned position range, smaller first.
    double wavelength_min = 0.0;
    double wavelength_max = 0.0;
    // The robust fit found a model.
    bool valid = false;
};

Q_DECLARE_METATYPE(fit_result)

#endif // MOTORCALIBRATION_FIT_RESULT_H
