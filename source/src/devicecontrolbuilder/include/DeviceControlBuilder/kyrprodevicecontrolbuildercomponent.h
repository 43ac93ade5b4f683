#ifndef DEVICECONTROLBUILDER_KYRPRODEVICECONTROLBUILDERCOMPONENT_H
#define DEVICECONTROLBUILDER_KYRPRODEVICECONTROLBUILDERCOMPONENT_H

#include "DeviceControlBuilder/channelentry.h"
#include "DeviceControlBuilder/systemmodel.h"

#include <MelixGui/basedevicecontrolbuilder.h>
#include <WindowComponents/windownameupdater.h>

#include <QList>
#include <QPointer>

class LaserModel;
class QTabWidget;

// The product's device-control builder, resource 4 of the pool. It holds the
// current interpretation of the controller's system model and the window-name
// updater, and titles the main window with the controller's identifier.
// Building the central area (dashboard, single-laser view, the laser tabs and
// the tool windows' rebuild) arrives with the builder's own change; until then
// the area keeps what it shows and a laser's tab widget is empty.
class KYRProDeviceControlBuilderComponent : public melix::BaseDeviceControlBuilder
{
    Q_OBJECT
public:
    static constexpr int resourceId = 4;

    KYRProDeviceControlBuilderComponent(melix::ResourcePool *pool, QObject *parent);
    ~KYRProDeviceControlBuilderComponent() override;

    // The builder registered as resource 4 of the pool; null without a pool.
    static KYRProDeviceControlBuilderComponent *instance(melix::ResourcePool *pool);

    // Interprets the model (the device's own when connected) into the
    // current model. Always true.
    bool build(QWidget *area, QString systemModel) override;
    // Creates the window-name updater.
    void initialize() override;

    // The latest interpretation; empty until the first build.
    const SystemModel &currentSystemModel() const { return m_currentModel; }
    // The window-name updater; null before "setup".
    WindowNameUpdater *windowNameUpdater() const { return m_windowNameUpdater; }
    // The identifier of laser head n from the window-name updater; empty
    // when there is none.
    QString laserHeadIdentifier(int laser) const;
    // A new parentless tab widget for the laser head's tabs; the caller owns it.
    QTabWidget *createLaserTabWidget(const LaserModel &laser);

    // The head's output channels (an OPO head without 51, 150 and 151), with
    // "WYN Wavelength" (79) right behind the Wyn set wavelength (78) and
    // "TC Temperature" (57) right behind the set temperature (56).
    static QList<ChannelEntry> wynChannelList(const LaserModel &laser);

    // The main window's title for the controller identifier.
    static QString mainWindowTitle(const QString &identifier);

private slots:
    void updateMainWindowTitle(const QString &identifier);

private:
    SystemModel m_currentModel;
    QPointer<WindowNameUpdater> m_windowNameUpdater;
};

#endif // DEVICECONTROLBUILDER_KYRPRODEVICECONTROLBUILDERCOMPONENT_H
