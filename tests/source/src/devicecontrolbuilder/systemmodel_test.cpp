// The system-model interpreter: option bits, capabilities, controller modules
// and unit numbers, conflicts and the warning records, comparisons.

#include "melixtest/logcapture.h"

#include <DeviceControlBuilder/systemmodel.h>

#include <QVariant>

#include <gtest/gtest.h>

#include <vector>

namespace {

using melixtest::LogCapture;

// The fittings map is keyed by system number, and only a true value under key 0 switches the
// Orvalin fitting on.
const QMap<int, bool> noFittings;
const QMap<int, bool> orvalinOn{{0, true}};

// A head as the interpreter should see it, in bit masks. DL is 0x1, TA is 0x20, and a star adds
// 0x2 to a master laser or 0x40 to an amplifier, so "DL*-TA*" gives 0x63.
struct LaserExpectation
{
    uint number;
    uint flags;
    // A diode master laser gives 0x1. DPSS gives 0x4 at user level 0 and 0x8 at any other level
    // tried here.
    uint capabilities;
};

// One model text with everything that has to come out of it. Heads are listed by number, because
// that is the order in which the result is walked.
struct ModelCase
{
    const char *model;
    int userLevel;
    bool orvalin;
    std::vector<LaserExpectation> lasers;
    // The bits seen in the rows are 0x1 for PDH, 0x2 for the Orvalin fitting, 0x4 for ZORF, 0x8
    // for mZORF and 0x10 for PFD. A bit is set even if the unit number behind the word cannot be
    // read.
    uint controllerFlags;
    // ZORF and mZORF share this list in the order of the text. It stops after four entries and
    // keeps duplicates: 1, 2, 3, 1, 5 is offered as 1, 2, 3, 1.
    QList<int> zorfUnits; // as offered (capped)
    // At most two are offered, so PDH1-PDH2-PDH3 gives 1 and 2.
    QList<int> pdhUnits;
    // At most four are offered, so the fifth of PFD1 to PFD5 is dropped without a warning.
    QList<int> pfdUnits;
    // Holds unknown options, bad head numbers and double definitions. An unreadable unit number is
    // not a conflict and shows up among the warnings only.
    QStringList conflicts;
    // Every Warning record, in order (the conflicts and the unit-number warnings).
    QStringList warnings;
};

// Must match the interpreter's text exactly. An empty part is reported as well and leaves nothing
// between the quotes.
QString unknownLaserOption(const QString &part)
{
    return QStringLiteral("Laser model option '%1' unknown.").arg(part);
}

// The controller's counterpart. It also appears for head options such as DL when a bad number has
// sent their token to the controller.
QString unknownControllerOption(const QString &part)
{
    return QStringLiteral("Laser independent model option '%1' unknown.").arg(part);
}

// Built once on the first call and then shared. The rows use the two helpers above for their
// messages, so a change of wording needs one edit.
const std::vector<ModelCase> &modelCases()
{
    // Values are sums of bits: "1:DFB*x" gives 0xA, which is 0x8 for DFB and 0x2 for the star, and
    // "1:CBC" gives 0x800060, its own bit plus a starred amplifier. "4:DL 5:PDH1 0:PFD2" shows how
    // tokens compete: 5 is no head number, so PDH1 becomes the controller's text, but the later
    // "0:PFD2" replaces it and only 0x10 remains. A word that is replaced is never read and so
    // raises no conflict.
    static const std::vector<ModelCase> cases = {
        // Empty and blank strings.
        {"", 3, false, {}, 0x0, {}, {}, {}, {}, {}},
        {"", 3, true, {}, 0x2, {}, {}, {}, {}, {}},
        {"    ", 3, false, {}, 0x0, {}, {}, {}, {}, {}},
        // Token forms.
        {"DL-TA", 3, false, {{1, 0x21, 0x1}}, 0x0, {}, {}, {}, {}, {}},
        {":DL*-TA*", 3, false, {{1, 0x63, 0x1}}, 0x0, {}, {}, {}, {}, {}},
        {"0:ZORF1-PDH1 1:DL*-TA*", 3, false, {{1, 0x63, 0x1}}, 0x5, {1}, {1}, {}, {}, {}},
        {"  2:TA   1:DL  ", 3, false, {{1, 0x1, 0x1}, {2, 0x20, 0x0}}, 0x0, {}, {}, {}, {}, {}},
        {"01:DL", 3, false, {{1, 0x1, 0x1}}, 0x0, {}, {}, {}, {}, {}},
        // Everything behind the first colon is the option text.
        {"1:DL:x", 3, false, {{1, 0x1, 0x1}}, 0x0, {}, {}, {}, {}, {}},
        {"1:DL 1:TA", 3, false, {{1, 0x1, 0x1}}, 0x0, {}, {}, {},
         {"Multiple definitions of laser number '1'."},
         {"Multiple definitions of laser number '1'."}},
        // A leading colon and no colon both mean laser 1.
        {":TA DL", 3, false, {{1, 0x20, 0x0}}, 0x0, {}, {}, {},
         {"Multiple definitions of laser number '1'."},
         {"Multiple definitions of laser number '1'."}},
        // A bad number makes the token the controller's.
        {"x:DL", 3, false, {}, 0x0, {}, {}, {},
         {"Bad laser number string 'x'.", unknownControllerOption("DL")},
         {"Bad laser number string 'x'.", unknownControllerOption("DL")}},
        {"-1:DL", 3, false, {}, 0x0, {}, {}, {},
         {"Bad laser number string '-1'.", unknownControllerOption("DL")},
         {"Bad laser number string '-1'.", unknownControllerOption("DL")}},
        {"4294967296:DL", 3, false, {}, 0x0, {}, {}, {},
         {"Bad laser number string '4294967296'.", unknownControllerOption("DL")},
         {"Bad laser number string '4294967296'.", unknownControllerOption("DL")}},
        {"0:PDH1 x:PFD1", 3, false, {}, 0x10, {}, {}, {1},
         {"Bad laser number string 'x'."}, {"Bad laser number string 'x'."}},
        // Laser numbers run from 1 to 4: any other number is a bad one, with
        // no head for it.
        {"1:DL 7:TA", 3, false, {{1, 0x1, 0x1}}, 0x0, {}, {}, {},
         {"Bad laser number string '7'.", unknownControllerOption("TA")},
         {"Bad laser number string '7'.", unknownControllerOption("TA")}},
        {"4:DL 5:PDH1 0:PFD2", 3, false, {{4, 0x1, 0x1}}, 0x10, {}, {}, {2},
         {"Bad laser number string '5'."}, {"Bad laser number string '5'."}},
        {"04:TA 005:DL 4294967295:DL", 3, false, {{4, 0x20, 0x0}}, 0x0, {}, {}, {},
         {"Bad laser number string '005'.", "Bad laser number string '4294967295'.",
          unknownControllerOption("DL")},
         {"Bad laser number string '005'.", "Bad laser number string '4294967295'.",
          unknownControllerOption("DL")}},
        {"00:PDH1 3:DL", 3, false, {{3, 0x1, 0x1}}, 0x1, {}, {1}, {}, {}, {}},
        // Conflicts in token order, the controller's last; "0:foo" is replaced
        // before it is read.
        {"0:foo 1:bar x:DL 1:DL", 3, false, {{1, 0x0, 0x0}}, 0x0, {}, {}, {},
         {unknownLaserOption("bar"), "Bad laser number string 'x'.",
          "Multiple definitions of laser number '1'.", unknownControllerOption("DL")},
         {unknownLaserOption("bar"), "Bad laser number string 'x'.",
          "Multiple definitions of laser number '1'.", unknownControllerOption("DL")}},
        // Controller texts: the last one counts.
        {"0:PDH 0:PFD2", 3, false, {}, 0x10, {}, {}, {2}, {}, {}},
        {"0:PDH", 3, false, {}, 0x1, {}, {}, {}, {}, {"Invalid PDH option string: 'PDH'"}},
        {"0:PDH1-PDH2-PDH3", 3, false, {}, 0x1, {}, {1, 2}, {}, {}, {}},
        {"0:PDH1--PFD1", 3, false, {}, 0x11, {}, {1}, {1}, {}, {}},
        {"0:ZORF1-mZORF2-ZORF3-ZORF1-mZORF5", 3, false, {}, 0xC, {1, 2, 3, 1}, {}, {}, {}, {}},
        {"0:PFD1-PFD2-PFD3-PFD4-PFD5", 3, false, {}, 0x10, {}, {}, {1, 2, 3, 4}, {}, {}},
        {"0:mZORF-ZORFx-PFD", 3, false, {}, 0x1C, {}, {}, {},
         {},
         {"Invalid mZORF option string: 'mZORF'", "Invalid ZORF option string: 'ZORFx'",
          "Invalid PFD option string: 'PFD'"}},
        {"0:ZORF99999999999", 3, false, {}, 0x4, {}, {}, {}, {},
         {"Invalid ZORF option string: 'ZORF99999999999'"}},
        {"0:pdh1-Zorf1-TA", 3, false, {}, 0x0, {}, {}, {},
         {unknownControllerOption("pdh1"), unknownControllerOption("Zorf1"),
          unknownControllerOption("TA")},
         {unknownControllerOption("pdh1"), unknownControllerOption("Zorf1"),
          unknownControllerOption("TA")}},
        {"0:PDH1 1:DL", 3, true, {{1, 0x1, 0x1}}, 0x3, {}, {1}, {}, {}, {}},
        // Empty laser options are kept and unknown.
        {"1:", 3, false, {{1, 0x0, 0x0}}, 0x0, {}, {}, {}, {unknownLaserOption("")},
         {unknownLaserOption("")}},
        {"1:DL-", 3, false, {{1, 0x1, 0x1}}, 0x0, {}, {}, {}, {unknownLaserOption("")},
         {unknownLaserOption("")}},
        {"1:DL--TA", 3, false, {{1, 0x21, 0x1}}, 0x0, {}, {}, {}, {unknownLaserOption("")},
         {unknownLaserOption("")}},
        // Exact and prefix words, letter case.
        {"1:WYNx", 3, false, {{1, 0x0, 0x0}}, 0x0, {}, {}, {}, {unknownLaserOption("WYNx")},
         {unknownLaserOption("WYNx")}},
        {"1:DPSS2", 3, false, {{1, 0x0, 0x0}}, 0x0, {}, {}, {}, {unknownLaserOption("DPSS2")},
         {unknownLaserOption("DPSS2")}},
        {"1:dl-Shg-shg", 3, false, {{1, 0x0, 0x0}}, 0x0, {}, {}, {},
         {unknownLaserOption("dl"), unknownLaserOption("Shg"), unknownLaserOption("shg")},
         {unknownLaserOption("dl"), unknownLaserOption("Shg"), unknownLaserOption("shg")}},
        {"1:DLx", 3, false, {{1, 0x1, 0x1}}, 0x0, {}, {}, {}, {}, {}},
        // "DL*" is starred only as the whole part.
        {"1:DL*x", 3, false, {{1, 0x1, 0x1}}, 0x0, {}, {}, {}, {}, {}},
        {"1:DFB*x", 3, false, {{1, 0xA, 0x1}}, 0x0, {}, {}, {}, {}, {}},
        {"1:TAxyz", 3, false, {{1, 0x20, 0x0}}, 0x0, {}, {}, {}, {}, {}},
        {"1:TA*x", 3, false, {{1, 0x60, 0x0}}, 0x0, {}, {}, {}, {}, {}},
        {"1:FHG", 3, false, {{1, 0x300, 0x0}}, 0x0, {}, {}, {}, {}, {}},
        {"1:CBC", 3, false, {{1, 0x800060, 0x0}}, 0x0, {}, {}, {}, {}, {}},
        // "SHGTC" begins with "SHG"; "shgtc" is its own word.
        {"1:SHGTC", 3, false, {{1, 0x100, 0x0}}, 0x0, {}, {}, {}, {}, {}},
        {"1:WYN", 3, false, {{1, 0x4, 0x1}}, 0x0, {}, {}, {}, {}, {}},
        {"1:DFB", 3, false, {{1, 0x8, 0x1}}, 0x0, {}, {}, {}, {}, {}},
        {"1:DPSS", 0, false, {{1, 0x10, 0x4}}, 0x0, {}, {}, {}, {}, {}},
        {"1:DPSS", 3, false, {{1, 0x10, 0x8}}, 0x0, {}, {}, {}, {}, {}},
        {"1:DPSS", 1, false, {{1, 0x10, 0x8}}, 0x0, {}, {}, {}, {}, {}},
        {"1:DPSS", -1, false, {{1, 0x10, 0x8}}, 0x0, {}, {}, {}, {}, {}},
        {"1:FA-OPO-Vantrope-SHG-fiber-servo-shgtc-uv-wavemeter", 3, false,
         {{1, 0x80 | 0x400 | 0x400000 | 0x100 | 0x800 | 0x1000 | 0x40000 | 0x2000 | 0x20000, 0x0}},
         0x0, {}, {}, {}, {}, {}},
        {"1:opt_probe-opt_amp-opt_fiber-eom-motor-smc-hfc", 3, false,
         {{1, 0x4000 | 0x8000 | 0x10000 | 0x80000 | 0x100000 | 0x200000 | 0x1000000, 0x0}},
         0x0, {}, {}, {}, {}, {}},
        // A word given twice changes nothing.
        {"3:DL-DL-WYN-DPSS", 0, false, {{3, 0x15, 0x5}}, 0x0, {}, {}, {}, {}, {}},
    };
    return cases;
}

TEST(SystemModel, InterpretsModelStrings)
{
    for (const ModelCase &c : modelCases()) {
        SCOPED_TRACE(testing::Message() << "model '" << c.model << "' user level " << c.userLevel
                                        << (c.orvalin ? " with Orvalin fitting" : ""));
        // A fresh capture for each row, made before the model, since the warnings are written
        // during construction.
        LogCapture log;
        const SystemModel model(QString::fromUtf8(c.model), c.orvalin ? orvalinOn : noFittings,
                                c.userLevel);

        // Kept in a local so that both ends of the loop below belong to the same container.
        const QMap<uint, LaserModel> lasers = model.lasers();
        // This has to stop the test on a mismatch, because the loop walks both lists in step and
        // would run past the end of the shorter expectation.
        ASSERT_EQ(lasers.size(), static_cast<int>(c.lasers.size()));
        int i = 0;
        // A QMap is walked in ascending key order. For "2:TA 1:DL" head 1 therefore comes first,
        // whatever the text says.
        for (auto it = lasers.cbegin(); it != lasers.cend(); ++it, ++i) {
            const LaserExpectation &expected = c.lasers.at(i);
            EXPECT_EQ(it.key(), expected.number);
            // The number is stored twice, as the key and in the head itself, and the two must
            // agree.
            EXPECT_EQ(it.value().number(), expected.number);
            EXPECT_EQ(it.value().flags(), expected.flags);
            EXPECT_EQ(it.value().capabilities(), expected.capabilities);
        }

        const ControllerModel controller = model.controller();
        EXPECT_EQ(controller.flags(), c.controllerFlags);
        EXPECT_EQ(controller.zorfUnits(), c.zorfUnits);
        EXPECT_EQ(controller.pdhUnits(), c.pdhUnits);
        EXPECT_EQ(controller.pfdUnits(), c.pfdUnits);
        EXPECT_EQ(model.conflicts(), c.conflicts);

        // Compares the order as well as the texts, so a warning that is repeated, missing or moved
        // fails the row.
        EXPECT_EQ(log.texts(), c.warnings);
        for (const melix::LogMessage &record : log.records()) {
            EXPECT_EQ(record.level(), melix::LogMessage::Warning) << record.text().toStdString();
            // Interpreter warnings are marked as internal and carry no details. This holds for
            // conflicts and for bad unit numbers alike.
            EXPECT_TRUE(record.isInternal()) << record.text().toStdString();
            EXPECT_TRUE(record.details().isEmpty());
        }
    }
}

TEST(SystemModel, DefaultModelIsEmpty)
{
    const SystemModel model;
    EXPECT_TRUE(model.lasers().isEmpty());
    EXPECT_EQ(model.controller().flags(), 0u);
    EXPECT_TRUE(model.controller().zorfUnits().isEmpty());
    EXPECT_TRUE(model.controller().pdhUnits().isEmpty());
    EXPECT_TRUE(model.controller().pfdUnits().isEmpty());
    EXPECT_TRUE(model.conflicts().isEmpty());
    // A default model equals one read from an empty text, so the two can stand in for each other
    // in comparisons.
    EXPECT_EQ(model, SystemModel(QString(), noFittings, 3));
}

// Each part keeps its own conflicts, and the model's list joins them. The controller's come last
// even though its token is the first in this text.
TEST(SystemModel, ConflictsOfLasersAndControllerStayWithThem)
{
    LogCapture log;
    const SystemModel model(QStringLiteral("0:PDH1-foo 1:DL-bar-TA 2:baz"), noFittings, 3);
    EXPECT_EQ(model.lasers().value(1).conflicts(), QStringList{unknownLaserOption("bar")});
    EXPECT_EQ(model.lasers().value(2).conflicts(), QStringList{unknownLaserOption("baz")});
    EXPECT_EQ(model.controller().conflicts(), QStringList{unknownControllerOption("foo")});
    EXPECT_EQ(model.conflicts(),
              (QStringList{unknownLaserOption("bar"), unknownLaserOption("baz"),
                           unknownControllerOption("foo")}));
    // Each conflict is logged once.
    EXPECT_EQ(log.texts(), model.conflicts());
}

TEST(SystemModel, AbsentLaserReadsAsUndefinedRecord)
{
    const SystemModel model(QStringLiteral("2:DL"), noFittings, 3);
    // QMap::value() answers a missing key with a default head. Its number is 0 and not the 1 that
    // was asked for, so callers have to check isDefined() before they rely on it.
    const LaserModel absent = model.lasers().value(1);
    EXPECT_EQ(absent.number(), 0u);
    EXPECT_FALSE(absent.isDefined());
    EXPECT_EQ(absent.flags(), 0u);
}

// Two model texts with the user level each is read at, and whether the results count as the same
// system.
struct EqualityCase
{
    const char *left;
    int leftLevel;
    const char *right;
    int rightLevel;
    bool equal;
};

// Equality looks at what was understood, not at the text: "x:PDH1" equals "0:PDH1" because the bad
// number ends up with the controller. The user level counts only through the capabilities, so DPSS
// read at levels 1 and 3 is equal, while level 0 gives another bit and differs. The order of unit
// numbers counts, but the order of heads does not.
TEST(SystemModel, ComparesWithoutConflicts)
{
    const EqualityCase cases[] = {
        {"1:DL-foo", 3, "1:DL-bar", 3, true},
        {"1:DL 1:TA", 3, "1:DL", 3, true},
        {"2:TA 1:DL", 3, "1:DL 2:TA", 3, true},
        {"0:PDH1-foo", 3, "0:PDH1", 3, true},
        {"x:PDH1", 3, "0:PDH1", 3, true},
        {"1:DPSS", 0, "1:DPSS", 3, false},
        {"1:DPSS", 1, "1:DPSS", 3, true},
        {"1:DL", 3, "2:DL", 3, false},
        {"1:DL", 3, "1:DL 2:DL", 3, false},
        // An undefined laser is still a laser.
        {"1:DL", 3, "1:DL 2:", 3, false},
        {"1:DL*", 3, "1:DL", 3, false},
        {"0:ZORF1", 3, "0:mZORF1", 3, false},
        {"0:ZORF1-ZORF2", 3, "0:ZORF2-ZORF1", 3, false},
        // Units beyond those offered still count.
        {"0:PDH1-PDH2-PDH3", 3, "0:PDH1-PDH2", 3, false},
        {"0:PDH", 3, "0:PDH1", 3, false},
        {"0:PFD1", 3, "0:PFD2", 3, false},
    };
    for (const EqualityCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.left << "' (" << c.leftLevel << ") vs '"
                                        << c.right << "' (" << c.rightLevel << ")");
        const SystemModel left(QString::fromUtf8(c.left), noFittings, c.leftLevel);
        const SystemModel right(QString::fromUtf8(c.right), noFittings, c.rightLevel);
        EXPECT_EQ(left == right, c.equal);
        // Both operators and both directions are checked, so they cannot drift apart when a field
        // is added to the comparison.
        EXPECT_EQ(left != right, !c.equal);
        EXPECT_EQ(right == left, c.equal);
    }

    const SystemModel plain(QStringLiteral("1:DL"), noFittings, 3);
    const SystemModel fitted(QStringLiteral("1:DL"), orvalinOn, 3);
    // The fitting is part of the controller's flags, so the same text with and without it
    // describes different systems.
    EXPECT_NE(plain, fitted);
    // A false value under key 0 and a true one under key 1 both leave the fitting off, which makes
    // this equal to an empty map.
    EXPECT_EQ(plain, SystemModel(QStringLiteral("1:DL"), QMap<int, bool>{{0, false}, {1, true}}, 3));
}

TEST(SystemModel, TravelsInQVariant)
{
    // Looking a type up by its name works only after it has been registered, so this call has to
    // come first.
    registerSystemModelMetaTypes();
    EXPECT_NE(QMetaType::type("SystemModel"), static_cast<int>(QMetaType::UnknownType));
    EXPECT_NE(QMetaType::type("LaserModel"), static_cast<int>(QMetaType::UnknownType));
    EXPECT_NE(QMetaType::type("ControllerModel"), static_cast<int>(QMetaType::UnknownType));

    // Level 0 is chosen so that head 3 gets capability 0x4. Finding it in the copy shows that the
    // result of the interpretation travels along, not just the text.
    const SystemModel model(QStringLiteral("0:PDH1-PDH2 1:DL-TA 3:DPSS"), noFittings, 0);
    const QVariant stored = QVariant::fromValue(model);
    ASSERT_TRUE(stored.canConvert<SystemModel>());
    const SystemModel back = stored.value<SystemModel>();
    EXPECT_EQ(back, model);
    EXPECT_EQ(back.lasers().value(3).capabilities(), 0x4u);
    EXPECT_EQ(back.controller().pdhUnits(), (QList<int>{1, 2}));
}

// ---- LaserModel ----

TEST(LaserModel, NumberAndPrefix)
{
    // Number 0 marks a head that does not exist, since real heads start at 1. The prefix is still
    // formed from it.
    EXPECT_EQ(LaserModel().number(), 0u);
    EXPECT_EQ(LaserModel().prefix(), QStringLiteral("laser0"));
    EXPECT_EQ(LaserModel(3).prefix(), QStringLiteral("laser3"));
    EXPECT_FALSE(LaserModel(3).isDefined());
    EXPECT_TRUE(LaserModel(3).conflicts().isEmpty());
    // The head itself accepts any number. The range of 1 to 4 is enforced when a whole model text
    // is read, not here.
    EXPECT_EQ(LaserModel(QStringLiteral("DL"), 3, 12).prefix(), QStringLiteral("laser12"));
    // Equal whatever the conflicts.
    LogCapture log;
    // A head given only a number equals one read from an empty option text with the same number,
    // since neither has any option bit.
    EXPECT_EQ(LaserModel(2), LaserModel(QString(), 3, 2));
    EXPECT_NE(LaserModel(2), LaserModel(3));
}

// One option text and the answer of each yes-or-no question about it.
struct AccessorCase
{
    const char *options;
    bool amplifier;
    bool masterLaser;
    bool diodeLaser;
    bool cbc;
    bool tzrCavity;
    bool motor;
    bool powerOptimization;
    bool smc;
    // True as soon as one word has been recognized. An empty text or nothing but unknown words
    // leaves it false.
    bool defined;
};

// Several questions cover more than one option. DPSS is a master laser but not a diode laser, CBC
// counts as an amplifier too, and any one of the three words beginning with "opt_" means power
// optimization. The row without any of these features shows that being defined does not depend on
// them.
TEST(LaserModel, Accessors)
{
    const AccessorCase cases[] = {
        // options          amp    master diode  cbc    tzr    motor  power  smc    defined
        {"DL", false, true, true, false, false, false, false, false, true},
        {"WYN", false, true, true, false, false, false, false, false, true},
        {"DFB", false, true, true, false, false, false, false, false, true},
        {"DPSS", false, true, false, false, false, false, false, false, true},
        {"TA", true, false, false, false, false, false, false, false, true},
        {"FA", true, false, false, false, false, false, false, false, true},
        {"CBC", true, false, false, true, false, false, false, false, true},
        {"hfc", false, false, false, false, true, false, false, false, true},
        {"motor", false, false, false, false, false, true, false, false, true},
        {"opt_probe", false, false, false, false, false, false, true, false, true},
        {"opt_amp", false, false, false, false, false, false, true, false, true},
        {"opt_fiber", false, false, false, false, false, false, true, false, true},
        {"smc", false, false, false, false, false, false, false, true, true},
        {"SHG-FHG-OPO-uv-eom", false, false, false, false, false, false, false, false, true},
        {"", false, false, false, false, false, false, false, false, false},
        {"unknown", false, false, false, false, false, false, false, false, false},
    };
    LogCapture log;
    for (const AccessorCase &c : cases) {
        SCOPED_TRACE(c.options);
        const LaserModel laser(QString::fromUtf8(c.options), 3, 1);
        EXPECT_EQ(laser.hasAmplifier(), c.amplifier);
        EXPECT_EQ(laser.hasMasterLaser(), c.masterLaser);
        EXPECT_EQ(laser.hasDiodeLaser(), c.diodeLaser);
        EXPECT_EQ(laser.hasCbc(), c.cbc);
        EXPECT_EQ(laser.hasTzrCavity(), c.tzrCavity);
        EXPECT_EQ(laser.hasMotor(), c.motor);
        EXPECT_EQ(laser.hasPowerOptimization(), c.powerOptimization);
        EXPECT_EQ(laser.hasSmc(), c.smc);
        EXPECT_EQ(laser.isDefined(), c.defined);
    }
}

TEST(LaserModel, FeatureAndCapabilityMasks)
{
    // FHG sets 0x300, which is its own 0x200 together with the 0x100 of SHG.
    const LaserModel laser(QStringLiteral("FHG"), 3, 1);
    // Option FHG counts as option SHG too.
    EXPECT_TRUE(laser.hasFeature(LaserModel::OptionShg));
    EXPECT_TRUE(laser.hasFeature(LaserModel::OptionFhg));
    // A mask matches if at least one of its bits is set: 0x201 shares 0x200 with the head, while
    // 0x401 shares nothing. An empty mask therefore never matches.
    EXPECT_TRUE(laser.hasFeature(0x1 | 0x200));
    EXPECT_FALSE(laser.hasFeature(0x1 | 0x400));
    EXPECT_FALSE(laser.hasFeature(0));
    // Even a mask of all bits fails here, because FHG brings no capability at all.
    EXPECT_FALSE(laser.hasCapability(0xFFFFFFFF));

    // At level 0 DPSS gets the internal view, which excludes the reduced one. Unlike a diode laser
    // it cannot be locked as a master.
    const LaserModel dpss(QStringLiteral("DPSS"), 0, 1);
    EXPECT_TRUE(dpss.hasCapability(LaserModel::CapabilityDpssInternalView));
    EXPECT_FALSE(dpss.hasCapability(LaserModel::CapabilityDpssReducedView));
    EXPECT_FALSE(dpss.hasCapability(LaserModel::CapabilityLockableMaster));
}

// The monitor depends on the head, the user level and the controller's fitting, so a row holds all
// three.
struct NloCase
{
    const char *options;
    int userLevel;
    bool orvalin;
    bool monitor;
};

// The head needs servo together with SHG, FHG or OPO; neither half is enough alone. An active
// Orvalin fitting takes the monitor away, and so does DPSS in its reduced view, which is why the
// same DPSS text fails at level 3 and passes at level 0.
TEST(LaserModel, NloOptimizationMonitor)
{
    const NloCase cases[] = {
        {"SHG-servo", 3, false, true},
        {"OPO-servo", 3, false, true},
        {"FHG-servo", 3, false, true},
        {"SHG", 3, false, false},
        {"servo", 3, false, false},
        {"SHG-servo", 3, true, false},
        {"DPSS-SHG-servo", 3, false, false},
        {"DPSS-SHG-servo", 0, false, true},
    };
    for (const NloCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << " level " << c.userLevel
                                        << (c.orvalin ? " Orvalin" : ""));
        const LaserModel laser(QString::fromUtf8(c.options), c.userLevel, 1);
        // The options are left empty so that the fitting is the only thing the controller
        // contributes.
        const ControllerModel controller(QString(), c.orvalin ? orvalinOn : noFittings);
        EXPECT_EQ(laser.hasNloOptimizationMonitor(controller), c.monitor);
    }
}

// ---- ControllerModel ----

TEST(ControllerModel, FeatureAccessors)
{
    LogCapture log;
    const ControllerModel none;
    EXPECT_FALSE(none.hasPdh());
    EXPECT_FALSE(none.hasZorf());
    EXPECT_FALSE(none.hasPfd());
    EXPECT_FALSE(none.isOrvalinFittingActive());

    // Uses mZORF without ZORF on purpose: hasZorf() accepts either kind, while the feature bits
    // below keep them apart.
    const ControllerModel all(QStringLiteral("PDH1-mZORF1-PFD1"), orvalinOn);
    EXPECT_TRUE(all.hasPdh());
    EXPECT_TRUE(all.hasZorf());
    EXPECT_TRUE(all.hasPfd());
    EXPECT_TRUE(all.isOrvalinFittingActive());
    EXPECT_TRUE(all.hasFeature(ControllerModel::FeatureMZorf));
    EXPECT_FALSE(all.hasFeature(ControllerModel::FeatureZorf));

    // Only key 0 sets the fitting, and only when true.
    EXPECT_FALSE(ControllerModel(QString(), QMap<int, bool>{{1, true}}).isOrvalinFittingActive());
    EXPECT_FALSE(ControllerModel(QString(), QMap<int, bool>{{0, false}}).isOrvalinFittingActive());
}

// A unit word as it stands in a model text, the word it should begin with, and the number read
// from the rest.
struct UnitNumberCase
{
    const char *part;
    const char *word;
    // Means something only together with ok and is not compared otherwise.
    int number;
    bool ok;
};

// What follows the word must be a complete decimal int. Leading zeros are fine, so 007 is 7, but
// "0x1" and "1x" fail, and 2147483648 is one more than an int can hold. The sign in "PDH-3" is
// accepted only because the part is passed in directly; in a model text the minus separates
// options, so the same characters would arrive as "PDH" and "3".
TEST(ControllerModel, ParseUnitNumber)
{
    const UnitNumberCase cases[] = {
        {"PDH2", "PDH", 2, true},
        {"PDH12", "PDH", 12, true},
        {"mZORF3", "mZORF", 3, true},
        {"PDH007", "PDH", 7, true},
        // A signed conversion.
        {"PDH-3", "PDH", -3, true},
        {"PDH", "PDH", 0, false},
        {"PD", "PDH", 0, false},
        {"PDHx", "PDH", 0, false},
        {"PDH1x", "PDH", 0, false},
        {"PDH0x1", "PDH", 0, false},
        {"PDH2147483648", "PDH", 0, false},
    };
    for (const UnitNumberCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.part << " / " << c.word);
        const QPair<int, bool> result =
            ControllerModel::parseUnitNumber(QString::fromUtf8(c.part), QString::fromUtf8(c.word));
        EXPECT_EQ(result.second, c.ok);
        if (c.ok) {
            EXPECT_EQ(result.first, c.number);
        }
    }
}

} // namespace
