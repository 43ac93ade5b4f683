/*
 * Keeps the title of a controller window in step with the controller's identifier. Label and
 * serial changes have empty handlers here, since the title is built from the identifier alone.
 */
#include "WindowComponents/lasercontrollerspecificwidget.h"

LaserControllerSpecificWidget::LaserControllerSpecificWidget(
    melix::ResourcePool *pool, LaserIndex laserIndex, int componentType, const QString &title,
    const QString &shownKeyName, const QString &lastAreaKey, QObject *parent)
    : WidgetGuiComponent(pool, laserIndex, componentType, title, shownKeyName, lastAreaKey, parent)
{
}

LaserControllerSpecificWidget::~LaserControllerSpecificWidget() = default;

// "Boards" with the identifier "A1" gives "Boards - A1"; an empty identifier gives "Boards" with
// one trailing space.
QString LaserControllerSpecificWidget::windowTitle(const QString &title, const QString &identifier)
{
    if (identifier.isEmpty())
        return title + QLatin1Char(' ');
    return title + QStringLiteral(" - ") + identifier;
}

void LaserControllerSpecificWidget::onLaserControllerLabelChange(const QString &label)
{
    Q_UNUSED(label)
}

void LaserControllerSpecificWidget::onLaserControllerSerialChange(const QString &serial)
{
    Q_UNUSED(serial)
}

void LaserControllerSpecificWidget::onLaserControllerIdentifierChange(const QString &identifier)
{
    // While no window exists the change is dropped, not remembered.
    if (QWidget *window = widget())
        window->setWindowTitle(windowTitle(title(), identifier));
}
