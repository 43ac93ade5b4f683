#include "MelixPlot/melixplot.h"

#include "MelixPlot/melixqwtlinearscaleengine.h"
#include "MelixPlot/melixqwtplotadapter.h"

#include <QCursor>
#include <QPixmap>

#include <qwt_plot_canvas.h>

// Q_INIT_RESOURCE may not be used inside a namespace or a member function of
// a class in a namespace; a free function keeps it at the global scope.
static void initMelixPlotResources()
{
    Q_INIT_RESOURCE(melixplot);
}

MelixPlot::MelixPlot(QWidget *parent)
    : QwtPlot(parent)
{
    initMelixPlotResources();

    setAxisScaleEngine(QwtPlot::yLeft, new MelixQwtLinearScaleEngine);
    setAxisScaleEngine(QwtPlot::yRight, new MelixQwtLinearScaleEngine);

    m_plotAdapter = new MelixQwtPlotAdapter(this);
    m_plotAdapter->createInteractionTools();
    m_plotAdapter->resetAxisScaleModes();
    m_plotAdapter->setupContextMenu(0);

    canvas()->setCursor(QCursor(QPixmap(QStringLiteral(":/cross_cursor_white.png")), -1, -1));
}

MelixPlot::~MelixPlot()
{
    // The plot's adapters, their interaction tools and plot items go while
    // the plot is whole: they watch its canvas and detach their items from
    // it, which must not happen while QwtPlot's own destructor runs.
    const QList<MelixQwtPlotAdapter *> adapters =
        findChildren<MelixQwtPlotAdapter *>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(adapters);
}

MelixQwtPlotAdapter *MelixPlot::plotAdapter() const
{
    return m_plotAdapter;
}

void MelixPlot::setPlotAdapter(MelixQwtPlotAdapter *adapter)
{
    m_plotAdapter = adapter;
}
