/*
 * Checks how serial number, labels and product names become signals and window identifiers for one
 * controller and four laser heads. Names reach the updater in two ways: a peer sends them through
 * the parameters, or a test calls the updater's slots directly. An identifier is the label or,
 * while that is empty, the serial number or product name. Several tests first let the connection's
 * own reads finish, because a late reply could overwrite a name that the test has just set. Names
 * also pass through the settings from one updater to the next.
 */
#include "shelltestdevice.h"
#include "melixtest/subscriptions.h"

#include <WindowComponents/windownameupdater.h>

#include <MelixNexal/actualnexalparameter.h>

#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

class WindowNameUpdaterTest : public shelltest::ShellTestDevice
{
protected:
    // Connects, and waits until the updater's subscriptions are in place and
    // the reads of the connect have been answered: a reply that came after a
    // push would carry the value from before it.
    void connectAndSettle()
    {
        // The updater has to exist before this call, since the subscriptions awaited below are its
        // own.
        connectToPeer();
        for (const char *path : {"serial-number", "system-label", "laser1:product-name", "laser2:product-name",
                                 "laser3:product-name", "laser4:product-name", "laser1:label", "laser2:label",
                                 "laser3:label", "laser4:label"})
            ASSERT_TRUE(melixtest::waitForSubscription(*peer, path)) << path;
        // The updater reads "serial-number": the probe is another parameter.
        ASSERT_TRUE(melixtest::roundTrip(*system, QStringLiteral("system-type")));
    }

    // Pushes a string value of a subscribed parameter and waits until the
    // updater has it.
    void pushString(const std::string &path, const std::string &text)
    {
        ASSERT_TRUE(melixtest::waitForSubscription(*peer, path)) << path;
        auto *parameter = find<melix::NexalStringParameter>(QString::fromStdString(path));
        ASSERT_NE(parameter, nullptr);
        // In place before the push, so the value cannot slip by unnoticed. The overload is chosen
        // explicitly as the one that carries a QString.
        QSignalSpy values(parameter, qOverload<QString>(&melix::NexalStringParameter::valueChanged));
        // The value is handed over in quotation marks, so the text A becomes "A" and an empty text
        // becomes "". Nothing is escaped, so the text itself must not contain a quotation mark.
        // push() receives only the path, which is why the value has to be set first.
        peer->setValue(path, "\"" + text + "\"");
        peer->push(path);
        ASSERT_TRUE(waitFor(
            [&] {
                // All recorded values are searched and not just the last, because another value of
                // the same parameter may arrive around the push.
                for (const QList<QVariant> &arguments : values) {
                    if (arguments.at(0).toString() == QString::fromStdString(text))
                        return true;
                }
                return false;
            }))
            << path << " = " << text;
    }
};

TEST_F(WindowNameUpdaterTest, PushedNamesGiveTheirSignalsAndTheIdentifierFallsBackFromAnEmptyLabel)
{
    peer->setPushMode(testpeer::PushMode::Manual);
    WindowNameUpdater updater(pool.get());
    // A failed ASSERT inside a helper ends only the helper. The wrapper ends the test too, which
    // would otherwise go on without the subscriptions it relies on.
    ASSERT_NO_FATAL_FAILURE(connectAndSettle());

    // The checks below read last(), so each looks at the newest signal of its kind and ignores
    // those that came before.
    QSignalSpy serial(&updater, &WindowNameUpdater::laserControllerSerialChanged);
    QSignalSpy label(&updater, &WindowNameUpdater::laserControllerLabelChanged);
    QSignalSpy controllerId(&updater, &WindowNameUpdater::laserControllerIdentifierChanged);
    QSignalSpy headLabel(&updater, &WindowNameUpdater::laserHeadLabelChanged);
    QSignalSpy headProduct(&updater, &WindowNameUpdater::laserHeadProductNameChanged);
    QSignalSpy headId(&updater, &WindowNameUpdater::laserHeadIdentifierChanged);

    pushString("serial-number", "SN-77");
    EXPECT_EQ(serial.last().at(0).toString(), QStringLiteral("SN-77"));
    // The controller's label is still empty at this point, so the serial number serves as its
    // identifier.
    EXPECT_EQ(controllerId.last().at(0).toString(), QStringLiteral("SN-77"));

    pushString("system-label", "A");
    EXPECT_EQ(label.last().at(0).toString(), QStringLiteral("A"));
    EXPECT_EQ(controllerId.last().at(0).toString(), QStringLiteral("A"));
    // An empty label is a value like any other and is announced as such. The identifier then goes
    // back to the serial number received earlier, without a new push of it.
    pushString("system-label", "");
    EXPECT_EQ(label.last().at(0).toString(), QString());
    EXPECT_EQ(controllerId.last().at(0).toString(), QStringLiteral("SN-77"));
    EXPECT_EQ(updater.laserControllerIdentifier(), QStringLiteral("SN-77"));

    pushString("laser3:product-name", "DL pro");
    // The signals of a laser head carry the laser in argument 0 and the text in argument 1, while
    // those of the controller carry the text alone.
    EXPECT_EQ(headProduct.last().at(0).value<LaserIndex>().value(), 3);
    EXPECT_EQ(headProduct.last().at(1).toString(), QStringLiteral("DL pro"));
    pushString("laser3:label", "A");
    EXPECT_EQ(headLabel.last().at(0).value<LaserIndex>().value(), 3);
    EXPECT_EQ(headId.last().at(1).toString(), QStringLiteral("A"));
    pushString("laser3:label", "");
    EXPECT_EQ(headId.last().at(0).value<LaserIndex>().value(), 3);
    EXPECT_EQ(headId.last().at(1).toString(), QStringLiteral("DL pro"));
    EXPECT_EQ(updater.laserHeadIdentifier(3), QStringLiteral("DL pro"));
}

TEST_F(WindowNameUpdaterTest, AHugeNameIsShownCutWhileTheParameterKeepsIt)
{
    peer->setPushMode(testpeer::PushMode::Manual);
    WindowNameUpdater updater(pool.get());
    ASSERT_NO_FATAL_FAILURE(connectAndSettle());
    QSignalSpy headId(&updater, &WindowNameUpdater::laserHeadIdentifierChanged);
    QSignalSpy controllerId(&updater, &WindowNameUpdater::laserControllerIdentifierChanged);

    // 1 << 20 is 1048576 characters. What is shown is 999 of them followed by an ellipsis, 1000
    // characters in all.
    const std::string huge(1 << 20, 'L');
    const QString shown = QString(999, QLatin1Char('L')) + QChar(0x2026);
    pushString("laser1:label", huge);
    // The updater may hear the value after the spy of pushString does.
    ASSERT_TRUE(waitFor([&] { return updater.laserHeadLabel(1) == shown; }));
    // The last identifier of laser 1: the connection's reads may still
    // announce the other heads' identifiers.
    QString laserOneId;
    for (const QList<QVariant> &arguments : headId) {
        if (arguments.at(0).value<LaserIndex>().value() == 1)
            laserOneId = arguments.at(1).toString();
    }
    EXPECT_EQ(laserOneId, shown);
    pushString("system-label", huge);
    ASSERT_TRUE(waitFor([&] { return updater.laserControllerLabel() == shown; }));
    EXPECT_EQ(controllerId.last().at(0).toString(), shown);
    // The cut label is still set and goes on being the identifier, so the serial number is checked
    // through its own getter.
    pushString("serial-number", huge);
    ASSERT_TRUE(waitFor([&] { return updater.laserControllerSerial() == shown; }));
    // The parameter's cache still holds all 1048576 characters, so the cut is made in the updater
    // and not in the data.
    EXPECT_EQ(find<melix::NexalStringParameter>(QStringLiteral("laser1:label"))->synchronousGetCachedStringParam().size(),
              1 << 20);
}

TEST_F(WindowNameUpdaterTest, EveryUpdateEmitsItsSignalThenTheIdentifierAlsoWithoutChange)
{
    WindowNameUpdater updater(pool.get());
    // Both lambdas write into one list, which records the order between the two signals. Two
    // separate spies would each know only their own.
    QStringList order;
    QObject::connect(&updater, &WindowNameUpdater::laserHeadLabelChanged,
                     [&](LaserIndex laser, QString text) { order << QStringLiteral("label %1 %2").arg(laser).arg(text); });
    QObject::connect(&updater, &WindowNameUpdater::laserHeadIdentifierChanged,
                     [&](LaserIndex laser, QString text) { order << QStringLiteral("id %1 %2").arg(laser).arg(text); });
    updater.onLaserHead2LabelChanged(QStringLiteral("B"));
    // The same text a second time. The updater must not compare it with the old one and stay
    // silent, so the list grows from two entries to four.
    updater.onLaserHead2LabelChanged(QStringLiteral("B"));
    EXPECT_EQ(order, QStringList({QStringLiteral("label 2 B"), QStringLiteral("id 2 B"),
                                  QStringLiteral("label 2 B"), QStringLiteral("id 2 B")}));
}

TEST_F(WindowNameUpdaterTest, OtherLaserNumbersAnswerForLaserHeadOne)
{
    WindowNameUpdater updater(pool.get());
    // Only product names are set and the labels stay empty, so identifier and product name agree
    // and one expected text serves both checks.
    updater.onLaserHead1ProductNameChanged(QStringLiteral("first"));
    updater.onLaserHead4ProductNameChanged(QStringLiteral("fourth"));
    // Heads 1 and 4 have different names to show what happens outside 1 to 4. Limiting the number
    // to the range would turn 7 into 4 and give "fourth"; the expected answer is "first", as it is
    // for 0 and -1.
    const struct {
        int laser;
        const char *identifier;
    } cases[] = {{1, "first"}, {4, "fourth"}, {7, "first"}, {0, "first"}, {-1, "first"}};
    for (const auto &c : cases) {
        EXPECT_EQ(updater.laserHeadIdentifier(c.laser), QString::fromLatin1(c.identifier)) << c.laser;
        EXPECT_EQ(updater.laserHeadProductName(c.laser), QString::fromLatin1(c.identifier)) << c.laser;
    }
}

TEST_F(WindowNameUpdaterTest, ConnectingReadsProductNamesThenLabelsInOrder)
{
    WindowNameUpdater updater(pool.get());
    connectToPeer();
    const QStringList expected = {
        QStringLiteral("laser1:product-name"), QStringLiteral("laser2:product-name"),
        QStringLiteral("laser3:product-name"), QStringLiteral("laser4:product-name"),
        QStringLiteral("laser1:label"),        QStringLiteral("laser2:label"),
        QStringLiteral("laser3:label"),        QStringLiteral("laser4:label")};
    // Matches a command such as (param-ref 'laser2:label) and captures laser2:label. Reads of
    // other parameters, for instance the serial number, do not match and cannot disturb the order.
    const QRegularExpression read(
        QStringLiteral("\\(param-ref '(laser[1-4]:(?:product-name|label))\\)"));
    QStringList reads;
    ASSERT_TRUE(waitFor(
        [&] {
            // The list is built anew on every poll. Without clearing it, a read already found
            // would be added again and the count would reach eight too early.
            reads.clear();
            const QString received =
                QString::fromStdString(peer->received(testpeer::Line::Command));
            auto it = read.globalMatch(received);
            while (it.hasNext())
                reads << it.next().captured(1);
            return reads.size() >= expected.size();
        }))
        << reads.join(QLatin1Char(' ')).toStdString();
    // Only the first eight reads are compared, the four product names and then the four labels.
    // Later reads of the same parameters are allowed.
    EXPECT_EQ(reads.mid(0, expected.size()), expected);
}

TEST_F(WindowNameUpdaterTest, DisconnectingEmptiesEveryNameInOrder)
{
    peer->setPushMode(testpeer::PushMode::Manual);
    WindowNameUpdater updater(pool.get());
    connectToPeer();
    // The reads of the connect have been answered.
    ASSERT_TRUE(commandLineSettled());
    // The names are filled in only after the connection has settled, and each is unique, so every
    // entry recorded later shows which name it came from.
    updater.onLaserControllerSerialChanged(QStringLiteral("SN-1"));
    updater.onLaserControllerLabelChanged(QStringLiteral("bench"));
    for (int laser = 1; laser <= 4; ++laser) {
        // Each head has its own slot with the number in the name, so the name is put together at
        // run time: laser 3 gives onLaserHead3ProductNameChanged. The updater lives in this
        // thread, so the call is direct and done before the next line. Renaming a slot would not
        // fail at compile time here.
        QMetaObject::invokeMethod(&updater,
                                  QStringLiteral("onLaserHead%1ProductNameChanged").arg(laser).toLatin1(),
                                  Q_ARG(QString, QStringLiteral("P%1").arg(laser)));
        QMetaObject::invokeMethod(&updater,
                                  QStringLiteral("onLaserHead%1LabelChanged").arg(laser).toLatin1(),
                                  Q_ARG(QString, QStringLiteral("L%1").arg(laser)));
    }

    // The recording starts after the names have been filled in, so the list holds only what the
    // disconnect causes. All six signals share it, which keeps their order.
    QStringList order;
    QObject::connect(&updater, &WindowNameUpdater::laserControllerSerialChanged,
                     [&](QString text) { order << QStringLiteral("serial '%1'").arg(text); });
    QObject::connect(&updater, &WindowNameUpdater::laserControllerLabelChanged,
                     [&](QString text) { order << QStringLiteral("label '%1'").arg(text); });
    QObject::connect(&updater, &WindowNameUpdater::laserControllerIdentifierChanged,
                     [&](QString text) { order << QStringLiteral("controller '%1'").arg(text); });
    QObject::connect(&updater, &WindowNameUpdater::laserHeadProductNameChanged,
                     [&](LaserIndex laser, QString text) {
                         order << QStringLiteral("product %1 '%2'").arg(laser).arg(text);
                     });
    QObject::connect(&updater, &WindowNameUpdater::laserHeadLabelChanged,
                     [&](LaserIndex laser, QString text) {
                         order << QStringLiteral("head label %1 '%2'").arg(laser).arg(text);
                     });
    QObject::connect(&updater, &WindowNameUpdater::laserHeadIdentifierChanged,
                     [&](LaserIndex laser, QString text) {
                         order << QStringLiteral("head %1 '%2'").arg(laser).arg(text);
                     });
    disconnectFromPeer();

    // The names are emptied one by one, and each step announces the identifier as it stands then.
    // For head 1 the product name goes first, which leaves the label "L1" as identifier; emptying
    // the label then leaves nothing. The controller does the same with "bench", which makes 4
    // entries for it and 16 for the heads.
    const QStringList expected = {
        QStringLiteral("serial ''"),          QStringLiteral("controller 'bench'"),
        QStringLiteral("label ''"),           QStringLiteral("controller ''"),
        QStringLiteral("product 1 ''"),       QStringLiteral("head 1 'L1'"),
        QStringLiteral("product 2 ''"),       QStringLiteral("head 2 'L2'"),
        QStringLiteral("product 3 ''"),       QStringLiteral("head 3 'L3'"),
        QStringLiteral("product 4 ''"),       QStringLiteral("head 4 'L4'"),
        QStringLiteral("head label 1 ''"),    QStringLiteral("head 1 ''"),
        QStringLiteral("head label 2 ''"),    QStringLiteral("head 2 ''"),
        QStringLiteral("head label 3 ''"),    QStringLiteral("head 3 ''"),
        QStringLiteral("head label 4 ''"),    QStringLiteral("head 4 ''")};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(updater.laserControllerIdentifier().isEmpty());
    for (int laser = 1; laser <= 4; ++laser)
        EXPECT_TRUE(updater.laserHeadIdentifier(laser).isEmpty()) << laser;
}

TEST_F(WindowNameUpdaterTest, TheNextUpdaterRestoresTheNamesLastReceivedEvenAfterADisconnect)
{
    peer->setPushMode(testpeer::PushMode::Manual);
    {
        // The inner scope ends this updater's life before the settings are opened again and the
        // next updater is built.
        WindowNameUpdater updater(pool.get());
        connectToPeer();
        ASSERT_TRUE(commandLineSettled());
        updater.onLaserControllerSerialChanged(QStringLiteral("SN-42"));
        updater.onLaserHead2ProductNameChanged(QStringLiteral("DL pro"));
        updater.onLaserHead2LabelChanged(QStringLiteral("left table"));
        // Disconnecting empties the names held by the updater, as the next line checks, but it
        // must leave the stored ones as they were.
        disconnectFromPeer();
        EXPECT_TRUE(updater.laserControllerSerial().isEmpty());
    }
    // Written to the store: read back as a plain INI file.
    openSettings();
    EXPECT_EQ(settings->value(QStringLiteral("DeviceControlBuild/LaserController")).toString(),
              QStringLiteral("SN-42"));
    EXPECT_EQ(settings->value(QStringLiteral("DeviceControlBuild/LaserHead2")).toString(),
              QStringLiteral("DL pro"));
    // For head 1 only the presence of the key is checked, because the test itself gives that head
    // no product name.
    EXPECT_TRUE(settings->contains(QStringLiteral("DeviceControlBuild/LaserHead1")));

    // Nothing is connected or called between construction and the checks, so the constructor
    // itself reads the store. Head 2 was "left table" in the first updater and is "DL pro" now,
    // since only its product name comes back.
    WindowNameUpdater restored(pool.get());
    EXPECT_EQ(restored.laserControllerSerial(), QStringLiteral("SN-42"));
    EXPECT_EQ(restored.laserControllerIdentifier(), QStringLiteral("SN-42"));
    EXPECT_EQ(restored.laserHeadProductName(2), QStringLiteral("DL pro"));
    // Labels are not kept across runs.
    EXPECT_EQ(restored.laserHeadIdentifier(2), QStringLiteral("DL pro"));
    EXPECT_TRUE(restored.laserControllerLabel().isEmpty());
}

TEST_F(WindowNameUpdaterTest, AMissingWatchedParameterIsAFatalError)
{
    // A system of its own that has a serial number but no "system-label". It is declared before
    // the pool and the updater that refer to it, so it is destroyed after both.
    melix::NexalSystem bare;
    ASSERT_TRUE(bare.buildTreeFromXml(QByteArrayLiteral(
        "<?xml version=\"1.0\"?><system name=\"bare\" version=\"1.0\"><module name=\"system\">"
        "<param name=\"serial-number\" type=\"string\"/></module></system>")));
    melix::ResourcePool barePool;
    barePool.setSystem(&bare, 0);
    WindowNameUpdater updater(&barePool);
    // The test continues after the constructor, so the fatal error appears here as a logged
    // message and does not end the process. The text names both the missing path and the type that
    // was looked for.
    EXPECT_TRUE(log.texts().contains(QStringLiteral(
        "Cannot find NexalObject 'system-label' of type 'melix::NexalStringParameter'")))
        << log.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
