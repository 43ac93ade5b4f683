#ifndef LOCKWIZARD_LOCKWIZARDSESSIONDATA_H
#define LOCKWIZARD_LOCKWIZARDSESSIONDATA_H

#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/systemmodel.h>

#include <QByteArray>
#include <QObject>

// What all pages of one lock wizard share: the laser head the wizard works
// on, the system model it was made with, the root of the device objects, the
// laser's busy flag and a backup of the laser's device configuration.
//
// backupConfiguration and restoreConfiguration are asynchronous and answer
// with exactly one of their signals, possibly inside the call.
class LockWizardSessionData : public QObject
{
    Q_OBJECT
public:
    LockWizardSessionData();
    ~LockWizardSessionData() override;

    void setSystemModel(const SystemModel &model);
    void setSystem(QObject *system);
    void setLaser(int laser);

    const SystemModel &systemModel() const { return m_systemModel; }
    // The root of every lookup of the wizard; not owned.
    QObject *system() const { return m_system; }
    // The laser number (1 to 4); -1 until one is chosen.
    int laser() const { return m_laser; }
    bool hasLaser() const { return m_laser > 0; }
    bool isLaserBusy() const { return m_laserBusy; }
    // The laser's model from the system model; a model without options when
    // the system model has no entry for the laser.
    LaserModel laserModel() const;

    // Retrieves and exports the laser's configuration and keeps the exported
    // bytes; answers with configBackupFinished.
    void backupConfiguration();
    // Opens the lock, imports the kept bytes and applies them; answers with
    // configRestoreFinished. Without a backup nothing is imported.
    void restoreConfiguration();

public slots:
    void updateLaserBusyStatus(bool isBusy);

signals:
    void configBackupFinished(bool success);
    void configRestoreFinished(bool success);

private:
    SystemModel m_systemModel;
    QObject *m_system = nullptr;
    int m_laser = -1;
    bool m_laserBusy = false;
    QByteArray m_configurationBackup;
};

#endif // LOCKWIZARD_LOCKWIZARDSESSIONDATA_H
