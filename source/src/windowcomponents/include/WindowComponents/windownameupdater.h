#ifndef WINDOWCOMPONENTS_WINDOWNAMEUPDATER_H
#define WINDOWCOMPONENTS_WINDOWNAMEUPDATER_H

#include <DeviceControlBuilder/laserindex.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

namespace melix {
class NexalStringParameter;
class ResourcePool;
} // namespace melix

// The names by which the user recognises the controller and its laser heads:
// the controller's serial number and system label, and per laser head 1 to 4
// its product name and label. An identifier is the label when it is not empty,
// else the serial number (controller) or the product name (laser head).
//
// The texts follow the controller's string parameters (subscribed at 100 ms);
// every update is announced by its own signal and then by the identifier
// signal. A disconnect empties all texts. The serial number and the product
// names last received are written to the main settings when the updater is
// destroyed and restored (without signals) by the next one, so that windows
// find their settings groups before the first connection. The names are what
// titles show: a text longer than melix::kShownTextLimit characters is kept
// cut with an ellipsis (melix::shownText); the parameters keep the whole value.
// The device-control builder's updater is registered in the pool under
// resourceId, where the tool windows find the names for their titles.
class WindowNameUpdater : public QObject
{
    Q_OBJECT
public:
    static constexpr int resourceId = 30;

    WindowNameUpdater(melix::ResourcePool *pool, QObject *parent = nullptr);
    ~WindowNameUpdater() override;

    // The updater registered in the pool; null without a pool or updater.
    static WindowNameUpdater *instance(melix::ResourcePool *pool);

    QString laserControllerSerial() const;
    QString laserControllerLabel() const;
    QString laserControllerIdentifier() const;
    // For 1 to 4 the texts of that head; any other number answers for head 1.
    QString laserHeadIdentifier(LaserIndex laser) const;
    QString laserHeadProductName(LaserIndex laser) const;
    QString laserHeadLabel(LaserIndex laser) const;

signals:
    void laserControllerSerialChanged(QString newSerial);
    void laserControllerLabelChanged(QString newLabel);
    void laserControllerIdentifierChanged(QString identifier);
    void laserHeadLabelChanged(LaserIndex laser, QString newLabel);
    void laserHeadProductNameChanged(LaserIndex laser, QString newLabel);
    void laserHeadIdentifierChanged(LaserIndex laser, QString identifier);

public slots:
    // Asks for the product names of heads 1 to 4, then their labels.
    void onConnected();
    // Empties serial, label, product names 1 to 4 and labels 1 to 4, in this
    // order, each with its signals.
    void onDisconnected();

    void onLaserControllerSerialChanged(QString newSerial);
    void onLaserControllerLabelChanged(QString newLabel);
    void onLaserHead1LabelChanged(QString newLabel);
    void onLaserHead2LabelChanged(QString newLabel);
    void onLaserHead3LabelChanged(QString newLabel);
    void onLaserHead4LabelChanged(QString newLabel);
    void onLaserHead1ProductNameChanged(QString newLabel);
    void onLaserHead2ProductNameChanged(QString newLabel);
    void onLaserHead3ProductNameChanged(QString newLabel);
    void onLaserHead4ProductNameChanged(QString newLabel);

private:
    static constexpr int LaserHeadCount = 4;
    // 0-based slot of a laser number (others answer for head 1).
    static int slotOf(int laser);

    void setSerial(const QString &serial);
    void setLabel(const QString &label);
    void setLaserHeadLabel(int laser, const QString &label);
    void setLaserHeadProductName(int laser, const QString &productName);
    melix::NexalStringParameter *watch(const QString &path, void (WindowNameUpdater::*slot)(QString));

    QPointer<melix::ResourcePool> m_pool;
    QString m_serial;
    QString m_label;
    std::array<QString, LaserHeadCount> m_productNames;
    std::array<QString, LaserHeadCount> m_labels;

    // What is written at exit: the values last received, which a disconnect
    // does not empty.
    QString m_storedSerial;
    std::array<QString, LaserHeadCount> m_storedProductNames;
    bool m_clearing = false;

    std::array<QPointer<melix::NexalStringParameter>, LaserHeadCount> m_productNameParameters;
    std::array<QPointer<melix::NexalStringParameter>, LaserHeadCount> m_labelParameters;
};

#endif // WINDOWCOMPONENTS_WINDOWNAMEUPDATER_H
