#ifndef SIGNALDISPLAY_CBCSCOPEDISPLAY_H
#define SIGNALDISPLAY_CBCSCOPEDISPLAY_H

#include "SignalDisplay/scopechannel.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class MelixPlot;
class ScopeChannelCurve;
class ScopeDataObserver;

namespace melix {
class NexalBoolParameter;
class NexalRealParameter;
} // namespace melix

// The plot of the board scope: up to three channels over time (ms). A
// channel's curve is on the plot only while its enabled parameter is true;
// the x values follow the timescale parameter.
class CbcScopeDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit CbcScopeDisplay(QWidget *parent = nullptr);
    ~CbcScopeDisplay() override;

    MelixPlot *plot() const { return m_plot; }
    ScopeDataObserver *observer() const { return m_observer; }
    // Curve of channel 1 to 3, null for any other number.
    ScopeChannelCurve *channelCurve(int channel) const;
    const AxisData &xValues() const { return m_xValues; }

public slots:
    void onTimescaleChange(double value);
    void onScopeChannelEnabled1(bool enabled);
    void onScopeChannelEnabled2(bool enabled);
    void onScopeChannelEnabled3(bool enabled);

signals:
    void timeScaleChanged(AxisData data);

private:
    void setCurveAttached(ScopeChannelCurve *curve, bool attached);

    MelixPlot *m_plot = nullptr;
    QPointer<melix::NexalBoolParameter> m_channelEnabled1;
    QPointer<melix::NexalBoolParameter> m_channelEnabled2;
    QPointer<melix::NexalBoolParameter> m_channelEnabled3;
    QPointer<melix::NexalRealParameter> m_timescale;
    ScopeDataObserver *m_observer = nullptr;
    AxisData m_xValues;
    std::unique_ptr<ScopeChannelCurve> m_curve1;
    std::unique_ptr<ScopeChannelCurve> m_curve2;
    std::unique_ptr<ScopeChannelCurve> m_curve3;
};

#endif // SIGNALDISPLAY_CBCSCOPEDISPLAY_H
