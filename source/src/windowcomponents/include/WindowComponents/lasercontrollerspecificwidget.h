#ifndef WINDOWCOMPONENTS_LASERCONTROLLERSPECIFICWIDGET_H
#define WINDOWCOMPONENTS_LASERCONTROLLERSPECIFICWIDGET_H

#include "WindowComponents/widgetguicomponent.h"

class SystemModel;

// A tool window that exists once per controller. Its settings group is the
// controller's serial number; its title is the title word, " - " and the
// controller's identifier.
class LaserControllerSpecificWidget : public WidgetGuiComponent
{
    Q_OBJECT
public:
    LaserControllerSpecificWidget(melix::ResourcePool *pool, LaserIndex laserIndex,
                                  int componentType, const QString &title,
                                  const QString &shownKeyName, const QString &lastAreaKey,
                                  QObject *parent);
    ~LaserControllerSpecificWidget() override;

    // The controller window title for the identifier: title + " - " +
    // identifier, or title + " " without an identifier.
    static QString windowTitle(const QString &title, const QString &identifier);

public slots:
    // The interpreted system model and the controller's serial number.
    virtual void updateSystemModel(const SystemModel &model, const QString &serial) = 0;
    virtual void onLaserControllerLabelChange(const QString &label);
    virtual void onLaserControllerSerialChange(const QString &serial);
    virtual void onLaserControllerIdentifierChange(const QString &identifier);

signals:
    void closed();
    void shown();
};

#endif // WINDOWCOMPONENTS_LASERCONTROLLERSPECIFICWIDGET_H
