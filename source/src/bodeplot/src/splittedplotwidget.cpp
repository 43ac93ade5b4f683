/*
 * Passes splitter sizes between the widget's splitter and its listeners, in both directions.
 */
#include "BodePlot/splittedplotwidget.h"

#include <QSplitter>

SplittedPlotWidget::SplittedPlotWidget(QWidget *parent)
    : QWidget(parent)
{
}

SplittedPlotWidget::~SplittedPlotWidget() = default;

void SplittedPlotWidget::setSplitterSizes(QList<int> sizes)
{
    // Blocks this widget's own signals, not the splitter's; restoring the earlier state keeps a
    // caller's block in force.
    const bool wasBlocked = blockSignals(true);
    if (m_splitter)
        m_splitter->setSizes(sizes);
    blockSignals(wasBlocked);
}

void SplittedPlotWidget::splitterMoved(int pos, int index)
{
    Q_UNUSED(pos)
    Q_UNUSED(index)
    if (m_splitter)
        emit splitterSizesChanged(m_splitter->sizes());
}
