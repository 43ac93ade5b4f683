#ifndef DEVICECONTROLBUILDER_DIGITALOUT_H
#define DEVICECONTROLBUILDER_DIGITALOUT_H

#include <QGroupBox>
#include <QObject>
#include <QPointer>


class QLayout;
class QWidget;
class SystemModel;

namespace Ui {
class DigitalOut;
} // namespace Ui

namespace melix {
class NexalIntParameter;
} // namespace melix

// One digital output of the controller's "io" module on the I/O tab: its
// state, its mode (scan sync trigger, lock OK, wide-scan output trigger,
// manual control) and, in an extension opened on demand, the laser head it
// serves, the mode's configuration and the invert switch. The configuration
// row shows only what the mode uses; the phase-shift and threshold boxes are
// bound to the linked laser head's scan and wide-scan parameters, and the
// threshold's unit follows that head's wide-scan output channel.
class DigitalOut : public QObject
{
    Q_OBJECT
public:
    // The mode values of the output's mode parameter.
    enum Mode { ScanSyncTrigger = 0, LockOk = 1, WideScanOutputTrigger = 2, ManualControl = 3 };

    explicit DigitalOut(const SystemModel *model);
    ~DigitalOut() override;

    // Builds the group box "Digital Output <index>" as a child of parent,
    // bound below "io:digital-out<index>" once the host integrates the tab.
    QGroupBox *createGroupBox(QWidget *parent, int index);

    QGroupBox *groupBox() const { return m_groupBox; }
    // The laser head the configuration boxes were last bound to; -1 before.
    int appliedLinkedLaser() const { return m_appliedLinkedLaser; }
    // The linked head's wide-scan output channel that the threshold's unit
    // follows; null before a head is linked.
    melix::NexalIntParameter *outputChannelParameter() const;

private slots:
    void _adaptSpinboxLinkings(int linkedLaser);
    void _adaptSpinboxesPhysicalUnit(int outputChannel);
    void _hideUnusedWidgets(int mode);

private:
    int laserCount() const;
    // Puts the row's label and field back into the extension's grid when
    // their cells are empty, and shows the label.
    void showRow(int row, QWidget *label, QLayout *field);
    // Takes the row's label and field out of the grid and hides them.
    void removeRow(QWidget *label, QLayout *field);
    void rebind(QWidget *spinBox, const QString &parameterName);

    const SystemModel *m_systemModel;
    Ui::DigitalOut *m_ui;
    QPointer<QGroupBox> m_groupBox;
    QPointer<melix::NexalIntParameter> m_linkedLaserParameter;
    QPointer<melix::NexalIntParameter> m_modeParameter;
    QPointer<melix::NexalIntParameter> m_outputChannel;
    int m_appliedLinkedLaser = -1;
};

#endif // DEVICECONTROLBUILDER_DIGITALOUT_H
