/*
 * Exposes a QwtPlotGrid's title, visibility and two pens as settings and signals. The grid itself
 * holds the state: getters, saving and signalling read from it, and setters write to it, replot
 * and optionally store the value. Style, width and colour setters funnel into one setter per pen,
 * so a pen is always stored whole under a single key.
 */
#include "MelixPlot/melixqwtplotgridadapter.h"

#include "MelixPlot/melixqwtplotmetatypes.h"
#include "plotitemsettingsconversion.h"

#include <qwt_plot_grid.h>
#include <qwt_text.h>

namespace {
const QString kName = QStringLiteral("Name");
const QString kVisible = QStringLiteral("Visible");
const QString kMajorPen = QStringLiteral("MajorPen");
const QString kMinorPen = QStringLiteral("MinorPen");
} // namespace

using namespace plotitemsettings;

// The item must be a QwtPlotGrid. The cast yields null for another item type, and the other
// methods use m_grid without checking it.
MelixQwtPlotGridAdapter::MelixQwtPlotGridAdapter(QwtPlotItem *grid, QObject *parent)
    : MelixQwtAdapter(parent)
    , m_grid(dynamic_cast<QwtPlotGrid *>(grid))
{
    // Active only in builds that keep Qt assertions; elsewhere the line compiles to nothing.
    Q_ASSERT(m_grid);
    registerMelixPlotMetaTypes();
    if (!parent)
        attachToPlotAdapter();
}

MelixQwtPlotGridAdapter::~MelixQwtPlotGridAdapter() = default;

QwtPlotItem *MelixQwtPlotGridAdapter::plotItem() const
{
    return m_grid;
}

QString MelixQwtPlotGridAdapter::name() const
{
    return m_grid->title().text();
}

bool MelixQwtPlotGridAdapter::isVisible() const
{
    return m_grid->isVisible();
}

// The pens pass through the normal setters with saving off, so loading does not rewrite the
// settings. A pen whose key cannot be read stays as it is on the grid.
void MelixQwtPlotGridAdapter::loadSettings()
{
    loadName();
    loadVisible();
    QVariant value;
    if (readValue(kMajorPen, value))
        setMajorPen(toPen(value), false);
    if (readValue(kMinorPen, value))
        setMinorPen(toPen(value), false);
}

void MelixQwtPlotGridAdapter::saveSettings()
{
    saveName();
    saveVisible();
    // QVariant has no constructor taking a QPen, hence the explicit fromValue().
    writeValue(kMajorPen, QVariant::fromValue(m_grid->majorPen()));
    writeValue(kMinorPen, QVariant::fromValue(m_grid->minorPen()));
}

// Announces the grid's present state without changing it. Each pen is split into style, width and
// colour signals.
void MelixQwtPlotGridAdapter::emitAllSignals()
{
    // Both pens are copied before the first signal, so a slot that alters the grid midway cannot
    // mix old and new pen parts in this round.
    const QPen major = m_grid->majorPen();
    const QPen minor = m_grid->minorPen();
    emit sigName(name());
    emit sigVisable(isVisible());
    emit sigMajorPenStyle(major.style());
    emit sigMajorPenWidth(major.widthF());
    emit sigMajorPenColor(major.color());
    emit sigMinorPenStyle(minor.style());
    emit sigMinorPenWidth(minor.widthF());
    emit sigMinorPenColor(minor.color());
}

void MelixQwtPlotGridAdapter::setName(const QString &value, bool config_save)
{
    m_grid->setTitle(value);
    replot();
    if (config_save)
        writeValue(kName, value);
}

void MelixQwtPlotGridAdapter::setVisible(bool visible, bool config_save)
{
    m_grid->setVisible(visible);
    replot();
    if (config_save)
        writeValue(kVisible, visible);
}

// Common end point of the major pen setters, and the place where replotting and saving happen. The
// stored value is read back from the grid after the change.
void MelixQwtPlotGridAdapter::setMajorPen(const QPen &pen, bool config_save)
{
    m_grid->setMajorPen(pen);
    replot();
    if (config_save)
        writeValue(kMajorPen, QVariant::fromValue(m_grid->majorPen()));
}

// Changes a copy of the current pen, so the other parts survive: a red solid pen of width 2 set to
// DashLine stays red and 2 wide.
void MelixQwtPlotGridAdapter::setMajorPenStyle(Qt::PenStyle style, bool config_save)
{
    QPen pen = m_grid->majorPen();
    pen.setStyle(style);
    setMajorPen(pen, config_save);
}

void MelixQwtPlotGridAdapter::setMajorPenWidth(double width, bool config_save)
{
    QPen pen = m_grid->majorPen();
    // widthF keeps fractions such as 1.5. In Qt a width of 0 means a cosmetic pen, drawn one pixel
    // wide at any scale.
    pen.setWidthF(width);
    setMajorPen(pen, config_save);
}

void MelixQwtPlotGridAdapter::setMajorPenColor(const QColor &color, bool config_save)
{
    QPen pen = m_grid->majorPen();
    pen.setColor(color);
    setMajorPen(pen, config_save);
}

// Same role for the minor pen, stored under its own key, so the two pens never overwrite each
// other's setting.
void MelixQwtPlotGridAdapter::setMinorPen(const QPen &pen, bool config_save)
{
    m_grid->setMinorPen(pen);
    replot();
    if (config_save)
        writeValue(kMinorPen, QVariant::fromValue(m_grid->minorPen()));
}

void MelixQwtPlotGridAdapter::setMinorPenStyle(Qt::PenStyle style, bool config_save)
{
    QPen pen = m_grid->minorPen();
    pen.setStyle(style);
    setMinorPen(pen, config_save);
}

void MelixQwtPlotGridAdapter::setMinorPenWidth(double width, bool config_save)
{
    QPen pen = m_grid->minorPen();
    pen.setWidthF(width);
    setMinorPen(pen, config_save);
}

void MelixQwtPlotGridAdapter::setMinorPenColor(const QColor &color, bool config_save)
{
    QPen pen = m_grid->minorPen();
    pen.setColor(color);
    setMinorPen(pen, config_save);
}
