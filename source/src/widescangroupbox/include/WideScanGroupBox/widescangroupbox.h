#ifndef WIDESCANGROUPBOX_WIDESCANGROUPBOX_H
#define WIDESCANGROUPBOX_WIDESCANGROUPBOX_H

#include <DeviceControlBuilder/channelentry.h>
#include <DeviceControlBuilder/laserindex.h>
#include <DeviceControlBuilder/lasermodel.h>

#include <QGroupBox>
#include <QList>
#include <QPointer>

#include <memory>

namespace melix {
class NexalCommand;
class NexalIntParameter;
} // namespace melix

namespace Ui {
class WideScanGroupBox;
} // namespace Ui

// The wide-scan panel of a laser head ("Wide Scan"): the X-axis signal with
// its set and actual value, the scan range and the range commands, progress
// with the remaining time, start, stop and continuous mode, and behind the
// expander speed, shape, recorder step size, memory size and input trigger.
// A start obtains a scope engine for the head first (unless the head's model
// has SHG, OPO or Vantrope); continuous mode is refused while autosave is on.
// Its parameters are monitored while the box is visible.
class WideScanGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    WideScanGroupBox(const LaserModel &laser, const QList<ChannelEntry> &channels,
                     QWidget *parent = nullptr);
    ~WideScanGroupBox() override;

private slots:
    void _paramOutputChannelChanged(int value);
    void _paramValueUnitChanged(QString unit);
    void _stateParameterValueChanged(int value);
    void _progressParameterValueChanged(int value);
    void _remainingTimeParameterValueChanged(int value);
    void _paramTriggerInputEnabledChanged(bool value);
    void _on_tToggleButton_Start_clicked(bool checked);
    void _onContinuousButtonClicked(bool checked);

private:
    bool scopeEngineAvailable();

    std::unique_ptr<Ui::WideScanGroupBox> m_form;
    QPointer<melix::NexalCommand> m_startCommand;
    QPointer<melix::NexalIntParameter> m_stateParameter;
    LaserIndex m_laserIndex;
    LaserModel m_laserModel;
};

#endif // WIDESCANGROUPBOX_WIDESCANGROUPBOX_H
