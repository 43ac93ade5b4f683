#ifndef MELIXGUI_USERLEVELPASSWORDWIDGET_H
#define MELIXGUI_USERLEVELPASSWORDWIDGET_H

#include "MelixGui/basedialogwidget.h"

#include <MelixNexal/nexalrequesterror.h>

#include <QPointer>
#include <QString>
#include <QVariant>

class QKeyEvent;

namespace Ui {
class UserlevelPasswordWidget;
}

namespace melix {

class AbstractSystem;
class NexalCommand;
class NexalStringParameter;
class UserLevelSettings;

// Changes the user level of system 0 by level and password, optionally saving
// the password as the automatic login for this controller (by its serial
// number), and, when enabled, sets or deletes the password of level 3 (USER)
// on the controller. Passwords must be Latin-1 text, the one encoding in which
// they travel and are stored; others are refused with a message.
class UserlevelPasswordWidget : public BaseDialogWidget
{
    Q_OBJECT
public:
    UserlevelPasswordWidget(ResourcePool *pool, QWidget *parent = nullptr);
    ~UserlevelPasswordWidget() override;

    // Both are set before setup().
    void setUserPasswordSettingEnabled(bool enabled);
    void setAutoLoginEnabled(bool enabled);

    bool canSetup(bool report) override;
    bool _setup() override;

public slots:
    void _execChangeUl();
    void _setUl3Password();
    void _deleteUl3Passoword();
    void _changeUl3PwResponse(QVariant response, melix::NexalRequestError error);
    void _serialNumberChanged(QString value);

protected:
    // Return and Enter never reach the enclosing dialog's default button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refreshAutoLoginLabel();
    void showFailure(const QString &text);
    void executeChangePassword(const QString &password);

    Ui::UserlevelPasswordWidget *ui;
    bool formBuilt = false;
    UserLevelSettings *userLevelSettings = nullptr;
    QPointer<AbstractSystem> system;
    QPointer<NexalCommand> changePasswordCommand;
    QPointer<NexalStringParameter> serialNumberParameter;
    int chosenLevel = -1;
    QString chosenPassword;
    bool saveChoice = false;
    QString serialNumber;
    bool userPasswordSettingEnabled = false;
    bool autoLoginEnabled = false;
};

} // namespace melix

#endif // MELIXGUI_USERLEVELPASSWORDWIDGET_H
