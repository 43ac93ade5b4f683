#ifndef MELIXPLOT_LINKEDAXISADAPTER_H
#define MELIXPLOT_LINKEDAXISADAPTER_H

#include "MelixPlot/melixqwtplotcurveadapter.h"

#include "MelixPlot/ownedplotitem.h"

#include <QPointer>

#include <memory>

class QSettings;
class QwtPlot;
class QwtPlotGrid;
class MelixQwtPlotGridAdapter;

// A curve adapter that owns its curve and links it to one y axis of a plot:
// the axis title takes the colour of the curve pen, backed where that colour
// does not read on the plot. Its keys live in the group "left" or "right" of
// the store it is given. Visibility is not configurable.
class LinkedAxisAdapter : public MelixQwtPlotCurveAdapter
{
    Q_OBJECT
public:
    explicit LinkedAxisAdapter(QObject *parent = nullptr);
    ~LinkedAxisAdapter() override;

    // Attaches the curve to (xAxis, yAxis), shows both axes, gives the curve
    // the pen (color, width 0, solid) and loads the settings when given, so a
    // saved pen wins over color.
    void attachToPlot(QwtPlot *plot, int xAxis, int yAxis, const QColor &color, QSettings *settings);
    // A grid on the curve's axes (#868686 solid 0.5 major, #555555 dotted 0.5
    // minor) with its own adapter loading from settings.
    void addGrid(QSettings *settings);

private:
    LinkedAxisAdapter(std::shared_ptr<bool> curveAlive, QObject *parent);

    // Cleared when the curve is deleted, also by a plot that deletes its
    // attached items before this adapter goes.
    std::shared_ptr<bool> m_curveAlive;
    // The grid of addGrid, deleted with this adapter unless its plot deleted
    // it before (plots that turn auto-delete off leave it to us).
    std::unique_ptr<OwnedPlotItem<QwtPlotGrid>> m_grid;
    QPointer<MelixQwtPlotGridAdapter> m_gridAdapter;
};

#endif // MELIXPLOT_LINKEDAXISADAPTER_H
