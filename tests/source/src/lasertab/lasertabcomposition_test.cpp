// Which boxes the laser tab shows for a head model, in which column and order,
// and the names they bind.

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <MelixGui/guicomponent.h>
#include "lasertabfixture.h"

#include <MelixNexal/nexalobject.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

using lasertabtest::LaserTabTest;

namespace {

// One row of the composition table. left and right hold the captions from top to bottom, in the
// form boxCaption gives them: the group box title, or the class name for a panel without a title.
struct CompositionCase
{
    const char *name;
    // The laser number, a colon and the parts of the head joined by hyphens. makeTab builds the
    // tab for the first head only, so one head per row is enough.
    const char *model;
    // Decides which boxes a UV head gets: "1:DPSS" at level 0 expects the pump laser and
    // temperature boxes, at level 3 only "Operation Control" and "Info".
    int userLevel;
    // Passed to makeTab, which turns true into a fitting entry under key 0 and leaves the fittings
    // empty for false.
    bool orvalin;
    QStringList left;
    QStringList right;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter in failure messages. It has to stay in the same namespace as CompositionCase, or the
// rows are printed as raw bytes.
void PrintTo(const CompositionCase &c, std::ostream *os)
{
    *os << c.name;
}

// LaserTabTest already brings the GoogleTest fixture base, so only the parameter interface is
// added here. TestWithParam would bring in a second Test base.
class LaserTabComposition : public LaserTabTest,
                            public ::testing::WithParamInterface<CompositionCase>
{
};

// Works in two stages. The captions and fatal records are checked on the freshly built tab, then
// the same tab is bound to the object pool and connected, and the log must stay free of warnings.
TEST_P(LaserTabComposition, ColumnsHoldTheBoxesOfTheModel)
{
    const CompositionCase &c = GetParam();
    auto tab = makeTab(QString::fromLatin1(c.model), c.userLevel, c.orvalin);

    // The lists are compared as a whole, so a box that is missing, extra or out of order fails. A
    // column that does not exist yields an empty list, which matches the rows that expect {}.
    EXPECT_EQ(lasertabtest::columnCaptions(tab.get(), 0), c.left);
    EXPECT_EQ(lasertabtest::columnCaptions(tab.get(), 1), c.right);
    // Every lookup the model promises exists in the description.
    EXPECT_EQ(fatalRecords(), 0) << log.atLeast(melix::LogMessage::Error).join('\n').toStdString();

    // Bound to the controller, every widget finds its object.
    pool->setIntegrationHandler(new melix::MelixObjectIntegrationHandler(pool.get(), pool.get()));
    // The wide-scan box shows the builder's virtual memory size.
    KYRProVirtualNexalObjectsComponent virtualObjects(pool.get(), nullptr);
    // Has to run before the widgets are integrated, because the wide-scan box binds an object that
    // comes from this component and not from the controller.
    ASSERT_TRUE(virtualObjects.execute(melix::jobSetup));
    melix::integrateMelixObjects(tab.get(), pool.get());
    // The connection is opened only after the widgets are integrated, so the log read below covers
    // the binding as well as the traffic that follows it.
    connectToPeer();
    // An ASSERT, because an empty log proves nothing while commands are still outstanding.
    ASSERT_TRUE(commandLineSettled());
    // Stricter than the check on the unbound tab: there only fatal records count, here a single
    // warning is enough to fail.
    EXPECT_TRUE(log.atLeast(melix::LogMessage::Warning).isEmpty())
        << log.atLeast(melix::LogMessage::Warning).join('\n').toStdString();
}

const QString wideScan = QStringLiteral("Wide Scan");

// The rows show how parts move boxes. "1:DL" has "SC - Scan Control" on the right; with an
// amplifier, as in "1:DL-TA-FA", the scan box moves to the left as "SC - Master" and the other
// left boxes become "Master" too; "1:DL-FA" has no scan box. DFB rows have no piezo box. The first
// field becomes the test name's suffix through the lambda at the end, so it must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Models, LaserTabComposition,
    ::testing::Values(
        CompositionCase{"DL", "1:DL", 3, false,
                        {"CC - Current Control", "TC - Temperature Control", "PC - Piezo Control"},
                        {"SC - Scan Control", wideScan}},
        CompositionCase{"DL_TA_FA", "1:DL-TA-FA", 3, false,
                        {"CC - Master", "TC - Master", "PC - Master", "SC - Master"},
                        {"CC - Amplifier", "TC - Amplifier", "Power Limits", "CC - Fiber Amplifier",
                         wideScan}},
        CompositionCase{"DL_FA", "1:DL-FA", 3, false,
                        {"CC - Current Control", "TC - Temperature Control", "PC - Piezo Control"},
                        {"CC - Fiber Amplifier", wideScan}},
        CompositionCase{"DFB", "1:DFB", 3, false,
                        {"CC - Current Control", "TC - Temperature Control"},
                        {"SC - Scan Control", wideScan}},
        CompositionCase{"WYN_eom", "1:WYN-eom", 3, false,
                        {"CC - Current Control", "PC - Piezo Control", "EOM",
                         "Motor Control"},
                        {"SC - Scan Control", wideScan}},
        CompositionCase{"DL_TA_eom_smc_motor", "1:DL-TA-eom-smc-motor", 3, false,
                        {"CC - Master", "TC - Master", "PC - Master", "EOM - Master", "SC - Master",
                         "Motor Control"},
                        {"CC - Amplifier", "TC - Amplifier", "Power Limits", "SMC - Single Mode Control", wideScan}},
        CompositionCase{"DPSS_internal", "1:DPSS", 0, false,
                        {"Pump Laser", "TC - EOM", "TC - Cavity"}, {wideScan}},
        CompositionCase{"DPSS_smc_internal", "1:DPSS-smc", 0, false,
                        {"Pump Laser", "TC - EOM", "TC - Cavity"}, {"SMC - Single Mode Control", wideScan}},
        CompositionCase{"DPSS_normal", "1:DPSS", 3, false, {"Operation Control", "Info"}, {}},
        CompositionCase{"DL_Orvalin", "1:DL-TA-SHG", 3, true, {"Operation Control", "Info"}, {}},
        CompositionCase{"DPSS_internal_Orvalin", "1:DPSS", 0, true,
                        {"Pump Laser", "TC - EOM", "TC - Cavity"}, {}},
        CompositionCase{"Vantrope", "1:Vantrope", 3, false, {"TC - Crystal", "TC - Cavity"},
                        {"SC - Scan Control", wideScan}},
        CompositionCase{"second_head_DL", "2:DL", 3, false,
                        {"CC - Current Control", "TC - Temperature Control", "PC - Piezo Control"},
                        {"SC - Scan Control", wideScan}}),
    [](const ::testing::TestParamInfo<CompositionCase> &info) { return std::string(info.param.name); });

// Covers ten captions of one fully equipped head and the left column of an Orvalin tab. "Wide
// Scan" is not among the captions checked.
TEST_F(LaserTabTest, BoxesHaveTheirFixedWidthsWhereTheContentFits)
{
    // A font small enough for every box's content.
    const QFont font = QApplication::font();
    // Set before the tabs are built, since the content's need for space depends on the font. At a
    // larger font the boxes may become wider than 320, which is what the next test covers.
    QApplication::setFont(QFont(font.family(), 6));
    auto tab = makeTab(QStringLiteral("1:DL-TA-FA-eom-smc"));
    auto orvalin = makeTab(QStringLiteral("1:DL"), 3, true);
    // The application font is shared by the whole process, so it is put back at once, ahead of the
    // ASSERT in the loop that could leave the test early.
    QApplication::setFont(font);
    for (const QString caption : {"CC - Master", "TC - Master", "PC - Master", "EOM - Master",
                                  "SC - Master", "CC - Amplifier", "TC - Amplifier", "Power Limits",
                                  "CC - Fiber Amplifier", "SMC - Single Mode Control"}) {
        QWidget *box = lasertabtest::boxWithCaption(tab.get(), caption);
        ASSERT_NE(box, nullptr) << caption.toStdString();
        // Equal minimum and maximum make the width fixed. The next test recognises fixed-width
        // boxes by the same equality.
        EXPECT_EQ(box->minimumWidth(), 320) << caption.toStdString();
        EXPECT_EQ(box->maximumWidth(), 320) << caption.toStdString();
    }
    // The Orvalin boxes are held to an upper limit of 360 only; their minimum is left open.
    for (QWidget *box : lasertabtest::columnBoxes(orvalin.get(), 0))
        EXPECT_EQ(box->maximumWidth(), 360) << lasertabtest::boxCaption(box).toStdString();
}

// Where a box's content needs more than its fixed width at the font (here
// the test's default font, larger than the program's), the fixed-width boxes
// of its column widen together to the width needed.
TEST_F(LaserTabTest, AColumnWidensTogetherWhereTheContentNeedsMore)
{
    // No font is set here, so the boxes are measured at the test's default font.
    auto tab = makeTab(QStringLiteral("1:DL-TA-FA-eom-smc"));
    for (int column = 0; column < 2; ++column) {
        // -1 means that no fixed-width box has been met in this column yet. It is reset for each
        // column, so the two columns may settle on different widths.
        int width = -1;
        for (QWidget *box : lasertabtest::columnBoxes(tab.get(), column)) {
            // A box whose minimum and maximum differ can stretch, so it takes no part in the
            // common width.
            if (box->minimumWidth() != box->maximumWidth())
                continue;
            const std::string caption = lasertabtest::boxCaption(box).toStdString();
            EXPECT_GE(box->minimumWidth(), 320) << caption;
            // Each box must cover its own need, and the equality below ties the column together.
            // With needs of 300, 340 and 330 the common width has to be at least 340; with 300 and
            // 310 the floor of 320 applies.
            EXPECT_GE(box->minimumWidth(), box->minimumSizeHint().width()) << caption;
            // The first fixed-width box sets the width that the others are compared with; its own
            // comparison is trivially true.
            if (width < 0)
                width = box->minimumWidth();
            EXPECT_EQ(box->minimumWidth(), width) << caption;
        }
        // Still -1 if the column had no fixed-width box, in which case the loop would have checked
        // nothing.
        EXPECT_GT(width, 0) << "column " << column;
    }
}

// The names of the second head's boxes, as the forms give them, prefixed with
// the head's path; every one of them exists in the description.
TEST_F(LaserTabTest, SecondHeadBindsItsOwnSubtree)
{
    // A string that starts with number 2 makes laser 2 the first head, the one makeTab uses. A
    // name tied to laser1 in a form would therefore show up as a wrong prefix.
    auto tab = makeTab(QStringLiteral("2:DL-TA-FA-eom"));
    // Joins the prefix to each relative name, which brings its own leading colon: "laser2:dl:tc"
    // and ":temp-set" give "laser2:dl:tc:temp-set". Boxes that reach into several subtrees use the
    // short prefix "laser2".
    const auto names = [](const char *prefix, std::initializer_list<const char *> relative) {
        QSet<QString> all;
        for (const char *name : relative)
            all.insert(QString::fromLatin1(prefix) + QString::fromLatin1(name));
        return all;
    };
    // Keyed by caption; the scan boxes are not listed. Some boxes bind beyond their own subtree:
    // "CC - Master" also holds the feed-forward switch and factor of the piezo control, and "PC -
    // Master" the pressure compensation.
    const QMap<QString, QSet<QString>> expected{
        {"CC - Master",
         names("laser2", {":dl:cc:enabled", ":dl:cc:current-set", ":dl:cc:current-act",
                          ":dl:cc:current-clip", ":dl:cc:current-clip-tuning",
                          ":dl:cc:use-current-clip-tuning", ":dl:pc:feedforward-enabled",
                          ":dl:cc:feedforward-enabled", ":dl:pc:feedforward-factor",
                          ":dl:cc:feedforward-factor", ":dl:cc:external-input:enabled",
                          ":dl:cc:external-input:signal", ":dl:cc:external-input:factor"})},
        {"TC - Master",
         names("laser2:dl:tc", {":enabled", ":temp-set", ":temp-act", ":external-input:enabled",
                                ":external-input:signal", ":external-input:factor"})},
        {"PC - Master",
         names("laser2", {":dl:pc:enabled", ":dl:pc:voltage-set", ":dl:pc:voltage-act",
                          ":dl:pc:output-filter:slew-rate-enabled", ":dl:pc:output-filter:slew-rate",
                          ":dl:pc:external-input:enabled", ":dl:pc:external-input:signal",
                          ":dl:pc:external-input:factor", ":dl:pressure-compensation:enabled",
                          ":dl:pressure-compensation:air-pressure",
                          ":dl:pressure-compensation:factor",
                          ":dl:pressure-compensation:compensation-voltage"})},
        {"EOM - Master",
         names("laser2", {":dl:eom:enabled", ":dl:eom:voltage-set", ":dl:eom:voltage-act",
                          ":dl:eom:external-input:enabled", ":dl:eom:external-input:signal",
                          ":dl:eom:external-input:factor"})},
        {"CC - Amplifier",
         names("laser2", {":amp:cc:enabled", ":amp:cc:current-set", ":amp:cc:current-act",
                          ":amp:cc:current-clip", ":amp:cc:current-clip-tuning",
                          ":amp:cc:current-clip-free-run", ":amp:cc:use-current-clip-tuning",
                          ":amp:cc:feedforward-enabled", ":amp:cc:feedforward-factor",
                          ":amp:cc:external-input:enabled", ":amp:cc:external-input:signal",
                          ":amp:cc:external-input:factor"})},
        {"TC - Amplifier", names("laser2:amp:tc", {":enabled", ":temp-set", ":temp-act"})},
        {"Power Limits",
         names("laser2", {":amp:seed-limits:power", ":amp:output-limits:power",
                          ":amp:seed-limits:power-min", ":amp:seed-limits:power-max",
                          ":amp:output-limits:power-min", ":amp:output-limits:power-max"})},
        {"CC - Fiber Amplifier",
         names("laser2", {":fiber-amp:cc:enabled", ":fiber-amp:cc:current-set",
                          ":fiber-amp:cc:current-act", ":fiber-amp:cc:current-clip",
                          ":fiber-amp:cc:feedforward-enabled", ":fiber-amp:cc:feedforward-factor"})}};

    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QWidget *box = lasertabtest::boxWithCaption(tab.get(), it.key());
        ASSERT_NE(box, nullptr) << it.key().toStdString();
        // The names are collected from the properties of the box's descendants as a set, so two
        // widgets bound to the same name count once.
        const QSet<QString> bound = lasertabtest::boundNames(box);
        EXPECT_EQ(bound, it.value()) << it.key().toStdString();
        // Equality with the table shows only that the strings agree. The lookup shows that the
        // description knows the name, so a misspelling made in both the form and the table still
        // fails.
        for (const QString &name : bound)
            EXPECT_NE(system->findNexalObject(name, &melix::NexalObject::staticMetaObject), nullptr)
                << name.toStdString();
    }
    EXPECT_EQ(fatalRecords(), 0);
}

// The UV and operation boxes: the information boxes keep their absolute
// names, the pump laser binds the head's own pump, the operation box binds in
// its module.
TEST_F(LaserTabTest, UvAndOperationBoxesBindTheirModules)
{
    // boxes need not list everything the tab shows; "TC - Cavity" of the internal DPSS tab, for
    // example, is left out.
    struct Case
    {
        const char *model;
        int userLevel;
        bool orvalin;
        QMap<QString, QSet<QString>> boxes;
    };
    // The head is number 2 in all three cases, yet only the level 0 boxes carry "laser2". The
    // operation and information boxes bind below "uv" or "orvalin", without a head number.
    const QList<Case> cases{
        {"2:DPSS", 0, false,
         {{"Pump Laser",
           {"laser2:uv:pump:enabled", "laser2:uv:pump:power-set", "laser2:uv:pump:power-act",
            "laser2:uv:pump:current-act", "laser2:uv:pump:error-txt",
            "laser2:uv:pump:power-margin"}},
          {"TC - EOM", {"laser2:uv:eom:tc:enabled", "laser2:uv:eom:tc:temp-set",
                        "laser2:uv:eom:tc:temp-act"}}}},
        {"2:DPSS", 3, false,
         {{"Operation Control", {"uv:laser-on", "uv:power-set", "uv:power-act", "uv:idle-mode",
                                 "uv:perform-optimization"}},
          {"Info", {"uv:status-txt", "uv:error-txt", "uv:operation-time-pump",
                    "uv:operation-time-uv", "uv:pump-power-margin",
                    "uv:remaining-optics-spots"}}}},
        {"2:DL", 3, true,
         {{"Operation Control",
           {"orvalin:laser-on", "orvalin:power-set", "orvalin:power-act", "orvalin:idle-mode",
            "orvalin:perform-optimization"}},
          {"Info",
           {"orvalin:status-txt", "orvalin:error-txt", "orvalin:operation-time-master",
            "orvalin:operation-time-amplifier", "orvalin:operation-time-cavity",
            "orvalin:operation-time-cavity-fhg", "orvalin:amplifier-current-margin",
            "orvalin:amplifier-current-margin-alo"}}}}};

    for (const Case &c : cases) {
        auto tab = makeTab(QString::fromLatin1(c.model), c.userLevel, c.orvalin);
        for (auto it = c.boxes.cbegin(); it != c.boxes.cend(); ++it) {
            QWidget *box = lasertabtest::boxWithCaption(tab.get(), it.key());
            ASSERT_NE(box, nullptr) << c.model << " " << it.key().toStdString();
            const QSet<QString> bound = lasertabtest::boundNames(box);
            EXPECT_EQ(bound, it.value()) << c.model << " " << it.key().toStdString();
            for (const QString &name : bound)
                EXPECT_NE(system->findNexalObject(name, &melix::NexalObject::staticMetaObject),
                          nullptr)
                    << name.toStdString();
        }
    }
    // fatalRecords counts over the whole log, so one check after the loop serves all the cases.
    EXPECT_EQ(fatalRecords(), 0);
}

// The same information box serves both options. With SHG the cavity hours read "Operation Hours
// Cavity"; with FHG that label names the SHG cavity, and a second label and field for the FHG
// cavity appear.
TEST_F(LaserTabTest, OrvalinInfoFollowsTheFhgOption)
{
    for (const bool fhg : {false, true}) {
        auto tab = makeTab(fhg ? QStringLiteral("1:DL-TA-FHG") : QStringLiteral("1:DL-TA-SHG"), 3,
                           true);
        auto *label = tab->findChild<QLabel *>(QStringLiteral("ShgOperationHoursLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), fhg ? QStringLiteral("Operation Hours SHG Cavity")
                                     : QStringLiteral("Operation Hours Cavity"));
        // The tab is never shown, so isVisible would be false for every child. isHidden tells
        // whether the widget itself has been hidden, which works without a window.
        EXPECT_EQ(!tab->findChild<QWidget *>(QStringLiteral("FhgOperationHoursLabel"))->isHidden(), fhg);
        EXPECT_EQ(!tab->findChild<QWidget *>(QStringLiteral("FhgOperationHoursWidget"))->isHidden(),
                  fhg);
    }
}

// Builds one tab per model. Hidden sections stay in the form, so findChild still returns them and
// the checks ask for isHidden instead of a missing widget.
TEST_F(LaserTabTest, ModelDependentTextsAndSections)
{
    // A DFB head: the current's feed-forward factor in mA/K, no piezo box.
    auto dfb = makeTab(QStringLiteral("1:DFB-TA"));
    auto *ccFactor = dfb->findChild<MelixDoubleSpinBox *>(
        QStringLiteral("_CcFeedForwardFactorDoubleSpinBox"));
    ASSERT_NE(ccFactor, nullptr);
    // The space belongs to the suffix, because the spin box puts the suffix directly after the
    // number.
    EXPECT_EQ(ccFactor->suffix(), QStringLiteral(" mA/K"));
    // The search starts from the amplifier's box and not from the tab, so that a field of the same
    // name in another box cannot be picked up.
    QWidget *amp = lasertabtest::boxWithCaption(dfb.get(), QStringLiteral("CC - Amplifier"));
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(amp->findChild<MelixDoubleSpinBox *>(QStringLiteral("_FeedForwardFactorDoubleSpinBox"))
                  ->suffix(),
              QStringLiteral(" mA/K"));

    // A WYN head: no feed-forward section.
    auto wyn = makeTab(QStringLiteral("1:WYN"));
    EXPECT_TRUE(wyn->findChild<QWidget *>(QStringLiteral("_FeedForwardControlsWidget"))->isHidden());

    // Power limits of a head with a nonlinear stage speak of the amplifier.
    auto shg = makeTab(QStringLiteral("1:DL-TA-SHG"));
    // The caption stays "Power Limits" with or without a nonlinear stage; only the labels inside
    // the box change.
    QWidget *limits = lasertabtest::boxWithCaption(shg.get(), QStringLiteral("Power Limits"));
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->findChild<QLabel *>(QStringLiteral("_AmpActualOutputPowerLabel"))->text(),
              QStringLiteral("Actual Amplifier Power"));
    EXPECT_EQ(limits->findChild<QLabel *>(QStringLiteral("_AmpMinOutputPowerLabel"))->text(),
              QStringLiteral("Min. Amplifier Power"));
    EXPECT_EQ(limits->findChild<QLabel *>(QStringLiteral("_AmpMaxOutputPowerLabel"))->text(),
              QStringLiteral("Max. Amplifier Power"));
    // The counterpart without a nonlinear stage, where the same label speaks of the output power.
    auto plain = makeTab(QStringLiteral("1:DL-TA"));
    limits = lasertabtest::boxWithCaption(plain.get(), QStringLiteral("Power Limits"));
    EXPECT_EQ(limits->findChild<QLabel *>(QStringLiteral("_AmpActualOutputPowerLabel"))->text(),
              QStringLiteral("Actual Output Power"));

    // The fiber amplifier's extender label exists only for a DL head; the
    // extenders start collapsed.
    auto dlFa = makeTab(QStringLiteral("1:DL-FA"));
    QWidget *fiber = lasertabtest::boxWithCaption(dlFa.get(), QStringLiteral("CC - Fiber Amplifier"));
    EXPECT_FALSE(fiber->findChild<QWidget *>(QStringLiteral("_ExtenderPushLabel"))->isHidden());
    // The label that opens the extender is present, while the part it opens is hidden at first.
    EXPECT_TRUE(fiber->findChild<QWidget *>(QStringLiteral("_ExtenderWidget"))->isHidden());
    auto dfbFa = makeTab(QStringLiteral("1:DFB-FA"));
    fiber = lasertabtest::boxWithCaption(dfbFa.get(), QStringLiteral("CC - Fiber Amplifier"));
    EXPECT_TRUE(fiber->findChild<QWidget *>(QStringLiteral("_ExtenderPushLabel"))->isHidden());

    // The amplifier's feed forward needs a master laser (or no amplifier).
    auto dpssTa = makeTab(QStringLiteral("1:DL-TA"));
    EXPECT_FALSE(lasertabtest::boxWithCaption(dpssTa.get(), QStringLiteral("CC - Amplifier"))
                     ->findChild<QWidget *>(QStringLiteral("transparent_widget_2"))
                     ->isHidden());
    // An amplifier without a master laser in front of it: the box is still built, but its
    // feed-forward section is hidden.
    auto bareTa = makeTab(QStringLiteral("1:TA"));
    EXPECT_TRUE(lasertabtest::boxWithCaption(bareTa.get(), QStringLiteral("CC - Amplifier"))
                    ->findChild<QWidget *>(QStringLiteral("transparent_widget_2"))
                    ->isHidden());
}

// Every "ARC Signal Input" list box starts with "None" (-3), then the inputs.
TEST_F(LaserTabTest, ArcListBoxesOfferNoneThenTheInputs)
{
    // The eom part adds the fifth list box. The amplifier's temperature control has none.
    auto tab = makeTab(QStringLiteral("1:DL-TA-eom"));
    const QList<MelixComboBox *> boxes =
        tab->findChildren<MelixComboBox *>(QStringLiteral("_ArcSignalInputComboBox"));
    ASSERT_EQ(boxes.size(), 5); // master CC, TC, PC, EOM and the amplifier's CC
    for (MelixComboBox *box : boxes) {
        // "None" plus the four entries of lockInputs.
        ASSERT_EQ(box->count(), 5);
        const QStringList texts{"None", "Fine In 1", "Fine In 2", "Fast In 3", "Fast In 4"};
        // The data is the input's own number and not its position: "Fine In 1" at index 1 carries
        // 0, "Fast In 3" at index 3 carries 2, and "Fast In 4" carries 4 because no input has
        // number 3.
        const QList<int> data{-3, 0, 1, 2, 4};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(box->itemText(i), texts.at(i));
            EXPECT_EQ(box->itemData(i), QVariant(data.at(i)));
        }
    }
}

// Under a German default locale the en-US fields show a decimal point, the
// fiber amplifier's fields (and the other system-locale fields) a comma.
TEST_F(LaserTabTest, EnUsFieldsKeepTheDecimalPoint)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be restored.
    const QLocale before;
    // Must precede makeTab, because widgets take up the default locale when they are created.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto tab = makeTab(QStringLiteral("1:DL-TA-FA"));
    // Restored right after building, since the default is process-wide. The comma checks below run
    // later and so rely on the fields keeping the locale they were built with.
    QLocale::setDefault(before);

    // Finds the field by its full bound name and formats 1.5 without changing the field's value.
    // The result shows both the separator and the number of decimals: "1,50000" is a comma with
    // five. An unknown name yields a text that fails the comparison readably.
    const auto text = [](QWidget *box, const QString &parameter) {
        for (auto *spin : box->findChildren<MelixDoubleSpinBox *>()) {
            if (spin->nexalObjectName() == parameter)
                return spin->textFromValue(1.5);
        }
        return QStringLiteral("no such field");
    };
    QWidget *amp = lasertabtest::boxWithCaption(tab.get(), QStringLiteral("CC - Amplifier"));
    QWidget *limits = lasertabtest::boxWithCaption(tab.get(), QStringLiteral("Power Limits"));
    QWidget *fiber = lasertabtest::boxWithCaption(tab.get(), QStringLiteral("CC - Fiber Amplifier"));
    QWidget *master = lasertabtest::boxWithCaption(tab.get(), QStringLiteral("CC - Master"));
    // Checked together before use, because the lambda calls into the box without testing it.
    ASSERT_TRUE(amp && limits && fiber && master);

    EXPECT_EQ(text(amp, QStringLiteral("laser1:amp:cc:current-set")), QStringLiteral("1.50000"));
    EXPECT_EQ(text(amp, QStringLiteral("laser1:amp:cc:current-clip")), QStringLiteral("1.50000"));
    for (const char *name : {"laser1:amp:seed-limits:power-min", "laser1:amp:seed-limits:power-max",
                             "laser1:amp:output-limits:power-min", "laser1:amp:output-limits:power-max"})
        EXPECT_EQ(text(limits, QString::fromLatin1(name)), QStringLiteral("1.50")) << name;
    EXPECT_EQ(text(fiber, QStringLiteral("laser1:fiber-amp:cc:current-set")), QStringLiteral("1,50000"));
    EXPECT_EQ(text(fiber, QStringLiteral("laser1:fiber-amp:cc:current-clip")), QStringLiteral("1,50000"));
    // The master's box mixes both kinds: the set current keeps the point, while the feed-forward
    // factor below follows the German locale.
    EXPECT_EQ(text(master, QStringLiteral("laser1:dl:cc:current-set")), QStringLiteral("1.50000"));
    EXPECT_EQ(text(master, QStringLiteral("laser1:dl:cc:feedforward-factor")), QStringLiteral("1,50000"));
}

// The ranges of the forms limit what a field accepts.
TEST_F(LaserTabTest, FieldRangesLimitEntries)
{
    // Looks a field up by its bound name, so the test does not depend on the widgets' object
    // names. Yields nullptr if no field is bound to it.
    const auto spin = [](QWidget *root, const QString &parameter) -> MelixDoubleSpinBox * {
        for (auto *box : root->findChildren<MelixDoubleSpinBox *>()) {
            if (box->nexalObjectName() == parameter)
                return box;
        }
        return nullptr;
    };
    // model and userLevel select a tab that contains the field; parameter is the full name
    // including the head.
    struct Range
    {
        const char *model;
        int userLevel;
        const char *parameter;
        double minimum;
        double maximum;
    };
    // The pump and EOM temperature fields need level 0, because a DPSS head at level 3 shows the
    // operation boxes instead.
    const QList<Range> ranges{{"1:DPSS", 0, "laser1:uv:pump:power-set", 0, 9999},
                              {"1:DPSS", 0, "laser1:uv:pump:power-margin", 0, 10},
                              {"1:DPSS", 0, "laser1:uv:eom:tc:temp-set", -99, 99},
                              {"1:DL-eom", 3, "laser1:dl:pc:voltage-set", -9.3, 150},
                              {"1:DL-eom", 3, "laser1:dl:eom:voltage-set", -9.3, 150},
                              {"1:DL-eom", 3, "laser1:dl:tc:external-input:factor", -9999, 9999},
                              {"1:DL-eom", 3, "laser1:dl:pressure-compensation:factor", -1, 1}};
    for (const Range &range : ranges) {
        auto tab = makeTab(QString::fromLatin1(range.model), range.userLevel);
        MelixDoubleSpinBox *box = spin(tab.get(), QString::fromLatin1(range.parameter));
        ASSERT_NE(box, nullptr) << range.parameter;
        // QDoubleSpinBox rounds its limits to its number of decimals, so a limit of -9.3 also
        // requires a field with at least one decimal; without any it would become -9.
        EXPECT_DOUBLE_EQ(box->minimum(), range.minimum) << range.parameter;
        EXPECT_DOUBLE_EQ(box->maximum(), range.maximum) << range.parameter;
    }
}

} // namespace
