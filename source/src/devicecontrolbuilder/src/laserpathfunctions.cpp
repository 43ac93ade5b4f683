/*
 * Links parameter paths to laser heads and to live parameter objects. One function reads a head
 * index out of the path text alone; the other looks the path up in a system of the resource pool.
 */
#include "DeviceControlBuilder/laserpathfunctions.h"

#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>

#include <QRegularExpression>

namespace {

// One of the four laser heads: 0 stays 0, 1 to 4 stay, anything else is 1.
int laserIndexOfNumber(int number)
{
    if (number >= 0 && number <= 4)
        return number;
    return 1;
}

} // namespace

// The bool tells whether the path counts as a laser path, the int which head: "laser2:x" gives (2,
// true), "laser7:x" (1, true), "laser-common:x" (0, true), and "laser2" without a colon (0,
// false).
QPair<int, bool> laserIndexOfParameterName(const QString &path)
{
    if (!path.contains(QLatin1Char(':')) || !path.contains(QLatin1String("laser")))
        return qMakePair(0, false);

    const QString firstField = path.left(path.indexOf(QLatin1Char(':')));
    // ASCII digits only ("\\d" would take other scripts' digits too).
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const QRegularExpressionMatch match = digits.match(firstField);
    int number = 0;
    if (match.hasMatch()) {
        bool ok = false;
        number = match.captured(0).toInt(&ok, 10);
        // Digits too large for an int end up as index 0, not 1.
        if (!ok)
            number = 0;
    }
    return qMakePair(laserIndexOfNumber(number), true);
}

melix::NexalIntParameter *findNexalIntParameter(melix::ResourcePool *pool, const QString &path,
                                                int index)
{
    if (!pool)
        return nullptr;
    melix::AbstractSystem *system = pool->system(index);
    if (!system)
        return nullptr;
    // The cast is unchecked and relies on the meta-object passed to the lookup to restrict the
    // type.
    return static_cast<melix::NexalIntParameter *>(
        system->findNexalObject(path, &melix::NexalIntParameter::staticMetaObject));
}
