/*
 * Gives a plot item a name and a visible flag that can be loaded from and saved to settings.
 * Loading passes a stored value through the ordinary setter with saving switched off, while saving
 * writes the item's present state. Attaching takes parent, settings and group from the adapter
 * found under the item's plot, and a factory picks the adapter class for a bare item.
 */
#include "MelixPlot/melixqwtadapter.h"

#include "MelixPlot/melixqwtplotadapter.h"
#include "MelixPlot/melixqwtplotcurveadapter.h"
#include "MelixPlot/melixqwtplotgridadapter.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_item.h>
#include <qwt_text.h>

namespace {
const QString kName = QStringLiteral("Name");
const QString kVisible = QStringLiteral("Visible");
} // namespace

MelixQwtAdapter::MelixQwtAdapter(QObject *parent)
    : QObject(parent)
{
}

MelixQwtAdapter::~MelixQwtAdapter() = default;

bool MelixQwtAdapter::loadName()
{
    QVariant value;
    if (!readValue(kName, value))
        return false;
    setName(value.toString(), false);
    return true;
}

void MelixQwtAdapter::saveName()
{
    writeValue(kName, name());
}

bool MelixQwtAdapter::loadVisible()
{
    QVariant value;
    if (!readValue(kVisible, value))
        return false;
    setVisible(value.toBool(), false);
    return true;
}

void MelixQwtAdapter::saveVisible()
{
    writeValue(kVisible, isVisible());
}

bool MelixQwtAdapter::visibilityConfigurable() const
{
    return m_visibilityConfigurable;
}

bool MelixQwtAdapter::nameEditable() const
{
    return m_nameEditable;
}

void MelixQwtAdapter::setVisibilityConfigurable(bool configurable)
{
    m_visibilityConfigurable = configurable;
}

void MelixQwtAdapter::setNameEditable(bool editable)
{
    m_nameEditable = editable;
}

bool MelixQwtAdapter::autoReplot() const
{
    return m_autoReplot;
}

void MelixQwtAdapter::setAutoReplot(bool autoReplot)
{
    m_autoReplot = autoReplot;
}

// Does nothing while auto replot is off or the item is not attached to a plot.
void MelixQwtAdapter::replot()
{
    if (!m_autoReplot)
        return;
    QwtPlotItem *item = plotItem();
    if (item && item->plot())
        item->plot()->replot();
}

// Needs an item that already sits on a plot with an adapter among its child objects; otherwise it
// returns false before changing anything. The group uses the title of the moment: "Main" and
// "Speed" give "Main/Speed", an empty plot group gives just "Speed".
bool MelixQwtAdapter::attachToPlotAdapter()
{
    QwtPlotItem *item = plotItem();
    QwtPlot *plot = item ? item->plot() : nullptr;
    if (!plot)
        return false;
    MelixQwtPlotAdapter *plotAdapter = plot->findChild<MelixQwtPlotAdapter *>();
    if (!plotAdapter)
        return false;

    setParent(plotAdapter);
    setSettings(plotAdapter->settings());
    const QString itemTitle = item->title().text();
    const QString plotGroup = plotAdapter->settingsGroup();
    setSettingsGroup(plotGroup.isEmpty() ? itemTitle : plotGroup + QLatin1Char('/') + itemTitle);
    return true;
}

// Returns null for a null item and for kinds other than grid and curve, so callers must check. The
// rtti value is what justifies the static_cast.
MelixQwtAdapter *createAdapterForItem(QwtPlotItem *item, QObject *parent)
{
    if (!item)
        return nullptr;
    switch (item->rtti()) {
    case QwtPlotItem::Rtti_PlotGrid:
        return new MelixQwtPlotGridAdapter(item, parent);
    case QwtPlotItem::Rtti_PlotCurve:
        return new MelixQwtPlotCurveAdapter(static_cast<QwtPlotCurve *>(item), parent);
    default:
        return nullptr;
    }
}
