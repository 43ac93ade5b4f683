/*
 * Runs a two-way scan of a laser head's motor against a wavelength meter and turns it into a
 * calibration: a parabola giving motor position from wavelength, plus the backlash between both
 * directions. Opening starts a chain of asynchronous answers (identity, present calibration,
 * precondition check, preparation), at whose end Start is enabled. execute() starts the forward
 * scan, _scan_finished() chains the backward one and evaluates both, and _apply() sends the
 * forward fit. The handlers steer by _scan_phase and _calibration_state, so these must be set
 * before anything that may report back. The destructor writes the backlash and the prepared
 * settings back.
 */
#include "MotorCalibration/motorcalibrationdialog.h"

#include "ui_motorcalibrationdialog.h"

#include "MotorCalibration/motorcalibrationpreconditions.h"
#include "MotorCalibration/motorcalibrationscanner.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <DeviceControlBuilder/tabbuilderbase.h>
#include <Fit/fit_quadratic.h>
#include <Fit/ransac.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotcurveadapter.h>
#include <MelixPlot/melixqwtsmoothautoscaleengine.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <Wavemeter/wavemeter.h>
#include <Wavemeter/wavemeterchannel.h>
#include <Wavemeter/wavemeterdevice.h>
#include <Wavemeter/wavemeterfactory.h>
#include <Wavemeter/wavemetersimulation.h>
#include <WindowComponents/sanitizedsettingsgroup.h>

#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_engine.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

// Stays outside the unnamed namespace because Q_INIT_RESOURCE declares an external function and
// does not work inside a namespace. It has to run before _loadSettings() looks for kDefaultsFile
// in the resources.
static void initMotorCalibrationResources()
{
    Q_INIT_RESOURCE(motorcalibration);
}

namespace {

const QString kTitle = QStringLiteral("Motor Calibration");
const QString kDefaultsFile = QStringLiteral("://config/motor_calibration_dialog_settings.ini");
const QString kSettingsName = QStringLiteral("motor_calibration_dialog_settings");

constexpr double kSimulationNoiseNm = 0.01;
constexpr int kPositionActIntervalMs = 100;
// Counts for the check and for the preparation separately, so Start can stay disabled for nearly 6
// s when the check answers late and the preparation then times out.
constexpr int kPreconditionTimeoutMs = 3000;

// The simulated motor's backlash (steps) while it is moving down.
constexpr double kSimulatedBacklash = 244670.0;

// Shared by every dialog for the whole run: the position the simulation saw
// last and whether the motor was last seen moving down.
double s_simulationPreviousPosition = 0.0;
bool s_simulationMovingDown = true;

// Rounds half away from zero; 0 for a value no int can hold (a fit without
// a model may evaluate to infinity or NaN).
int roundToInt(double value)
{
    const double rounded = std::round(value);
    // Converting an out-of-range double to int is undefined, so the range is tested before the
    // cast. With a 32-bit int both limits are exact as double, and NaN is caught by isfinite().
    if (!std::isfinite(rounded) || rounded > std::numeric_limits<int>::max()
        || rounded < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(rounded);
}

// The calibration polynomial, evaluated in the controller's order.
double positionAt(const fit_result &fit, double wavelength)
{
    // Floating-point rounding depends on the grouping; regrouping the product could shift a result
    // lying near a half step by one step after roundToInt().
    return wavelength * fit.a * wavelength + wavelength * fit.b + fit.c;
}

// The box lives on the heap: a parent deleted while it waits for its answer
// takes it along.
void execBox(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text,
             QMessageBox::StandardButton button)
{
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, button, parent);
    box->setDefaultButton(button);
    box->exec();
    // If the parent took the box along, the QPointer is null by now and the delete does nothing.
    delete box.data();
}

void showInformation(QWidget *parent, const QString &title, const QString &text)
{
    execBox(QMessageBox::Information, parent, title, text, QMessageBox::Ok);
}

// The box opens once the delivery under way (a device answer, a check's
// end) is over: it waits for the user in an event loop of its own. Nothing
// opens once the dialog has gone.
void showInformationLater(QWidget *dialog, const QString &title, const QString &text)
{
    // The dialog is also the context object of the timer, so its destruction cancels the call;
    // this is what allows the lambda to hold a plain pointer to it.
    QTimer::singleShot(0, dialog, [dialog, title, text] { showInformation(dialog, title, text); });
}

} // namespace

// The dialog keeps a pointer to the model and reads it again when the precondition check has
// ended, so the model must outlive the dialog. The numbered steps depend on each other: signals
// are connected before the queries that trigger them, and the plot items exist before the settings
// are loaded into their adapters.
MotorCalibrationDialog::MotorCalibrationDialog(const SystemModel &model, int laser, QWidget *parent,
                                               bool forceSimulation)
    : QDialog(parent)
    , _laser(laser)
    , _system_model(&model)
    , _ui(new Ui::MotorCalibrationDialog)
{
    initMotorCalibrationResources();
    // Registration lets these types travel through queued connections, which copy their arguments
    // by type name.
    qRegisterMetaType<fit_result>("fit_result");
    qRegisterMetaType<CalibrationError>("CalibrationError");

    // 1. The form.
    _ui->setupUi(this);
    resize(width(), minimumSizeHint().height());
    // 0 is idle or aborted, 1 the forward scan, 2 the backward scan, 3 ended, whether completed or
    // failed. The evaluations test it with "less than", so the order of the numbers matters.
    _scan_phase = 0;
    // 0 means no new result, 1 a result that has not been applied (closing then asks first), 2 an
    // applied one.
    _calibration_state = 0;

    // 2. The wavelength meter, else its simulation.
    if (!forceSimulation) {
        WavemeterDevice *device = createWavemeterDevice(this);
        if (device) {
            try {
                device->connectMeter();
                // Taken over only once connectMeter() has returned. If it throws, _wavemeter stays
                // unset, the device is deleted and the simulation below steps in.
                _wavemeter = device;
            } catch (const std::exception &e) {
                qDebug().noquote() << e.what();
                delete device;
            }
        }
    }
    if (!_wavemeter) {
        // This box waits for the user in the middle of the constructor; the channel, the scanner
        // and the device parameters are set up only after it is closed.
        showInformation(this, kTitle, QStringLiteral("Wavemeter simulator will be used."));
        SimulatedChannel simulated;
        // The lambda uses the dialog, and the simulation is created as its child. Until step 9 has
        // looked up the actual position, the source computes with position 0.
        simulated.source = [this] { return _simulatedWavelength(); };
        simulated.noise = kSimulationNoiseNm;
        _wavemeter = createWavemeterSimulation(QVector<SimulatedChannel>{simulated}, this);
        _wavemeter->connectMeter();
    }

    // 3. Channel 1 to the displays.
    _channel = _wavemeter->channel(1);
    // Without a channel the wavelength display gets no values, and the scanner, which is handed
    // the null pointer, fails at its first sample.
    if (_channel) {
        _channel->enable();
        connect(_channel, &WavemeterChannel::wavelengthLbChanged, _ui->wavelengthSpinBox,
                &QDoubleSpinBox::setValue);
        connect(_channel, &WavemeterChannel::wavelengthLbChanged, this,
                &MotorCalibrationDialog::_wavelength_changed);
    }

    // 4. The scanner.
    _scanner = new MotorCalibrationScanner(_laser, _channel, this);
    _ui->progressBar->setValue(0);
    _ui->errorLabel->hide();
    connect(_scanner, &MotorCalibrationScanner::progressChanged, this,
            &MotorCalibrationDialog::_progress_changed);
    connect(_scanner, &MotorCalibrationScanner::finishedChanged, this,
            &MotorCalibrationDialog::_scan_finished);
    connect(_scanner, &MotorCalibrationScanner::error, this, &MotorCalibrationDialog::_error_received);
    connect(_scanner, &MotorCalibrationScanner::newSample, this, &MotorCalibrationDialog::_newSample);

    // 5. Buttons and the inlier minimum.
    connect(_ui->sampleCountSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int count) { _ui->reqInlierSpinBox->setMinimum(std::round(300.0 / count)); });
    connect(_ui->startButton, &QPushButton::pressed, this, &MotorCalibrationDialog::execute);
    connect(_ui->abortButton, &QPushButton::pressed, this, &MotorCalibrationDialog::abort);
    // Only _preconditionsPrepared() enables it, so no scan can move the motor before the
    // preconditions have been checked and the settings have been attempted.
    _ui->startButton->setEnabled(false);
    connect(_ui->buttonBox, &QDialogButtonBox::rejected, this, &MotorCalibrationDialog::reject);

    // 6. Ranges and the option panels.
    const double infinity = std::numeric_limits<double>::infinity();
    // The default limits of 0 to 99.99 would clip the coefficients. The boxes are for display:
    // _apply() sends _forward_fit, not what they show.
    _ui->aSpinBox->setRange(-infinity, infinity);
    _ui->bSpinBox->setRange(-infinity, infinity);
    _ui->cSpinBox->setRange(-infinity, infinity);
    _ui->backlashSpinBox->setRange(0, std::numeric_limits<int>::max());
    _ui->posToleranceSpinBox->setRange(0, std::numeric_limits<int>::max());
    bindToggledToVisible(_ui->scanOptionsPushLabel, _ui->scanOptionsExtenderWidget);
    bindToggledToVisible(_ui->calOptionsPushLabel, _ui->calOptionsExtenderWidget);

    // 7. Everything below needs the resource pool.
    melix::ResourcePool *resources = melix::ResourcePool::instance();
    // Returning here leaves the precondition check unstarted, and with it Start stays disabled.
    if (!resources) {
        melix::publishAssertCondition(QStringLiteral("resources"), __LINE__,
                                      QStringLiteral("MotorCalibrationDialog::MotorCalibrationDialog"),
                                      QStringLiteral(__FILE__));
        return;
    }

    // 8. Apply and the re-evaluation on changed options.
    connect(_ui->applyButton, &QPushButton::pressed, this, &MotorCalibrationDialog::_apply);
    // The forward scan goes first because the backlash in _evaluate_backwards_scan() is measured
    // at the middle of the wavelength range of the forward fit. Before a scan has got far enough,
    // both calls return without effect.
    const auto reevaluate = [this] {
        _evaluate_forward_scan();
        _evaluate_backwards_scan();
    };
    connect(_ui->posToleranceSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, reevaluate);
    connect(_ui->reqInlierSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            reevaluate);

    // 9. The laser head's identity and motor.
    const QString head = QStringLiteral("laser%1:dl:").arg(_laser);
    _type = resources->nexalObjectOrFail<melix::NexalStringParameter>(head + QStringLiteral("type"));
    _serial_number =
        resources->nexalObjectOrFail<melix::NexalStringParameter>(head + QStringLiteral("serial-number"));
    _position_min = resources->nexalObjectOrFail<melix::NexalIntParameter>(
        head + QStringLiteral("factory-settings:motor:position-min"));
    _position_max = resources->nexalObjectOrFail<melix::NexalIntParameter>(
        head + QStringLiteral("factory-settings:motor:position-max"));
    _position_act =
        resources->nexalObjectOrFail<melix::NexalIntParameter>(head + QStringLiteral("motor:position-act"));

    // 10. The first values of these set the title and the options.
    const auto variantSignal = QOverload<QVariant>::of(&melix::NexalParameter::valueChanged);
    for (melix::ActualNexalParameter *param :
         {static_cast<melix::ActualNexalParameter *>(_position_min.data()),
          static_cast<melix::ActualNexalParameter *>(_position_max.data()),
          static_cast<melix::ActualNexalParameter *>(_type.data()),
          static_cast<melix::ActualNexalParameter *>(_serial_number.data())}) {
        // A missing parameter is left out; as it can never answer, it would keep the list from
        // becoming empty and _init_calibration_config() from doing its work.
        if (param)
            _pending_config_parameters.append(param);
    }
    for (melix::ActualNexalParameter *param : _pending_config_parameters) {
        connect(param, variantSignal, this, [this, param] { _init_calibration_config(param); });
        param->query();
    }

    // 11. The actual position drives the marker and the calibrated wavelength.
    if (_position_act) {
        connect(_position_act.data(), QOverload<int>::of(&melix::NexalIntParameter::valueChanged), this,
                &MotorCalibrationDialog::_position_act_changed);
        _position_act->subscribe(this, nullptr, kPositionActIntervalMs, 0.0);
    }

    // 12.
    _ui->applyButton->setEnabled(false);

    // 13. Bind the form to the laser head.
    const LaserModel laserModel = _system_model->lasers().value(uint(_laser), LaserModel(uint(_laser)));
    prefixConnectionSpecificationNames(this, laserModel.prefix());
    melix::integrateMelixObjects(this, resources);

    // 14. Plot items and axes.
    _setupPlot();

    // 15. The present calibration.
    const QString calibration = head + QStringLiteral("motor:calibration:");
    _calibration_set =
        resources->nexalObjectOrFail<melix::NexalCommand>(calibration + QStringLiteral("set"));
    _calibration_backlash =
        resources->nexalObjectOrFail<melix::NexalIntParameter>(calibration + QStringLiteral("backlash"));
    _calibration_fit_a =
        resources->nexalObjectOrFail<melix::NexalRealParameter>(calibration + QStringLiteral("fit-a"));
    _calibration_fit_b =
        resources->nexalObjectOrFail<melix::NexalRealParameter>(calibration + QStringLiteral("fit-b"));
    _calibration_fit_c =
        resources->nexalObjectOrFail<melix::NexalRealParameter>(calibration + QStringLiteral("fit-c"));
    _calibration_wavelength_min = resources->nexalObjectOrFail<melix::NexalRealParameter>(
        calibration + QStringLiteral("wavelength-min"));
    for (melix::ActualNexalParameter *param :
         {static_cast<melix::ActualNexalParameter *>(_calibration_backlash.data()),
          static_cast<melix::ActualNexalParameter *>(_calibration_fit_a.data()),
          static_cast<melix::ActualNexalParameter *>(_calibration_fit_b.data()),
          static_cast<melix::ActualNexalParameter *>(_calibration_fit_c.data()),
          static_cast<melix::ActualNexalParameter *>(_calibration_wavelength_min.data())}) {
        if (param)
            _pending_calibration_parameters.append(param);
    }
    // The loop runs over a copy since _display_original_fit() removes entries from the pending
    // list; an answer delivered inside query() would otherwise change the list being iterated. The
    // pending list is complete before the first query, so one early answer cannot pass for the
    // last.
    const QList<melix::ActualNexalParameter *> calibrationParameters = _pending_calibration_parameters;
    for (melix::ActualNexalParameter *param : calibrationParameters) {
        _calibration_value_connections.append(
            connect(param, variantSignal, this, [this, param] { _display_original_fit(param); }));
        param->query();
    }

    // 16. Settings: compiled-in defaults, then the user's.
    _loadSettings();

    // 17. Preconditions.
    connect(&_checker, &PreconditionChecker::finished, this, &MotorCalibrationDialog::_preconditionsChecked);
    connect(&_preparer, &PreconditionPreparer::preparationFinished, this,
            &MotorCalibrationDialog::_preconditionsPrepared);
    // Comes last, after both handlers are connected: with an empty list of checks, finished() is
    // emitted before check() returns and would otherwise be missed.
    _checker.check(MotorCalibrationPreconditions::checks(laserModel), kPreconditionTimeoutMs);
}

MotorCalibrationDialog::~MotorCalibrationDialog()
{
    // The backlash read at opening (or the one applied) goes back to the
    // controller; before the present calibration arrived nothing was read,
    // so nothing is written.
    if (_original_fit_shown && _calibration_backlash && _calibration_backlash->isAvailable())
        _calibration_backlash->setValue(_backlash_at_close);

    // With 0 nothing is awaited or reported; the dialog will not exist any more when the answers
    // come.
    _preparer.restore(0);

    // The options belong to the laser head; before its identity arrived
    // there is no group to keep them in.
    if (_settings && !_settings_group.isEmpty()) {
        // _settings is a child of the plot and thus still alive: the child widgets are destroyed
        // only after this body has ended. The keys must match those read in
        // _init_calibration_config().
        _settings->beginGroup(_settings_group);
        _settings->setValue(QStringLiteral("posMin"), _ui->scanStartSpinBox->value());
        _settings->setValue(QStringLiteral("posMax"), _ui->scanEndSpinBox->value());
        _settings->setValue(QStringLiteral("sampleCount"), _ui->sampleCountSpinBox->value());
        _settings->setValue(QStringLiteral("settleTime"), _ui->settleTimeSpinBox->value());
        _settings->setValue(QStringLiteral("requiredInliers"), _ui->reqInlierSpinBox->value());
        _settings->setValue(QStringLiteral("posTolerance"), _ui->posToleranceSpinBox->value());
        _settings->endGroup();
        _settings->sync();
    }

    // Frees just the struct with the widget pointers; the widgets themselves are children of the
    // dialog and go with it.
    delete _ui;
    _ui = nullptr;
}

// ---- evaluation ----------------------------------------------------------

fit_result MotorCalibrationDialog::_evaluate_scan(const QVector<QPointF> &samples, unsigned required_inliers,
                                                  double tolerance)
{
    // Fits position as a function of wavelength, the reverse of the plot's axes: in a sample x()
    // is the motor position and y() the wavelength. The result also gets the branch of the
    // parabola and the wavelengths at both scan ends, so that _wavelength_at_position() can invert
    // it.
    fit_result result;
    // Fewer samples than the inliers demanded cannot give a fit: 12 samples with 15 required end
    // here as invalid, with the other members as fit_result starts them.
    if (samples.size() < 0 || unsigned(samples.size()) < required_inliers) {
        result.valid = false;
        return result;
    }

    double lambdaLo = std::numeric_limits<double>::infinity();
    double lambdaHi = -std::numeric_limits<double>::infinity();
    for (const QPointF &sample : samples) {
        lambdaLo = std::min(lambdaLo, sample.y());
        lambdaHi = std::max(lambdaHi, sample.y());
    }
    const double lambdaMid = (lambdaLo + lambdaHi) * 0.5;
    // The sum is formed in 64 bits because two large positions can exceed an int: 2000000000 and
    // 1000000000 give 1500000000. The fraction lost in halving does no harm, as the same number is
    // added back into c below.
    const int positionMid = int((qint64(_scan_start) + qint64(_scan_end)) / 2);

    // Centred on the scan: better conditioned than absolute coordinates.
    std::vector<double> us;
    std::vector<double> vs;
    us.reserve(std::size_t(samples.size()));
    vs.reserve(std::size_t(samples.size()));
    for (const QPointF &sample : samples) {
        us.push_back(sample.y() - lambdaMid);
        vs.push_back(sample.x() - double(positionMid));
    }

    using Samples = std::vector<double>;
    using Coefficients = std::array<double, 3>;
    kelvane::mlq::fit::fit_quadratic<Samples, Coefficients> model;
    model.compute_statistics = false;
    model.sse = -1.0;
    model.r_squared = -1.0;
    model.standard_error = -1.0;
    kelvane::mlq::fit::ransac<Samples, Coefficients> robust;
    // Only the address is stored, so the model must live as long as robust; declaring it first in
    // the same scope ensures that.
    robust.model = &model;
    robust.inliers = 0;
    robust.sse = -1.0;
    robust.r_squared = -1.0;
    robust.standard_error = -1.0;
    Coefficients coefficients{0.0, 0.0, 0.0};
    result.valid = robust.fit(us, vs, coefficients, required_inliers, tolerance, 0);

    if (result.valid) {
        // The coefficients come in rising powers, the constant first.
        const double C = coefficients[0];
        const double B = coefficients[1];
        const double A = coefficients[2];
        result.a = A;
        // Undoes the centring by expanding A(w - m)² + B(w - m) + C + p, where m is lambdaMid and
        // p is positionMid. With A = 2, B = 3, C = 1, m = 10 and p = 100 this gives a = 2, b = 3 -
        // 40 = -37 and c = 200 + 1 - 30 + 100 = 271. At w = 11 both forms yield 106.
        result.b = B - (A + A) * lambdaMid;
        result.vertex = (-result.b) * 0.5 / result.a;
        result.c = A * lambdaMid * lambdaMid + C - B * lambdaMid + positionMid;

        // The root on which the measured samples lie.
        const QPointF *agreeing = nullptr;
        for (const QPointF &sample : samples) {
            const double lambda = sample.y();
            const double fitted = std::round(result.a * lambda * lambda + result.b * lambda + result.c);
            if (!std::isfinite(fitted))
                continue;
            // The first sample within the tolerance, in motor steps, decides the branch. Outliers
            // are passed over because one of them could lie on the other side of the vertex.
            if (std::abs(sample.x() - fitted) <= tolerance) {
                agreeing = &sample;
                break;
            }
        }
        if (!agreeing) {
            qDebug().noquote() << "not inliers in fit?";
        } else {
            // Branch, vertex and c must be set before the two calls below, which read them. The
            // wavelength range is that of the fitted curve at the scan ends, not of the measured
            // samples; min and max are needed since wavelength may fall as position rises.
            result.branch = agreeing->y() >= result.vertex ? 1.0 : -1.0;
            const double lambdaStart = _wavelength_at_position(result, _scan_start);
            const double lambdaEnd = _wavelength_at_position(result, _scan_end);
            result.wavelength_min = std::min(lambdaStart, lambdaEnd);
            result.wavelength_max = std::max(lambdaStart, lambdaEnd);
        }
    }

    qDebug().nospace() << "result " << result.valid;
    qDebug().nospace() << "a = " << result.a;
    qDebug().nospace() << "b = " << result.b;
    qDebug().nospace() << "c = " << result.c;
    qDebug().nospace() << "inliers = " << robust.inliers;
    return result;
}

// Inverts the calibration by solving the parabola for wavelength in vertex form; the branch, +1 or
// -1, picks the root. With a = 2, vertex = 9.25, c = 271, branch = 1 and position 106: 85.5625 -
// 165 / 2 = 3.0625, its root is 1.75, and the result is 11. Positions the parabola does not reach
// make the root's argument negative and give NaN, which callers must expect. With a == 0 the line
// is inverted, and with b == 0 as well the result is 0.
double MotorCalibrationDialog::_wavelength_at_position(const fit_result &fit, int position)
{
    const double p = double(position);
    if (fit.a != 0.0)
        return fit.branch * std::sqrt(fit.vertex * fit.vertex - (fit.c - p) / fit.a) + fit.vertex;
    if (fit.b != 0.0)
        return (p - fit.c) / fit.b;
    return 0.0;
}

// Turns the percentage into a count, rounding down: 25 samples at 50 % require 12. It uses the
// sample count stored by execute(), so editing the box after a scan does not change what that scan
// is measured by, whereas the percentage is read afresh.
unsigned MotorCalibrationDialog::_requiredInliers() const
{
    const double required = std::trunc(_sample_count * (_ui->reqInlierSpinBox->value() * 0.01));
    return required > 0.0 ? unsigned(required) : 0u;
}

double MotorCalibrationDialog::_tolerance() const
{
    return double(_ui->posToleranceSpinBox->value());
}

// Needs phase 2 or later, so _scan_finished() must advance the phase before calling it. Also
// called when the tolerance or the inlier percentage changes, to evaluate the stored samples anew
// without moving the motor.
void MotorCalibrationDialog::_evaluate_forward_scan()
{
    if (_scan_phase < 2)
        return;
    _forward_fit = _evaluate_scan(_forward_samples, _requiredInliers(), _tolerance());
    _update_fit_curve(_forward_fit_curve, _forward_fit);
    _ui->aSpinBox->setValue(_forward_fit.a);
    _ui->bSpinBox->setValue(_forward_fit.b);
    _ui->cSpinBox->setValue(_forward_fit.c);
}

// Needs phase 3 and an up-to-date _forward_fit.
void MotorCalibrationDialog::_evaluate_backwards_scan()
{
    if (_scan_phase < 3)
        return;
    _backward_fit = _evaluate_scan(_backward_samples, _requiredInliers(), _tolerance());
    _update_fit_curve(_backward_fit_curve, _backward_fit);
    const double middle = (_forward_fit.wavelength_max + _forward_fit.wavelength_min) * 0.5;
    // The backlash is the distance in steps between both curves at one wavelength. If the forward
    // fit puts the middle at 1000500 and the backward fit at 1000000, it is 500. Both positions
    // are rounded before subtracting.
    _backlash = roundToInt(positionAt(_forward_fit, middle)) - roundToInt(positionAt(_backward_fit, middle));
    _ui->backlashSpinBox->setValue(_backlash);
}

// Called for each calibration value that arrives, but acts once, when the last pending one is in;
// a repeated value is no longer in the list and is ignored. It then shows the controller's present
// calibration as both fits and switches the backlash off for the scans.
void MotorCalibrationDialog::_display_original_fit(melix::ActualNexalParameter *param)
{
    if (!_pending_calibration_parameters.removeOne(param) || !_pending_calibration_parameters.isEmpty())
        return;

    for (const QMetaObject::Connection &connection : qAsConst(_calibration_value_connections))
        QObject::disconnect(connection);
    _calibration_value_connections.clear();

    // The values are taken from the cache, which the answers have filled by now. A parameter that
    // could not be looked up counts as 0.
    const double a = _calibration_fit_a ? _calibration_fit_a->synchronousGetCachedRealParam() : 0.0;
    const double b = _calibration_fit_b ? _calibration_fit_b->synchronousGetCachedRealParam() : 0.0;
    const double c = _calibration_fit_c ? _calibration_fit_c->synchronousGetCachedRealParam() : 0.0;
    const int backlash = _calibration_backlash ? _calibration_backlash->synchronousGetCachedIntParam() : 0;
    const double wavelengthMin =
        _calibration_wavelength_min ? _calibration_wavelength_min->synchronousGetCachedRealParam() : 0.0;

    _forward_fit.a = _backward_fit.a = a;
    _forward_fit.b = _backward_fit.b = b;
    _forward_fit.c = c;
    _backlash = backlash;
    // Kept before the write of 0 below, because the destructor gives this value back to the
    // controller.
    _backlash_at_close = backlash;
    // The backward curve is the forward one moved down by the backlash, matching the sign in
    // _evaluate_backwards_scan(): c = 271 with a backlash of 20 gives 251.
    _backward_fit.c = c - backlash;
    // With a == 0 this is not finite, which has no effect: _wavelength_at_position() does not read
    // vertex or branch in that case.
    const double vertex = -b * 0.5 / a;
    _forward_fit.vertex = _backward_fit.vertex = vertex;
    _forward_fit.branch = _backward_fit.branch = wavelengthMin >= vertex ? 1.0 : -1.0;

    _ui->aSpinBox->setValue(a);
    _ui->bSpinBox->setValue(b);
    _ui->cSpinBox->setValue(c);
    _ui->backlashSpinBox->setValue(_backlash);
    _update_fit_curve(_forward_fit_curve, _forward_fit);
    _update_fit_curve(_backward_fit_curve, _backward_fit);

    // The scans run without backlash compensation; the dialog writes the
    // backlash back when it closes.
    if (_calibration_backlash)
        _calibration_backlash->setValue(0);
    // From here on the destructor may write the backlash; earlier, _backlash_at_close would not
    // hold a value read from the controller.
    _original_fit_shown = true;
    _calibration_state = 0;
}

void MotorCalibrationDialog::_apply()
{
    if (_calibration_state < 1) {
        showInformation(nullptr, kTitle, QStringLiteral("Calibration not complete"));
        return;
    }
    if (_calibration_set) {
        // The order of the arguments is a, b, c, lowest and highest wavelength. The backlash is
        // not part of the command.
        _calibration_set->exec(QVariantList{_forward_fit.a, _forward_fit.b, _forward_fit.c,
                                            _forward_fit.wavelength_min, _forward_fit.wavelength_max},
                               QByteArray(), nullptr);
    }
    _calibration_state = 2;
    // The new backlash reaches the controller only when the dialog closes; until then it stays 0
    // there, so that another scan can run uncompensated.
    _backlash_at_close = _backlash;
    showInformation(nullptr, QStringLiteral("New Calibration Applied"),
                    QStringLiteral("Please remember to save the configuration if you want to make the new "
                                   "calibration persistent."));
}

// ---- form and plot -------------------------------------------------------

void MotorCalibrationDialog::_setupPlot()
{
    // Creates the curves and the marker used by the sample, fit and position handlers.
    // _loadSettings() relies on the curves and their adapters made here.
    MelixPlot *plot = _ui->melixPlot;
    MelixQwtPlotAdapter *adapter = plot->plotAdapter();
    adapter->setTitleEnabled(false, false);
    adapter->setSettingsGroup(QStringLiteral("Plot"));
    adapter->setAxisScaleSettingsIgnored(true);
    adapter->setCurveXAxisSelectionDisabled(true);
    adapter->setCurveYAxisSelectionDisabled(true);
    adapter->setRubberBandPen(QPen(Qt::white));

    const auto makeCurve = [plot](const QString &title) {
        auto *curve = new QwtPlotCurve(title);
        // An attached item belongs to the plot, which deletes it at its own end; the dialog only
        // keeps pointers.
        curve->attach(plot);
        auto *curveAdapter = new MelixQwtPlotCurveAdapter(curve);
        curveAdapter->setVisibilityConfigurable(false);
        return curve;
    };
    _forward_scan_curve = makeCurve(QStringLiteral("Forward Scan"));
    _backward_scan_curve = makeCurve(QStringLiteral("Backwards Scan"));
    _forward_fit_curve = makeCurve(QStringLiteral("Forward Fit"));
    _backward_fit_curve = makeCurve(QStringLiteral("Backwards Fit"));

    _marker = new QwtPlotMarker();
    auto *symbol = new QwtSymbol(QwtSymbol::Diamond, QBrush(Qt::red), QPen(Qt::NoPen), QSize(10, 10));
    _marker->setSymbol(symbol);
    // A placeholder until the first readings: the actual position replaces x and the meter's
    // wavelength replaces y, independently of each other.
    _marker->setValue(2000000, 1111);
    // Makes the automatic axis scaling include the marker, so that it stays in view outside the
    // scanned range too.
    _marker->setItemAttribute(QwtPlotItem::AutoScale, true);
    _marker->attach(plot);
    _marker->setVisible(true);

    plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("Motor Position"));
    plot->setAxisTitle(QwtPlot::yLeft, QStringLiteral("Wavelength (nm)"));
    auto *bottomEngine = new QwtLinearScaleEngine(10);
    bottomEngine->setAttribute(QwtScaleEngine::Floating, true);
    plot->setAxisScaleEngine(QwtPlot::xBottom, bottomEngine);
    auto *leftEngine = new MelixQwtSmoothAutoScaleEngine();
    leftEngine->setAttribute(QwtScaleEngine::Floating, true);
    plot->setAxisScaleEngine(QwtPlot::yLeft, leftEngine);
}

void MotorCalibrationDialog::_loadSettings()
{
    MelixPlot *plot = _ui->melixPlot;
    if (QFile::exists(kDefaultsFile))
        _default_settings = new QSettings(kDefaultsFile, QSettings::IniFormat, plot);
    _settings = new melix::MelixSettings(kSettingsName, plot);

    QList<MelixQwtAdapter *> adapters;
    adapters << plot->plotAdapter();
    for (QwtPlotCurve *curve : {_forward_scan_curve, _backward_scan_curve, _forward_fit_curve,
                                _backward_fit_curve}) {
        // _setupPlot() keeps the curves but not their adapters, so the adapter is found by
        // comparing its curve. A curve without a match is left out of the loading.
        for (MelixQwtPlotCurveAdapter *curveAdapter :
             plot->plotAdapter()->findChildren<MelixQwtPlotCurveAdapter *>()) {
            if (curveAdapter->curve() == curve)
                adapters << curveAdapter;
        }
    }
    // The order matters: values in the user's store replace the defaults loaded just before, and
    // each adapter is left attached to the user's store.
    for (QSettings *store : {_default_settings, static_cast<QSettings *>(_settings)}) {
        if (!store)
            continue;
        for (MelixQwtAdapter *adapter : qAsConst(adapters)) {
            adapter->setSettings(store);
            adapter->loadSettings();
        }
    }
}

// The phase tells which scan a sample belongs to; a sample coming in during another phase, such as
// after an abort, is not stored.
void MotorCalibrationDialog::_newSample(int pos, double wavelength)
{
    if (_scan_phase == 1) {
        _forward_samples.append(QPointF(pos, wavelength));
        _forward_scan_curve->setSamples(_forward_samples);
    } else if (_scan_phase == 2) {
        _backward_samples.append(QPointF(pos, wavelength));
        _backward_scan_curve->setSamples(_backward_samples);
    }
    _ui->melixPlot->replot();
}

// The wavelength shown follows the forward fit whichever way the motor is moving.
void MotorCalibrationDialog::_position_act_changed(int pos)
{
    _marker->setXValue(pos);
    // A position the calibration has no wavelength for (beyond the vertex, or
    // no calibration) shows 0, not the box's limit.
    const double wavelength = _wavelength_at_position(_forward_fit, pos);
    _ui->wavelength2SpinBox->setValue(std::isfinite(wavelength) ? wavelength : 0.0);
    _ui->melixPlot->replot();
}

void MotorCalibrationDialog::_wavelength_changed(double wavelength)
{
    _marker->setYValue(wavelength);
    _ui->melixPlot->replot();
}

// Each scan fills half of the bar: a progress of 60 shows as 30 in the forward scan and as 30 + 50
// = 80 in the backward one.
void MotorCalibrationDialog::_progress_changed(int progress)
{
    _ui->progressBar->setValue(int(progress / 2 + (_scan_phase >= 2 ? 50.0 : 0.0)));
}

void MotorCalibrationDialog::_update_fit_curve(QwtPlotCurve *curve, fit_result fit_coeffs)
{
    if (!curve)
        return;
    const qint64 start = _ui->scanStartSpinBox->value();
    const qint64 end = _ui->scanEndSpinBox->value();
    // At least one step, so that a range of fewer than 1000 steps ends too.
    const qint64 step = std::max<qint64>((end - start) / 1000, 1);
    QVector<QPointF> points;
    // Counting in 64 bits keeps x from overflowing when it steps past an end close to the largest
    // int. A range from 0 to 2000000 has a step of 2000 and gives 1001 points.
    for (qint64 x = start; x <= end; x += step)
        points.append(QPointF(double(x), _wavelength_at_position(fit_coeffs, int(x))));
    curve->setSamples(points);
    _ui->melixPlot->replot();
}

// ---- the dialog ----------------------------------------------------------

void MotorCalibrationDialog::_init_calibration_config(melix::ActualNexalParameter *param)
{
    // Works like the countdown in _display_original_fit(), but its connections stay in place;
    // later changes of these parameters end here, because they are no longer pending.
    if (!_pending_config_parameters.removeOne(param) || !_pending_config_parameters.isEmpty())
        return;

    const QString type = _type ? _type->synchronousGetCachedStringParam() : QString();
    const QString serial = _serial_number ? _serial_number->synchronousGetCachedStringParam() : QString();
    setWindowTitle(QStringLiteral("Motor Calibration Laser %1 - %2 %3").arg(_laser).arg(type, serial));
    // Texts of the controller name a settings group only once made safe
    // ("/" and the other separators become "_").
    _settings_group = sanitizedSettingsGroup(type + QLatin1Char('_') + serial);

    // The factory limits serve as the scan range for a head that has no stored one.
    const int positionMin = _position_min ? _position_min->synchronousGetCachedIntParam() : 0;
    const int positionMax = _position_max ? _position_max->synchronousGetCachedIntParam() : 0;
    if (!_settings)
        return;
    _settings->beginGroup(_settings_group);
    const int posMin = _settings->value(QStringLiteral("posMin"), positionMin).toInt();
    const int posMax = _settings->value(QStringLiteral("posMax"), positionMax).toInt();
    const int sampleCount = _settings->value(QStringLiteral("sampleCount"), 30).toInt();
    const int settleTime = _settings->value(QStringLiteral("settleTime"), 500).toInt();
    const double requiredInliers = _settings->value(QStringLiteral("requiredInliers"), 50.0).toDouble();
    // Without a stored value the tolerance is derived from the range just read, stored or factory:
    // 0 to 3000000 gives 6000 steps.
    const int posTolerance =
        _settings->value(QStringLiteral("posTolerance"), std::abs(posMax - posMin) / 500).toInt();
    _settings->endGroup();

    _ui->scanStartSpinBox->setValue(posMin);
    _ui->scanEndSpinBox->setValue(posMax);
    // Set before the inlier percentage, because a changed count sets that box's minimum to about
    // three samples' worth: 30 samples give 300 / 30 = 10 %. In the other order the percentage
    // would first be limited by the minimum of the old count.
    _ui->sampleCountSpinBox->setValue(sampleCount);
    _ui->settleTimeSpinBox->setValue(settleTime);
    _ui->reqInlierSpinBox->setValue(requiredInliers);
    _ui->posToleranceSpinBox->setValue(posTolerance);
}

// Success leads on to the preparation, whose end enables Start. A failed check is final for this
// dialog: after the warning it closes, and no setting has been written by the preparer.
void MotorCalibrationDialog::_preconditionsChecked(bool success)
{
    if (success) {
        const LaserModel laserModel =
            _system_model->lasers().value(uint(_laser), LaserModel(uint(_laser)));
        _preparer.prepare(MotorCalibrationPreconditions::setups(laserModel), kPreconditionTimeoutMs);
        return;
    }
    QString text = QStringLiteral("Please ensure the following preconditions are met:\n");
    for (const QString &failed : _checker.failedCheckTexts())
        text += QStringLiteral("  ") + failed + QStringLiteral("\n");
    // The box waits for the user in an event loop of its own: it opens once
    // the delivery of the last answer is over; the dialog closes after it.
    QTimer::singleShot(0, this, [this, text] {
        // The box has no parent and runs an event loop in which the dialog may be deleted;
        // reject() may be called only if it still exists.
        const QPointer<MotorCalibrationDialog> self(this);
        execBox(QMessageBox::Warning, nullptr, kTitle, text, QMessageBox::Close);
        if (self)
            reject();
    });
}

// Unlike a failed check, a failed preparation only brings a warning, and Start is enabled in
// either case.
void MotorCalibrationDialog::_preconditionsPrepared(bool success)
{
    if (success) {
        _ui->startButton->setEnabled(true);
        return;
    }
    // The box waits for the user in an event loop of its own: it opens once
    // the delivery of the last answer is over; Start follows it.
    QTimer::singleShot(0, this, [this] {
        const QPointer<MotorCalibrationDialog> self(this);
        execBox(QMessageBox::Warning, nullptr, kTitle,
                QStringLiteral("Failed to prepare some preconditions. Calibration process might fail."),
                QMessageBox::Ok);
        if (self)
            _ui->startButton->setEnabled(true);
    });
}

void MotorCalibrationDialog::execute()
{
    if (_scan_phase == 1 || _scan_phase == 2) {
        showInformation(this, kTitle, QStringLiteral("Calibration already in progress"));
        return;
    }
    if (!_scanner)
        return;

    _forward_fit_curve->setSamples(QVector<QPointF>());
    _backward_fit_curve->setSamples(QVector<QPointF>());
    _ui->melixPlot->replot();
    _ui->aSpinBox->setValue(0);
    _ui->bSpinBox->setValue(0);
    _ui->cSpinBox->setValue(0);
    _ui->backlashSpinBox->setValue(0);
    // Set before the scanner starts, as its signals are sorted by phase: at 0 the samples would be
    // dropped and the end of the scan ignored.
    _scan_phase = 1;
    // Range and count are stored because the backward scan and later evaluations need the values
    // this scan ran with, even if the boxes are edited meanwhile.
    _scan_start = _ui->scanStartSpinBox->value();
    _scan_end = _ui->scanEndSpinBox->value();
    _sample_count = _ui->sampleCountSpinBox->value();
    _ui->applyButton->setEnabled(false);
    _forward_samples.clear();
    _backward_samples.clear();
    // Has to precede start(), since a new settle time applies from the next settling on.
    _scanner->setSettleTime(_ui->settleTimeSpinBox->value());
    _scanner->start(_scan_start, _scan_end, _sample_count);
}

void MotorCalibrationDialog::abort()
{
    // The phase is reset before the scanner is told: its finished signal would otherwise look like
    // the regular end of the forward scan and start the backward one.
    _scan_phase = 0;
    if (_scanner)
        _scanner->abort();
}

// Moves the calibration on at the end of a scan: from forward to backward, and from backward to
// the result. The signal's false value marks no end and is ignored, as is an end reported in phase
// 0 or 3.
void MotorCalibrationDialog::_scan_finished(bool value)
{
    if (!value || !_scanner)
        return;
    // Only a running scan can fail: the scanner keeps reporting its last
    // failure, also when Abort ends nothing but the idle state.
    if ((_scan_phase == 1 || _scan_phase == 2) && _scanner->failed()) {
        _scan_phase = 3;
        // A failure comes with a device answer.
        showInformationLater(this, kTitle, QStringLiteral("Calibration scan failed."));
    } else if (_scan_phase == 1) {
        // Advanced first, since _evaluate_forward_scan() does nothing below phase 2 and the
        // samples of the next scan must go to the backward list.
        _scan_phase = 2;
        _evaluate_forward_scan();
        // The ends are swapped, so the motor passes the same positions in the opposite direction;
        // the difference between both curves is the backlash.
        _scanner->start(_scan_end, _scan_start, _sample_count);
    } else if (_scan_phase == 2) {
        _scan_phase = 3;
        _evaluate_backwards_scan();
        if (_forward_fit.valid) {
            // From here on closing asks for confirmation until _apply() moves the state to 2.
            _calibration_state = 1;
            _ui->applyButton->setEnabled(true);
            showInformation(this, kTitle, QStringLiteral("Successfully completed."));
        } else {
            showInformation(this, kTitle, QStringLiteral("Calibration completed but evaluation failed."));
        }
    }
}

// An error stays on display until CalibrationNoError comes; a new scan does not clear the label by
// itself here.
void MotorCalibrationDialog::_error_received(CalibrationError err)
{
    switch (err) {
    case CalibrationNoError:
        _ui->errorLabel->hide();
        return;
    case CalibrationMotorError:
        _ui->errorLabel->setText(QStringLiteral("Motor Error"));
        break;
    case CalibrationWavemeterError:
        _ui->errorLabel->setText(QStringLiteral("Wavemeter Error"));
        break;
    case CalibrationMiscError:
        _ui->errorLabel->setText(QStringLiteral("misc. Error"));
        break;
    default:
        _ui->errorLabel->setText(QStringLiteral("unknown Error"));
        break;
    }
    _ui->errorLabel->show();
}

// Returns whether the dialog may close, asking only while a result is waiting to be applied.
// Cancel is the default, so a hasty Enter keeps the result.
bool MotorCalibrationDialog::_closeGuard()
{
    if (_calibration_state != 1)
        return true;
    QMessageBox box(QMessageBox::Question, kTitle,
                    QStringLiteral("The calibration result is not applied, yet. Are you sure you want to close?"),
                    QMessageBox::Close | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Close;
}

// Reached from the button box, by Escape through QDialog, and after a failed precondition check.
void MotorCalibrationDialog::reject()
{
    if (!_closeGuard())
        return;
    QDialog::reject();
    emit closed();
}

// Does not call the base class: QDialog::closeEvent() goes through reject(), which would ask a
// second time and emit closed() again.
void MotorCalibrationDialog::closeEvent(QCloseEvent *event)
{
    if (_closeGuard()) {
        event->accept();
        emit closed();
    } else {
        event->ignore();
    }
}

// QDialog answers Enter by clicking its default button; swallowing the key lets the user confirm a
// number in a box without setting off a button. Other keys, Escape included, go on to QDialog.
void MotorCalibrationDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// Derives a wavelength from the cached motor position, with a backlash that depends on the
// direction of the last movement. It compares with the position seen at the previous call, so
// calls change the shared state although the method is const; an unchanged position keeps the
// direction.
double MotorCalibrationDialog::_simulatedWavelength() const
{
    const double position = _position_act ? double(_position_act->synchronousGetCachedIntParam()) : 0.0;
    if (s_simulationPreviousPosition > position)
        s_simulationMovingDown = true;
    else if (s_simulationPreviousPosition < position)
        s_simulationMovingDown = false;
    const double offset = s_simulationMovingDown ? kSimulatedBacklash : 0.0;
    // The backlash shifts the position at which a wavelength appears: about 971.76 nm comes at
    // position 2533193 when moving up and at 2288523 when moving down, 244670 steps lower. A scan
    // of the simulation should therefore find about this backlash.
    const double wavelength =
        std::sqrt(326905.2280153591 - (11504700.0 - (offset + position)) / 53.7521) + 571.7562662668063;
    s_simulationPreviousPosition = position;
    // A negative argument of the root gives NaN, which fails both comparisons and thus also ends
    // in the fixed 400.
    if (wavelength >= 970.0 && wavelength <= 1080.0)
        return wavelength;
    return 400.0;
}
