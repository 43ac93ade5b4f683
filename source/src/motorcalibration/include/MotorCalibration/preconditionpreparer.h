#ifndef MOTORCALIBRATION_PRECONDITIONPREPARER_H
#define MOTORCALIBRATION_PRECONDITIONPREPARER_H

#include "MotorCalibration/preconditionsetup.h"

#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QVector>

#include <vector>

// Gives device parameters wanted values, remembers what it replaced and writes
// that back when asked. Asynchronous, on the GUI thread, with a time-out.
class PreconditionPreparer : public QObject
{
    Q_OBJECT
public:
    explicit PreconditionPreparer(QObject *parent = nullptr);
    ~PreconditionPreparer() override;

    // Reads every parameter and writes the target where it differs;
    // preparationFinished() follows once, when every setup is settled or the
    // time-out expired (an empty list: at once). A run still waiting is
    // abandoned.
    void prepare(const QVector<PreconditionSetup> &setups, int timeoutMs);
    // Writes the replaced values back to the parameters the preparation
    // changed. With timeoutMs 0 nothing is awaited or reported; otherwise
    // restaurationFinished() follows when every value written back has
    // arrived, a write failed, or the time-out expired.
    void restore(int timeoutMs);

signals:
    void preparationFinished(bool success);
    void restaurationFinished(bool success);

private slots:
    void _valueChanged(PreconditionSetup &setup, QVariant new_value, melix::NexalRequestError err,
                       melix::NexalParameterRequestType request_type);
    void _timedout();

private:
    void _connectSetups();
    void _dropConnections();
    void _prepareAnswer(PreconditionSetup &setup, std::size_t index, const QVariant &value,
                        const melix::NexalRequestError &err,
                        melix::NexalParameterRequestType request_type);
    void _restoreAnswer(PreconditionSetup &setup, std::size_t index, const QVariant &value,
                        const melix::NexalRequestError &err,
                        melix::NexalParameterRequestType request_type);
    // Counts the setup as settled in the present run, once.
    void _settle(std::size_t index);
    // Ends the present run when every awaited setup is settled.
    void _finishIfComplete();

    std::vector<PreconditionSetup> m_setups;
    QList<QMetaObject::Connection> m_connections;
    // Setups settled in the present run, each counted once.
    QVector<bool> m_settled;
    int m_preparedCount = 0;
    int m_restoredCount = 0;
    int m_restoreExpected = 0;
    bool m_prepareOk = true;
    bool m_restoreOk = true;
    QTimer m_timer;
    bool m_preparing = false;
    // A run waits for answers; its outcome is emitted once.
    bool m_waiting = false;
};

#endif // MOTORCALIBRATION_PRECONDITIONPREPARER_H
