/*
 * Builds the lock detection page and writes default values to the laser when the page is started.
 * The level, hysteresis and reset controls share one container, which is swapped with a finish
 * hint whenever detection is switched on or off; the same switch decides whether the wizard can
 * end here. Starting the page collects a list of parameter steps, runs them in sequence and
 * reports the result through pageStarted(). One of these steps reads a channel and inserts a
 * further write while the sequence is running.
 */
#include "LockWizard/pagerelockandwindow1configuration.h"

#include "lockpagewidgets.h"

#include <Interactions/asyncsequencer.h>
#include <Interactions/parametergetinteraction.h>
#include <Interactions/parametersetinteraction.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixtransparentwidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

using lockpagewidgets::wrappedLabel;

// The page counts as not final only until setupContent() runs, which makes it final until the
// laser reports that detection is enabled.
PageReLockAndWindow1Configuration::PageReLockAndWindow1Configuration(LockWizardSessionData *session,
                                                                     QWidget *parent)
    : LockWizardPage(QStringLiteral("Lock Detection Configuration"), session, parent)
    , m_isFinalPage(false)
{
}

PageReLockAndWindow1Configuration::~PageReLockAndWindow1Configuration() = default;

// Meaningful only after setupContent() has created the container.
QWidget *PageReLockAndWindow1Configuration::settingsWidget() const
{
    return m_settingsWidget;
}

void PageReLockAndWindow1Configuration::setupContent(QVBoxLayout *layout)
{
    // Placed outside the settings container on purpose: it has to stay visible while the settings
    // are hidden, or the user could not switch detection on again.
    layout->addWidget(lockpagewidgets::checkBox(this, QStringLiteral("lockDetectionEnabledCheckBox"),
                                                QStringLiteral(":dl:lock:window:enabled"),
                                                QStringLiteral("Enable Lock Detection")));

    m_finishHintLabel = lockpagewidgets::finishHintLabel(this);
    layout->addWidget(m_finishHintLabel);

    // Everything that depends on detection is a child of this widget, so a single setVisible()
    // call shows or hides it all.
    m_settingsWidget = new MelixTransparentWidget(this);
    m_settingsWidget->setObjectName(QStringLiteral("settingsWidget"));
    auto *settingsLayout = new QVBoxLayout(m_settingsWidget);
    // Without margins the nested content lines up with the check box and the hint in the outer
    // layout.
    settingsLayout->setContentsMargins(0, 0, 0, 0);

    settingsLayout->addWidget(wrappedLabel(
        QStringLiteral("<html><head/><body><p align=\"justify\">An out-of-lock event is detected, and "
                       "correspondingly a ReLock scan can be initiated, whenever the spectroscopic signal exceeds the "
                       "limits defined by Level Low and Level High. Choose these levels tight enough to cover only the "
                       "desired spectroscopic feature, but large enough to accomodate for noise and signal drift. "
                       "</p></body></html>"),
        m_settingsWidget));

    // The two level boxes share one row, so they get options of their own with a fixed width of
    // 150 instead of the common row options.
    LabeledRowOptions levelOptions;
    levelOptions.widgetMinimumWidth = 150;
    levelOptions.widgetMaximumWidth = 150;
    levelOptions.applyWidgetMinimumWidth = true;
    levelOptions.applyWidgetMaximumWidth = true;
    const LabeledRowOptions rowOptions = lockpagewidgets::rowOptions();

    auto *levels = new QHBoxLayout();
    levels->addLayout(createLabeledRow(
        QStringLiteral("Level High"),
        lockpagewidgets::spinBox(m_settingsWidget, QStringLiteral("levelHighSpinBox"),
                                 QStringLiteral(":dl:lock:window:level-high"), 5, QStringLiteral(" V")),
        levelOptions));
    levels->addSpacing(10);
    levels->addLayout(createLabeledRow(
        QStringLiteral("Level Low"),
        lockpagewidgets::spinBox(m_settingsWidget, QStringLiteral("levelLowSpinBox"),
                                 QStringLiteral(":dl:lock:window:level-low"), 5, QStringLiteral(" V")),
        levelOptions));
    settingsLayout->addLayout(levels);

    settingsLayout->addWidget(wrappedLabel(
        QStringLiteral("<html><head/><body><p align=\"justify\">In order to avoid oscillations between in- and "
                       "out-of-lock states due to overshoots, a hysteresis value needs to be set, typically to a "
                       "value of five times the peak-to-peak noise of the lock-input signal. </p></body></html>"),
        m_settingsWidget));
    settingsLayout->addLayout(createLabeledRow(
        QStringLiteral("Hysteresis"),
        lockpagewidgets::spinBox(m_settingsWidget, QStringLiteral("hysteresisSpinBox"),
                                 QStringLiteral(":dl:lock:window:level-hysteresis"), 5, QStringLiteral(" V")),
        rowOptions));

    settingsLayout->addWidget(wrappedLabel(
        QStringLiteral("<html><head/><body><p align=\"justify\">Define if the PID controllers will be reset after "
                       "an out-of-lock event. This option is typically activated for locks to cavities and "
                       "deactivated for atomic/molecular lines. </p></body></html>"),
        m_settingsWidget));
    settingsLayout->addLayout(createLabeledRow(
        QStringLiteral("Out-of-lock action"),
        lockpagewidgets::checkBox(m_settingsWidget, QStringLiteral("resetEnabledCheckBox"),
                                  QStringLiteral(":dl:lock:reset:enabled"), QStringLiteral("Enable Reset")),
        rowOptions));

    layout->addWidget(m_settingsWidget);

    // A laser without lock detection keeps the page on its hint and "Finish"
    // (the lookup has shown its box).
    melix::NexalBoolParameter *enabled = nullptr;
    // The path has no leading colon here, unlike the names given to the widgets. A failed lookup
    // throws; it is caught so that the rest of the page is still built.
    try {
        enabled = findLaserObject<melix::NexalBoolParameter>(session(), QStringLiteral("dl:lock:window:enabled"));
    } catch (const std::runtime_error &) {
        enabled = nullptr;
    }

    // Starts in the state for disabled detection, since no value has been reported yet. If the
    // parameter is missing, nothing is connected below and the page stays like this.
    m_settingsWidget->hide();
    m_finishHintLabel->show();
    m_isFinalPage = true;
    emit isFinalPageChanged();

    // Connected before the integration that follows, so that a value reported from then on already
    // reaches the slot.
    if (enabled) {
        connect(enabled, qOverload<bool>(&melix::NexalBoolParameter::valueChanged), this,
                &PageReLockAndWindow1Configuration::_enableChanged);
    }

    integrateLaserWidgets();
}

// Keeps three things in step: with true the settings show, the hint hides and the page is not
// final; with false it is the reverse. The signal comes last, so listeners that ask back see the
// new state.
void PageReLockAndWindow1Configuration::_enableChanged(bool enabled)
{
    m_settingsWidget->setVisible(enabled);
    m_finishHintLabel->setVisible(!enabled);
    m_isFinalPage = !enabled;
    emit isFinalPageChanged();
}

// Entering the page overwrites the laser's values with the defaults. The call returns before the
// sequence has reported, and pageStarted() follows later.
void PageReLockAndWindow1Configuration::startPage()
{
    writeLockDetectionDefaults();
}

// All parameters are looked up before the first write. If one is missing, the method gives up with
// pageStarted(false) and the laser keeps its previous values.
void PageReLockAndWindow1Configuration::writeLockDetectionDefaults()
{
    LockWizardSessionData *data = session();
    // Has no parent, so it is deleted by hand: in the catch block if a lookup fails, otherwise in
    // the finished handler.
    auto *sequencer = new AsyncSequencer();

    QList<NexalObjectInteraction *> interactions;
    try {
        // Whole numbers go to the real parameters as they are; the parameter
        // converts them.
        interactions << new ParameterSetInteraction(
            findLaserObject<melix::NexalRealParameter>(data, QStringLiteral("dl:lock:relock:frequency")),
            QVariant(10));
        interactions << new ParameterSetInteraction(
            findLaserObject<melix::NexalRealParameter>(data, QStringLiteral("dl:lock:relock:amplitude")),
            QVariant(0.005));
        interactions << new ParameterSetInteraction(
            findLaserObject<melix::NexalRealParameter>(data, QStringLiteral("dl:lock:relock:delay")),
            QVariant(0.1));

        // Looked up here and not inside the callback, so that a missing channel parameter throws
        // within the try block and not in the middle of the sequence.
        auto *windowInput =
            findLaserObject<melix::NexalIntParameter>(data, QStringLiteral("dl:lock:window:input-channel"));
        auto *spectrumInput =
            findLaserObject<melix::NexalIntParameter>(data, QStringLiteral("dl:lock:spectrum-input-channel"));
        // The step hears every later value of the input channel too; only the
        // first is copied, while the sequence runs.
        auto copied = std::make_shared<bool>(false);
        // The channel is known only once this read has been answered, so the write is inserted as
        // the next step. If the spectrum input reports 2, then 2 is written to the window input
        // before the levels are set.
        interactions << new ParameterGetInteraction(
            spectrumInput,
            [sequencer, windowInput, copied](const QVariant &value, const QDateTime &,
                                             const melix::NexalRequestError &error,
                                             const melix::NexalParameterRequestType &) {
                if (*copied)
                    return true;
                *copied = true;
                // A failed read brings no channel: nothing is copied.
                if (!error.isError() && value.isValid())
                    sequencer->insertNextInteraction(new ParameterSetInteraction(windowInput, value));
                return true;
            });

        // The defaults span a wide window from -5 V to 5 V, so a signal of 3 V counts as in lock
        // until the user narrows the levels.
        interactions << new ParameterSetInteraction(
            findLaserObject<melix::NexalRealParameter>(data, QStringLiteral("dl:lock:window:level-high")),
            QVariant(5));
        interactions << new ParameterSetInteraction(
            findLaserObject<melix::NexalRealParameter>(data, QStringLiteral("dl:lock:window:level-low")),
            QVariant(-5));
        interactions << new ParameterSetInteraction(
            findLaserObject<melix::NexalRealParameter>(data, QStringLiteral("dl:lock:window:level-hysteresis")),
            QVariant(0.01));
        interactions << new ParameterSetInteraction(
            findLaserObject<melix::NexalBoolParameter>(data, QStringLiteral("dl:lock:reset:enabled")),
            QVariant(false));
    } catch (const std::runtime_error &) {
        // The steps have not been handed to the sequencer yet, so they are deleted separately.
        // They go first because one of them holds a pointer to the sequencer.
        qDeleteAll(interactions);
        delete sequencer;
        emit pageStarted(false);
        return;
    }

    sequencer->setInteractions(interactions);
    // The sequencer is independent of the page and may outlive it. It is also the context of the
    // connection, so the handler still cleans up when the page is gone and merely skips the
    // signal.
    QPointer<PageReLockAndWindow1Configuration> self(this);
    connect(sequencer, &AsyncSequencer::finished, sequencer,
            [self, sequencer](bool successfully_finalized, const QString &) {
                // Deferred because the sequencer is still emitting this very signal.
                sequencer->deleteLater();
                if (self)
                    emit self->pageStarted(successfully_finalized);
            });
    // Started last, so that even a sequence that finishes at once finds the handler connected.
    sequencer->start();
}
