#ifndef CAVITYTABS_SCANANDLOCKTABBUILDER_H
#define CAVITYTABS_SCANANDLOCKTABBUILDER_H

#include <DeviceControlBuilder/channelentry.h>
#include <DeviceControlBuilder/scanshapeentry.h>
#include <DeviceControlBuilder/tabbuilderbase.h>

#include <QList>
#include <QVariant>

#include <memory>

class ControllerModel;
class LaserModel;
class TavrelButtonDecorator;

namespace Ui {
class ScanLock;
} // namespace Ui

namespace melix {
class NexalIntParameter;
} // namespace melix

// The "Scan&&Lock" tab of a laser head: the scan control panel, the lock
// settings with the lock and hold LEDs, the master laser's set values, the two
// PID loops and the lock-in modulation. Rows, lists and units follow the lock
// type, the Zorf selection, the lock input, the PID selection and the output
// channels. Every name of the form is relative to the head; the host binds
// the finished tree.
class ScanAndLockTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    // The list of lock inputs with the PID output is accepted and not used.
    ScanAndLockTabBuilder(const LaserModel &laser, const ControllerModel &controller,
                          const QList<ChannelEntry> &scanOutputs, const QList<ChannelEntry> &inputs,
                          const QList<ChannelEntry> &lockOutputs,
                          const QList<ChannelEntry> &lockInputsWithPidOutput,
                          const QList<ChannelEntry> &fastOutputs, const QList<ScanShapeEntry> &scanShapes,
                          QWidget *parent = nullptr);
    ~ScanAndLockTabBuilder() override;

private slots:
    void _lockTypeChanged(QVariant value);
    void _slot_SetVisibility_LockErrorChannel();
    void _slot_SetVisibility_LockPDHSelection();
    void _slot_AdaptSetpointLabel(int value);
    void _slot_SetVisibility_LockZORFSelection();
    void _slot_adapt_LockTypeSelection();
    void _stateLockEnabledAndLockedChanged(bool value);
    void _stateLockEnabledAndNotLockedChanged(bool value);

private:
    void setTavrelDecorator(TavrelButtonDecorator *decorator);
    void updateLockButton();

    std::unique_ptr<Ui::ScanLock> m_form;
    melix::NexalIntParameter *m_lockTypeParameter = nullptr;
    melix::NexalIntParameter *m_lockInputParameter = nullptr;
    melix::NexalIntParameter *m_zorfSelectionParameter = nullptr;
    bool m_hasZorf = false;
    bool m_hasPdh = false;
    std::unique_ptr<TavrelButtonDecorator> m_tavrelDecorator;
    bool m_enabledAndLocked = false;
    bool m_enabledAndNotLocked = false;
};

#endif // CAVITYTABS_SCANANDLOCKTABBUILDER_H
