// The connection settings dialog: its forms, loading, reading and saving the
// stored connection, applying it to a system, the connection test against the
// scripted controller, and the list of controllers found by a network search.
// Tests whose names contain "Discovery" answer searches on the fixed
// discovery port and are never run at the same time as other such tests.

#include "frameworktestsupport.h"
#include "testpeer/deadline.h"

#include <MelixGui/connectionsettingsdialog.h>
#include <MelixGui/nexalsysteminfodialog.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>

#include "melixtest/controllerwaits.h"
#include "testpeer/modaldialoghelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using frameworktest::SettingsSandbox;
using frameworktest::waitFor;
using melix::ConnectionSettingsDialog;
using melix::ConnectionSettingsDialogParameters;
using melixguitest::LogCapture;
using testpeer::ModalDialogHelper;
using namespace std::chrono_literals;
namespace Keys = melix::SettingsKeys;

// Address under which the tests reach the scripted controller. The discovery fixture's first reply
// carries the same address as plain text, so the two must stay equal for the list and address
// checks to match.
const QString Localhost = QStringLiteral("127.0.0.1");

// Reads the parameter description that the scripted controller is started with, so that the system
// under test and its peer work from the same tree. An unreadable file gives an empty array and no
// failure here; the fixtures pass the result to buildTreeFromXml inside ASSERT_TRUE.
QByteArray testDescription()
{
    QFile file(QString::fromStdString(testpeer::ScriptedController::testDescriptionPath()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a message box said.
struct Box
{
    QString title;
    QString text;
    // Starts as NoIcon, so a box that was not caught cannot match the Information, Warning or
    // Critical that the tests expect.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
};

// Answers the next message box and remembers it.
class BoxCatcher
{
public:
    // Create the catcher before the action that opens the box: the action blocks in the box until
    // something closes it. The callback stores through this, so the object has to stay where it
    // was built.
    BoxCatcher()
        : m_helper(
              [this](QWidget *widget) {
                  // The cast relies on the ofType filter passed below, which hands over message
                  // boxes and no other widgets.
                  auto *box = static_cast<QMessageBox *>(widget);
                  // The texts are copied before accept(), because the box may be gone once the
                  // code that opened it continues.
                  box_ = Box{box->windowTitle(), box->text(), box->icon(), box->textFormat()};
                  box->accept();
              },
              ModalDialogHelper::ofType<QMessageBox>())
    {
    }
    bool seen() const { return m_helper.done(); }
    // Declared before m_helper, so it exists before the helper can call back and is destroyed
    // after the helper.
    Box box_;

private:
    ModalDialogHelper m_helper;
};

// Chooses the action at the index of the next popup menu, as a user does.
class MenuChooser
{
public:
    // The index counts the menu's actions from 0 and is captured by value. As with BoxCatcher, the
    // chooser must exist before the menu opens. A menu is a popup and not a modal dialog, hence
    // the activePopup() finder in place of the default one.
    explicit MenuChooser(int index)
        : m_helper(
              [index](QWidget *widget) {
                  auto *menu = static_cast<QMenu *>(widget);
                  // Return triggers the active action, so the action has to be made active first.
                  // An index past the end makes value() return null, which leaves no action
                  // active.
                  menu->setActiveAction(menu->actions().value(index));
                  QTest::keyClick(menu, Qt::Key_Return);
              },
              ModalDialogHelper::ofType<QMenu>(), 10000, ModalDialogHelper::activePopup())
    {
    }
    // Can be checked directly after the call that opened the menu, since that call returns when
    // the menu has closed.
    bool done() const { return m_helper.done(); }

private:
    ModalDialogHelper m_helper;
};

// Base of the fixtures here: it provides the sandbox, the log capture, the dialog parameters and
// the settings, but no controller. Tests that need a peer use one of the derived fixtures.
class ConnectionDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        melix::NexalController::instance()->initialize();
        // With the automatic search off, showing a dialog sends no query, so tests without a
        // discovery peer do not depend on the network. Discovery tests that want the search switch
        // it on again.
        parameters.autoSearch = false;
        settings = std::make_unique<melix::MelixSettings>(melix::MainSettingsGroup);
    }

    // Looks through the whole widget tree by object name and type. A null result means that the
    // form has no such widget, which several tests use to tell the TCP, serial and combined forms
    // apart; other callers dereference the result directly.
    template <typename T>
    static T *child(const QWidget &dialog, const char *name)
    {
        return dialog.findChild<T *>(QString::fromLatin1(name));
    }

    // Null when the form has no line edit of that name, as for the address field in the serial
    // form.
    static QLineEdit *edit(const QWidget &dialog, const char *name)
    {
        return child<QLineEdit>(dialog, name);
    }

    // The columns of the device list that are shown.
    static QList<int> shownColumns(const QTreeWidget *list)
    {
        // Collected by column number, so the result is in ascending order and comparable with a
        // plain list: columns 0 and 3 shown give {0, 3}.
        QList<int> shown;
        for (int column = 0; column < list->columnCount(); ++column) {
            if (!list->isColumnHidden(column))
                shown << column;
        }
        return shown;
    }

    // Texts of one column from top to bottom. The device list is sorted, so row 0 is the first in
    // sort order and not the first controller that answered.
    static QStringList rowTexts(const QTreeWidget *list, int column)
    {
        QStringList texts;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            texts << list->topLevelItem(row)->text(column);
        return texts;
    }

    // Selects the port in the serial port widget, whichever the form has.
    static void choosePort(const QWidget &dialog, const QString &port)
    {
        // The form has either a free text field or a list of ports. A line edit is tried first and
        // takes the text as it is.
        if (QLineEdit *line = edit(dialog, "lineEdit_serialport")) {
            line->setText(port);
            return;
        }
        auto *combo = child<QComboBox>(dialog, "comboBox_serialport");
        // A fatal assertion leaves this helper but not the calling test, so the caller runs on
        // with no port chosen.
        ASSERT_NE(combo, nullptr);
        // The port is added as both text and item data, because the machine's own list need not
        // contain it. It lands at the end, which is why the last index is selected next.
        combo->addItem(port, port);
        combo->setCurrentIndex(combo->count() - 1);
    }

    // Members are destroyed in reverse order, so the settings object goes first and the sandbox
    // last. Keep the sandbox at the top, so that settings are not used after it has been cleaned
    // up.
    SettingsSandbox sandbox;
    LogCapture log;
    // Dialogs receive a pointer to this object, so it has to outlive them; as a fixture member it
    // outlives the dialogs local to a test. Tests change it before they construct the dialog.
    ConnectionSettingsDialogParameters parameters;
    std::unique_ptr<melix::MelixSettings> settings;
};

// ---- forms and values ----

TEST_F(ConnectionDialog, WithNothingStoredItOffersTcpWithEmptyFields)
{
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.load(settings.get());
    // The dialog has to be shown before the isVisible() checks below: a child of a hidden window
    // reports false whatever its own state is.
    dialog.show();

    EXPECT_NE(child<QWidget>(dialog, "ConnectionSettingsWidgetTcpSerial"), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connection Settings"));
    EXPECT_EQ(dialog.size(), QSize(640, 480));
    EXPECT_TRUE(child<QRadioButton>(dialog, "radioButton_tcp")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(dialog, "radioButton_serial")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(dialog, "radioButton_tcp")->styleSheet().contains(
        QStringLiteral("QRadioButton::indicator::checked")));
    EXPECT_TRUE(child<QPushButton>(dialog, "pushButton")->property("isVerticalLine").toBool());
    EXPECT_EQ(edit(dialog, "lineEdit_ipaddr")->text(), QString());
    EXPECT_GE(edit(dialog, "lineEdit_ipaddr")->minimumWidth(), 130);
    EXPECT_EQ(edit(dialog, "lineEdit_cmd_ipport")->text(), QStringLiteral("0"));
    EXPECT_EQ(edit(dialog, "lineEdit_mon_ipport")->text(), QStringLiteral("0"));
    EXPECT_TRUE(edit(dialog, "lineEdit_ipaddr")->isEnabled());
    auto *baud = child<QComboBox>(dialog, "comboBox_baudrate");
    EXPECT_EQ(baud->currentText(), QStringLiteral("115200"));
    EXPECT_EQ(baud->count(), 9);
    // TCP is selected, so the serial widgets are disabled, yet they already hold their defaults of
    // 115200 and 8N1.
    EXPECT_FALSE(baud->isEnabled()) << "the serial part is not active";
    EXPECT_EQ(edit(dialog, "lineEdit_serialsettings")->text(), QStringLiteral("8N1"));
    EXPECT_TRUE(child<QCheckBox>(dialog, "checkBox_connectOnStartup")->isVisible());
    EXPECT_FALSE(child<QCheckBox>(dialog, "checkBox_connectOnStartup")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog, "checkBox_serialOverEthernet")->isVisible());
    EXPECT_FALSE(child<QLabel>(dialog, "label_serialOverEthernet")->isVisible());

    auto *list = child<QTreeWidget>(dialog, "tree_widget_device_list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columnCount(), 7);
    EXPECT_EQ(list->headerItem()->text(6), QStringLiteral("Firmware Version"));
    // The default columns are Identification (0) and IP Address (3), the same pair that the test
    // on columns without any bit expects.
    EXPECT_EQ(shownColumns(list), (QList<int>{0, 3}));
    EXPECT_EQ(list->columnWidth(0), 400); // column 3 is the last shown and stretches
    EXPECT_TRUE(list->isSortingEnabled());
    EXPECT_TRUE(list->isEnabled());

    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    // Outside connect mode the dialog has standard Ok and Cancel buttons; connect mode replaces Ok
    // with its own button.
    EXPECT_NE(buttons->button(QDialogButtonBox::Ok), nullptr);
    EXPECT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
}

TEST_F(ConnectionDialog, StoredSettingsAreShownAndSavedBackUnchanged)
{
    // One bit for each of the seven list columns. Bits 1 and 2 are set because they differ from
    // the default pair 0 and 3, so a load that ignored the stored value would show up.
    QBitArray columns(7);
    columns.setBit(1);
    columns.setBit(2);
    // Values are chosen away from the defaults: serial in place of TCP, 9600 in place of 115200,
    // 7E1 in place of 8N1. A key that is not loaded would come back as its default and fail the
    // comparison at the end.
    const QVariantMap stored = {
        {Keys::ConnectionIpNotSerial, false},
        {Keys::ConnectionAutoConnect, true},
        {Keys::ConnectionIpAddress, QStringLiteral("10.1.2.3")},
        {Keys::ConnectionCommandPort, 2000},
        {Keys::ConnectionMonitoringPort, 2001},
        {Keys::ConnectionSerialPort, QStringLiteral("/dev/ttyUSB3")},
        {Keys::ConnectionSerialBaudrate, 9600u},
        {Keys::ConnectionSerialSettings, QStringLiteral("7E1")},
        {Keys::ConnectionVisibleColumns, columns},
        {Keys::ConnectionNoConnectionPrompt, true},
    };
    for (auto it = stored.begin(); it != stored.end(); ++it)
        settings->setValue(it.key(), it.value());
    // Shows the serial over Ethernet check box. It edits the ConnectionNoConnectionPrompt key, so
    // the stored true has to appear below as a checked box.
    parameters.hideSerialOverEthernet = false;

    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.load(settings.get());
    dialog.show();
    EXPECT_TRUE(child<QRadioButton>(dialog, "radioButton_serial")->isChecked());
    // The network fields are disabled for a serial connection but still filled, so that their
    // values survive the save.
    EXPECT_FALSE(edit(dialog, "lineEdit_ipaddr")->isEnabled());
    EXPECT_EQ(edit(dialog, "lineEdit_ipaddr")->text(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(edit(dialog, "lineEdit_cmd_ipport")->text(), QStringLiteral("2000"));
    EXPECT_EQ(edit(dialog, "lineEdit_mon_ipport")->text(), QStringLiteral("2001"));
    EXPECT_EQ(child<QComboBox>(dialog, "comboBox_baudrate")->currentText(), QStringLiteral("9600"));
    EXPECT_TRUE(child<QComboBox>(dialog, "comboBox_baudrate")->isEnabled());
    EXPECT_EQ(edit(dialog, "lineEdit_serialsettings")->text(), QStringLiteral("7E1"));
    EXPECT_TRUE(child<QCheckBox>(dialog, "checkBox_connectOnStartup")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog, "checkBox_serialOverEthernet")->isChecked());
    auto *list = child<QTreeWidget>(dialog, "tree_widget_device_list");
    EXPECT_EQ(shownColumns(list), (QList<int>{1, 2}));
    EXPECT_FALSE(list->isEnabled()) << "no search list for a serial connection";
    // With a text field the stored port must be visible. With a port list, the device need not
    // exist on the test machine, so the port is added and chosen to make the saved value
    // comparable.
    if (QLineEdit *port = edit(dialog, "lineEdit_serialport"))
        EXPECT_EQ(port->text(), QStringLiteral("/dev/ttyUSB3"));
    else
        choosePort(dialog, QStringLiteral("/dev/ttyUSB3")); // the port list replaced the field

    // accept() takes the values over from the widgets, and save() then writes what was taken over.
    // Without it, this test would not show that the form hands the values back unchanged.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Saved to a separate file, because in the original settings the values are present already
    // and the comparison would pass even if save() wrote nothing.
    QSettings saved(sandbox.path() + QStringLiteral("/saved.ini"), QSettings::IniFormat);
    dialog.save(&saved);
    for (auto it = stored.begin(); it != stored.end(); ++it)
        EXPECT_EQ(saved.value(it.key()), it.value()) << it.key().toStdString();
    // The stored map has ten entries, so ten keys mean that save() adds none of its own.
    EXPECT_EQ(saved.allKeys().size(), 10);
    dialog.save(nullptr); // nothing happens
}

// No load() here: the dialog starts from its built-in defaults, and what is saved comes from the
// edits made in the test.
TEST_F(ConnectionDialog, AcceptingReadsWhatTheUserEntered)
{
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.show();
    edit(dialog, "lineEdit_ipaddr")->setText(QStringLiteral("controller.local"));
    edit(dialog, "lineEdit_cmd_ipport")->setText(QStringLiteral("1998"));
    edit(dialog, "lineEdit_mon_ipport")->setText(QString()); // not a number: 0
    child<QCheckBox>(dialog, "checkBox_connectOnStartup")->setChecked(true);
    // TCP is selected and the serial widgets are disabled, but that blocks user input only, not
    // calls from code. The serial values are read and saved whichever kind of connection is
    // active.
    child<QComboBox>(dialog, "comboBox_baudrate")->setCurrentText(QStringLiteral("57600"));
    edit(dialog, "lineEdit_serialsettings")->setText(QStringLiteral("8E2"));
    dialog.accept();

    dialog.save(settings.get());
    EXPECT_TRUE(settings->value(Keys::ConnectionIpNotSerial).toBool());
    EXPECT_EQ(settings->value(Keys::ConnectionIpAddress).toString(), QStringLiteral("controller.local"));
    EXPECT_EQ(settings->value(Keys::ConnectionCommandPort).toInt(), 1998);
    EXPECT_EQ(settings->value(Keys::ConnectionMonitoringPort).toInt(), 0);
    EXPECT_TRUE(settings->value(Keys::ConnectionAutoConnect).toBool());
    EXPECT_EQ(settings->value(Keys::ConnectionSerialBaudrate).toUInt(), 57600u);
    EXPECT_EQ(settings->value(Keys::ConnectionSerialSettings).toString(), QStringLiteral("8E2"));
    EXPECT_FALSE(settings->value(Keys::ConnectionNoConnectionPrompt).toBool());
}

// Covers the limits on typed port numbers: digits only, and no value above 65535.
TEST_F(ConnectionDialog, PortFieldsTakeOnlyPortNumbers)
{
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.show();
    QLineEdit *port = edit(dialog, "lineEdit_cmd_ipport");
    // Pairs of typed keys and resulting text. A key that would make the text invalid is dropped
    // and typing goes on: for 65536 the field holds 6553, and the last 6 is refused because 65536
    // is above 65535. For 19a98 the letter is dropped and the digits on both sides join to 1998.
    const QList<QPair<QString, QString>> typed = {
        {QStringLiteral("0"), QStringLiteral("0")},
        {QStringLiteral("1998"), QStringLiteral("1998")},
        {QStringLiteral("60999"), QStringLiteral("60999")},
        {QStringLiteral("65535"), QStringLiteral("65535")},
        {QStringLiteral("65536"), QStringLiteral("6553")},
        {QStringLiteral("123456"), QStringLiteral("12345")},
        {QStringLiteral("19a98"), QStringLiteral("1998")},
        {QStringLiteral("-5"), QStringLiteral("5")},
        {QStringLiteral("1,998"), QStringLiteral("1998")},
        {QStringLiteral("abc"), QString()},
    };
    for (const auto &entry : typed) {
        // Starts from an empty field, since digits left from the former entry would join the new
        // ones and change what the range allows.
        port->clear();
        // Typed key by key, because setText() does not run the validator and would let the invalid
        // texts through.
        QTest::keyClicks(port, entry.first);
        EXPECT_EQ(port->text(), entry.second) << entry.first.toStdString();
    }
}

TEST_F(ConnectionDialog, VisibleColumnsWithoutAnyBitComeBackAsTheDefault)
{
    // Three ways of naming no column: seven cleared bits, an array that is too short, and an empty
    // one. With nothing shown, the list would have no header left to bring a column back with.
    for (const QBitArray &stored : {QBitArray(7), QBitArray(3), QBitArray()}) {
        settings->setValue(Keys::ConnectionVisibleColumns, stored);
        ConnectionSettingsDialog dialog(&parameters, nullptr);
        dialog.load(settings.get());
        // Saved without accept(): the column choice is not part of the entries that accept() reads
        // from the form.
        dialog.save(settings.get());
        // The comparison includes the array's size, so a stored array of 3 bits or none must also
        // come back with seven.
        QBitArray expected(7);
        expected.setBit(0);
        expected.setBit(3);
        EXPECT_EQ(settings->value(Keys::ConnectionVisibleColumns).toBitArray(), expected)
            << stored.size();
    }
}

// A rate that the list does not offer is kept, not replaced by its first entry.
TEST_F(ConnectionDialog, AStoredBaudRateOutsideTheListIsKept)
{
    settings->setValue(Keys::ConnectionIpNotSerial, false);
    // 250000 is not among the offered rates; the combo box would have no entry to select unless
    // load() added one.
    settings->setValue(Keys::ConnectionSerialBaudrate, 250000u);
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.load(settings.get());
    dialog.show();
    auto *baud = child<QComboBox>(dialog, "comboBox_baudrate");
    EXPECT_EQ(baud->currentText(), QStringLiteral("250000"));
    EXPECT_EQ(baud->itemText(baud->count() - 1), QStringLiteral("250000"))
        << "in its place after the offered rates";
    // The first entry is still 1200, so the stored rate was added to the list and did not
    // overwrite an offered entry.
    EXPECT_EQ(baud->itemText(0), QStringLiteral("1200"));
    // Reads the rate back from the combo box, which is the step where a rate unknown to the list
    // could get lost.
    dialog.accept();
    dialog.save(settings.get());
    EXPECT_EQ(settings->value(Keys::ConnectionSerialBaudrate).toUInt(), 250000u);
}

// The caller's fixed rate and framing are shown, not editable, not loaded,
// and never overwritten from the disabled widgets.
TEST_F(ConnectionDialog, AFixedRateAndFramingStayAsTheCallerSaid)
{
    settings->setValue(Keys::ConnectionIpNotSerial, false);
    settings->setValue(Keys::ConnectionSerialBaudrate, 9600u);
    settings->setValue(Keys::ConnectionSerialSettings, QStringLiteral("8N1"));
    // Run with a low and a high rate. Both differ from the stored 9600, so showing the stored
    // value would fail in either pass.
    for (int fixed : {4800, 500000}) {
        SCOPED_TRACE(fixed);
        parameters.fixedBaudRate = fixed;
        // Differs from the stored 8N1, so the check below can tell the caller's framing from the
        // loaded one.
        parameters.fixedSerialSettings = QStringLiteral("7O2");
        ConnectionSettingsDialog dialog(&parameters, nullptr);
        dialog.load(settings.get());
        dialog.show();
        auto *baud = child<QComboBox>(dialog, "comboBox_baudrate");
        EXPECT_FALSE(baud->isEnabled());
        EXPECT_EQ(baud->currentText(), QString::number(fixed));
        EXPECT_FALSE(edit(dialog, "lineEdit_serialsettings")->isEnabled());
        EXPECT_EQ(edit(dialog, "lineEdit_serialsettings")->text(), QStringLiteral("7O2"));
        // Moves the disabled combo box to its first entry from code. accept() must then ignore
        // what the widget shows and keep the fixed rate.
        baud->setCurrentIndex(0);
        dialog.accept();
        // Both passes write the same file. The expected rate changes from 4800 to 500000, so a
        // value left by the first pass cannot satisfy the second.
        QSettings saved(sandbox.path() + QStringLiteral("/fixed.ini"), QSettings::IniFormat);
        dialog.save(&saved);
        EXPECT_EQ(saved.value(Keys::ConnectionSerialBaudrate).toUInt(), uint(fixed));
        EXPECT_EQ(saved.value(Keys::ConnectionSerialSettings).toString(), QStringLiteral("7O2"));
    }
}

TEST_F(ConnectionDialog, ConnectModeAsksToConnect)
{
    // Stored as true so that a hidden, unchecked box written back as false would be noticed after
    // the save.
    settings->setValue(Keys::ConnectionAutoConnect, true);
    parameters.connectMode = true;
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.load(settings.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connect to..."));
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    // The accepting button is not the standard Ok in this mode, so it has to be found through its
    // role.
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok), nullptr);
    ASSERT_EQ(buttons->buttons().size(), 2);
    QAbstractButton *connect = nullptr;
    for (QAbstractButton *button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            connect = button;
    }
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->text(), QStringLiteral("Connect"));
    EXPECT_FALSE(child<QCheckBox>(dialog, "checkBox_connectOnStartup")->isVisible());
    // Clicks the button and does not call accept(), which also checks that the button is wired to
    // the dialog.
    connect->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    dialog.save(settings.get());
    EXPECT_TRUE(settings->value(Keys::ConnectionAutoConnect).toBool())
        << "the hidden check box changes nothing";

    // connectMode is still on, so this dialog would be called "Connect to..." by default. A title
    // set by the caller before show() has to win over that.
    ConnectionSettingsDialog titled(&parameters, nullptr);
    titled.setWindowTitle(QStringLiteral("Pick a controller"));
    titled.show();
    EXPECT_EQ(titled.windowTitle(), QStringLiteral("Pick a controller"));
}

// The TCP form, without a serial part, is smaller than the combined one and needs no radio
// buttons, since there is nothing to choose between.
TEST_F(ConnectionDialog, SerialOverEthernetTakesEffectAtOnce)
{
    parameters.hideSerialOverEthernet = false;
    parameters.tcpEnabled = true;
    parameters.serialEnabled = false;
    // With all seven columns shown, column 3 is no longer the last and does not stretch, so its
    // own width of 155 can be checked.
    settings->setValue(Keys::ConnectionVisibleColumns, QBitArray(7, true));
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.load(settings.get());
    dialog.show();
    EXPECT_NE(child<QWidget>(dialog, "ConnectionSettingsWidgetTcp"), nullptr);
    EXPECT_EQ(dialog.size(), QSize(550, 400));
    auto *list = child<QTreeWidget>(dialog, "tree_widget_device_list");
    EXPECT_EQ(list->columnWidth(0), 330);
    EXPECT_EQ(list->columnWidth(3), 155);
    EXPECT_EQ(child<QRadioButton>(dialog, "radioButton_tcp"), nullptr);

    child<QCheckBox>(dialog, "checkBox_serialOverEthernet")->setChecked(true);
    // There is no accept() in between: toggling the check box alone must have changed the value
    // that save() writes.
    dialog.save(settings.get());
    EXPECT_TRUE(settings->value(Keys::ConnectionNoConnectionPrompt).toBool());
}

TEST_F(ConnectionDialog, TheSerialFormHasNoNetworkPart)
{
    // Contradicts the form on purpose. A dialog without a network part has to save a serial
    // connection even though TCP was stored.
    settings->setValue(Keys::ConnectionIpNotSerial, true);
    parameters.tcpEnabled = false;
    parameters.fixedBaudRate = 19200;
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.load(settings.get());
    dialog.show();
    EXPECT_NE(child<QWidget>(dialog, "ConnectionSettingsWidgetSerial"), nullptr);
    EXPECT_EQ(child<QTreeWidget>(dialog, "tree_widget_device_list"), nullptr);
    EXPECT_EQ(edit(dialog, "lineEdit_ipaddr"), nullptr);
    // Fixing the rate does not fix the framing: the parameters are independent, so the framing
    // field stays editable.
    EXPECT_FALSE(child<QComboBox>(dialog, "comboBox_baudrate")->isEnabled());
    EXPECT_TRUE(edit(dialog, "lineEdit_serialsettings")->isEnabled());
    dialog.accept();
    dialog.save(settings.get());
    EXPECT_FALSE(settings->value(Keys::ConnectionIpNotSerial).toBool()) << "a serial connection";
}

TEST_F(ConnectionDialog, ChoosingSerialDisablesTheSearch)
{
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.show();
    // click() acts as a user does and sends the button's signals, so the dialog's reaction to the
    // choice runs as well.
    child<QRadioButton>(dialog, "radioButton_serial")->click();
    EXPECT_FALSE(child<QTreeWidget>(dialog, "tree_widget_device_list")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(dialog, "pushButton_startSearch")->isEnabled());
    EXPECT_FALSE(edit(dialog, "lineEdit_cmd_ipport")->isEnabled());
    EXPECT_TRUE(child<QComboBox>(dialog, "comboBox_baudrate")->isEnabled());

    // Created before the call below, which does not return until the message box has been closed.
    BoxCatcher box;
    // The search button is disabled for serial, so the search is started by name through the
    // meta-object system. invokeMethod returns false if the dialog has no invokable method of that
    // name, so renaming it fails here and not at compile time.
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "_startDeviceSearch"));
    ASSERT_TRUE(box.seen());
    EXPECT_EQ(box.box_.title, QStringLiteral("Not implemeneted"));
    EXPECT_EQ(box.box_.text, QStringLiteral("Serial search is not implemented"));

    // Going back to TCP must enable the list again, and accepting must save the later choice.
    child<QRadioButton>(dialog, "radioButton_tcp")->click();
    EXPECT_TRUE(child<QTreeWidget>(dialog, "tree_widget_device_list")->isEnabled());
    dialog.accept();
    dialog.save(settings.get());
    EXPECT_TRUE(settings->value(Keys::ConnectionIpNotSerial).toBool());
}

TEST_F(ConnectionDialog, TheHeaderMenuNeverHidesTheLastColumn)
{
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.show();
    auto *list = child<QTreeWidget>(dialog, "tree_widget_device_list");
    const QPoint inHeader(5, 5);
    // The menu's actions are in column order, so a column number serves as the action index.
    // Starting from {0, 3}, choosing 0 leaves {3}.
    for (int column : {0, 3, 3}) {
        // A new chooser for each pass, because one chooser answers a single menu.
        MenuChooser chooser(column);
        // The signal is emitted directly in place of a right click. The handler opens the menu and
        // returns once it has closed, so the chooser can be checked on the next line.
        emit list->header()->customContextMenuRequested(inHeader);
        ASSERT_TRUE(chooser.done()) << column;
    }
    // Identification hidden; IP Address, the last one shown, stays; the third
    // choice ticks IP Address again, which is shown already.
    EXPECT_EQ(shownColumns(list), QList<int>{3});
    {
        // Column 5 was hidden, so choosing it shows it beside 3; after that there are two columns
        // and neither is the last one left.
        MenuChooser chooser(5);
        emit list->header()->customContextMenuRequested(inHeader);
        ASSERT_TRUE(chooser.done());
    }
    EXPECT_EQ(shownColumns(list), (QList<int>{3, 5}));
    // Saved without accept(): a choice in the header menu counts at once, as the bits 3 and 5
    // below show.
    dialog.save(settings.get());
    QBitArray expected(7);
    expected.setBit(3);
    expected.setBit(5);
    EXPECT_EQ(settings->value(Keys::ConnectionVisibleColumns).toBitArray(), expected);
}

// ---- running and applying ----

class ConnectionDialogWithController : public ConnectionDialog
{
protected:
    // Starts a controller with a known type, label and serial number. The ports are taken from the
    // running peer wherever a test needs them, so no port number is fixed here.
    void SetUp() override
    {
        ConnectionDialog::SetUp();
        peer = frameworktest::startController(
            testpeer::ScriptedController::testDescriptionPath(), [](testpeer::ScriptedController &p) {
                p.setValue("system-type", frameworktest::quoted("KYR pro"));
                // The tags in the label let the connection test show that device text appears
                // literally and is not rendered as markup.
                p.setValue("system-label", frameworktest::quoted("lab <b>left</b>"));
                p.setValue("serial-number", frameworktest::quoted("SN-TEST-42"));
            });
        // The system gets its parameter tree from the peer's own description before a test
        // connects it.
        ASSERT_TRUE(system.buildTreeFromXml(testDescription()));
    }
    void TearDown() override
    {
        // The client side lets go first, so the controller is not stopped under an open
        // connection. The call is also made after tests that never connected.
        system.disconnect();
        peer->stop();
    }

    // Puts the controller into the settings for tests that load them. It needs the peer from
    // SetUp, whose ports it copies.
    void storeController()
    {
        settings->setValue(Keys::ConnectionIpNotSerial, true);
        settings->setValue(Keys::ConnectionIpAddress, Localhost);
        settings->setValue(Keys::ConnectionCommandPort, peer->commandPort());
        settings->setValue(Keys::ConnectionMonitoringPort, peer->monitorPort());
    }

    // Fills the form directly, for tests of the connection test button, which works on the entered
    // values without accepting or saving them.
    void enterController(const ConnectionSettingsDialog &dialog)
    {
        edit(dialog, "lineEdit_ipaddr")->setText(Localhost);
        edit(dialog, "lineEdit_cmd_ipport")->setText(QString::number(peer->commandPort()));
        edit(dialog, "lineEdit_mon_ipport")->setText(QString::number(peer->monitorPort()));
    }

    std::unique_ptr<testpeer::ScriptedController> peer;
    melix::NexalSystem system;
};

TEST_F(ConnectionDialogWithController, OkSavesButOnlyApplyModeOneConnects)
{
    storeController();
    // Loading and saving use different stores, so whatever appears in run.ini was written by this
    // run.
    parameters.loadFrom = settings.get();
    QSettings saved(sandbox.path() + QStringLiteral("/run.ini"), QSettings::IniFormat);
    parameters.saveTo = &saved;
    parameters.system = &system;

    {
        // Must exist before the dialog runs, because runConnectionSettingsDialog blocks until the
        // dialog is closed.
        ModalDialogHelper reject(ModalDialogHelper::reject());
        const QPair<int, bool> result = melix::runConnectionSettingsDialog(parameters, nullptr);
        // The pair holds the dialog's result code and a flag. The flag is true in the test that
        // double clicks a controller and false when the dialog is closed with its buttons, as
        // here.
        EXPECT_EQ(result, qMakePair(int(QDialog::Rejected), false));
        EXPECT_TRUE(saved.allKeys().isEmpty()) << "a rejected dialog saves nothing";
    }
    {
        // Accepts with applyMode untouched: the values are saved, but the system must not be
        // connected.
        ModalDialogHelper ok(ModalDialogHelper::accept());
        const QPair<int, bool> result = melix::runConnectionSettingsDialog(parameters, nullptr);
        EXPECT_EQ(result, qMakePair(int(QDialog::Accepted), false));
        EXPECT_EQ(saved.value(Keys::ConnectionCommandPort).toInt(), peer->commandPort());
        // The controller then counts the test's own connection only.
        ASSERT_TRUE(melixtest::ownConnectionRoundTrip(system, peer->commandPort(), peer->monitorPort()));
        // The test's own connection accounts for one. If accepting had connected the system as
        // well, the controller would have counted two.
        EXPECT_EQ(peer->connectionCount(testpeer::Line::Command), 1) << "apply mode 2 needs a double click";
        // The spy is set up before disconnect() so that the signal cannot be missed, and the wait
        // lets the disconnection finish before the next part connects the same system.
        QSignalSpy disconnected(&system, &melix::AbstractSystem::disconnected);
        ASSERT_TRUE(system.disconnect());
        ASSERT_TRUE(waitFor([&] { return !disconnected.isEmpty(); }));
    }
    {
        parameters.applyMode = 1;
        ModalDialogHelper ok(ModalDialogHelper::accept());
        // Created before the dialog runs, because the connection is started from inside that call
        // and finishes at some later time.
        QSignalSpy connected(&system, &melix::AbstractSystem::connected);
        melix::runConnectionSettingsDialog(parameters, nullptr);
        ASSERT_TRUE(connected.wait(testpeer::kDeadlineMs)) << "applied asynchronously";
    }
    // Ends the asynchronous connection, so that isConnected() in the next part cannot be true
    // because of it.
    system.disconnect();
    {
        // applyMode is still 1. Without the asynchronous way the system has to be connected when
        // the call returns, so the check below does not wait.
        parameters.applyAsync = false;
        ModalDialogHelper ok(ModalDialogHelper::accept());
        melix::runConnectionSettingsDialog(parameters, nullptr);
        EXPECT_TRUE(system.isConnected()) << "applied synchronously";
    }
}

TEST_F(ConnectionDialogWithController, TheConnectionTestTellsWhoAnswered)
{
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.show();
    enterController(dialog);
    BoxCatcher box;
    // The test connects with the values in the fields and returns after its message box has been
    // closed, so the catcher has to be in place already.
    child<QPushButton>(dialog, "_TestConnection_Button")->click();
    ASSERT_TRUE(box.seen());
    EXPECT_EQ(box.box_.icon, QMessageBox::Information);
    EXPECT_EQ(box.box_.title, QStringLiteral("Connection test succeeded"));
    EXPECT_EQ(box.box_.text, QStringLiteral("Successfully established a connection to the device:\n\n"
                                           "system-type: 'KYR pro'\n"
                                           "system-label: 'lab <b>left</b>'\n"
                                           "serial-number: 'SN-TEST-42'"));
    // Plain text keeps the tags of the label visible; with automatic detection Qt could take them
    // for rich text and show the label in bold.
    EXPECT_EQ(box.box_.format, Qt::PlainText);
    // The connection test works with a system of its own. Waiting for its command line to close
    // shows that it leaves no connection behind, and gives the second test below a fresh start.
    EXPECT_TRUE(melixtest::waitForClosed(*peer, testpeer::Line::Command)) << "the test's system is gone";
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";

    // Without a label, its line is left out.
    peer->setValue("system-label", frameworktest::quoted(""));
    // A second catcher, as the first has already answered its box.
    BoxCatcher second;
    child<QPushButton>(dialog, "_TestConnection_Button")->click();
    ASSERT_TRUE(second.seen());
    EXPECT_EQ(second.box_.text, QStringLiteral("Successfully established a connection to the device:\n\n"
                                              "system-type: 'KYR pro'\n"
                                              "serial-number: 'SN-TEST-42'"));
}

TEST_F(ConnectionDialogWithController, AConnectionTestThatFailsSaysWhy)
{
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.show();
    enterController(dialog);

    // A device that does not say what it is.
    peer->script(testpeer::Verb::ParamRef, "",
                 testpeer::Reply::error(testpeer::errors::kNotReadable, "parameter not readable"));
    // The connection itself succeeds here and only the reading fails, which is why a warning is
    // expected and not the critical box of the refused case.
    BoxCatcher unexpected;
    child<QPushButton>(dialog, "_TestConnection_Button")->click();
    ASSERT_TRUE(unexpected.seen());
    EXPECT_EQ(unexpected.box_.icon, QMessageBox::Warning);
    EXPECT_EQ(unexpected.box_.title, QStringLiteral("Connection test failed"));
    EXPECT_EQ(unexpected.box_.text, QStringLiteral("A connection was established, but the device "
                                                  "does not respond as expected."));

    // Nobody there.
    const int commandPort = peer->commandPort();
    // Both ports are noted before the stop, so the expected message does not depend on what a
    // stopped controller reports.
    const int monitoringPort = peer->monitorPort();
    peer->stop();
    BoxCatcher refused;
    // The fields still hold the old address and ports, where nothing listens any more.
    child<QPushButton>(dialog, "_TestConnection_Button")->click();
    ASSERT_TRUE(refused.seen());
    EXPECT_EQ(refused.box_.icon, QMessageBox::Critical);
    EXPECT_EQ(refused.box_.title, QStringLiteral("Connection test Error"));
    // The message repeats the entered address and both ports; %1 takes the command port and %2 the
    // monitoring port, in the order of the arg() calls.
    EXPECT_EQ(refused.box_.text, QStringLiteral("Cannot connect to TCP device\n\nIP: 127.0.0.1\n"
                                               "Command Port: %1\nMonitoring Port: %2")
                                     .arg(commandPort)
                                     .arg(monitoringPort));
}

TEST_F(ConnectionDialogWithController, ASerialPortInUseIsReportedThroughSystemZero)
{
    testpeer::ControllerOptions options;
    // This second controller listens on a serial line. The fixture's own TCP peer keeps running
    // but is not used in this test.
    options.serial = true;
    auto serialPeer = frameworktest::startController(
        testpeer::ScriptedController::testDescriptionPath(),
        [](testpeer::ScriptedController &p) {
            p.setValue("system-type", frameworktest::quoted("KYR pro"));
            // Differs from the serial number of the TCP peer, so the message proves which device
            // was asked.
            p.setValue("serial-number", frameworktest::quoted("SN-SERIAL-9"));
        },
        options);
    const QString port = QString::fromStdString(serialPeer->serialPath());
    melix::ResourcePool pool(nullptr);
    // Registers the connected system as number 0 of the pool. The connection test is expected to
    // find it there and ask it, since the port is already taken.
    pool.setSystem(&system, 0);
    ASSERT_TRUE(system.connectSerial(port, 115200, QStringLiteral("8N1")));
    // One handshake so far, made by the system. The count is compared again after the test, when a
    // second opening of the port would have raised it.
    ASSERT_EQ(serialPeer->serialHandshakes(), 1);

    // Selects the serial form, so the connection test goes to the chosen port and not to a network
    // address.
    parameters.tcpEnabled = false;
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.show();
    choosePort(dialog, port);
    BoxCatcher box;
    child<QPushButton>(dialog, "_TestConnection_Button")->click();
    ASSERT_TRUE(box.seen());
    EXPECT_EQ(box.box_.title, QStringLiteral("Connection test succeeded"));
    EXPECT_EQ(box.box_.text, QStringLiteral("Successfully established a connection to the device:\n\n"
                                           "system-type: 'KYR pro'\n"
                                           "serial-number: 'SN-SERIAL-9'"));
    EXPECT_EQ(serialPeer->serialHandshakes(), 1) << "the port was not opened a second time";
    // The test borrowed the system's connection and must leave it open for its user.
    EXPECT_TRUE(system.isConnected());
    system.disconnect();
    serialPeer->stop();
}

// ---- the network search ----

// Searches are broadcast on the machine's network interfaces; the scripted
// controller, listening on all addresses, hears them on the local machine.
bool canBroadcast()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        // An interface counts if it is up, can broadcast and is not the loopback. A container with
        // nothing but a loopback device therefore gives false, and the discovery tests are
        // skipped.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::CanBroadcast)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            // Broadcast exists in IPv4 but not in IPv6, so an interface with IPv6 addresses alone
            // does not qualify.
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return true;
        }
    }
    return false;
}

class ConnectionDialogDiscovery : public ConnectionDialogWithController
{
protected:
    // Calls the base fixture's SetUp directly and passes over the one in between, which would
    // start a controller without discovery. The peer and the parameter tree are therefore set up
    // here.
    void SetUp() override
    {
        // Checked before anything is started. The skip leaves SetUp at once, so peer stays null,
        // which TearDown has to allow for.
        if (!canBroadcast())
            GTEST_SKIP() << "no network interface that can broadcast";
        ConnectionDialog::SetUp();
        testpeer::ControllerOptions options;
        options.discovery = true;
        options.discoveryPort = testpeer::kDiscoveryPort;
        // Bound to all addresses, because a broadcast that arrives on another interface would not
        // reach a socket bound to the loopback address.
        options.discoveryAddress = "0.0.0.0";
        peer = frameworktest::startController(testpeer::ScriptedController::testDescriptionPath(),
                                              {}, options);
        ASSERT_TRUE(system.buildTreeFromXml(testDescription()));
        // Four answers to each search: this controller twice, a second
        // controller without label and a device of another type.
        const std::string command = std::to_string(peer->commandPort());
        const std::string monitor = std::to_string(peer->monitorPort());
        using Fields = std::vector<std::string>;
        // The fields are positional: serial number, firmware version, the version shown as
        // label_nexalversion, system type, model, label, a further field given as 0, address,
        // command port and monitoring port. This reply carries the real ports of the peer, so a
        // connection made from its row reaches it.
        const std::string self = testpeer::ScriptedController::formatDiscoveryReply(
            Fields{"SN-A", "2.1.0", "1.0", "KYR pro", "1:DL-PRO", "bench left", "0", "127.0.0.1",
                   command, monitor});
        // Four replies to each query; allAnswersArrived counts on that number, so change both
        // together. The repeated reply tests the removal of duplicates, the third one the missing
        // label and the last one the type filter.
        peer->setDiscoveryReplies(std::vector<std::string>{
            self, self,
            testpeer::ScriptedController::formatDiscoveryReply(Fields{
                "SN-B", "2.0.0", "1.0", "KYR pro", "0:PDH1", "", "0", "127.0.0.2", "1998", "1999"}),
            testpeer::ScriptedController::formatDiscoveryReply(Fields{
                "SN-C", "1.0.0", "1.0", "Wavemeter", "", "other", "0", "127.0.0.3", "1998",
                "1999"})});
        // Lets the first two controllers through and drops the Wavemeter. It has to be set before
        // a test constructs its dialog.
        parameters.systemTypeFilter = QRegExp(QStringLiteral("KYR pro"));
    }
    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp, when there is no peer to stop.
        if (peer)
            ConnectionDialogWithController::TearDown();
    }

    static QTreeWidget *listOf(const QWidget &dialog)
    {
        return child<QTreeWidget>(dialog, "tree_widget_device_list");
    }

    // Each query the controller hears is answered with four datagrams, and
    // each answer is announced once: true when the answers to every query it
    // has heard so far have been announced. (A query heard later can only
    // bring the same answers again.)
    bool allAnswersArrived(const QSignalSpy &discovered) const
    {
        // A query may be heard more than once, for example through several interfaces, so the
        // expected number is worked out from the count: two queries mean eight announcements. The
        // check for more than zero keeps 0 == 0 from passing before the first query arrives. The
        // spy must be created before the search begins, or the numbers would not match.
        const int queries = peer->discoveryQueries();
        return queries > 0 && discovered.count() == 4 * queries;
    }
};

TEST_F(ConnectionDialogDiscovery, ListsEachMatchingControllerOnce)
{
    parameters.autoSearch = true;
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    // Connected before the dialog is shown and before any waiting, since the count has to start
    // with the first announcement. It watches the controller object, so it also counts the answers
    // that the dialog leaves out.
    QSignalSpy discovered(melix::NexalController::instance(),
                          &melix::NexalController::systemDiscovered);
    dialog.show();
    QTreeWidget *list = listOf(dialog);
    // Waits for two or more rows and not for exactly two. A surplus row could still arrive later,
    // so the exact number is checked after the answers have been counted.
    ASSERT_TRUE(waitFor([&] { return list->topLevelItemCount() >= 2; }));
    // Every answer to the queries the controller heard has been handled.
    ASSERT_TRUE(waitFor([&] { return allAnswersArrived(discovered); }));
    ASSERT_EQ(list->topLevelItemCount(), 2) << "the duplicate and the other type are left out";
    EXPECT_EQ(rowTexts(list, 0), (QStringList{QStringLiteral("bench left"), QStringLiteral("SN-B")}))
        << "sorted by identification; no label: the serial number";
    EXPECT_EQ(rowTexts(list, 1), (QStringList{QStringLiteral("SN-A"), QStringLiteral("SN-B")}));
    EXPECT_EQ(rowTexts(list, 2), (QStringList{QStringLiteral("bench left"), QString()}));
    EXPECT_EQ(rowTexts(list, 3), (QStringList{Localhost, QStringLiteral("127.0.0.2")}));
    EXPECT_EQ(rowTexts(list, 4), (QStringList{QStringLiteral("KYR pro"), QStringLiteral("KYR pro")}));
    EXPECT_EQ(rowTexts(list, 5), (QStringList{QStringLiteral("1:DL-PRO"), QStringLiteral("0:PDH1")}));
    EXPECT_EQ(rowTexts(list, 6), (QStringList{QStringLiteral("2.1.0"), QStringLiteral("2.0.0")}));

    // A click takes the device's address and ports.
    emit list->itemClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(edit(dialog, "lineEdit_ipaddr")->text(), Localhost);
    EXPECT_EQ(edit(dialog, "lineEdit_cmd_ipport")->text(), QString::number(peer->commandPort()));
    EXPECT_EQ(edit(dialog, "lineEdit_mon_ipport")->text(), QString::number(peer->monitorPort()));

    // Search again: the list starts afresh.
    child<QPushButton>(dialog, "pushButton_startSearch")->click();
    // Still empty right after the click: answers arrive through the event loop, which has not run
    // since.
    EXPECT_EQ(list->topLevelItemCount(), 0);
    ASSERT_TRUE(waitFor([&] { return list->topLevelItemCount() == 2; }));
}

TEST_F(ConnectionDialogDiscovery, AnswersToAnotherSearchAreNotListed)
{
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.show();
    // The dialog does not search by itself here, as autoSearch is off, so the announcements
    // counted come from the search started by the test.
    QSignalSpy discovered(melix::NexalController::instance(),
                          &melix::NexalController::systemDiscovered);
    melix::NexalController::instance()->browseAsync(nullptr, true);
    // An empty list means something only after the answers have come in; checked earlier, it would
    // be empty in any case.
    ASSERT_TRUE(waitFor([&] { return allAnswersArrived(discovered); }));
    EXPECT_EQ(listOf(dialog)->topLevelItemCount(), 0);
}

TEST_F(ConnectionDialogDiscovery, ADoubleClickedControllerIsConnected)
{
    // applyMode is left at its default, with which Ok did not connect; the double click has to be
    // what makes the difference.
    parameters.autoSearch = true;
    parameters.saveTo = settings.get();
    parameters.system = &system;
    // Set up before the dialog runs, because the connection is started inside that call.
    QSignalSpy connected(&system, &melix::AbstractSystem::connected);
    // Runs while the dialog is open and blocks the caller. Waiting in here keeps events going, so
    // the search can fill the list in the meantime.
    ModalDialogHelper chooser([this](QWidget *widget) {
        QTreeWidget *list = listOf(*widget);
        ASSERT_TRUE(waitFor([&] { return list->topLevelItemCount() == 2; }));
        // Looked up by identification and not by row number, so the sort order does not matter.
        // value(0) gives null if there is no match.
        QTreeWidgetItem *item = list->findItems(QStringLiteral("bench left"), Qt::MatchExactly, 0).value(0);
        ASSERT_NE(item, nullptr);
        emit list->itemDoubleClicked(item, 0);
    });
    const QPair<int, bool> result = melix::runConnectionSettingsDialog(parameters, nullptr);
    ASSERT_TRUE(chooser.done());
    // The double click accepts the dialog and sets the flag, unlike Ok, which returns false in the
    // second place.
    EXPECT_EQ(result, qMakePair(int(QDialog::Accepted), true));
    EXPECT_EQ(settings->value(Keys::ConnectionIpAddress).toString(), Localhost);
    EXPECT_EQ(settings->value(Keys::ConnectionCommandPort).toInt(), peer->commandPort());
    ASSERT_TRUE(connected.wait(testpeer::kDeadlineMs));
}

TEST_F(ConnectionDialogDiscovery, TheInfoMenuShowsWhatTheDeviceSaid)
{
    parameters.autoSearch = true;
    ConnectionSettingsDialog dialog(&parameters, nullptr);
    dialog.show();
    QTreeWidget *list = listOf(dialog);
    ASSERT_TRUE(waitFor([&] { return list->topLevelItemCount() == 2; }));
    QTreeWidgetItem *item = list->findItems(QStringLiteral("bench left"), Qt::MatchExactly, 0).value(0);
    ASSERT_NE(item, nullptr);

    QMap<QString, QString> shown;
    // Both helpers are armed before the signal is emitted, since the info dialog opens while the
    // handler is still running. The type filter keeps this one from answering the menu that comes
    // first.
    ModalDialogHelper info(
        [&shown](QWidget *widget) {
            // Collects the labels by object name while the dialog is open; its widgets cannot be
            // relied on after it has closed.
            for (QLabel *label : widget->findChildren<QLabel *>())
                shown.insert(label->objectName(), label->text());
            static_cast<QDialog *>(widget)->accept();
        },
        ModalDialogHelper::ofType<melix::NexalSystemInfoDialog>());
    // Action 0 of the row's menu is the one that opens the info dialog.
    MenuChooser menu(0);
    // The signal carries viewport coordinates, and visualItemRect() returns the same kind, so the
    // centre of the rectangle lies on the wanted row.
    emit list->customContextMenuRequested(list->visualItemRect(item).center());
    ASSERT_TRUE(menu.done());
    ASSERT_TRUE(info.done());
    // The expected texts are the fields of the first reply from SetUp, so a mix-up of two fields
    // shows as a wrong label.
    EXPECT_EQ(shown.value(QStringLiteral("label_serialnumber")), QStringLiteral("SN-A"));
    EXPECT_EQ(shown.value(QStringLiteral("label_systemlabel")), QStringLiteral("bench left"));
    EXPECT_EQ(shown.value(QStringLiteral("label_systemmodel")), QStringLiteral("1:DL-PRO"));
    EXPECT_EQ(shown.value(QStringLiteral("label_nexalversion")), QStringLiteral("1.0"));
    EXPECT_EQ(shown.value(QStringLiteral("label_firmwareversion")), QStringLiteral("2.1.0"));
    EXPECT_EQ(shown.value(QStringLiteral("label_ipaddr")), Localhost);
    EXPECT_EQ(shown.value(QStringLiteral("label_cmdport")), QString::number(peer->commandPort()));
    EXPECT_EQ(shown.value(QStringLiteral("label_monport")), QString::number(peer->monitorPort()));

    // A right click beside the rows opens nothing.
    ModalDialogHelper nothing([](QWidget *) {}, ModalDialogHelper::ofType<QMenu>(), 300,
                              ModalDialogHelper::activePopup());
    // A point close to the lower edge of the viewport; the two rows at the top do not reach that
    // far down.
    emit list->customContextMenuRequested(QPoint(5, list->viewport()->height() - 2));
    // That no menu opens can be shown only by waiting until the helper gives up. After that,
    // done() must still be false.
    ASSERT_TRUE(waitFor([&] { return nothing.timedOut(); }));
    EXPECT_FALSE(nothing.done());
}

} // namespace
