/*
 * Builds, from the features and capabilities of a laser, two lists for a motor calibration:
 * parameter values that must hold, and parameters to change for its duration. The checks suit
 * PreconditionChecker, which compares them with the device; the setups suit PreconditionPreparer,
 * which writes them and later puts the old values back. Nothing is read or written on the device
 * by the functions themselves.
 */
#include "MotorCalibration/motorcalibrationpreconditions.h"

#include <DeviceControlBuilder/lasermodel.h>

QVector<PreconditionCheck> MotorCalibrationPreconditions::checks(const LaserModel &laser)
{
    const QString head = laser.prefix();
    QVector<PreconditionCheck> checks;
    checks << PreconditionCheck(head + QStringLiteral(":emission"), QVariant(true),
                                QStringLiteral("Laser emission must be on."));
    checks << PreconditionCheck(head + QStringLiteral(":scan:enabled"), QVariant(false),
                                QStringLiteral("Scan must be disabled."));
    checks << PreconditionCheck(head + QStringLiteral(":scan-aux:enabled"), QVariant(false),
                                QStringLiteral("Auxilliary scan must be disabled."));
    checks << PreconditionCheck(head + QStringLiteral(":wide-scan:state"), QVariant(0),
                                QStringLiteral("WideScan must be stopped."));
    // Left out only when both options are present; a laser with just one of them still gets this
    // check.
    if (!(laser.hasFeature(LaserModel::OptionOpo) && laser.hasFeature(LaserModel::OptionVantrope))) {
        checks << PreconditionCheck(head + QStringLiteral(":power-stabilization:state"), QVariant(0),
                                    QStringLiteral("Power stabilization must be off."));
    }
    // Checks for optional parts are added only where the part exists: a record whose parameter is
    // null never answers, so the checker could then end only by its time-out.
    if (laser.hasCapability(LaserModel::CapabilityLockableMaster)) {
        checks << PreconditionCheck(head + QStringLiteral(":dl:lock:lock-enabled"), QVariant(false),
                                    QStringLiteral("Laser lock must be off."));
    }
    if (laser.hasFeature(LaserModel::OptionShg)) {
        checks << PreconditionCheck(head + QStringLiteral(":nlo:shg:lock:state"), QVariant(0),
                                    QStringLiteral("SHG cavity lock must be off."));
    }
    if (laser.hasFeature(LaserModel::OptionFhg)) {
        checks << PreconditionCheck(head + QStringLiteral(":nlo:fhg:lock:state"), QVariant(0),
                                    QStringLiteral("FHG cavity lock must be off."));
    }
    return checks;
}

QVector<PreconditionSetup> MotorCalibrationPreconditions::setups(const LaserModel &laser)
{
    QVector<PreconditionSetup> setups;
    // Without this feature the list stays empty, and PreconditionPreparer then reports success at
    // once.
    if (laser.hasFeature(LaserModel::OptionTa)) {
        setups << PreconditionSetup(laser.prefix() + QStringLiteral(":amp:seed-limits:power-min-shutdown-delay"),
                                    QVariant(3600), QVariant(0));
    }
    return setups;
}
