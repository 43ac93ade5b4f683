/*
 * Lets the user edit, store, test and apply the connection settings of a Nexal system over TCP or
 * a serial line. The members hold the values: load() fills them from settings, fillForm() copies
 * them into the widgets, readForm() copies them back, and save() and applyToSystem() use them. The
 * form is built at the first show, so load() has to come before it. A device search fills a list
 * whose entries can be taken into the TCP fields. runConnectionSettingsDialog() at the end runs
 * the whole sequence for a caller.
 */
#include "MelixGui/connectionsettingsdialog.h"

#include "MelixGui/nexalsysteminfodialog.h"
#include "MelixGui/serialcomboboxwatcher.h"
#include "MelixGui/serialports.h"

#include "ui_connectionsettingswidgetserial.h"
#include "ui_connectionsettingswidgettcp.h"
#include "ui_connectionsettingswidgettcpserial.h"

#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixNexal/systemidentity.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QShowEvent>
#include <QTreeWidget>
#include <QValidator>
#include <QVBoxLayout>

#include <memory>

// The connection test's description is a resource of this static library; Qt
// wants resources of static libraries registered from the global namespace.
static void registerConnectionSettingsResource()
{
    // The linker may leave out a resource that no code refers to, and the test's XML file would
    // then not be found.
    Q_INIT_RESOURCE(connectionsettings);
}

namespace melix {

namespace {

const QString DummyDescriptionPath =
    QStringLiteral(":/connectionsettings/nexal-dummy_system-information.xml");
const QString ConnectionTestErrorTitle = QStringLiteral("Connection test Error");

// Kept in ascending order, because fillForm() relies on it to find the place of a rate that is not
// listed.
const QStringList BaudRates = {
    QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
    QStringLiteral("9600"),  QStringLiteral("14400"), QStringLiteral("19200"),
    QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200"),
};

const QString RadioButtonStyleSheet = QStringLiteral(
    "            QRadioButton::indicator::checked {            background-color: "
    "qradialgradient(spread:pad, cx:0.5 cy:0.5, fx:0.3, fy:0.3, radius:0.6, stop:0 rgb(150, "
    "255, 150), stop: 0.2 rgb(0, 255, 0) , stop:1 rgb(0, 50, 0));            border: 1px solid "
    "rgba(40, 40, 40, 100);            border-radius: 7px;            }");

// A TCP port: up to five decimal digits with a value from 0 to 65535. Only
// the digits 0-9 are admitted (no signs, blanks or group separators), so the
// text always reads back as the number shown.
class PortValidator : public QValidator
{
public:
    explicit PortValidator(QObject *parent)
        : QValidator(parent)
    {
    }

    // Empty text is Intermediate so the field can be cleared while typing; readForm() reads it as
    // 0. For example '8080' is Acceptable, '70000' passes the length and digit tests but is
    // Invalid by value, and '123456' is Invalid by length.
    State validate(QString &input, int &) const override
    {
        if (input.isEmpty())
            return Intermediate;
        if (input.size() > 5)
            return Invalid;
        for (const QChar c : qAsConst(input)) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
        // At most five digits reach this point, so the largest value is 99999 and toInt() cannot
        // overflow.
        return input.toInt() <= 65535 ? Acceptable : Invalid;
    }
};

} // namespace

// The parameters are kept by pointer, so they have to outlive the dialog. Just an empty content
// widget is created here; the form follows in showEvent().
ConnectionSettingsDialog::ConnectionSettingsDialog(ConnectionSettingsDialogParameters *parameters,
                                                   QWidget *parent)
    : QDialog(parent)
    , m_parameters(parameters)
{
    Q_ASSERT(parameters);
    registerConnectionSettingsResource();
    // A value fixed by the caller is taken now, and load() later skips the stored one. Zero and an
    // empty string mean not fixed.
    if (m_parameters->fixedBaudRate != 0)
        m_baudRate = m_parameters->fixedBaudRate;
    if (!m_parameters->fixedSerialSettings.isEmpty())
        m_serialSettings = m_parameters->fixedSerialSettings;
    m_columnTitles = QStringList{QStringLiteral("Identification"), QStringLiteral("Serial Number"),
                                 QStringLiteral("System Label"),   QStringLiteral("IP Address"),
                                 QStringLiteral("System Type"),    QStringLiteral("System Model"),
                                 QStringLiteral("Firmware Version")};
    // Without a stored choice, Identification (0) and IP Address (3) are the visible columns.
    m_visibleColumns = QBitArray(m_columnCount);
    m_visibleColumns.setBit(0);
    m_visibleColumns.setBit(3);

    auto *layout = new QVBoxLayout(this);
    m_content = new QWidget(this);
    layout->addWidget(m_content);
}

ConnectionSettingsDialog::~ConnectionSettingsDialog() = default;

// ---- values ----

void ConnectionSettingsDialog::load(QSettings *settings)
{
    if (!settings)
        return;
    const auto read = [settings](const QString &key) { return settings->value(key); };
    // An invalid variant means the key is not stored, and the member then keeps its earlier value.
    // A new or partly filled store therefore leaves the defaults in place.
    QVariant value;
    if ((value = read(SettingsKeys::ConnectionAutoConnect)).isValid())
        m_autoConnect = value.toBool();
    if ((value = read(SettingsKeys::ConnectionIpNotSerial)).isValid())
        m_tcpActive = value.toBool();
    if ((value = read(SettingsKeys::ConnectionIpAddress)).isValid())
        m_ipAddress = value.toString();
    if ((value = read(SettingsKeys::ConnectionCommandPort)).isValid())
        m_commandPort = value.toInt();
    if ((value = read(SettingsKeys::ConnectionMonitoringPort)).isValid())
        m_monitoringPort = value.toInt();
    if ((value = read(SettingsKeys::ConnectionSerialPort)).isValid())
        m_serialPort = value.toString();
    // The fixed rate is tested first, so a stored rate is not even read when the caller has set
    // one.
    if (m_parameters->fixedBaudRate == 0
        && (value = read(SettingsKeys::ConnectionSerialBaudrate)).isValid())
        m_baudRate = int(value.toUInt());
    if (m_parameters->fixedSerialSettings.isEmpty()
        && (value = read(SettingsKeys::ConnectionSerialSettings)).isValid())
        m_serialSettings = value.toString();
    if ((value = read(SettingsKeys::ConnectionVisibleColumns)).isValid()) {
        m_visibleColumns = value.toBitArray();
        // The stored array may have another length, and setUpDeviceList() tests a bit for each
        // column.
        _sanitizeVisibleColumns();
    }
    if ((value = read(SettingsKeys::ConnectionNoConnectionPrompt)).isValid())
        m_noConnectionPrompt = value.toBool();
}

void ConnectionSettingsDialog::save(QSettings *settings) const
{
    if (!settings)
        return;
    // The members are written, not the widgets, so readForm() has to run first; accept() does
    // that. Fixed serial values are stored like the others.
    settings->setValue(SettingsKeys::ConnectionIpNotSerial, m_tcpActive);
    settings->setValue(SettingsKeys::ConnectionAutoConnect, m_autoConnect);
    settings->setValue(SettingsKeys::ConnectionIpAddress, m_ipAddress);
    settings->setValue(SettingsKeys::ConnectionCommandPort, m_commandPort);
    settings->setValue(SettingsKeys::ConnectionMonitoringPort, m_monitoringPort);
    settings->setValue(SettingsKeys::ConnectionSerialPort, m_serialPort);
    settings->setValue(SettingsKeys::ConnectionSerialBaudrate, static_cast<uint>(m_baudRate));
    settings->setValue(SettingsKeys::ConnectionSerialSettings, m_serialSettings);
    settings->setValue(SettingsKeys::ConnectionVisibleColumns, m_visibleColumns);
    settings->setValue(SettingsKeys::ConnectionNoConnectionPrompt, m_noConnectionPrompt);
}

void ConnectionSettingsDialog::readForm()
{
    // Widgets the form lacks are null, and their members keep their values. Before the first show
    // nothing is read at all.
    if (m_ipAddressEdit)
        m_ipAddress = m_ipAddressEdit->text();
    if (m_commandPortEdit)
        m_commandPort = m_commandPortEdit->text().toInt(nullptr, 10);
    if (m_monitoringPortEdit)
        m_monitoringPort = m_monitoringPortEdit->text().toInt(nullptr, 10);
    // The port comes from the current entry's user data, not from its visible text; without a
    // current entry it becomes empty.
    if (m_serialPortCombo)
        m_serialPort = m_serialPortCombo->currentData(Qt::UserRole).toString();
    else if (m_serialPortEdit)
        m_serialPort = m_serialPortEdit->text();
    // A fixed rate is the caller's; the combo box only shows it.
    if (m_baudRateCombo && m_parameters->fixedBaudRate == 0)
        m_baudRate = int(m_baudRateCombo->currentText().toUInt(nullptr, 10));
    if (m_serialSettingsEdit)
        m_serialSettings = m_serialSettingsEdit->text();
    if (m_connectOnStartupCheck)
        m_autoConnect = m_connectOnStartupCheck->isChecked();
    if (m_serialOverEthernetCheck)
        m_noConnectionPrompt = m_serialOverEthernetCheck->isChecked();
}

void ConnectionSettingsDialog::accept()
{
    // The values have to be read before the base class ends exec(), since
    // runConnectionSettingsDialog() saves them right after.
    readForm();
    QDialog::accept();
}

void ConnectionSettingsDialog::applyToSystem(NexalSystem *system, bool async)
{
    if (!system)
        return;
    // The members are used and not the widgets, so this works from loaded values even if the form
    // was never shown.
    if (m_tcpActive) {
        if (async)
            system->connectTcpAsync(m_ipAddress, m_commandPort, m_monitoringPort,
                                    m_noConnectionPrompt);
        else
            system->connectTcp(m_ipAddress, m_commandPort, m_monitoringPort,
                               m_noConnectionPrompt);
        return;
    }
    if (async)
        system->connectSerialAsync(m_serialPort, m_baudRate, m_serialSettings);
    else
        system->connectSerial(m_serialPort, m_baudRate, m_serialSettings);
}

// ---- the form ----

void ConnectionSettingsDialog::showEvent(QShowEvent *event)
{
    if (!m_formBuilt) {
        // Set once: later shows keep the widgets and what the user typed in them.
        m_formBuilt = true;
        // The dialog's children are already shown when its show event comes:
        // the form is built into the hidden content widget, which then shows
        // it (widgets the form hides stay hidden).
        m_content->hide();
        buildForm();
        m_content->show();
    }
    QDialog::showEvent(event);
}

void ConnectionSettingsDialog::buildForm()
{
    // The steps depend on their order: the port field is replaced before its enabled state is set,
    // the check boxes to hide are sorted out before fillForm() sets the others, and the list is
    // set up after the widgets are known. With neither TCP nor serial enabled, just the buttons
    // are added.
    const bool tcp = m_parameters->tcpEnabled;
    const bool serial = m_parameters->serialEnabled;
    QRadioButton *tcpRadio = nullptr;
    QRadioButton *serialRadio = nullptr;
    QCheckBox *connectOnStartup = nullptr;
    QCheckBox *serialOverEthernet = nullptr;
    QLabel *serialOverEthernetLabel = nullptr;

    // 1. The form the parameters ask for.
    if (tcp && serial) {
        // The ui object is a local bundle of pointers. The widgets belong to m_content and outlive
        // it, so the pointers needed later are copied out.
        Ui::ConnectionSettingsWidgetTcpSerial ui;
        ui.setupUi(m_content);
        tcpRadio = ui.radioButton_tcp;
        serialRadio = ui.radioButton_serial;
        m_ipAddressEdit = ui.lineEdit_ipaddr;
        m_commandPortEdit = ui.lineEdit_cmd_ipport;
        m_monitoringPortEdit = ui.lineEdit_mon_ipport;
        serialOverEthernetLabel = ui.label_serialOverEthernet;
        serialOverEthernet = ui.checkBox_serialOverEthernet;
        m_serialPortEdit = ui.lineEdit_serialport;
        m_baudRateCombo = ui.comboBox_baudrate;
        m_serialSettingsEdit = ui.lineEdit_serialsettings;
        m_testButton = ui._TestConnection_Button;
        connectOnStartup = ui.checkBox_connectOnStartup;
        m_searchButton = ui.pushButton_startSearch;
        m_deviceList = ui.tree_widget_device_list;
        resize(640, 480);
    } else if (tcp) {
        Ui::ConnectionSettingsWidgetTcp ui;
        ui.setupUi(m_content);
        m_ipAddressEdit = ui.lineEdit_ipaddr;
        m_commandPortEdit = ui.lineEdit_cmd_ipport;
        m_monitoringPortEdit = ui.lineEdit_mon_ipport;
        serialOverEthernetLabel = ui.label_serialOverEthernet;
        serialOverEthernet = ui.checkBox_serialOverEthernet;
        m_testButton = ui._TestConnection_Button;
        connectOnStartup = ui.checkBox_connectOnStartup;
        m_searchButton = ui.pushButton_startSearch;
        m_deviceList = ui.tree_widget_device_list;
        resize(550, 400);
    } else if (serial) {
        Ui::ConnectionSettingsWidgetSerial ui;
        ui.setupUi(m_content);
        m_serialPortEdit = ui.lineEdit_serialport;
        m_baudRateCombo = ui.comboBox_baudrate;
        m_serialSettingsEdit = ui.lineEdit_serialsettings;
        m_testButton = ui._TestConnection_Button;
        connectOnStartup = ui.checkBox_connectOnStartup;
    }

    // 2. The serial ports present, in a combo box in place of the free text.
    if (m_serialPortEdit)
        useSerialPortComboBox();

    // 3. "Connect on Startup".
    if (connectOnStartup) {
        // A hidden box is not stored in the member, so neither fillForm() nor readForm() touches
        // it and the loaded m_autoConnect is saved back unchanged.
        if (m_parameters->hideConnectOnStartup || m_parameters->connectMode)
            connectOnStartup->hide();
        else
            m_connectOnStartupCheck = connectOnStartup;
    }

    // 4. "Serial over Ethernet".
    if (serialOverEthernet) {
        if (m_parameters->hideSerialOverEthernet) {
            serialOverEthernet->hide();
            serialOverEthernetLabel->hide();
        } else {
            m_serialOverEthernetCheck = serialOverEthernet;
            // Toggling updates the member at once, without waiting for readForm().
            connect(serialOverEthernet, &QCheckBox::toggled, this,
                    [this](bool checked) { m_noConnectionPrompt = checked; });
        }
    }

    // 5. Which part is active.
    if (tcp && serial) {
        tcpRadio->setStyleSheet(RadioButtonStyleSheet);
        serialRadio->setStyleSheet(RadioButtonStyleSheet);
        // The button is checked before the signals are connected, so this does not call the two
        // slots. They are called once by hand below.
        if (m_tcpActive)
            tcpRadio->setChecked(true);
        else
            serialRadio->setChecked(true);
        connect(tcpRadio, &QRadioButton::toggled, this,
                &ConnectionSettingsDialog::_setTcpSettingsActive);
        connect(serialRadio, &QRadioButton::toggled, this,
                &ConnectionSettingsDialog::_setSerialSettingsActive);
        // Both calls are needed, because each slot enables or disables its own fields. They agree
        // on m_tcpActive: for true, the first sets it to true and the second to !false, which is
        // true as well.
        const bool tcpActive = m_tcpActive;
        _setTcpSettingsActive(tcpActive);
        _setSerialSettingsActive(!tcpActive);
    } else if (tcp) {
        // With TCP as the sole choice, a loaded serial preference is overridden.
        _setTcpSettingsActive(true);
    } else if (serial) {
        // The serial form has no radio button to set this, so a loaded TCP preference is
        // overridden here.
        m_tcpActive = false;
        if (m_serialPortEdit)
            m_serialPortEdit->setEnabled(true);
        if (m_serialPortCombo)
            m_serialPortCombo->setEnabled(true);
        // A rate or setting fixed by the caller stays visible but cannot be edited.
        m_baudRateCombo->setEnabled(m_parameters->fixedBaudRate == 0);
        m_serialSettingsEdit->setEnabled(m_parameters->fixedSerialSettings.isEmpty());
    }

    // 6. The buttons.
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    if (m_parameters->connectMode) {
        buttons->addButton(QStringLiteral("Connect"), QDialogButtonBox::AcceptRole);
        // A title set by the caller is kept.
        if (windowTitle().isEmpty())
            setWindowTitle(QStringLiteral("Connect to..."));
    } else {
        buttons->addButton(QDialogButtonBox::Ok);
        if (windowTitle().isEmpty())
            setWindowTitle(QStringLiteral("Connection Settings"));
    }
    connect(buttons, &QDialogButtonBox::rejected, this, &ConnectionSettingsDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConnectionSettingsDialog::accept);
    // This layout() is the dialog's own, so the buttons go below m_content and not into the form.
    layout()->addWidget(buttons);
    // The dialog has already shown its children when the form is built, so this later child is
    // shown explicitly.
    buttons->show();

    // 7. The values.
    fillForm();

    // 8. The list of found devices.
    if (m_deviceList)
        setUpDeviceList();

    // 9. Search and test.
    if (m_searchButton)
        connect(m_searchButton, &QPushButton::clicked, this,
                &ConnectionSettingsDialog::_startDeviceSearch);
    if (m_testButton)
        connect(m_testButton, &QPushButton::clicked, this,
                &ConnectionSettingsDialog::_startConnectionTest);
}

void ConnectionSettingsDialog::useSerialPortComboBox()
{
    // Tries to replace the typed port field by a list. Afterwards just one of m_serialPortEdit and
    // m_serialPortCombo is set, and the other methods choose by testing them.
    auto *combo = new QComboBox(m_content);
    if (!melixWin::fillSerialPortComboBox(combo, m_serialPort,
                                          m_parameters->descendingSerialPorts)) {
        // No list of ports: the port is typed.
        delete combo;
        return;
    }
    combo->setObjectName(QStringLiteral("comboBox_serialport"));
    // replaceWidget() hands back the layout item of the old widget, which the caller must delete.
    // The item does not own the widget, so the line edit needs its own delete.
    delete m_content->layout()->replaceWidget(m_serialPortEdit, combo);
    delete m_serialPortEdit;
    // Cleared so that no later pointer test reaches the deleted widget.
    m_serialPortEdit = nullptr;
    m_serialPortCombo = combo;
    auto *watcher = new melixWin::SerialComboBoxWatcher(m_parameters->descendingSerialPorts);
    // The dialog becomes the watcher's parent and deletes it at its own end.
    watcher->setParent(this);
    combo->installEventFilter(watcher);
}

void ConnectionSettingsDialog::fillForm()
{
    if (m_ipAddressEdit) {
        m_ipAddressEdit->setText(m_ipAddress);
        m_ipAddressEdit->setMinimumWidth(130);
    }
    if (m_commandPortEdit) {
        m_commandPortEdit->setValidator(new PortValidator(m_commandPortEdit));
        m_commandPortEdit->setText(QString::number(m_commandPort));
    }
    if (m_monitoringPortEdit) {
        m_monitoringPortEdit->setValidator(new PortValidator(m_monitoringPortEdit));
        m_monitoringPortEdit->setText(QString::number(m_monitoringPort));
    }
    if (m_serialPortEdit)
        m_serialPortEdit->setText(m_serialPort);
    if (m_baudRateCombo) {
        // Entries the form brought along would otherwise stand next to the ones added here.
        m_baudRateCombo->clear();
        m_baudRateCombo->addItems(BaudRates);
        const QString rate = QString::number(m_baudRate);
        int index = m_baudRateCombo->findText(rate, Qt::MatchExactly);
        if (index < 0) {
            // A rate that is not offered (stored by hand or fixed by the
            // caller) is shown as one more entry in its place rather than
            // replaced by the first one.
            index = 0;
            // The list is ascending, so counting the smaller rates gives the position. 28800
            // passes the six rates up to 19200 and goes to index 6, before 38400; 256000 passes
            // all nine and is appended at index 9.
            while (index < m_baudRateCombo->count()
                   && m_baudRateCombo->itemText(index).toLongLong() < qint64(m_baudRate))
                ++index;
            m_baudRateCombo->insertItem(index, rate);
        }
        // readForm() takes the rate back from the current entry, so the right entry has to be
        // selected even when it was just inserted.
        m_baudRateCombo->setCurrentIndex(index);
    }
    if (m_serialSettingsEdit)
        m_serialSettingsEdit->setText(m_serialSettings);
    if (m_connectOnStartupCheck)
        m_connectOnStartupCheck->setChecked(m_autoConnect);
    if (m_serialOverEthernetCheck)
        m_serialOverEthernetCheck->setChecked(m_noConnectionPrompt);
}

void ConnectionSettingsDialog::setUpDeviceList()
{
    m_deviceList->setColumnCount(m_columnCount);
    m_deviceList->setHeaderLabels(m_columnTitles);
    // testBit() needs an index inside the array; the constructor and _sanitizeVisibleColumns()
    // keep it m_columnCount bits long.
    for (int column = 0; column < m_columnCount; ++column)
        m_deviceList->setColumnHidden(column, !m_visibleColumns.testBit(column));
    const bool both = m_parameters->tcpEnabled && m_parameters->serialEnabled;
    m_deviceList->setColumnWidth(0, both ? 400 : 330);
    m_deviceList->setColumnWidth(3, both ? 180 : 155);
    // With sorting on, systems found later are put in their sorted place.
    m_deviceList->setSortingEnabled(true);
    m_deviceList->sortByColumn(0, Qt::AscendingOrder);

    m_deviceListMenu = new QMenu(this);
    QAction *info = m_deviceListMenu->addAction(QStringLiteral("Info"));
    connect(info, &QAction::triggered, this,
            &ConnectionSettingsDialog::_deviceListCustomContextMenuInfo);

    // The controller is shared, so results of other searches can arrive here too;
    // _showNewDiscoveredSystem() filters them by search id.
    connect(NexalController::instance(), &NexalController::systemDiscovered, this,
            &ConnectionSettingsDialog::_showNewDiscoveredSystem);
    m_deviceList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_deviceList, &QTreeWidget::customContextMenuRequested, this,
            &ConnectionSettingsDialog::_deviceListCustomContextMenu);
    connect(m_deviceList, &QTreeWidget::itemClicked, this,
            &ConnectionSettingsDialog::_setConnectionSettingsFromClickedEntry);
    connect(m_deviceList, &QTreeWidget::itemDoubleClicked, this,
            &ConnectionSettingsDialog::_setConnectionSettingsFromDoubleClickedEntryAndAccept);
    QHeaderView *header = m_deviceList->header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            &ConnectionSettingsDialog::_openHeaderContextMenu);
}

// ---- active part ----

void ConnectionSettingsDialog::_setTcpSettingsActive(bool on)
{
    // Called for both directions of the TCP radio button. When it is switched off, the list and
    // the search button are left to _setSerialSettingsActive(true), so this returns early.
    m_tcpActive = on;
    for (QLineEdit *edit : {m_ipAddressEdit, m_commandPortEdit, m_monitoringPortEdit}) {
        if (edit)
            edit->setEnabled(on);
    }
    if (!on)
        return;
    if (m_deviceList)
        m_deviceList->setEnabled(true);
    if (m_searchButton)
        m_searchButton->setEnabled(true);
    // This also runs while the form is built, so with autoSearch a search starts without a click.
    if (m_parameters->autoSearch)
        _startDeviceSearch();
}

void ConnectionSettingsDialog::_setSerialSettingsActive(bool on)
{
    // The mirror of the assignment in _setTcpSettingsActive(), so the two slots leave the same
    // value whichever runs last.
    m_tcpActive = !on;
    if (m_serialPortEdit)
        m_serialPortEdit->setEnabled(on);
    if (m_serialPortCombo)
        m_serialPortCombo->setEnabled(on);
    if (m_baudRateCombo)
        m_baudRateCombo->setEnabled(on && m_parameters->fixedBaudRate == 0);
    if (m_serialSettingsEdit)
        m_serialSettingsEdit->setEnabled(on && m_parameters->fixedSerialSettings.isEmpty());
    if (!on)
        return;
    if (m_deviceList) {
        // The entries carry TCP data, so they are removed as well as disabled, and a return to TCP
        // starts with an empty list.
        m_deviceList->setEnabled(false);
        _clearFoundSystems();
    }
    if (m_searchButton)
        m_searchButton->setEnabled(false);
}

// ---- device search ----

void ConnectionSettingsDialog::_startDeviceSearch()
{
    // Old entries go first, so the list shows the results of one search.
    _clearFoundSystems();
    if (m_tcpActive) {
        // The id is kept to tell this search's results from those of an earlier one that is still
        // running.
        m_currentSearchId = NexalController::instance()->browseAsync(nullptr, true);
        return;
    }
    showMessage(QMessageBox::Information, QStringLiteral("Not implemeneted"),
                QStringLiteral("Serial search is not implemented"));
}

void ConnectionSettingsDialog::_clearFoundSystems()
{
    if (!m_deviceList)
        return;
    m_deviceList->clear();
    // The map's keys are the item pointers that clear() has just deleted, so the map and the
    // context item have to be reset together with the list.
    m_foundSystems.clear();
    m_contextItem = nullptr;
}

void ConnectionSettingsDialog::_showNewDiscoveredSystem(unsigned int searchId,
                                                        melix::NexalSystem *system)
{
    if (searchId != m_currentSearchId || !m_deviceList || !system)
        return;
    // An empty filter lets every system pass. exactMatch() needs the pattern to cover the whole
    // string, so a filter 'AB' does not admit a type 'AB2'.
    if (!m_parameters->systemTypeFilter.isEmpty()
        && !m_parameters->systemTypeFilter.exactMatch(system->systemType()))
        return;
    if (!m_parameters->nexalVersionFilter.isEmpty()
        && !m_parameters->nexalVersionFilter.exactMatch(system->nexalVersion()))
        return;

    const QString ipAddress = system->ipAddress();
    const int commandPort = system->commandPort();
    const int monitoringPort = system->monitoringPort();
    // A system counts as listed when its address and both ports agree; the same address with
    // another command port gets its own row. An entry whose system no longer exists is skipped, so
    // its device can be listed again.
    for (const QPointer<NexalSystem> &listed : qAsConst(m_foundSystems)) {
        if (listed && listed->ipAddress() == ipAddress && listed->commandPort() == commandPort
            && listed->monitoringPort() == monitoringPort)
            return;
    }

    const QString label = system->systemLabel();
    const QString serialNumber = system->serialNumber();
    // The texts follow the order of m_columnTitles. The first column falls back to the serial
    // number: an empty label with serial number 'S1' gives 'S1' in columns 0 and 1 and an empty
    // column 2.
    auto *item = new QTreeWidgetItem(QStringList{
        label.isEmpty() ? serialNumber : label, serialNumber, label, ipAddress,
        system->systemType(), system->systemModel(), system->firmwareVersion()});
    m_deviceList->addTopLevelItem(item);
    // The map guards the pointer but does not own the system, so later users have to test it for
    // null.
    m_foundSystems.insert(item, system);
}

// ---- taking a found device ----

void ConnectionSettingsDialog::_setConnectionSettingsFromEntry(QTreeWidgetItem *item)
{
    NexalSystem *system = m_foundSystems.value(item).data();
    // A null system means the item is unknown or the system was deleted since it was listed.
    if (!system || !m_tcpActive)
        return;
    // Just the fields change here; the members follow when readForm() runs.
    if (m_ipAddressEdit)
        m_ipAddressEdit->setText(system->ipAddress());
    if (m_commandPortEdit)
        m_commandPortEdit->setText(QString::number(system->commandPort()));
    if (m_monitoringPortEdit)
        m_monitoringPortEdit->setText(QString::number(system->monitoringPort()));
}

void ConnectionSettingsDialog::_setConnectionSettingsFromCurrentEntry()
{
    if (m_deviceList && m_deviceList->currentItem())
        _setConnectionSettingsFromEntry(m_deviceList->currentItem());
}

void ConnectionSettingsDialog::_setConnectionSettingsFromClickedEntry(QTreeWidgetItem *item, int)
{
    _setConnectionSettingsFromEntry(item);
}

void ConnectionSettingsDialog::_setConnectionSettingsFromDoubleClickedEntryAndAccept(
    QTreeWidgetItem *item, int)
{
    _setConnectionSettingsFromEntry(item);
    // The flag lets runConnectionSettingsDialog() tell this path from the accept button; apply
    // mode 2 depends on it.
    m_acceptedByDoubleClick = true;
    accept();
}

// ---- context menus ----

void ConnectionSettingsDialog::_deviceListCustomContextMenu(const QPoint &position)
{
    if (!m_deviceList)
        return;
    // Null when the click is beside the entries, and no menu opens then. The item is kept in a
    // member because the signal of the Info action does not carry it.
    m_contextItem = m_deviceList->itemAt(position);
    if (m_contextItem)
        m_deviceListMenu->exec(m_deviceList->viewport()->mapToGlobal(position));
}

void ConnectionSettingsDialog::_deviceListCustomContextMenuInfo()
{
    if (!m_contextItem)
        return;
    NexalSystem *system = m_foundSystems.value(m_contextItem).data();
    // The system may have been deleted while the menu was open.
    if (!system)
        return;
    auto dialog = std::make_unique<NexalSystemInfoDialog>(this);
    if (dialog->fillFromSystem(system))
        dialog->exec();
}

void ConnectionSettingsDialog::_openHeaderContextMenu(const QPoint &position)
{
    if (!m_deviceList)
        return;
    QHeaderView *header = m_deviceList->header();
    QMenu menu(header);
    // The actions are added in column order, so an action's index below is its column number.
    for (int column = 0; column < m_columnCount; ++column) {
        QAction *action = menu.addAction(m_columnTitles.value(column));
        action->setCheckable(true);
        action->setChecked(!m_deviceList->isColumnHidden(column));
    }
    QAction *chosen = menu.exec(header->viewport()->mapToGlobal(position));
    // A dismissed menu returns null, which is not in the list and gives -1.
    const int column = menu.actions().indexOf(chosen);
    if (column < 0)
        return;
    // Choosing the action has already toggled it, so its checked state is the wanted new one.
    // Hiding is allowed only while more than one column is shown: with columns 0 and 3 visible, 3
    // can be hidden, but hiding 0 after that is ignored.
    if (chosen->isChecked()) {
        m_deviceList->setColumnHidden(column, false);
        // The bits are kept in step with the list, since save() writes them.
        m_visibleColumns.setBit(column);
    } else if (_columnsShown() > 1) {
        m_deviceList->setColumnHidden(column, true);
        m_visibleColumns.clearBit(column);
    }
}

int ConnectionSettingsDialog::_columnsShown() const
{
    if (!m_deviceList)
        return 0;
    int shown = 0;
    for (int column = 0; column < m_deviceList->columnCount(); ++column) {
        if (!m_deviceList->isColumnHidden(column))
            ++shown;
    }
    return shown;
}

void ConnectionSettingsDialog::_sanitizeVisibleColumns()
{
    // Growing the array adds cleared bits and shrinking drops the extra ones. If none is set after
    // that, as with an empty stored array, columns 0 and 3 come back, since a list without columns
    // would leave no header to open the column menu on.
    m_visibleColumns.resize(m_columnCount);
    if (m_visibleColumns.count(true) == 0) {
        m_visibleColumns.setBit(0);
        m_visibleColumns.setBit(3);
    }
}

// ---- connection test ----

void ConnectionSettingsDialog::_startConnectionTest()
{
    // A temporary system keeps the test apart from the one the dialog is applied to. The
    // unique_ptr deletes it on each early return.
    auto system = std::make_unique<NexalSystem>();

    QFile description(DummyDescriptionPath);
    // If one of the three description checks fails, the test ends with a message before a
    // connection is tried.
    if (!description.exists()) {
        showMessage(QMessageBox::Critical, ConnectionTestErrorTitle,
                    QStringLiteral("Default XML file does not exist"));
        return;
    }
    if (!description.open(QIODevice::ReadOnly)) {
        showMessage(QMessageBox::Critical, ConnectionTestErrorTitle,
                    QStringLiteral("Cannot open default XML file"));
        return;
    }
    if (!system->buildTreeFromXml(description.readAll())) {
        showMessage(QMessageBox::Critical, ConnectionTestErrorTitle,
                    QStringLiteral("Cannot load default XML file"));
        return;
    }

    // The test uses what is typed now. Cancelling afterwards still saves nothing, since
    // runConnectionSettingsDialog() saves on acceptance.
    readForm();

    if (!m_tcpActive) {
        // A port that system 0 holds open cannot be opened a second time:
        // report on system 0 instead.
        if (ResourcePool *pool = ResourcePool::instance()) {
            auto *systemZero = qobject_cast<NexalSystem *>(pool->systemOrFail<QObject>(0));
            // A system 0 of another type gives null in the cast. In that case, or when it is not
            // connected or uses another port, the test goes on to open the port itself.
            if (systemZero && systemZero->isConnected()
                && systemZero->serialPortName() == m_serialPort) {
                reportConnectionTest(systemZero);
                return;
            }
        }
    }

    bool connected = false;
    if (m_tcpActive) {
        // The non-async call returns the result directly, which is needed because the temporary
        // system is deleted at the end of this method.
        connected = system->connectTcp(m_ipAddress, m_commandPort, m_monitoringPort,
                                       m_noConnectionPrompt);
        // The values go into one arg() call and are replaced in a single pass, so a '%2' typed
        // into the address is not taken for a place marker.
        if (!connected)
            showMessage(QMessageBox::Critical, ConnectionTestErrorTitle,
                        QStringLiteral("Cannot connect to TCP device\n\nIP: %1\nCommand Port: "
                                       "%2\nMonitoring Port: %3")
                            .arg(m_ipAddress, QString::number(m_commandPort),
                                 QString::number(m_monitoringPort)));
    } else {
        connected = system->connectSerial(m_serialPort, m_baudRate, m_serialSettings);
        if (!connected)
            showMessage(QMessageBox::Critical, ConnectionTestErrorTitle,
                        QStringLiteral("Cannot connect to serial device\n\nSerial Port: "
                                       "%1\nBaudrate: %2\nSerial Settings: %3")
                            .arg(m_serialPort, QString::number(m_baudRate), m_serialSettings));
    }
    // After a failure the message has been shown already, so nothing more is reported.
    if (connected)
        reportConnectionTest(system.get());
    // Deleting the system ends its connection.
}

void ConnectionSettingsDialog::reportConnectionTest(NexalSystem *system)
{
    if (!system)
        return;
    // Identity value 0 is the system type and decides the verdict: an invalid variant means the
    // connection was made but the device gave no usable answer.
    const QVariant type = readSystemIdentityValue(systemIdentityParameterName(0), system,
                                                  SynchronousGetDeviceValue)
                              .first;
    if (!type.isValid()) {
        showMessage(QMessageBox::Warning, QStringLiteral("Connection test failed"),
                    QStringLiteral("A connection was established, but the device does not "
                                   "respond as expected."));
        return;
    }
    // These two are optional; an empty one is left out of the text and does not fail the test.
    const QString label = systemIdentityString(1, system, SynchronousGetDeviceValue);
    const QString serialNumber = systemIdentityString(2, system, SynchronousGetDeviceValue);
    QString text =
        QStringLiteral("Successfully established a connection to the device:\n\nsystem-type: '%1'")
            .arg(type.toString());
    if (!label.isEmpty())
        text += QStringLiteral("\nsystem-label: '") + label + QLatin1Char('\'');
    if (!serialNumber.isEmpty())
        text += QStringLiteral("\nserial-number: '") + serialNumber + QLatin1Char('\'');
    showMessage(QMessageBox::Information, QStringLiteral("Connection test succeeded"), text);
}

void ConnectionSettingsDialog::showMessage(int icon, const QString &title, const QString &text)
{
    // Texts may come from the controller: never read as rich text.
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), title, text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    // exec() blocks until the box is closed, so the caller goes on after the user has dismissed
    // the text.
    box.exec();
}

// ---- running the dialog ----

QPair<int, bool> runConnectionSettingsDialog(ConnectionSettingsDialogParameters &parameters,
                                             QWidget *parent)
{
    ConnectionSettingsDialog dialog(&parameters, parent);
    // Loading comes before exec(), since the first show copies the members into the form.
    if (parameters.loadFrom)
        dialog.load(parameters.loadFrom);
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        // Saving comes before applying, so the settings are stored even if the connection then
        // fails. save() ignores a null saveTo.
        dialog.save(parameters.saveTo);
        // Mode 1 applies after any acceptance, mode 2 only after a double click in the device
        // list. With another mode, or with mode 2 and the accept button, the values are saved and
        // connecting is left to the caller.
        if (parameters.applyMode == 1
            || (parameters.applyMode == 2 && dialog.acceptedByDoubleClick()))
            dialog.applyToSystem(parameters.system, parameters.applyAsync);
    }
    // A cancelled dialog gets here with nothing saved or applied.
    return qMakePair(result, dialog.acceptedByDoubleClick());
}

} // namespace melix
