#ifndef LOCKWIZARD_TAVRELBUTTONDECORATOR_H
#define LOCKWIZARD_TAVRELBUTTONDECORATOR_H

#include <QObject>

class QAbstractButton;

// The automatic lock-in phase button of a laser head. This version does not
// drive the optimisation yet: it leaves the button as it is and records that
// the automatic lock-in phase optimisation is not available.
class TavrelButtonDecorator : public QObject
{
    Q_OBJECT
public:
    TavrelButtonDecorator(QAbstractButton *button, int laserIndex);
    ~TavrelButtonDecorator() override;
};

#endif // LOCKWIZARD_TAVRELBUTTONDECORATOR_H
