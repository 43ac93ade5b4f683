#ifndef MELIXPLOT_MELIXQWTPIECEWISEDYNAMICPLOTCURVE_H
#define MELIXPLOT_MELIXQWTPIECEWISEDYNAMICPLOTCURVE_H

#include "MelixPlot/invalidsampleranges.h"
#include "MelixPlot/melixqwtdynamicplotcurve.h"
#include "MelixPlot/sampleextremespyramid.h"

// A dynamic curve that records which samples are invalid and draws and
// bounds only the runs of valid samples: an invalid sample is a gap and never
// widens an auto-scaled axis. Subclasses say what is invalid.
//
// Beside the samples it keeps their extremes in blocks (a min/max pyramid),
// so that bounding and drawing a long curve cost about as much as a short
// one: the bounds come from the blocks, and a run much denser than the pixels
// it spans is drawn from the extremes of the blocks in each pixel column.
class MelixQwtPiecewiseDynamicPlotCurve : public MelixQwtDynamicPlotCurve
{
public:
    MelixQwtPiecewiseDynamicPlotCurve(int capacity, const QString &title = QString());
    ~MelixQwtPiecewiseDynamicPlotCurve() override;

    QRectF boundingRect() const override;
    void drawSeries(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                    const QRectF &canvasRect, int from, int to) const override;

    void clearSamples() override;
    bool setCapacity(int capacity) override;
    void appendSampleUnchecked(double x, double y) override;

    virtual bool isSampleValid(double x, double y) const = 0;

    const InvalidSampleRanges &invalidSampleRanges() const;

protected:
    // A run much denser than the pixels it spans is drawn through the first,
    // lowest, highest and last point of each pixel column: the same pixels
    // at a cost that follows the width of the plot, not the samples.
    void drawLines(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                   const QRectF &canvasRect, int from, int to) const override;

private:
    // The number in the pyramid of the oldest held sample.
    qint64 oldestNumber() const;

    // Iterating needs a cursor; drawing and bounding are const in Qwt.
    mutable InvalidSampleRanges m_invalid;
    SampleExtremesPyramid m_extremes;
};

#endif // MELIXPLOT_MELIXQWTPIECEWISEDYNAMICPLOTCURVE_H
