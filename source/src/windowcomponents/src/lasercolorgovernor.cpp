/*
 * Keeps one colour per laser number and announces changes by signal. A double click on a connected
 * ribbon arrives at requestColorSelection, which asks the user and passes the choice to
 * setLaserColor; that stores it and emits laserColorChanged to the connected widgets, where each
 * picks out its own laser. Connecting sends no colour, so emitAllLaserColors is needed to bring
 * new receivers up to date.
 */
#include "WindowComponents/lasercolorgovernor.h"

#include "WindowComponents/coloredribbondialog.h"
#include "WindowComponents/coloredribbonwidget.h"

#include <MelixMain/resourcepool.h>

#include <QColorDialog>

LaserColorGovernor::LaserColorGovernor(melix::ResourcePool *pool, QObject *parent)
    : melix::GuiComponent(pool, parent)
{
    // Starting colours for lasers 1 to 4; laserColor answers an invalid colour for a number
    // without an entry.
    m_colors.insert(1, QColor(92, 92, 92));
    m_colors.insert(2, QColor(253, 224, 24));
    m_colors.insert(3, QColor(162, 64, 178));
    m_colors.insert(4, QColor(1, 217, 94));
}

LaserColorGovernor::~LaserColorGovernor() = default;

bool LaserColorGovernor::canExecute(const char *job, bool report)
{
    Q_UNUSED(job)
    Q_UNUSED(report)
    return true;
}

bool LaserColorGovernor::executeJob(const char *job)
{
    // The three known jobs need no work and succeed at once; any other job answers false.
    return melix::isJob(job, melix::jobSetup) || melix::isJob(job, melix::jobProcess)
           || melix::isJob(job, melix::jobClose);
}

QColor LaserColorGovernor::laserColor(int laser) const
{
    return m_colors.value(laser, QColor());
}

void LaserColorGovernor::setLaserColor(int laser, const QColor &color)
{
    // An invalid colour, as a cancelled dialog returns, leaves the stored one in place and sends
    // no signal.
    if (!color.isValid())
        return;
    m_colors.insert(laser, color);
    emit laserColorChanged(laser, color);
}

void LaserColorGovernor::emitAllLaserColors()
{
    // QMap iterates in ascending key order; a copy keeps the walk stable
    // while receivers react.
    const QMap<int, QColor> colors = m_colors;
    for (auto it = colors.cbegin(); it != colors.cend(); ++it)
        emit laserColorChanged(it.key(), it.value());
}

void LaserColorGovernor::requestColorSelection(int laser)
{
    // Blocks in a modal dialog that opens with the laser's present colour.
    const QColor color = QColorDialog::getColor(laserColor(laser), nullptr, QString(),
                                                QColorDialog::ColorDialogOptions());
    setLaserColor(laser, color);
}

LaserColorGovernor *laserColorGovernor(melix::ResourcePool *pool)
{
    if (!pool)
        return nullptr;
    return pool->getResourceAsQObjectCastOrFail<LaserColorGovernor>(LaserColorGovernor::resourceId);
}

// A null on either side does nothing, so the result of laserColorGovernor can be passed on
// unchecked. Call it once per pair: a second call would double the connections and open the colour
// dialog twice for one double click.
void connectColoredRibbonWidget(LaserColorGovernor *governor, ColoredRibbonWidget *widget)
{
    if (!governor || !widget)
        return;
    QObject::connect(governor, &LaserColorGovernor::laserColorChanged, widget,
                     &ColoredRibbonWidget::setLaserColor);
    QObject::connect(widget, &ColoredRibbonWidget::colorChangeRequest, governor,
                     &LaserColorGovernor::requestColorSelection);
}

void connectColoredRibbonDialog(LaserColorGovernor *governor, ColoredRibbonDialog *dialog)
{
    if (!governor || !dialog)
        return;
    QObject::connect(governor, &LaserColorGovernor::laserColorChanged, dialog,
                     &ColoredRibbonDialog::setLaserColor);
    QObject::connect(dialog, &ColoredRibbonDialog::colorChangeRequest, governor,
                     &LaserColorGovernor::requestColorSelection);
}
