#ifndef LOCKWIZARD_TAVRELBUTTONMANAGER_H
#define LOCKWIZARD_TAVRELBUTTONMANAGER_H

#include <MelixNexal/nexalrequesterror.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QAbstractButton;

namespace melix {
class NexalIntParameter;
} // namespace melix

// The start/abort button of an automatic procedure of the device whose button
// is itself bound to a command by name (a command button): by the procedure's
// state parameter (0 idle, 1 running, 2 aborting) it switches the button's
// bound command between the start and the abort command and sets its text,
// enabled and checked state. The button's text and command are set only when
// the first state value arrives. The device objects are looked up in device
// system 0 of the process's resource pool.
//
// Created without parent; its creator owns it. The button is not owned.
class TavrelbuttonManager : public QObject
{
    Q_OBJECT
public:
    // The full paths of the start and abort commands and of the state parameter.
    TavrelbuttonManager(QAbstractButton *button, const QString &startCommand, const QString &abortCommand,
                        const QString &stateParameter, const QString &caption);
    // The paths prefix + ":start", prefix + ":abort" and prefix + ":state".
    TavrelbuttonManager(QAbstractButton *button, const QString &prefix, const QString &caption);
    ~TavrelbuttonManager() override;

    int lastState() const { return m_lastState; }

public slots:
    void _slot_TavrelStateChanged(int state);
    void _slot_TavrelstartResponseReceived(QVariant response, melix::NexalRequestError error);

private:
    QPointer<QAbstractButton> m_button;
    QPointer<melix::NexalIntParameter> m_stateParameter;
    QString m_caption;
    QString m_startCommandName;
    QString m_abortCommandName;
    int m_lastState = 0;
};

#endif // LOCKWIZARD_TAVRELBUTTONMANAGER_H
