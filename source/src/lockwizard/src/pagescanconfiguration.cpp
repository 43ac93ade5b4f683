/*
 * Builds a wizard page for setting a laser's diode current and scan, then prepares its lock-in
 * when the page is finished. setupContent creates input widgets that carry parameter names, so the
 * user's entries go through those bindings and finishPage reads none of them back. finishPage
 * instead writes five fixed lock-in values through a chain of asynchronous interactions. The
 * page's result is therefore reported by the pageFinished signal, possibly long after finishPage
 * has returned.
 */
#include "LockWizard/pagescanconfiguration.h"

#include "lockpagewidgets.h"

#include <DeviceControlBuilder/channellists.h>
#include <Interactions/asyncsequencer.h>
#include <Interactions/parametersetinteraction.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <WindowComponents/spinboxunitswitcher.h>
#include <WindowComponents/spinboxunitswitchersettings.h>

#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

using lockpagewidgets::wrappedLabel;

namespace {

// The names passed in start with a colon and carry no laser number, unlike the full names that
// finishPage puts together.
MelixDoubleSpinBox *boundSpinBox(const QString &name, int decimals, double minimum, double maximum)
{
    auto *spinBox = new MelixDoubleSpinBox(nullptr, false);
    spinBox->setNexalObjectName(name);
    spinBox->setDecimals(decimals);
    spinBox->setRange(minimum, maximum);
    return spinBox;
}

} // namespace

PageScanConfiguration::PageScanConfiguration(LockWizardSessionData *session, QWidget *parent)
    : LockWizardPage(QStringLiteral("Scan Configuration"), session, parent)
{
}

PageScanConfiguration::~PageScanConfiguration() = default;

void PageScanConfiguration::setupContent(QVBoxLayout *layout)
{
    const LabeledRowOptions options = lockpagewidgets::rowOptions();

    layout->addWidget(wrappedLabel(QStringLiteral(
        "<html><head/><body><p align=\"justify\">Use the diode current to ensure single-mode operation of your "
        "laser: </p></body></html>")));
    m_current = boundSpinBox(QStringLiteral(":dl:cc:current-set"), 5, 0, 999);
    m_current->setSuffix(QStringLiteral(" mA"));
    layout->addLayout(createLabeledRow(QStringLiteral("Set Current"), m_current, options));

    layout->addWidget(wrappedLabel(QStringLiteral(
        "<html><head/><body><p align=\"justify\">Select scan frequency and scan output channel. Recommended values "
        "are 10 Hz and \"PC Voltage\" for ECDL-based systems and 0.2 Hz and \"TC Set Temperature\" for "
        "DFB/DBR-based systems. </p></body></html>")));
    m_frequency = boundSpinBox(QStringLiteral(":scan:frequency"), 2, 0, 99999);
    m_frequency->setSuffix(QStringLiteral(" Hz"));
    layout->addLayout(createLabeledRow(QStringLiteral("Scan Frequency"), m_frequency, options));

    // Without a session a default LaserModel supplies the list. The same list fills the combo box
    // and, further down, the unit table, so each selectable channel also has a unit entry.
    const QList<ChannelEntry> channels =
        lockOutputChannels(session() ? session()->laserModel() : LaserModel());
    m_outputChannel = new MelixComboBox(this);
    m_outputChannel->setNexalObjectName(QStringLiteral(":scan:output-channel"));
    // Both directions use the item's user data, which is the device's channel number. With the
    // index instead, the first entry would be sent as 0 whatever channel it stands for.
    m_outputChannel->setSendIndexNotUserData(false);
    m_outputChannel->setReceiveIndexNotUserData(false);
    for (const ChannelEntry &channel : channels)
        m_outputChannel->addItem(channel.name, channel.value);
    layout->addLayout(createLabeledRow(QStringLiteral("Output Channel"), m_outputChannel, options));

    layout->addWidget(wrappedLabel(QStringLiteral(
        "<html><head/><body><p align=\"justify\">Use the following controls or drag & zoom in the Signal Display "
        "to navigate to the resonance of interest. </p></body></html>")));
    m_amplitude = boundSpinBox(QStringLiteral(":scan:amplitude"), 6, -999, 999);
    layout->addLayout(createLabeledRow(QStringLiteral("Scan Amplitude"), m_amplitude, options));
    m_offset = boundSpinBox(QStringLiteral(":scan:offset"), 6, -999, 999);
    layout->addLayout(createLabeledRow(QStringLiteral("Scan Offset"), m_offset, options));

    // Called once all bound widgets exist and before the unit switcher is set up, because the
    // switcher's settings take the combo box's object name as it stands after this call.
    integrateLaserWidgets();

    // The amplitude and the offset carry the unit of the scanned output.
    auto *settings = new SpinBoxUnitSwitcherSettings();
    settings->setChannelParameter(m_outputChannel->nexalObjectName());
    QList<SpinBoxUnitSwitcherSettings::UnitEntry> units;
    // Maps each channel number to its unit, so the number held by the output channel parameter is
    // enough to find the unit.
    for (const ChannelEntry &channel : channels)
        units << SpinBoxUnitSwitcherSettings::UnitEntry(channel.value.toInt(), channel.unit);
    settings->setUnits(units);
    settings->spinBoxes << QPointer<QWidget>(m_amplitude) << QPointer<QWidget>(m_offset);
    // The amplitude is a peak-to-peak span and the offset an absolute position. For a channel in K
    // the amplitude therefore stays a temperature difference in K with " pp" added, while the
    // offset is shown in °C.
    settings->unitSuffixes.insert(m_amplitude, QStringLiteral(" pp"));
    settings->unitOverrides.insert(qMakePair(static_cast<QWidget *>(m_offset), QStringLiteral("K")),
                                   QStringLiteral("°C"));
    new SpinBoxUnitSwitcher(settings, m_offset);
}

void PageScanConfiguration::finishPage()
{
    LockWizardSessionData *data = session();
    // For laser 1 the first name becomes "laser1:dl:lock:lockin:modulation-enabled"; without a
    // session the number is -1.
    const QString prefix = QStringLiteral("laser%1:").arg(data ? data->laser() : -1);

    QList<NexalObjectInteraction *> interactions;
    // The block only collects the interactions, and the sequencer starts after it. If one lookup
    // throws, the sequence is never started, not even for the parameters already found.
    try {
        interactions << new ParameterSetInteraction(
            findObject<melix::NexalBoolParameter>(data, prefix + QStringLiteral("dl:lock:lockin:modulation-enabled")),
            true);
        interactions << new ParameterSetInteraction(
            findObject<melix::NexalIntParameter>(
                data, prefix + QStringLiteral("dl:lock:lockin:modulation-output-channel")),
            51);
        // The device takes the frequency as a whole number.
        interactions << new ParameterSetInteraction(
            findObject<melix::NexalRealParameter>(data, prefix + QStringLiteral("dl:lock:lockin:frequency")), 20000);
        interactions << new ParameterSetInteraction(
            findObject<melix::NexalRealParameter>(data, prefix + QStringLiteral("dl:lock:lockin:amplitude")), 0.08);
        interactions << new ParameterSetInteraction(
            findObject<melix::NexalRealParameter>(data, prefix + QStringLiteral("dl:lock:lockin:lock-level")), 0.0);
    } catch (const std::runtime_error &) {
        // No sequencer has been given the list yet, so the page still has to free it. If the third
        // lookup throws, these are the first two interactions.
        qDeleteAll(interactions);
        emit pageFinished(false);
        return;
    }

    auto *sequencer = new AsyncSequencer(interactions, this);
    // Connected before start, so that a sequence finishing at once is not missed. With the page as
    // context, the lambda is not called after the page is gone.
    connect(sequencer, &AsyncSequencer::finished, this, [this, sequencer](bool successful) {
        emit pageFinished(successful);
        // The sequencer is still emitting its signal here, so it is deleted later from the event
        // loop rather than on the spot.
        sequencer->deleteLater();
    });
    sequencer->start();
}
