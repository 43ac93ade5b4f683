#ifndef MOTORCALIBRATION_PRECONDITIONSETUP_H
#define MOTORCALIBRATION_PRECONDITIONSETUP_H

#include <QString>
#include <QVariant>

namespace melix {
class ActualNexalParameter;
}

// One setting the laser is given for the calibration: a device parameter, the
// value wanted, and the value it had before, to be written back afterwards.
struct PreconditionSetup
{
    // Looks the parameter up by path in device system 0; a missing parameter
    // is fatal (an internal Fatal Error record), and the setup is then left
    // without parameter. saved is what the caller gives (the calibration
    // passes the integer 0).
    PreconditionSetup(const QString &path, const QVariant &target, const QVariant &saved);
    PreconditionSetup() = default;

    melix::ActualNexalParameter *parameter = nullptr; // not owned
    QVariant target;
    QVariant saved;
    bool changed = false;  // the preparer wrote this parameter
    bool restored = false; // the value written back has arrived
};

#endif // MOTORCALIBRATION_PRECONDITIONSETUP_H
