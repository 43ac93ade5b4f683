#ifndef LASERCONFIGURATION_LASERCONFIGURATIONDIALOG_H
#define LASERCONFIGURATION_LASERCONFIGURATIONDIALOG_H

#include <DeviceControlBuilder/lasermodel.h>

#include <QWidget>

namespace melix {
class ResourcePool;
}

// The content of a laser head's configuration dialog. Its pages arrive with
// their own change; until then the dialog is an empty frame. Announces when
// it is done (closed).
class LaserConfigurationDialog : public QWidget
{
    Q_OBJECT
public:
    LaserConfigurationDialog(const LaserModel &laser, melix::ResourcePool *pool,
                             QWidget *parent = nullptr);
    ~LaserConfigurationDialog() override;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
};

#endif // LASERCONFIGURATION_LASERCONFIGURATIONDIALOG_H
