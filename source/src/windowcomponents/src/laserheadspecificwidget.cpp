/*
 * Keeps the title of a laser head's window in step with that head's identifier and stores the
 * head's colour when the window closes. Label and product name changes have empty handlers; the
 * title follows the identifier signal.
 */
#include "WindowComponents/laserheadspecificwidget.h"

LaserHeadSpecificWidget::LaserHeadSpecificWidget(melix::ResourcePool *pool, LaserIndex laserIndex,
                                                 int componentType, const QString &title,
                                                 const QString &shownKeyName,
                                                 const QString &lastAreaKey, QObject *parent)
    : WidgetGuiComponent(pool, laserIndex, componentType, title, shownKeyName, lastAreaKey, parent)
{
}

LaserHeadSpecificWidget::~LaserHeadSpecificWidget() = default;

void LaserHeadSpecificWidget::_close()
{
    saveLaserColor();
    WidgetGuiComponent::_close();
}

// The name comes first here, unlike in controller windows: laser 2 with the title "Status" gives
// "Laser 2 - Status" without an identifier and "A1 - Status" with "A1".
QString LaserHeadSpecificWidget::windowTitle(int laser, const QString &identifier,
                                             const QString &title)
{
    const QString name = identifier.isEmpty() ? QStringLiteral("Laser %1").arg(laser) : identifier;
    return name + QStringLiteral(" - ") + title;
}

void LaserHeadSpecificWidget::onLaserHeadLabelChange(LaserIndex laser, const QString &label)
{
    Q_UNUSED(laser)
    Q_UNUSED(label)
}

void LaserHeadSpecificWidget::onLaserHeadProductNameChange(LaserIndex laser,
                                                           const QString &productName)
{
    Q_UNUSED(laser)
    Q_UNUSED(productName)
}

void LaserHeadSpecificWidget::onLaserHeadIdentifierChange(LaserIndex laser,
                                                          const QString &identifier)
{
    // The identifier of another head must not end up in this window's title.
    if (laser != laserIndex())
        return;
    if (QWidget *window = widget())
        window->setWindowTitle(windowTitle(laserIndex(), identifier, title()));
}
