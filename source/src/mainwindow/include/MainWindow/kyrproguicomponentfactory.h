#ifndef MAINWINDOW_KYRPROGUICOMPONENTFACTORY_H
#define MAINWINDOW_KYRPROGUICOMPONENTFACTORY_H

#include <MelixGui/defaultguicomponentfactory.h>

// The product's component factory: the framework's defaults with the
// product's order of the standard components. Id 11 is no component here,
// and the style sheet (14) runs before the device-control builder (13).
class KYRproGuiComponentFactory : public melix::DefaultGuiComponentFactory
{
    Q_OBJECT
public:
    KYRproGuiComponentFactory(melix::ResourcePool *pool, QObject *parent);
    ~KYRproGuiComponentFactory() override;

    // 0 to 10, 12, 14, 13, 15, 16, 17.
    QList<int> knownComponentIds() const override;
};

#endif // MAINWINDOW_KYRPROGUICOMPONENTFACTORY_H
