#ifndef SMC_SMCWINDOW_H
#define SMC_SMCWINDOW_H

#include <WindowComponents/laserheadspecificwidget.h>

// The "SMC" window of a laser head (component type 41). Its content comes
// with its own module's next version; until then it is an empty frame.
class SmcWindow : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    SmcWindow(melix::ResourcePool *pool, LaserIndex laser, int componentType);
    ~SmcWindow() override;

    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &productName) override;
};

#endif // SMC_SMCWINDOW_H
