#ifndef BODEPLOT_ZORFPLOTWIDGET_H
#define BODEPLOT_ZORFPLOTWIDGET_H

#include "BodePlot/bodecurvehandler.h"
#include "BodePlot/bodeplotpairwidget.h"

#include <MelixNexal/nexalparameter.h>

#include <QColor>
#include <QPointer>

#include <memory>

class ZorfFrequencyResponse;

// The curve of one Zorf unit: its grid and colour and the twelve device
// parameters of the filter, all required.
struct ZorfCurveDescription
{
    double minFrequency = 0.0;
    double maxFrequency = 0.0;
    QColor colour;
    // Capacitor numbers of the stages (integer).
    QPointer<melix::NexalParameter> i1Parameter;
    QPointer<melix::NexalParameter> i2Parameter;
    QPointer<melix::NexalParameter> i3Parameter;
    QPointer<melix::NexalParameter> d1Parameter;
    QPointer<melix::NexalParameter> d2Parameter;
    // Stage switches (boolean).
    QPointer<melix::NexalParameter> i1EnabledParameter;
    QPointer<melix::NexalParameter> i2EnabledParameter;
    QPointer<melix::NexalParameter> i3EnabledParameter;
    QPointer<melix::NexalParameter> d1EnabledParameter;
    QPointer<melix::NexalParameter> d2EnabledParameter;
    // Input gain setting (integer, 0 switches the input stage off).
    QPointer<melix::NexalParameter> inputGainParameter;
    // Main gain in dB (real).
    QPointer<melix::NexalParameter> mainGainParameter;
};

// Computes a Zorf unit's curve once all twelve inputs have arrived, and
// again on every change. The bits of arrived() are complete at 4095 (I1 1
// ... main gain 2048); the parameters are subscribed at 100 ms.
class _ZorfPlotWidgetHandler : public BodeCurveHandler
{
    Q_OBJECT
public:
    _ZorfPlotWidgetHandler(const ZorfCurveDescription &description, QObject *parent);
    ~_ZorfPlotWidgetHandler() override;

    const ZorfFrequencyResponse *model() const { return m_model.get(); }

public slots:
    void _I1Slot(int value);
    void _I2Slot(int value);
    void _I3Slot(int value);
    void _D1Slot(int value);
    void _D2Slot(int value);
    void _I1EnabledSlot(bool value);
    void _I2EnabledSlot(bool value);
    void _I3EnabledSlot(bool value);
    void _D1EnabledSlot(bool value);
    void _D2EnabledSlot(bool value);
    void _InputGainSlot(int value);
    void _MainGainSlot(double value);

protected:
    QList<Subscription> subscriptions() const override;
    void recompute() override;

private:
    ZorfCurveDescription m_description;
    std::unique_ptr<ZorfFrequencyResponse> m_model;
};

// The Bode plot of one Zorf unit: a single curve on the left axes.
class ZorfPlotWidget : public BodePlotPairWidget
{
    Q_OBJECT
public:
    // unit numbers the settings stores ("zorf<unit>_bodeplot_magnitude" and
    // "zorf<unit>_bodeplot_phase").
    ZorfPlotWidget(int unit, ZorfCurveDescription description, QWidget *parent = nullptr);
    ~ZorfPlotWidget() override;

    _ZorfPlotWidgetHandler *handler() const { return m_handler; }

    // prefix + "Main - Magnitude (dB)" and prefix + "Main - Phase (°)" on the
    // left axes, the curves prefix + "Main - Magnitude" and "Main - Phase".
    void setLeftAxisTitles(const QString &prefix);

    // Two entries: the left axis titles of both plots.
    QMap<QListWidgetItem *, QwtPlotCurve *> exportEntries() const override;

protected:
    void setHandlersSubscribed(bool subscribed) override;

private:
    _ZorfPlotWidgetHandler *m_handler = nullptr;
};

#endif // BODEPLOT_ZORFPLOTWIDGET_H
