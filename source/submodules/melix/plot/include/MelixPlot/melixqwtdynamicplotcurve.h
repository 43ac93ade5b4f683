#ifndef MELIXPLOT_MELIXQWTDYNAMICPLOTCURVE_H
#define MELIXPLOT_MELIXQWTDYNAMICPLOTCURVE_H

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <memory>

class SampleRingBuffer;

// The x view of a dynamic curve: mode 0 all samples, 1 the latest span of
// width, 2 the fixed interval [min, max].
struct DynamicCurveViewRange
{
    int mode = 0;
    int axis = QwtPlot::xBottom;
    double width = 0.0;
    double min = 0.0;
    double max = 0.0;
};

// A curve that grows one sample at a time (x only increasing) and keeps the
// newest samples up to its capacity. Samples live in two ring buffers (x and
// y) whose held values are always contiguous; Qwt gets raw pointers to the
// part of them that can be visible in the x view (plus one sample on each
// side), so nothing is copied and drawing stays proportional to the view.
class MelixQwtDynamicPlotCurve : public QwtPlotCurve
{
public:
    MelixQwtDynamicPlotCurve(int capacity, const QString &title = QString());
    ~MelixQwtDynamicPlotCurve() override;

    // Appends unless x is not after the newest x (an ordered comparison: a
    // NaN on either side is accepted). Returns whether it was appended.
    virtual bool appendSample(double x, double y);
    // Drops all samples; the capacity and the x view stay.
    virtual void clearSamples();
    // Keeps the newest samples that fit; false (and the old buffers with
    // their samples) when the memory runs out.
    virtual bool setCapacity(int capacity);
    // Appends without the order test.
    virtual void appendSampleUnchecked(double x, double y);

    int capacity() const;
    // The number of samples held.
    int sampleCount() const;

    // For the x axes (2, 3) only: follow that axis and show the newest span
    // of the given width (0: all samples).
    void setAxisScaleLatest(int axis, double width);
    // For the x axes (2, 3) only: show the fixed interval [min, max].
    void setAxisScale(int axis, double min, double max);
    DynamicCurveViewRange viewRange() const;

    // The newest x, or 0 with ok false when there is none.
    double lastX(bool *ok = nullptr) const;

protected:
    // Position of the first shown sample counted from the oldest held one.
    int windowOffset() const;
    // The held samples, oldest first (sampleCount() of each).
    const double *heldX() const;
    const double *heldY() const;
    void updateRawSamples();

private:
    int findNearestSample(int hint, double value) const;
    void setEmptySeries();

    std::unique_ptr<SampleRingBuffer> m_x;
    std::unique_ptr<SampleRingBuffer> m_y;
    int m_capacity;
    double m_width = 0.0;
    double m_min;
    double m_max;
    int m_axis = QwtPlot::xBottom;
    // The shown window as indices into the buffers' storage.
    int m_windowStart = 0;
    int m_windowCount = 0;
};

#endif // MELIXPLOT_MELIXQWTDYNAMICPLOTCURVE_H
