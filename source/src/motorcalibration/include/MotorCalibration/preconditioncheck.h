#ifndef MOTORCALIBRATION_PRECONDITIONCHECK_H
#define MOTORCALIBRATION_PRECONDITIONCHECK_H

#include <QString>
#include <QVariant>

namespace melix {
class ActualNexalParameter;
}

// One condition the laser must meet: a device parameter and the value it must
// have, with the condition as the user reads it.
struct PreconditionCheck
{
    // Looks the parameter up by path in device system 0; a missing parameter
    // is fatal (an internal Fatal Error record), and the check is then left
    // without parameter.
    PreconditionCheck(const QString &path, const QVariant &expected, const QString &text);
    PreconditionCheck() = default;

    melix::ActualNexalParameter *parameter = nullptr; // not owned
    QVariant expected;
    QString text;
    bool arrived = false;   // a value has arrived since the check run started
    bool fulfilled = false; // the last value that arrived equalled expected
};

#endif // MOTORCALIBRATION_PRECONDITIONCHECK_H
