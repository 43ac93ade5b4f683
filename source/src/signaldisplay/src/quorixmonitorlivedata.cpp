// The signal monitor's live data path: the tagged data blocks of the scope,
// the candidates and the background trace into the curves, and the names,
// units, colours and signals of the channels.

#include "SignalDisplay/quorixmonitor.h"

#include "SignalDisplay/backgroundtrace.h"
#include "SignalDisplay/binarydatablock.h"
#include "SignalDisplay/binarydatablockdispatch.h"
#include "SignalDisplay/quorixcandidateslockhandlerplotitem.h"
#include "SignalDisplay/signaldisplaydataexport.h"

#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtsmoothautoscaleengine.h>
#include <MelixPlot/readableaxistitle.h>

#include <QPixmap>

#include <qwt_plot_curve.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_scale_div.h>
#include <qwt_text.h>

namespace {

using Config = QuorixMonitorConfiguration;

} // namespace

// Gives the start index and length of the first unbroken run of samples within the two limits,
// both limits included. For x = 0, 1, 2, 3, 4 and limits 1.5 to 3 the result is (2, 2). The scan
// stops at the first sample outside, so a later run is left out: 5, 1, 2, 6, 2 with limits 1 to 3
// gives (1, 2). With no sample inside, or no samples at all, the result is (0, 0).
QPair<int, int> QuorixMonitor::visibleSampleRange(const QVector<double> &x, double lower, double upper)
{
    const auto inside = [lower, upper](double value) { return lower <= value && value <= upper; };
    for (int first = 0; first < x.size(); ++first) {
        if (!inside(x.at(first)))
            continue;
        int count = 1;
        while (first + count < x.size() && inside(x.at(first + count)))
            ++count;
        return qMakePair(first, count);
    }
    return qMakePair(0, 0);
}

// Takes the limits from the scale the bottom axis has now, so the result changes with each zoom or
// pan and must not be kept.
QPair<int, int> QuorixMonitor::visibleSampleRange() const
{
    const QwtScaleDiv div = plot()->axisScaleDiv(QwtPlot::xBottom);
    return visibleSampleRange(m_xValues, div.lowerBound(), div.upperBound());
}

// Judges by the title of the item's y axis, not by its samples. updateAxisTitles puts the unit
// behind the name, so a channel named "(None)" with unit "V" reads "(None) (V)"; hence the test on
// the start only. An item that is null or not attached has no signal.
bool QuorixMonitor::curveHasSignal(QwtPlotItem *item)
{
    if (!item || !item->plot())
        return false;
    const QString axisTitle = item->plot()->axisTitle(item->yAxis()).text();
    return !axisTitle.startsWith(QStringLiteral("(None)"));
}

// ---- Scope data, candidates and the background trace ----

void QuorixMonitor::scopeDataChanged(const QByteArray &value)
{
    // While held, values are dropped: nothing is shown.
    if (m_hold)
        return;
    // Comes before the autosave, so that the buffers and curves already hold this value when the
    // file is written.
    updateFromDataBlocks(value);
    if (m_signalDisplayExport)
        m_signalDisplayExport->writeAutosaveFile();
}

void QuorixMonitor::candidatesChanged(const QByteArray &value)
{
    // Must stay ahead of the clearing below: while held, the candidates on show are kept.
    if (m_hold)
        return;
    // A value without candidates leaves none.
    if (m_candidatesItem) {
        m_candidatesItem->clearCandidates();
        m_candidatesItem->itemChanged();
    }
    updateFromDataBlocks(value);
}

// Sorts the blocks of one value into the member buffers by their type and then redraws once. A
// type that is absent from the value leaves its buffer as it was, so x and channel samples may
// come from different values; refreshCurves checks the lengths for that reason.
void QuorixMonitor::updateFromDataBlocks(const QByteArray &value)
{
    using namespace SignalDisplay;
    QwtPlot *thePlot = plot();
    // With auto replot on, each setSamples would redraw the plot. The former state is put back at
    // the end, so a return added in between would leave the plot switched off.
    const bool autoReplot = thePlot->autoReplot();
    thePlot->setAutoReplot(false);
    // The item repaints once with the curves, not once per block.
    const bool itemReplots = m_candidatesItem && m_candidatesItem->replotImmediately();
    if (m_candidatesItem)
        m_candidatesItem->setReplotImmediately(false);

    BinaryDataBlockHandlerTable handlers;
    // Each handler keeps a pointer to a member buffer. The table lives only for this call, so the
    // pointers cannot outlast the buffers.
    const auto floats = [&handlers](int type, QVector<double> *target) {
        handlers[type] = [target](const BinaryDataBlock &block) { assignFloatArray(block, *target); };
    };
    floats(BlockTypeX, &m_xValues);
    floats(BlockTypeChannel1, &m_channel1Values);
    floats(BlockTypeChannel2, &m_channel2Values);
    floats(BlockTypeChannel1Lower, &m_channel1Lower);
    floats(BlockTypeChannel1Upper, &m_channel1Upper);
    floats(BlockTypeChannel2Lower, &m_channel2Lower);
    floats(BlockTypeChannel2Upper, &m_channel2Upper);
    // Without a candidates item these three block types simply get no handler.
    if (QuorixCandidatesLockHandlerPlotItem *item = m_candidatesItem) {
        using Item = QuorixCandidatesLockHandlerPlotItem;
        handlers[BlockTypeLockPoint] = [item](const BinaryDataBlock &block) {
            forwardLockPoint(block, item, &Item::setLockpoint);
        };
        handlers[BlockTypeTrackingPoint] = [item](const BinaryDataBlock &block) {
            forwardLockPoint(block, item, &Item::setLockTrackingPoint);
        };
        handlers[BlockTypeCandidates] = [item](const BinaryDataBlock &block) {
            forwardLockPointList(block, item, &Item::addCandidate);
        };
    }
    // Every block is taken in before any curve is touched; otherwise new x values would meet the
    // old channel samples.
    dispatchBinaryDataBlocks(parseBinaryDataBlocks(value), handlers);

    // Done ahead of refreshCurves, so that its single repaint already includes the hover.
    if (m_candidatesItem)
        m_candidatesItem->updateHover();
    refreshCurves();

    if (m_candidatesItem)
        m_candidatesItem->setReplotImmediately(itemReplots);
    thePlot->setAutoReplot(autoReplot);
}

// Hands the buffers to the curves and redraws the plot. A channel whose length differs from that
// of x is skipped and its curve keeps the former samples: 1000 x values with 500 channel values
// change nothing on that curve. Without x values nothing happens, not even a redraw.
void QuorixMonitor::refreshCurves()
{
    if (m_xValues.isEmpty())
        return;
    int start = 0;
    int count = m_xValues.size();
    const int mode = m_config->displayMode;
    // An autoscaled axis takes its range from the samples, so cutting them to that range would
    // keep samples outside from ever widening it. The cut is therefore made for a manual range
    // only.
    if ((mode == Config::TimeMode || mode == Config::FrequencyMode) && !plot()->axisAutoScale(QwtPlot::xBottom)) {
        // Only the run of samples inside the manual x range.
        const QPair<int, int> range = visibleSampleRange();
        // If no sample lies in the range, count is 0 and the curves become empty.
        start = range.first;
        count = range.second;
    }
    // The same start and count cut x and the channels, so sample i of one still belongs to sample
    // i of the other.
    const QVector<double> x = m_xValues.mid(start, count);
    if (m_channel1Curve && m_channel1Values.size() == m_xValues.size())
        m_channel1Curve->setSamples(x, m_channel1Values.mid(start, count));
    if (m_channel2Curve && m_channel2Values.size() == m_xValues.size())
        m_channel2Curve->setSamples(x, m_channel2Values.mid(start, count));
    // The background trace brings its own x values, so it is neither cut nor compared with
    // m_xValues.
    if (mode == Config::XyMode && m_backgroundTraceCurve && m_backgroundXValues.size() == m_backgroundYValues.size())
        m_backgroundTraceCurve->setSamples(m_backgroundXValues, m_backgroundYValues);

    // The bands always cover every sample.
    const auto bands = [this](QwtPlotIntervalCurve *curve, const QVector<double> &lower,
                              const QVector<double> &upper) {
        // The loop below indexes both limits by the length of x; a shorter vector would be read
        // past its end.
        if (!curve || lower.size() != m_xValues.size() || upper.size() != m_xValues.size())
            return;
        QVector<QwtIntervalSample> samples;
        samples.reserve(m_xValues.size());
        for (int i = 0; i < m_xValues.size(); ++i)
            samples.append(QwtIntervalSample(m_xValues.at(i), lower.at(i), upper.at(i)));
        curve->setSamples(samples);
    };
    bands(m_channel1IntervalCurve, m_channel1Lower, m_channel1Upper);
    bands(m_channel2IntervalCurve, m_channel2Lower, m_channel2Upper);
    // Needed explicitly, because updateFromDataBlocks has switched auto replot off by now.
    plot()->replot();
}

// A positive result means a trace was read. Its curve is made visible first, so that the redraw in
// refreshCurves paints it; refreshCurves passes the samples on in XY mode only. If no x values
// have arrived yet, the trace waits in its buffers for the next refresh.
void QuorixMonitor::lockBackgroundTraceChanged(const QByteArray &value)
{
    const int result = SignalDisplay::readBackgroundTrace(value, m_backgroundXValues, m_backgroundYValues);
    if (result > 0) {
        if (m_backgroundTraceCurve)
            m_backgroundTraceCurve->setVisible(true);
        refreshCurves();
    } else if (m_backgroundTraceCurve) {
        m_backgroundTraceCurve->setVisible(false);
    }
}

// ---- Names, units and colours ----

void QuorixMonitor::channel1NameChanged(const QString &name)
{
    // Stored even while held, when updateAxisTitles does nothing; the next title update after the
    // hold picks it up. The other name and unit setters work the same way.
    m_channel1Name = name;
    updateAxisTitles();
}

void QuorixMonitor::channel1UnitChanged(const QString &unit)
{
    m_channel1Unit = unit;
    updateAxisTitles();
}

void QuorixMonitor::channel2NameChanged(const QString &name)
{
    m_channel2Name = name;
    updateAxisTitles();
}

void QuorixMonitor::channel2UnitChanged(const QString &unit)
{
    m_channel2Unit = unit;
    updateAxisTitles();
}

void QuorixMonitor::channelXNameChanged(const QString &name)
{
    m_channelXName = name;
    updateAxisTitles();
}

void QuorixMonitor::channelXUnitChanged(const QString &unit)
{
    m_channelXUnit = unit;
    updateAxisTitles();
}

// Starts from the present title and replaces only its text, so that its other attributes, such as
// the colour, survive.
void QuorixMonitor::setAxisTitleText(int axis, const QString &text)
{
    // Names and units come from the controller: shown as they are.
    QwtText title = plot()->axisTitle(axis);
    title.setText(text, QwtText::PlainText);
    plot()->setAxisTitle(axis, title);
}

// Builds "Name (Unit)" for each axis, for example "Error (V)". The top and bottom axes share the x
// title. While held the titles stay as they are, like the curves.
void QuorixMonitor::updateAxisTitles()
{
    if (m_hold)
        return;
    const auto withUnit = [](const QString &name, const QString &unit) {
        return name + QStringLiteral(" (") + unit + QStringLiteral(")");
    };
    setAxisTitleText(QwtPlot::yLeft, withUnit(m_channel1Name, m_channel1Unit));
    setAxisTitleText(QwtPlot::yRight, withUnit(m_channel2Name, m_channel2Unit));
    const QString x = withUnit(m_channelXName, m_channelXUnit);
    setAxisTitleText(QwtPlot::xBottom, x);
    setAxisTitleText(QwtPlot::xTop, x);
    // A new name or unit can mean another quantity, so the smooth scaling of the y axes is reset.
    resetSmoothAutoScale();
}

void QuorixMonitor::resetSmoothAutoScale()
{
    for (int axis : {int(QwtPlot::yLeft), int(QwtPlot::yRight)}) {
        // An axis may have another kind of scale engine; it is then left alone.
        if (auto *engine = dynamic_cast<MelixQwtSmoothAutoScaleEngine *>(plot()->axisScaleEngine(axis)))
            engine->reset();
    }
}

void QuorixMonitor::channel1CurveColorChanged(QColor color)
{
    // Kept even without a swatch; in that case the axis title is not recoloured either.
    m_channel1Color = color;
    if (!m_channel1Swatch)
        return;
    QPixmap swatch(16, 16);
    swatch.fill(color);
    m_channel1Swatch->setPixmap(swatch);
    melix::setAxisTitleColor(plot(), QwtPlot::yLeft, color);
}

void QuorixMonitor::channel2CurveColorChanged(QColor color)
{
    m_channel2Color = color;
    if (!m_channel2Swatch)
        return;
    QPixmap swatch(16, 16);
    swatch.fill(color);
    m_channel2Swatch->setPixmap(swatch);
    melix::setAxisTitleColor(plot(), QwtPlot::yRight, color);
}

// ---- The signals of the channels ----

void QuorixMonitor::_channel1SignalChanged(const QVariant &signal)
{
    // An error reply carries no signal.
    if (!signal.isValid())
        return;
    const int id = signal.toInt();
    // The id for "no signal" hides the curve and its band together.
    const bool shown = id != m_config->noSignalId;
    if (m_channel1Curve) {
        m_channel1Curve->setVisible(shown);
        // The lock-candidates tool needs the lock input on channel 1.
        if (id != 100 && m_tool == 1)
            setTool(0);
    }
    if (m_channel1IntervalCurve)
        m_channel1IntervalCurve->setVisible(shown);
    updateSetpointLine();
}

void QuorixMonitor::_channel2SignalChanged(const QVariant &signal)
{
    if (!signal.isValid())
        return;
    // Unlike channel 1 and the x axis, channel 2 has no say in which tool is active.
    const bool shown = signal.toInt() != m_config->noSignalId;
    if (m_channel2Curve)
        m_channel2Curve->setVisible(shown);
    if (m_channel2IntervalCurve)
        m_channel2IntervalCurve->setVisible(shown);
    updateSetpointLine();
}

void QuorixMonitor::_channelxSignalChanged(const QVariant &signal)
{
    // toInt() of an invalid variant is 0, which is not 101: without this return an error reply
    // would end the candidates tool.
    if (!signal.isValid())
        return;
    // The lock-candidates tool needs the scan output on the x axis.
    if (signal.toInt() != 101 && m_tool == 1)
        setTool(0);
    updateSmcTuningZones();
}
