#ifndef MELIXPLOT_PARAMETEROVERTIMEHANDLER_H
#define MELIXPLOT_PARAMETEROVERTIMEHANDLER_H

#include "MelixNexal/nexalrequesterror.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>

namespace melix {
class NexalParameter;
}
class MelixQwtDynamicPlotCurve;

// Ties one device parameter to one dynamic curve. While active it keeps the
// parameter subscribed and remembers the latest value that arrived; each
// sampling tick appends (now, latest value) to the curve, or a gap (a NaN y)
// while an error is pending or before any value arrived. Owns its curve.
class ParameterOverTimeHandler : public QObject
{
    Q_OBJECT
public:
    // A handler on a new NaN/Inf-excluding curve of the given capacity,
    // titled with title, or with the parameter's full name for a null title.
    // The curve is attached to no plot.
    static ParameterOverTimeHandler *createWithCurve(melix::NexalParameter *parameter,
                                                     int capacity, const QString &title);
    ~ParameterOverTimeHandler() override;

    // The subscription interval becomes float(ms) x 0.2, truncated.
    void setInterval(int samplingIntervalMs);
    void setActive(bool active);
    bool isActive() const;
    // Writes one sample at now; true when it was a value, false for a gap or
    // nothing (inactive).
    bool sampleTick(const QDateTime &now);

    MelixQwtDynamicPlotCurve *curve() const;
    melix::NexalParameter *parameter() const;
    int subscriptionIntervalMs() const;

    // The y of a gap sample.
    static double errorValue();

private slots:
    void _parameterValueChanged(QVariant value, QDateTime timestamp,
                                melix::NexalRequestError error);

private:
    ParameterOverTimeHandler(melix::NexalParameter *parameter, MelixQwtDynamicPlotCurve *curve);
    void subscribe();
    void writeSample(double x, double y);

    MelixQwtDynamicPlotCurve *m_curve;
    QPointer<melix::NexalParameter> m_parameter;
    int m_subscriptionIntervalMs = 200;
    float m_subscriptionFactor = 0.2f;
    double m_subscriptionThreshold = 0.0;
    bool m_active = false;
    double m_lastValue = 0.0;
    QDateTime m_lastArrival;
    bool m_errorPending = false;
    double m_errorValue;
};

#endif // MELIXPLOT_PARAMETEROVERTIMEHANDLER_H
