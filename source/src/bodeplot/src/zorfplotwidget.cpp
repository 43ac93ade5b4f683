/*
 * Shows the ZORF frequency response as a magnitude and a phase plot that follow twelve device
 * parameters. Each parameter's valueChanged signal reaches its own slot in the handler, which
 * stores the value in the model and reports a distinct bit through markArrived(). recompute()
 * hands the model to the base class for display. The widget builds the plots, owns the handler as
 * a Qt child and adds titles, curve export and subscription switching.
 */
#include "BodePlot/zorfplotwidget.h"

#include "BodePlot/zorffrequencyresponse.h"

#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>

#include <QListWidgetItem>

#include <qwt_plot_curve.h>

namespace {

// The sum of the twelve slot bits, 1 + 2 + 4 and so on up to 2048. A further parameter needs the
// next bit, 4096, its own connect and slot, an entry in subscriptions() and 8191 here.
constexpr int kAllArrived = 4095;
constexpr uint kUpdateIntervalMs = 100;

} // namespace

// The model's grid comes from the constructor argument, not from m_description, so it does not
// depend on the order in which the two members are declared.
_ZorfPlotWidgetHandler::_ZorfPlotWidgetHandler(const ZorfCurveDescription &description,
                                               QObject *parent)
    : BodeCurveHandler(kAllArrived, parent)
    , m_description(description)
    , m_model(std::make_unique<ZorfFrequencyResponse>(
          gridSettings(description.minFrequency, description.maxFrequency)))
{
    const ZorfCurveDescription &d = m_description;
    // SIGNAL and SLOT are matched as text at run time: after renaming a slot or changing its
    // argument type the code still compiles, but connect fails with just a warning and that slot's
    // bit is no longer reported.
    connect(d.i1Parameter, SIGNAL(valueChanged(int)), this, SLOT(_I1Slot(int)));
    connect(d.i2Parameter, SIGNAL(valueChanged(int)), this, SLOT(_I2Slot(int)));
    connect(d.i3Parameter, SIGNAL(valueChanged(int)), this, SLOT(_I3Slot(int)));
    connect(d.d1Parameter, SIGNAL(valueChanged(int)), this, SLOT(_D1Slot(int)));
    connect(d.d2Parameter, SIGNAL(valueChanged(int)), this, SLOT(_D2Slot(int)));
    connect(d.i1EnabledParameter, SIGNAL(valueChanged(bool)), this, SLOT(_I1EnabledSlot(bool)));
    connect(d.i2EnabledParameter, SIGNAL(valueChanged(bool)), this, SLOT(_I2EnabledSlot(bool)));
    connect(d.i3EnabledParameter, SIGNAL(valueChanged(bool)), this, SLOT(_I3EnabledSlot(bool)));
    connect(d.d1EnabledParameter, SIGNAL(valueChanged(bool)), this, SLOT(_D1EnabledSlot(bool)));
    connect(d.d2EnabledParameter, SIGNAL(valueChanged(bool)), this, SLOT(_D2EnabledSlot(bool)));
    connect(d.inputGainParameter, SIGNAL(valueChanged(int)), this, SLOT(_InputGainSlot(int)));
    connect(d.mainGainParameter, SIGNAL(valueChanged(double)), this, SLOT(_MainGainSlot(double)));
}

_ZorfPlotWidgetHandler::~_ZorfPlotWidgetHandler() = default;

// A number the model refuses keeps its previous one (and is logged by the
// model); the input counts as arrived all the same.
void _ZorfPlotWidgetHandler::_I1Slot(int value)
{
    m_model->setI1(value);
    markArrived(1);
}

void _ZorfPlotWidgetHandler::_I2Slot(int value)
{
    m_model->setI2(value);
    markArrived(2);
}

void _ZorfPlotWidgetHandler::_I3Slot(int value)
{
    m_model->setI3(value);
    markArrived(4);
}

void _ZorfPlotWidgetHandler::_D1Slot(int value)
{
    m_model->setD1(value);
    markArrived(8);
}

void _ZorfPlotWidgetHandler::_D2Slot(int value)
{
    m_model->setD2(value);
    markArrived(16);
}

void _ZorfPlotWidgetHandler::_I1EnabledSlot(bool value)
{
    m_model->setI1Enabled(value);
    markArrived(32);
}

void _ZorfPlotWidgetHandler::_I2EnabledSlot(bool value)
{
    m_model->setI2Enabled(value);
    markArrived(64);
}

void _ZorfPlotWidgetHandler::_I3EnabledSlot(bool value)
{
    m_model->setI3Enabled(value);
    markArrived(128);
}

void _ZorfPlotWidgetHandler::_D1EnabledSlot(bool value)
{
    m_model->setD1Enabled(value);
    markArrived(256);
}

void _ZorfPlotWidgetHandler::_D2EnabledSlot(bool value)
{
    m_model->setD2Enabled(value);
    markArrived(512);
}

void _ZorfPlotWidgetHandler::_InputGainSlot(int value)
{
    m_model->setInputGain(value);
    markArrived(1024);
}

void _ZorfPlotWidgetHandler::_MainGainSlot(double value)
{
    m_model->setMainGain(value);
    markArrived(2048);
}

void _ZorfPlotWidgetHandler::recompute()
{
    showModel(*m_model);
}

// Has to name the same twelve parameters that the constructor connects; one left out would have a
// slot but no subscription from this list.
QList<BodeCurveHandler::Subscription> _ZorfPlotWidgetHandler::subscriptions() const
{
    const ZorfCurveDescription &d = m_description;
    QList<Subscription> entries;
    for (const QPointer<melix::NexalParameter> &parameter :
         {d.i1Parameter, d.i2Parameter, d.i3Parameter, d.d1Parameter, d.d2Parameter, d.i1EnabledParameter,
          d.i2EnabledParameter, d.i3EnabledParameter, d.d1EnabledParameter, d.d2EnabledParameter,
          d.inputGainParameter, d.mainGainParameter})
        entries.append({parameter, kUpdateIntervalMs});
    return entries;
}

ZorfPlotWidget::ZorfPlotWidget(int unit, ZorfCurveDescription description, QWidget *parent)
    : BodePlotPairWidget(parent)
{
    // The unit number keeps the names of several widgets apart: unit 2 gives
    // zorf2_bodeplot_magnitude.
    buildPlotPair(QStringLiteral("zorf%1_bodeplot_magnitude").arg(unit),
                  QStringLiteral("zorf%1_bodeplot_phase").arg(unit));

    m_handler = new _ZorfPlotWidgetHandler(description, this);
    attachCurves(m_handler, QwtPlot::yLeft, description.colour);
    addGrids(m_handler);

    finishPlotPair();
}

ZorfPlotWidget::~ZorfPlotWidget() = default;

// exportEntries() reads these axis titles back as its item texts, so call this first if the
// exported names are to carry the prefix.
void ZorfPlotWidget::setLeftAxisTitles(const QString &prefix)
{
    const QString spaced = spacedPrefix(prefix);
    setAxisTitleText(magnitudePlot(), QwtPlot::yLeft, spaced + QStringLiteral("Main - Magnitude (dB)"));
    setAxisTitleText(phasePlot(), QwtPlot::yLeft, spaced + QStringLiteral("Main - Phase (°)"));
    m_handler->magnitudeAdapter()->curve()->setTitle(spaced + QStringLiteral("Main - Magnitude"));
    m_handler->phaseAdapter()->curve()->setTitle(spaced + QStringLiteral("Main - Phase"));
}

// Pairs a checked list item with each curve. The items are created without a list widget, so the
// caller has to insert or delete them, while the curves are merely pointed to. QMap sorts by key,
// here a pointer, so iteration need not give the magnitude first.
QMap<QListWidgetItem *, QwtPlotCurve *> ZorfPlotWidget::exportEntries() const
{
    QMap<QListWidgetItem *, QwtPlotCurve *> entries;
    auto *magnitudeItem = new QListWidgetItem(magnitudePlot()->axisTitle(QwtPlot::yLeft).text());
    magnitudeItem->setCheckState(Qt::Checked);
    entries.insert(magnitudeItem, m_handler->magnitudeAdapter()->curve());
    auto *phaseItem = new QListWidgetItem(phasePlot()->axisTitle(QwtPlot::yLeft).text());
    phaseItem->setCheckState(Qt::Checked);
    entries.insert(phaseItem, m_handler->phaseAdapter()->curve());
    return entries;
}

void ZorfPlotWidget::setHandlersSubscribed(bool subscribed)
{
    if (m_handler)
        m_handler->setSubscribed(subscribed);
}
