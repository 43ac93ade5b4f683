#ifndef WINDOWCOMPONENTS_LASERHEADSPECIFICWIDGET_H
#define WINDOWCOMPONENTS_LASERHEADSPECIFICWIDGET_H

#include "WindowComponents/widgetguicomponent.h"

class SystemModel;

// A tool window that exists once per laser head. Its settings group is the
// laser head's sanitised product name; its title is the laser identifier (or
// "Laser n"), " - " and the title word. Closing it also stores the laser
// head's colour.
class LaserHeadSpecificWidget : public WidgetGuiComponent
{
    Q_OBJECT
public:
    LaserHeadSpecificWidget(melix::ResourcePool *pool, LaserIndex laserIndex, int componentType,
                            const QString &title, const QString &shownKeyName,
                            const QString &lastAreaKey, QObject *parent);
    ~LaserHeadSpecificWidget() override;

    // Saves the laser colour, then saves and deletes the widget.
    void _close() override;

    // The laser window title: (identifier, or "Laser n" without one) + " - " +
    // title.
    static QString windowTitle(int laser, const QString &identifier, const QString &title);

public slots:
    // The interpreted system model and the laser head's product name.
    virtual void updateSystemModel(const SystemModel &model, const QString &productName) = 0;
    virtual void onLaserHeadLabelChange(LaserIndex laser, const QString &label);
    virtual void onLaserHeadProductNameChange(LaserIndex laser, const QString &productName);
    virtual void onLaserHeadIdentifierChange(LaserIndex laser, const QString &identifier);
};

#endif // WINDOWCOMPONENTS_LASERHEADSPECIFICWIDGET_H
