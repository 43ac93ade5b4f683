#ifndef BODEPLOT_AXISCURVESPLOTWIDGET_H
#define BODEPLOT_AXISCURVESPLOTWIDGET_H

#include "BodePlot/bodeplotpairwidget.h"

#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

// A Bode plot pair of loops whose curves stand on the left or the right y
// axis, one handler (a BodeCurveHandler) per loop. The subclass makes the
// handlers between buildPlotPair and finishPlotPair and adds each with
// addHandler. The subclass declares
// Q_OBJECT; this template does not, as moc does not read templates.
template <class Handler>
class AxisCurvesPlotWidget : public BodePlotPairWidget
{
public:
    QList<Handler *> handlers() const { return m_handlers; }

    void setLeftAxisTitles(const QString &prefix) { setAxisTitles(prefix, QwtPlot::yLeft); }
    void setRightAxisTitles(const QString &prefix) { setAxisTitles(prefix, QwtPlot::yRight); }

    // prefix + "Magnitude (dB)" and prefix + "Phase (°)" as the titles of the
    // axis on both plots (one space after a non-empty prefix), and
    // prefix + "Magnitude" / "Phase" as the titles of the curves on it.
    void setAxisTitles(QString prefix, int axis)
    {
        prefix = spacedPrefix(prefix);
        setAxisTitleText(magnitudePlot(), axis, prefix + QStringLiteral("Magnitude (dB)"));
        setAxisTitleText(phasePlot(), axis, prefix + QStringLiteral("Phase (°)"));
        for (Handler *handler : m_handlers) {
            QwtPlotCurve *magnitudeCurve = handler->magnitudeAdapter()->curve();
            if (magnitudeCurve->yAxis() == axis)
                magnitudeCurve->setTitle(prefix + QStringLiteral("Magnitude"));
            QwtPlotCurve *phaseCurve = handler->phaseAdapter()->curve();
            if (phaseCurve->yAxis() == axis)
                phaseCurve->setTitle(prefix + QStringLiteral("Phase"));
        }
    }

    QMap<QListWidgetItem *, QwtPlotCurve *> exportEntries() const override
    {
        QList<QPair<LinkedAxisAdapter *, LinkedAxisAdapter *>> pairs;
        for (Handler *handler : m_handlers)
            pairs.append(qMakePair(handler->magnitudeAdapter(), handler->phaseAdapter()));
        return axisEntries(pairs);
    }

protected:
    explicit AxisCurvesPlotWidget(QWidget *parent)
        : BodePlotPairWidget(parent)
    {
    }

    // The handler's curves on the left or the right y axis of both plots.
    void addHandler(Handler *handler, bool leftAxis, const QColor &colour)
    {
        m_handlers.append(handler);
        attachCurves(handler, leftAxis ? QwtPlot::yLeft : QwtPlot::yRight, colour);
    }

    void setHandlersSubscribed(bool subscribed) override
    {
        for (Handler *handler : m_handlers)
            handler->setSubscribed(subscribed);
    }

private:
    QList<Handler *> m_handlers;
};

#endif // BODEPLOT_AXISCURVESPLOTWIDGET_H
