/*
 * Lets the user change the user level of system 0, store the password for automatic login and, if
 * enabled, set or delete the USER password. The two enable flags decide what canSetup checks and
 * _setup connects, so they must be set before these run. A level change gives its result within
 * _execChangeUl, while the answer to the password command comes through _changeUl3PwResponse.
 * Passwords and levels are stored under the serial number, so with automatic login on a connected
 * system the widget stays disabled until that number arrives.
 */
#include "MelixGui/userlevelpasswordwidget.h"

#include "MelixGui/objectclassname.h"
#include "ui_userlevelpasswordwidget.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/userlevelsettings.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>

#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QPointer>

namespace melix {

namespace {

const QString kChangePassword = QStringLiteral("change-password");
const QString kSerialNumber = QStringLiteral("serial-number");

// Command arguments travel as UTF-8 while user-level changes send Latin-1, so
// only the characters both encode alike give a USER password that can later
// be used to log in.
bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        // The letter é is the single byte E9 in Latin-1 but C3 A9 in UTF-8, so it fails here.
        // Empty text passes.
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

} // namespace

UserlevelPasswordWidget::UserlevelPasswordWidget(ResourcePool *pool, QWidget *parent)
    : BaseDialogWidget(pool, parent)
    , ui(new Ui::UserlevelPasswordWidget)
{
}

UserlevelPasswordWidget::~UserlevelPasswordWidget()
{
    // Both are owned through plain pointers. The settings are created in _setup; if that never
    // ran, there is nothing to delete.
    delete userLevelSettings;
    delete ui;
}

void UserlevelPasswordWidget::setUserPasswordSettingEnabled(bool enabled)
{
    userPasswordSettingEnabled = enabled;
}

void UserlevelPasswordWidget::setAutoLoginEnabled(bool enabled)
{
    autoLoginEnabled = enabled;
}

bool UserlevelPasswordWidget::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    bool ok = pool->checkSystem(component, report, 0);
    // The check stands before the && so that it runs even when an earlier one has failed; one call
    // can then report all that is missing.
    if (userPasswordSettingEnabled)
        ok = pool->checkNexalObject<NexalCommand>(kChangePassword, component, report, 0) && ok;
    if (autoLoginEnabled)
        ok = pool->checkNexalObject<NexalStringParameter>(kSerialNumber, component, report, 0)
             && ok;
    return ok;
}

bool UserlevelPasswordWidget::_setup()
{
    // Setup may run again: the form and the settings are created once, and the unique connections
    // below keep a click from running its slot twice.
    if (!formBuilt) {
        ui->setupUi(this);
        formBuilt = true;
    }
    if (!userLevelSettings)
        userLevelSettings = new UserLevelSettings();

    system = pool ? pool->system(0) : nullptr;
    if (!system)
        return false;

    // When the serial number is about to be queried, _serialNumberChanged refreshes the label
    // instead, with the number as key.
    if (!(autoLoginEnabled && system->isConnected()))
        refreshAutoLoginLabel();

    ui->comboBox_set_userlevel->clear();
    // Row and level run in opposite directions, row 0 being level 4, so each item carries its
    // level as data for _execChangeUl to read.
    for (int level : {4, 3, 2, 1, 0})
        ui->comboBox_set_userlevel->addItem(system->userLevelName(level), level);

    connect(ui->pushButton_set_exec, &QPushButton::clicked, this,
            &UserlevelPasswordWidget::_execChangeUl, Qt::UniqueConnection);
    connect(ui->lineEdit_set_password, &QLineEdit::returnPressed, this,
            &UserlevelPasswordWidget::_execChangeUl, Qt::UniqueConnection);

    if (userPasswordSettingEnabled) {
        connect(ui->pushButton_setul3pw_exec, &QPushButton::clicked, this,
                &UserlevelPasswordWidget::_setUl3Password, Qt::UniqueConnection);
        connect(ui->pushButton_deleteul3pw_exec, &QPushButton::clicked, this,
                &UserlevelPasswordWidget::_deleteUl3Passoword, Qt::UniqueConnection);
    } else {
        ui->_SetUl3PasswordGroupbox->hide();
    }

    if (userPasswordSettingEnabled) {
        changePasswordCommand = pool->nexalObject<NexalCommand>(kChangePassword, 0);
        if (!changePasswordCommand)
            return false;
    }

    ui->label_current_userlevel->setText(system->userLevelName(system->userLevel()));

    if (userPasswordSettingEnabled) {
        connect(changePasswordCommand.data(), &NexalCommand::responseReceived, this,
                &UserlevelPasswordWidget::_changeUl3PwResponse, Qt::UniqueConnection);
    }

    // Nothing is left to wait for in these cases, and the form can be used at once.
    if (!autoLoginEnabled || !system->isConnected())
        return true;

    serialNumberParameter = pool->nexalObject<NexalStringParameter>(kSerialNumber, 0);
    if (!serialNumberParameter)
        return false;
    // Input stays blocked until _serialNumberChanged enables it again, so that no password is
    // stored before the number to store it under has arrived.
    setEnabled(false);
    connect(serialNumberParameter.data(), QOverload<QString>::of(&NexalStringParameter::valueChanged),
            this, &UserlevelPasswordWidget::_serialNumberChanged, Qt::UniqueConnection);
    serialNumberParameter->query();
    return true;
}

void UserlevelPasswordWidget::refreshAutoLoginLabel()
{
    if (!formBuilt || !userLevelSettings)
        return;
    // An entry for this serial number wins. If the number is unknown or has no entry, the one
    // under the empty key is used.
    const QString key = !serialNumber.isEmpty() && userLevelSettings->hasAutosetUserLevel(serialNumber)
                            ? serialNumber
                            : QString();
    const AutosetUserLevel stored = userLevelSettings->autosetUserLevel(key);
    if (stored.valid && system)
        ui->_AutoLoginLabel->setText(system->userLevelName(stored.level));
    else
        ui->_AutoLoginLabel->setText(QStringLiteral("None"));
}

void UserlevelPasswordWidget::showFailure(const QString &text)
{
    // Error texts come from the controller: shown as they are, never as
    // markup. On the heap: deleted with the widget should that go while the
    // box waits for its answer.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Failure"), text,
                                                QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    box->exec();
    // The pointer is null by now if the box went with the widget during exec.
    delete box.data();
}

void UserlevelPasswordWidget::_execChangeUl()
{
    if (!formBuilt || !system)
        return;
    chosenLevel = ui->comboBox_set_userlevel->currentData().toInt();
    chosenPassword = ui->lineEdit_set_password->text();
    saveChoice = ui->checkBox_set_save->isChecked();
    // The password is not kept beyond this change.
    ui->lineEdit_set_password->clear();
    // The local copy carries the password on, so both the field and the member are empty before a
    // message box can open or the method returns.
    const QString password = chosenPassword;
    chosenPassword.clear();

    if (!UserLevelSettings::isStorablePassword(password)) {
        showFailure(UserLevelSettings::unstorablePasswordMessage());
        return;
    }

    const NexalRequestError result = system->changeUserLevel(chosenLevel, password);
    // Returning here keeps a refused password from being stored.
    if (result.code() < 0) {
        showFailure(QStringLiteral("Could not change userlevel: %1' (%2)")
                        .arg(result.text())
                        .arg(result.code()));
        return;
    }

    if (saveChoice && userLevelSettings) {
        // The old passwords go first: removing them after storing could take the new one along.
        userLevelSettings->removePasswords(serialNumber);
        userLevelSettings->storePassword(serialNumber, chosenLevel, password);
        userLevelSettings->setAutosetUserLevel(serialNumber, chosenLevel, true);
        ui->_AutoLoginLabel->setText(system->userLevelName(chosenLevel));
    }
    // The level is read back from the system and not taken from the choice, so the label shows
    // what the system reports.
    if (system)
        ui->label_current_userlevel->setText(system->userLevelName(system->userLevel()));
}

// The result does not come back to the caller but through the signal that _setup connects. Without
// the command, which _setup fetches only when password setting is enabled, nothing is sent.
void UserlevelPasswordWidget::executeChangePassword(const QString &password)
{
    if (!changePasswordCommand)
        return;
    changePasswordCommand->exec(QVariant(password));
}

void UserlevelPasswordWidget::_setUl3Password()
{
    if (!formBuilt)
        return;
    const QString password = ui->lineEdit_setul3pw_password->text();
    // A refused password is cleared from the field before the box opens, so it does not stay there
    // while the box waits.
    if (!UserLevelSettings::isStorablePassword(password)) {
        ui->lineEdit_setul3pw_password->clear();
        showFailure(UserLevelSettings::unstorablePasswordMessage());
        return;
    }
    if (!isAscii(password)) {
        ui->lineEdit_setul3pw_password->clear();
        showFailure(QStringLiteral(
            "The password contains characters that cannot be set from here. Please use only "
            "ASCII letters, digits and signs for the password of the user level USER."));
        return;
    }
    executeChangePassword(password);
}

// Uses the same command as setting a password, so its answer also arrives in _changeUl3PwResponse.
// The checks made in _setUl3Password are not run here.
void UserlevelPasswordWidget::_deleteUl3Passoword()
{
    executeChangePassword(QString(QLatin1String("")));
}

void UserlevelPasswordWidget::_changeUl3PwResponse(QVariant, NexalRequestError error)
{
    // The boxes wait for the user in event loops of their own: they open
    // once this delivery of the command's result is over.
    if (error.code() < 0) {
        const QString text = QStringLiteral("Could not change password for userlevel USER: '%1'").arg(error.text());
        // The lambda holds its own copy of the text, and the call is dropped if this widget is
        // deleted before the timer fires.
        QTimer::singleShot(0, this, [this, text] { showFailure(text); });
        return;
    }
    QTimer::singleShot(0, this, [this] {
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Information, QStringLiteral("Done"),
                                                    QStringLiteral("The new password for userlevel USER has been set"),
                                                    QMessageBox::Ok, this);
        // The text is fixed and holds nothing from the controller, so the box needs no plain-text
        // format.
        box->exec();
        delete box.data();
    });
}

void UserlevelPasswordWidget::_serialNumberChanged(QString value)
{
    // The number must be stored first, as the refresh looks up its entry. Enabling the widget ends
    // the wait that _setup began.
    serialNumber = value;
    refreshAutoLoginLabel();
    setEnabled(true);
}

void UserlevelPasswordWidget::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter end here. Passed on, they would reach the parent, and a QDialog answers
    // them by pressing its default button, which could close it while the user only meant to send
    // a password.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace melix
