/*
 * Connects one laser's scan panel to its motor. The constructor looks up parameters and commands
 * by name, subscribes to three parameters, lets the form build the widgets and then prefixes the
 * names stored on them. Values then flow one way, from parameter signals into the progress bar and
 * the two toggle buttons. Clicks flow the other way: a handler executes a command and queries the
 * motor state, and the state slot decides how the buttons finally look.
 */
#include "DlMotorScanGroupBox/dlmotorscangroupbox.h"

#include "dlmotorscangroupboxform.h"

#include <DevicePanels/picturebutton.h>
#include <DevicePanels/widgetlinkedparametersubscription.h>
#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/tabbuilderbase.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QProgressBar>
#include <QSignalBlocker>

namespace {

const unsigned subscriptionIntervalMs = 300;

// Motor states the box tells apart.
const int stateScanning = 2;
const int stateScanningBack = 3;
const int statePaused = 5;

} // namespace

// Setup order matters: the form must exist before names are prefixed, icons applied, clicks
// connected or shapes added, since each of these steps works on its widgets.
DlMotorScanGroupBox::DlMotorScanGroupBox(const LaserModel &laser, QWidget *parent)
    : QGroupBox(parent)
    , m_form(std::make_unique<Ui::DlMotorScanGroupBox>())
{
    melix::ResourcePool *resources = melix::ResourcePool::instance();
    if (!resources) {
        // Without the resource pool the box stays empty: setupUi has not run, the form's pointers
        // are still null and no slot is connected, so nothing reaches them.
        melix::publishAssertCondition(QStringLiteral("resources"), 25,
                                      QStringLiteral("DlMotorScanGroupBox::DlMotorScanGroupBox"),
                                      QStringLiteral("source/src/dlmotorscangroupbox/dlmotorscangroupbox"));
        return;
    }
    QObject *system = resources->systemOrFail<QObject>(0);
    // Laser number 1 gives "laser1:dl:motor:", and the start command below becomes
    // "laser1:dl:motor:scan:start".
    const QString motor = QStringLiteral("laser%1:dl:motor:").arg(laser.number());

    auto *progress = melix::findNexalObjectOrFail<melix::NexalIntParameter>(
        system, motor + QStringLiteral("scan:progress"));
    auto *remainingTime = melix::findNexalObjectOrFail<melix::NexalIntParameter>(
        system, motor + QStringLiteral("scan:remaining-time"));
    // Kept as a member, unlike progress and remaining time, because the click handlers read and
    // query it later. QPointer turns null if the object is destroyed, hence the checks before each
    // use.
    m_stateParameter =
        melix::findNexalObjectOrFail<melix::NexalIntParameter>(system, motor + QStringLiteral("state"));

    new WidgetLinkedParameterSubscription(this, m_stateParameter, subscriptionIntervalMs, 0.0);
    new WidgetLinkedParameterSubscription(this, progress, subscriptionIntervalMs, 0.0);
    new WidgetLinkedParameterSubscription(this, remainingTime, subscriptionIntervalMs, 0.0);

    if (progress)
        connect(progress, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &DlMotorScanGroupBox::_progressParameterValueChanged);
    if (remainingTime)
        connect(remainingTime, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &DlMotorScanGroupBox::_remainingTimeParameterValueChanged);
    if (m_stateParameter)
        connect(m_stateParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &DlMotorScanGroupBox::_stateParameterValueChanged);

    m_startCommand =
        melix::findNexalObjectOrFail<melix::NexalCommand>(system, motor + QStringLiteral("scan:start"));
    m_continueCommand = melix::findNexalObjectOrFail<melix::NexalCommand>(
        system, motor + QStringLiteral("scan:continue"));
    m_pauseCommand =
        melix::findNexalObjectOrFail<melix::NexalCommand>(system, motor + QStringLiteral("scan:pause"));

    Ui::DlMotorScanGroupBox &form = *m_form;
    form.setupUi(this);
    // The form stores names such as ":dl:motor:scan:speed" without a head. This has to follow
    // setupUi, which sets them.
    prefixConnectionSpecificationNames(this, laser.prefix());

    PictureButton::apply(form._tToggleButton_Start, QStringLiteral(":/images/icon-play-ohne-hg.png"));
    PictureButton::apply(form._tToggleButton_Pause, QStringLiteral(":/images/icon-pause-ohne-hg.png"));
    PictureButton::apply(form._tCommandButton_Stop, QStringLiteral(":/images/icon-stop-ohne-hg.png"));

    auto *nexalSystem = qobject_cast<melix::NexalSystem *>(system);
    // Start and pause carry the parameter name "none", so their enabled state is tied to the
    // connection here.
    bindConnectedToEnabled(form._tToggleButton_Start, nexalSystem);
    connect(form._tToggleButton_Start, &QAbstractButton::clicked, this,
            &DlMotorScanGroupBox::_on_tToggleButton_Start_clicked);
    bindConnectedToEnabled(form._tToggleButton_Pause, nexalSystem);
    connect(form._tToggleButton_Pause, &QAbstractButton::clicked, this,
            &DlMotorScanGroupBox::_on_tToggleButton_Pause_clicked);

    bindToggledToVisible(form._ScanSpeedExtenderPushLabel, form._ScanSpeedExtenderWidget);

    // The attached numbers 0 and 1 are the shape values, because the form turns index use off in
    // both directions. Reordering the entries is harmless as long as each keeps its number.
    form._tCombobox_Shape->addItem(tr("Sawtooth"), QVariant(0));
    form._tCombobox_Shape->addItem(tr("Triangle"), QVariant(1));
}

// Defined here, where the form class is complete; unique_ptr could not delete the forward-declared
// type from the header. The widgets themselves belong to the box as their Qt parent.
DlMotorScanGroupBox::~DlMotorScanGroupBox() = default;

// The argument is the button state after the click, so false means that a lit start button was
// pressed.
void DlMotorScanGroupBox::_on_tToggleButton_Start_clicked(bool checked)
{
    // Only the motor state switches the start button off.
    if (!checked) {
        const QSignalBlocker blocker(m_form->_tToggleButton_Start);
        m_form->_tToggleButton_Start->setChecked(true);
    }

    // The cached state picks the command: 5 continues the halted scan, while any other value, or a
    // missing state parameter, starts a new one.
    const bool paused =
        m_stateParameter && m_stateParameter->synchronousGetCachedIntParam(nullptr) == statePaused;
    QPointer<melix::NexalCommand> command = paused ? m_continueCommand : m_startCommand;
    if (command)
        command->exec(QVariant(), QByteArray(), this);
    // Asks for the state afresh, so the buttons follow the motor and not just the click.
    if (m_stateParameter)
        m_stateParameter->query();
}

void DlMotorScanGroupBox::_on_tToggleButton_Pause_clicked(bool checked)
{
    if (!checked) {
        const QSignalBlocker blocker(m_form->_tToggleButton_Start);
        m_form->_tToggleButton_Start->setChecked(true);
    }
    if (m_pauseCommand)
        m_pauseCommand->exec(QVariant(), QByteArray(), this);
    if (m_stateParameter)
        m_stateParameter->query();
}

// Lights at most one button: 2 or 3 gives start, 5 gives pause, and any other state switches both
// off.
void DlMotorScanGroupBox::_stateParameterValueChanged(int value)
{
    {
        const QSignalBlocker blocker(m_form->_tToggleButton_Start);
        m_form->_tToggleButton_Start->setChecked(value == stateScanning || value == stateScanningBack);
    }
    // This sends no command back, since the handlers listen to clicked, which setChecked does not
    // emit.
    m_form->_tToggleButton_Pause->setChecked(value == statePaused);
}

void DlMotorScanGroupBox::_progressParameterValueChanged(int value)
{
    // QProgressBar ignores values outside its range, here the default 0 to 100.
    m_form->_ProgressBar->setValue(value);
}

void DlMotorScanGroupBox::_remainingTimeParameterValueChanged(int value)
{
    // Only %1 and %2 are filled in here; %p remains for the progress bar to replace with the
    // percentage. With 125 seconds left at 40 percent the bar reads "40% (2m 5s)". Minutes are not
    // carried into hours, so 3725 gives "62m 5s".
    m_form->_ProgressBar->setFormat(
        QStringLiteral("%p% (%1m %2s)").arg(value / 60).arg(value % 60));
}
