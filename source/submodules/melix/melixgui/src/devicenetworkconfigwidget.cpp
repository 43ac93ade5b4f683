/*
 * Shows a device's network settings and lets the user change them to DHCP or to a manual address
 * and netmask. canSetup() checks that the needed parameters and commands exist, _setup() fetches
 * them and links value changes to the display, and _applySettings() sends the user's choice.
 * Sending and applying are two separate commands, with a question to the user between them.
 */
#include "MelixGui/devicenetworkconfigwidget.h"

#include "MelixGui/objectclassname.h"
#include "ui_devicenetworkconfigwidget.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>

#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace melix {

namespace {

// The first four paths name parameters whose values are read, the last three name commands. The
// type given at each lookup in canSetup() and _setup() must match this split.
const QString kIpAddress = QStringLiteral("net-conf:ip-addr");
const QString kNetMask = QStringLiteral("net-conf:net-mask");
const QString kMacAddress = QStringLiteral("net-conf:mac-addr");
const QString kDhcp = QStringLiteral("net-conf:dhcp");
const QString kSetDhcp = QStringLiteral("net-conf:set-dhcp");
const QString kSetIp = QStringLiteral("net-conf:set-ip");
const QString kApply = QStringLiteral("net-conf:apply");

} // namespace

DeviceNetworkConfigWidget::DeviceNetworkConfigWidget(ResourcePool *pool, QWidget *parent)
    : BaseDialogWidget(pool, parent)
    , ui(new Ui::DeviceNetworkConfigWidget)
{
    ui->setupUi(this);
    connect(ui->radioButton_dhcp, &QRadioButton::toggled, this,
            &DeviceNetworkConfigWidget::_dhcpOrManual);
    // This box only displays the value reported by the device; the choice to be sent is made with
    // the radio buttons.
    ui->checkBox_show_dhcp->setEnabled(false);

    // Address and netmask share one pattern, so both are checked only for the form of four
    // numbers.
    const QRegularExpression pattern(addressPattern());
    ipValidator = new QRegularExpressionValidator(pattern, this);
    netmaskValidator = new QRegularExpressionValidator(pattern, this);
    ui->lineEdit_ipaddr->setValidator(ipValidator);
    ui->lineEdit_netmask->setValidator(netmaskValidator);

    connect(ui->_ApplySettingsButton, &QPushButton::clicked, this,
            &DeviceNetworkConfigWidget::_applySettings);
}

DeviceNetworkConfigWidget::~DeviceNetworkConfigWidget()
{
    delete ui;
}

QString DeviceNetworkConfigWidget::addressPattern()
{
    return QStringLiteral("(([01]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\\.){3}"
                          "([01]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
}

bool DeviceNetworkConfigWidget::canSetup(bool report)
{
    const QString component = objectClassName(this);
    // The pool must be checked first, because the lookups below go through it.
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    bool ok = true;
    // The check stands before "&& ok" so that it still runs after an earlier failure. With the
    // order swapped, the first missing object would keep the others from being checked and
    // reported.
    for (const QString &path : {kIpAddress, kNetMask, kMacAddress})
        ok = pool->checkNexalObject<NexalStringParameter>(path, component, report, 0) && ok;
    ok = pool->checkNexalObject<NexalBoolParameter>(kDhcp, component, report, 0) && ok;
    for (const QString &path : {kSetDhcp, kSetIp, kApply})
        ok = pool->checkNexalObject<NexalCommand>(path, component, report, 0) && ok;
    return ok;
}

bool DeviceNetworkConfigWidget::_setup()
{
    if (!pool)
        return false;
    ipAddress = pool->nexalObject<NexalStringParameter>(kIpAddress, 0);
    netMask = pool->nexalObject<NexalStringParameter>(kNetMask, 0);
    macAddress = pool->nexalObject<NexalStringParameter>(kMacAddress, 0);
    dhcp = pool->nexalObject<NexalBoolParameter>(kDhcp, 0);
    setDhcp = pool->nexalObject<NexalCommand>(kSetDhcp, 0);
    setIp = pool->nexalObject<NexalCommand>(kSetIp, 0);
    apply = pool->nexalObject<NexalCommand>(kApply, 0);
    // One missing object fails the setup before any signal is connected or value queried.
    if (!ipAddress || !netMask || !macAddress || !dhcp || !setDhcp || !setIp || !apply)
        return false;

    const auto textChanged = QOverload<QString>::of(&NexalStringParameter::valueChanged);
    // Each signal is connected before its query, so a value that arrives at once still reaches the
    // label.
    connect(ipAddress, textChanged, this, &DeviceNetworkConfigWidget::_setValueIp);
    ipAddress->query();
    connect(netMask, textChanged, this, &DeviceNetworkConfigWidget::_setValueNetmask);
    netMask->query();
    connect(macAddress, textChanged, this, &DeviceNetworkConfigWidget::_setValueMacaddr);
    macAddress->query();
    connect(dhcp, QOverload<bool>::of(&NexalBoolParameter::valueChanged), this,
            &DeviceNetworkConfigWidget::_setValueUseDhcp);
    dhcp->query();
    return true;
}

void DeviceNetworkConfigWidget::_setValueIp(QString value)
{
    ui->label_show_ip->setText(value);
}

void DeviceNetworkConfigWidget::_setValueNetmask(QString value)
{
    ui->label_show_netmask->setText(value);
}

void DeviceNetworkConfigWidget::_setValueMacaddr(QString value)
{
    ui->label_show_mac->setText(value);
}

// Brings the radio buttons in line with the reported value, which also replaces a choice the user
// has made but not yet applied. A change of the DHCP button then reaches _dhcpOrManual() through
// its toggled signal.
void DeviceNetworkConfigWidget::_setValueUseDhcp(bool value)
{
    ui->checkBox_show_dhcp->setChecked(value);
    if (value)
        ui->radioButton_dhcp->setChecked(true);
    else
        ui->radioButton_manual_config->setChecked(true);
}

void DeviceNetworkConfigWidget::_dhcpOrManual(bool value)
{
    // The manual fields can be edited only while DHCP is not selected.
    ui->groupBox_manual_config->setEnabled(!value);
}

// Checks the address first and then the netmask, and stops at the first incomplete one, so the
// user sees one message at a time with the focus on the field to correct.
bool DeviceNetworkConfigWidget::manualAddressesComplete()
{
    struct Field
    {
        QLineEdit *edit;
        QRegularExpressionValidator *validator;
        QString name;
    };
    const Field fields[] = {{ui->lineEdit_ipaddr, ipValidator, QStringLiteral("IP address")},
                            {ui->lineEdit_netmask, netmaskValidator, QStringLiteral("netmask")}};
    for (const Field &field : fields) {
        QString text = field.edit->text();
        int position = 0;
        // While typing, the line edit accepts unfinished text such as "192.168.1", which the
        // validator rates as Intermediate. Only Acceptable means that all four numbers are there.
        if (field.validator->validate(text, position) == QValidator::Acceptable)
            continue;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Apply Settings"),
                        QStringLiteral("The %1 '%2' is not complete. Please enter four numbers "
                                       "from 0 to 255 separated by dots, for example 192.168.1.10.")
                            .arg(field.name, text),
                        QMessageBox::Ok, this);
        // Plain text shows the typed characters literally, without Qt looking for rich text in
        // them.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        field.edit->setFocus();
        return false;
    }
    return true;
}

void DeviceNetworkConfigWidget::_applySettings()
{
    // The commands and parameters are usable only after _setup() has found all seven.
    if (!ipAddress || !netMask || !macAddress || !dhcp || !setDhcp || !setIp || !apply)
        return;
    if (ui->radioButton_dhcp->isChecked()) {
        setDhcp->exec();
    } else if (ui->radioButton_manual_config->isChecked()) {
        // A half-typed address would be sent as it stands and could leave
        // the controller unreachable once applied.
        if (!manualAddressesComplete())
            return;
        // The order of the arguments matters: address first, netmask second.
        setIp->exec(QVariantList{ui->lineEdit_ipaddr->text(), ui->lineEdit_netmask->text()});
    } else {
        return;
    }

    // Asks for the values again after the set command, so that the display follows what the device
    // now reports.
    ipAddress->query();
    netMask->query();
    macAddress->query();
    dhcp->query();

    QMessageBox question(QMessageBox::Question, QStringLiteral("Apply Settings?"),
                         QStringLiteral("Apply Settings now?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setInformativeText(
        QStringLiteral("Restart the network adapter with the new settings? Please note that "
                       "your TCP/IP connection might get lost by doing so."));
    // No is preselected, so pressing Enter by reflex does not restart the adapter.
    question.setDefaultButton(QMessageBox::No);
    // The set command has already been sent at this point. Answering No only holds back the apply
    // command and does not undo the settings sent before.
    if (question.exec() == QMessageBox::Yes)
        apply->exec();
}

} // namespace melix
