#ifndef MELIXMAIN_MELIXSETTINGS_H
#define MELIXMAIN_MELIXSETTINGS_H

#include <QSettings>
#include <QString>

namespace melix {

// Keys of the main settings (group "melix"). The part before "/" is the INI section.
namespace SettingsKeys {
inline const QString ConnectionAutoConnect = QStringLiteral("ConnectionSettings/AutoConnect");
inline const QString ConnectionIpNotSerial = QStringLiteral("ConnectionSettings/IpNotSerial");
inline const QString ConnectionIpAddress = QStringLiteral("ConnectionSettings/IpAddress");
inline const QString ConnectionCommandPort = QStringLiteral("ConnectionSettings/CommandPort");
inline const QString ConnectionMonitoringPort = QStringLiteral("ConnectionSettings/MonitoringPort");
inline const QString ConnectionSerialPort = QStringLiteral("ConnectionSettings/SerialPort");
inline const QString ConnectionSerialBaudrate = QStringLiteral("ConnectionSettings/SerialBaudrate");
inline const QString ConnectionSerialSettings = QStringLiteral("ConnectionSettings/SerialSettings");
inline const QString ConnectionVisibleColumns = QStringLiteral("ConnectionSettings/VisibleColumns");
inline const QString ConnectionNoConnectionPrompt =
    QStringLiteral("ConnectionSettings/NoConnectionPrompt");
inline const QString MainWindowGeometry = QStringLiteral("MainWindow/Geometry");
inline const QString MainWindowLogDockWidgetShown = QStringLiteral("MainWindow/LogDockWidgetShown");
inline const QString MainWindowCommunicationDockWidgetShown =
    QStringLiteral("MainWindow/CommunicationDockWidgetShown");
inline const QString DeviceControlBuildLastModel = QStringLiteral("DeviceControlBuild/LastModel");
inline const QString EditorDialogFont = QStringLiteral("EditorDialog/Font");
inline const QString DisableConnectionDialogAutosearch =
    QStringLiteral("DisableConnectionDialogAutosearch");
// Base64 text of the 128-byte key with which stored user-level passwords are
// scrambled; when missing, the program's built-in key is used.
inline const QString UserLevelScrambleKey = QStringLiteral("UserLevel/ScrambleKey");
} // namespace SettingsKeys

// Group word of the main settings.
inline const QString MainSettingsGroup = QStringLiteral("melix");

// A per-user INI store of the program. The file is
// <organisation "Kelvane">/<application name>/<group>.ini in the place where
// QSettings keeps the user's INI files.
class MelixSettings : public QSettings
{
    Q_OBJECT

public:
    explicit MelixSettings(const QString &group, QObject *parent = nullptr);
    ~MelixSettings() override;

    // The organisation under which every store of the program lives.
    static QString organisationName();
};

} // namespace melix

#endif // MELIXMAIN_MELIXSETTINGS_H
