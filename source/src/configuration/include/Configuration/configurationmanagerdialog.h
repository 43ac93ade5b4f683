#ifndef CONFIGURATION_CONFIGURATIONMANAGERDIALOG_H
#define CONFIGURATION_CONFIGURATIONMANAGERDIALOG_H

#include <QDialog>
#include <QMap>
#include <QPointer>

class ConfigurationEntry;
class LaserHeadConfigurationModel;
class LaserHeadConfigurator;
class QListWidgetItem;
class QSortFilterProxyModel;
class SystemModel;

namespace melix {
class AbstractSystem;
} // namespace melix

namespace Ui {
class ConfigurationManagerDialog;
} // namespace Ui

// The modal dialog "Configuration Manager": the user picks one of the
// connected controller's laser heads, sees the configurations available for
// it (held by the controller or stored as files), loads, saves, renames and
// exports them, chooses the local configuration directory, and applies or
// replaces the head's factory settings.
//
// The dialog keeps one LaserHeadConfigurator per laser head of the system
// model, which does all device work; it shows the selected one's list and
// forwards the buttons to it. The system model and the system are not owned;
// the model must outlive the dialog. Procedures still running when the dialog
// closes run to their end without any message.
class ConfigurationManagerDialog : public QDialog
{
    Q_OBJECT
public:
    ConfigurationManagerDialog(SystemModel *systemModel, melix::AbstractSystem *system,
                               QWidget *parent = nullptr);
    ~ConfigurationManagerDialog() override;

    // The configurator of the laser-head list's current item; null when none.
    LaserHeadConfigurator *currentConfigurator() const;

private slots:
    void _laserHeadsListWidgetCurrentItemChanged();
    void _configurationFilterCheckBoxToggled(bool toggled);
    void _configurationLoadButtonClicked();
    void _configurationSaveButtonClicked();
    void _configurationNewButtonClicked();
    void _configurationDirectoryButtonClicked();
    void _factorySettingsApplyButtonClicked();
    void _factorySettingsRetrieveStoreButtonClicked();

private:
    // The selected configuration of the current laser head, copied; false
    // (after the "Select configuration" box) when none is selected.
    bool selectedEntry(ConfigurationEntry *entry);
    bool keepAfterReboot() const;
    // The "Select" button shows the directory, shortened in the middle.
    void showDirectory(const QString &directory);
    void resizeColumnsToContents();

    Ui::ConfigurationManagerDialog *ui;
    SystemModel *systemModel;
    QPointer<melix::AbstractSystem> system;
    LaserHeadConfigurationModel *model;
    QSortFilterProxyModel *proxy;
    QMap<QListWidgetItem *, LaserHeadConfigurator *> configurators;
    bool destroying = false;
};

#endif // CONFIGURATION_CONFIGURATIONMANAGERDIALOG_H
