/*
 * Connects the laser-head list, the sorted configuration table and the buttons to one configurator
 * per head. Selecting a head hands its configurator to the table model and refreshes it; the list
 * changes then come back through the model and the sorting proxy to the view. The button slots
 * look up the current configurator, collect a selection or caption where needed, and leave the
 * device work to it. The map from list item to configurator is the shared state that decides which
 * head an action reaches.
 */
#include "Configuration/configurationmanagerdialog.h"

#include "Configuration/configurationentry.h"
#include "Configuration/laserconfigurationfiles.h"
#include "Configuration/laserheadconfigurationmodel.h"
#include "Configuration/laserheadconfigurator.h"
#include "configurationmessagebox.h"
#include "ui_configurationmanagerdialog.h"

#include <DeviceControlBuilder/systemmodel.h>

#include <MelixNexal/abstractsystem.h>

#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QSortFilterProxyModel>

namespace {

// Widest text of the "Select" button showing the directory, in pixels.
constexpr int DirectoryTextWidth = 400;

} // namespace

ConfigurationManagerDialog::ConfigurationManagerDialog(SystemModel *systemModel,
                                                       melix::AbstractSystem *system, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ConfigurationManagerDialog)
    , systemModel(systemModel)
    , system(system)
    , model(new LaserHeadConfigurationModel(this))
    , proxy(new QSortFilterProxyModel(this))
{
    ui->setupUi(this);
    proxy->setSourceModel(model);
    ui->_ConfigurationsTreeView->setModel(proxy);
    // The proxy attached itself to the model in setSourceModel() above, so it has handled the
    // reset before the columns are measured.
    connect(model, &QAbstractItemModel::modelReset, this,
            &ConfigurationManagerDialog::resizeColumnsToContents);

    QList<QListWidgetItem *> items;
    if (systemModel) {
        const QMap<uint, LaserModel> lasers = systemModel->lasers();
        const bool multipleLasers = lasers.size() > 1;
        for (const LaserModel &laser : lasers) {
            // Created without a parent: the destructor deletes the configurators itself, at a
            // point where the list widget still exists.
            auto *configurator = new LaserHeadConfigurator(laser, systemModel->controller(),
                                                           multipleLasers, system, nullptr);
            configurators.insert(configurator->listItem(), configurator);
            items.append(configurator->listItem());
        }
    }
    for (QListWidgetItem *item : items)
        ui->_LaserHeadsListWidget->addItem(item);
    ui->_LaserHeadsListWidget->sortItems(Qt::AscendingOrder);

    // Connected before the first row is selected, so that selecting it runs the slot, which gives
    // the model its first configurator and starts the first refresh. With no lasers nothing is
    // selected and the model stays without one.
    connect(ui->_LaserHeadsListWidget, &QListWidget::currentItemChanged, this,
            &ConfigurationManagerDialog::_laserHeadsListWidgetCurrentItemChanged);
    ui->_LaserHeadsListWidget->setCurrentRow(0);

    connect(ui->_ConfigurationFilterCheckBox, &QCheckBox::toggled, this,
            &ConfigurationManagerDialog::_configurationFilterCheckBoxToggled);
    connect(ui->_ConfigurationLoadButton, &QPushButton::clicked, this,
            &ConfigurationManagerDialog::_configurationLoadButtonClicked);
    connect(ui->_ConfigurationSaveButton, &QPushButton::clicked, this,
            &ConfigurationManagerDialog::_configurationSaveButtonClicked);
    connect(ui->_ConfigurationSelectDirButton, &QPushButton::pressed, this,
            &ConfigurationManagerDialog::_configurationDirectoryButtonClicked);
    // The first head's directory stands for all, since the setting is shared. Without a directory
    // the button keeps the text from the form.
    if (LaserHeadConfigurator *configurator = currentConfigurator()) {
        if (!configurator->directory().isEmpty())
            showDirectory(configurator->directory());
    }

    connect(ui->_ConfigurationNewButton, &QPushButton::pressed, this,
            &ConfigurationManagerDialog::_configurationNewButtonClicked);
    // From here on a row in the view need not be the same row in the model; selectedEntry() maps
    // it back.
    ui->_ConfigurationsTreeView->setSortingEnabled(true);
    ui->_ConfigurationsTreeView->sortByColumn(LaserHeadConfigurationModel::Source, Qt::AscendingOrder);

    connect(ui->_FactorySettingsApplyButton, &QPushButton::clicked, this,
            &ConfigurationManagerDialog::_factorySettingsApplyButtonClicked);
    // Looked at once: storing factory settings is for maintenance and above.
    if (!system || system->userLevel() > 2) {
        // Without a system the user level is unknown, so the button is hidden then too. Levels up
        // to and including 2 keep it.
        ui->_FactorySettingsRetrieveStoreButton->hide();
    } else {
        connect(ui->_FactorySettingsRetrieveStoreButton, &QPushButton::clicked, this,
                &ConfigurationManagerDialog::_factorySettingsRetrieveStoreButtonClicked);
    }
}

ConfigurationManagerDialog::~ConfigurationManagerDialog()
{
    // Detaches the view first, so it no longer follows the model while the configurators go away.
    ui->_ConfigurationsTreeView->setModel(nullptr);
    // Deleting list items moves the list's current item, which calls the selection slot; the flag
    // makes that slot return before it touches a configurator.
    destroying = true;
    // Their list items leave the list with them; running sequences go on.
    const QList<LaserHeadConfigurator *> owned = configurators.values();
    // Emptied before the deletion, so no lookup can return a configurator that is already gone.
    configurators.clear();
    // Must happen before the list widget is destroyed: each configurator owns its item, and the
    // widget would delete the items it still holds a second time.
    qDeleteAll(owned);
    delete ui;
}

LaserHeadConfigurator *ConfigurationManagerDialog::currentConfigurator() const
{
    // With no current item the key is null, which is not in the map, so the result is null.
    return configurators.value(ui->_LaserHeadsListWidget->currentItem(), nullptr);
}

void ConfigurationManagerDialog::_laserHeadsListWidgetCurrentItemChanged()
{
    if (destroying)
        return;
    LaserHeadConfigurator *configurator = currentConfigurator();
    // The model switches first, so that it is already listening when refresh() below changes the
    // list.
    model->setConfigurator(configurator);
    if (configurator) {
        // There is one check box for all heads but one flag per configurator, so the flag is
        // brought up to date at each switch.
        configurator->setOnlyThisProduct(ui->_ConfigurationFilterCheckBox->isChecked());
        configurator->refresh();
    }
}

void ConfigurationManagerDialog::_configurationFilterCheckBoxToggled(bool toggled)
{
    if (LaserHeadConfigurator *configurator = currentConfigurator()) {
        // The flag alone changes nothing in the list; the refresh applies it. Other heads take
        // over the new state when they are selected.
        configurator->setOnlyThisProduct(toggled);
        configurator->refresh();
    }
}

bool ConfigurationManagerDialog::keepAfterReboot() const
{
    return ui->_KeepAfterRebootCheckBox->isChecked();
}

bool ConfigurationManagerDialog::selectedEntry(ConfigurationEntry *entry)
{
    LaserHeadConfigurator *configurator = currentConfigurator();
    // The view's index belongs to the proxy. If sorting shows model row 2 at the top, view row 0
    // maps back to 2, which is also the entry's position in configurations(). With nothing
    // selected the index stays invalid and the box below appears.
    const QModelIndex index = proxy->mapToSource(ui->_ConfigurationsTreeView->currentIndex());
    if (configurator && index.isValid() && model->configurator() == configurator) {
        const QList<const ConfigurationEntry *> entries = configurator->configurations();
        // The entry is copied out, because the list's pointers end with its next change.
        if (index.row() < entries.size()) {
            *entry = *entries.at(index.row());
            return true;
        }
    }
    showConfigurationMessageBox(QMessageBox::Warning, QStringLiteral("Select configuration"),
                                QStringLiteral("Please select a configuration first"),
                                QMessageBox::Ok, QMessageBox::NoButton, this);
    return false;
}

void ConfigurationManagerDialog::_configurationLoadButtonClicked()
{
    LaserHeadConfigurator *configurator = currentConfigurator();
    if (!configurator)
        return;
    ConfigurationEntry entry;
    // A missing selection has been reported by selectedEntry(); an entry with an empty identifier
    // ends here silently.
    if (!selectedEntry(&entry) || entry.identifier().isEmpty())
        return;
    configurator->load(entry, keepAfterReboot());
}

void ConfigurationManagerDialog::_configurationSaveButtonClicked()
{
    if (!currentConfigurator())
        return;
    // A copy: the list may change while the caption is asked for.
    ConfigurationEntry entry;
    if (!selectedEntry(&entry) || entry.identifier().isEmpty())
        return;
    bool accepted = false;
    const QString caption = QInputDialog::getText(this, QStringLiteral("Caption"),
                                                  QStringLiteral("Caption for configuration: "),
                                                  QLineEdit::Normal,
                                                  entry.field(ConfigurationField::Caption), &accepted);
    // Cancelling yields an empty caption, which passes this check, so no error box appears and the
    // accepted test below ends the action. Confirming an empty caption does save.
    if (!isValidCaption(caption.toStdString())) {
        showConfigurationMessageBox(QMessageBox::Warning, QStringLiteral("Error"),
                                    QStringLiteral("Invalid characters in caption"));
        return;
    }
    // The dialog may have switched heads meanwhile.
    LaserHeadConfigurator *configurator = currentConfigurator();
    if (accepted && configurator)
        configurator->save(entry, caption, keepAfterReboot());
}

void ConfigurationManagerDialog::_configurationNewButtonClicked()
{
    // No table selection is needed here, only a head to save from.
    if (!currentConfigurator())
        return;
    bool accepted = false;
    const QString caption = QInputDialog::getText(this, QStringLiteral("Caption"),
                                                  QStringLiteral("Caption for configuration: "),
                                                  QLineEdit::Normal, QString(), &accepted);
    if (!isValidCaption(caption.toStdString())) {
        showConfigurationMessageBox(QMessageBox::Warning, QStringLiteral("Error"),
                                    QStringLiteral("Invalid characters in caption"));
        return;
    }
    // Looked up again after the input box, whose event loop may have let the current head change.
    LaserHeadConfigurator *configurator = currentConfigurator();
    if (accepted && configurator)
        configurator->saveAs(caption, keepAfterReboot());
}

void ConfigurationManagerDialog::_configurationDirectoryButtonClicked()
{
    LaserHeadConfigurator *configurator = currentConfigurator();
    if (!configurator)
        return;
    configurator->chooseDirectory();
    // The new directory is read back from the configurator. If it is empty, the button keeps its
    // previous text.
    if (!configurator->directory().isEmpty())
        showDirectory(configurator->directory());
}

void ConfigurationManagerDialog::_factorySettingsApplyButtonClicked()
{
    if (LaserHeadConfigurator *configurator = currentConfigurator())
        configurator->applyFactorySettings();
}

void ConfigurationManagerDialog::_factorySettingsRetrieveStoreButtonClicked()
{
    // The configurator asks for the user's confirmation, so nothing is asked here.
    if (LaserHeadConfigurator *configurator = currentConfigurator())
        configurator->retrieveAndStoreFactorySettings();
}

void ConfigurationManagerDialog::showDirectory(const QString &directory)
{
    QPushButton *button = ui->_ConfigurationSelectDirButton;
    // Shortened before the ampersands are doubled: the width is then measured on the text as
    // displayed, and the cut cannot split a doubled pair. "/data/R&D" becomes "/data/R&&D" and is
    // displayed as "/data/R&D".
    QString text = button->fontMetrics().elidedText(directory, Qt::ElideMiddle, DirectoryTextWidth);
    // An ampersand of the path is shown, not taken for a shortcut mark.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    button->setText(text);
}

void ConfigurationManagerDialog::resizeColumnsToContents()
{
    // Runs after every model reset, so column widths the user has dragged last only until the next
    // list change.
    for (int column = 0; column < proxy->columnCount(); ++column)
        ui->_ConfigurationsTreeView->resizeColumnToContents(column);
}
