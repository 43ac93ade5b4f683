/*
 * Builds the lists of curves that a parameter trace can show, each entry pairing a device
 * parameter with a label. A catalogue function creates a CatalogueRows object, calls row() for
 * what the laser's features and capabilities ask for, and returns the collected entries in call
 * order. Each row passes through addTraceEntry, which looks the path up in system 0 of the pool
 * and keeps it only when a NexalParameter is found there. A list can therefore be shorter than the
 * row calls suggest, and its content depends on the device tree at the time of the call.
 */
#include "ParameterTrace/parametertracecatalogues.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <MelixMain/logmessage.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/nexalparameter.h>

// The generator of the default trace configuration
// (generate_parameter_trace_ini.py) reads the curve labels from the row calls
// below: keep each label a plain string literal, the last argument of its call.

namespace {

using L = LaserModel;

// Appends rows to a list: paths that begin with ':' get the laser's prefix,
// every label the label prefix.
class CatalogueRows
{
public:
    // Both prefixes default to empty, for catalogues that spell out full paths and want bare
    // labels. A null pool is accepted: each row is then logged as not found and the list stays
    // empty.
    CatalogueRows(melix::ResourcePool *pool, const QString &laserPrefix = QString(),
                  const QString &labelPrefix = QString())
        : m_pool(pool)
        , m_laserPrefix(laserPrefix)
        , m_labelPrefix(labelPrefix)
    {
    }

    // Labels are decoded as UTF-8 because many contain a degree sign, which would turn into two
    // characters if the bytes were read as Latin-1.
    void row(const QString &path, const char *label)
    {
        // With the prefix "laser1", ":dl:cc:pd" becomes "laser1:dl:cc:pd", while
        // "cbc:board:temp-act-baseplate" has no leading colon and is looked up as it stands. Names
        // outside the laser's branch rely on this.
        const QString fullPath = path.startsWith(QLatin1Char(':')) ? m_laserPrefix + path : path;
        addTraceEntry(m_entries, fullPath, QString::fromUtf8(label), m_labelPrefix, m_pool);
    }

    // Returns the list by value, which is cheap since QList shares its data until one side changes
    // it.
    QList<TraceParameterEntry> entries() const { return m_entries; }

private:
    // Borrowed, not owned, and used by every row() call, so the pool has to outlive this object.
    melix::ResourcePool *m_pool;
    QString m_laserPrefix;
    QString m_labelPrefix;
    QList<TraceParameterEntry> m_entries;
};

} // namespace

// Appends exactly one entry or leaves the list as it was and logs an error. Nothing is returned,
// so a caller can only learn of a miss from the size of the list. The label prefix is joined
// without a separator and must bring its own trailing space.
void addTraceEntry(QList<TraceParameterEntry> &entries, const QString &path, const QString &label,
                   const QString &labelPrefix, melix::ResourcePool *pool)
{
    // No pool and no system 0 are treated alike: the lookup is skipped and the path is reported as
    // not found.
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    QObject *found =
        system ? system->findNexalObject(path, &melix::NexalParameter::staticMetaObject) : nullptr;
    // The cast yields null for a null pointer as well as for an object of another type, so this
    // one test covers a missing system and an unknown path too.
    if (auto *parameter = qobject_cast<melix::NexalParameter *>(found)) {
        entries.append(TraceParameterEntry{parameter, labelPrefix + label});
        return;
    }
    // A miss is only logged, so one absent parameter does not keep the remaining rows out of the
    // catalogue.
    melix::LogMessage(melix::LogMessage::Error)
        .setInternal(true)
        .setText(QStringLiteral("Parameter '%1' not found (cannot be added to Parameter Trace)").arg(path))
        .publish();
}

// Lists the curves for an active Orvalin fitting. Paths are written in full and labels get no
// laser prefix, as only laser 1 is considered. Without any of the four options tested here 22 rows
// are requested; the fourth-harmonic option adds 7, and the wavemeter, SHGTC and CBC options add
// one each, which makes 32 at most.
QList<TraceParameterEntry> orvalinTraceCatalogue(const LaserModel &laser1, melix::ResourcePool *pool)
{
    // Read once because four separate places below depend on it; the rows are spread out so that
    // related curves stay next to each other in the list.
    const bool fhg = laser1.hasFeature(L::OptionFhg);
    CatalogueRows rows(pool);
    rows.row(QStringLiteral("orvalin:current-set-master"), "Master Diode Set Current (mA)");
    rows.row(QStringLiteral("orvalin:current-act-master"), "Master Diode Actual Current (mA)");
    rows.row(QStringLiteral("orvalin:current-set-amplifier"), "TA Set Current (mA)");
    rows.row(QStringLiteral("orvalin:current-act-amplifier"), "TA Actual Current (mA)");
    rows.row(QStringLiteral("orvalin:power-act-master"), "Master Power (mW)");
    rows.row(QStringLiteral("orvalin:power-act-amplifier"), "TA Power (mW)");
    // Listed with the fourth-harmonic stage only.
    if (fhg)
        rows.row(QStringLiteral("orvalin:power-act-shg"), "SHG Power (mW)");
    // Requested without a feature test, unlike the row of the same label in laserTraceCatalogue,
    // which needs the SHG option.
    rows.row(QStringLiteral("orvalin:locked-cavity"), "SHG Locked");
    if (fhg)
        rows.row(QStringLiteral("orvalin:locked-cavity-fhg"), "FHG Locked");
    rows.row(QStringLiteral("orvalin:temp-set-master"), "Master Set Temperature (°C)");
    rows.row(QStringLiteral("orvalin:temp-act-master"), "Master Actual Temperature (°C)");
    if (laser1.hasFeature(L::OptionWavemeter))
        rows.row(QStringLiteral("orvalin:wavelength"), "Master Wavelength (nm)");
    rows.row(QStringLiteral("orvalin:temp-set-amplifier"), "TA Set Temperature (°C)");
    rows.row(QStringLiteral("orvalin:temp-act-amplifier"), "TA Actual Temperature (°C)");
    rows.row(QStringLiteral("orvalin:temp-set-crystal"), "Crystal Set Temperature (°C)");
    rows.row(QStringLiteral("orvalin:temp-act-crystal"), "Crystal Actual Temperature (°C)");
    if (fhg) {
        rows.row(QStringLiteral("orvalin:temp-set-crystal-fhg"), "FHG Crystal Set Temperature (°C)");
        rows.row(QStringLiteral("orvalin:temp-act-crystal-fhg"), "FHG Crystal Actual Temperature (°C)");
        rows.row(QStringLiteral("orvalin:temp-set-cavity-fhg"), "FHG Cavity Set Temperature (°C)");
        rows.row(QStringLiteral("orvalin:temp-act-cavity-fhg"), "FHG Cavity Actual Temperature (°C)");
    }
    if (laser1.hasFeature(L::OptionShgtc))
        rows.row(QStringLiteral("orvalin:temp-act-baseplate"), "Baseplate Temperature (°C)");
    // This value lives below "cbc:board", not below "orvalin", but depends on a feature of laser 1
    // all the same.
    if (laser1.hasFeature(L::OptionCbc))
        rows.row(QStringLiteral("cbc:board:temp-act-baseplate"), "Amp Baseplate Temperature (°C)");
    rows.row(QStringLiteral("orvalin:voltage-set-master"), "Master PZT Set Voltage (V)");
    rows.row(QStringLiteral("orvalin:voltage-act-master"), "Master PZT Actual Voltage (V)");
    rows.row(QStringLiteral("orvalin:voltage-act-shg"), "SHG PZT Actual Voltage (V)");
    rows.row(QStringLiteral("orvalin:air-pressure"), "Ambient Air Pressure (mbar)");
    rows.row(QStringLiteral("orvalin:master-noise"), "Master Noise");
    rows.row(QStringLiteral("orvalin:amplifier-current-margin"), "Amplifier Current Margin");
    rows.row(QStringLiteral("orvalin:conversion-efficiency"), "Conversion Efficiency");
    if (fhg)
        rows.row(QStringLiteral("orvalin:conversion-efficiency-fhg"), "Conversion Efficiency FHG");
    rows.row(QStringLiteral("orvalin:power-set"), "Stabilized Output Set Power (mW)");
    rows.row(QStringLiteral("orvalin:power-act"), "Stabilized Output Actual Power (mW)");
    return rows.entries();
}

// Lists five inputs that belong to the controller rather than to a laser, hence no prefixes and no
// feature tests. updateSystemModel puts them ahead of the rows of the lasers.
QList<TraceParameterEntry> controllerTraceCatalogue(melix::ResourcePool *pool)
{
    CatalogueRows rows(pool);
    rows.row(QStringLiteral("mc:air-pressure"), "Air Pressure (mbar)");
    rows.row(QStringLiteral("io:fine-1:value-act"), "Fine 1 (V)");
    rows.row(QStringLiteral("io:fine-2:value-act"), "Fine 2 (V)");
    rows.row(QStringLiteral("io:fast-3:value-act"), "Fast 3 (V)");
    rows.row(QStringLiteral("io:fast-4:value-act"), "Fast 4 (V)");
    return rows.entries();
}

// Lists the curves of one laser, grouped by quantity: locks, temperatures, currents, piezo
// voltages, wavelengths, then powers. An option such as SHG is therefore tested again in several
// groups, and a new option usually needs rows in more than one of them. Request only what the
// laser has, since each path that is not found logs an error.
QList<TraceParameterEntry> laserTraceCatalogue(const LaserModel &laser, bool multipleLasers,
                                               melix::ResourcePool *pool)
{
    // Returns before the first lookup, so such a laser adds no rows and logs no errors either.
    if (laser.hasCapability(L::CapabilityDpssReducedView))
        return {};

    const uint number = laser.number();
    // With several lasers, "DL Locked" of laser 2 becomes "L2 DL Locked", which keeps equal curves
    // of different lasers apart. The trailing space is part of the prefix because addTraceEntry
    // adds none.
    const QString labelPrefix = multipleLasers ? QStringLiteral("L%1 ").arg(number) : QString();
    const auto has = [&laser](uint mask) { return laser.hasFeature(mask); };
    // For laser 2 and "Shg" this gives "VirtualBool.Laser2ShgLockEnabledAndLocked". The name does
    // not start with a colon, so row() adds no laser prefix and the number has to be built in
    // here.
    const auto virtualBool = [number](const char *lock) {
        return QStringLiteral("VirtualBool.Laser%1%2LockEnabledAndLocked").arg(number).arg(QLatin1String(lock));
    };
    // These three options share the ":dl:" branch; the mask selects its temperature, current and
    // photodiode rows.
    const uint masterDiode = L::OptionDl | L::OptionDfb | L::OptionWyn;

    // From here on a leading colon means "below this laser", and each label gets the prefix chosen
    // above.
    CatalogueRows rows(pool, laser.prefix(), labelPrefix);

    // Lock states.
    if (laser.hasCapability(L::CapabilityLockableMaster))
        rows.row(virtualBool("Dl"), "DL Locked");
    // The FHG lock is requested only inside the SHG test, while the FHG temperatures further down
    // test the FHG option by itself.
    if (has(L::OptionShg)) {
        rows.row(virtualBool("Shg"), "SHG Locked");
        if (has(L::OptionFhg))
            rows.row(virtualBool("Fhg"), "FHG Locked");
    }

    // Temperatures.
    if (has(masterDiode)) {
        rows.row(QStringLiteral(":dl:tc:temp-set"), "TC Set Temperature (°C)");
        rows.row(QStringLiteral(":dl:tc:temp-act"), "TC Temperature (°C)");
        rows.row(QStringLiteral(":dl:tc:current-act"), "TEC Current (A)");
    }
    if (has(L::OptionTa)) {
        rows.row(QStringLiteral(":amp:tc:temp-set"), "Amp. Set Temperature (°C)");
        rows.row(QStringLiteral(":amp:tc:temp-act"), "Amp. Temperature (°C)");
        rows.row(QStringLiteral(":amp:tc:current-act"), "Amp. TEC Current (A)");
    }
    // The cavity, internal-view and baseplate rows are nested here, so none of them appears
    // without the SHG option.
    if (has(L::OptionShg)) {
        rows.row(QStringLiteral(":nlo:shg:tc:temp-set"), "SHG Set Temperature (°C)");
        rows.row(QStringLiteral(":nlo:shg:tc:temp-act"), "SHG Temperature (°C)");
        rows.row(QStringLiteral(":nlo:shg:tc:current-act"), "SHG TEC Current (A)");
        if (has(L::OptionShgtc)) {
            rows.row(QStringLiteral(":nlo:shg:cavity-tc:temp-set"), "SHG Cav. Set Temperature (°C)");
            rows.row(QStringLiteral(":nlo:shg:cavity-tc:temp-act"), "SHG Cav. Temperature (°C)");
            rows.row(QStringLiteral(":nlo:shg:cavity-tc:current-act"), "SHG Cav. TEC Current (A)");
        }
        // The pump power and HWP transmittance rows further down need the same capability, but not
        // the SHG option.
        if (laser.hasCapability(L::CapabilityDpssInternalView)) {
            rows.row(QStringLiteral(":uv:eom:tc:temp-act"), "EOM Temperature (°C)");
            rows.row(QStringLiteral(":uv:cavity:tc:temp-act"), "CAV Temperature (°C)");
            rows.row(QStringLiteral(":uv:baseplate-temperature"), "Baseplate Temperature (°C)");
        }
        // Testing the option a second time places this row after the internal-view rows instead of
        // next to the cavity temperatures.
        if (has(L::OptionShgtc))
            rows.row(QStringLiteral(":nlo:orvalin:temp-act-baseplate"), "Baseplate Temperature (°C)");
    }
    if (has(L::OptionEom))
        rows.row(QStringLiteral(":dl:eom:voltage-set"), "EOM Voltage Slow (V)");
    // The mask joins two options here, whereas the OPO voltage and power rows further down test
    // OptionOpo alone.
    if (has(L::OptionOpo | L::OptionVantrope)) {
        rows.row(QStringLiteral(":nlo:opo:crystal:tc:temp-set"), "OPO Cryst. Set Temperature (°C)");
        rows.row(QStringLiteral(":nlo:opo:crystal:tc:temp-act"), "OPO Cryst. Temperature (°C)");
        rows.row(QStringLiteral(":nlo:opo:crystal:tc:current-act"), "OPO Cryst. Heater Current (A)");
        rows.row(QStringLiteral(":nlo:opo:cavity:tc:temp-set"), "OPO Cav. Set Temperature (°C)");
        rows.row(QStringLiteral(":nlo:opo:cavity:tc:temp-act"), "OPO Cav. Temperature (°C)");
        rows.row(QStringLiteral(":nlo:opo:cavity:tc:current-act"), "OPO Cav. TEC Current (A)");
    }
    if (has(L::OptionFhg)) {
        rows.row(QStringLiteral(":nlo:fhg:tc:temp-set"), "FHG Set Temperature (°C)");
        rows.row(QStringLiteral(":nlo:fhg:tc:temp-act"), "FHG Temperature (°C)");
        rows.row(QStringLiteral(":nlo:fhg:tc:current-act"), "FHG TEC Current (A)");
    }

    // Currents.
    if (has(masterDiode)) {
        rows.row(QStringLiteral(":dl:cc:current-set"), "CC Set Current (mA)");
        rows.row(QStringLiteral(":dl:cc:current-act"), "CC Current (mA)");
    }
    if (has(L::OptionTa)) {
        rows.row(QStringLiteral(":amp:cc:current-set"), "Amp. Set Current (mA)");
        rows.row(QStringLiteral(":amp:cc:current-act"), "Amp. Current (mA)");
    }
    if (has(L::OptionFa)) {
        rows.row(QStringLiteral(":fiber-amp:cc:current-set"), "Fiber Amp. Current Set (mA)");
        rows.row(QStringLiteral(":fiber-amp:cc:current-act"), "Fiber Amp. Current (mA)");
    }
    // Pump power and transmittance are listed among the currents, so these rows follow the
    // amplifier currents in the trace.
    if (laser.hasCapability(L::CapabilityDpssInternalView)) {
        rows.row(QStringLiteral(":uv:pump:power-act"), "Pump Power (mW)");
        rows.row(QStringLiteral(":uv:hwp-transmittance"), "HWP Transmittance");
    }

    // Piezo voltages.
    if (!has(L::OptionDfb) && has(L::OptionDl | L::OptionWyn)) {
        // Unlike the other ":dl:" groups, the piezo rows are withheld as soon as OptionDfb is set.
        rows.row(QStringLiteral(":dl:pc:voltage-set"), "PC Set Voltage (V)");
        rows.row(QStringLiteral(":dl:pc:voltage-act"), "PC Voltage (V)");
    }
    if (has(L::OptionOpo))
        rows.row(QStringLiteral(":nlo:opo:cavity:pc:voltage-act"), "OPO PC Voltage (V)");
    // With SHG and FHG the piezo voltage is read from the lock's own branch, not from a ":pc:"
    // node as for the master and the OPO.
    if (has(L::OptionShg)) {
        rows.row(QStringLiteral(":nlo:shg:lock:cavity-slow-pzt-voltage"), "SHG PC Voltage (V)");
        if (has(L::OptionFhg))
            rows.row(QStringLiteral(":nlo:fhg:lock:cavity-slow-pzt-voltage"), "FHG PC Voltage (V)");
    }

    // Wavelengths.
    if (has(L::OptionMotor)) {
        rows.row(QStringLiteral(":dl:motor:wavelength-set"), "Set Wavelength (nm)");
        rows.row(QStringLiteral(":dl:motor:wavelength-act"), "Wavelength (nm)");
    }
    if (has(L::OptionWyn)) {
        rows.row(QStringLiteral(":wyn:wavelength-set"), "Set Wavelength (nm)");
        rows.row(QStringLiteral(":wyn:wavelength-act"), "Wavelength (nm)");
    }

    // Photodiodes and powers.
    if (has(masterDiode))
        rows.row(QStringLiteral(":dl:cc:pd"), "Laser PD (a.u.)");
    // This condition and the next exclude each other through OptionShg, so "Seed Power (mW)" is
    // requested at most once per laser. With an SHG stage the value comes from the ":nlo:pd:"
    // branch instead of ":amp:pd:".
    if (has(L::OptionTa) && !has(L::OptionShg))
        rows.row(QStringLiteral(":amp:pd:seed:power"), "Seed Power (mW)");
    if (has(L::OptionShg) && has(L::OptionDfb | L::OptionDl)) {
        rows.row(QStringLiteral(":nlo:pd:dl:power"), "Seed Power (mW)");
        if (has(L::OptionWavemeter))
            rows.row(QStringLiteral(":nlo:orvalin:wavelength"), "Seed Wavelength (nm)");
    }
    if (has(L::OptionTa)) {
        rows.row(QStringLiteral(":amp:seed-limits:power-min"), "Minimum Seed Power (mW)");
        rows.row(QStringLiteral(":amp:seed-limits:power-max"), "Maximum Seed Power (mW)");
    }
    // The DL branch takes precedence: a laser with both DL and TA gets the probe below ":dl:"
    // only, and one with neither gets no probe row.
    if (has(L::OptionOptProbe)) {
        if (has(L::OptionDl))
            rows.row(QStringLiteral(":dl:pd:seed-probe:power"), "Probe Power (mW)");
        else if (has(L::OptionTa))
            rows.row(QStringLiteral(":amp:pd:seed-probe:power"), "Probe Power (mW)");
    }
    if (has(L::OptionTa)) {
        // The same quantity is read below ":nlo:" when there is an SHG stage and below ":amp:"
        // otherwise. Only the path is chosen; the label remains one literal in last place, as the
        // generator requires.
        rows.row(has(L::OptionShg) ? QStringLiteral(":nlo:pd:amp:power") : QStringLiteral(":amp:pd:amp:power"),
                 "Amp. Power (mW)");
        rows.row(QStringLiteral(":amp:output-limits:power-min"), "Minimum Amp. Power (mW)");
        rows.row(QStringLiteral(":amp:output-limits:power-max"), "Maximum Amp. Power (mW)");
    }
    if (has(L::OptionFa))
        rows.row(QStringLiteral(":fiber-amp:pd:fiber-amp:power"), "Fiber Amp. Power (mW)");
    // With a TA or a fiber amplifier, the amplifier's own power row is listed instead of this one.
    if (has(L::OptionShg) && !has(L::OptionTa) && !has(L::OptionFa))
        rows.row(QStringLiteral(":nlo:pd:shg-input:power"), "SHG Input Power (mW)");
    if (has(L::OptionWyn))
        rows.row(QStringLiteral(":wyn:power:power-act"), "WYN Power (mW)");
    if (has(L::OptionOpo)) {
        rows.row(QStringLiteral(":nlo:pd:pump:power"), "Pump Power (mW)");
        rows.row(QStringLiteral(":nlo:pd:pump-dep:power"), "Depl. Pump Power (mW)");
        rows.row(QStringLiteral(":nlo:pd:sig:power"), "Signal Power (mW)");
    }
    if (has(L::OptionShg)) {
        rows.row(QStringLiteral(":nlo:pd:shg:power"), "SHG Power (mW)");
        rows.row(QStringLiteral(":nlo:pd:shg-pdh-rf:photodiode"), "SHG Error Signal (V)");
        rows.row(QStringLiteral(":nlo:pd:shg-pdh-dc:photodiode"), "SHG Cav. Rej. Signal (V)");
        rows.row(QStringLiteral(":nlo:pd:shg-int:photodiode"), "SHG Intra-Cav. Signal (V)");
        if (has(L::OptionFhg)) {
            rows.row(QStringLiteral(":nlo:pd:fhg:power"), "FHG Power (mW)");
            rows.row(QStringLiteral(":nlo:pd:fhg-pdh-rf:photodiode"), "FHG Error Signal (V)");
            rows.row(QStringLiteral(":nlo:pd:fhg-pdh-dc:photodiode"), "FHG Cav. Rej. Signal (V)");
            // With OptionUv only the intra-cavity signal is left out; the other three FHG rows
            // remain.
            if (!has(L::OptionUv))
                rows.row(QStringLiteral(":nlo:pd:fhg-int:photodiode"), "FHG Intra-Cav. Signal (V)");
        }
    }
    // Same precedence as for the probe power: DL first, TA only when there is no DL, and otherwise
    // no row.
    if (has(L::OptionOptFiber)) {
        if (has(L::OptionDl))
            rows.row(QStringLiteral(":dl:pd:fiber:power"), "Fiber Power (mW)");
        else if (has(L::OptionTa))
            rows.row(QStringLiteral(":amp:pd:fiber:power"), "Fiber Power (mW)");
    }
    // A different option from OptionOptFiber above, tested independently and read from the ":nlo:"
    // branch.
    if (has(L::OptionFiber))
        rows.row(QStringLiteral(":nlo:pd:fiber:power"), "Fiber Power (mW)");
    // An OPO laser gets none of these three rows. Otherwise the external power is listed, and the
    // two stabilization rows follow unless the laser has SHG without TA: SHG alone gives one row,
    // SHG with TA gives all three.
    if (!has(L::OptionOpo)) {
        rows.row(QStringLiteral(":pd-ext:power"), "External Power (mW)");
        if (!has(L::OptionShg) || has(L::OptionTa)) {
            rows.row(QStringLiteral(":power-stabilization:input-channel-value-act"), "Moxstat Input (mW)");
            rows.row(QStringLiteral(":power-stabilization:setpoint"), "Moxstat Set Level (mW)");
        }
    }
    // The path is absolute but the label still gets the laser's prefix. If lasers 1 and 2 both
    // have the option, the same parameter is listed twice, as "L1 Amp Baseplate Temperature (°C)"
    // and with "L2 ".
    if (has(L::OptionCbc))
        rows.row(QStringLiteral("cbc:board:temp-act-baseplate"), "Amp Baseplate Temperature (°C)");
    return rows.entries();
}
