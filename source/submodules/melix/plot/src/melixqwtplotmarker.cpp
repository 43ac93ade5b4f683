/*
 * Shows a vertical line on a plot with a label listing each visible curve's value nearest to the
 * line. Shift plus left drag drives it: pressing gathers the curve adapters, and each move
 * rebuilds the label from that list and repositions the marker. Showing the marker follows the
 * same two steps, starting from a position remembered at the last hide.
 */
#include "MelixPlot/melixqwtplotmarker.h"

#include "MelixPlot/melixqwtplotadapter.h"
#include "MelixPlot/melixqwtplotcurveadapter.h"
#include "MelixPlot/melixqwtplotmarkeradapter.h"

#include <QPen>

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_picker.h>
#include <qwt_text.h>

#include <cmath>

// Shared by all markers: hiding one at x = 3 makes the next one shown, even on another plot, start
// at x = 3.
QPointF MelixQwtPlotMarker::s_rememberedPosition(0.0, 0.0);

namespace {

// The sample whose x is nearest to x; -1 left of the curve's x range, the
// sample count right of it (and for a curve without samples).
int nearestSampleIndex(const QwtPlotCurve *curve, double x)
{
    const size_t count = curve->dataSize();
    // Must come before the range checks and sample(0), which need at least one sample.
    if (count == 0)
        return 0;
    if (x < curve->minXValue())
        return -1;
    if (x > curve->maxXValue())
        return static_cast<int>(count);
    size_t best = 0;
    double bestDistance = std::abs(curve->sample(0).x() - x);
    // Scans every sample, so x values need not be sorted. On a tie the earlier sample wins: for
    // samples at 1 and 3, x = 2 gives index 0.
    for (size_t i = 1; i < count; ++i) {
        const double distance = std::abs(curve->sample(i).x() - x);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<int>(best);
}

} // namespace

MelixQwtPlotMarker::MelixQwtPlotMarker(MelixQwtPlotAdapter *adapter)
    : QObject(nullptr)
    , m_adapter(adapter)
    , m_plot(adapter->plot())
{
    m_marker->attach(m_plot);
    m_markerAdapter = new MelixQwtPlotMarkerAdapter(this, nullptr);
    m_marker->setLineStyle(QwtPlotMarker::VLine);
    m_marker->setLabel(QwtText());
    m_marker->setLabelAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_marker->setLabelOrientation(Qt::Horizontal);
    m_marker->setLinePen(QPen(QBrush(Qt::red), 0, Qt::DashDotLine));
    m_marker->setXValue(6.283185307179586);
    m_marker->setVisible(false);

    m_picker = new QwtPlotPicker(m_plot->canvas());
    m_picker->setStateMachine(new QwtPickerDragPointMachine);
    m_picker->setRubberBand(QwtPicker::NoRubberBand);
    m_picker->setTrackerPen(QPen(Qt::red));
    m_picker->setRubberBandPen(QPen(QBrush(Qt::red), 0, Qt::DashDotDotLine));
    m_picker->setMousePattern(QVector<QwtEventPattern::MousePattern>{
        QwtEventPattern::MousePattern(Qt::LeftButton, Qt::ShiftModifier)});
    m_picker->setEnabled(true);

    // moved() and replotMarker() are both overloaded; QOverload selects the versions taking plot
    // coordinates.
    connect(m_picker.data(), QOverload<const QPointF &>::of(&QwtPlotPicker::moved), this,
            QOverload<const QPointF &>::of(&MelixQwtPlotMarker::replotMarker));
    // activated(true) arrives when a drag starts, so the curve list is fresh before the first move
    // is handled.
    connect(m_picker.data(), &QwtPicker::activated, this, &MelixQwtPlotMarker::findPlotCurves);
}

MelixQwtPlotMarker::~MelixQwtPlotMarker()
{
    // The picker belongs to the canvas, unless the canvas is already gone;
    // the marker item goes with m_marker.
    delete m_picker.data();
    delete m_markerAdapter;
}

bool MelixQwtPlotMarker::isVisible() const
{
    return m_marker && m_marker->isVisible();
}

// Passing false, as the picker does when a drag ends, leaves the list untouched. Curves added
// later appear only after the next call with true.
void MelixQwtPlotMarker::findPlotCurves(bool curve)
{
    if (!curve)
        return;
    m_curveAdapters.clear();
    const QList<MelixQwtPlotCurveAdapter *> adapters =
        m_adapter->findChildren<MelixQwtPlotCurveAdapter *>();
    for (MelixQwtPlotCurveAdapter *adapter : adapters)
        m_curveAdapters.append(adapter);
}

// Works on the list left by findPlotCurves(), so that must have run first. With no visible curve
// the label is cleared and the marker stays where it was.
void MelixQwtPlotMarker::replotMarker(const QPointF &point)
{
    if (!m_marker)
        return;
    const double x = point.x();
    QString text;
    int index = 0;
    const QwtPlotCurve *lastCurve = nullptr;
    for (const QPointer<MelixQwtPlotCurveAdapter> &adapter : qAsConst(m_curveAdapters)) {
        // The list may outlive its adapters; deleted ones read as null here and are skipped, as
        // are hidden curves.
        if (!adapter || !adapter->isVisible())
            continue;
        text += adapter->name();
        text += QStringLiteral(":    ");
        lastCurve = dynamic_cast<const QwtPlotCurve *>(adapter->plotItem());
        if (lastCurve) {
            index = nearestSampleIndex(lastCurve, x);
            // Outside the curve's x range the index is -1 or the sample count, so the line shows
            // the name without a value.
            if (index >= 0 && static_cast<size_t>(index) < lastCurve->dataSize())
                text += QString::number(lastCurve->sample(static_cast<size_t>(index)).y(), 'f', 6);
        }
        text += QLatin1Char('\n');
    }

    QwtText label(text);
    label.setRenderFlags(Qt::AlignRight);
    if (lastCurve) {
        const int count = static_cast<int>(lastCurve->dataSize());
        // The label goes on the side with more room, judged by the last visible curve alone. With
        // 10 samples, index 4 puts it right of the line and index 5 left; -1 gives right, and an
        // index equal to the count gives left.
        m_marker->setLabelAlignment(index < count / 2.0 ? (Qt::AlignRight | Qt::AlignBottom)
                                                        : (Qt::AlignLeft | Qt::AlignBottom));
        m_marker->setLabel(count > 0 ? label : QwtText());
        m_marker->setXValue(x);
        m_marker->setYValue(point.y());
    } else {
        m_marker->setLabel(QwtText());
    }
    m_plot->replot();
}

// Refreshes the label at the marker's present position, for example after curve data has changed.
void MelixQwtPlotMarker::replotMarker()
{
    if (m_marker)
        replotMarker(m_marker->value());
}

void MelixQwtPlotMarker::showOrHide(bool on)
{
    if (!m_marker)
        return;
    if (on) {
        // The list has to be rebuilt before the label is, since replotMarker() only reads it.
        findPlotCurves(true);
        replotMarker(s_rememberedPosition);
    } else {
        // Hiding saves the position even if the marker was already hidden, replacing the one
        // remembered before.
        s_rememberedPosition = m_marker->value();
    }
    m_marker->setVisible(on);
}

void MelixQwtPlotMarker::setVisible(bool visible)
{
    showOrHide(visible);
}

// Unlike setVisible(), this also switches the picker, so a disabled marker no longer reacts to
// dragging.
void MelixQwtPlotMarker::setEnabled(bool value)
{
    showOrHide(value);
    if (m_picker)
        m_picker->setEnabled(value);
    m_enabled = value;
}
