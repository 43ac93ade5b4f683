#ifndef SMC_CURVEDATAOBSERVER_H
#define SMC_CURVEDATAOBSERVER_H

#include "Smc/axisdata.h"

#include <QByteArray>
#include <QObject>

// Pairs the x and the y record of one curve: a new x record is only stored,
// a new y record is stored and announced together with the latest x record.
class CurveDataObserver : public QObject
{
    Q_OBJECT
public:
    explicit CurveDataObserver(QObject *parent = nullptr);
    ~CurveDataObserver() override;

    const AxisData &xAxis() const { return m_xAxis; }
    const AxisData &yAxis() const { return m_yAxis; }

public slots:
    void updateDataAxisX(const QByteArray &data);
    void updateDataAxisY(const QByteArray &data);
    void clear();

signals:
    void curveDataAvailable(const AxisData &xAxis, const AxisData &yAxis);

private:
    AxisData m_xAxis;
    AxisData m_yAxis;
};

#endif // SMC_CURVEDATAOBSERVER_H
