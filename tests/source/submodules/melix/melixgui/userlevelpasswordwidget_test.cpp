// The user-level widget against the scripted controller: changing the level
// with a password, saving it as the automatic login (owner-only file),
// refusals, and the USER password.

#include "furnituretestsupport.h"

#include <MelixGui/userlevelpasswordwidget.h>
#include <MelixMain/userlevelsettings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

// The widget reads the serial number: round trips read another parameter.
const QString kProbe = QStringLiteral("uptime");

using furnituretest::child;
using frameworktest::quoted;
using melix::UserLevelSettings;
using melix::UserlevelPasswordWidget;

// Each test builds the widget on the fixture's resource pool and runs setup() itself, so it can
// prepare stored entries and scripted replies first and check setup's result. The helpers find the
// widget's parts by object name, so those names are part of what is tested here.
class UserlevelWidgetTest : public furnituretest::DeviceFixture
{
protected:
    // The widget was built from the raw pool pointer, so it is deleted before the base fixture
    // tears down.
    void TearDown() override
    {
        widget.reset();
        furnituretest::DeviceFixture::TearDown();
    }

    // Both switches are set before setup() runs. Setup is left to the caller because some tests
    // expect it to fail.
    void create(bool autoLogin, bool userPassword = false)
    {
        widget = std::make_unique<UserlevelPasswordWidget>(pool.get());
        widget->setAutoLoginEnabled(autoLogin);
        widget->setUserPasswordSettingEnabled(userPassword);
    }

    QComboBox *levels() const
    {
        return child<QComboBox>(widget.get(), QStringLiteral("comboBox_set_userlevel"));
    }
    QLineEdit *password() const
    {
        return child<QLineEdit>(widget.get(), QStringLiteral("lineEdit_set_password"));
    }
    QCheckBox *save() const
    {
        return child<QCheckBox>(widget.get(), QStringLiteral("checkBox_set_save"));
    }
    // Reads the label's text at the moment of the call, so it can be polled inside waitFor.
    QString shown(const char *label) const
    {
        return child<QLabel>(widget.get(), QString::fromLatin1(label))->text();
    }
    // The level number is the item's data, not its row. The list starts with READ ONLY (4), so
    // level 1, SERVICE, is found at row 3. A level that is not listed would give index -1 and
    // clear the selection.
    void choose(int level) { levels()->setCurrentIndex(levels()->findData(level)); }
    // click() runs directly connected handlers before it returns, and does nothing on a disabled
    // button. Tests with automatic login therefore wait until the widget is enabled.
    void pressOk() { child<QPushButton>(widget.get(), QStringLiteral("pushButton_set_exec"))->click(); }

    // The stored passwords of the serial number, by level.
    QMap<int, QString> storedPasswords(const QString &serial) const
    {
        UserLevelSettings store;
        // Opens the store's own file a second time, to see which keys exist without relying on the
        // store's lookup functions.
        QSettings file(store.fileName(), QSettings::IniFormat);
        QMap<int, QString> passwords;
        for (int level = 0; level <= 4; ++level) {
            // The keys are the device prefix followed by "ul0" to "ul4".
            const QString key = UserLevelSettings::devicePrefix(serial) + QStringLiteral("ul%1").arg(level);
            // Tests for the key rather than for a non-empty value, so a level stored with an empty
            // password still appears in the map.
            if (file.contains(key))
                passwords.insert(level, store.decodePassword(file.value(key).toString()));
        }
        return passwords;
    }

    // Empty until create() or the test itself fills it.
    std::unique_ptr<UserlevelPasswordWidget> widget;
};

TEST_F(UserlevelWidgetTest, ListsTheLevelsFromReadOnlyToInternal)
{
    ASSERT_TRUE(connectSystem());
    create(false);
    ASSERT_TRUE(widget->setup(true));
    QStringList names;
    for (int i = 0; i < levels()->count(); ++i)
        names << levels()->itemText(i);
    EXPECT_EQ(names, (QStringList{"READ ONLY", "USER", "MAINTENANCE", "SERVICE", "INTERNAL"}));
    EXPECT_EQ(levels()->currentText(), QStringLiteral("READ ONLY"));
    // The numbers run against the list: READ ONLY is 4 and INTERNAL is 0, so a lower number means
    // more rights.
    EXPECT_EQ(levels()->currentData().toInt(), 4);
    // The label shows the controller's present level, while the selection starts at the first
    // entry. The two differ right after setup.
    EXPECT_EQ(shown("label_current_userlevel"), QStringLiteral("USER"));
    EXPECT_EQ(shown("_AutoLoginLabel"), QStringLiteral("None"));
    // The widget is not shown in this test, so isVisible() would be false in either case.
    // isVisibleTo() tells whether the group box itself is hidden.
    EXPECT_FALSE(child<QGroupBox>(widget.get(), QStringLiteral("_SetUl3PasswordGroupbox"))->isVisibleTo(widget.get()));
}

TEST_F(UserlevelWidgetTest, ChangeWithSaveStoresOnePasswordAsTheAutomaticLogin)
{
    peer->setPassword(1, "serv1ce");
    peer->setPassword(2, "ma1nt");
    ASSERT_TRUE(connectSystem());
    {
        // An older password for another level. Saving level 1 must remove it, which the comparison
        // with a single-entry map checks below.
        UserLevelSettings earlier;
        ASSERT_TRUE(earlier.storePassword(QStringLiteral("SN-4711"), 2, QStringLiteral("old")));
    }
    create(true);
    ASSERT_TRUE(widget->setup(true));
    // With automatic login on, the widget stays disabled until the serial number has arrived, and
    // a click before that would do nothing.
    ASSERT_TRUE(frameworktest::waitFor([&] { return widget->isEnabled(); }));

    choose(1);
    password()->setText(QStringLiteral("serv1ce"));
    save()->setChecked(true);
    pressOk();

    // Checked without waiting: the level change is complete when the click returns.
    EXPECT_EQ(peer->commandUserLevel(), 1);
    EXPECT_TRUE(receivedOn(testpeer::Line::Command, "(exec 'change-ul 1 \"serv1ce\")"));
    EXPECT_EQ(shown("label_current_userlevel"), QStringLiteral("SERVICE"));
    EXPECT_EQ(shown("_AutoLoginLabel"), QStringLiteral("SERVICE"));
    // The field is emptied after a success as well as after a refusal.
    EXPECT_TRUE(password()->text().isEmpty());

    EXPECT_EQ(storedPasswords(QStringLiteral("SN-4711")), (QMap<int, QString>{{1, "serv1ce"}}));
    UserLevelSettings store;
    const melix::AutosetUserLevel automatic = store.autosetUserLevel(QStringLiteral("SN-4711"));
    EXPECT_TRUE(automatic.valid);
    EXPECT_EQ(automatic.level, 1);
    EXPECT_EQ(automatic.password, QStringLiteral("serv1ce"));

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(store.fileName()).constData(), &info), 0);
    // The mask drops the file type bits: a regular file with mode 0100600 gives 0600, read and
    // write for the owner and nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "readable by its owner only";
    QFile file(store.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Searches the raw bytes, since a read through the store would decode the password and hide
    // how it was written.
    EXPECT_FALSE(file.readAll().contains("serv1ce")) << "never in the clear";
}

TEST_F(UserlevelWidgetTest, ChangeWithoutSaveKeepsTheAutomaticLogin)
{
    {
        UserLevelSettings earlier;
        // Level 3 with an empty password still counts as a stored entry, so the last check can
        // expect exactly the key 3.
        earlier.storePassword(QStringLiteral("SN-4711"), 3, QString());
        earlier.setAutosetUserLevel(QStringLiteral("SN-4711"), 3, true);
    }
    ASSERT_TRUE(connectSystem());
    create(true);
    ASSERT_TRUE(widget->setup(true));
    ASSERT_TRUE(frameworktest::waitFor([&] { return shown("_AutoLoginLabel") == "USER"; }));

    choose(2);
    // The save box stays unchecked, so the change must succeed and still leave the stored login at
    // level 3.
    password()->setText(QStringLiteral("anything"));
    pressOk();
    EXPECT_EQ(peer->commandUserLevel(), 2);
    EXPECT_EQ(shown("label_current_userlevel"), QStringLiteral("MAINTENANCE"));
    EXPECT_EQ(shown("_AutoLoginLabel"), QStringLiteral("USER"));
    UserLevelSettings store;
    EXPECT_EQ(store.autosetUserLevel(QStringLiteral("SN-4711")).level, 3);
    EXPECT_EQ(storedPasswords(QStringLiteral("SN-4711")).keys(), QList<int>{3});
}

TEST_F(UserlevelWidgetTest, WrongPasswordShowsTheFailureAndSavesNothing)
{
    ASSERT_TRUE(connectSystem());
    create(false);
    ASSERT_TRUE(widget->setup(true));
    // Scripted after setup, so the refusal meets the change that the button sends.
    peer->script(testpeer::Verb::Exec, "change-ul", testpeer::Reply::error(-1, "wrong password"), 1);

    choose(1);
    password()->setText(QStringLiteral("guess"));
    save()->setChecked(true);
    // Has to exist before the press: the message box is modal and would otherwise hold up the
    // click with nobody to answer it.
    furnituretest::MessageBoxAnswer box;
    pressOk();
    ASSERT_TRUE(box.done());
    EXPECT_EQ(box.title, QStringLiteral("Failure"));
    // The text is the widget's own wording plus the code -1, not the controller's "wrong
    // password".
    EXPECT_EQ(box.text, QStringLiteral("Could not change userlevel: Invalid Password' (-1)"));
    EXPECT_TRUE(password()->text().isEmpty());
    EXPECT_EQ(shown("_AutoLoginLabel"), QStringLiteral("None"));
    // The empty serial number is the key of the device-independent entry, which must not have been
    // created either.
    EXPECT_TRUE(storedPasswords(QString()).isEmpty());
    EXPECT_FALSE(UserLevelSettings().autosetUserLevel(QString()).valid);
}

TEST_F(UserlevelWidgetTest, PasswordOutsideLatin1IsRefusedBeforeAnythingIsSent)
{
    ASSERT_TRUE(connectSystem());
    create(false);
    ASSERT_TRUE(widget->setup(true));
    // Forgets the traffic of connecting and setup, so the search below covers only what follows
    // the press.
    peer->clearTraffic();
    choose(2);
    // The euro sign is U+20AC, above U+00FF, where Latin-1 ends.
    password()->setText(QStringLiteral("pass\u20ac"));
    save()->setChecked(true);
    furnituretest::MessageBoxAnswer box;
    pressOk();
    ASSERT_TRUE(box.done());
    EXPECT_EQ(box.title, QStringLiteral("Failure"));
    EXPECT_EQ(box.text, UserLevelSettings::unstorablePasswordMessage());
    EXPECT_TRUE(password()->text().isEmpty());
    // A missing command proves little until a later exchange has completed. After this round trip
    // an earlier change-ul would have reached the controller.
    ASSERT_TRUE(melixtest::roundTrip(*system, kProbe));
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("change-ul"), std::string::npos);
    EXPECT_TRUE(storedPasswords(QString()).isEmpty());
}

TEST_F(UserlevelWidgetTest, ReturnChangesTheLevelAndDoesNotCloseTheDialog)
{
    ASSERT_TRUE(connectSystem());
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    widget = std::make_unique<UserlevelPasswordWidget>(pool.get());
    // Adding the widget to the layout makes the dialog its parent, although the unique_ptr owns it
    // too. The last line of the test undoes this.
    layout->addWidget(widget.get());
    // The OK button is what Return would normally press in a dialog, and accepting would close it.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    ASSERT_TRUE(widget->setup(true));
    dialog.show();
    choose(2);
    password()->setFocus();
    QTest::keyClicks(password(), QStringLiteral("pw"));
    QTest::keyClick(password(), Qt::Key_Return);
    EXPECT_EQ(peer->commandUserLevel(), 2);
    EXPECT_TRUE(dialog.isVisible());
    // 0 is QDialog::Rejected, the initial result; an accept would have left 1.
    EXPECT_EQ(dialog.result(), 0);
    // The keypad's Enter, sent to the widget itself rather than to the password field, must not
    // reach the OK button either.
    QTest::keyClick(widget.get(), Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());
    // Takes the widget away from the dialog before the dialog is destroyed, so that only the
    // unique_ptr deletes it.
    widget->setParent(nullptr);
}

TEST_F(UserlevelWidgetTest, WaitsForTheSerialNumberToShowItsAutomaticLogin)
{
    {
        UserLevelSettings earlier;
        earlier.setAutosetUserLevel(QStringLiteral("SN-4711"), 2, true);
        // A decoy: if the widget fell back to the device-independent entry, the label would read
        // SERVICE instead of MAINTENANCE.
        earlier.setAutosetUserLevel(QString(), 1, true);
    }
    // The delay of 300 ms leaves time to see the widget while the serial number is still unknown.
    peer->script(testpeer::Verb::ParamRef, "serial-number", testpeer::Reply::normal().after(std::chrono::milliseconds(300)), 1);
    ASSERT_TRUE(connectSystem());
    create(true);
    ASSERT_TRUE(widget->setup(true));
    EXPECT_FALSE(widget->isEnabled()) << "until the serial number is known";
    EXPECT_EQ(shown("_AutoLoginLabel"), QStringLiteral("None"));
    ASSERT_TRUE(frameworktest::waitFor([&] { return widget->isEnabled(); }));
    EXPECT_EQ(shown("_AutoLoginLabel"), QStringLiteral("MAINTENANCE"));
}

TEST_F(UserlevelWidgetTest, FailedSerialNumberQueryLeavesTheWidgetDisabled)
{
    peer->script(testpeer::Verb::ParamRef, "serial-number", testpeer::Reply::error(-10, "parameter not readable"));
    ASSERT_TRUE(connectSystem());
    create(true);
    ASSERT_TRUE(widget->setup(true));
    ASSERT_TRUE(receivedOn(testpeer::Line::Command, "(param-ref 'serial-number)"));
    // The query has gone out and a later exchange has finished, so the widget is disabled because
    // of the refusal and not because the answer is still on its way.
    ASSERT_TRUE(melixtest::roundTrip(*system, kProbe));
    EXPECT_FALSE(widget->isEnabled());
}

TEST_F(UserlevelWidgetTest, WithoutSerialNumberTheDeviceIndependentEntryIsShown)
{
    create(false);
    ASSERT_TRUE(widget->setup(true));
    EXPECT_EQ(shown("_AutoLoginLabel"), QStringLiteral("None"));
    // The system is not connected in this test, so there is no level to show.
    EXPECT_EQ(shown("label_current_userlevel"), QStringLiteral("<NOT AVAILABLE>"));
    {
        UserLevelSettings store;
        store.setAutosetUserLevel(QString(), 3, true);
    }
    // The entry is written after the first widget's setup, so a new widget is used to read it.
    UserlevelPasswordWidget second(pool.get());
    ASSERT_TRUE(second.setup(true));
    EXPECT_EQ(child<QLabel>(&second, QStringLiteral("_AutoLoginLabel"))->text(), QStringLiteral("USER"));
}

TEST_F(UserlevelWidgetTest, RepeatedSetupMakesNoSecondConnection)
{
    ASSERT_TRUE(connectSystem());
    create(false);
    ASSERT_TRUE(widget->setup(true));
    ASSERT_TRUE(widget->setup(true));
    // Five and not ten: the second setup must not append the levels again.
    EXPECT_EQ(levels()->count(), 5);
    peer->clearTraffic();
    choose(3);
    pressOk();
    ASSERT_TRUE(melixtest::roundTrip(*system, kProbe));
    const std::string received = peer->received(testpeer::Line::Command);
    // The first and the last occurrence are at the same place when the command appears once. A
    // doubled connection would send it twice and make the positions differ.
    EXPECT_EQ(received.find("change-ul"), received.rfind("change-ul")) << "one change per click";
}

TEST_F(UserlevelWidgetTest, UserPasswordIsSetAndDeleted)
{
    ASSERT_TRUE(connectSystem());
    // Raises the session to level 1 before the widget is set up; code 0 means the change was
    // accepted.
    ASSERT_EQ(system->changeUserLevel(1, QString()).code(), 0);
    create(false, true);
    ASSERT_TRUE(widget->setup(true));
    auto *field = child<QLineEdit>(widget.get(), QStringLiteral("lineEdit_setul3pw_password"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    field->setText(QStringLiteral("user pw"));

    {
        // The scope ends this helper before the next one starts to watch for a box.
        furnituretest::MessageBoxAnswer done;
        child<QPushButton>(widget.get(), QStringLiteral("pushButton_setul3pw_exec"))->click();
        // Waits, because the box may come up only after the click has returned.
        ASSERT_TRUE(frameworktest::waitFor([&] { return done.done(); }));
        EXPECT_EQ(done.title, QStringLiteral("Done"));
        EXPECT_EQ(done.text, QStringLiteral("The new password for userlevel USER has been set"));
    }
    EXPECT_TRUE(receivedOn(testpeer::Line::Command, "(exec 'change-password \"user pw\")\n"));

    {
        furnituretest::MessageBoxAnswer done;
        child<QPushButton>(widget.get(), QStringLiteral("pushButton_deleteul3pw_exec"))->click();
        ASSERT_TRUE(frameworktest::waitFor([&] { return done.done(); }));
        EXPECT_EQ(done.title, QStringLiteral("Done"));
    }
    // Deleting is sent as setting an empty password, with the same command.
    EXPECT_TRUE(receivedOn(testpeer::Line::Command, "(exec 'change-password \"\")\n"));

    peer->script(testpeer::Verb::Exec, "change-password", testpeer::Reply::error(-12, "command not executable"), 1);
    furnituretest::MessageBoxAnswer failure;
    child<QPushButton>(widget.get(), QStringLiteral("pushButton_setul3pw_exec"))->click();
    ASSERT_TRUE(frameworktest::waitFor([&] { return failure.done(); }));
    EXPECT_EQ(failure.title, QStringLiteral("Failure"));
    // Only the fixed beginning is compared; the status text follows it.
    EXPECT_TRUE(failure.text.startsWith(QStringLiteral("Could not change password for userlevel USER: '")))
        << failure.text.toStdString();
}

TEST_F(UserlevelWidgetTest, UserPasswordOfOtherCharactersIsRefused)
{
    ASSERT_TRUE(connectSystem());
    create(false, true);
    ASSERT_TRUE(widget->setup(true));
    auto *field = child<QLineEdit>(widget.get(), QStringLiteral("lineEdit_setul3pw_password"));
    peer->clearTraffic();
    // The first text is within Latin-1 (U+00E9) and the second is not (U+4E2D). Both are refused,
    // so this password has a narrower rule than the one for changing the level.
    for (const QString &bad : {QStringLiteral("caf\u00e9"), QStringLiteral("\u4e2d")}) {
        field->setText(bad);
        furnituretest::MessageBoxAnswer box;
        child<QPushButton>(widget.get(), QStringLiteral("pushButton_setul3pw_exec"))->click();
        // No waiting here: the refusal comes before anything is sent, so the box has been answered
        // when the click returns.
        ASSERT_TRUE(box.done());
        EXPECT_EQ(box.title, QStringLiteral("Failure"));
        EXPECT_TRUE(field->text().isEmpty());
    }
    ASSERT_TRUE(melixtest::roundTrip(*system, kProbe));
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("change-password"), std::string::npos);
}

TEST_F(UserlevelWidgetTest, MissingObjectsAreReported)
{
    // The system stays in the pool but its objects are gone, so setup fails at the object lookups,
    // two of them by the count below.
    system->clearTree();
    create(true, true);
    EXPECT_FALSE(widget->setup(true));
    EXPECT_EQ(log.withText(QStringLiteral("NexalObject not found (or cast failed)")).size(), 2u);

    // Without a system setup reports the missing resource instead, which is logged with a
    // different text.
    pool->setSystem(nullptr, 0);
    UserlevelPasswordWidget withoutSystem(pool.get());
    EXPECT_FALSE(withoutSystem.setup(true));
    EXPECT_EQ(log.withText(QStringLiteral("Resource not available")).size(), 1u);
}

} // namespace
