// The serial-port list of the connection dialog and the device information
// dialog.

#include "frameworktestsupport.h"

#include <MelixGui/nexalsysteminfodialog.h>
#include <MelixGui/nexalsysteminfowidget.h>
#include <MelixGui/serialcomboboxwatcher.h>
#include <MelixGui/serialports.h>
#include <MelixNexal/nexalsystem.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using melixWin::SerialPortEntry;

// Reads the names from Qt::UserRole, not from the shown text, and keeps the list order, so a
// comparison checks content and sorting at once.
QStringList portNames(const QComboBox &combo)
{
    QStringList names;
    for (int i = 0; i < combo.count(); ++i)
        names << combo.itemData(i, Qt::UserRole).toString();
    return names;
}

// The display text and the name differ on purpose: port("COM1") gives first "Port COM1" and second
// "COM1", so a mix-up of the two fields shows in the checks.
SerialPortEntry port(const QString &name)
{
    return SerialPortEntry(QStringLiteral("Port ") + name, name);
}

TEST(SerialPorts, ComPortsSortByNumberAndOthersByName)
{
    const QList<SerialPortEntry> entries = {port(QStringLiteral("COM10")), port(QStringLiteral("COM2")),
                                            port(QStringLiteral("COM1")),
                                            port(QStringLiteral("/dev/ttyUSB0")),
                                            port(QStringLiteral("/dev/ttyS10")),
                                            port(QStringLiteral("/dev/ttyS2"))};
    QComboBox combo;
    melixWin::fillSerialPortComboBox(&combo, entries, QString(), false);
    // COM names compare by number, so 2 comes before 10, while the other names compare as text,
    // where "ttyS10" precedes "ttyS2" because '1' sorts before '2'. The names that are not COM
    // ports come first.
    EXPECT_EQ(portNames(combo),
              (QStringList{QStringLiteral("/dev/ttyS10"), QStringLiteral("/dev/ttyS2"),
                           QStringLiteral("/dev/ttyUSB0"), QStringLiteral("COM1"),
                           QStringLiteral("COM2"), QStringLiteral("COM10")}));
    EXPECT_EQ(combo.itemText(3), QStringLiteral("Port COM1")) << "the display name is shown";

    // The first three entries are the COM ports. With the last argument true the numbers run
    // downwards as 10, 2, 1; descending text order would give COM2, COM10, COM1. Only three names
    // may remain, so a refill has to drop the six earlier items.
    melixWin::fillSerialPortComboBox(&combo, entries.mid(0, 3), QString(), true);
    EXPECT_EQ(portNames(combo), (QStringList{QStringLiteral("COM10"), QStringLiteral("COM2"),
                                             QStringLiteral("COM1")}));

    // An entry must not be less than an equal one, since sorting algorithms rely on a strict
    // order.
    EXPECT_FALSE(melixWin::lessSerialPortName(port(QStringLiteral("COM3")),
                                              port(QStringLiteral("COM3"))));
    EXPECT_TRUE(melixWin::lessSerialPortName(port(QStringLiteral("COMx")),
                                             port(QStringLiteral("COM1"))))
        << "a COM name without number counts as 0";
}

TEST(SerialPorts, PrinterPortsAreLeftOut)
{
    QComboBox combo;
    // The lower-case "lpt2" checks that the printer prefix is matched regardless of case.
    melixWin::fillSerialPortComboBox(
        &combo,
        {port(QStringLiteral("LPT1")), port(QStringLiteral("lpt2")), port(QStringLiteral("COM4")),
         SerialPortEntry(QString(), QString())},
        QString(), false);
    EXPECT_EQ(portNames(combo), (QStringList{QString(), QStringLiteral("COM4")}))
        << "a port without name is listed, printer ports are not";
}

TEST(SerialPorts, RefillingKeepsTheSelectedPortWhilePresent)
{
    QComboBox combo;
    const QList<SerialPortEntry> entries = {port(QStringLiteral("COM1")), port(QStringLiteral("COM5")),
                                            port(QStringLiteral("COM7"))};
    // The port to select is given by its name, "COM5", not by its display text "Port COM5".
    melixWin::fillSerialPortComboBox(&combo, entries, QStringLiteral("COM5"), false);
    EXPECT_EQ(combo.currentData().toString(), QStringLiteral("COM5"));
    // COM5 is missing from this list, so the selection falls back to index 0.
    melixWin::fillSerialPortComboBox(&combo, {entries[0], entries[2]}, QStringLiteral("COM5"), false);
    EXPECT_EQ(combo.currentData().toString(), QStringLiteral("COM1")) << "unplugged: the first";
}

TEST(SerialPorts, ThePortsOfTheMachineCarryTheirDevicePath)
{
    QList<SerialPortEntry> entries;
    // A machine without serial ports passes too: the call must still return true, and the loop
    // then has nothing to check.
    ASSERT_TRUE(melixWin::enumerateSerialPorts(entries));
    for (const SerialPortEntry &entry : entries) {
        EXPECT_FALSE(entry.first.isEmpty());
        EXPECT_TRUE(entry.second.startsWith(QStringLiteral("/dev/"))) << entry.second.toStdString();
    }
}

TEST(SerialPorts, APressOnTheComboBoxRefillsItBeforeTheListOpens)
{
    QComboBox reference;
    // Filled from the machine with the same descending flag as the watcher below, so the expected
    // list does not depend on which ports exist here.
    ASSERT_TRUE(melixWin::fillSerialPortComboBox(&reference, QString(), true));

    QComboBox combo;
    // A stale entry shows whether a refill took place: it stays after the release and must be gone
    // after the press.
    combo.addItem(QStringLiteral("gone"), QStringLiteral("/dev/gone"));
    auto *watcher = new melixWin::SerialComboBoxWatcher(true);
    // Installing an event filter does not transfer ownership; as a child, the watcher is deleted
    // together with the combo box.
    watcher->setParent(&combo);
    EXPECT_TRUE(watcher->descending());
    combo.installEventFilter(watcher);

    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    // The filter is called directly rather than through the event loop, so that its return value
    // can be checked.
    EXPECT_FALSE(watcher->eventFilter(&combo, &release));
    EXPECT_EQ(portNames(combo), QStringList{QStringLiteral("/dev/gone")}) << "only presses refill";

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Returning true would swallow the press, and the combo box would never open its list.
    EXPECT_FALSE(watcher->eventFilter(&combo, &press)) << "the press is passed on";
    EXPECT_EQ(portNames(combo), portNames(reference));
}

// ---- device information ----

TEST(NexalSystemInfoDialog, ShowsTheSystemsTextsInItsForm)
{
    melix::NexalSystemInfoDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nexal System Information"));
    // A null system is refused with false, and the value labels must still be empty in the loop
    // below.
    EXPECT_FALSE(dialog.fillFromSystem(nullptr));

    melix::NexalSystemInfoWidget *form = dialog.infoWidget();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("NexalSystemInfoWidget"));
    // The layout and the labels are looked up by object name, so renaming them in the form breaks
    // this test.
    auto *layout = form->findChild<QFormLayout *>(QStringLiteral("formLayout_4"));
    ASSERT_NE(layout, nullptr);
    const QStringList captions = {
        QStringLiteral("Serial Number:"),    QStringLiteral("System Model:"),
        QStringLiteral("System Type:"),      QStringLiteral("System Label:"),
        QStringLiteral("Nexal Version:"),    QStringLiteral("Firmware Version:"),
        QStringLiteral("IP Address:"),       QStringLiteral("Command Port:"),
        QStringLiteral("Monitoring Port:")};
    const QStringList values = {
        QStringLiteral("label_serialnumber"), QStringLiteral("label_systemmodel"),
        QStringLiteral("label_systemtype"),   QStringLiteral("label_systemlabel"),
        QStringLiteral("label_nexalversion"), QStringLiteral("label_firmwareversion"),
        QStringLiteral("label_ipaddr"),       QStringLiteral("label_cmdport"),
        QStringLiteral("label_monport")};
    // Row 1 of the form matches index 0 of both lists, hence row - 1; row 0 is not checked.
    for (int row = 1; row <= 9; ++row) {
        auto *caption = qobject_cast<QLabel *>(layout->itemAt(row, QFormLayout::LabelRole)->widget());
        auto *value = qobject_cast<QLabel *>(layout->itemAt(row, QFormLayout::FieldRole)->widget());
        ASSERT_TRUE(caption && value) << row;
        EXPECT_EQ(caption->text(), captions[row - 1]);
        EXPECT_EQ(value->objectName(), values[row - 1]);
        EXPECT_TRUE(value->text().isEmpty());
        // With QLabel's default automatic format, a text such as "<b>x</b>" would be shown as bold
        // x instead of literally.
        EXPECT_EQ(value->textFormat(), Qt::PlainText) << "texts of the controller are no markup";
    }

    melix::NexalSystem system;
    ASSERT_TRUE(dialog.fillFromSystem(&system));
    // The expected number is read from the system itself, so a changed default port does not break
    // the check.
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("label_cmdport"))->text(),
              QString::number(system.commandPort()));

    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Ok), nullptr);
    // Shown first, because a dialog that was never visible would meet the last check without being
    // closed.
    dialog.show();
    // click() runs the connected slots before it returns, so the result can be read without
    // processing events.
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
