#ifndef MOTORCALIBRATION_PRECONDITIONCHECKER_H
#define MOTORCALIBRATION_PRECONDITIONCHECKER_H

#include "MotorCalibration/preconditioncheck.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <vector>

// Reads a list of device parameters and tells whether each has its expected
// value; changes nothing. Asynchronous, on the GUI thread, with a time-out.
class PreconditionChecker : public QObject
{
    Q_OBJECT
public:
    explicit PreconditionChecker(QObject *parent = nullptr);
    ~PreconditionChecker() override;

    // Queries every parameter; finished() follows once, when every value has
    // arrived or the time-out expired (an empty list: at once, before this
    // returns). A run still waiting is abandoned.
    void check(const QVector<PreconditionCheck> &checks, int timeoutMs);
    // The texts of the checks not fulfilled in the last run, in list order (a
    // value that never arrived counts as not fulfilled).
    QStringList failedCheckTexts() const;

signals:
    void finished(bool success);

private slots:
    void _valueArrived(PreconditionCheck &check);
    void _timedout();

private:
    void _dropConnections();

    std::vector<PreconditionCheck> m_checks;
    QList<QMetaObject::Connection> m_connections;
    int m_arrivedCount = 0;
    bool m_allFulfilled = true;
    QTimer m_timer;
    // A run waits for values; finished() is emitted once per run.
    bool m_waiting = false;
};

#endif // MOTORCALIBRATION_PRECONDITIONCHECKER_H
