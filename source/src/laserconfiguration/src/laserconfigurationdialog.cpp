#include "LaserConfiguration/laserconfigurationdialog.h"

#include <QCloseEvent>

LaserConfigurationDialog::LaserConfigurationDialog(const LaserModel &laser,
                                                   melix::ResourcePool *pool, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(laser)
    Q_UNUSED(pool)
}

LaserConfigurationDialog::~LaserConfigurationDialog() = default;

void LaserConfigurationDialog::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}
