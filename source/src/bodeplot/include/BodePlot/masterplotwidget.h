#ifndef BODEPLOT_MASTERPLOTWIDGET_H
#define BODEPLOT_MASTERPLOTWIDGET_H

#include "BodePlot/axiscurvesplotwidget.h"
#include "BodePlot/bodecurvehandler.h"

#include <MelixNexal/nexalparameter.h>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <memory>

class MasterFrequencyResponse;

// One lock PID curve of a laser head: its grid, colour and y axis and the
// device parameters of the loop.
struct MasterCurveDescription
{
    // Both curves on yLeft when true, on yRight otherwise.
    bool leftAxis = true;
    double minFrequency = 0.0;
    double maxFrequency = 0.0;
    QColor colour;
    // Required (real).
    QPointer<melix::NexalParameter> pParameter;
    QPointer<melix::NexalParameter> iParameter;
    QPointer<melix::NexalParameter> dParameter;
    // Optional (real): without it the gain is 1.
    QPointer<melix::NexalParameter> gainParameter;
    // Optional, any value that converts to a double (Hz): without it fc = 0.
    QPointer<melix::NexalParameter> cutoffParameter;
    // Optional (integer): the signal number of the PID's output, which gives
    // the magnitude axis its unit.
    QPointer<melix::NexalParameter> outputChannelParameter;
};

// Computes one lock PID curve with the master-loop model once P, I, D, the
// gain and the cut-off have all arrived, and again on every change; labels
// the magnitude axis with the unit of the PID's output channel. The bits of
// arrived(): 1 P, 2 I, 4 D, 8 gain, 16 cut-off.
class _MasterPlotWidgetHandler : public BodeCurveHandler
{
    Q_OBJECT
public:
    // axis: 0 (yLeft) or 1 (yRight), the axis whose magnitude title the
    // output channel labels.
    _MasterPlotWidgetHandler(const MasterCurveDescription &description, int axis,
                             QObject *parent);
    ~_MasterPlotWidgetHandler() override;

    const MasterFrequencyResponse *model() const { return m_model.get(); }
    int axis() const { return m_axis; }

    // The unit appended to a magnitude title for an output channel number.
    static QString magnitudeUnit(int channel);

public slots:
    void _pSlot(double value);
    void _iSlot(double value);
    void _dSlot(double value);
    void _gainSlot(double value);
    void _iCutoffSlot(QVariant value);
    void _outputChannelSlot(int channel);

protected:
    QList<Subscription> subscriptions() const override;
    void recompute() override;

private:
    MasterCurveDescription m_description;
    std::unique_ptr<MasterFrequencyResponse> m_model;
    int m_axis;
};

// The Bode plot of a laser head's lock PIDs.
class MasterPlotWidget : public AxisCurvesPlotWidget<_MasterPlotWidgetHandler>
{
    Q_OBJECT
public:
    // laser numbers the settings stores ("laser<n>_bodeplot_magnitude" and
    // "laser<n>_bodeplot_phase"); curves holds at least one description and
    // is not kept.
    MasterPlotWidget(int laser, QList<MasterCurveDescription *> curves,
                     QWidget *parent = nullptr);
    ~MasterPlotWidget() override;
};

#endif // BODEPLOT_MASTERPLOTWIDGET_H
