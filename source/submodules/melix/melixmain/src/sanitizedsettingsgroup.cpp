/*
 * Turns slashes, spaces and parentheses into underscores, so "A/1 (b)" becomes "A_1__b_";
 * different texts such as "A/1" and "A 1" can therefore coincide.
 */
#include "MelixMain/sanitizedsettingsgroup.h"

namespace melix {

QString sanitizedSettingsGroup(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('/'), QLatin1Char('_'));
    result.replace(QLatin1Char(' '), QLatin1Char('_'));
    result.replace(QLatin1Char('('), QLatin1Char('_'));
    result.replace(QLatin1Char(')'), QLatin1Char('_'));
    return result;
}

} // namespace melix
