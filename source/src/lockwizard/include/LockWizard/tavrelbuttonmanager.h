#ifndef LOCKWIZARD_TAVRELBUTTONMANAGER_H
#define LOCKWIZARD_TAVRELBUTTONMANAGER_H

#include <QObject>
#include <QString>

class QAbstractButton;

// The start/abort button of an automatic procedure of the device (a command
// button switched between the start and the abort command by a state
// parameter). This version does not follow the procedure yet: it leaves the
// button as it is and records that the procedure's button is not available.
class TavrelbuttonManager : public QObject
{
    Q_OBJECT
public:
    TavrelbuttonManager(QAbstractButton *button, const QString &startCommand, const QString &abortCommand,
                        const QString &stateParameter, const QString &caption);
    ~TavrelbuttonManager() override;
};

#endif // LOCKWIZARD_TAVRELBUTTONMANAGER_H
