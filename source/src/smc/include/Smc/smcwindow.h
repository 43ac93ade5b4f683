#ifndef SMC_SMCWINDOW_H
#define SMC_SMCWINDOW_H

#include <WindowComponents/laserheadspecificwidget.h>

class SystemModel;

// The "SMC" window of a laser head (component type 41): the head's SMC view
// inside a ribbon of the laser's colour, titled "Laser <n> - SMC". Rebuilt
// from scratch for every system model that defines the laser head, under the
// settings group of the head's product name; closed when the user level
// leaves the internal level.
class SmcWindow : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    SmcWindow(melix::ResourcePool *pool, LaserIndex laser, int componentType);
    ~SmcWindow() override;

    // The window of the model being applied; null outside updateSystemModel
    // while no window exists.
    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &productName) override;
    // Any level above internal (0) closes the window.
    void adaptToUserLevel(int userlevel);

private:
    const SystemModel *m_systemModel = nullptr;
};

#endif // SMC_SMCWINDOW_H
