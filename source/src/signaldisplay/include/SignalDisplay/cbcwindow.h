#ifndef SIGNALDISPLAY_CBCWINDOW_H
#define SIGNALDISPLAY_CBCWINDOW_H

#include <WindowComponents/laserheadspecificwidget.h>

// The "CBC" window of a laser head (component type 42). Its content comes
// with its own module's next version; until then it is an empty frame.
class CbcWindow : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    CbcWindow(melix::ResourcePool *pool, LaserIndex laser, int componentType);
    ~CbcWindow() override;

    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &productName) override;
};

#endif // SIGNALDISPLAY_CBCWINDOW_H
