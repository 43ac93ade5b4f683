/*
 * Replaces characters from a fixed set and control characters with underscores, keeping the
 * length: "a/b?" becomes "a_b_".
 */
#include "WindowComponents/sanitizefilename.h"

QString sanitizeFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("<>\"/\\|?*");
    QString result = name;
    for (QChar &c : result) {
        if (forbidden.contains(c) || c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('_');
    }
    return result;
}
