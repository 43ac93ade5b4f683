/*
 * Connects the wide-scan widgets of one laser head with its parameters and commands. The
 * constructor finds the parameters, subscribes to them, builds the form and completes the names in
 * it; from then on value changes arrive in the slots, which set captions, decimals, units,
 * progress and the start button. Clicks go the other way: a start must pass the scope check before
 * its command is sent, and continuous mode checks autosave before it writes. The start button
 * follows the reported scan state, not the click.
 */
#include "WideScanGroupBox/widescangroupbox.h"

#include "widescangroupboxform.h"

#include <DevicePanels/picturebutton.h>
#include <DevicePanels/widgetlinkedparametersubscription.h>
#include <DeviceControlBuilder/tabbuilderbase.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>
#include <SignalDisplay/scopeenginescontrol.h>

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QSignalBlocker>

namespace {

const unsigned subscriptionIntervalMs = 300;

const QString playPicture = QStringLiteral(":/images/icon-play-ohne-hg.png");
const QString playWithTriggerPicture = QStringLiteral(":/images/icon-play-with-trigger.png");

// Wide-scan states in which the scan is not running.
bool scanIdle(int state)
{
    // Any other number, also an unknown one, counts as running and keeps the start button checked.
    return state == 0 || state == 3;
}

// Caption word and number of decimals for one X-axis signal. The word is untranslated English;
// _paramOutputChannelChanged() passes it to tr() before showing it.
struct SignalFormat
{
    const char *quantity;
    int decimals;
};

// Maps an output channel number to its format; a number not listed falls back to "Value" with 3
// decimals. Channel 50, for example, gives "Voltage" with 6 decimals.
SignalFormat signalFormat(int channel)
{
    switch (channel) {
    case 20:
    case 21:
        return {"Voltage", 4};
    case 50:
    case 58:
        return {"Voltage", 6};
    case 51:
        return {"Current", 5};
    case 56:
    case 57:
        return {"Temperature", 3};
    case 78:
    case 79:
        return {"Wavelength", 5};
    default:
        return {"Value", 3};
    }
}

} // namespace

WideScanGroupBox::WideScanGroupBox(const LaserModel &laser, const QList<ChannelEntry> &channels,
                                   QWidget *parent)
    : QGroupBox(parent)
    , m_form(std::make_unique<Ui::WideScanGroupBox>())
    , m_laserIndex(static_cast<int>(laser.number()))
    , m_laserModel(laser)
{
    melix::ResourcePool *resources = melix::ResourcePool::instance();
    // Without the pool no parameter can be found, so the constructor leaves before setupUi() and
    // the box stays empty.
    if (!resources) {
        melix::publishAssertCondition(QStringLiteral("resources"), 33,
                                      QStringLiteral("WideScanGroupBox::WideScanGroupBox"),
                                      QStringLiteral("source/src/widescangroupbox/widescangroupbox"));
        return;
    }
    QObject *system = resources->systemOrFail<QObject>(0);
    const QString wideScan = QStringLiteral("laser%1:wide-scan:").arg(laser.number());

    auto *outputChannel = melix::findNexalObjectOrFail<melix::NexalIntParameter>(
        system, wideScan + QStringLiteral("output-channel"));
    auto *valueUnit = melix::findNexalObjectOrFail<melix::NexalStringParameter>(
        system, wideScan + QStringLiteral("value-unit"));
    auto *progress = melix::findNexalObjectOrFail<melix::NexalIntParameter>(
        system, wideScan + QStringLiteral("progress"));
    auto *remainingTime = melix::findNexalObjectOrFail<melix::NexalIntParameter>(
        system, wideScan + QStringLiteral("remaining-time"));
    auto *triggerInputEnabled = melix::findNexalObjectOrFail<melix::NexalBoolParameter>(
        system, wideScan + QStringLiteral("trigger:input-enabled"));
    m_stateParameter = melix::findNexalObjectOrFail<melix::NexalIntParameter>(
        system, wideScan + QStringLiteral("state"));

    for (melix::NexalParameter *parameter :
         {static_cast<melix::NexalParameter *>(outputChannel),
          static_cast<melix::NexalParameter *>(valueUnit),
          static_cast<melix::NexalParameter *>(m_stateParameter.data()),
          static_cast<melix::NexalParameter *>(progress),
          static_cast<melix::NexalParameter *>(remainingTime),
          static_cast<melix::NexalParameter *>(triggerInputEnabled)})
        new WidgetLinkedParameterSubscription(this, parameter, subscriptionIntervalMs, 0.0);

    if (outputChannel)
        connect(outputChannel, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &WideScanGroupBox::_paramOutputChannelChanged);
    if (valueUnit)
        connect(valueUnit, qOverload<QString>(&melix::NexalStringParameter::valueChanged), this,
                &WideScanGroupBox::_paramValueUnitChanged);
    if (m_stateParameter)
        connect(m_stateParameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &WideScanGroupBox::_stateParameterValueChanged);
    if (progress)
        connect(progress, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &WideScanGroupBox::_progressParameterValueChanged);
    if (remainingTime)
        connect(remainingTime, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
                &WideScanGroupBox::_remainingTimeParameterValueChanged);
    if (triggerInputEnabled)
        connect(triggerInputEnabled, qOverload<bool>(&melix::NexalBoolParameter::valueChanged),
                this, &WideScanGroupBox::_paramTriggerInputEnabledChanged);

    m_startCommand =
        melix::findNexalObjectOrFail<melix::NexalCommand>(system, wideScan + QStringLiteral("start"));

    Ui::WideScanGroupBox &form = *m_form;
    form.setupUi(this);
    // The form sets names that begin with a colon, such as ":wide-scan:scan-begin", and the head's
    // prefix is put before them here. This has to follow setupUi(), which creates the widgets that
    // carry them.
    prefixConnectionSpecificationNames(this, laser.prefix());

    PictureButton::apply(form._tCommandButton_OutputToZoomOffset,
                         QStringLiteral(":/images/icon-center-temp.png"));
    PictureButton::apply(form._tCommandButton_ScanRangeToZoomRange,
                         QStringLiteral(":/images/icon-scan-range-to-zoom-range.png"));
    PictureButton::apply(form._tCommandButton_ZoomRangeToScanRange,
                         QStringLiteral(":/images/icon-select-all-ohne-hg.png"));
    PictureButton::apply(form._tToggleButton_Start, playPicture);
    PictureButton::apply(form._tCommandButton_Stop, QStringLiteral(":/images/icon-stop-ohne-hg.png"));
    PictureButton::apply(form._tToggleButton_ContinuousMode,
                         QStringLiteral(":/images/icon-loop-ohne-hg.png"));

    melix::setStyleSheetRole(form.groupBox, melix::StyleSheetRole::GroupBoxNoTopPadding);

    bindConnectedToEnabled(form._tToggleButton_Start, qobject_cast<melix::NexalSystem *>(system));
    // setChecked() does not emit clicked, so a state reported to _stateParameterValueChanged()
    // moves the button without starting a scan.
    connect(form._tToggleButton_Start, &QAbstractButton::clicked, this,
            &WideScanGroupBox::_on_tToggleButton_Start_clicked);
    bindToggledToVisible(form._ScanSpeedExtenderPushLabel, form._ScanSpeedExtenderWidget);

    // The channel number is stored as user data, because the output-channel parameter holds this
    // number and not the item's position in the list.
    for (const ChannelEntry &channel : channels)
        form._tComboBox_OutputChannel->addItem(channel.name, channel.value);
    form._tCombobox_Shape->addItem(tr("Sawtooth"), QVariant(0));
    form._tCombobox_Shape->addItem(tr("Triangle"), QVariant(1));
    form._tCombobox_Trigger_InputChannel->addItem(tr("Digital Input 2"), QVariant(2));
    form._tCombobox_Trigger_InputChannel->addItem(tr("Digital Input 3"), QVariant(3));

    connect(form._tToggleButton_ContinuousMode, &QAbstractButton::clicked, this,
            &WideScanGroupBox::_onContinuousButtonClicked);

    // Set after the prefixing and with the full name, because the form gives this box only the
    // parameter name "none".
    form._memory_size_mb->setNexalObjectName(
        QStringLiteral("laser%1.wide-scan.memory-size-mb").arg(laser.number()));
}

WideScanGroupBox::~WideScanGroupBox() = default;

// True when a start may go ahead. Heads that need no scope pass at once; the others need an engine
// assigned to m_laserIndex, tried first directly and then once more after the user has been
// through the control's exec().
bool WideScanGroupBox::scopeEngineAvailable()
{
    // The head's own model decides: its wide scan runs without a scope when
    // the recorder is fed by a nonlinear stage.
    const bool needsScopeEngine = !m_laserModel.hasFeature(
        LaserModel::OptionShg | LaserModel::OptionOpo | LaserModel::OptionVantrope);
    if (!needsScopeEngine)
        return true;
    ScopeEnginesControl *control = ScopeEnginesControl::instance(melix::ResourcePool::instance());
    // Without a control there is nothing to assign from, and the start is not held back.
    if (!control)
        return true;
    if (control->tryAssignScopeEngine(m_laserIndex))
        return true;
    // A result of 0 ends the check with false. Any other result still has to be confirmed by a
    // second attempt, since the user's choice need not cover this head.
    return control->exec() != 0 && control->tryAssignScopeEngine(m_laserIndex);
}

void WideScanGroupBox::_on_tToggleButton_Start_clicked(bool checked)
{
    if (!scopeEngineAvailable()) {
        QMessageBox::information(nullptr, tr("Missing Scope Engine"),
                                 tr("Wide Scan requires a scope. Please assign a scope to this laser."),
                                 QMessageBox::Ok);
        m_form->_tToggleButton_Start->setChecked(false);
        return;
    }
    // Only the scan state switches the start button off.
    if (!checked) {
        // The argument is the state after the click, so false means the button was on before. It
        // is put back with signals blocked, so that no toggled signal reports a change the scan
        // did not make.
        const QSignalBlocker blocker(m_form->_tToggleButton_Start);
        m_form->_tToggleButton_Start->setChecked(true);
    }
    if (m_startCommand)
        m_startCommand->exec(QVariant(), QByteArray(), this);
    // Requested after the command, since the button has to follow the reported state and not the
    // click.
    if (m_stateParameter)
        m_stateParameter->query();
}

void WideScanGroupBox::_onContinuousButtonClicked(bool checked)
{
    if (!checked)
        return;
    melix::ResourcePool *resources = melix::ResourcePool::instance();
    auto *system = resources ? qobject_cast<melix::NexalObject *>(resources->system(0)) : nullptr;
    if (!system)
        return;
    bool value = true;
    // The cast relies on the class named in the last argument. A parameter that is not found
    // counts as autosave being off.
    auto *autosave = static_cast<melix::NexalParameter *>(system->findNexalObject(
        QStringLiteral("VirtualBool.Laser%1.Wide-Scan.Autosave").arg(m_laserIndex.value()),
        &melix::NexalParameter::staticMetaObject));
    if (autosave && autosave->synchronousGetParamCachedVariant().toBool()) {
        QMessageBox::information(nullptr, tr("Information"),
                                 tr("Cannot enable 'continuous' mode, when 'autosave' is enabled."),
                                 QMessageBox::Ok);
        // The false is still written below, so a refusal turns the continuous-mode parameter off
        // instead of leaving it as it was.
        value = false;
    }
    auto *continuous = static_cast<melix::NexalBoolParameter *>(system->findNexalObject(
        QStringLiteral("laser%1:wide-scan:continuous-mode").arg(m_laserIndex.value()),
        &melix::NexalBoolParameter::staticMetaObject));
    if (continuous)
        continuous->setValue(value);
}

void WideScanGroupBox::_stateParameterValueChanged(int value)
{
    // Blocked so that showing a state does not look like a toggle to listeners. State 0 or 3
    // unchecks the button; 1, for example, checks it.
    const QSignalBlocker blocker(m_form->_tToggleButton_Start);
    m_form->_tToggleButton_Start->setChecked(!scanIdle(value));
}

void WideScanGroupBox::_progressParameterValueChanged(int value)
{
    // The form keeps QProgressBar's default range of 0 to 100, and the bar ignores a value outside
    // it.
    m_form->_ProgressBar->setValue(value);
}

void WideScanGroupBox::_remainingTimeParameterValueChanged(int value)
{
    // Splits seconds into minutes and rest: 125 gives "%p% (2m 5s)". The arg() calls fill only the
    // numbered places; the bar itself later replaces %p with the percentage.
    m_form->_ProgressBar->setFormat(
        QStringLiteral("%p% (%1m %2s)").arg(value / 60).arg(value % 60));
}

void WideScanGroupBox::_paramOutputChannelChanged(int value)
{
    const SignalFormat format = signalFormat(value);
    const QString quantity = tr(format.quantity);
    Ui::WideScanGroupBox &form = *m_form;
    form._label_ValueSet->setText(tr("Set %1").arg(quantity));
    form._label_ValueAct->setText(tr("Actual %1").arg(quantity));
    form._label_ScanBegin->setText(tr("Start %1").arg(quantity));
    form._label_ScanStop->setText(tr("End %1").arg(quantity));
    {
        // Fewer decimals can round the shown number; with signals blocked, the rounding is not
        // passed on as a new set value. The fields below are treated the same way.
        const QSignalBlocker blocker(form._tDSpinbox_ValueSet);
        form._tDSpinbox_ValueSet->setDecimals(format.decimals);
    }
    {
        const QSignalBlocker blocker(form._tBoxLabel_ValueAct);
        form._tBoxLabel_ValueAct->setFloatPrecision(format.decimals);
    }
    {
        const QSignalBlocker blocker(form._tDSpinbox_ScanBegin);
        form._tDSpinbox_ScanBegin->setDecimals(format.decimals);
    }
    {
        const QSignalBlocker blocker(form._tDSpinbox_ScanEnd);
        form._tDSpinbox_ScanEnd->setDecimals(format.decimals);
    }
}

void WideScanGroupBox::_paramValueUnitChanged(QString unit)
{
    Ui::WideScanGroupBox &form = *m_form;
    // An empty unit gives an empty suffix, not a lone space. For "V" the fields show " V" and the
    // speed " V/s".
    QString unitText = unit.isEmpty() ? QString() : QStringLiteral(" ") + unit;
    // These fields show absolute values and must get the unit before it is changed below: with °C
    // they keep " °C", while the speed gets " K/s" and the step size " K".
    form._tDSpinbox_ValueSet->setSuffix(unitText);
    form._tDSpinbox_ScanBegin->setSuffix(unitText);
    form._tDSpinbox_ScanEnd->setSuffix(unitText);
    form._tBoxLabel_ValueAct->setTextAfterValue(unitText + QStringLiteral("     "));
    // Speed and step size are differences: a temperature difference in K.
    if (unit == QStringLiteral("°C"))
        unitText = QStringLiteral(" K");
    form._tDSpinbox_ScanSpeed->setSuffix(unitText + QStringLiteral("/s"));
    form._tBoxLabel_RecorderStepsizeSet->setSuffix(unitText);
}

void WideScanGroupBox::_paramTriggerInputEnabledChanged(bool value)
{
    // The icons are resource paths, which give an empty icon until their resource is registered,
    // so this call comes first.
    PictureButton::registerPictures();
    m_form->_tToggleButton_Start->setIcon(QIcon(value ? playWithTriggerPicture : playPicture));
}
