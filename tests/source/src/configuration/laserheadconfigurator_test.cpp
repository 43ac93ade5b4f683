// The laser-head configurator against the scripted controller: its list item
// and the product-name subscription, how the list is rebuilt from the
// directory and the controller's listing, the lookups with their "Oops" box,
// the busy guard, the end of a procedure and the choice of the directory.

#include "configurationdevicetest.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>

#include <QListWidgetItem>

#include <chrono>

using namespace std::chrono_literals;
using configurationtest::ConfigurationDeviceTest;
using configurationtest::DialogAnswerer;
using configurationtest::exportText;
using configurationtest::readFile;
using configurationtest::waitFor;
using configurationtest::writeFile;
using testpeer::Reply;
using testpeer::Verb;

namespace {

// Sets up two heads with different products. The listing of laser1 mixes entries of both products,
// which the tests for the current entry and the product filter rely on.
class ConfiguratorTest : public ConfigurationDeviceTest
{
protected:
    void SetUp() override
    {
        ConfigurationDeviceTest::SetUp();
        peer->setValue("laser1:product-name", "\"DL pro 0815\"");
        peer->setValue("laser2:product-name", "\"TA pro 4711\"");
        // "foreign" has the latest date but the product of the other head. Choosing by date alone
        // would therefore pick the wrong current entry.
        peer->setCommandOutput("laser1:config:list", {"held-old;DL pro 0815;2020-01-01;Old",
                                                      "held-new;DL pro 0815;2021-01-01;New",
                                                      "foreign;TA pro 4711;2022-01-01;Other"});
    }

    // How often the controller was asked for the head's listing.
    std::size_t listings(const char *path = "laser1:config:list") const
    {
        // Counts what the controller has seen so far. A request still on its way is missing, so
        // tests wait for the expected count or make a round trip first.
        std::size_t count = 0;
        for (const testpeer::Execution &execution : peer->executions())
            if (execution.path == path)
                ++count;
        return count;
    }

    // Looks at the subscriptions once, without waiting. The negated form inside waitFor() checks
    // that a subscription has ended.
    bool isSubscribed(const std::string &path) const
    {
        for (const testpeer::Subscription &subscription : peer->subscriptions())
            if (subscription.path == path)
                return true;
        return false;
    }
    // Waits, with the event loop running, for the controller to see the
    // subscription.
    bool subscribed(const std::string &path) const
    {
        return waitFor([&] { return isSubscribed(path); });
    }

    // Finds the command object in the program's own tree, not at the peer, so tests can spy on its
    // replies or execute it themselves. The lookup asks for this class by its meta-object, which
    // the static_cast relies on; a null result stays null.
    melix::NexalCommand *listCommand(const char *path = "laser1:config:list") const
    {
        return static_cast<melix::NexalCommand *>(
            system->findNexalObject(QString::fromLatin1(path), &melix::NexalCommand::staticMetaObject));
    }

    const SystemModel model = systemModel(QStringLiteral("0:PDH1 1:DL* 2:DL*-TA*"));
};

} // namespace

TEST_F(ConfiguratorTest, TheListItemNamesTheHeadAndFollowsItsProductName)
{
    connectToPeer();
    auto head = configurator(model, 2);
    // Checked right after construction: the dash stands in the text until the first product name
    // arrives.
    EXPECT_EQ(head->listItem()->text(), QStringLiteral("Laser 2: -"));
    // Subscribed for the configurator's life: interval 100 ms, threshold 0.
    ASSERT_TRUE(subscribed("laser2:product-name"));
    // The interval is checked inside the loop, which would pass without checking anything if no
    // path matched. The flag rules that out.
    bool found = false;
    for (const testpeer::Subscription &subscription : peer->subscriptions()) {
        if (subscription.path == "laser2:product-name") {
            found = true;
            EXPECT_EQ(subscription.intervalMs, 100);
        }
    }
    EXPECT_TRUE(found);
    ASSERT_TRUE(waitFor([&] { return head->productName() == QStringLiteral("TA pro 4711"); }));
    EXPECT_EQ(head->listItem()->text(), QStringLiteral("Laser 2: TA pro 4711"));

    // Destroying the configurator must end its subscription. The controller learns of it a little
    // later, hence the wait.
    head.reset();
    EXPECT_TRUE(waitFor([&] { return !isSubscribed("laser2:product-name"); }));
}

TEST_F(ConfiguratorTest, AProductNameAfterTheFirstListingRefreshesTheList)
{
    peer->setValue("laser1:product-name", "\"\"");
    connectToPeer();
    // Watches the parameter before the configurator subscribes to it, so the first value cannot
    // slip by unseen.
    melixtest::MonitorUpdates productNames(find(QStringLiteral("laser1:product-name")));
    auto head = configurator(model, 1);
    // The subscription's first value (empty) has arrived.
    ASSERT_TRUE(productNames.waitFor(1));
    // The listing has to be complete before the name changes, as this test is about a name that
    // comes after the first listing.
    refreshAndWait(*head, QStringLiteral("held-new"));
    EXPECT_TRUE(head->listReceived());
    // No product yet: nothing is current.
    EXPECT_EQ(head->currentConfiguration(), nullptr);
    const std::size_t before = listings();

    peer->setValue("laser1:product-name", "\"DL pro 0815\"");
    peer->push("laser1:product-name");
    ASSERT_TRUE(waitFor([&] { return head->currentConfiguration() != nullptr; }));
    // "held-new" of 2021-01-01 beats "held-old" of 2020-01-01. "foreign" is later still, at
    // 2022-01-01, but belongs to another product.
    EXPECT_EQ(head->currentConfiguration()->identifier(), QStringLiteral("held-new"));
    // Exactly one more listing: the new name causes a single refresh.
    EXPECT_EQ(listings(), before + 1);
    EXPECT_EQ(head->listItem()->text(), QStringLiteral("Laser 1: DL pro 0815"));

    // The same value again changes nothing.
    QSignalSpy begins(head.get(), &LaserHeadConfigurator::beginChange);
    auto *productName = static_cast<melix::NexalStringParameter *>(system->findNexalObject(
        QStringLiteral("laser1:product-name"), &melix::NexalStringParameter::staticMetaObject));
    ASSERT_NE(productName, nullptr);
    // Spies on the parameter itself to prove that the repeated value reached the program.
    // Otherwise the unchanged counts below could simply mean that it had not arrived yet.
    QSignalSpy values(productName, qOverload<QString>(&melix::NexalStringParameter::valueChanged));
    peer->push("laser1:product-name");
    ASSERT_TRUE(waitFor([&] { return values.count() >= 1; }));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(listings(), before + 1);
    EXPECT_EQ(begins.count(), 0);
    EXPECT_EQ(head->listItem()->text(), QStringLiteral("Laser 1: DL pro 0815"));
}

TEST_F(ConfiguratorTest, FilesAreListedAtOnceAndTheControllersConfigurationsWhenItsReplyArrives)
{
    useConfigurationDirectory();
    // The product stands in single quotes inside the file and must still match the head's name,
    // since this file is expected to become the current entry.
    ASSERT_TRUE(writeFile(configurationFile("newest.laserconf"), exportText("'DL pro 0815'", "2023-01-01", "x")));
    ASSERT_TRUE(writeFile(configurationFile("other.laserconf"), exportText("TA pro 4711", "2024-01-01", "y")));
    connectToPeer();
    auto head = configurator(model, 1);
    // Waits for the name before the signals are connected, so the events recorded below belong to
    // the explicit refresh.
    ASSERT_TRUE(waitFor([&] { return head->productName() == QStringLiteral("DL pro 0815"); }));

    // Each event stores the number of entries at the moment of the signal: "begin" shows the list
    // before a change and "end" the list after it.
    std::vector<QString> events;
    QObject::connect(head.get(), &LaserHeadConfigurator::beginChange, [&] {
        events.push_back(QStringLiteral("begin %1").arg(head->configurations().size()));
    });
    QObject::connect(head.get(), &LaserHeadConfigurator::endChange, [&] {
        events.push_back(QStringLiteral("end %1").arg(head->configurations().size()));
    });
    head->refresh();
    // Before the event loop runs: cleared, then the directory's files.
    EXPECT_EQ(events, (std::vector<QString>{"begin 0", "end 0", "begin 0", "end 2"}));
    EXPECT_EQ(head->directory(), configurationDirectory);
    // For the two files only the number and presence are checked, not their order in the
    // directory.
    EXPECT_EQ(identifiers(*head).size(), 2);
    EXPECT_TRUE(identifiers(*head).contains("file:newest"));
    EXPECT_TRUE(identifiers(*head).contains("file:other"));
    EXPECT_FALSE(head->listReceived());

    // Two files and three controller entries make five. The reply is added to the files and does
    // not replace them.
    ASSERT_TRUE(waitFor([&] { return head->configurations().size() == 5; }));
    EXPECT_TRUE(head->listReceived());
    EXPECT_EQ(events.back(), QStringLiteral("end 5"));
    // Skips the two files: the controller's entries follow them in the order of its listing.
    EXPECT_EQ(identifiers(*head).mid(2), (QStringList{"held-old", "held-new", "foreign"}));
    // The newest of the product, across both sources.
    ASSERT_NE(head->currentConfiguration(), nullptr);
    // The file of 2023 beats "held-new" of 2021. The file "other" of 2024 and "foreign" of 2022
    // are of the other product and do not compete.
    EXPECT_EQ(head->currentConfiguration()->identifier(), QStringLiteral("file:newest"));
    EXPECT_TRUE(head->currentConfiguration()->isFile());

    // The filter takes effect at the next refresh.
    head->setOnlyThisProduct(true);
    EXPECT_EQ(head->configurations().size(), 5);
    head->refresh();
    // The refresh has already cleared the list, so "held-new" can be present only once the new
    // reply has been taken in.
    ASSERT_TRUE(waitFor([&] { return identifiers(*head).contains("held-new"); }));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    // The file "newest", "held-old" and "held-new" remain. The filter applies to both sources, so
    // it drops one file and one controller entry.
    EXPECT_EQ(identifiers(*head).size(), 3);
    EXPECT_FALSE(identifiers(*head).contains("foreign"));
    EXPECT_FALSE(identifiers(*head).contains("file:other"));
}

TEST_F(ConfiguratorTest, WithoutADirectoryOnlyTheControllersConfigurationsAreListed)
{
    connectToPeer();
    auto head = configurator(model, 1);
    head->refresh();
    // With no directory there is nothing to list at once, so the list stays empty until the
    // controller replies.
    EXPECT_TRUE(head->configurations().isEmpty());
    EXPECT_TRUE(head->directory().isEmpty());
    ASSERT_TRUE(waitFor([&] { return head->configurations().size() == 3; }));
    EXPECT_EQ(identifiers(*head), (QStringList{"held-old", "held-new", "foreign"}));
}

TEST_F(ConfiguratorTest, OnlyTheLatestListingIsTakenAndOnlyWhenItSucceeded)
{
    useConfigurationDirectory();
    ASSERT_TRUE(writeFile(configurationFile("file.laserconf"), exportText("DL pro 0815", "2019", "f")));
    connectToPeer();
    auto head = configurator(model, 1);
    melix::NexalCommand *list = listCommand();
    ASSERT_NE(list, nullptr);

    // The first listing answers with other lines than the second.
    peer->clearScripts();
    peer->setCommandOutput("laser1:config:list", {});
    peer->script(Verb::Exec, "laser1:config:list", Reply::normal().withOutput({"second;DL pro 0815;2021;b"}));
    // This reply is limited to one use and answers the first request. Once it is used up, the
    // unlimited reply above answers the later ones.
    peer->script(Verb::Exec, "laser1:config:list", Reply::normal().withOutput({"first;DL pro 0815;2020;a"}), 1);
    QSignalSpy answers(list, &melix::NexalCommand::responseByReqId);
    head->refresh();
    // Asked again before the event loop has run, so the first reply comes in while the second
    // request is the latest one. It must be dropped, or "first" would turn up in the list.
    head->refresh();
    // Both replies must have arrived; checking after one of them would not show that the outdated
    // one was ignored.
    ASSERT_TRUE(waitFor([&] { return answers.count() == 2; }));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(identifiers(*head), (QStringList{"file:file", "second"}));

    // An error reply leaves the directory's files.
    peer->script(Verb::Exec, "laser1:config:list", Reply::error(-5, "busy"), 1);
    head->refresh();
    // The refresh had already removed "second" and read the directory again before the error came,
    // so just the file is left.
    ASSERT_TRUE(waitFor([&] { return answers.count() == 3; }));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(identifiers(*head), QStringList{"file:file"});

    // Executions of the command by others are not listed.
    ASSERT_NE(list->exec(QVariantList(), QByteArray(), nullptr), 0u);
    // This execution is answered with the line "second" again, but under a request number that the
    // configurator did not issue. The list staying as it is shows that replies are matched by
    // request and not just by command.
    ASSERT_TRUE(waitFor([&] { return answers.count() == 4; }));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(identifiers(*head), QStringList{"file:file"});
}

TEST_F(ConfiguratorTest, AnErrorReplyBeforeAnyListingLeavesTheListUnreceived)
{
    peer->script(Verb::Exec, "laser1:config:list", Reply::error(-5, "busy"), 1);
    connectToPeer();
    auto head = configurator(model, 1);
    // Connected before the refresh, so the error reply is sure to be counted.
    QSignalSpy answers(listCommand(), &melix::NexalCommand::responseByReqId);
    head->refresh();
    ASSERT_TRUE(waitFor([&] { return answers.count() == 1; }));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    // An error reply does not count as a received listing. That keeps a list that was never
    // delivered apart from one that was delivered empty.
    EXPECT_FALSE(head->listReceived());
    EXPECT_TRUE(head->configurations().isEmpty());
}

TEST_F(ConfiguratorTest, AMissingDeviceObjectIsReportedAndTheProcedureAbandoned)
{
    connectToPeer();
    // A head the controller's tree does not have: no product name, no
    // listing; the directory still lists.
    useConfigurationDirectory();
    ASSERT_TRUE(writeFile(configurationFile("kept.laserconf"), exportText("X", "2020", "k")));
    // Built directly, because the system model of this fixture has no head 7 for the helper to
    // use.
    LaserHeadConfigurator missing(LaserModel(7), model.controller(), true, system.get());
    EXPECT_EQ(missing.listItem()->text(), QStringLiteral("Laser 7: -"));
    missing.refresh();
    EXPECT_EQ(identifiers(missing), QStringList{"file:kept"});

    DialogAnswerer answerer;
    // The last argument of entryOf() tells a file entry from a controller entry; it is true for
    // the identifiers that begin with "file:".
    missing.load(entryOf(missing, "file:kept", true), true);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].title, QStringLiteral("Oops"));
    EXPECT_EQ(answerer.boxes[0].text,
              QStringLiteral("Could not find object 'laser7:config:import'. Sorry, this should not have happened!"));
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(answerer.boxes[0].hasParent);
    // No sequence is left behind. A leftover one would make the head look busy and block its next
    // procedure.
    EXPECT_EQ(missing.sequence(), nullptr);

    // Building stops at the first missing object of a longer procedure: the
    // device object of a persist step is gone from the program's tree.
    delete system->findNexalObject(QStringLiteral("display:save"), &melix::NexalCommand::staticMetaObject);
    // Only the program's object was deleted. This head can still list and load, so the procedure
    // fails at the missing step and not before.
    auto head = configurator(model, 1);
    refreshAndWait(*head, "held-new");
    const std::size_t before = requests().size();
    head->load(entryOf(*head, "held-new", false), true);
    ASSERT_EQ(answerer.boxes.size(), 2u);
    EXPECT_EQ(answerer.boxes[1].text,
              QStringLiteral("Could not find object 'display:save'. Sorry, this should not have happened!"));
    EXPECT_EQ(head->sequence(), nullptr);
    ASSERT_TRUE(melixtest::roundTrip(*system));
    // Not even the load was sent: all steps are looked up before the first one runs, so a missing
    // object cannot leave the controller with half a procedure done.
    EXPECT_TRUE(requests(before).empty());
    EXPECT_EQ(answerer.count("Finished"), 0);

    // The lookups themselves.
    EXPECT_NE(head->configStringParameter("caption"), nullptr);
    EXPECT_NE(head->absoluteCommand("io:save"), nullptr);
    // absoluteCommand() looks up the path as it stands, while laserCommand() puts the head's own
    // "laser1:" in front, as the message for "product-name" below shows.
    EXPECT_EQ(head->absoluteCommand("io:nothing"), nullptr);
    EXPECT_EQ(answerer.boxes.back().text,
              QStringLiteral("Could not find object 'io:nothing'. Sorry, this should not have happened!"));
    // A parameter is no command.
    EXPECT_EQ(head->laserCommand("product-name"), nullptr);
    EXPECT_EQ(answerer.boxes.back().text,
              QStringLiteral("Could not find object 'laser1:product-name'. Sorry, this should not have happened!"));
}

TEST_F(ConfiguratorTest, OneProcedureAtATimePerHeadButHeadsAreIndependent)
{
    peer->setCommandOutput("laser2:config:list", {"two;TA pro 4711;2021;t"});
    connectToPeer();
    auto first = configurator(model, 1);
    auto second = configurator(model, 2);
    refreshAndWait(*first, "held-new");
    refreshAndWait(*second, "two");

    DialogAnswerer answerer;
    // The delayed reply holds the first procedure at its load step while the other calls are made.
    peer->script(Verb::Exec, "laser1:config:load", Reply::normal().after(300ms), 1);
    first->load(entryOf(*first, "held-old", false), false);
    ASSERT_NE(first->sequence(), nullptr);

    first->load(entryOf(*first, "held-new", false), false);
    first->applyFactorySettings();
    // One warning for each of the two refused calls, whatever kind of procedure they asked for.
    EXPECT_EQ(answerer.count("Waiting..."), 2);
    EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("Please wait for the already running tasks to finish first"));
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Warning);

    second->load(entryOf(*second, "two", false), false);
    // The busy state belongs to the single configurator: the second head starts while the first is
    // still waiting, and no further warning appears.
    EXPECT_NE(second->sequence(), nullptr);
    EXPECT_EQ(answerer.count("Waiting..."), 2);

    ASSERT_TRUE(waitUntilIdle(*first));
    ASSERT_TRUE(waitUntilIdle(*second));
    EXPECT_EQ(answerer.count("Finished"), 2);
    const std::vector<testpeer::Execution> executions = peer->executions();
    // Keeps only the load commands, as the log also holds the listings and the other steps.
    std::vector<std::string> loads;
    for (const testpeer::Execution &execution : executions)
        if (execution.path.find(":config:load") != std::string::npos)
            loads.push_back(execution.path + " " + execution.arguments);
    // "held-new" is not among them: a refused call is dropped and not queued for later.
    EXPECT_EQ(loads, (std::vector<std::string>{"laser1:config:load \"held-old\"",
                                               "laser2:config:load \"two\""}));

    // Idle again: the next procedure runs.
    first->load(entryOf(*first, "held-new", false), false);
    // The sequence exists as soon as load() returns, so a caller can tell at once whether the
    // procedure was started.
    EXPECT_NE(first->sequence(), nullptr);
    ASSERT_TRUE(waitUntilIdle(*first));
    EXPECT_EQ(answerer.count("Waiting..."), 2);
    EXPECT_EQ(answerer.count("Finished"), 3);
}

TEST_F(ConfiguratorTest, ASuccessfulProcedureRefreshesTheListBeforeItsFinishedBox)
{
    useConfigurationDirectory();
    ASSERT_TRUE(writeFile(configurationFile("file.laserconf"), exportText("DL pro 0815", "2019", "f")));
    connectToPeer();
    auto head = configurator(model, 1);
    refreshAndWait(*head, "held-new");
    // One file and the three controller entries; the same four are expected again at the end.
    ASSERT_EQ(head->configurations().size(), 4);

    // The listing of the refresh after the procedure is answered only well
    // after the box has been answered, so what the box sees is what the
    // refresh itself did.
    DialogAnswerer answerer;
    QStringList listedAtBox;
    // Takes a snapshot of the list at the moment a box appears, because the list changes again
    // after it.
    answerer.onBox = [&](const DialogAnswerer::Box &) { listedAtBox = identifiers(*head); };
    QSignalSpy begins(head.get(), &LaserHeadConfigurator::beginChange);
    std::size_t listingsAtSave = 0;
    // The delay is set only when the save is answered, so it falls on the listing of the refresh
    // that follows. The count is taken at the same moment, as the base for the check at the end.
    QObject::connect(listCommand("laser1:config:save"), &melix::NexalCommand::responseByReqId, [&] {
        listingsAtSave = listings();
        peer->script(Verb::Exec, "laser1:config:list", Reply::normal().after(1000ms), 1);
    });
    head->save(entryOf(*head, "held-old", false), QStringLiteral("Renamed"), false);
    ASSERT_TRUE(waitUntilIdle(*head));
    ASSERT_EQ(answerer.titles(), QStringList{"Finished"});
    EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("Successfully finished:\n\n'Save'"));
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Information);
    // Plain text, so that characters that look like markup would be shown as they are.
    EXPECT_TRUE(answerer.boxes[0].plainText);
    EXPECT_FALSE(answerer.boxes[0].hasParent);
    // Only the file is listed: the refresh has already cleared the list and read the directory,
    // and the controller's reply is still due. With the refresh after the box, all four entries
    // would still be here.
    EXPECT_EQ(listedAtBox, QStringList{"file:file"});
    // One change for the clearing and one for the directory. It is a lower bound because the
    // controller's reply brings a further change at a time that is not fixed.
    EXPECT_GE(begins.count(), 2);
    ASSERT_TRUE(waitFor([&] { return listings() == listingsAtSave + 1; }));
    ASSERT_TRUE(waitFor([&] { return head->configurations().size() == 4; }));
}

TEST_F(ConfiguratorTest, TheDirectoryIsChosenInAFolderDialogAndStored)
{
    connectToPeer();
    auto head = configurator(model, 1);
    // Written before any directory is chosen, so the file can turn up in the list only through the
    // choice below.
    ASSERT_TRUE(writeFile(configurationFile("picked.laserconf"), exportText("DL pro 0815", "2019", "p")));

    {
        // Lives in its own block, so that it is gone before the second answerer takes over the
        // dialogs.
        DialogAnswerer answerer; // rejects
        head->chooseDirectory();
        EXPECT_EQ(answerer.fileDialogs, 1);
        EXPECT_EQ(answerer.lastFileDialogTitle, QStringLiteral("Select config directory ..."));
        EXPECT_EQ(answerer.lastFileDialogMode, QFileDialog::Directory);
        EXPECT_EQ(answerer.lastFileDialogFilters, QStringList{"Laserconfigurations (*.laserconf)"});
        EXPECT_TRUE(head->directory().isEmpty());
        // A cancelled dialog leaves everything alone: no directory, no stored setting and no
        // refreshed list.
        EXPECT_FALSE(settings->contains(ConfigurationDirectoryKey));
        EXPECT_TRUE(head->configurations().isEmpty());
    }

    DialogAnswerer answerer;
    answerer.fileDialog = DialogAnswerer::choose(configurationDirectory);
    // Counted before the dialog, so that the listing caused by the choice can be told apart.
    const std::size_t before = listings();
    head->chooseDirectory();
    ASSERT_EQ(answerer.fileDialogs, 1);
    // Compared as absolute paths, since the dialog may return the same folder in another spelling.
    // The setting below must equal directory() exactly.
    EXPECT_EQ(QFileInfo(head->directory()).absoluteFilePath(), configurationDirectory);
    EXPECT_EQ(settings->value(ConfigurationDirectoryKey).toString(), head->directory());
    // Refreshed: the files at once, the controller asked again.
    EXPECT_EQ(identifiers(*head), QStringList{"file:picked"});
    // The request reaches the controller only after chooseDirectory() has returned, so it is
    // waited for, while the files are already listed.
    ASSERT_TRUE(waitFor([&] { return listings() == before + 1; }));
}
