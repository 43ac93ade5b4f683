#ifndef DEVICECONTROLBUILDER_ANALOGOUT_H
#define DEVICECONTROLBUILDER_ANALOGOUT_H

#include <QGroupBox>
#include <QObject>
#include <QPointer>
#include <QString>


class QWidget;
class SystemModel;

namespace Ui {
class AnalogOut;
} // namespace Ui

namespace melix {
class NexalIntParameter;
} // namespace melix

// One analog output of the controller's "io" module ("Out A" or "Out B") on
// the I/O tab: its set voltage and, in an extension opened on demand, the
// signal monitor that turns a source signal into the output voltage. The
// source signals offered follow the laser head linked to the output (never
// the output's own signal), and the units of the operating point and the
// factor follow the chosen signal.
class AnalogOut : public QObject
{
    Q_OBJECT
public:
    // model: the tab's system model, read afresh on each use; outputSignal:
    // the signal catalogue's number of this output (20 "Out A", 21 "Out B").
    AnalogOut(const SystemModel *model, int outputSignal);
    ~AnalogOut() override;

    // Builds the output's group box as a child of parent, bound below
    // "io:out-<suffix>" once the host integrates the tab.
    QGroupBox *createGroupBox(QWidget *parent, const QString &title, const QString &suffix);

    QGroupBox *groupBox() const { return m_groupBox; }
    int outputSignal() const { return m_outputSignal; }
    // The laser head the source signals were last listed for; -1 before.
    int appliedLinkedLaser() const { return m_appliedLinkedLaser; }

private slots:
    void _adaptComboboxItemLists(int linkedLaser);
    void _adaptSpinboxesPhysicalUnit(int signal);

private:
    const SystemModel *m_systemModel;
    int m_outputSignal;
    Ui::AnalogOut *m_ui;
    QPointer<QGroupBox> m_groupBox;
    QPointer<melix::NexalIntParameter> m_linkedLaserParameter;
    QPointer<melix::NexalIntParameter> m_signalParameter;
    int m_appliedLinkedLaser = -1;
};

#endif // DEVICECONTROLBUILDER_ANALOGOUT_H
