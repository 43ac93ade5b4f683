/*
 * Adapts a plot marker to the common adapter interface, so that its name and visibility can be
 * changed and, on request, written to the settings. The name is kept in the adapter, while
 * visibility is read from and set on the marker itself. A null marker is tolerated: it yields no
 * plot item and counts as hidden.
 */
#include "MelixPlot/melixqwtplotmarkeradapter.h"

#include "MelixPlot/melixqwtplotmarker.h"

#include <qwt_plot_marker.h>

namespace {
const QString kName = QStringLiteral("Name");
const QString kVisible = QStringLiteral("Visible");
} // namespace

MelixQwtPlotMarkerAdapter::MelixQwtPlotMarkerAdapter(MelixQwtPlotMarker *marker, QObject *parent)
    : MelixQwtAdapter(parent)
    , m_marker(marker)
{
}

MelixQwtPlotMarkerAdapter::~MelixQwtPlotMarkerAdapter() = default;

QwtPlotItem *MelixQwtPlotMarkerAdapter::plotItem() const
{
    return m_marker ? m_marker->marker() : nullptr;
}

QString MelixQwtPlotMarkerAdapter::name() const
{
    return m_name;
}

bool MelixQwtPlotMarkerAdapter::isVisible() const
{
    QwtPlotItem *item = plotItem();
    return item && item->isVisible();
}

void MelixQwtPlotMarkerAdapter::loadSettings()
{
    loadName();
    loadVisible();
}

void MelixQwtPlotMarkerAdapter::saveSettings()
{
    saveName();
    saveVisible();
}

void MelixQwtPlotMarkerAdapter::setName(const QString &value, bool config_save)
{
    m_name = value;
    if (config_save)
        writeValue(kName, value);
}

void MelixQwtPlotMarkerAdapter::setVisible(bool visible, bool config_save)
{
    // Without a marker the value can still be saved, though isVisible() goes on returning false.
    if (m_marker)
        m_marker->setVisible(visible);
    if (config_save)
        writeValue(kVisible, visible);
}

void MelixQwtPlotMarkerAdapter::emitAllSignals()
{
}
