// The configurator's procedures against the scripted controller: the requests
// each one sends, in order, what it reads from and writes to files, how it
// ends, and the cases that send nothing at all.

#include "configurationdevicetest.h"

#include <QDateTime>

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

using Requests = std::vector<std::string>;

const QString Product = QStringLiteral("DL pro 0815");
// A "Finished" box holds this prefix and then the procedure's name in single quotes, so a load
// ends with "Successfully finished:", a blank line and "'Load'".
const QString FinishedPrefix = QStringLiteral("Successfully finished:\n\n");
// The leading line feed belongs to the box, where this text follows the quoted name.
// ignoredParametersText() returns the sentence without it, which is why one check further down
// drops the first character with mid(1).
const QString IgnoredLine =
    QStringLiteral("\n(Some parameters were ignored due to user level limitations.)");

// What the controller's export prints: an INI text followed by bytes that no
// text holds.
const QByteArray ExportedBytes = exportText("'DL pro 0815'", "'2022-02-02'", "'Exported'")
                                 + QByteArrayLiteral("\x00\x01\xff\xfe\r\n\r\x80 end");

// Both heads are scripted alike, so a case may run on laser 1 or laser 2, and one configuration
// file lies on disk. The tests pick their model and connect by themselves, which lets them change
// the script first.
class ProcedureTest : public ConfigurationDeviceTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the lines after it already use the scripted controller.
        ConfigurationDeviceTest::SetUp();
        peer->setValue("laser1:product-name", "\"DL pro 0815\"");
        peer->setValue("laser2:product-name", "\"DL pro 0816\"");
        for (const char *head : {"laser1", "laser2"}) {
            const std::string prefix(head);
            // The fields are identifier, product, date and caption, separated by semicolons. The
            // identifier "held" is what the procedures must send back.
            peer->setCommandOutput(prefix + ":config:list", {"held;" + std::string(head) + ";2021-01-01;Held"});
            // "#t" is the answer for an apply that took every parameter. The test for ignored
            // parameters replaces it with "#f".
            peer->setCommandResult(prefix + ":config:apply", "#t");
            // toStdString() takes the array's length, so the zero byte inside the export does not
            // cut the script short.
            peer->setCommandOutputBytes(prefix + ":config:export", ExportedBytes.toStdString());
        }
        useConfigurationDirectory();
        // The length 2 is needed because the constructor would otherwise stop at the zero byte.
        // The text differs from ExportedBytes, so comparing the file afterwards tells whether an
        // export replaced it.
        fileBytes = exportText("'DL pro 0815'", "'2020-05-05'", "'On disk'") + QByteArray("\x00\xff", 2);
        ASSERT_TRUE(writeFile(configurationFile("stored.v1.laserconf"), fileBytes));
    }

    // A configurator whose list holds the controller's "held" and the file
    // "file:stored.v1".
    std::unique_ptr<LaserHeadConfigurator> listedHead(const SystemModel &model, uint laser)
    {
        // The entries are looked up by identifier later on, so the list has to be filled before a
        // test can ask for "held" or "file:stored.v1".
        auto head = configurator(model, laser);
        refreshAndWait(*head, QStringLiteral("held"));
        return head;
    }

    // Runs the procedure and waits for its end.
    void runAndWait(LaserHeadConfigurator &head, const std::function<void()> &procedure)
    {
        // A procedure goes on after its call has returned, so requests, boxes and files may be
        // checked only once the head is idle. A failing assertion here leaves just this helper;
        // the calling test continues with its own checks.
        procedure();
        ASSERT_TRUE(waitUntilIdle(head));
    }

    // What SetUp() wrote to stored.v1.laserconf: the expected input of an import, and the expected
    // contents wherever no export takes place.
    QByteArray fileBytes;
};

class FactoryProcedureTest : public ProcedureTest
{
protected:
    // Retrieving and storing factory settings is for the service level.
    int initialUserLevel() const override { return 1; }
};

} // namespace

// Every case gets a new configurator for its own model and head, on one shared connection. The
// comparison is for the whole list of requests, so an extra, missing or swapped step fails as
// well.
TEST_F(ProcedureTest, EachProcedureSendsItsStepsInOrder)
{
    struct Case
    {
        const char *name;
        const char *model;
        uint laser;
        std::function<void(LaserHeadConfigurator &, ProcedureTest &)> procedure;
        // Commands appear by their path alone and settings as "set", the path and the value. The
        // arguments of a command are therefore checked separately, from the controller's
        // executions.
        Requests requests;
        QString finished; // the name in the "Finished" box
    };
    // The entry is looked up when the procedure runs, because each case has its own configurator
    // with its own list.
    const auto held = [](LaserHeadConfigurator &head) { return entryOf(head, "held", false); };
    const auto stored = [](LaserHeadConfigurator &head) { return entryOf(head, "file:stored.v1", true); };
    // Keep appends the persist steps: the head's save, the scan save when the model has two heads,
    // io, display, then one save per board in the model's order. For "0:PDH1 1:DL* 2:DL*" and head
    // 2 that is laser2:save, laser-common:scan:save, io:save, display:save, pdh1:save; with one
    // head the scan save drops out. Only the addressed head is saved, never the other one.
    const std::vector<Case> cases = {
        {"load with keep, two heads, PDH 1, head 2", "0:PDH1 1:DL* 2:DL*", 2,
         [&](LaserHeadConfigurator &head, ProcedureTest &) { head.load(held(head), true); },
         {"laser2:config:load", "laser2:config:apply", "laser2:save", "laser-common:scan:save", "io:save",
          "display:save", "pdh1:save"},
         "Load"},
        {"load with keep, one head", "0:PDH1 1:DL*", 1,
         [&](LaserHeadConfigurator &head, ProcedureTest &) { head.load(held(head), true); },
         {"laser1:config:load", "laser1:config:apply", "laser1:save", "io:save", "display:save", "pdh1:save"},
         "Load"},
        {"load without keep", "1:DL* 2:DL*", 1,
         [&](LaserHeadConfigurator &head, ProcedureTest &) { head.load(held(head), false); },
         {"laser1:config:load", "laser1:config:apply"}, "Load"},
        {"load with keep, every kind of board", "0:PDH1-PDH2-ZORF1-ZORF3-PFD2 1:DL* 2:DL*", 1,
         [&](LaserHeadConfigurator &head, ProcedureTest &) { head.load(held(head), true); },
         {"laser1:config:load", "laser1:config:apply", "laser1:save", "laser-common:scan:save", "io:save",
          "display:save", "pdh1:save", "pdh2:save", "zorf1:save", "zorf3:save", "pfd2:save"},
         "Load"},
        {"load of a file with keep", "1:DL*", 1,
         [&](LaserHeadConfigurator &head, ProcedureTest &) { head.load(stored(head), true); },
         {"laser1:config:import", "laser1:config:apply", "laser1:save", "io:save", "display:save"},
         "Import & Apply"},
        {"save over a configuration of the controller", "1:DL* 2:DL*", 2,
         [&](LaserHeadConfigurator &head, ProcedureTest &) {
             // The caption is set between retrieve and save, so the saved configuration already
             // carries it.
             head.save(held(head), QStringLiteral("New caption"), true);
         },
         {"laser2:config:retrieve", "set laser2:config:caption \"New caption\"", "laser2:config:save",
          "laser2:save", "laser-common:scan:save", "io:save", "display:save"},
         "Save"},
        {"save without keep", "1:DL*", 1,
         [&](LaserHeadConfigurator &head, ProcedureTest &) { head.save(held(head), QString(), false); },
         {"laser1:config:retrieve", "set laser1:config:caption \"\"", "laser1:config:save"}, "Save"},
        {"save over a file", "1:DL*", 1,
         [&](LaserHeadConfigurator &head, ProcedureTest &) {
             // For a file entry the last step is an export, whose output goes to the disk, in
             // place of config:save.
             head.save(stored(head), QStringLiteral("On disk 2"), false);
         },
         {"laser1:config:retrieve", "set laser1:config:caption \"On disk 2\"", "laser1:config:export"}, "Save"},
        {"caption of a configuration of the controller", "1:DL*", 1,
         [&](LaserHeadConfigurator &head, ProcedureTest &) {
             // Renaming needs a load, the new caption and a save under the same identifier. No
             // apply is among the requests, and no persist step follows.
             EXPECT_TRUE(head.setCaption(held(head), QStringLiteral("Renamed")));
         },
         {"laser1:config:load", "set laser1:config:caption \"Renamed\"", "laser1:config:save"},
         "Changed caption (Load & Save)"},
        {"caption of a file", "1:DL*", 1,
         [&](LaserHeadConfigurator &head, ProcedureTest &) {
             // The same for a file: its bytes are imported, the caption is set, and the export
             // goes back to the file it came from.
             EXPECT_TRUE(head.setCaption(stored(head), QStringLiteral("Renamed file")));
         },
         {"laser1:config:import", "set laser1:config:caption \"Renamed file\"", "laser1:config:export"},
         "Changed caption (Import & Export)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two of the cases end with an export into this file, so it is put back to its known
        // contents before each one.
        ASSERT_TRUE(writeFile(configurationFile("stored.v1.laserconf"), fileBytes));
        // Connecting happens in the first round only; the later cases reuse the connection.
        if (!system->isConnected())
            connectToPeer();
        const SystemModel model = systemModel(QString::fromLatin1(c.model));
        auto head = listedHead(model, c.laser);
        // Both counts are taken after the list has been filled, so the comparison starts with the
        // procedure's own first request.
        const std::size_t before = requests().size();
        const std::size_t executionsBefore = peer->executions().size();
        // The answerer has to exist before the procedure starts, because the "Finished" box comes
        // up while the test is still waiting.
        DialogAnswerer answerer;
        runAndWait(*head, [&] { c.procedure(*head, *this); });

        EXPECT_EQ(requests(before), c.requests);
        EXPECT_EQ(answerer.titles(), QStringList{"Finished"});
        // The check of the titles does not end the test when no box came up, so the first element
        // is read only if there is one.
        if (!answerer.boxes.empty()) {
            EXPECT_EQ(answerer.boxes[0].text, FinishedPrefix + "'" + c.finished + "'");
        }
        // The entry already says where to write, so not even a save over a file may ask for a
        // name.
        EXPECT_EQ(answerer.fileDialogs, 0);

        // The identifier goes to the controller as listed; a file's bytes are
        // its import's input, unchanged.
        for (std::size_t i = executionsBefore; i < peer->executions().size(); ++i) {
            const testpeer::Execution execution = peer->executions()[i];
            // The search text matches either head's config:load and config:save but not the
            // persist step "laser1:save", which has no "config" in its path.
            if (execution.path.find(":config:load") != std::string::npos
                || execution.path.find(":config:save") != std::string::npos) {
                // The argument is the identifier as a quoted string, quotes included.
                EXPECT_EQ(execution.arguments, "\"held\"");
            }
            if (execution.path.find(":config:import") != std::string::npos) {
                // The comparison includes the zero byte and the 0xff at the end of the file, which
                // a detour through text would lose or change.
                EXPECT_EQ(QByteArray::fromStdString(execution.input), fileBytes);
            }
        }
        // A file's export replaces it byte for byte; other procedures leave it.
        const bool exported = std::find(c.requests.begin(), c.requests.end(), "laser1:config:export")
                              != c.requests.end();
        // The scripted export stays the same whatever caption was set before, so a written file
        // must equal ExportedBytes, not hold "On disk 2" or "Renamed file".
        EXPECT_EQ(readFile(configurationFile("stored.v1.laserconf")), exported ? ExportedBytes : fileBytes);
    }
}

// An apply that answers "#f" still counts as finished: the box keeps its title and the procedure's
// name, and the remark is added after them.
TEST_F(ProcedureTest, ApplyThatIgnoredParametersSaysSoBelowTheName)
{
    peer->setCommandResult("laser1:config:apply", "#f");
    connectToPeer();
    auto head = listedHead(systemModel("1:DL*"), 1);
    // One answerer serves both rounds, so its boxes pile up and the latest one is at the back.
    DialogAnswerer answerer;
    for (const bool file : {false, true}) {
        SCOPED_TRACE(file ? "file" : "controller");
        runAndWait(*head, [&] {
            // The last argument of entryOf() says whether the entry is a file, so it has to agree
            // with the identifier chosen beside it.
            head->load(entryOf(*head, file ? "file:stored.v1" : "held", file), false);
        });
        ASSERT_FALSE(answerer.boxes.empty());
        EXPECT_EQ(answerer.boxes.back().title, QStringLiteral("Finished"));
        EXPECT_EQ(answerer.boxes.back().text,
                  FinishedPrefix + (file ? "'Import & Apply'" : "'Load'") + IgnoredLine);
    }
    // Only the remark is checked here, without a procedure. A true result gives no text, while a
    // result that holds no value at all is treated like ignored parameters.
    EXPECT_EQ(LaserHeadConfigurator::ignoredParametersText(QVariant(true)), QString());
    EXPECT_EQ(LaserHeadConfigurator::ignoredParametersText(QVariant()), IgnoredLine.mid(1));
}

// The caption serves twice: it is sent to the controller, and it becomes the file name that the
// dialog proposes.
TEST_F(ProcedureTest, SaveAsAsksForTheFileAndWritesTheExportByteForByte)
{
    connectToPeer();
    auto head = listedHead(systemModel("0:PDH2 1:DL*"), 1);
    // The chosen name differs from the proposed one, so the checks can tell whether the user's
    // choice or the proposal was used.
    const QString chosen = configurationFile("chosen name.laserconf");
    DialogAnswerer answerer;
    answerer.fileDialog = DialogAnswerer::choose(chosen);
    const std::size_t before = requests().size();
    runAndWait(*head, [&] { head->saveAs(QStringLiteral("My caption"), true); });

    // The persist steps come after the export, and a cancelled dialog leaves them out, as the next
    // test shows. The model has one head and a PDH2 board, hence no scan save and pdh2:save at the
    // end.
    EXPECT_EQ(requests(before),
              (Requests{"laser1:config:retrieve", "set laser1:config:caption \"My caption\"",
                        "laser1:config:export", "laser1:save", "io:save", "display:save", "pdh2:save"}));
    ASSERT_EQ(answerer.fileDialogs, 1);
    EXPECT_EQ(answerer.lastFileDialogTitle, QStringLiteral("Export Configuration"));
    EXPECT_EQ(answerer.lastFileDialogFilters, QStringList{"Laser Configuration (*.laserconf)"});
    // The proposal is the caption plus ".laserconf" in the configuration directory: "My caption"
    // gives "My caption.laserconf".
    ASSERT_EQ(answerer.lastFileDialogSelection.size(), 1);
    EXPECT_EQ(QFileInfo(answerer.lastFileDialogSelection[0]).absoluteFilePath(),
              configurationFile("My caption.laserconf"));
    EXPECT_EQ(readFile(chosen), ExportedBytes);
    EXPECT_EQ(answerer.titles(), QStringList{"Finished"});
    // Refreshed: the new file is listed.
    EXPECT_TRUE(identifiers(*head).contains("file:chosen name"));
}

// The file dialog opens only when the export's output is there, so the three requests before it
// have been sent by the time the user cancels. Everything after it is dropped, although keep is
// true.
TEST_F(ProcedureTest, ACancelledSaveAsEndsAfterTheExportWithoutPersistStepsOrMessage)
{
    connectToPeer();
    auto head = listedHead(systemModel("0:PDH1 1:DL* 2:DL*"), 1);
    DialogAnswerer answerer; // cancels the file dialog
    const std::size_t before = requests().size();
    // The names are noted beforehand, so a file created in spite of the cancelling would show up
    // in the comparison at the end.
    const QStringList filesBefore = QDir(configurationDirectory).entryList(QDir::Files);
    runAndWait(*head, [&] { head->saveAs(QStringLiteral("Cancelled"), true); });
    EXPECT_EQ(answerer.fileDialogs, 1);
    EXPECT_EQ(requests(before), (Requests{"laser1:config:retrieve", "set laser1:config:caption \"Cancelled\"",
                                          "laser1:config:export"}));
    // Not even "Finished" may appear, since nothing was stored.
    EXPECT_TRUE(answerer.boxes.empty());
    EXPECT_EQ(QDir(configurationDirectory).entryList(QDir::Files), filesBefore);
}

// The file is read before the first request goes out, so an empty one ends the procedure with a
// box and the controller hears nothing.
TEST_F(ProcedureTest, AnEmptyImportFileSendsNothing)
{
    ASSERT_TRUE(writeFile(configurationFile("empty.laserconf"), QByteArray()));
    connectToPeer();
    auto head = listedHead(systemModel("1:DL*"), 1);
    DialogAnswerer answerer;
    const std::size_t before = requests().size();
    // Loading and renaming both begin with an import, so both have to stop at the empty file.
    for (const bool caption : {false, true}) {
        SCOPED_TRACE(caption ? "caption" : "load");
        const ConfigurationEntry entry = entryOf(*head, "file:empty", true);
        runAndWait(*head, [&] {
            // setCaption() returns true even here: its result says that the caption was accepted,
            // not that the change was carried out.
            if (caption)
                EXPECT_TRUE(head->setCaption(entry, QStringLiteral("x")));
            else
                head->load(entry, true);
        });
        ASSERT_FALSE(answerer.boxes.empty());
        EXPECT_EQ(answerer.boxes.back().title, QStringLiteral("Empty data?"));
    }
    EXPECT_EQ(answerer.titles(), (QStringList{"Empty data?", "Empty data?"}));
    // The load asked for keep, so this also shows that the persist steps are left out together
    // with the import.
    EXPECT_TRUE(requests(before).empty());
}

// The caption is checked before a procedure exists. A refusal therefore shows in three places: the
// return value, the warning box, and a sequence() that stays null.
TEST_F(ProcedureTest, ACaptionWithCharactersOutsideTheRuleIsRefused)
{
    connectToPeer();
    auto head = listedHead(systemModel("1:DL*"), 1);
    DialogAnswerer answerer;
    const std::size_t before = requests().size();
    // One caption for each way to break the rule: a full stop, a letter outside ASCII, and 51
    // allowed characters where 50 are the limit.
    for (const QString &caption : {QStringLiteral("v1.2"), QStringLiteral("M\u00fcller"), QString(51, 'a')}) {
        SCOPED_TRACE(caption.toStdString());
        EXPECT_FALSE(head->setCaption(entryOf(*head, "held", false), caption));
        ASSERT_FALSE(answerer.boxes.empty());
        EXPECT_EQ(answerer.boxes.back().title, QStringLiteral("Error"));
        EXPECT_EQ(answerer.boxes.back().text, QStringLiteral("Invalid characters in caption"));
        EXPECT_EQ(answerer.boxes.back().icon, QMessageBox::Warning);
        EXPECT_EQ(head->sequence(), nullptr);
    }
    // No procedure runs that could be waited for. The round trip gives a wrongly sent request the
    // time to arrive before the test claims that there was none.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(requests(before).empty());
}

TEST_F(ProcedureTest, AFailedStepStopsTheProcedureWithoutMessageOrRefresh)
{
    connectToPeer();
    auto head = listedHead(systemModel("1:DL*"), 1);
    // The final 1 limits the error to a single reply; a later retrieve would be answered normally
    // again.
    peer->script(Verb::Exec, "laser1:config:retrieve", Reply::error(-5, "busy"), 1);
    DialogAnswerer answerer;
    // The spy is attached after the first listing, so it counts only what the procedure causes. A
    // count of zero means that the list was not touched again.
    QSignalSpy changes(head.get(), &LaserHeadConfigurator::beginChange);
    const std::size_t before = requests().size();
    runAndWait(*head, [&] { head->save(entryOf(*head, "held", false), QStringLiteral("x"), true); });
    // The error came with the first step, so neither the caption nor the save nor a persist step
    // may follow, although keep is true.
    EXPECT_EQ(requests(before), Requests{"laser1:config:retrieve"});
    EXPECT_TRUE(answerer.boxes.empty());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(ProcedureTest, AConfigurationTheControllerListsIsNeverTakenForALocalFile)
{
    // The controller lists an identifier that looks like a file outside the
    // configuration directory, and such a file exists.
    const QString outside = folder.filePath(QStringLiteral("outside.laserconf"));
    const QByteArray outsideBytes = exportText("DL pro 0815", "2030", "outside");
    ASSERT_TRUE(writeFile(outside, outsideBytes));
    // Rewriting the file with the same bytes would escape a comparison of the contents, so the
    // time of the last change is compared too.
    const QDateTime modified = QFileInfo(outside).lastModified();
    // This replaces the listing from SetUp(). Taken as a path, the identifier would lead out of
    // the configuration directory to the file written above.
    peer->setCommandOutput("laser1:config:list", {"file:../outside;DL pro 0815;2030;x"});
    connectToPeer();
    // listedHead() cannot be used here: it waits for "held", which the controller no longer lists.
    auto head = configurator(systemModel("1:DL*"), 1);
    refreshAndWait(*head, QStringLiteral("file:../outside"));
    const ConfigurationEntry listed = entryOf(*head, "file:../outside", false);
    // What counts is where the entry came from, not the "file:" at the start of its identifier.
    EXPECT_FALSE(listed.isFile());

    DialogAnswerer answerer;
    const std::size_t before = requests().size();
    const std::size_t executionsBefore = peer->executions().size();
    // The procedures run one after another, each to its end, so their requests join into one list
    // without mixing.
    runAndWait(*head, [&] { head->load(listed, false); });
    runAndWait(*head, [&] { head->save(listed, QStringLiteral("Saved"), false); });
    runAndWait(*head, [&] { EXPECT_TRUE(head->setCaption(listed, QStringLiteral("Renamed"))); });

    // All three take the controller's route, with load and save. An import or export in this list
    // would mean that the entry was taken for a file.
    EXPECT_EQ(requests(before),
              (Requests{"laser1:config:load", "laser1:config:apply", "laser1:config:retrieve",
                        "set laser1:config:caption \"Saved\"", "laser1:config:save", "laser1:config:load",
                        "set laser1:config:caption \"Renamed\"", "laser1:config:save"}));
    for (std::size_t i = executionsBefore; i < peer->executions().size(); ++i) {
        const testpeer::Execution execution = peer->executions()[i];
        // These three commands take no identifier. Every other execution must carry it exactly as
        // listed, dots and slash included.
        if (execution.path != "laser1:config:list" && execution.path != "laser1:config:apply"
            && execution.path != "laser1:config:retrieve") {
            EXPECT_EQ(execution.arguments, "\"file:../outside\"") << execution.path;
        }
    }
    EXPECT_EQ(answerer.count("Finished"), 3);
    EXPECT_EQ(answerer.fileDialogs, 0);
    EXPECT_EQ(readFile(outside), outsideBytes);
    EXPECT_EQ(QFileInfo(outside).lastModified(), modified);
    // The folder holds the same two files as before, so nothing was written next to them either.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              (QStringList{"main.ini", "outside.laserconf"}));
}

// Each unit is applied, or retrieved and stored, only if the head's type and options include it.
// The same order of units holds for both procedures.
TEST_F(FactoryProcedureTest, FactoryUnitsFollowTheHeadsOptions)
{
    struct Case
    {
        const char *name;
        const char *model;
        Requests apply;
        Requests retrieveAndStore;
    };
    // All retrieves come before the first store. The units dl and amp are stored twice, the others
    // once: "1:DL*-SHG" gives two retrieves, then dl, dl and shg. A star marks the types with a
    // unit of their own, so plain DL and TA add none, and Wyn retrieves with "retrieve" where the
    // others use "retrieve-now".
    const std::vector<Case> cases = {
        {"DL* with SHG", "1:DL*-SHG",
         {"laser1:dl:factory-settings:apply", "laser1:nlo:shg:factory-settings:apply"},
         {"laser1:dl:factory-settings:retrieve-now", "laser1:nlo:shg:factory-settings:retrieve-now",
          "laser1:dl:store", "laser1:dl:store", "laser1:nlo:shg:store"}},
        {"Wyn", "1:WYN",
         {"laser1:dl:factory-settings:apply", "laser1:wyn:factory-settings:apply"},
         {"laser1:dl:factory-settings:retrieve-now", "laser1:wyn:factory-settings:retrieve", "laser1:dl:store",
          "laser1:dl:store", "laser1:wyn:store"}},
        // An FHG stage comes with its SHG stage.
        {"DFB* with TA*, FHG and the high-finesse cavity", "1:DFB*-TA*-FHG-hfc",
         {"laser1:dl:factory-settings:apply", "laser1:amp:factory-settings:apply",
          "laser1:nlo:shg:factory-settings:apply", "laser1:nlo:fhg:factory-settings:apply",
          "laser1:hf-cavity:factory-settings:apply"},
         {"laser1:dl:factory-settings:retrieve-now", "laser1:amp:factory-settings:retrieve-now",
          "laser1:nlo:shg:factory-settings:retrieve-now", "laser1:nlo:fhg:factory-settings:retrieve-now",
          "laser1:hf-cavity:factory-settings:retrieve-now", "laser1:dl:store", "laser1:dl:store",
          "laser1:amp:store", "laser1:amp:store", "laser1:nlo:shg:store", "laser1:nlo:fhg:store",
          "laser1:hf-cavity:store"}},
        {"plain DL with OPO", "1:DL-OPO",
         {"laser1:nlo:opo:factory-settings:apply"},
         {"laser1:nlo:opo:factory-settings:retrieve-now", "laser1:nlo:opo:store"}},
        {"no factory unit", "1:DL-TA", {}, {}},
    };
    connectToPeer();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No refresh is needed, because the factory procedures take no entry from the list.
        auto head = configurator(systemModel(QString::fromLatin1(c.model)), 1);
        DialogAnswerer answerer;
        // Without this answer the box would be closed with its escape button, and nothing would be
        // stored.
        answerer.answers[QStringLiteral("Warranty affected")] = QMessageBox::Yes;

        std::size_t before = requests().size();
        runAndWait(*head, [&] { head->applyFactorySettings(); });
        EXPECT_EQ(requests(before), c.apply);
        // Applying asks nothing beforehand. A head without any factory unit sends no request and
        // yet ends with the same box.
        EXPECT_EQ(answerer.titles(), QStringList{"Finished"});
        EXPECT_EQ(answerer.boxes.back().text, FinishedPrefix + "'Apply Factory Settings'");

        before = requests().size();
        runAndWait(*head, [&] { head->retrieveAndStoreFactorySettings(); });
        EXPECT_EQ(requests(before), c.retrieveAndStore);
        // The answerer has kept the box of the first procedure, so the warning is the second box
        // and the end of this procedure the third.
        EXPECT_EQ(answerer.titles(), (QStringList{"Finished", "Warranty affected", "Finished"}));
        EXPECT_EQ(answerer.boxes[1].text,
                  QStringLiteral("Storing new factory settings may affect your warranty. Do you wish to "
                                 "proceed anyway?"));
        EXPECT_EQ(answerer.boxes[1].icon, QMessageBox::Warning);
        EXPECT_EQ(answerer.boxes.back().text, FinishedPrefix + "'Retrieve & Store Factory Settings'");
    }
}

TEST_F(FactoryProcedureTest, OnlyYesStoresNewFactorySettings)
{
    connectToPeer();
    auto head = configurator(systemModel("1:DL*-SHG"), 1);
    DialogAnswerer answerer;
    // The buttons can be looked up only while the box is open, so they are noted here for the
    // checks after it has closed.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    answerer.onBox = [&](const DialogAnswerer::Box &) {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        defaultButton = box->standardButton(box->defaultButton());
        escapeButton = box->standardButton(box->escapeButton());
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    };
    const std::size_t before = requests().size();
    head->retrieveAndStoreFactorySettings(); // answered with the escape button
    // The question is asked before a procedure is set up, so after a No there is none, and nothing
    // to wait for.
    EXPECT_EQ(head->sequence(), nullptr);
    answerer.answers[QStringLiteral("Warranty affected")] = QMessageBox::No;
    head->retrieveAndStoreFactorySettings();
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(answerer.titles(), (QStringList{"Warranty affected", "Warranty affected"}));
    // Enter and Escape both mean No, so storing takes a deliberate click on Yes.
    EXPECT_EQ(defaultButton, QMessageBox::No);
    EXPECT_EQ(escapeButton, QMessageBox::No);
    EXPECT_TRUE(requests(before).empty());
}

// A doubled store tolerates an error from its first attempt, while the second one decides whether
// the procedure goes on.
TEST_F(FactoryProcedureTest, TheFirstOfADoubledStoreMayFail)
{
    connectToPeer();
    auto head = configurator(systemModel("1:DL*-TA*"), 1);
    DialogAnswerer answerer;
    answerer.answers[QStringLiteral("Warranty affected")] = QMessageBox::Yes;
    // One error for each of the two doubled units, so both have their first store refused and
    // their second accepted.
    peer->script(Verb::Exec, "laser1:dl:store", Reply::error(-20, "not ready"), 1);
    peer->script(Verb::Exec, "laser1:amp:store", Reply::error(-20, "not ready"), 1);
    std::size_t before = requests().size();
    runAndWait(*head, [&] { head->retrieveAndStoreFactorySettings(); });
    // Two retrieves and two stores for each of dl and amp make six, so the refused stores did not
    // cut anything off.
    EXPECT_EQ(requests(before).size(), 6u);
    EXPECT_EQ(answerer.count("Finished"), 1);

    // The second one must succeed.
    peer->script(Verb::Exec, "laser1:dl:store", Reply::error(-20, "not ready"), 2);
    before = requests().size();
    runAndWait(*head, [&] { head->retrieveAndStoreFactorySettings(); });
    // The procedure ends at the second store of dl, before amp is stored at all, although amp has
    // already been retrieved.
    EXPECT_EQ(requests(before),
              (Requests{"laser1:dl:factory-settings:retrieve-now", "laser1:amp:factory-settings:retrieve-now",
                        "laser1:dl:store", "laser1:dl:store"}));
    // Still the one box from the first run: the failed run adds none.
    EXPECT_EQ(answerer.count("Finished"), 1);
}
