/*
 * Holds the fixed table of signals, each with id, name, unit and kind, and decides which of them a
 * given laser and controller offer. The table is copied once into a map that signalName and
 * signalUnit search by id. A second, global map from id to name is filled from it during static
 * initialisation. The function availableSignals returns ids only, so callers get the texts through
 * the lookups.
 */
#include "DeviceControlBuilder/signalcatalogue.h"

#include "DeviceControlBuilder/controllermodel.h"
#include "DeviceControlBuilder/lasermodel.h"

#include <initializer_list>

namespace {

struct CatalogueRow
{
    int id;
    const char *name;
    const char *unit;
    int kind;
};

// Ids must stay unique, because a later row would replace an earlier one in the map. Names need
// not be: "Amp. Power" is both 62 and 84, "Seed Power" both 61 and 85.
constexpr CatalogueRow catalogueRows[] = {
    {-3, "None", "", 2},
    {0, "Fine In 1", "V", 0},
    {1, "Fine In 2", "V", 0},
    {2, "Fast In 3", "V", 0},
    {4, "Fast In 4", "V", 0},
    {20, "Out A", "V", 1},
    {21, "Out B", "V", 1},
    {30, "Lock-In Output", "V", 0},
    {31, "PID 1 Output", "*", 2},
    {32, "PID 2 Output", "*", 2},
    {40, "PDH 1 Error 1", "V", 0},
    {41, "PDH 1 In 1", "V", 0},
    {42, "PDH 1 Error 2", "V", 0},
    {43, "PDH 1 In 2", "V", 0},
    {44, "PDH 2 Error 1", "V", 0},
    {45, "PDH 2 In 1", "V", 0},
    {46, "PDH 2 Error 2", "V", 0},
    {47, "PDH 2 In 2", "V", 0},
    {50, "PC Voltage", "V", 1},
    {51, "CC Current", "mA", 1},
    {52, "CC AIn 1", "V", 0},
    {53, "CC AIn 2", "V", 0},
    {54, "Laser PD", "non-linear", 0},
    {55, "External Power", "mW", 0},
    {56, "TC Set Temperature", "K", 1},
    {57, "TC Temperature", "K", 0},
    {58, "EOM Voltage Slow", "V", 1},
    {60, "Amp. AIn", "V", 0},
    {61, "Seed Power", "mW", 0},
    {62, "Amp. Power", "mW", 0},
    {63, "Amp. Current", "mA", 1},
    {69, "Wyn Photodiode", "V", 0},
    {70, "Wyn Power", "mW", 0},
    {78, "Wyn Set Wavelength", "nm", 1},
    {79, "Wyn Wavelength", "nm", 0},
    {80, "SHG Error Signal", "V", 0},
    {81, "SHG Cav. Rej. Signal", "V", 0},
    {82, "SHG Intra-Cav. Signal", "V", 0},
    {83, "SHG Power", "mW", 0},
    {84, "Amp. Power", "mW", 0},
    {85, "Seed Power", "mW", 0},
    {86, "Fiber Power", "mW", 0},
    {87, "SHG Input Power", "mW", 0},
    {90, "SHG PC Voltage", "V", 1},
    {91, "SHG PID Fast Out", "V", 0},
    {100, "Lock Input", "V", 2},
    {101, "SC Output", "*", 2},
    {102, "Moxstat Input", "mW", 2},
    {110, "FHG Error Signal", "V", 0},
    {111, "FHG Cav. Rej. Signal", "V", 0},
    {112, "FHG Intra-Cav. Signal", "V", 0},
    {113, "FHG Power", "mW", 0},
    {120, "FHG PC Voltage", "V", 1},
    {121, "FHG PID Fast Out", "V", 0},
    {144, "Pump Power", "mW", 0},
    {145, "Depl. Pump Power", "mW", 0},
    {146, "Signal Power", "mW", 0},
    {147, "Idler Power", "mW", 0},
    {150, "OPO Slow PZT Voltage", "V", 1},
    {151, "OPO Fast PZT Voltage", "V", 1},
};

// Keeps the given order and does not filter duplicates; availableSignals avoids them by using
// separate ids in each block.
void append(QList<int> &list, std::initializer_list<int> ids)
{
    for (int id : ids)
        list.append(id);
}

// Fills the name map before main() runs.
struct SignalNameMapInitializer
{
    SignalNameMapInitializer() { buildSignalCatalogueMap(); }
};

} // namespace

// Defined before its initialiser below: objects of one file are initialised
// in the order of their definitions, and the map is destroyed at exit.
QMap<int, const char *> signalNameMap;

namespace {
// Initialisation order between source files is not fixed, so static objects elsewhere cannot count
// on signalNameMap being filled yet.
const SignalNameMapInitializer signalNameMapInitializer;
} // namespace

const QMap<int, SignalCatalogueEntry> &signalCatalogue()
{
    // Built on the first call, which makes it usable during static initialisation, before main()
    // starts.
    static QMap<int, SignalCatalogueEntry> catalogue = [] {
        QMap<int, SignalCatalogueEntry> rows;
        // The entry takes kind, unit, name, the reverse of the row's last three fields; name and
        // unit are both plain strings, so swapping them would still compile.
        for (const CatalogueRow &row : catalogueRows)
            rows.insert(row.id, SignalCatalogueEntry{row.kind, row.unit, row.name});
        return rows;
    }();
    return catalogue;
}

// Unknown ids give null, so check before use: 83 gives "SHG Power", 3 has no row. The text is a
// string literal and needs no freeing.
const char *signalName(int id)
{
    const QMap<int, SignalCatalogueEntry> &catalogue = signalCatalogue();
    const auto entry = catalogue.constFind(id);
    return entry == catalogue.constEnd() ? nullptr : entry->name;
}

const char *signalUnit(int id)
{
    const QMap<int, SignalCatalogueEntry> &catalogue = signalCatalogue();
    const auto entry = catalogue.constFind(id);
    return entry == catalogue.constEnd() ? nullptr : entry->unit;
}

// Calling it again is harmless, as insert overwrites each key with the same pointer.
void buildSignalCatalogueMap()
{
    const QMap<int, SignalCatalogueEntry> &catalogue = signalCatalogue();
    for (auto entry = catalogue.constBegin(); entry != catalogue.constEnd(); ++entry)
        signalNameMap.insert(entry.key(), entry->name);
}

// Ids come out in the order of the blocks below, not sorted. A laser with only "SHG" on a
// controller without PDH gives -3, 0, 1, 2, 4, 20, 21, 90, 101, 85, 87, 83, 55. The catalogue also
// has ids that are not offered here, such as 80.
QList<int> availableSignals(const LaserModel &laser, const ControllerModel &controller)
{
    const bool diode = laser.hasFeature(LaserModel::OptionDl | LaserModel::OptionDfb | LaserModel::OptionWyn);
    // True for "CBC" lasers as well, since that option sets the TA bit.
    const bool ta = laser.hasFeature(LaserModel::OptionTa);
    const bool dfb = laser.hasFeature(LaserModel::OptionDfb);
    const bool shg = laser.hasFeature(LaserModel::OptionShg);
    const bool fhg = laser.hasFeature(LaserModel::OptionFhg);
    const bool opo = laser.hasFeature(LaserModel::OptionOpo);
    const bool wyn = laser.hasFeature(LaserModel::OptionWyn);

    QList<int> ids;
    append(ids, {-3, 0, 1, 2, 4, 20, 21});
    if (diode)
        append(ids, {51, 52, 53});
    if (ta)
        append(ids, {63, 60});
    if (dfb)
        append(ids, {56, 57});
    if (laser.hasFeature(LaserModel::OptionDl | LaserModel::OptionWyn))
        append(ids, {50});
    if (laser.hasFeature(LaserModel::OptionEom))
        append(ids, {58});
    if (controller.hasPdh())
        append(ids, {41, 40, 43, 42});
    if (shg) {
        append(ids, {90});
        // Nesting under SHG loses nothing, because parsing "FHG" sets the SHG bit too.
        if (fhg)
            append(ids, {120});
    }
    if (opo)
        append(ids, {150, 151});
    if (wyn)
        append(ids, {78, 79});
    append(ids, {101});
    if (diode)
        append(ids, {54});
    // With SHG the same two names come from 85 and 84 further down, so neither appears twice in a
    // list.
    if (ta && !shg)
        append(ids, {61, 62});
    if (wyn)
        append(ids, {69, 70});
    if (opo)
        append(ids, {144, 145, 146});
    if (shg) {
        // The middle entry is the amplifier's power (84) with a TA and the SHG input power (87)
        // without one.
        append(ids, {85, ta ? 84 : 87, 83});
        if (fhg)
            append(ids, {113});
    }
    if (laser.hasFeature(LaserModel::OptionFiber))
        append(ids, {86});
    if (!opo && !laser.hasFeature(LaserModel::OptionVantrope)) {
        append(ids, {55});
        // Of the lasers that reach this point, only those with SHG and no TA go without 102.
        if (!shg || ta)
            append(ids, {102});
    }
    // Tests the capability that parseOptions derived, so the rule for what is lockable stays in
    // one place.
    if (laser.hasCapability(LaserModel::CapabilityLockableMaster))
        append(ids, {100, 30, 31, 32});
    return ids;
}
