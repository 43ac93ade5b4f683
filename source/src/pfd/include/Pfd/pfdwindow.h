#ifndef PFD_PFDWINDOW_H
#define PFD_PFDWINDOW_H

#include <WindowComponents/lasercontrollerspecificwidget.h>

// The controller's "PFD" window (component type 39). Its content comes
// with its own module's next version; until then it is an empty frame.
class PfdWindow : public LaserControllerSpecificWidget
{
    Q_OBJECT
public:
    explicit PfdWindow(melix::ResourcePool *pool);
    ~PfdWindow() override;

    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &serial) override;
};

#endif // PFD_PFDWINDOW_H
