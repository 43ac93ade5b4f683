#ifndef MELIXGUI_SERIALPORTS_H
#define MELIXGUI_SERIALPORTS_H

#include <QList>
#include <QPair>
#include <QString>

class QComboBox;

// The serial ports of the machine as the connection dialog offers them. The
// ports are found through Qt's serial port module; each is shown by a display
// name and carries the name under which the SDK opens it.
namespace melixWin {

// (display name, port name): for example ("USB serial (ttyUSB0)", "/dev/ttyUSB0").
using SerialPortEntry = QPair<QString, QString>;

// Appends one entry per serial port present. The display name is the port's
// description followed by its short name in parentheses, or the short name
// alone when the port has no description; the port name is the device path.
// False only when the list of ports cannot be obtained at all.
bool enumerateSerialPorts(QList<SerialPortEntry> &ports);

// The order of the entries: two port names that both begin with "COM" are
// ordered by the number after it (0 when it is none), all others as texts.
bool lessSerialPortName(const SerialPortEntry &a, const SerialPortEntry &b);

// Refills the combo box with the ports present (see below); false, with the
// combo box untouched, when the ports cannot be enumerated.
bool fillSerialPortComboBox(QComboBox *combo, const QString &selectedPort, bool descending);

// Refills the combo box with the entries, sorted (descending: reversed),
// leaving out printer ports (port names beginning with "LPT" in any case).
// Each item shows the display name and holds the port name as user data
// (Qt::UserRole). The item of selectedPort becomes the current one when
// present; otherwise the first item is.
void fillSerialPortComboBox(QComboBox *combo, QList<SerialPortEntry> entries,
                            const QString &selectedPort, bool descending);

} // namespace melixWin

#endif // MELIXGUI_SERIALPORTS_H
