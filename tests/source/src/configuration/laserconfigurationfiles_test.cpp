// Laser configuration files: the non-recursive scan of a directory, the
// entries read from the files' descriptions, import and export with their
// message boxes and save-file dialog, and the caption rule.

#include <Configuration/configurationlist.h>
#include <Configuration/laserconfigurationfiles.h>

#include "testpeer/modaldialoghelper.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>

namespace {

using testpeer::ModalDialogHelper;

// Opening for writing empties an existing file. A short write counts as a failure, while an empty
// array writes nothing and succeeds, which the tests with empty files rely on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same as an empty one, so a test that cares about the
// difference has to check for the file itself.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The values go in as they are, so the caller decides on the quotes: "'2021'" writes date='2021'.
// The groups before and after the description make sure that a reader has to find the right one.
QByteArray exportText(const QByteArray &product, const QByteArray &date, const QByteArray &caption)
{
    return "[general]\nformat=3\n\n[description]\nproduct-name=" + product + "\ndate=" + date
           + "\ncaption=" + caption + "\n\n[laser1:dl:cc]\ncurrent-set=85.5\n";
}

// Answers the next message box, noting its title and text.
class BoxAnswer
{
public:
    // The handler writes into this object through the captured pointer, so the object has to stay
    // where it is until the box has been answered. It must be created before the call that opens
    // the box, because that call returns only after the box is closed.
    BoxAnswer()
        : m_helper(
            [this](QWidget *widget) {
                // The cast is correct because the filter passed below lets only message boxes
                // through.
                auto *box = static_cast<QMessageBox *>(widget);
                title = box->windowTitle();
                text = box->text();
                // Noted because the texts contain file names, and in a rich text a name such as
                // "missing <b>" would be taken for markup.
                plainText = box->textFormat() == Qt::PlainText;
                box->accept();
            },
            ModalDialogHelper::ofType<QMessageBox>())
    {
    }
    bool shown() const { return m_helper.done(); }

    QString title;
    QString text;
    bool plainText = false;

private:
    // Declared last, so it is built after the members its handler writes to and destroyed before
    // them.
    ModalDialogHelper m_helper;
};

// Each test gets its own fixture object and with it an empty temporary directory, which is removed
// at the end, so no file of one test can appear in another's scan.
class ConfigurationFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ConfigurationFilesTest, OnlyLaserconfFilesDirectlyInTheDirectoryAreListed)
{
    ASSERT_TRUE(writeFile(path("plain.laserconf"), exportText("'DL pro 0815'", "'2021-03-04'", "'Day one'")));
    ASSERT_TRUE(writeFile(path("my.conf.v2.laserconf"), exportText("DL pro 0815", "2020", "dots")));
    // The suffix has to be in lower case: this file and the next one hold a proper description and
    // must still be left out.
    ASSERT_TRUE(writeFile(path("upper.LASERCONF"), exportText("DL pro 0815", "2030", "no")));
    ASSERT_TRUE(writeFile(path("mixed.LaserConf"), exportText("DL pro 0815", "2030", "no")));
    ASSERT_TRUE(writeFile(path("notes.txt"), "text"));
    ASSERT_TRUE(writeFile(path("almost.laserconf.bak"), exportText("DL pro 0815", "2030", "no")));
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    ASSERT_TRUE(writeFile(path("sub/deeper.laserconf"), exportText("DL pro 0815", "2030", "no")));
    // A folder may carry the suffix too, so the name alone does not make an entry.
    ASSERT_TRUE(QDir(dir.path()).mkpath("folder.laserconf"));
    // A pipe would block whoever reads it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.laserconf")).constData(), 0600), 0);

    const QList<ConfigurationEntry> entries = scanConfigurationFiles(dir.path());
    // The map makes the checks independent of the order in which the scan returns the files.
    std::map<QString, ConfigurationEntry> byIdentifier;
    for (const ConfigurationEntry &entry : entries)
        byIdentifier[entry.identifier()] = entry;
    // Both sizes are needed: an entry listed twice would vanish in the map. They also have to hold
    // before at() is called, which throws for an unknown identifier.
    ASSERT_EQ(entries.size(), 2);
    ASSERT_EQ(byIdentifier.size(), 2u);

    const ConfigurationEntry &plain = byIdentifier.at("file:plain");
    // The identifier is "file:" and the name without ".laserconf". The single quotes around the
    // values in the file are gone.
    EXPECT_EQ(plain.fields(), (QStringList{"file:plain", "DL pro 0815", "2021-03-04", "Day one"}));
    EXPECT_TRUE(plain.isFile());
    EXPECT_EQ(plain.filePath(), QFileInfo(path("plain.laserconf")).absoluteFilePath());

    // Further dots stay in the identifier, and the entry leads back to its file.
    const ConfigurationEntry &dots = byIdentifier.at("file:my.conf.v2");
    EXPECT_EQ(dots.filePath(), QFileInfo(path("my.conf.v2.laserconf")).absoluteFilePath());
    // Reading the file again through the path stored in the entry gives an equal entry, so the
    // path is enough to find the way back.
    EXPECT_EQ(readConfigurationFileEntry(QFileInfo(dots.filePath())), dots);

    // The listing form holds the same entries, one line each.
    const QString listing = listConfigurationFiles(dir.path());
    EXPECT_EQ(listing.count(QLatin1Char('\n')), 2);
    EXPECT_TRUE(listing.contains(QStringLiteral("file:plain;DL pro 0815;2021-03-04;Day one\n")));
    EXPECT_TRUE(listing.contains(QStringLiteral("file:my.conf.v2;DL pro 0815;2020;dots\n")));
}

// The fields come in the order product, date, caption, whatever the file holds; a missing key
// leaves its field empty rather than moving the others up.
TEST_F(ConfigurationFilesTest, TheDescriptionIsReadAsText)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        QStringList fields; // after the identifier
    };
    // Single quotes vanish wherever they stand, so 'DL 'pro'' becomes DL pro, while double quotes
    // remain. A semicolon separates fields even inside a value: "A;B" fills two of them, and the
    // entry has five fields with its identifier instead of four. Bytes that are not valid UTF-8,
    // such as the lone 0xfc, are read as Latin-1.
    const std::vector<Case> cases = {
        {"quotes removed everywhere", exportText("'DL 'pro''", "'2021'", "it's"), {"DL pro", "2021", "its"}},
        {"no description", "[general]\nformat=3\n", {"", "", ""}},
        {"missing caption", "[description]\nproduct-name=P\ndate=D\n", {"P", "D", ""}},
        {"not an INI text", QByteArray("\x00\x01\xff garbage", 11), {"", "", ""}},
        {"a separator inside a value splits it", exportText("\"A;B\"", "2021", "c"), {"\"A", "B\"", "2021", "c"}},
        {"a comma stays in the value", exportText("'DL pro, 0815'", "2021", "c"), {"DL pro, 0815", "2021", "c"}},
        {"UTF-8 text", exportText("'DL pro \xc2\xb5'", "2021", "c"), {QString::fromUtf8("DL pro \xc2\xb5"), "2021", "c"}},
        {"Latin-1 text", exportText("'M\xfcller \xb5'", "2021", "c"), {QString::fromUtf8("M\xc3\xbcller \xc2\xb5"), "2021", "c"}},
        {"blanks around the equals sign and the value",
         "[description]\nproduct-name =  'P' \t\r\ndate\t= D\r\ncaption=\n", {"P", "D", ""}},
        {"the last line of a key counts, comments and other groups do not",
         "[description]\ncaption=first\n; caption=comment\n# date=comment\n[other]\ndate=other\n"
         "[description]\ncaption=second\n",
         {"", "", "second"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One name for all cases keeps the identifier at "file:case", so only the contents differ
        // between them.
        const QString file = path("case.laserconf");
        QFile::remove(file);
        ASSERT_TRUE(writeFile(file, c.content));
        const ConfigurationEntry entry = readConfigurationFileEntry(QFileInfo(file));
        EXPECT_EQ(entry.fields(), QStringList{"file:case"} + c.fields);
        EXPECT_TRUE(entry.isFile());
    }
}

// What the controller's export writes into the description comes back byte
// for byte: an INI reader would split a value at its commas and join the
// parts with ", ", end it at a ";", read its quotes and escapes, and decode
// Latin-1 bytes as broken UTF-8.
TEST_F(ConfigurationFilesTest, DescriptionsComeBackAsTheyWereWritten)
{
    // The texts hold no single quotes, since those are removed on reading, and only characters
    // that Latin-1 knows, since toLatin1() could not keep any others.
    const QStringList texts = {
        QStringLiteral("a,b"),
        QStringLiteral("DL pro,  0815 , x,"),
        QStringLiteral("DL \"pro\" 0815"),
        QStringLiteral("\"quoted, with comma\""),
        QStringLiteral("x;y"),
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("\ttab\t"),
        QStringLiteral("back\\slash \\x41 \\n"),
        QStringLiteral("@Variant(x) = y"),
        QString::fromUtf8("M\xc3\xbcller-L\xc3\xbc\xc3\x9f \xc3\xa9\xc3\xa0 \xc2\xb5m \xc3\xbf"),
    };
    for (const bool latin1 : {false, true}) {
        for (const QString &text : texts) {
            SCOPED_TRACE(text.toStdString() + (latin1 ? " (Latin-1)" : " (UTF-8)"));
            const QByteArray bytes = latin1 ? text.toLatin1() : text.toUtf8();
            const QString file = path("round.laserconf");
            QFile::remove(file);
            // The surrounding quotes keep blanks and tabs at the ends of a value, which would be
            // trimmed without them. The date gets " 2021" added, so it cannot be mistaken for one
            // of the other two fields.
            ASSERT_TRUE(writeFile(file, exportText("'" + bytes + "'", "'" + bytes + " 2021'", "'" + bytes + "'")));
            const ConfigurationEntry entry = readConfigurationFileEntry(QFileInfo(file));
            // The fields joined again: a ";" of a value has split it.
            EXPECT_EQ(entry.fields().join(QLatin1Char(';')), QStringLiteral("file:round;%1;%1 2021;%1").arg(text));
        }
    }
}

// The product in the file is quoted and the wanted one is not, so the entry can match only because
// reading removes the quotes. The controller's entry matches as well but has the earlier date,
// 2021 against 2022.
TEST_F(ConfigurationFilesTest, AFileOfTheProductWithAQuotedNameCanBecomeCurrent)
{
    ASSERT_TRUE(writeFile(path("quoted.laserconf"), exportText("'DL pro 0815'", "'2022'", "'x'")));
    ConfigurationList list;
    list.addFromListing(QStringLiteral("held;DL pro 0815;2021;y\n"), QStringLiteral("DL pro 0815"), false);
    list.addEntries(scanConfigurationFiles(dir.path()), QStringLiteral("DL pro 0815"), false);
    // current() returns a pointer that may be null, so this has to hold before it is used.
    ASSERT_NE(list.current(), nullptr);
    EXPECT_EQ(list.current()->identifier(), QStringLiteral("file:quoted"));
    EXPECT_EQ(list.current()->filePath(), QFileInfo(path("quoted.laserconf")).absoluteFilePath());
}

TEST_F(ConfigurationFilesTest, ScanningNoDirectoryOrAMissingOneListsNothing)
{
    // QDir takes an empty path for the working directory, so this makes sure that no files from
    // there are listed. The last line covers a directory that exists but is empty.
    EXPECT_TRUE(scanConfigurationFiles(QString()).isEmpty());
    EXPECT_TRUE(listConfigurationFiles(path("missing")).isEmpty());
    EXPECT_TRUE(listConfigurationFiles(dir.path()).isEmpty());
}

TEST_F(ConfigurationFilesTest, ImportReadsTheFileOrSaysWhyNot)
{
    // The explicit length keeps the zero byte: it, the 0xff, the blank and "tail" make 7 bytes.
    const QByteArray bytes = exportText("P", "D", "C") + QByteArray("\0\xff tail", 7);
    ASSERT_TRUE(writeFile(path("good.laserconf"), bytes));
    ASSERT_TRUE(writeFile(path("empty.laserconf"), QByteArray()));
    struct Case
    {
        const char *name;
        QString file;
        QByteArray result; // null: nothing to import
        QString title;     // of the box; empty: none
        QString text;
    };
    // A path that cannot be opened and a file without contents give different boxes, but both
    // return a null array, by which the caller knows that there is nothing to import.
    const std::vector<Case> cases = {
        {"readable", path("good.laserconf"), bytes, QString(), QString()},
        {"missing", path("missing <b>.laserconf"), QByteArray(), "File error",
         QStringLiteral("Failed to open file '%1' for reading").arg(path("missing <b>.laserconf"))},
        {"a folder", dir.path(), QByteArray(), "File error",
         QStringLiteral("Failed to open file '%1' for reading").arg(dir.path())},
        {"empty", path("empty.laserconf"), QByteArray(), "Empty data?",
         "The file seems to be empty (or could for some reason not be read), and will not be imported!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new one for each case, ready before the call, because readImportFile() does not return
        // until its box is closed.
        BoxAnswer box;
        const QByteArray result = readImportFile(c.file);
        EXPECT_EQ(result, c.result);
        // An empty and a null array compare as equal, so the check above cannot tell them apart.
        EXPECT_EQ(result.isNull(), c.result.isNull());
        EXPECT_EQ(box.shown(), !c.title.isEmpty());
        if (!c.title.isEmpty()) {
            EXPECT_EQ(box.title, c.title);
            EXPECT_EQ(box.text, c.text);
            EXPECT_TRUE(box.plainText);
        }
    }
}

TEST_F(ConfigurationFilesTest, ExportWritesTheOutputUnchangedAndImportReadsItBack)
{
    const QByteArray output = exportText("'DL pro 0815'", "'2021-03-04'", "'Round trip'") + QByteArray("\0\x01", 2);
    const QString file = path("round.laserconf");
    BoxAnswer box;
    // With a path given, the caption and the directory have no effect and no dialog opens.
    ASSERT_TRUE(writeExportFile({file, QStringLiteral("ignored"), dir.path()}, output));
    EXPECT_FALSE(box.shown());
    EXPECT_EQ(readFile(file), output);

    EXPECT_EQ(readImportFile(file), output);
    EXPECT_EQ(readConfigurationFileEntry(QFileInfo(file)).fields(),
              (QStringList{"file:round", "DL pro 0815", "2021-03-04", "Round trip"}));

    // Writing again replaces the contents.
    ASSERT_TRUE(writeExportFile({file, QString(), QString()}, QByteArray("short")));
    // Nothing of the longer first contents may remain behind the five new bytes.
    EXPECT_EQ(readFile(file), QByteArray("short"));
}

// Two ways to fail, a folder that does not exist and a folder in the file's place. Each one
// returns false and shows a box.
TEST_F(ConfigurationFilesTest, AnExportThatCannotBeWrittenSaysSoAndKeepsTheOldFile)
{
    const QString unreachable = path("no/such/folder/x.laserconf");
    BoxAnswer box;
    EXPECT_FALSE(writeExportFile({unreachable, QString(), QString()}, QByteArray("data")));
    ASSERT_TRUE(box.shown());
    EXPECT_EQ(box.title, QStringLiteral("File error"));
    EXPECT_EQ(box.text, QStringLiteral("Failed to open file '%1' for writing").arg(unreachable));
    // The missing folders are not created on the way.
    EXPECT_FALSE(QFile::exists(unreachable));

    // A folder where the file should be: nothing is replaced.
    ASSERT_TRUE(QDir(dir.path()).mkpath("taken.laserconf"));
    // The first helper has already answered its box, so the second export needs its own.
    BoxAnswer second;
    EXPECT_FALSE(writeExportFile({path("taken.laserconf"), QString(), QString()}, QByteArray("data")));
    EXPECT_TRUE(second.shown());
    EXPECT_TRUE(QFileInfo(path("taken.laserconf")).isDir());
}

TEST_F(ConfigurationFilesTest, WithoutAPathTheUserPicksTheFileToExportTo)
{
    struct Case
    {
        const char *name;
        bool accept;
    };
    for (const Case &c : std::vector<Case>{{"accepted", true}, {"cancelled", false}}) {
        SCOPED_TRACE(c.name);
        // Different from the proposed name, so the checks can tell which of the two was written.
        const QString chosen = path(QStringLiteral("chosen-%1.laserconf").arg(c.name));
        QString title;
        QStringList proposed;
        QStringList filters;
        // Installed before the export is started, because the dialog blocks that call until it is
        // answered.
        ModalDialogHelper answer(
            [&](QWidget *widget) {
                auto *dialog = static_cast<QFileDialog *>(widget);
                title = dialog->windowTitle();
                // Read before selectFile() below replaces the proposal with the chosen name.
                proposed = dialog->selectedFiles();
                filters = dialog->nameFilters();
                if (c.accept) {
                    dialog->selectFile(chosen);
                    static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept() checks the name
                } else {
                    dialog->reject();
                }
            },
            ModalDialogHelper::ofType<QFileDialog>());

        // An empty path is what makes the function ask. The caption and the directory form the
        // proposal, here "My caption.laserconf" in the temporary directory.
        const bool written = writeExportFile({QString(), QStringLiteral("My caption"), dir.path()},
                                             QByteArray("exported"));
        ASSERT_TRUE(answer.done());
        EXPECT_EQ(title, QStringLiteral("Export Configuration"));
        EXPECT_EQ(filters, QStringList{"Laser Configuration (*.laserconf)"});
        ASSERT_EQ(proposed.size(), 1);
        EXPECT_EQ(QFileInfo(proposed[0]).absoluteFilePath(),
                  QFileInfo(path("My caption.laserconf")).absoluteFilePath());
        // Cancelling is reported as false, just like a failed write, and leaves no file.
        EXPECT_EQ(written, c.accept);
        EXPECT_EQ(QFile::exists(chosen), c.accept);
        if (c.accept) {
            EXPECT_EQ(readFile(chosen), QByteArray("exported"));
        }
        // The proposed name is only a suggestion, so no file with it may appear in either case.
        EXPECT_FALSE(QFile::exists(path("My caption.laserconf")));
    }
}

// Letters, digits, minus, underscore and blank of ASCII are allowed, up to 50 of them, and an
// empty caption is valid.
TEST(CaptionRule, CaptionsAreCheckedOnTheirUtf8Bytes)
{
    struct Case
    {
        const char *name;
        std::string caption;
        bool valid;
    };
    // The 25 two-byte characters make exactly 50 bytes, so it is their bytes and not the length
    // that rule them out. The NUL case passes its length 3, since the string would otherwise end
    // after the "a" and be valid.
    const std::vector<Case> cases = {
        {"empty", "", true},
        {"letters digits minus underscore blank", "Ab-9_ z", true},
        {"every allowed character",
         "abcdefghijklmnopqrstuvwxyz", true},
        {"upper case and digits", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_ ", true},
        {"50 allowed characters", std::string(50, 'a'), true},
        {"51 allowed characters", std::string(51, 'a'), false},
        {"full stop", "v1.2", false},
        {"semicolon (the listing separator)", "a;b", false},
        {"quote", "it's", false},
        {"slash", "a/b", false},
        {"tab", "a\tb", false},
        {"line feed", "a\nb", false},
        {"NUL byte", std::string("a\0b", 3), false},
        {"umlaut (two UTF-8 bytes)", "M\xc3\xbcller", false},
        {"Latin-1 byte", "M\xfcller", false},
        {"25 two-byte characters (50 bytes)", [] {
             std::string s;
             for (int i = 0; i < 25; ++i)
                 s += "\xc3\xa9";
             return s;
         }(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidCaption(c.caption), c.valid);
    }
    // A caption as the user types it, through its UTF-8 bytes.
    EXPECT_FALSE(isValidCaption(QStringLiteral("Stra\u00dfe").toStdString()));
    // The same name with "ss" is accepted, so in the line above it was the two bytes of the sharp
    // s that failed.
    EXPECT_TRUE(isValidCaption(QStringLiteral("Strasse 1").toStdString()));
}
