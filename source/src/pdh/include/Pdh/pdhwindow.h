#ifndef PDH_PDHWINDOW_H
#define PDH_PDHWINDOW_H

#include <WindowComponents/lasercontrollerspecificwidget.h>

// The controller's "PDH" window (component type 38). Its content comes
// with its own module's next version; until then it is an empty frame.
class PdhWindow : public LaserControllerSpecificWidget
{
    Q_OBJECT
public:
    explicit PdhWindow(melix::ResourcePool *pool);
    ~PdhWindow() override;

    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &serial) override;
};

#endif // PDH_PDHWINDOW_H
