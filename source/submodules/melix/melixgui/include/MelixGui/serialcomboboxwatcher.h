#ifndef MELIXGUI_SERIALCOMBOBOXWATCHER_H
#define MELIXGUI_SERIALCOMBOBOXWATCHER_H

#include <QObject>

namespace melixWin {

// An event filter for a combo box of serial ports: each mouse press on the
// combo box refills it with the ports present now, keeping the selected port
// selected while it is there, before the list opens.
class SerialComboBoxWatcher : public QObject
{
    Q_OBJECT
public:
    // Without parent; the user sets the parent and installs the filter.
    explicit SerialComboBoxWatcher(bool descending);
    ~SerialComboBoxWatcher() override;

    bool descending() const { return m_descending; }

    // Refills on a mouse press on a combo box; every event is passed on.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    bool m_descending;
};

} // namespace melixWin

#endif // MELIXGUI_SERIALCOMBOBOXWATCHER_H
