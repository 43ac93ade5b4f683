#ifndef MELIXGUI_DEVICENETWORKCONFIGWIDGET_H
#define MELIXGUI_DEVICENETWORKCONFIGWIDGET_H

#include "MelixGui/basedialogwidget.h"

#include <QPointer>
#include <QString>

class QRegularExpressionValidator;

namespace Ui {
class DeviceNetworkConfigWidget;
}

namespace melix {

class NexalBoolParameter;
class NexalCommand;
class NexalStringParameter;

// Shows the controller's current network settings (of system 0) and switches
// between DHCP and a manual address; applying can restart the controller's
// network adapter with the new settings.
class DeviceNetworkConfigWidget : public BaseDialogWidget
{
    Q_OBJECT
public:
    DeviceNetworkConfigWidget(ResourcePool *pool, QWidget *parent = nullptr);
    ~DeviceNetworkConfigWidget() override;

    bool canSetup(bool report) override;
    bool _setup() override;

    // The pattern of the two address fields: four dotted numbers 0 to 255.
    static QString addressPattern();

public slots:
    // Sends the chosen settings, reads the current ones back and asks whether
    // to restart the adapter. A manual address or netmask that is not
    // complete is refused with a message before anything is sent.
    void _applySettings();

private slots:
    void _setValueIp(QString value);
    void _setValueNetmask(QString value);
    void _setValueMacaddr(QString value);
    void _setValueUseDhcp(bool value);
    void _dhcpOrManual(bool value);

private:
    bool manualAddressesComplete();

    Ui::DeviceNetworkConfigWidget *ui;
    QPointer<NexalStringParameter> ipAddress;
    QPointer<NexalStringParameter> netMask;
    QPointer<NexalStringParameter> macAddress;
    QPointer<NexalBoolParameter> dhcp;
    QPointer<NexalCommand> setDhcp;
    QPointer<NexalCommand> setIp;
    QPointer<NexalCommand> apply;
    QRegularExpressionValidator *ipValidator;
    QRegularExpressionValidator *netmaskValidator;
};

} // namespace melix

#endif // MELIXGUI_DEVICENETWORKCONFIGWIDGET_H
