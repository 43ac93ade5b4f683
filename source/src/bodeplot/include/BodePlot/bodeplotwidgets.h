#ifndef BODEPLOT_BODEPLOTWIDGETS_H
#define BODEPLOT_BODEPLOTWIDGETS_H

#include "BodePlot/axiscurvesplotwidget.h"
#include "BodePlot/bodecurvehandler.h"

#include <MelixNexal/nexalparameter.h>

#include <QColor>
#include <QList>
#include <QPointer>

#include <memory>

class PidFrequencyResponse;

// One PID curve of a BodePlotWidgets: its grid, colour and y axis, the unit
// scales of P, I and D, and the device parameters that define the loop.
struct PidCurveDescription
{
    // Both curves on yLeft when true, on yRight otherwise.
    bool leftAxis = true;
    double minFrequency = 0.0;
    double maxFrequency = 0.0;
    QColor colour;
    double pScale = 1.0;
    double iScale = 1.0;
    double dScale = 1.0;
    // Required.
    QPointer<melix::NexalParameter> pParameter;
    QPointer<melix::NexalParameter> iParameter;
    QPointer<melix::NexalParameter> dParameter;
    // Optional: without it the gain is 1.
    QPointer<melix::NexalParameter> gainParameter;
    // Optional, in Hz: without it the integrator is a pure integrator.
    QPointer<melix::NexalParameter> cutoffParameter;
};

// Computes one PID curve from its parameters: once P, I, D, the gain and the
// cut-off have all arrived, every change recomputes the model and points the
// magnitude and phase curves at its arrays. The bits of arrived(): 1 P, 2 I,
// 4 D, 8 gain, 16 cut-off; the parameters are subscribed at 0 ms.
class _BodePlotWidgetsPidHandler : public BodeCurveHandler
{
    Q_OBJECT
public:
    _BodePlotWidgetsPidHandler(const PidCurveDescription &description, QObject *parent);
    ~_BodePlotWidgetsPidHandler() override;

    const PidFrequencyResponse *model() const { return m_model.get(); }
    const PidCurveDescription &description() const { return m_description; }

public slots:
    void _pSlot(double value);
    void _iSlot(double value);
    void _dSlot(double value);
    void _overallGainSlot(double value);
    void _cutOffSlot(double value);

protected:
    QList<Subscription> subscriptions() const override;
    void recompute() override;

private:
    std::unique_ptr<PidFrequencyResponse> m_model;
    PidCurveDescription m_description;
};

// A Bode plot of PID loops, one handler per described curve.
class BodePlotWidgets : public AxisCurvesPlotWidget<_BodePlotWidgetsPidHandler>
{
    Q_OBJECT
public:
    // prefix names the settings stores ("<prefix>_bodeplot_magnitude" and
    // "<prefix>_bodeplot_phase"); curves holds at least one description and is
    // not kept.
    BodePlotWidgets(QString prefix, QList<PidCurveDescription *> curves,
                    QWidget *parent = nullptr);
    ~BodePlotWidgets() override;
};

#endif // BODEPLOT_BODEPLOTWIDGETS_H
