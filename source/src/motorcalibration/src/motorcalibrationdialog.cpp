#include "MotorCalibration/motorcalibrationdialog.h"

#include <DeviceControlBuilder/systemmodel.h>

#include <QCloseEvent>
#include <QKeyEvent>

MotorCalibrationDialog::MotorCalibrationDialog(const SystemModel &model, int laser, QWidget *parent,
                                               bool forceSimulation)
    : QDialog(parent)
    , _laser(laser)
    , _system_model(&model)
{
    Q_UNUSED(forceSimulation)
}

MotorCalibrationDialog::~MotorCalibrationDialog() = default;

fit_result MotorCalibrationDialog::_evaluate_scan(const QVector<QPointF> &, unsigned, double)
{
    return fit_result();
}

double MotorCalibrationDialog::_wavelength_at_position(const fit_result &, int)
{
    return 0.0;
}

void MotorCalibrationDialog::execute() {}
void MotorCalibrationDialog::abort() {}

void MotorCalibrationDialog::reject()
{
    QDialog::reject();
    emit closed();
}

void MotorCalibrationDialog::_scan_finished(bool) {}
void MotorCalibrationDialog::_apply() {}
void MotorCalibrationDialog::_error_received(CalibrationError) {}
void MotorCalibrationDialog::_newSample(int, double) {}
void MotorCalibrationDialog::_position_act_changed(int) {}
void MotorCalibrationDialog::_wavelength_changed(double) {}
void MotorCalibrationDialog::_progress_changed(int) {}
void MotorCalibrationDialog::_update_fit_curve(QwtPlotCurve *, fit_result) {}
void MotorCalibrationDialog::_evaluate_forward_scan() {}
void MotorCalibrationDialog::_evaluate_backwards_scan() {}
void MotorCalibrationDialog::_display_original_fit(melix::ActualNexalParameter *) {}
void MotorCalibrationDialog::_init_calibration_config(melix::ActualNexalParameter *) {}
void MotorCalibrationDialog::_preconditionsChecked(bool) {}
void MotorCalibrationDialog::_preconditionsPrepared(bool) {}

void MotorCalibrationDialog::keyPressEvent(QKeyEvent *event)
{
    QDialog::keyPressEvent(event);
}

void MotorCalibrationDialog::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

bool MotorCalibrationDialog::_closeGuard() { return true; }
unsigned MotorCalibrationDialog::_requiredInliers() const { return 0; }
double MotorCalibrationDialog::_tolerance() const { return 0.0; }
void MotorCalibrationDialog::_setupPlot() {}
void MotorCalibrationDialog::_loadSettings() {}
void MotorCalibrationDialog::_startChecks() {}
double MotorCalibrationDialog::_simulatedWavelength() const { return 400.0; }
