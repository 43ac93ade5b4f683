/*
 * Turns a laser's option text, such as "DL-TA*", into feature bits, capabilities and a list of
 * conflicts. The options constructor hands the text to parseOptions, which looks each
 * dash-separated part up in a fixed table and then derives the capabilities from the collected
 * bits and the user level. Later queries, the signal list and the choice of parameter tree read
 * these results and not the text.
 */
#include "DeviceControlBuilder/lasermodel.h"

#include "DeviceControlBuilder/controllermodel.h"

#include "modelwarning.h"

#include <QStringView>

namespace {

// One row of the option table: the first row whose word matches a part sets
// its bits, and a row with a starred form adds starredBits when the part also
// matches that form.
struct OptionRow
{
    const char *word;
    // When true the whole part must equal the word; otherwise the word need only start it, so
    // "DL2" matches the DL row but "WYN2" does not match WYN.
    bool exact;
    uint bits;
    const char *starredWord;
    bool starredExact;
    uint starredBits;
};

// Starred forms differ in strictness: "DL*2" sets only OptionDl because "DL*" must match exactly,
// while "DFB*2" sets OptionDfb and OptionStarredMaster.
constexpr OptionRow optionTable[] = {
    {"DL", false, LaserModel::OptionDl, "DL*", true, LaserModel::OptionStarredMaster},
    {"WYN", true, LaserModel::OptionWyn, nullptr, false, 0},
    {"DPSS", true, LaserModel::OptionDpss, nullptr, false, 0},
    {"DFB", false, LaserModel::OptionDfb, "DFB*", false, LaserModel::OptionStarredMaster},
    {"TA", false, LaserModel::OptionTa, "TA*", false, LaserModel::OptionTaStarred},
    // CBC always counts as a starred tapered amplifier too.
    {"CBC", false, LaserModel::OptionCbc | LaserModel::OptionTa | LaserModel::OptionTaStarred,
     nullptr, false, 0},
    {"FA", false, LaserModel::OptionFa, nullptr, false, 0},
    {"OPO", false, LaserModel::OptionOpo, nullptr, false, 0},
    {"Vantrope", false, LaserModel::OptionVantrope, nullptr, false, 0},
    {"SHG", false, LaserModel::OptionShg, nullptr, false, 0},
    {"fiber", false, LaserModel::OptionFiber, nullptr, false, 0},
    // FHG always has the second-harmonic stage too.
    {"FHG", false, LaserModel::OptionFhg | LaserModel::OptionShg, nullptr, false, 0},
    {"servo", false, LaserModel::OptionServo, nullptr, false, 0},
    {"shgtc", false, LaserModel::OptionShgtc, nullptr, false, 0},
    {"uv", false, LaserModel::OptionUv, nullptr, false, 0},
    {"wavemeter", false, LaserModel::OptionWavemeter, nullptr, false, 0},
    {"opt_probe", false, LaserModel::OptionOptProbe, nullptr, false, 0},
    {"opt_amp", false, LaserModel::OptionOptAmp, nullptr, false, 0},
    {"opt_fiber", false, LaserModel::OptionOptFiber, nullptr, false, 0},
    {"eom", false, LaserModel::OptionEom, nullptr, false, 0},
    {"motor", false, LaserModel::OptionMotor, nullptr, false, 0},
    {"smc", false, LaserModel::OptionSmc, nullptr, false, 0},
    {"hfc", false, LaserModel::OptionHfc, nullptr, false, 0},
};

bool matches(const QString &part, const char *word, bool exact)
{
    // Both comparisons are case-sensitive, which keeps the "SHG" and "shgtc" rows apart.
    const QString text = QString::fromLatin1(word);
    return exact ? part == text : part.startsWith(text);
}

} // namespace

// No text is parsed here, so no conflict arises; passing an empty text to the other constructor
// reports one unknown option.
LaserModel::LaserModel(uint number)
    : m_number(number)
{
}

LaserModel::LaserModel(const QString &options, int userLevel, uint number)
    : m_number(number)
{
    parseOptions(options, userLevel);
}

QString LaserModel::prefix() const
{
    return QStringLiteral("laser%1").arg(m_number);
}

bool LaserModel::hasNloOptimizationMonitor(const ControllerModel &controller) const
{
    return hasFeature(OptionShg | OptionOpo) && hasFeature(OptionServo)
           && !hasCapability(CapabilityDpssReducedView)
           && !controller.hasFeature(ControllerModel::FeatureOrvalinFitting);
}

// Conflicts are not compared: "DL" and "DL-foo" with the same number and user level are equal.
// User level counts only through the DPSS capabilities, so "DPSS" differs between levels 0 and 1
// but not between 1 and 2.
bool LaserModel::operator==(const LaserModel &other) const
{
    return m_flags == other.m_flags && m_capabilities == other.m_capabilities
           && m_number == other.m_number;
}

void LaserModel::parseOptions(const QString &options, int userLevel)
{
    // Empty parts are kept: the empty text and "DL--TA" each hold an empty,
    // unknown option.
    const QStringList parts = options.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        bool known = false;
        for (const OptionRow &row : optionTable) {
            if (!matches(part, row.word, row.exact))
                continue;
            // Bits are only ever added, so repeated parts change nothing and the order of parts
            // does not matter.
            m_flags |= row.bits;
            if (row.starredWord && matches(part, row.starredWord, row.starredExact))
                m_flags |= row.starredBits;
            known = true;
            break;
        }
        // An unknown part is recorded and published, but parsing goes on and the other parts still
        // take effect.
        if (!known) {
            const QString conflict = QStringLiteral("Laser model option '%1' unknown.").arg(part);
            m_conflicts.append(conflict);
            publishModelWarning(conflict);
        }
    }

    // Capabilities are derived after the loop because they depend on the bits of all parts
    // together.
    if (hasFeature(OptionDl | OptionDfb | OptionWyn))
        m_capabilities |= CapabilityLockableMaster;
    if (hasFeature(OptionDpss))
        m_capabilities |= userLevel == 0 ? CapabilityDpssInternalView : CapabilityDpssReducedView;
}
