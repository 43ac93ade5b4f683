#include "MelixPlot/linkedaxisadapter.h"

#include "MelixPlot/melixqwtplotgridadapter.h"

#include <QPointer>
#include <QSettings>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_text.h>

namespace {

// The adapter's own curve, reporting its deletion.
class LinkedCurve : public QwtPlotCurve
{
public:
    LinkedCurve()
        : QwtPlotCurve(QString())
        , alive(std::make_shared<bool>(true))
    {
    }
    ~LinkedCurve() override { *alive = false; }

    std::shared_ptr<bool> alive;
};

} // namespace

LinkedAxisAdapter::LinkedAxisAdapter(QObject *parent)
    : MelixQwtPlotCurveAdapter(new LinkedCurve, parent)
    , m_curveAlive(static_cast<LinkedCurve *>(curve())->alive)
{
    setVisibilityConfigurable(false);
}

LinkedAxisAdapter::~LinkedAxisAdapter()
{
    // Deleting the curve detaches it from its plot. A plot that is going
    // away may have deleted it already with its other items.
    if (*m_curveAlive)
        delete curve();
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
                QwtText title = guardedPlot->axisTitle(yAxis);
                title.setColor(newColor);
                guardedPlot->setAxisTitle(yAxis, title);
            });

    setCurvePen(QPen(color, 0, Qt::SolidLine), false);

    if (settings) {
        setSettings(settings);
        loadSettings();
    }

    QwtText title = plot->axisTitle(yAxis);
    title.setColor(linkedCurve->pen().color());
    plot->setAxisTitle(yAxis, title);
}

void LinkedAxisAdapter::addGrid(QSettings *settings)
{
    QwtPlotCurve *linkedCurve = curve();
    auto *grid = new QwtPlotGrid;
    grid->setMajorPen(QColor(0x86, 0x86, 0x86), 0.5, Qt::SolidLine);
    grid->setMinorPen(QColor(0x55, 0x55, 0x55), 0.5, Qt::DotLine);
    grid->setAxes(linkedCurve->xAxis(), linkedCurve->yAxis());
    grid->attach(linkedCurve->plot());

    auto *gridAdapter = new MelixQwtPlotGridAdapter(grid, nullptr);
    gridAdapter->setSettings(settings);
    gridAdapter->loadSettings();
}
