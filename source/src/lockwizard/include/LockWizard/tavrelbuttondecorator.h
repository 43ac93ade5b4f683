#ifndef LOCKWIZARD_TAVRELBUTTONDECORATOR_H
#define LOCKWIZARD_TAVRELBUTTONDECORATOR_H

#include <MelixNexal/nexalrequesterror.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QAbstractButton;

namespace melix {
class NexalCommand;
class NexalIntParameter;
} // namespace melix

// Turns a push button into the start and abort button of a laser head's
// automatic lock-in phase optimisation ("Tavrel"). The button executes the
// head's ":dl:lock:lockin:auto-tavrel:start" or ":abort" itself and follows
// the optimisation's state (0 idle, 1 running, 2 aborting) with its text,
// enabled and checked state. The device objects are looked up in device
// system 0 of the process's resource pool.
//
// Created without parent; its creator owns it. The button is not owned.
class TavrelButtonDecorator : public QObject
{
    Q_OBJECT
public:
    TavrelButtonDecorator(QAbstractButton *button, int laserIndex);
    ~TavrelButtonDecorator() override;

    // The last state of the optimisation received (0 until the first).
    int lastState() const { return m_lastState; }

public slots:
    void onButtonClicked(bool checked);
    void stateChanged(int state);
    void startCommandResponseReceived(QVariant response, melix::NexalRequestError error);

private:
    // True when the laser holds a scope engine or gets one (the user may free
    // one in the scope-engine dialog); without that dialog in the pool, true.
    bool ensureScopeEngine();
    void executeCommand(melix::NexalCommand *command);

    const QString m_caption;
    QPointer<QAbstractButton> m_button;
    int m_laser;
    QPointer<melix::NexalCommand> m_startCommand;
    QPointer<melix::NexalCommand> m_abortCommand;
    QPointer<melix::NexalIntParameter> m_stateParameter;
    int m_lastState = 0;
};

#endif // LOCKWIZARD_TAVRELBUTTONDECORATOR_H
