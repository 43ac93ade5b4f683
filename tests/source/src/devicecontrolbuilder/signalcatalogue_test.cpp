// The signal catalogue: names and units by id, the name map, and the signals a
// laser head's monitor offers.

#include <DeviceControlBuilder/signalcatalogue.h>

#include <DeviceControlBuilder/controllermodel.h>
#include <DeviceControlBuilder/lasermodel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds head 1 at user level 3 and a controller from bare option words, without the "1:" or "0:"
// of a full model text. The ids are copied in the order offered, and the tests compare that order
// too.
std::vector<int> offered(const char *laserOptions, const char *controllerOptions = "")
{
    const LaserModel laser(QString::fromLatin1(laserOptions), 3, 1);
    const ControllerModel controller{QString::fromLatin1(controllerOptions)};
    const QList<int> ids = availableSignals(laser, controller);
    return std::vector<int>(ids.begin(), ids.end());
}

bool contains(const std::vector<int> &ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// An id without an entry answers with a null pointer, while a signal without a unit answers with
// an empty string. Callers have to tell the two apart.
TEST(SignalCatalogue, NamesAndUnits)
{
    ASSERT_EQ(signalCatalogue().size(), 60);
    EXPECT_STREQ(signalName(-3), "None");
    // Id -3 is a real entry, the choice of no signal. The null check comes first so that a missing
    // entry is not taken for an empty unit.
    ASSERT_NE(signalUnit(-3), nullptr);
    EXPECT_STREQ(signalUnit(-3), "");
    EXPECT_EQ(signalName(3), nullptr);
    EXPECT_EQ(signalName(-1), nullptr);
    EXPECT_EQ(signalUnit(200), nullptr);
    // Lookups of missing ids add nothing.
    EXPECT_EQ(signalCatalogue().size(), 60);

    // Names are not unique: "Seed Power" is both 61 and 85, and "Amp. Power" both 62 and 84. Only
    // the id identifies a signal.
    const struct
    {
        int id;
        const char *name;
        const char *unit;
        int kind;
    } rows[] = {
        {0, "Fine In 1", "V", 0},        {21, "Out B", "V", 1},
        {31, "PID 1 Output", "*", 2},    {32, "PID 2 Output", "*", 2},
        {51, "CC Current", "mA", 1},     {54, "Laser PD", "non-linear", 0},
        {61, "Seed Power", "mW", 0},     {85, "Seed Power", "mW", 0},
        {62, "Amp. Power", "mW", 0},     {84, "Amp. Power", "mW", 0},
        {79, "Wyn Wavelength", "nm", 0}, {101, "SC Output", "*", 2},
        {102, "Moxstat Input", "mW", 2}, {147, "Idler Power", "mW", 0},
        {151, "OPO Fast PZT Voltage", "V", 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_STREQ(signalName(row.id), row.name);
        EXPECT_STREQ(signalUnit(row.id), row.unit);
        EXPECT_EQ(signalCatalogue().value(row.id).kind, row.kind);
    }
}

// The map is read here without building it first, so it must have been filled during static
// initialization. Equal sizes together with a match for each catalogue entry rule out surplus
// pairs.
TEST(SignalCatalogue, NameMapHoldsEveryEntryBeforeMain)
{
    const QMap<int, SignalCatalogueEntry> &catalogue = signalCatalogue();
    ASSERT_EQ(signalNameMap.size(), catalogue.size());
    for (auto entry = catalogue.constBegin(); entry != catalogue.constEnd(); ++entry)
        EXPECT_STREQ(signalNameMap.value(entry.key()), entry->name) << entry.key();
    // Building it again replaces the pairs.
    buildSignalCatalogueMap();
    EXPECT_EQ(signalNameMap.size(), 60);
}

// Every row starts with -3, 0, 1, 2, 4, 20, 21, and the options add the rest. SHG alone, for
// example, adds 85 and 87, whereas TA with SHG adds 85 and 84 and also brings 63, 60 and 102.
TEST(SignalCatalogue, OfferedSignals)
{
    const struct
    {
        const char *what;
        const char *laser;
        const char *controller;
        std::vector<int> ids;
    } cases[] = {
        {"a head without options", "", "", {-3, 0, 1, 2, 4, 20, 21, 101, 55, 102}},
        {"a DL head with a PDH board", "DL", "PDH1",
         {-3, 0, 1, 2, 4, 20, 21, 51, 52, 53, 50, 41, 40, 43, 42, 101, 54, 55, 102, 100, 30, 31, 32}},
        {"TA and SHG", "TA-SHG", "",
         {-3, 0, 1, 2, 4, 20, 21, 63, 60, 90, 101, 85, 84, 83, 55, 102}},
        {"SHG without TA", "SHG", "", {-3, 0, 1, 2, 4, 20, 21, 90, 101, 85, 87, 83, 55}},
        {"FHG", "FHG", "", {-3, 0, 1, 2, 4, 20, 21, 90, 120, 101, 85, 87, 83, 113, 55}},
        {"OPO", "OPO", "", {-3, 0, 1, 2, 4, 20, 21, 150, 151, 101, 144, 145, 146}},
        {"Vantrope", "Vantrope", "", {-3, 0, 1, 2, 4, 20, 21, 101}},
        {"Wyn with eom", "WYN-eom", "",
         {-3, 0, 1, 2, 4, 20, 21, 51, 52, 53, 50, 58, 78, 79, 101, 54, 69, 70, 55, 102, 100, 30, 31, 32}},
        {"DFB with TA and fiber", "DFB-TA-fiber", "",
         {-3, 0, 1, 2, 4, 20, 21, 51, 52, 53, 63, 60, 56, 57, 101, 54, 61, 62, 86, 55, 102, 100, 30, 31, 32}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> ids = offered(c.laser, c.controller);
        EXPECT_EQ(ids, c.ids);
        // No id twice, and every id is in the catalogue.
        std::vector<int> sorted = ids;
        // Equal neighbours reveal duplicates only in a sorted list. The sorting is done on a copy,
        // since the order of the ids itself has been compared above.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        for (int id : ids)
            EXPECT_NE(signalName(id), nullptr) << id;
    }
}

// These ids stay out of the offer even for heads rich in options and with a PDH board present. The
// board adds 40 to 43, as the DL row above shows, but not 44 to 47.
TEST(SignalCatalogue, NeverOffered)
{
    for (const char *laser : {"DL-TA-SHG-fiber-eom", "FHG-TA", "OPO", "WYN-TA", "DFB"}) {
        SCOPED_TRACE(laser);
        const std::vector<int> ids = offered(laser, "PDH1");
        for (int id : {44, 45, 46, 47, 80, 81, 82, 91, 110, 111, 112, 121, 147})
            EXPECT_FALSE(contains(ids, id)) << id;
    }
    // TA with SHG: the SHG head's seed and amplifier powers, not 61 and 62.
    const std::vector<int> taShg = offered("TA-SHG");
    EXPECT_FALSE(contains(taShg, 61));
    EXPECT_FALSE(contains(taShg, 62));
    // Id 87 belongs to SHG without an amplifier; with TA its place is taken by 84.
    EXPECT_FALSE(contains(taShg, 87));
}

} // namespace
