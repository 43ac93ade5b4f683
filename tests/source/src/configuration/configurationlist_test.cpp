// Configuration entries and lists: listing lines split with empty parts kept,
// field access, the rule for the current entry, the product filter, and the
// origin of entries (a name the controller lists is never a file).

#include <Configuration/configurationentry.h>
#include <Configuration/configurationlist.h>

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Returns the identifiers in list order, so one comparison with a literal list checks the order,
// the number of entries and what the filter dropped.
QStringList fieldsOf(const ConfigurationList &list)
{
    QStringList identifiers;
    for (const ConfigurationEntry *entry : list.entries())
        identifiers.append(entry->identifier());
    return identifiers;
}

QString currentIdentifier(const ConfigurationList &list)
{
    return list.current() ? list.current()->identifier() : QStringLiteral("<none>");
}

} // namespace

TEST(ConfigurationEntry, ListingLinesSplitAtSemicolonsWithEmptyPartsKept)
{
    struct Case
    {
        const char *line;
        QStringList fields;
    };
    // Each semicolon separates two fields, even when nothing lies between them: "conf2;;;" has
    // three and gives four fields, the last three empty. An empty line still gives one empty
    // field, not an empty list, and fields past the fourth are kept here.
    const std::vector<Case> cases = {
        {"conf1;DL pro 0815;2021-03-04;Caption one",
         {"conf1", "DL pro 0815", "2021-03-04", "Caption one"}},
        {"conf2;;;", {"conf2", "", "", ""}},
        {";DL pro;;x", {"", "DL pro", "", "x"}},
        {"no-separator", {"no-separator"}},
        {"a;b;c;d;extra;more", {"a", "b", "c", "d", "extra", "more"}},
        {"", {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const ConfigurationEntry entry = ConfigurationEntry::fromListingLine(QString::fromUtf8(c.line));
        EXPECT_EQ(entry.fields(), c.fields);
        EXPECT_EQ(entry.origin(), ConfigurationEntry::Origin::Controller);
        EXPECT_FALSE(entry.isFile());
        EXPECT_TRUE(entry.filePath().isEmpty());
    }
}

TEST(ConfigurationEntry, FieldsOutsideTheEntryReadEmpty)
{
    // With one field, index 0 is the last valid one. Index 1 lies just past the end, 3 well past
    // it and -1 before the start. All of these give an empty string, so callers can ask for a
    // column without checking the length first.
    const QStringList entry{"only"};
    EXPECT_EQ(entryField(entry, 0), QStringLiteral("only"));
    EXPECT_TRUE(entryField(entry, 1).isEmpty());
    EXPECT_TRUE(entryField(entry, 3).isEmpty());
    EXPECT_TRUE(entryField(entry, -1).isEmpty());
    EXPECT_TRUE(entryField(QStringList(), 0).isEmpty());
    EXPECT_EQ(ConfigurationEntry::fromListingLine(QStringLiteral("a;b;c;d;e")).field(4), QStringLiteral("e"));
}

TEST(ConfigurationEntry, AListingLineHoldsTheFirstFourFields)
{
    // The written form has a fixed shape of four columns, three semicolons and a newline. Longer
    // input loses its fifth and later fields, and shorter input is padded: {"a"} becomes "a;;;\n".
    EXPECT_EQ(toListingLine({"a", "b", "c", "d", "e", "f"}), QStringLiteral("a;b;c;d\n"));
    EXPECT_EQ(toListingLine({"a"}), QStringLiteral("a;;;\n"));
    EXPECT_EQ(toListingLine({}), QStringLiteral(";;;\n"));
    // A line read back gives the same four fields.
    const QStringList fields{"file:x", "DL pro", "2020", ""};
    QString line = toListingLine(fields);
    // The newline ends the line and is not part of a field, so it is removed before parsing. What
    // remains is "file:x;DL pro;2020;", whose final semicolon brings the empty fourth field back.
    line.chop(1);
    EXPECT_EQ(ConfigurationEntry::fromListingLine(line).fields(), fields);
}

TEST(ConfigurationList, TheNewestEntryOfTheProductIsCurrentAndTheFilterDropsOthers)
{
    // Four lines, one of them empty: two of the laser head's product and one
    // of another product.
    const QString listing = QStringLiteral(
        "old;DL pro 0815;2020-01-01;first\n"
        "\n"
        "new;DL pro 0815;2021-01-01;second\n"
        "foreign;TA pro 4711;2022-01-01;third\n");
    struct Case
    {
        const char *name;
        bool onlyThisProduct;
        QStringList identifiers;
    };
    // The foreign entry has the newest date, 2022, yet "new" from 2021 is current in both cases.
    // The filter decides which entries are kept, while the current entry must match the product
    // either way. The empty line adds no entry in either case.
    const std::vector<Case> cases = {
        {"filter off", false, {"old", "new", "foreign"}},
        {"filter on", true, {"old", "new"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConfigurationList list;
        list.addFromListing(listing, QStringLiteral("DL pro 0815"), c.onlyThisProduct);
        EXPECT_EQ(fieldsOf(list), c.identifiers);
        EXPECT_EQ(currentIdentifier(list), QStringLiteral("new"));
    }
}

TEST(ConfigurationList, TheCurrentEntryRule)
{
    struct Case
    {
        const char *name;
        // All listings of a case go into the same list, so the current entry left by one is what
        // the next has to beat.
        std::vector<QString> listings; // added one after another
        QString productName;
        QString current;
    };
    // An entry takes over if its product matches exactly and its date is strictly greater as text.
    // "P " with a trailing space is therefore another product, and "10.1.2021" does not replace
    // "9.1.2021" because '1' sorts before '9'. Text order agrees with time order for dates written
    // year first.
    const std::vector<Case> cases = {
        {"same date: the first stays", {"a;P;2021;x\nb;P;2021;y\n"}, "P", "a"},
        {"older later: the first stays", {"a;P;2021;x\nb;P;2020;y\n"}, "P", "a"},
        {"product compared case-sensitively", {"a;p;2021;x\nb;P ;2022;y\n"}, "P", "<none>"},
        {"a line without separator never matches a product", {"lonely\n"}, "P", "<none>"},
        {"a later listing replaces the current one", {"a;P;2021;x\n", "b;P;2022;y\n"}, "P", "b"},
        {"a later older listing does not", {"a;P;2021;x\n", "b;P;2019;y\n"}, "P", "a"},
        {"dates compared as plain strings", {"a;P;9.1.2021;x\nb;P;10.1.2021;y\n"}, "P", "a"},
        {"an entry without date can be current", {"a;P\n"}, "P", "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConfigurationList list;
        for (const QString &listing : c.listings)
            list.addFromListing(listing, c.productName, false);
        EXPECT_EQ(currentIdentifier(list), c.current);
    }
}

TEST(ConfigurationList, ClearDeletesEveryEntryAndTheCurrentOne)
{
    ConfigurationList list;
    list.addFromListing(QStringLiteral("a;P;2021;x\nb;Q;2022;y\n"), QStringLiteral("P"), false);
    ASSERT_EQ(list.size(), 2);
    ASSERT_NE(list.current(), nullptr);
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(list.entries().isEmpty());
    EXPECT_EQ(list.current(), nullptr);
    // The rule starts afresh: an older entry can be current again.
    list.addFromListing(QStringLiteral("c;P;2000;z\n"), QStringLiteral("P"), false);
    // The date 2000 is older than the 2021 of the cleared entry "a". It can win because no date is
    // remembered across clear().
    EXPECT_EQ(currentIdentifier(list), QStringLiteral("c"));
}

TEST(ConfigurationList, ANameTheControllerListsIsNeverAFile)
{
    // Identifiers come from the controller's reply; some look like files.
    ConfigurationList list;
    list.addFromListing(QStringLiteral("file:/etc/passwd;P;2021;x\n"
                                       "file:../../home/user/.ssh/id;P;2020;y\n"
                                       "file:;P;2019;z\n"),
                        QStringLiteral("P"), false);
    ASSERT_EQ(list.size(), 3);
    // The origin is set by the way an entry was added, not by its text. A "file:" prefix in a
    // reply must not yield a path, or a controller could point the program at local files.
    for (const ConfigurationEntry *entry : list.entries()) {
        SCOPED_TRACE(entry->identifier().toStdString());
        EXPECT_EQ(entry->origin(), ConfigurationEntry::Origin::Controller);
        EXPECT_FALSE(entry->isFile());
        EXPECT_TRUE(entry->filePath().isEmpty());
    }
    // The identifier still goes back to the controller as it was listed.
    EXPECT_EQ(list.entries()[0]->identifier(), QStringLiteral("file:/etc/passwd"));
    // All three products match, and the first entry has the newest date, 2021, so the later ones
    // from 2020 and 2019 do not replace it.
    EXPECT_EQ(currentIdentifier(list), QStringLiteral("file:/etc/passwd"));
}

TEST(ConfigurationList, EntriesOfFilesFollowTheSameRulesAndKeepTheirPaths)
{
    ConfigurationList list;
    list.addFromListing(QStringLiteral("held;P;2021;x\n"), QStringLiteral("P"), true);
    // The filter drops "file:other" although its date, 2023, is the newest. "file:newer" from 2022
    // then beats "held" from 2021, so the date rule works across both origins.
    list.addEntries({ConfigurationEntry::fromFile({"file:newer", "P", "2022", "c"}, "/data/newer.laserconf"),
                     ConfigurationEntry::fromFile({"file:other", "Q", "2023", "d"}, "/data/other.laserconf")},
                    QStringLiteral("P"), true);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(currentIdentifier(list), QStringLiteral("file:newer"));
    EXPECT_TRUE(list.current()->isFile());
    EXPECT_EQ(list.current()->filePath(), QStringLiteral("/data/newer.laserconf"));
    // Entries added later follow those already there, so index 0 is still the controller's entry,
    // and it has not become a file by sharing the list with one.
    EXPECT_FALSE(list.entries()[0]->isFile());
}
