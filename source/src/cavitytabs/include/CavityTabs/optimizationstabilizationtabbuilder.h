#ifndef CAVITYTABS_OPTIMIZATIONSTABILIZATIONTABBUILDER_H
#define CAVITYTABS_OPTIMIZATIONSTABILIZATIONTABBUILDER_H

#include <DeviceControlBuilder/channelentry.h>
#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/tabbuilderbase.h>

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <memory>

class MelixLED;
class QHideEvent;
class QShowEvent;

namespace melix {
class NexalIntParameter;
} // namespace melix

namespace Ui {
class OptimizationStabilization;
} // namespace Ui

// The pattern with %1 replaced by the amplifier-module stage of the head:
// "amp" with a tapered amplifier, else "dl".
QString qorParameterName(const LaserModel &model, const QString &pattern);
// The stabilisation input "Amp. Power": 84 with SHG, else 62.
ChannelEntry ampPowerInputEntry(const LaserModel &model);

// The "Optimization/Stabilization" (or "Stabilization") tab of one laser head:
// the controller's automatic power optimisations (amplifier module and
// nonlinear stages) with status, progress and abort, the power stabilisation
// (or the UV system's), the Wyn optimisation and the UV shifters, each kept
// only when the head has it.
class OptimizationStabilizationTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    explicit OptimizationStabilizationTabBuilder(const LaserModel &model, QWidget *parent = nullptr);
    ~OptimizationStabilizationTabBuilder() override;

    // The entries offered as stabilisation output signals, with their units.
    QList<ChannelEntry> stabilizationOutputChannels() const { return m_stabilizationOutputChannels; }

private slots:
    void _nloAbortOptimizationClicked();
    void _qorAbortOptimizationClicked();
    void _optimizationStatusValueChanged(int status);
    void _statusLedBlinkTimerFinished();
    void _nexalSystemDisconnected();
    void _PowerStabilizationInputSignalComboBoxValueShownChanged(QVariant value);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // One optimisation group (amplifier module or nonlinear stages) with its
    // own status, progress, LED and blinking.
    struct OptimizationGroup
    {
        QPointer<melix::NexalIntParameter> statusParameter;
        QPointer<melix::NexalIntParameter> progressParameter;
        QPointer<MelixLED> statusLed;
        QTimer blinkTimer;
        bool blinkPhase = false;
    };

    void setUpOptimizationGroup(OptimizationGroup &group, const QString &statusName, const QString &progressName,
                                QLayout *statusRow, QWidget *progressBar);
    void blinkStep(OptimizationGroup &group);
    OptimizationGroup *groupOfSender();
    void buildAmplifierModuleGroup();
    void buildNloGroup();
    void buildStabilization();
    void abortOptimization(const QString &name, const QString &missingText);
    QList<melix::NexalIntParameter *> subscribedParameters() const;

    LaserModel laserModel;
    std::unique_ptr<Ui::OptimizationStabilization> m_form;
    OptimizationGroup m_qor;
    OptimizationGroup m_nlo;
    QPointer<melix::NexalIntParameter> wynProgressParameter;
    QList<ChannelEntry> m_stabilizationOutputChannels;
};

#endif // CAVITYTABS_OPTIMIZATIONSTABILIZATIONTABBUILDER_H
