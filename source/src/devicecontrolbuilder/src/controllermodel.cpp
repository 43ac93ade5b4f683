/*
 * Turns the controller's option string into feature flags and lists of unit numbers. The string is
 * split at dashes, and each part is matched against a table of words whose row names the flag to
 * set and the list that takes the number. Unknown parts are recorded as conflicts and published as
 * warnings, while a bad unit number is only published.
 */
#include "DeviceControlBuilder/controllermodel.h"

#include "modelwarning.h"

namespace {

enum class UnitList { Pdh, Zorf, Pfd };

struct ControllerOptionRow
{
    const char *word;
    uint flag;
    UnitList units;
};

// In this order; the first word that begins the part wins.
constexpr ControllerOptionRow controllerOptionTable[] = {
    {"PDH", ControllerModel::FeaturePdh, UnitList::Pdh},
    {"ZORF", ControllerModel::FeatureZorf, UnitList::Zorf},
    {"mZORF", ControllerModel::FeatureMZorf, UnitList::Zorf},
    {"PFD", ControllerModel::FeaturePfd, UnitList::Pfd},
};

} // namespace

// "PDH1-mZORF2" sets the PDH and mZORF flags and stores 1 in the PDH list and 2 in the ZORF list,
// which both ZORF kinds share.
ControllerModel::ControllerModel(const QString &options, const QMap<int, bool> &fittings)
{
    const QStringList parts = options.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const ControllerOptionRow *match = nullptr;
        for (const ControllerOptionRow &row : controllerOptionTable) {
            // The comparison is case sensitive, so "mZORF2" does not match the "ZORF" row.
            if (part.startsWith(QLatin1String(row.word))) {
                match = &row;
                break;
            }
        }
        if (!match) {
            const QString conflict =
                QStringLiteral("Laser independent model option '%1' unknown.").arg(part);
            m_conflicts.append(conflict);
            publishModelWarning(conflict);
            continue;
        }

        // The module counts as fitted whether or not a valid unit number follows.
        m_flags |= match->flag;
        const QString word = QString::fromLatin1(match->word);
        const QPair<int, bool> unit = parseUnitNumber(part, word);
        if (!unit.second) {
            publishModelWarning(QStringLiteral("Invalid %1 option string: '%2'").arg(word, part));
            continue;
        }
        switch (match->units) {
        case UnitList::Pdh:
            m_pdhUnits.append(unit.first);
            break;
        case UnitList::Zorf:
            m_zorfUnits.append(unit.first);
            break;
        case UnitList::Pfd:
            m_pfdUnits.append(unit.first);
            break;
        }
    }

    if (fittings.value(0, false))
        m_flags |= FeatureOrvalinFitting;
}

// Reads what follows the word as a decimal number: "PDH12" gives 12 and true, while "PDH" and
// "PDHx" give 0 and false.
QPair<int, bool> ControllerModel::parseUnitNumber(const QString &part, const QString &word)
{
    const int digits = part.length() - word.length();
    if (digits <= 0)
        return qMakePair(0, false);
    bool ok = false;
    const int number = part.right(digits).toInt(&ok, 10);
    return qMakePair(ok ? number : 0, ok);
}

bool ControllerModel::operator==(const ControllerModel &other) const
{
    // Conflicts are not compared, so strings differing only in unknown parts are equal. Unit order
    // does count.
    return m_flags == other.m_flags && m_zorfUnits == other.m_zorfUnits
           && m_pdhUnits == other.m_pdhUnits && m_pfdUnits == other.m_pfdUnits;
}
