/*
 * Refills a watched combo box with the present serial ports on a mouse press, before the box
 * itself handles it, and passes the current item's data on as the port to select again. The event
 * is never swallowed.
 */
#include "MelixGui/serialcomboboxwatcher.h"

#include "MelixGui/serialports.h"

#include <QComboBox>
#include <QEvent>

namespace melixWin {

SerialComboBoxWatcher::SerialComboBoxWatcher(bool descending)
    : QObject(nullptr)
    , m_descending(descending)
{
}

SerialComboBoxWatcher::~SerialComboBoxWatcher() = default;

bool SerialComboBoxWatcher::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *combo = qobject_cast<QComboBox *>(object))
            fillSerialPortComboBox(combo, combo->currentData(Qt::UserRole).toString(),
                                   m_descending);
    }
    return false;
}

} // namespace melixWin
