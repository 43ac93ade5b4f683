#include "DeviceControlBuilder/systemmodel.h"

#include "modelwarning.h"

SystemModel::SystemModel(const QString &modelString, const QMap<int, bool> &fittings,
                         int userLevel)
{
    QString controllerText;
    const QStringList tokens = modelString.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &token : tokens) {
        uint number = 1;
        QString options;
        const int colon = token.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            options = token;
        } else if (colon == 0) {
            options = token.mid(1);
        } else {
            const QString numberText = token.left(colon);
            bool ok = false;
            number = numberText.toUInt(&ok, 10);
            // A controller carries at most four laser heads; any other number
            // would give a head that no object of the device belongs to.
            if (!ok || number > MaxLaserNumber) {
                number = 0;
                const QString conflict = QStringLiteral("Bad laser number string '%1'.").arg(numberText);
                m_conflicts.append(conflict);
                publishModelWarning(conflict);
            }
            options = token.mid(colon + 1);
        }

        if (number == 0) {
            // The controller's options: the last such token wins.
            controllerText = options;
            continue;
        }
        if (m_lasers.contains(number)) {
            const QString conflict =
                QStringLiteral("Multiple definitions of laser number '%1'.").arg(number);
            m_conflicts.append(conflict);
            publishModelWarning(conflict);
            continue;
        }
        const LaserModel laser(options, userLevel, number);
        m_lasers.insert(number, laser);
        m_conflicts.append(laser.conflicts());
    }

    m_controller = ControllerModel(controllerText, fittings);
    m_conflicts.append(m_controller.conflicts());
}

bool SystemModel::operator==(const SystemModel &other) const
{
    // QMap compares its keys and, per key, the LaserModels (conflicts aside).
    return m_lasers == other.m_lasers && m_controller == other.m_controller;
}

void registerSystemModelMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<SystemModel>("SystemModel");
        qRegisterMetaType<LaserModel>("LaserModel");
        qRegisterMetaType<ControllerModel>("ControllerModel");
        return true;
    }();
    Q_UNUSED(registered)
}

namespace {
// Queued signals may carry the models before any of them is built.
const bool metaTypesRegisteredAtStart = (registerSystemModelMetaTypes(), true);
} // namespace
