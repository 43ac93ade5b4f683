/*
 * Builds the page that sets the lock-in's output channel, frequency, amplitude, lock level and
 * demodulation phase through widgets bound by name to laser parameters. Setup creates and names
 * the widgets first, then integrates them, and last attaches the switcher that keeps the
 * amplitude's unit in step with the output channel. Leaving the page depends on the Tavrel
 * decorator: finishing and cancelling both ask for its state and report through their signals
 * whether the page may be left.
 */
#include "LockWizard/pagelockinconfiguration.h"

#include "LockWizard/tavrelbuttondecorator.h"

#include "lockpagewidgets.h"

#include <DeviceControlBuilder/channellists.h>
#include <DeviceControlBuilder/laserindex.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <WindowComponents/spinboxunitswitcher.h>
#include <WindowComponents/spinboxunitswitchersettings.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using lockpagewidgets::wrappedLabel;

namespace {

// Unbounded as created: the device's limits apply.
MelixDoubleSpinBox *boundSpinBox(const QString &name, const QString &suffix, int decimals)
{
    // Created without a parent, so the box has to end up in a layout installed on a widget, which
    // then owns it.
    auto *spinBox = new MelixDoubleSpinBox(nullptr, false);
    spinBox->setNexalObjectName(name);
    spinBox->setSuffix(suffix);
    spinBox->setDecimals(decimals);
    return spinBox;
}

} // namespace

PageLockInConfiguration::PageLockInConfiguration(LockWizardSessionData *session, QWidget *parent)
    : LockWizardPage(QStringLiteral("Lock-In Configuration"), session, parent)
{
}

PageLockInConfiguration::~PageLockInConfiguration() = default;

void PageLockInConfiguration::setupContent(QVBoxLayout *layout)
{
    const LabeledRowOptions options = lockpagewidgets::rowOptions();

    layout->addWidget(wrappedLabel(QStringLiteral(
        "<html><head/><body><p align=\"justify\">The output channel for Lock-In modulation is typically the CC "
        "current to enable modulation frequencies beyond technical noise contributions. </p></body></html>")));
    // Without a session a default LaserModel is used, so the page can still be built. The same
    // list fills the combo box here and the unit table further down, which keeps the two
    // consistent.
    const QList<ChannelEntry> channels =
        fastOutputChannels(session() ? session()->laserModel() : LaserModel());
    m_outputChannel = new MelixComboBox(this);
    m_outputChannel->setNexalObjectName(QStringLiteral(":dl:lock:lockin:modulation-output-channel"));
    // Both directions exchange the channel value stored as user data, not the row. A channel with
    // value 50 in row 0 is written as 50; with indexes it would be written as 0.
    m_outputChannel->setSendIndexNotUserData(false);
    m_outputChannel->setReceiveIndexNotUserData(false);
    for (const ChannelEntry &channel : channels)
        m_outputChannel->addItem(channel.name, channel.value);
    layout->addLayout(createLabeledRow(QStringLiteral("Output Channel"), m_outputChannel, options));

    layout->addWidget(wrappedLabel(QStringLiteral(
        "<html><head/><body><p align=\"justify\">Recommended Lock-In frequencies are in the range of a few  10 kHz. "
        "</p></body></html>")));
    m_frequency = boundSpinBox(QStringLiteral(":dl:lock:lockin:frequency"), QStringLiteral(" Hz"), 1);
    layout->addLayout(createLabeledRow(QStringLiteral("Frequency"), m_frequency, options));

    layout->addWidget(wrappedLabel(QStringLiteral(
        "<html><head/><body><p align=\"justify\">Choose a Lock-In amplitude to generate a low-noise error signal "
        "with a few 10 mV to a few 100 mV peak-peak amplitude. </p></body></html>")));
    m_amplitude = boundSpinBox(QStringLiteral(":dl:lock:lockin:amplitude"), QStringLiteral(" mA pp"), 5);
    layout->addLayout(createLabeledRow(QStringLiteral("Amplitude"), m_amplitude, options));

    layout->addWidget(wrappedLabel(QStringLiteral(
        "<html><head/><body><p align=\"justify\">Choose the lock level for your error signal. In most cases, this "
        "lock level is 0 V. </p></body></html>")));
    m_lockLevel = boundSpinBox(QStringLiteral(":dl:lock:lockin:lock-level"), QStringLiteral(" V"), 4);
    layout->addLayout(createLabeledRow(QStringLiteral("Lock Level"), m_lockLevel, options));

    layout->addWidget(wrappedLabel(QStringLiteral(
        "<html><head/><body><p align=\"justify\">Set the phase for demodulation to a value that provides a "
        "symmetric error signal that resembles the derivative function of the Lock Input signal. You may use the "
        "built-in algorithm \"Tavrel\" to find this phase. </p></body></html>")));
    m_phase = boundSpinBox(QStringLiteral(":dl:lock:lockin:phase-shift"), QStringLiteral(" °"), 1);
    // The options are copied so that only this row loses its automatic stretch. The button has to
    // sit right beside the phase box, so the stretch is added by hand after it.
    LabeledRowOptions phaseOptions = options;
    phaseOptions.addStretch = false;
    QHBoxLayout *phaseRow = createLabeledRow(QStringLiteral("Phase"), m_phase, phaseOptions);
    phaseRow->addSpacing(20);
    m_tavrelButton = new QPushButton(QStringLiteral("Tavrel"));
    phaseRow->addWidget(m_tavrelButton);
    phaseRow->addStretch();
    layout->addLayout(phaseRow);

    // Kept in a member because isTavrelRunning() reads its last state later. Without a session the
    // laser number falls back to 0.
    m_tavrelDecorator = std::make_shared<TavrelButtonDecorator>(
        m_tavrelButton, LaserIndex(session() ? session()->laser() : 0).value());

    // Called once the bound widgets exist and carry their names; a widget added later would miss
    // this pass.
    integrateLaserWidgets();

    // The amplitude carries the unit of the modulated output.
    auto *settings = new SpinBoxUnitSwitcherSettings();
    // The name is read back from the combo box, so the switcher follows the same parameter even if
    // the literal above changes.
    settings->setChannelParameter(m_outputChannel->nexalObjectName());
    QList<SpinBoxUnitSwitcherSettings::UnitEntry> units;
    // Maps each channel number to its unit. Together with the " pp" tail below, a channel in mA
    // gives the amplitude the suffix "mA pp".
    for (const ChannelEntry &channel : channels)
        units << SpinBoxUnitSwitcherSettings::UnitEntry(channel.value.toInt(), channel.unit);
    settings->setUnits(units);
    settings->spinBoxes << QPointer<QWidget>(m_amplitude);
    settings->unitSuffixes.insert(m_amplitude, QStringLiteral(" pp"));
    new SpinBoxUnitSwitcher(settings, m_amplitude);
}

// More than a query: while Tavrel runs it also shows a message, so call it once per attempt to
// leave. State 0 counts as idle and any other state as running; a page whose decorator was not
// created yet counts as idle too.
bool PageLockInConfiguration::isTavrelRunning()
{
    if (!m_tavrelDecorator || m_tavrelDecorator->lastState() == 0)
        return false;
    // Blocks until the user closes the box. The result stays true even if Tavrel ends meanwhile,
    // so the user has to press the button again.
    QMessageBox::critical(this, QStringLiteral("Tavrel in progress"),
                          QStringLiteral("Tavrel is currently optimizing the Lock-In phase. Please wait until the end "
                                         "of the procedure or abort the optimization to continue."));
    return true;
}

// The check runs before the signal goes out, so the message is closed first and
// pageFinished(false) follows; when idle, pageFinished(true) is emitted at once.
void PageLockInConfiguration::finishPage()
{
    emit pageFinished(!isTavrelRunning());
}

// Cancelling obeys the same rule as finishing: a running optimization keeps the user on the page.
void PageLockInConfiguration::cancelPage()
{
    emit pageCanceled(!isTavrelRunning());
}
