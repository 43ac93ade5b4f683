#ifndef DLMOTORSCANGROUPBOX_DLMOTORSCANGROUPBOX_H
#define DLMOTORSCANGROUPBOX_DLMOTORSCANGROUPBOX_H

#include <QGroupBox>
#include <QPointer>

#include <memory>

class LaserModel;

namespace melix {
class NexalCommand;
class NexalIntParameter;
} // namespace melix

namespace Ui {
class DlMotorScanGroupBox;
} // namespace Ui

// The scan panel of a motorised master laser ("Motor Control", the head's
// dl:motor subtree): set and actual wavelength, the scan range, start, pause
// (or continue) and stop, the progress with the remaining time, and behind
// the expander speed, shape and trigger threshold. Start and pause follow the
// motor state, not a parameter; state, progress and remaining time are
// monitored while the box is visible.
class DlMotorScanGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit DlMotorScanGroupBox(const LaserModel &laser, QWidget *parent = nullptr);
    ~DlMotorScanGroupBox() override;

private slots:
    void _stateParameterValueChanged(int value);
    void _progressParameterValueChanged(int value);
    void _remainingTimeParameterValueChanged(int value);
    void _on_tToggleButton_Start_clicked(bool checked);
    void _on_tToggleButton_Pause_clicked(bool checked);

private:
    std::unique_ptr<Ui::DlMotorScanGroupBox> m_form;
    QPointer<melix::NexalCommand> m_startCommand;
    QPointer<melix::NexalCommand> m_continueCommand;
    QPointer<melix::NexalCommand> m_pauseCommand;
    QPointer<melix::NexalIntParameter> m_stateParameter;
};

#endif // DLMOTORSCANGROUPBOX_DLMOTORSCANGROUPBOX_H
