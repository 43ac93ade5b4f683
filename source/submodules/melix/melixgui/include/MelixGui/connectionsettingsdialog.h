#ifndef MELIXGUI_CONNECTIONSETTINGSDIALOG_H
#define MELIXGUI_CONNECTIONSETTINGSDIALOG_H

#include <QBitArray>
#include <QDialog>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QRegExp>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSettings;
class QShowEvent;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace melix {

class NexalSystem;

// What the caller of the connection settings dialog asks of it.
struct ConnectionSettingsDialogParameters
{
    bool tcpEnabled = true;             // offer the TCP/IP part
    bool serialEnabled = true;          // offer the serial part
    bool hideConnectOnStartup = false;  // hide "Connect on Startup"
    bool hideSerialOverEthernet = true; // hide "Serial over Ethernet" and its label
    // The accept button reads "Connect", an untitled dialog is titled
    // "Connect to..." and "Connect on Startup" is hidden.
    bool connectMode = false;
    bool autoSearch = true;             // activating TCP clears the list and searches
    bool descendingSerialPorts = false; // serial ports in descending order
    int fixedBaudRate = 0;              // not 0: this rate, not editable, not loaded
    QString fixedSerialSettings;        // not empty: this framing, not editable, not loaded
    QRegExp systemTypeFilter;           // found devices must match wholly; empty: all
    QRegExp nexalVersionFilter;         // the same for the protocol version text
    QSettings *loadFrom = nullptr;      // read when the dialog opens
    QSettings *saveTo = nullptr;        // written when the dialog is accepted
    // 1: apply to system whenever accepted; 2: only when accepted by a double
    // click on a found device; other values: never.
    int applyMode = 2;
    NexalSystem *system = nullptr; // the system to apply to
    bool applyAsync = true;        // apply with the asynchronous connects
};

// Where and how the program reaches the controller: TCP/IP (host and the two
// ports) or a serial port (port, baud rate, framing). For TCP it lists the
// controllers that answer a network search; a click on one takes its address
// and ports. "Test Connection" tries the entered connection with a throw-away
// system and tells what the device says about itself.
//
// The form is built at the first show from the parameters. Values come from
// load() (or the defaults), go to the form when it is built, and back from
// the form with readForm() when the dialog is accepted.
class ConnectionSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // The parameters must outlive the dialog.
    ConnectionSettingsDialog(ConnectionSettingsDialogParameters *parameters, QWidget *parent);
    ~ConnectionSettingsDialog() override;

    // Reads the "ConnectionSettings/..." keys that hold a value; missing keys
    // keep what the dialog has. A fixed baud rate or framing is not loaded.
    void load(QSettings *settings);
    // Writes all ten keys; null does nothing.
    void save(QSettings *settings) const;
    // Copies the form into the dialog's values where the widgets exist. A
    // fixed baud rate stays as it is.
    void readForm();
    // Connects the system (TCP or serial as chosen) with the dialog's values;
    // the system reports failures itself.
    void applyToSystem(NexalSystem *system, bool async);
    // Reads the identity of the connected system and tells the user in a
    // message box.
    void reportConnectionTest(NexalSystem *system);

    bool acceptedByDoubleClick() const { return m_acceptedByDoubleClick; }

public slots:
    void accept() override;

protected slots:
    void _deviceListCustomContextMenu(const QPoint &position);
    void _deviceListCustomContextMenuInfo();
    void _showNewDiscoveredSystem(unsigned int searchId, melix::NexalSystem *system);
    void _clearFoundSystems();
    void _startDeviceSearch();
    void _setConnectionSettingsFromEntry(QTreeWidgetItem *item);
    void _setConnectionSettingsFromCurrentEntry();
    void _setConnectionSettingsFromClickedEntry(QTreeWidgetItem *item, int column);
    void _setConnectionSettingsFromDoubleClickedEntryAndAccept(QTreeWidgetItem *item, int column);
    void _setTcpSettingsActive(bool on);
    void _setSerialSettingsActive(bool on);
    void _startConnectionTest();
    void _openHeaderContextMenu(const QPoint &position);
    int _columnsShown() const;
    void _sanitizeVisibleColumns();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void useSerialPortComboBox();
    void fillForm();
    void setUpDeviceList();
    void showMessage(int icon, const QString &title, const QString &text);

    ConnectionSettingsDialogParameters *m_parameters;
    bool m_formBuilt = false;

    // The dialog's values.
    bool m_tcpActive = true;
    bool m_autoConnect = false;
    QString m_ipAddress;
    int m_commandPort = 0;
    int m_monitoringPort = 0;
    QString m_serialPort;
    int m_baudRate = 115200;
    QString m_serialSettings = QStringLiteral("8N1");
    bool m_noConnectionPrompt = false;
    int m_columnCount = 7;
    QStringList m_columnTitles;
    QBitArray m_visibleColumns;
    bool m_acceptedByDoubleClick = false;

    // The form; null where the chosen form has no such widget.
    QWidget *m_content = nullptr;
    QLineEdit *m_ipAddressEdit = nullptr;
    QLineEdit *m_commandPortEdit = nullptr;
    QLineEdit *m_monitoringPortEdit = nullptr;
    QLineEdit *m_serialPortEdit = nullptr;
    QComboBox *m_serialPortCombo = nullptr;
    QComboBox *m_baudRateCombo = nullptr;
    QLineEdit *m_serialSettingsEdit = nullptr;
    QCheckBox *m_connectOnStartupCheck = nullptr;
    QCheckBox *m_serialOverEthernetCheck = nullptr;
    QPushButton *m_testButton = nullptr;
    QTreeWidget *m_deviceList = nullptr;
    QPushButton *m_searchButton = nullptr;
    QMenu *m_deviceListMenu = nullptr;
    QTreeWidgetItem *m_contextItem = nullptr;

    // Rows of the device list and the systems they show (the systems belong
    // to the device controller).
    QMap<QTreeWidgetItem *, QPointer<NexalSystem>> m_foundSystems;
    unsigned int m_currentSearchId = 0;
};

// Runs the dialog modally: loads from parameters.loadFrom, and when the user
// accepts, saves to parameters.saveTo and applies to parameters.system as
// applyMode says. The dialog's result and whether it was accepted by a double
// click on a found device.
QPair<int, bool> runConnectionSettingsDialog(ConnectionSettingsDialogParameters &parameters,
                                             QWidget *parent);

} // namespace melix

#endif // MELIXGUI_CONNECTIONSETTINGSDIALOG_H
