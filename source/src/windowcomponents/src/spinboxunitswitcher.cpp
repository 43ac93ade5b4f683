/*
 * Keeps the unit shown in a group of spin boxes in step with an integer channel parameter. The
 * constructor connects and subscribes to the parameter; each reported value then picks a unit from
 * the settings, and valueChanged writes it into the boxes as their suffix.
 */
#include "WindowComponents/spinboxunitswitcher.h"

#include "WindowComponents/spinboxunitswitchersettings.h"

#include <MelixMain/logmessage.h>
#include <MelixNexal/actualnexalparameter.h>

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace {

const unsigned int kUpdateIntervalMs = 100;
const double kThreshold = 0.0;

} // namespace

SpinBoxUnitSwitcher::SpinBoxUnitSwitcher(SpinBoxUnitSwitcherSettings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings ? settings : new SpinBoxUnitSwitcherSettings())
{
    melix::NexalIntParameter *parameter = m_settings->channelParameter.data();
    if (!parameter) {
        melix::LogMessage(melix::LogMessage::Error)
            .setInternal(true)
            .setText(QStringLiteral(
                "SpinBoxUnitSwitcher has no valid channel parameter and won't work!"))
            .publish();
        // Without a parameter nothing is connected, so the suffixes stay as they were.
        return;
    }
    connect(parameter, qOverload<int>(&melix::NexalIntParameter::valueChanged), this,
            &SpinBoxUnitSwitcher::valueChanged);
    parameter->subscribe(this, nullptr, kUpdateIntervalMs, kThreshold);
}

SpinBoxUnitSwitcher::~SpinBoxUnitSwitcher() = default;

void SpinBoxUnitSwitcher::valueChanged(int value)
{
    const QString channelUnit = m_settings->units.value(value);
    for (const QPointer<QWidget> &spinBox : qAsConst(m_settings->spinBoxes)) {
        QWidget *widget = spinBox.data();
        // A box destroyed since it was listed leaves a null guarded pointer and is skipped.
        if (!widget)
            continue;
        QString unit = channelUnit;
        const QString replacement = m_settings->unitOverrides.value(qMakePair(widget, unit));
        // A missing override comes back as a null string. An empty but non-null override still
        // counts and removes the unit.
        if (!replacement.isNull())
            unit = replacement;
        // Unit "V" with prefix "m" and suffix "/s" gives " mV/s".
        const QString suffix = QLatin1Char(' ') + m_settings->unitPrefixes.value(widget) + unit
                               + m_settings->unitSuffixes.value(widget);
        if (auto *doubleSpinBox = qobject_cast<QDoubleSpinBox *>(widget))
            doubleSpinBox->setSuffix(suffix);
        else if (auto *intSpinBox = qobject_cast<QSpinBox *>(widget))
            intSpinBox->setSuffix(suffix);
    }
}
