#ifndef SIGNALDISPLAY_CBCWINDOW_H
#define SIGNALDISPLAY_CBCWINDOW_H

#include <WindowComponents/laserheadspecificwidget.h>

// The "CBC" window of a laser head (component type 42): the board scope of a
// head with the CBC board. The board scope is for the internal user level
// only: the window is built only while the device's user level is internal,
// and any other level closes it.
class CbcWindow : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    CbcWindow(melix::ResourcePool *pool, LaserIndex laser, int componentType);
    ~CbcWindow() override;

    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &productName) override;
    void adaptToUserLevel(int userlevel);
};

#endif // SIGNALDISPLAY_CBCWINDOW_H
