#ifndef LOCKWIZARD_LOCKWIZARD_H
#define LOCKWIZARD_LOCKWIZARD_H

#include <DeviceControlBuilder/systemmodel.h>
#include <SignalDisplay/laserindex.h>

#include <QDialog>

namespace melix {
class NexalSystem;
}

// The guided lock set-up of a laser head, run with exec. Its pages arrive
// with their own change; until then it is an empty dialog.
class LockWizard : public QDialog
{
    Q_OBJECT
public:
    LockWizard(const SystemModel &model, melix::NexalSystem *system, LaserIndex laser,
               QWidget *parent = nullptr);
    ~LockWizard() override;
};

#endif // LOCKWIZARD_LOCKWIZARD_H
