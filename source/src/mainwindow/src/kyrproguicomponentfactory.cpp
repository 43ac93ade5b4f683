/*
 * Extends the default factory with a fixed list of component ids, 0 to 17 without 11, 14 standing
 * before 13.
 */
#include "MainWindow/kyrproguicomponentfactory.h"

KYRproGuiComponentFactory::KYRproGuiComponentFactory(melix::ResourcePool *pool, QObject *parent)
    : melix::DefaultGuiComponentFactory(pool, parent)
{
}

KYRproGuiComponentFactory::~KYRproGuiComponentFactory() = default;

QList<int> KYRproGuiComponentFactory::knownComponentIds() const
{
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 13, 15, 16, 17};
}
