/*
 * Wraps a curve and an optional grid that belong to one pair of plot axes, and keeps the Y axis
 * title in the colour of the curve. attachToPlot comes first, because addGrid reads the plot and
 * the axes from the attached curve. The adapter owns the curve, the grid and the grid's adapter.
 */
#include "MelixPlot/linkedaxisadapter.h"

#include "MelixPlot/melixqwtplotgridadapter.h"
#include "MelixPlot/readableaxistitle.h"

#include <QPointer>
#include <QSettings>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_text.h>

// The base class needs the curve before any member exists, so the shared flag is made here and
// passed on as an argument.
LinkedAxisAdapter::LinkedAxisAdapter(QObject *parent)
    : LinkedAxisAdapter(std::make_shared<bool>(), parent)
{
}

// The curve takes its copy of the flag before the member initializer moves it; the base is always
// initialized first.
LinkedAxisAdapter::LinkedAxisAdapter(std::shared_ptr<bool> curveAlive, QObject *parent)
    : MelixQwtPlotCurveAdapter(new GuardedPlotItem<QwtPlotCurve>(curveAlive, QString()), parent)
    , m_curveAlive(std::move(curveAlive))
{
    setVisibilityConfigurable(false);
}

LinkedAxisAdapter::~LinkedAxisAdapter()
{
    // Deleting the curve detaches it from its plot. A plot that is going
    // away may have deleted it already with its other items.
    if (*m_curveAlive)
        delete curve();
    // The grid's adapter goes before the grid it points to.
    delete m_gridAdapter.data();
}

void LinkedAxisAdapter::attachToPlot(QwtPlot *plot, int xAxis, int yAxis, const QColor &color,
                                     QSettings *settings)
{
    QwtPlotCurve *linkedCurve = curve();
    linkedCurve->attach(plot);
    if (!parent())
        attachToPlotAdapter();

    linkedCurve->setAxes(xAxis, yAxis);
    plot->enableAxis(xAxis, true);
    plot->enableAxis(yAxis, true);

    setSettingsGroup(yAxis != 0 ? QStringLiteral("right") : QStringLiteral("left"));

    // The context object ends the connection with the plot.
    QPointer<QwtPlot> guardedPlot(plot);
    connect(this, &MelixQwtPlotCurveAdapter::curveLineColorChanged, plot,
            [guardedPlot, yAxis](const QColor &newColor) {
                if (!guardedPlot)
                    return;
                melix::setAxisTitleColor(guardedPlot, yAxis, newColor);
            });

    // The given colour is set before the settings are loaded, so stored values can replace it. The
    // title colour is therefore read back from the pen at the end.
    setCurvePen(QPen(color, 0, Qt::SolidLine), false);

    if (settings) {
        setSettings(settings);
        loadSettings();
    }

    melix::setAxisTitleColor(plot, yAxis, linkedCurve->pen().color());
}

void LinkedAxisAdapter::addGrid(QSettings *settings)
{
    QwtPlotCurve *linkedCurve = curve();
    // The old grid adapter must go before the assignment to m_grid destroys the grid it points to.
    delete m_gridAdapter.data();
    m_grid = std::make_unique<OwnedPlotItem<QwtPlotGrid>>();
    QwtPlotGrid *grid = m_grid->get();
    grid->setMajorPen(QColor(0x86, 0x86, 0x86), 0.5, Qt::SolidLine);
    grid->setMinorPen(QColor(0x55, 0x55, 0x55), 0.5, Qt::DotLine);
    grid->setAxes(linkedCurve->xAxis(), linkedCurve->yAxis());
    grid->attach(linkedCurve->plot());

    m_gridAdapter = new MelixQwtPlotGridAdapter(grid, nullptr);
    m_gridAdapter->setSettings(settings);
    m_gridAdapter->loadSettings();
}
