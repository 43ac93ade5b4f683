// The built-in trace catalogues against the program's device description: the
// rows each system model yields, in order, with their paths and labels; rows
// whose parameter is missing.

#include <ParameterTrace/parametertracecatalogues.h>

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixGui/guicomponent.h>

#include "melixtest/productdevice.h"

#include <QPair>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// A row as the catalogue tables write it: a path relative to the laser head
// (":..."), a virtual boolean with %1 for the laser number, or an absolute path.
struct Row
{
    const char *path;
    // UTF-8 text: many labels carry the degree sign, so it has to be decoded with fromUtf8; a
    // Latin-1 conversion would garble it and the comparison would fail.
    const char *label;
};
using Rows = std::vector<Row>;
using Listed = QList<QPair<QString, QString>>; // (path, label)

// Brings table rows into the form listed() returns, so the two compare with ==. For laser 2,
// ":dl:cc:pd" becomes "laser2:dl:cc:pd", "VirtualBool.Laser%1DlLockEnabledAndLocked" becomes
// "VirtualBool.Laser2DlLockEnabledAndLocked", and "mc:air-pressure" stays as it is.
Listed expand(const Rows &rows, int laser = 1, const QString &labelPrefix = QString())
{
    Listed listed;
    for (const Row &row : rows) {
        QString path = QString::fromUtf8(row.path);
        // Exactly one of the three path forms applies. Absolute paths must bypass arg(), because
        // Qt prints a warning when a string has no place marker to fill.
        if (path.startsWith(QLatin1Char(':')))
            path = QStringLiteral("laser%1").arg(laser) + path;
        else if (path.contains(QLatin1String("%1")))
            path = path.arg(laser);
        // The prefix goes on whatever the path form was, so an absolute path keeps its text while
        // its label still gets "L4 " or the like.
        listed.append({path, labelPrefix + QString::fromUtf8(row.label)});
    }
    return listed;
}

// Reduces catalogue entries to comparable pairs. The path is the one the found parameter reports
// itself, not the one the catalogue asked for, so a lookup that hit the wrong parameter shows up.
// An entry without parameter becomes "<null>", which matches no expected row and fails the
// comparison instead of crashing it.
Listed listed(const QList<TraceParameterEntry> &entries)
{
    Listed result;
    for (const TraceParameterEntry &entry : entries)
        result.append({entry.parameter ? entry.parameter->fullName() : QStringLiteral("<null>"), entry.label});
    return result;
}

// One indented line per row, such as "  laser1:dl:cc:pd -> Laser PD (a.u.)", for the failure
// messages; an empty list gives an empty string.
std::string text(const Listed &rows)
{
    std::string out;
    for (const auto &row : rows)
        out += "  " + row.first.toStdString() + " -> " + row.second.toStdString() + "\n";
    return out;
}

// The lock rows have no leading colon, so expand() fills the laser number into the name rather
// than putting "laser1" in front.
const Row dlLocked{"VirtualBool.Laser%1DlLockEnabledAndLocked", "DL Locked"};
const Row shgLocked{"VirtualBool.Laser%1ShgLockEnabledAndLocked", "SHG Locked"};
const Row fhgLocked{"VirtualBool.Laser%1FhgLockEnabledAndLocked", "FHG Locked"};
// The order inside a group counts: Join appends a group as a whole and the tests compare lists
// position by position.
const Rows dlTemperature{{":dl:tc:temp-set", "TC Set Temperature (°C)"},
                         {":dl:tc:temp-act", "TC Temperature (°C)"},
                         {":dl:tc:current-act", "TEC Current (A)"}};
const Rows ampTemperature{{":amp:tc:temp-set", "Amp. Set Temperature (°C)"},
                          {":amp:tc:temp-act", "Amp. Temperature (°C)"},
                          {":amp:tc:current-act", "Amp. TEC Current (A)"}};
const Rows shgTemperature{{":nlo:shg:tc:temp-set", "SHG Set Temperature (°C)"},
                          {":nlo:shg:tc:temp-act", "SHG Temperature (°C)"},
                          {":nlo:shg:tc:current-act", "SHG TEC Current (A)"}};
const Rows fhgTemperature{{":nlo:fhg:tc:temp-set", "FHG Set Temperature (°C)"},
                          {":nlo:fhg:tc:temp-act", "FHG Temperature (°C)"},
                          {":nlo:fhg:tc:current-act", "FHG TEC Current (A)"}};
const Rows dlCurrent{{":dl:cc:current-set", "CC Set Current (mA)"}, {":dl:cc:current-act", "CC Current (mA)"}};
const Rows ampCurrent{{":amp:cc:current-set", "Amp. Set Current (mA)"}, {":amp:cc:current-act", "Amp. Current (mA)"}};
const Rows piezo{{":dl:pc:voltage-set", "PC Set Voltage (V)"}, {":dl:pc:voltage-act", "PC Voltage (V)"}};
const Row shgPiezo{":nlo:shg:lock:cavity-slow-pzt-voltage", "SHG PC Voltage (V)"};
const Row laserPd{":dl:cc:pd", "Laser PD (a.u.)"};
// ampSeed and nloSeed carry the same label on different paths, and an expected list takes one of
// them: DL-TA-SHG reads it below nlo, DL-CBC and DL-TA-OPO below amp. Swapping them changes only
// the path, so the label alone would not reveal it.
const Row ampSeed{":amp:pd:seed:power", "Seed Power (mW)"};
const Row nloSeed{":nlo:pd:dl:power", "Seed Power (mW)"};
const Rows seedLimits{{":amp:seed-limits:power-min", "Minimum Seed Power (mW)"},
                      {":amp:seed-limits:power-max", "Maximum Seed Power (mW)"}};
const Rows outputLimits{{":amp:output-limits:power-min", "Minimum Amp. Power (mW)"},
                        {":amp:output-limits:power-max", "Maximum Amp. Power (mW)"}};
// The same split as for the seed power: ampPower and nloAmpPower share a label, and a list names
// the one that fits its model.
const Row ampPower{":amp:pd:amp:power", "Amp. Power (mW)"};
const Row nloAmpPower{":nlo:pd:amp:power", "Amp. Power (mW)"};
const Rows shgDiodes{{":nlo:pd:shg:power", "SHG Power (mW)"},
                     {":nlo:pd:shg-pdh-rf:photodiode", "SHG Error Signal (V)"},
                     {":nlo:pd:shg-pdh-dc:photodiode", "SHG Cav. Rej. Signal (V)"},
                     {":nlo:pd:shg-int:photodiode", "SHG Intra-Cav. Signal (V)"}};
const Rows fhgDiodes{{":nlo:pd:fhg:power", "FHG Power (mW)"},
                     {":nlo:pd:fhg-pdh-rf:photodiode", "FHG Error Signal (V)"},
                     {":nlo:pd:fhg-pdh-dc:photodiode", "FHG Cav. Rej. Signal (V)"}};
// Kept out of fhgDiodes because dlTaFhg() leaves this one row out for the uv model.
const Row fhgIntraCavity{":nlo:pd:fhg-int:photodiode", "FHG Intra-Cav. Signal (V)"};
const Row shgInput{":nlo:pd:shg-input:power", "SHG Input Power (mW)"};
const Row external{":pd-ext:power", "External Power (mW)"};
const Rows moxstat{{":power-stabilization:input-channel-value-act", "Moxstat Input (mW)"},
                   {":power-stabilization:setpoint", "Moxstat Set Level (mW)"}};
// An absolute path without laser number: expand() passes it through for any head, and only its
// label takes the prefix.
const Row cbcBaseplate{"cbc:board:temp-act-baseplate", "Amp Baseplate Temperature (°C)"};

// Concatenates rows and groups of rows.
struct Join
{
    // Grows in the order of the << calls, which is the order the catalogue is expected to list.
    Rows rows;
    // Returns the object itself so that single rows and whole groups can be mixed in one chain.
    Join &operator<<(const Row &row)
    {
        rows.push_back(row);
        return *this;
    }
    Join &operator<<(const Rows &more)
    {
        rows.insert(rows.end(), more.begin(), more.end());
        return *this;
    }
};

// Expected rows of a DL-TA-SHG head, 32 in all. Besides its own case in LaserCatalogue, the list
// serves both heads of the two-head test and gives the error count in the test without a system,
// so a change here reaches all three.
Rows dlTaShg()
{
    // The chain works on a temporary Join; .rows is copied into the return value before that
    // temporary is gone, so no reference to it may be kept instead.
    return (Join() << dlLocked << shgLocked << dlTemperature << ampTemperature << shgTemperature << dlCurrent
                   << ampCurrent << piezo << shgPiezo << laserPd << nloSeed << seedLimits << nloAmpPower
                   << outputLimits << shgDiodes << external << moxstat)
        .rows;
}

// Expected rows of a DL-TA-FHG head: 41 rows, or 40 with uv, where the intra-cavity row of the FHG
// is absent.
Rows dlTaFhg(bool uv)
{
    // A named Join rather than one chain, since the optional row sits in the middle, between
    // fhgDiodes and external.
    Join rows;
    rows << dlLocked << shgLocked << fhgLocked << dlTemperature << ampTemperature << shgTemperature
         << fhgTemperature << dlCurrent << ampCurrent << piezo << shgPiezo
         << Row{":nlo:fhg:lock:cavity-slow-pzt-voltage", "FHG PC Voltage (V)"} << laserPd << nloSeed << seedLimits
         << nloAmpPower << outputLimits << shgDiodes << fhgDiodes;
    if (!uv)
        rows << fhgIntraCavity;
    rows << external << moxstat;
    return rows.rows;
}

// Absolute paths throughout, so neither laser number nor prefix applies. The other tests depend on
// the position and the count: the missing-parameter test removes "mc" and expects the list from
// the second row on, and the test without a system expects five errors, the first for the air
// pressure.
const Rows controllerRows{{"mc:air-pressure", "Air Pressure (mbar)"},
                          {"io:fine-1:value-act", "Fine 1 (V)"},
                          {"io:fine-2:value-act", "Fine 2 (V)"},
                          {"io:fast-3:value-act", "Fast 3 (V)"},
                          {"io:fast-4:value-act", "Fast 4 (V)"}};

struct LaserCase
{
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters and digits.
    const char *name;
    // A system description such as "1:DL-TA-SHG": laser number, colon, then the head with its
    // options. The test looks up laser 1, so each case has to describe that head.
    const char *model;
    // Handed on to SystemModel. It changes the rows of the DPSS head, which lists them at 0 and
    // none at 3.
    int userLevel;
    // The complete list in order; an empty one means that the catalogue must yield nothing.
    Rows rows;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the model string for a
// failing case instead of the bytes of the struct.
void PrintTo(const LaserCase &c, std::ostream *os)
{
    *os << c.model;
}

// Fixture for catalogues that are looked up in the full device tree. It adds the virtual objects
// component to the pool of the product device and starts each test with an empty log, so that
// errors() reports only what the test itself caused.
class Catalogues : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        // The base comes first: the component below is constructed with the pool, which has to be
        // there by then.
        melixtest::ProductDevice::SetUp();
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on with
        // virtual objects that were not set up.
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
        // Drops whatever the setup logged; otherwise the checks for an empty error list would also
        // judge the start-up messages.
        log.clear();
    }
    void TearDown() override
    {
        // The reverse of SetUp(): the component was given the pool, so it goes before the base
        // takes its device down.
        virtualObjects.reset();
        melixtest::ProductDevice::TearDown();
    }
    // A catalogue row whose parameter is missing is dropped with an error in the log, hence an
    // empty list here means that no lookup failed.
    QStringList errors() const { return log.atLeast(melix::LogMessage::Error); }

    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
};

// Adds GetParam() to the fixture; the parameter interface carries no test base of its own, so it
// can stand beside Catalogues.
class LaserCatalogue : public Catalogues, public ::testing::WithParamInterface<LaserCase>
{
};

// Compares the whole list, so a missing, extra, misplaced or relabelled row fails the case.
TEST_P(LaserCatalogue, ListsTheRowsOfTheModelInOrder)
{
    const SystemModel model(QString::fromLatin1(GetParam().model), {}, GetParam().userLevel);
    // The lookup goes by laser number, not by position in the list.
    const LaserModel laser = model.lasers().value(1);
    // With false the labels stay bare, as for a system with a single head; expand() is likewise
    // called without a prefix below.
    const Listed actual = listed(laserTraceCatalogue(laser, false, pool.get()));
    const Listed expected = expand(GetParam().rows);
    EXPECT_EQ(actual, expected) << "actual:\n" << text(actual) << "expected:\n" << text(expected);
    // Also catches a row that the catalogue asks for in vain: it would be absent from the list,
    // and if the expected list lacked it too, only the log would tell.
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// Each case pins down what an option adds, moves or removes. The probe row is read below dl when
// the head has a DL part and below amp for a TA alone; the OPO head ends without the external and
// Moxstat rows; ManyOptions expects two rows labelled "Fiber Power (mW)" on different paths. The
// DPSS pair uses one model string twice, so only the user level makes the difference.
INSTANTIATE_TEST_SUITE_P(
    Models, LaserCatalogue,
    ::testing::Values(
        LaserCase{"DlTaShg", "1:DL-TA-SHG", 3, dlTaShg()},
        LaserCase{"ShgWithUv", "1:DL-SHG-uv", 3,
                  (Join() << dlLocked << shgLocked << dlTemperature << shgTemperature << dlCurrent << piezo
                          << shgPiezo << laserPd << nloSeed << shgInput << shgDiodes << external)
                      .rows},
        LaserCase{"Fhg", "1:DL-TA-FHG", 3, dlTaFhg(false)},
        LaserCase{"FhgWithUv", "1:DL-TA-FHG-uv", 3, dlTaFhg(true)},
        LaserCase{"Cbc", "1:DL-CBC", 3,
                  (Join() << dlLocked << dlTemperature << ampTemperature << dlCurrent << ampCurrent << piezo
                          << laserPd << ampSeed << seedLimits << ampPower << outputLimits << external << moxstat
                          << cbcBaseplate)
                      .rows},
        LaserCase{"Dfb", "1:DFB", 3, (Join() << dlLocked << dlTemperature << dlCurrent << laserPd << external << moxstat).rows},
        LaserCase{"Wyn", "1:WYN", 3,
                  (Join() << dlLocked << dlTemperature << dlCurrent << piezo
                          << Row{":wyn:wavelength-set", "Set Wavelength (nm)"}
                          << Row{":wyn:wavelength-act", "Wavelength (nm)"} << laserPd
                          << Row{":wyn:power:power-act", "WYN Power (mW)"} << external << moxstat)
                      .rows},
        LaserCase{"ProbeOnDl", "1:DL-TA-opt_probe", 3,
                  (Join() << dlLocked << dlTemperature << ampTemperature << dlCurrent << ampCurrent << piezo
                          << laserPd << ampSeed << seedLimits
                          << Row{":dl:pd:seed-probe:power", "Probe Power (mW)"} << ampPower << outputLimits
                          << external << moxstat)
                      .rows},
        LaserCase{"ProbeOnTaOnly", "1:TA-opt_probe", 3,
                  (Join() << ampTemperature << ampCurrent << ampSeed << seedLimits
                          << Row{":amp:pd:seed-probe:power", "Probe Power (mW)"} << ampPower << outputLimits
                          << external << moxstat)
                      .rows},
        LaserCase{"Opo", "1:DL-TA-OPO", 3,
                  (Join() << dlLocked << dlTemperature << ampTemperature
                          << Rows{{":nlo:opo:crystal:tc:temp-set", "OPO Cryst. Set Temperature (°C)"},
                                  {":nlo:opo:crystal:tc:temp-act", "OPO Cryst. Temperature (°C)"},
                                  {":nlo:opo:crystal:tc:current-act", "OPO Cryst. Heater Current (A)"},
                                  {":nlo:opo:cavity:tc:temp-set", "OPO Cav. Set Temperature (°C)"},
                                  {":nlo:opo:cavity:tc:temp-act", "OPO Cav. Temperature (°C)"},
                                  {":nlo:opo:cavity:tc:current-act", "OPO Cav. TEC Current (A)"}}
                          << dlCurrent << ampCurrent << piezo
                          << Row{":nlo:opo:cavity:pc:voltage-act", "OPO PC Voltage (V)"} << laserPd << ampSeed
                          << seedLimits << ampPower << outputLimits
                          << Rows{{":nlo:pd:pump:power", "Pump Power (mW)"},
                                  {":nlo:pd:pump-dep:power", "Depl. Pump Power (mW)"},
                                  {":nlo:pd:sig:power", "Signal Power (mW)"}})
                      .rows},
        LaserCase{"ManyOptions", "1:DL-TA-SHG-shgtc-eom-motor-wavemeter-fiber-FA-opt_fiber", 3,
                  (Join() << dlLocked << shgLocked << dlTemperature << ampTemperature << shgTemperature
                          << Rows{{":nlo:shg:cavity-tc:temp-set", "SHG Cav. Set Temperature (°C)"},
                                  {":nlo:shg:cavity-tc:temp-act", "SHG Cav. Temperature (°C)"},
                                  {":nlo:shg:cavity-tc:current-act", "SHG Cav. TEC Current (A)"},
                                  {":nlo:orvalin:temp-act-baseplate", "Baseplate Temperature (°C)"},
                                  {":dl:eom:voltage-set", "EOM Voltage Slow (V)"}}
                          << dlCurrent << ampCurrent
                          << Rows{{":fiber-amp:cc:current-set", "Fiber Amp. Current Set (mA)"},
                                  {":fiber-amp:cc:current-act", "Fiber Amp. Current (mA)"}}
                          << piezo << shgPiezo
                          << Rows{{":dl:motor:wavelength-set", "Set Wavelength (nm)"},
                                  {":dl:motor:wavelength-act", "Wavelength (nm)"}}
                          << laserPd << nloSeed << Row{":nlo:orvalin:wavelength", "Seed Wavelength (nm)"}
                          << seedLimits << nloAmpPower << outputLimits
                          << Row{":fiber-amp:pd:fiber-amp:power", "Fiber Amp. Power (mW)"} << shgDiodes
                          << Row{":dl:pd:fiber:power", "Fiber Power (mW)"}
                          << Row{":nlo:pd:fiber:power", "Fiber Power (mW)"} << external << moxstat)
                      .rows},
        LaserCase{"DpssInternalView", "1:DPSS-SHG", 0,
                  (Join() << shgLocked << shgTemperature
                          << Rows{{":uv:eom:tc:temp-act", "EOM Temperature (°C)"},
                                  {":uv:cavity:tc:temp-act", "CAV Temperature (°C)"},
                                  {":uv:baseplate-temperature", "Baseplate Temperature (°C)"},
                                  {":uv:pump:power-act", "Pump Power (mW)"},
                                  {":uv:hwp-transmittance", "HWP Transmittance"}}
                          << shgPiezo << shgInput << shgDiodes << external)
                      .rows},
        LaserCase{"DpssReducedView", "1:DPSS-SHG", 3, {}}),
    [](const ::testing::TestParamInfo<LaserCase> &info) { return std::string(info.param.name); });

// The controller rows are fetched once and without a laser, and must come out the same as with one
// head. The rows of each head must differ only in laser number and label prefix.
TEST_F(Catalogues, TwoHeadsPrefixTheLaserRowsAndLeaveTheControllerRows)
{
    const SystemModel model(QStringLiteral("1:DL-TA-SHG 2:DL-TA-SHG"), {}, 3);
    // Stops here if the string was not split into two heads, since the loop below would pass
    // without checking anything on an empty list.
    ASSERT_EQ(model.lasers().size(), 2);
    EXPECT_EQ(listed(controllerTraceCatalogue(pool.get())), expand(controllerRows));
    for (const LaserModel &laser : model.lasers()) {
        const int n = int(laser.number());
        // For the second head the first row becomes "VirtualBool.Laser2DlLockEnabledAndLocked"
        // with the label "L2 DL Locked".
        const Listed expected = expand(dlTaShg(), n, QStringLiteral("L%1 ").arg(n));
        // The flag true asks for the prefix; the number in it comes from the laser model.
        const Listed actual = listed(laserTraceCatalogue(laser, true, pool.get()));
        EXPECT_EQ(actual, expected) << "actual:\n" << text(actual);
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// Numbers 2 and 3 are left out on purpose: the second head in the string is laser 4, so a
// catalogue that counted positions would produce "Laser2" and "L2 ".
TEST_F(Catalogues, TheFourthLaserHeadGetsItsOwnPathsAndPrefix)
{
    const SystemModel model(QStringLiteral("1:DL 4:DL-CBC"), {}, 3);
    const Listed actual = listed(laserTraceCatalogue(model.lasers().value(4), true, pool.get()));
    // first() and last() must not be called on an empty list.
    ASSERT_FALSE(actual.isEmpty());
    // The two ends of the list cover both path forms: the virtual name takes the 4, the absolute
    // path at the end does not, and both labels begin with "L4 ".
    EXPECT_EQ(actual.first(), qMakePair(QStringLiteral("VirtualBool.Laser4DlLockEnabledAndLocked"),
                                        QStringLiteral("L4 DL Locked")));
    // The amplifier board's baseplate belongs to the controller: no laser prefix.
    EXPECT_EQ(actual.last(), qMakePair(QStringLiteral("cbc:board:temp-act-baseplate"),
                                       QString::fromUtf8("L4 Amp Baseplate Temperature (°C)")));
}

struct OrvalinCase
{
    const char *name;
    const char *model;
    std::vector<const char *> paths; // below "orvalin:" unless absolute
};

class OrvalinCatalogue : public Catalogues, public ::testing::WithParamInterface<OrvalinCase>
{
};

// Compares the paths in order and leaves the labels to the separate label test.
TEST_P(OrvalinCatalogue, ListsTheRowsOfLaserOne)
{
    const SystemModel model(QString::fromLatin1(GetParam().model), {{0, true}}, 3);
    // Makes sure that the {0, true} entry took effect; without it the case would not describe the
    // situation it is meant for.
    ASSERT_TRUE(model.controller().isOrvalinFittingActive());
    const Listed actual = listed(orvalinTraceCatalogue(model.lasers().value(1), pool.get()));
    QStringList paths;
    for (const auto &row : actual)
        paths << row.first;
    QStringList expected;
    for (const char *path : GetParam().paths) {
        const QString p = QString::fromLatin1(path);
        // A colon marks a path as absolute: "power-set" becomes "orvalin:power-set", while
        // "cbc:board:temp-act-baseplate" stays unchanged.
        expected << (p.contains(QLatin1Char(':')) ? p : QStringLiteral("orvalin:") + p);
    }
    EXPECT_EQ(paths, expected);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// The first case lists 22 rows, the second 32. The ten extra ones are the SHG power, the FHG lock,
// four FHG temperatures, the FHG conversion efficiency, the wavelength and the two baseplate
// temperatures. They sit between the others, not at the end, so the order has to be kept when a
// row is added.
INSTANTIATE_TEST_SUITE_P(
    Models, OrvalinCatalogue,
    ::testing::Values(
        OrvalinCase{"WithoutFhg", "1:DL-TA-SHG",
                    {"current-set-master", "current-act-master", "current-set-amplifier", "current-act-amplifier",
                     "power-act-master", "power-act-amplifier", "locked-cavity", "temp-set-master",
                     "temp-act-master", "temp-set-amplifier", "temp-act-amplifier", "temp-set-crystal",
                     "temp-act-crystal", "voltage-set-master", "voltage-act-master", "voltage-act-shg",
                     "air-pressure", "master-noise", "amplifier-current-margin", "conversion-efficiency",
                     "power-set", "power-act"}},
        OrvalinCase{"WithEverything", "1:DL-TA-FHG-wavemeter-shgtc-CBC",
                    {"current-set-master", "current-act-master", "current-set-amplifier", "current-act-amplifier",
                     "power-act-master", "power-act-amplifier", "power-act-shg", "locked-cavity",
                     "locked-cavity-fhg", "temp-set-master", "temp-act-master", "wavelength",
                     "temp-set-amplifier", "temp-act-amplifier", "temp-set-crystal", "temp-act-crystal",
                     "temp-set-crystal-fhg", "temp-act-crystal-fhg", "temp-set-cavity-fhg", "temp-act-cavity-fhg",
                     "temp-act-baseplate", "cbc:board:temp-act-baseplate", "voltage-set-master",
                     "voltage-act-master", "voltage-act-shg", "air-pressure", "master-noise",
                     "amplifier-current-margin", "conversion-efficiency", "conversion-efficiency-fhg", "power-set",
                     "power-act"}}),
    [](const ::testing::TestParamInfo<OrvalinCase> &info) { return std::string(info.param.name); });

TEST_F(Catalogues, OrvalinLabelsAndTheShgPowerRowThatFollowsTheFourthHarmonic)
{
    const LaserModel fhg = SystemModel(QStringLiteral("1:DL-TA-FHG"), {{0, true}}, 3).lasers().value(1);
    const Listed withFhg = listed(orvalinTraceCatalogue(fhg, pool.get()));
    ASSERT_GE(withFhg.size(), 7);
    EXPECT_EQ(withFhg.at(0).second, QStringLiteral("Master Diode Set Current (mA)"));
    // Index 6 follows the six current and power rows that both models share; a model without FHG
    // has "locked-cavity" at this place.
    EXPECT_EQ(withFhg.at(6), qMakePair(QStringLiteral("orvalin:power-act-shg"), QStringLiteral("SHG Power (mW)")));
    EXPECT_EQ(withFhg.at(8).second, QStringLiteral("FHG Locked"));
    EXPECT_EQ(withFhg.last().second, QStringLiteral("Stabilized Output Actual Power (mW)"));

    const LaserModel shg = SystemModel(QStringLiteral("1:DL-TA-SHG"), {{0, true}}, 3).lasers().value(1);
    // Searches by label, so the row would also be noticed under another path.
    for (const auto &row : listed(orvalinTraceCatalogue(shg, pool.get())))
        EXPECT_NE(row.second, QStringLiteral("SHG Power (mW)"));
}

// Has to match the logged text character for character, as the tests compare whole messages; %1
// takes the path that was looked up.
const QString notFound = QStringLiteral("Parameter '%1' not found (cannot be added to Parameter Trace)");

// Builds its own system instead of using the fixture, because the device description must be
// changed before the tree is built from it.
TEST(CatalogueLookup, AMissingParameterIsLeftOutWithAnErrorAndTheRestStays)
{
    melixtest::LogCapture log;
    QByteArray xml = DeviceDescription::xml();
    const QByteArray mainboard = "<param name=\"mc\" type=\"mainboard\"/>";
    // The element is matched as exact text. If its spelling in the description changed, replace()
    // would do nothing, and the test would later fail for a reason hard to see.
    ASSERT_TRUE(xml.contains(mainboard));
    xml.replace(mainboard, QByteArray());
    melix::ResourcePool pool;
    melix::NexalSystem system;
    ASSERT_TRUE(system.buildTreeFromXml(xml));
    pool.setSystem(&system, 0);

    const Listed actual = listed(controllerTraceCatalogue(&pool));
    // All controller rows but the first: one failed lookup must not end the list.
    EXPECT_EQ(actual, expand(Rows(controllerRows.begin() + 1, controllerRows.end())));
    // Filters by the full message and the level, so that the one record belongs to the path that
    // was removed.
    const auto records = log.withText(notFound.arg(QStringLiteral("mc:air-pressure")), melix::LogMessage::Error);
    ASSERT_EQ(records.size(), 1u) << log.atLeast(0).join('\n').toStdString();
    EXPECT_TRUE(records.front().isInternal());
    // No other error may accompany it, which shows that removing "mc" cost just this row.
    EXPECT_EQ(log.atLeast(melix::LogMessage::Error).size(), 1);
}

TEST(CatalogueLookup, PathsAreComparedWithoutRegardToCase)
{
    melixtest::LogCapture log;
    melix::ResourcePool pool;
    melix::NexalSystem system;
    ASSERT_TRUE(system.buildTreeFromXml(DeviceDescription::xml()));
    pool.setSystem(&system, 0);
    QList<TraceParameterEntry> entries;
    // Calls the helper directly with a path in mixed case. No SystemModel is involved: the path
    // alone decides which parameter is found.
    addTraceEntry(entries, QStringLiteral("Laser2:DL:CC:Current-Act"), QStringLiteral("Current"),
                  QStringLiteral("L2 "), &pool);
    ASSERT_EQ(entries.size(), 1);
    // The entry refers to the parameter under its own lower-case name, not under the spelling of
    // the request.
    EXPECT_EQ(entries.first().parameter->fullName(), QStringLiteral("laser2:dl:cc:current-act"));
    EXPECT_EQ(entries.first().label, QStringLiteral("L2 Current"));
    EXPECT_TRUE(log.atLeast(melix::LogMessage::Error).isEmpty());

    // Not a parameter: a command under that path is no trace entry.
    addTraceEntry(entries, QStringLiteral("system-messages:show-all"), QStringLiteral("Messages"), QString(), &pool);
    // Still the single entry from before: the failed call leaves the list as it was and reports
    // the path in the log.
    EXPECT_EQ(entries.size(), 1);
    EXPECT_EQ(log.withText(notFound.arg(QStringLiteral("system-messages:show-all"))).size(), 1u);
}

// No setSystem() call is made on the pool, so no lookup can succeed. The number of errors then
// equals the number of rows a catalogue tried, and the first message names its first row.
TEST(CatalogueLookup, WithoutSystemEveryCatalogueIsEmptyWithOneErrorPerRow)
{
    melixtest::LogCapture log;
    melix::ResourcePool pool;
    const SystemModel model(QStringLiteral("1:DL-TA-SHG"), {}, 3);
    const LaserModel laser = model.lasers().value(1);
    // The model of the WithEverything case, whose list has 32 rows; the number is repeated below
    // and must follow that list.
    const LaserModel orvalinLaser =
        SystemModel(QStringLiteral("1:DL-TA-FHG-wavemeter-shgtc-CBC"), {}, 3).lasers().value(1);

    struct Expectation
    {
        QList<TraceParameterEntry> entries;
        // Rows the catalogue asks for, which is the number of errors expected, not the number of
        // entries returned.
        std::size_t rows;
        QString firstPath;
    };
    // The calls are wrapped in functions so that each catalogue runs inside the loop, after the
    // log was cleared. Building the results here at once would log all errors before the first
    // clear() and lose them.
    const std::vector<std::function<Expectation()>> runs{
        [&] { return Expectation{controllerTraceCatalogue(&pool), 5, QStringLiteral("mc:air-pressure")}; },
        [&] {
            return Expectation{laserTraceCatalogue(laser, false, &pool), dlTaShg().size(),
                               QStringLiteral("VirtualBool.Laser1DlLockEnabledAndLocked")};
        },
        [&] {
            return Expectation{orvalinTraceCatalogue(orvalinLaser, &pool), 32,
                               QStringLiteral("orvalin:current-set-master")};
        },
    };
    for (const auto &run : runs) {
        log.clear();
        const Expectation result = run();
        EXPECT_TRUE(result.entries.isEmpty());
        const QStringList errors = log.atLeast(melix::LogMessage::Error);
        EXPECT_EQ(std::size_t(errors.size()), result.rows);
        // Guards front() in the next check.
        ASSERT_FALSE(log.records().empty());
        EXPECT_EQ(log.records().front().text(), notFound.arg(result.firstPath));
        // Goes through all records, not just the errors, so a message of another level would fail
        // as well.
        for (const melix::LogMessage &record : log.records()) {
            EXPECT_EQ(record.level(), melix::LogMessage::Error);
            EXPECT_TRUE(record.isInternal());
        }
    }
}

} // namespace
