// The configuration manager dialog against the scripted controller: its form,
// the laser heads and their lists, the buttons and what they send, the
// directory choice, the factory button by user level, and closing while a
// procedure runs.

#include "configurationdevicetest.h"

#include <Configuration/configurationmanagerdialog.h>
#include <Configuration/laserheadconfigurationmodel.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QHeaderView>

#include <algorithm>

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

// Fixture for a dialog that talks to a scripted controller. SetUp prepares the replies and one
// local file, then each test connects, opens the dialog and waits for rows, because lists arrive
// asynchronously. Requests are counted from a mark taken just before an action, so the traffic of
// opening the dialog does not disturb the comparison.
class DialogTest : public ConfigurationDeviceTest
{
protected:
    void SetUp() override
    {
        ConfigurationDeviceTest::SetUp();
        peer->setValue("laser1:product-name", "\"DL pro 0815\"");
        peer->setValue("laser2:product-name", "\"TA pro 4711\"");
        // The lines are out of alphabetical order and include a foreign product, so both sorting
        // and filtering have a visible effect on the rows.
        peer->setCommandOutput("laser1:config:list",
                               {"zeta;DL pro 0815;2021-01-01;Zeta", "alpha;DL pro 0815;2020-01-01;Alpha",
                                "other;TA pro 4711;2022-01-01;Foreign"});
        peer->setCommandOutput("laser2:config:list", {"two;TA pro 4711;2021-01-01;Two"});
        peer->setCommandResult("laser1:config:apply", "#t");
        peer->setCommandResult("laser2:config:apply", "#t");
        // The directory is set up before the file is written into it. With the filter off, this
        // file appears in the lists of both heads, although its product matches the first head
        // alone.
        useConfigurationDirectory();
        ASSERT_TRUE(writeFile(configurationFile("local.laserconf"),
                              exportText("'DL pro 0815'", "'2019-01-01'", "'Local'")));
    }

    void openDialog(const char *model = "0:PDH1 1:DL* 2:DL*-TA*")
    {
        // The dialog receives the address of this member, so the model is assigned before the
        // dialog is built. The default text gives two laser heads.
        systemModelValue = systemModel(QString::fromLatin1(model));
        dialog = std::make_unique<ConfigurationManagerDialog>(&systemModelValue, system.get());
        dialog->show();
    }

    template <typename T>
    T *child(const char *name) const
    {
        T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
        // A missing widget is reported under its object name. The fatal ASSERT form cannot be used
        // here because it returns without a value and this function has to return a pointer.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QTreeView *tree() const { return child<QTreeView>("_ConfigurationsTreeView"); }
    QListWidget *heads() const { return child<QListWidget>("_LaserHeadsListWidget"); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }

    // The "Source" column of the tree's rows, top to bottom.
    QStringList shownSources() const
    {
        QStringList sources;
        // The rows are read through the model the view itself uses, so they come in the order
        // shown, with the view's sorting applied.
        QAbstractItemModel *shown = tree()->model();
        for (int row = 0; row < shown->rowCount(); ++row)
            sources.append(shown->index(row, LaserHeadConfigurationModel::Source).data().toString());
        return sources;
    }
    bool waitForSource(const QString &source) const
    {
        // Polls for one expected row, since the rows appear after the controller has replied.
        // Reading them right after opening or switching heads could find the list still empty.
        return waitFor([&] { return shownSources().contains(source); });
    }
    // Makes the row with that source the tree's current one.
    void select(const QString &source)
    {
        QAbstractItemModel *shown = tree()->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            const QModelIndex index = shown->index(row, LaserHeadConfigurationModel::Source);
            if (index.data().toString() == source) {
                tree()->setCurrentIndex(index);
                return;
            }
        }
        // Reached when no row matched. The failure is recorded but the test goes on with the
        // previous selection, so callers wait for the row first.
        ADD_FAILURE() << "no row " << source.toStdString();
    }

    void TearDown() override
    {
        // The dialog uses the system and the model it was given, so it is destroyed before the
        // base fixture takes its own parts down.
        dialog.reset();
        ConfigurationDeviceTest::TearDown();
    }

    // Declared before the dialog because members are destroyed in reverse order: the model then
    // outlives the dialog that holds its address.
    SystemModel systemModelValue;
    std::unique_ptr<ConfigurationManagerDialog> dialog;
};

class MaintenanceDialogTest : public DialogTest
{
protected:
    // Level 2 in place of the 3 that DialogTest runs with. The level is fixed for the whole
    // fixture, which is why the maintenance case needs a class of its own.
    int initialUserLevel() const override { return 2; }
};

} // namespace

TEST_F(DialogTest, TheFormHoldsItsWidgetsAndTexts)
{
    connectToPeer();
    openDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Configuration Manager"));
    EXPECT_TRUE(child<QLabel>("label")->text().contains(QStringLiteral("Select connected Laser Head")));
    EXPECT_TRUE(child<QLabel>("label_2")->text().contains(QStringLiteral("Configurations")));
    EXPECT_EQ(child<QLabel>("label_3")->text(), QStringLiteral("Local directory:"));
    EXPECT_TRUE(child<QLabel>("label_6")->text().contains(QStringLiteral("Factory Settings")));
    auto *keep = child<QCheckBox>("_KeepAfterRebootCheckBox");
    EXPECT_EQ(keep->text(), QStringLiteral("Keep applied/retrieved configuration after reboot"));
    EXPECT_TRUE(keep->isChecked());
    auto *filter = child<QCheckBox>("_ConfigurationFilterCheckBox");
    EXPECT_EQ(filter->text(), QStringLiteral("Show only configurations for selected Laser Head"));
    EXPECT_FALSE(filter->isChecked());
    EXPECT_EQ(button("_ConfigurationLoadButton")->text(), QStringLiteral("Load"));
    EXPECT_EQ(button("_ConfigurationSaveButton")->text(), QStringLiteral("Save"));
    EXPECT_EQ(button("_ConfigurationNewButton")->text(), QStringLiteral("Save as ..."));
    EXPECT_EQ(button("_FactorySettingsApplyButton")->text(), QStringLiteral("Apply"));
    // In Qt button texts a single ampersand marks a shortcut key, so a visible one is written
    // twice. The user sees "Retrieve & Store".
    EXPECT_EQ(button("_FactorySettingsRetrieveStoreButton")->text(), QStringLiteral("Retrieve && Store"));
    auto *buttons = child<QDialogButtonBox>("buttonBox");
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Close);
    EXPECT_FALSE(tree()->rootIsDecorated());
    EXPECT_FALSE(tree()->showDropIndicator());
    EXPECT_EQ(tree()->editTriggers(), QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                          | QAbstractItemView::EditKeyPressed);
    EXPECT_TRUE(tree()->isSortingEnabled());
    EXPECT_EQ(tree()->header()->sortIndicatorSection(), LaserHeadConfigurationModel::Source);
    EXPECT_EQ(tree()->header()->sortIndicatorOrder(), Qt::AscendingOrder);

    // Close rejects the dialog.
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    buttons->button(QDialogButtonBox::Close)->click();
    EXPECT_EQ(rejected.count(), 1);
}

TEST_F(DialogTest, EachHeadIsListedAndTheFirstShowsItsConfigurationsSortedBySource)
{
    connectToPeer();
    openDialog();
    ASSERT_EQ(heads()->count(), 2);
    EXPECT_EQ(heads()->currentRow(), 0);
    // The product names come from the controller, so the text of an item is complete some time
    // after the item exists. The test waits for the second head and then checks the first.
    ASSERT_TRUE(waitFor([&] { return heads()->item(1)->text() == QStringLiteral("Laser 2: TA pro 4711"); }));
    EXPECT_EQ(heads()->item(0)->text(), QStringLiteral("Laser 1: DL pro 0815"));
    ASSERT_NE(dialog->currentConfigurator(), nullptr);
    EXPECT_EQ(dialog->currentConfigurator()->laser().number(), 1u);

    ASSERT_TRUE(waitForSource(QStringLiteral("zeta")));
    // The names are in ascending order, with the file sorted among the controller's entries by its
    // "file:" prefix. "other" belongs to another product and is shown because the filter starts
    // switched off.
    EXPECT_EQ(shownSources(), (QStringList{"alpha", "file:local", "other", "zeta"}));
    // The directory the list was read from is on the "Select" button.
    EXPECT_EQ(button("_ConfigurationSelectDirButton")->text(),
              button("_ConfigurationSelectDirButton")->fontMetrics().elidedText(configurationDirectory, Qt::ElideMiddle, 400));
    // Columns are fitted to their contents on every reset (the last one
    // stretches).
    for (int column = 0; column < 3; ++column)
        tree()->setColumnWidth(column, 1);
    dialog->currentConfigurator()->refresh();
    ASSERT_TRUE(waitForSource(QStringLiteral("zeta")));
    for (int column = 0; column < 3; ++column) {
        const int width = tree()->columnWidth(column);
        EXPECT_GT(width, 1) << column;
        // Fitting a column that already fits its contents changes nothing, so an equal width
        // before and after shows that the reset had fitted it.
        tree()->resizeColumnToContents(column);
        EXPECT_EQ(tree()->columnWidth(column), width) << column;
    }

    // The second head: its own list.
    heads()->setCurrentRow(1);
    ASSERT_TRUE(waitForSource(QStringLiteral("two")));
    // The first head's controller entries are gone, while the local file stays because the
    // directory is shared by the heads.
    EXPECT_EQ(shownSources(), (QStringList{"file:local", "two"}));
    EXPECT_EQ(dialog->currentConfigurator()->laser().number(), 2u);

    // The filter re-reads the list, keeping the head's own product only.
    const auto listings = [&] {
        // Counts how often the second head's list was requested so far. Selecting the head has
        // already caused a request, so the check below compares with an earlier count and not with
        // zero.
        std::size_t count = 0;
        for (const testpeer::Execution &execution : peer->executions())
            count += execution.path == "laser2:config:list";
        return count;
    };
    const std::size_t before = listings();
    child<QCheckBox>("_ConfigurationFilterCheckBox")->setChecked(true);
    ASSERT_TRUE(waitFor([&] { return listings() == before + 1; }));
    ASSERT_TRUE(waitForSource(QStringLiteral("two")));
    // The filter applies to files too: "file:local" is for a DL pro and the selected head is a TA
    // pro, so one row is left.
    EXPECT_EQ(shownSources(), QStringList{"two"});
}

TEST_F(DialogTest, LoadAndSaveNeedASelectedConfiguration)
{
    connectToPeer();
    openDialog();
    ASSERT_TRUE(waitForSource(QStringLiteral("zeta")));
    // Clears the current row explicitly, so the test does not depend on whether the tree picks a
    // row itself once the list arrives.
    tree()->setCurrentIndex(QModelIndex());
    // The answerer must exist before the clicks, since it answers and records the boxes that open
    // while a click is being handled.
    DialogAnswerer answerer;
    const std::size_t before = requests().size();
    button("_ConfigurationLoadButton")->click();
    button("_ConfigurationSaveButton")->click();
    EXPECT_EQ(answerer.titles(), (QStringList{"Select configuration", "Select configuration"}));
    EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("Please select a configuration first"));
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(answerer.boxes[0].hasParent);
    EXPECT_EQ(answerer.inputDialogs, 0);
    // The clicks are over before a wrongly sent command would reach the controller. Waiting for
    // one full exchange gives such a command time to show up, and only then does an empty request
    // list prove anything.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(requests(before).empty());
}

TEST_F(DialogTest, LoadSendsTheSelectedConfigurationWithTheKeepChoice)
{
    connectToPeer();
    openDialog();
    ASSERT_TRUE(waitForSource(QStringLiteral("alpha")));
    DialogAnswerer answerer;
    select(QStringLiteral("alpha"));
    std::size_t before = requests().size();
    button("_ConfigurationLoadButton")->click();
    ASSERT_TRUE(waitUntilIdle(*dialog->currentConfigurator()));
    // Loading takes two steps, load and apply. The keep choice, on by default, adds five saves
    // that make the result last through a reboot, seven requests in all.
    EXPECT_EQ(requests(before), (std::vector<std::string>{"laser1:config:load", "laser1:config:apply", "laser1:save",
                                                          "laser-common:scan:save", "io:save", "display:save",
                                                          "pdh1:save"}));
    // All seven requests are executions, so the seventh from the end is the load command. Its
    // argument is the identifier in double quotes.
    EXPECT_EQ(peer->executions()[peer->executions().size() - 7].arguments, "\"alpha\"");
    EXPECT_EQ(answerer.titles(), QStringList{"Finished"});

    child<QCheckBox>("_KeepAfterRebootCheckBox")->setChecked(false);
    select(QStringLiteral("file:local"));
    before = requests().size();
    button("_ConfigurationLoadButton")->click();
    ASSERT_TRUE(waitUntilIdle(*dialog->currentConfigurator()));
    // Without the keep choice the five saves are left out. A file is unknown to the controller, so
    // its content is imported where a listed entry would be loaded by name.
    EXPECT_EQ(requests(before), (std::vector<std::string>{"laser1:config:import", "laser1:config:apply"}));
}

TEST_F(DialogTest, SaveAsksForTheCaptionAndRefusesOneWithAFullStop)
{
    connectToPeer();
    openDialog();
    ASSERT_TRUE(waitForSource(QStringLiteral("zeta")));
    select(QStringLiteral("zeta"));
    DialogAnswerer answerer;
    answerer.inputDialog = DialogAnswerer::enter(QStringLiteral("Version 1.2"));
    const std::size_t before = requests().size();
    button("_ConfigurationSaveButton")->click();
    EXPECT_EQ(answerer.inputDialogs, 1);
    EXPECT_EQ(answerer.lastInputTitle, QStringLiteral("Caption"));
    EXPECT_EQ(answerer.lastInputLabel, QStringLiteral("Caption for configuration: "));
    // Save proposes the caption of the selected entry, so pressing OK unchanged would keep it.
    EXPECT_EQ(answerer.lastInputProposal, QStringLiteral("Zeta"));
    EXPECT_EQ(answerer.titles(), QStringList{"Error"});
    EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("Invalid characters in caption"));
    EXPECT_FALSE(answerer.boxes[0].hasParent);

    // Cancelled: nothing.
    answerer.inputDialog = nullptr;
    button("_ConfigurationSaveButton")->click();
    button("_ConfigurationNewButton")->click();
    // One refused caption and two cancelled ones make three dialogs. "Save as ..." came last and
    // starts from an empty proposal, unlike Save.
    EXPECT_EQ(answerer.inputDialogs, 3);
    EXPECT_TRUE(answerer.lastInputProposal.isEmpty());
    EXPECT_EQ(answerer.titles(), QStringList{"Error"});
    ASSERT_TRUE(melixtest::roundTrip(*system));
    // The mark was taken before the refused attempt, so this covers all three clicks: the caption
    // is settled before the first command is sent.
    EXPECT_TRUE(requests(before).empty());

    // Accepted: saved over the selected configuration of the controller.
    answerer.inputDialog = DialogAnswerer::enter(QStringLiteral("Zeta two"));
    button("_ConfigurationSaveButton")->click();
    ASSERT_TRUE(waitUntilIdle(*dialog->currentConfigurator()));
    // The device state is retrieved first, then captioned, then saved, so the new caption is part
    // of what is stored. The five saves of the keep choice follow.
    EXPECT_EQ(requests(before), (std::vector<std::string>{"laser1:config:retrieve",
                                                          "set laser1:config:caption \"Zeta two\"",
                                                          "laser1:config:save", "laser1:save",
                                                          "laser-common:scan:save", "io:save", "display:save",
                                                          "pdh1:save"}));
}

TEST_F(DialogTest, SaveOnAFileRewritesItWithoutAFileDialog)
{
    // A zero byte and a byte that is not valid UTF-8 are appended to show that the export is
    // written unchanged. The length 2 is given because the text would otherwise end at the zero
    // byte.
    const QByteArray exported = exportText("'DL pro 0815'", "'2022'", "'New local'") + QByteArray("\0\xff", 2);
    peer->setCommandOutputBytes("laser1:config:export", exported.toStdString());
    connectToPeer();
    openDialog();
    child<QCheckBox>("_KeepAfterRebootCheckBox")->setChecked(false);
    ASSERT_TRUE(waitForSource(QStringLiteral("file:local")));
    select(QStringLiteral("file:local"));
    DialogAnswerer answerer;
    answerer.inputDialog = DialogAnswerer::enter(QStringLiteral("New local"));
    const std::size_t before = requests().size();
    button("_ConfigurationSaveButton")->click();
    // The proposal comes from the caption inside the file, "Local", and not from its name "local".
    EXPECT_EQ(answerer.lastInputProposal, QStringLiteral("Local"));
    ASSERT_TRUE(waitUntilIdle(*dialog->currentConfigurator()));
    // The first two steps match those of a controller entry. The last is an export, whose output
    // replaces the file, in place of a save on the controller.
    EXPECT_EQ(requests(before), (std::vector<std::string>{"laser1:config:retrieve",
                                                          "set laser1:config:caption \"New local\"",
                                                          "laser1:config:export"}));
    // The entry already holds its path, so there is nothing to ask.
    EXPECT_EQ(answerer.fileDialogs, 0);
    EXPECT_EQ(readFile(configurationFile("local.laserconf")), exported);
    EXPECT_EQ(answerer.titles(), QStringList{"Finished"});
}

TEST_F(DialogTest, SaveAsTakesTheCaptionThenTheFile)
{
    connectToPeer();
    openDialog();
    child<QCheckBox>("_KeepAfterRebootCheckBox")->setChecked(false);
    ASSERT_TRUE(waitForSource(QStringLiteral("zeta")));
    DialogAnswerer answerer;
    answerer.inputDialog = DialogAnswerer::enter(QStringLiteral("Brand new"));
    // Both answers are set before the click, because the caption dialog and the file dialog open
    // one after the other while it is handled.
    answerer.fileDialog = DialogAnswerer::choose(configurationFile("Brand new.laserconf"));
    const std::size_t before = requests().size();
    button("_ConfigurationNewButton")->click();
    ASSERT_TRUE(waitUntilIdle(*dialog->currentConfigurator()));
    EXPECT_EQ(requests(before), (std::vector<std::string>{"laser1:config:retrieve",
                                                          "set laser1:config:caption \"Brand new\"",
                                                          "laser1:config:export"}));
    EXPECT_EQ(answerer.fileDialogs, 1);
    EXPECT_TRUE(QFile::exists(configurationFile("Brand new.laserconf")));
    // The new file was not in the list before, so its row shows that the directory was read again
    // after the export. The source is "file:" followed by the file name without its extension.
    ASSERT_TRUE(waitForSource(QStringLiteral("file:Brand new")));
}

TEST_F(DialogTest, ACaptionEditedInTheTreeWithAFullStopIsRefused)
{
    connectToPeer();
    openDialog();
    ASSERT_TRUE(waitForSource(QStringLiteral("zeta")));
    DialogAnswerer answerer;
    QAbstractItemModel *shown = tree()->model();
    const std::size_t before = requests().size();
    // An edit in the tree arrives as setData on the view's model. Returning false tells the view
    // that the old caption stays, and the same full stop rule applies as in the caption dialog.
    EXPECT_FALSE(shown->setData(shown->index(0, LaserHeadConfigurationModel::Caption), QStringLiteral("a.b")));
    EXPECT_EQ(answerer.titles(), QStringList{"Error"});
    // Other columns cannot be edited.
    EXPECT_FALSE(shown->flags(shown->index(0, LaserHeadConfigurationModel::Source)) & Qt::ItemIsEditable);
    EXPECT_TRUE(shown->flags(shown->index(0, LaserHeadConfigurationModel::Caption)) & Qt::ItemIsEditable);
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(requests(before).empty());
}

TEST_F(DialogTest, TheDirectoryIsChosenWhenSelectIsPressed)
{
    // SetUp has stored a directory, so the key is removed before the dialog is built. The dialog
    // then starts without one and its button shows the bare word "Select".
    settings->remove(ConfigurationDirectoryKey);
    connectToPeer();
    openDialog();
    QPushButton *select = button("_ConfigurationSelectDirButton");
    EXPECT_EQ(select->text(), QStringLiteral("Select"));
    ASSERT_TRUE(waitForSource(QStringLiteral("zeta")));
    // Checked after the controller's entries have arrived, so the missing file is not just a list
    // that is still empty.
    EXPECT_FALSE(shownSources().contains("file:local"));

    // A long path with an ampersand, shortened in the middle.
    const QString deep = configurationDirectory + QStringLiteral("/R&D") + QStringLiteral("/very-long-folder-name").repeated(12);
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(writeFile(QDir(deep).filePath("deep.laserconf"), exportText("DL pro 0815", "2018", "Deep")));
    DialogAnswerer answerer;
    answerer.fileDialog = DialogAnswerer::choose(deep);
    // The choice is tied to the pressed signal, so the test emits that signal directly and no full
    // click is needed.
    emit select->pressed();
    EXPECT_EQ(answerer.fileDialogs, 1);
    EXPECT_EQ(settings->value(ConfigurationDirectoryKey).toString(), QFileInfo(deep).absoluteFilePath());
    ASSERT_TRUE(waitForSource(QStringLiteral("file:deep")));
    // The path is shortened first and its ampersands doubled afterwards. In the other order the
    // doubled signs would count towards the width, and the cut could split a pair and leave a
    // shortcut mark.
    QString expected = select->fontMetrics().elidedText(dialog->currentConfigurator()->directory(), Qt::ElideMiddle, 400);
    expected.replace(QLatin1Char('&'), QStringLiteral("&&"));
    EXPECT_EQ(select->text(), expected);
    EXPECT_TRUE(select->text().contains(QChar(0x2026)));
    // Each doubled ampersand is drawn as one, so the pairs are joined again before the width is
    // measured against the limit.
    EXPECT_LE(select->fontMetrics().horizontalAdvance(select->text().replace("&&", "&")), 400);
}

TEST_F(DialogTest, ANormalUserDoesNotSeeRetrieveAndStore)
{
    connectToPeer();
    ASSERT_EQ(system->userLevel(), 3);
    openDialog();
    // isHidden() tells whether this button itself was hidden. isVisible() would also depend on the
    // window around it being shown.
    EXPECT_TRUE(button("_FactorySettingsRetrieveStoreButton")->isHidden());
    EXPECT_FALSE(button("_FactorySettingsApplyButton")->isHidden());

    // The factory settings of the current head are applied.
    DialogAnswerer answerer;
    const std::size_t before = requests().size();
    button("_FactorySettingsApplyButton")->click();
    ASSERT_TRUE(waitUntilIdle(*dialog->currentConfigurator()));
    // Applying factory settings is a single command. No saves follow, although the keep box is
    // still checked.
    EXPECT_EQ(requests(before), std::vector<std::string>{"laser1:dl:factory-settings:apply"});
}

TEST_F(MaintenanceDialogTest, AMaintenanceUserSeesRetrieveAndStore)
{
    connectToPeer();
    ASSERT_EQ(system->userLevel(), 2);
    openDialog();
    QPushButton *store = button("_FactorySettingsRetrieveStoreButton");
    EXPECT_FALSE(store->isHidden());
    DialogAnswerer answerer; // "Warranty affected" answered with No
    const std::size_t before = requests().size();
    store->click();
    EXPECT_EQ(answerer.titles(), QStringList{"Warranty affected"});
    // Declining the warning must stop the procedure before its first command, and the round trip
    // gives a command sent by mistake time to be seen.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(requests(before).empty());
}

TEST_F(DialogTest, ClosingWhileAProcedureRunsLetsItFinishWithoutMessage)
{
    connectToPeer();
    openDialog();
    ASSERT_TRUE(waitForSource(QStringLiteral("zeta")));
    select(QStringLiteral("zeta"));
    // The last step is answered after the dialog is gone.
    peer->script(Verb::Exec, "pdh1:save", Reply::normal().after(200ms), 1);
    DialogAnswerer answerer;
    const std::size_t before = requests().size();
    button("_ConfigurationLoadButton")->click();
    // Waits until the last command has reached the controller. Destroying the dialog earlier would
    // test a different moment, with steps still to be sent.
    ASSERT_TRUE(waitFor([&] {
        return peer->received(testpeer::Line::Command).find("(exec 'pdh1:save") != std::string::npos;
    }));
    // A QPointer becomes null by itself when its object is deleted, so the test can watch the
    // sequence end without owning it or touching freed memory.
    QPointer<AsyncSequencer> sequence = dialog->currentConfigurator()->sequence();
    // Without this check, a sequence that had never been there would make the wait below succeed
    // at once.
    ASSERT_FALSE(sequence.isNull());
    dialog.reset();

    // It runs to its end and is released then.
    ASSERT_TRUE(waitFor([&] { return sequence.isNull(); }));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    // All seven steps were sent, so destroying the dialog neither cut the procedure short nor
    // repeated a step.
    EXPECT_EQ(requests(before).size(), 7u);
    EXPECT_EQ(peer->executions().back().path, "pdh1:save");
    // A load with the dialog open ends with a "Finished" box. Here the dialog is gone, so the end
    // has to stay silent.
    EXPECT_TRUE(answerer.boxes.empty());
}
