// Configuration files written by another tool (Python's configparser: blanks
// around "=", quoted values, names with further dots, an ending in other
// letter case, files without description) list as the controller's files do,
// and captions follow the rule written as a regular expression here.

#include <Configuration/configurationlist.h>
#include <Configuration/laserconfigurationfiles.h>

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the writer script into the folder; false (with a failure) when it fails.
bool writeWithConfigparser(const QString &folder)
{
    QProcess script;
    script.start(QStringLiteral(CONFIGURATION_PYTHON),
                 {QStringLiteral(CONFIGURATION_WRITER_SCRIPT), folder});
    if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit
        || script.exitCode() != 0) {
        ADD_FAILURE() << "the configparser script failed: " << script.errorString().toStdString() << "\n"
                      << script.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

QSet<QString> linesOf(const QString &listing)
{
    const QStringList lines = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QSet<QString>(lines.begin(), lines.end());
}

} // namespace

TEST(ConfigparserFiles, ListAsTheControllersFilesDo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeWithConfigparser(dir.path()));

    const QString listing = listConfigurationFiles(dir.path());
    // Every line ends with a line feed; the file in other letter case is not listed.
    EXPECT_TRUE(listing.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(listing.count(QLatin1Char('\n')), 4);
    EXPECT_EQ(linesOf(listing), (QSet<QString>{
                                    "file:quoted;DL pro 0815;2021-03-04 10:11:12;Day one",
                                    "file:my.conf.v2;DL pro 0815;2020-01-01;dots",
                                    "file:nogroup;;;",
                                    "file:partial;;2019-12-31;",
                                }));

    // The quoted product name matches the head's product: the newer file is current.
    ConfigurationList list;
    list.addEntries(scanConfigurationFiles(dir.path()), QStringLiteral("DL pro 0815"), true);
    ASSERT_EQ(list.size(), 2);
    ASSERT_NE(list.current(), nullptr);
    EXPECT_EQ(list.current()->identifier(), QStringLiteral("file:quoted"));
    EXPECT_EQ(list.current()->filePath(), QDir(dir.path()).absoluteFilePath("quoted.laserconf"));
    // The identifier with further dots leads back to its own file.
    for (const ConfigurationEntry *entry : list.entries()) {
        if (entry->identifier() == QStringLiteral("file:my.conf.v2")) {
            EXPECT_EQ(entry->filePath(), QDir(dir.path()).absoluteFilePath("my.conf.v2.laserconf"));
        }
    }
}

TEST(CaptionRule, AgreesWithTheRegularExpressionOnUtf8Bytes)
{
    // At most 50 bytes of letters A to Z (either case), digits, minus,
    // underscore and blank; matched byte by byte.
    const QRegularExpression rule(QStringLiteral("\\A[A-Za-z0-9_ -]{0,50}\\z"));
    ASSERT_TRUE(rule.isValid());
    const std::vector<std::string> captions = {
        "",
        std::string(50, 'x'),
        std::string(51, 'x'),
        std::string(49, 'x') + ".",
        ".",
        "\xc3\xa4",                 // ä
        "Caption \xc3\xa4",
        std::string(48, 'a') + "\xc3\xa4", // 50 bytes, one of them no letter
        "Day one",
        "Day-one_2 ",
        "tab\there",
        "line\nfeed",
        std::string("nul\0byte", 8),
        "semi;colon",
        "quote'",
        "\"double\"",
        "slash/",
        "back\\slash",
        "plus+",
        "\xff",
    };
    for (const std::string &caption : captions) {
        SCOPED_TRACE(caption);
        const QString bytes = QString::fromLatin1(caption.data(), static_cast<int>(caption.size()));
        EXPECT_EQ(isValidCaption(caption), rule.match(bytes).hasMatch());
    }
    // The cases the rule is about, spelled out.
    EXPECT_TRUE(isValidCaption(std::string(50, 'x')));
    EXPECT_FALSE(isValidCaption(std::string(51, 'x')));
    EXPECT_FALSE(isValidCaption("."));
    EXPECT_FALSE(isValidCaption(QStringLiteral("\u00e4").toStdString()));
    EXPECT_TRUE(isValidCaption(""));
}
