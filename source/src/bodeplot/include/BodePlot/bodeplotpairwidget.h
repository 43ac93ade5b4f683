#ifndef BODEPLOT_BODEPLOTPAIRWIDGET_H
#define BODEPLOT_BODEPLOTPAIRWIDGET_H

#include "BodePlot/splittedplotwidget.h"

#include <QColor>
#include <QMap>
#include <QString>

class BodeCurveHandler;
class LinkedAxisAdapter;
class MelixPlot;
class QAction;
class QListWidgetItem;
class QwtPlot;
class QwtPlotCurve;

namespace melix {
class MelixSettings;
}

// The plot pair shared by the Bode widgets: magnitude (dB) above phase
// (degrees) in a vertical splitter, both over a logarithmic frequency axis,
// each with its own plot adapter and per-user settings store, with the
// y axes of both plots kept at one width and the action "Export Data" in
// both canvas menus. The subclass makes its curve handlers between
// buildPlotPair and finishPlotPair; the handlers subscribe their parameters
// only while the widget is shown.
class BodePlotPairWidget : public SplittedPlotWidget
{
    Q_OBJECT
public:
    ~BodePlotPairWidget() override;

    MelixPlot *magnitudePlot() const { return m_magnitudePlot; }
    MelixPlot *phasePlot() const { return m_phasePlot; }
    melix::MelixSettings *magnitudeSettings() const { return m_magnitudeSettings; }
    melix::MelixSettings *phaseSettings() const { return m_phaseSettings; }
    QAction *exportAction() const { return m_exportAction; }

    // prefix + "Frequency (Hz)" in the colour as the x title of both plots; a
    // non-empty prefix is followed by one space.
    void setFrequencyAxisTitle(QString prefix, QColor colour);

    // The entries the export dialog lists, each standing for one curve, all
    // ticked; the caller deletes the items.
    virtual QMap<QListWidgetItem *, QwtPlotCurve *> exportEntries() const = 0;

public slots:
    // Runs the curve-export dialog modally on exportEntries().
    void exportData();

protected:
    explicit BodePlotPairWidget(QWidget *parent);

    // Layout, splitter, export action, the magnitude and the phase plot with
    // their stores, and the two axis aligners.
    void buildPlotPair(const QString &magnitudeStoreName, const QString &phaseStoreName);
    // After the handlers exist: subscribe when already visible, auto-replot
    // on, and the splitter's moves announced.
    void finishPlotPair();

    virtual void setHandlersSubscribed(bool subscribed) = 0;

    // The handler's magnitude and phase curves on the y axis of their plots,
    // in the colour, their looks kept in the plots' stores.
    void attachCurves(BodeCurveHandler *handler, int yAxis, const QColor &colour);
    // The grids of both plots, kept by the handler's adapters; none without a
    // handler.
    void addGrids(BodeCurveHandler *handler);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    // A non-empty prefix followed by one space.
    static QString spacedPrefix(const QString &prefix);
    // Replaces the text of an axis title, keeping its other attributes and
    // adding word wrapping.
    static void setAxisTitleText(QwtPlot *plot, int axis, const QString &text);
    // The four entries of a widget with curves on both y axes: one item per
    // y axis title of each plot; each curve stands on the item of its axis on
    // its plot, a later curve replacing an earlier one. Items that stand for
    // no curve are deleted.
    QMap<QListWidgetItem *, QwtPlotCurve *>
    axisEntries(const QList<QPair<LinkedAxisAdapter *, LinkedAxisAdapter *>> &curvePairs) const;

private:
    MelixPlot *createPlot(const QString &storeName, melix::MelixSettings **settings);

    MelixPlot *m_phasePlot = nullptr;
    MelixPlot *m_magnitudePlot = nullptr;
    melix::MelixSettings *m_phaseSettings = nullptr;
    melix::MelixSettings *m_magnitudeSettings = nullptr;
    QAction *m_exportAction = nullptr;
};

#endif // BODEPLOT_BODEPLOTPAIRWIDGET_H
