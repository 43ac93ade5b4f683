#ifndef SIGNALDISPLAY_SCOPECHANNELCURVE_H
#define SIGNALDISPLAY_SCOPECHANNELCURVE_H

#include "SignalDisplay/scopechannel.h"

#include <QColor>
#include <QObject>
#include <QPointer>

class MelixQwtPlotCurveAdapter;
class QwtPlotCurve;

// The curve of one board-scope channel (1 to 3): its y values come from the
// channel's data blocks, its x values from the timescale. Whether it is on the
// plot follows the channel's enabled parameter, not the plot configuration.
class ScopeChannelCurve : public QObject
{
    Q_OBJECT
public:
    ScopeChannelCurve(int channel, const QColor &color, QObject *parent = nullptr);
    // Deletes the adapter, detaches the curve and deletes it.
    ~ScopeChannelCurve() override;

    QwtPlotCurve *curve() const { return m_curve; }
    MelixQwtPlotCurveAdapter *adapter() const;
    int channel() const { return m_channel; }
    const AxisData &xData() const { return m_xData; }

public slots:
    void updateYAxisData(ScopeChannel channel);
    void updateXAxisData(AxisData data);

private:
    QwtPlotCurve *m_curve = nullptr;
    QPointer<MelixQwtPlotCurveAdapter> m_adapter;
    int m_channel;
    AxisData m_xData;
};

#endif // SIGNALDISPLAY_SCOPECHANNELCURVE_H
