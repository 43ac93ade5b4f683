#ifndef MOTORCALIBRATION_MOTORCALIBRATIONDIALOG_H
#define MOTORCALIBRATION_MOTORCALIBRATIONDIALOG_H

#include "MotorCalibration/calibrationerror.h"
#include "MotorCalibration/fit_result.h"
#include "MotorCalibration/preconditionchecker.h"
#include "MotorCalibration/preconditionpreparer.h"

#include <QDialog>
#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVector>

class QCloseEvent;
class QKeyEvent;
class QSettings;
class QwtPlotCurve;
class QwtPlotMarker;
class MotorCalibrationScanner;
class SystemModel;
class Wavemeter;
class WavemeterChannel;

namespace melix {
class ActualNexalParameter;
class NexalCommand;
class NexalIntParameter;
class NexalRealParameter;
class NexalStringParameter;
class MelixSettings;
} // namespace melix

namespace Ui {
class MotorCalibrationDialog;
}

// Calibrates the grating motor of one laser head against a wavelength meter
// (or its simulation when no meter software runs): checks and prepares the
// laser's operating conditions, runs a forward and a backward scan over a
// motor position range, fits the position as a quadratic function of the
// wavelength, shows everything live and sends an accepted calibration to the
// controller. On destruction it writes back the backlash, undoes the
// preparation and remembers the scan options per laser head.
//
// closed() is emitted when, and only when, the dialog is to go away (the
// host closes on it). GUI thread only.
class MotorCalibrationDialog : public QDialog
{
    Q_OBJECT
public:
    // forceSimulation: use the simulated meter without trying the real one.
    MotorCalibrationDialog(const SystemModel &model, int laser, QWidget *parent = nullptr,
                           bool forceSimulation = false);
    ~MotorCalibrationDialog() override;

    // Robust quadratic fit of samples (x = motor position, y = wavelength),
    // centred on the scan range; see the evaluation in the source.
    fit_result _evaluate_scan(const QVector<QPointF> &samples, unsigned required_inliers,
                              double tolerance);
    // The wavelength at which the calibration puts the motor position.
    double _wavelength_at_position(const fit_result &fit, int position);

public slots:
    void execute();
    void abort();
    void reject() override;

signals:
    void closed();

private slots:
    void _scan_finished(bool value);
    void _apply();
    void _error_received(CalibrationError err);
    void _newSample(int pos, double wavelength);
    void _position_act_changed(int pos);
    void _wavelength_changed(double wavelength);
    void _progress_changed(int progress);
    void _update_fit_curve(QwtPlotCurve *curve, fit_result fit_coeffs);
    void _evaluate_forward_scan();
    void _evaluate_backwards_scan();
    void _display_original_fit(melix::ActualNexalParameter *param);
    void _init_calibration_config(melix::ActualNexalParameter *param);
    void _preconditionsChecked(bool success);
    void _preconditionsPrepared(bool success);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class MotorCalibrationDialogTestAccess;

    // Whether the dialog may go away; asks when a result is not applied.
    bool _closeGuard();
    // Required inlier count and position tolerance from the options.
    unsigned _requiredInliers() const;
    double _tolerance() const;
    void _setupPlot();
    void _loadSettings();
    // The simulated laser's wavelength at the actual motor position.
    double _simulatedWavelength() const;

    int _laser = 0;
    const SystemModel *_system_model = nullptr;
    Ui::MotorCalibrationDialog *_ui = nullptr;

    Wavemeter *_wavemeter = nullptr;
    WavemeterChannel *_channel = nullptr;
    MotorCalibrationScanner *_scanner = nullptr;

    QPointer<melix::NexalStringParameter> _type;
    QPointer<melix::NexalStringParameter> _serial_number;
    QPointer<melix::NexalIntParameter> _position_min;
    QPointer<melix::NexalIntParameter> _position_max;
    QPointer<melix::NexalIntParameter> _position_act;
    QPointer<melix::NexalCommand> _calibration_set;
    QPointer<melix::NexalIntParameter> _calibration_backlash;
    QPointer<melix::NexalRealParameter> _calibration_fit_a;
    QPointer<melix::NexalRealParameter> _calibration_fit_b;
    QPointer<melix::NexalRealParameter> _calibration_fit_c;
    QPointer<melix::NexalRealParameter> _calibration_wavelength_min;

    QList<melix::ActualNexalParameter *> _pending_config_parameters;
    QList<melix::ActualNexalParameter *> _pending_calibration_parameters;
    QList<QMetaObject::Connection> _calibration_value_connections;
    // The present calibration has been read (and the controller's backlash
    // compensation switched off): only then is the backlash written back.
    bool _original_fit_shown = false;

    QString _settings_group;
    melix::MelixSettings *_settings = nullptr;
    QSettings *_default_settings = nullptr;

    PreconditionChecker _checker;
    PreconditionPreparer _preparer;

    QVector<QPointF> _forward_samples;
    QVector<QPointF> _backward_samples;
    int _scan_start = 0;
    int _scan_end = 0;
    int _sample_count = 0;
    int _scan_phase = 0;
    fit_result _forward_fit;
    fit_result _backward_fit;
    int _backlash = 0;
    int _backlash_at_close = 0;
    int _calibration_state = 0;

    QwtPlotCurve *_forward_scan_curve = nullptr;
    QwtPlotCurve *_backward_scan_curve = nullptr;
    QwtPlotCurve *_forward_fit_curve = nullptr;
    QwtPlotCurve *_backward_fit_curve = nullptr;
    QwtPlotMarker *_marker = nullptr;
};

#endif // MOTORCALIBRATION_MOTORCALIBRATIONDIALOG_H
