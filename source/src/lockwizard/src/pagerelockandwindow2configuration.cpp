/*
 * Builds the page for the relock scan, with its frequency, amplitude and delay bound to laser
 * parameters. The controls sit in a container that shows only while relock is enabled; otherwise a
 * finish hint takes its place. Setup first puts the page into the disabled state, then listens to
 * the enable parameter, integrates the widgets and finally attaches the switcher for the
 * amplitude's unit.
 */
#include "LockWizard/pagerelockandwindow2configuration.h"

#include "lockpagewidgets.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixtransparentwidget.h>

#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

using lockpagewidgets::wrappedLabel;

PageReLockAndWindow2Configuration::PageReLockAndWindow2Configuration(LockWizardSessionData *session,
                                                                     QWidget *parent)
    : LockWizardPage(QStringLiteral("ReLock Configuration"), session, parent)
{
}

PageReLockAndWindow2Configuration::~PageReLockAndWindow2Configuration() = default;

// Meaningful only after setupContent() has created the container.
QWidget *PageReLockAndWindow2Configuration::settingsWidget() const
{
    return m_settingsWidget;
}

void PageReLockAndWindow2Configuration::setupContent(QVBoxLayout *layout)
{
    // Belongs to the page and not to the container, so it remains reachable while the relock
    // settings are hidden.
    layout->addWidget(lockpagewidgets::checkBox(this, QStringLiteral("relockEnabledCheckBox"),
                                                QStringLiteral(":dl:lock:relock:enabled"),
                                                QStringLiteral("Enable ReLock")));

    m_finishHintLabel = lockpagewidgets::finishHintLabel(this);
    layout->addWidget(m_finishHintLabel);

    // Parent of all relock settings, which lets _enableChanged() switch them with one call. The
    // check box and the hint stay outside.
    m_settingsWidget = new MelixTransparentWidget(this);
    m_settingsWidget->setObjectName(QStringLiteral("settingsWidget"));
    m_settingsWidget->hide();
    auto *settingsLayout = new QVBoxLayout(m_settingsWidget);

    const LabeledRowOptions rowOptions = lockpagewidgets::rowOptions();

    settingsLayout->addWidget(wrappedLabel(
        QStringLiteral("<html><head/><body><p align=\"justify\">Typical ReLock frequencies are in the range from "
                       "1 Hz to 10 Hz.</p></body></html>"),
        m_settingsWidget));
    settingsLayout->addLayout(createLabeledRow(
        QStringLiteral("ReLock Frequency"),
        lockpagewidgets::spinBox(m_settingsWidget, QStringLiteral("relockFrequencySpinBox"),
                                 QStringLiteral(":dl:lock:relock:frequency"), 1, QStringLiteral(" Hz")),
        rowOptions));

    settingsLayout->addWidget(wrappedLabel(
        QStringLiteral("<html><head/><body><p align=\"justify\">The ReLock amplitude should be large enough to let "
                       "the ReLock scan find your spectroscopic feature again after an out-of-lock action. For locks "
                       "to cavities, the ReLock amplitude should be between one and two free spectral ranges. "
                       "</p></body></html>"),
        m_settingsWidget));
    // Kept in a variable because the unit switcher at the end needs the box again. It gets no
    // suffix here, since its unit depends on the relock output channel.
    auto *amplitude = lockpagewidgets::spinBox(m_settingsWidget, QStringLiteral("relockAmplitudeSpinBox"),
                                               QStringLiteral(":dl:lock:relock:amplitude"), 4);
    settingsLayout->addLayout(createLabeledRow(QStringLiteral("ReLock Amplitude"), amplitude, rowOptions));

    settingsLayout->addWidget(wrappedLabel(
        QStringLiteral("<html><head/><body><p align=\"justify\">Enter the temporal delay between the detection of "
                       "an out-of-lock event and the initiation of a ReLock scan. </p></body></html>"),
        m_settingsWidget));
    settingsLayout->addLayout(createLabeledRow(
        QStringLiteral("Delay"),
        lockpagewidgets::spinBox(m_settingsWidget, QStringLiteral("relockDelaySpinBox"),
                                 QStringLiteral(":dl:lock:relock:delay"), 2, QStringLiteral(" s")),
        rowOptions));

    settingsLayout->addWidget(wrappedLabel(
        QStringLiteral("<html><head/><body><p align=\"justify\">The laser should be tightly locked now. You may "
                       "select the \"Finish\" button to keep the current configuration. </p></body></html>"),
        m_settingsWidget));

    layout->addWidget(m_settingsWidget);

    // A laser without relock keeps the page on its hint (the lookup has shown
    // its box); the page is final either way.
    melix::NexalBoolParameter *enabled = nullptr;
    try {
        // Needs a session, as the full name starts with the laser's prefix: "laser1" would give
        // "laser1:dl:lock:relock:enabled".
        enabled = findObject<melix::NexalBoolParameter>(
            session(), session()->laserModel().prefix() + QStringLiteral(":dl:lock:relock:enabled"));
    } catch (const std::runtime_error &) {
        enabled = nullptr;
    }

    // Until a value has been reported, relock is treated as disabled. The explicit hide() matters
    // because Qt would otherwise show the container together with the page.
    m_settingsWidget->hide();
    m_finishHintLabel->show();
    // Without the parameter there is nothing to follow, and the hint stays for good. The
    // connection precedes the integration, so values reported from then on are not missed.
    if (enabled) {
        connect(enabled, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
                &PageReLockAndWindow2Configuration::_enableChanged);
    }

    // Follows the creation of the check box and the three spin boxes, so that they are all
    // included.
    integrateLaserWidgets();

    // Follows the relock output channel, not that of a PID controller. With a channel in mA the
    // amplitude reads "mA pp"; frequency and delay keep their fixed Hz and s.
    lockpagewidgets::createUnitSwitcher(this, amplitude, QStringLiteral(":dl:lock:relock:output-channel"),
                                        {{amplitude, QStringLiteral(" pp")}});
}

// Exactly one of the two is meant to show: true brings up the settings, false the hint. No signal
// is needed here, because enabling relock does not change whether the wizard can end.
void PageReLockAndWindow2Configuration::_enableChanged(bool enabled)
{
    m_settingsWidget->setVisible(enabled);
    m_finishHintLabel->setVisible(!enabled);
}
