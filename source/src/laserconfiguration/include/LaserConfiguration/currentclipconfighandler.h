#ifndef LASERCONFIGURATION_CURRENTCLIPCONFIGHANDLER_H
#define LASERCONFIGURATION_CURRENTCLIPCONFIGHANDLER_H

#include <QObject>
#include <QPointer>
#include <QVariant>

class MelixCheckBox;
class MelixDoubleSpinBox;
class QLabel;

namespace melix {
class NexalBoolParameter;
class NexalRealParameter;
} // namespace melix

// Keeps the current-limit row of one section of the laser configuration
// dialog saying which limit is in force. While the tuning clip is switched on
// and lower than the current clip, the row shows the read-only tuning clip as
// "Max. Tuning Current"; otherwise the editable current clip as "Maximum
// Current (Imax)". The "Use Tuning Clip" row is shown only while connected,
// the use-tuning switch is available on the device and the tuning clip is not
// 0. Every re-evaluation works from the parameters' cached values.
class CurrentClipConfigHandler : public QObject
{
    Q_OBJECT
public:
    CurrentClipConfigHandler();
    ~CurrentClipConfigHandler() override;

    // Once, after the form's names carry the head's prefix. The three
    // parameters are looked up in system 0 of the process-wide pool by the
    // bound names of the two spin boxes and the check box (each lookup fatal
    // when missing), watched together with the connection, and subscribed at
    // 100 ms; the row is evaluated once at the end.
    void setup(QLabel *currentLimitLabel, MelixDoubleSpinBox *currentClipSpinBox,
               MelixDoubleSpinBox *tuningClipSpinBox, QLabel *useTuningLabel,
               MelixCheckBox *useTuningCheckBox);

private slots:
    // The argument is not used: the row is evaluated from the cached values.
    void _adapt_user_interface(QVariant value = QVariant());

private:
    QPointer<QLabel> m_currentLimitLabel;
    QPointer<MelixDoubleSpinBox> m_currentClipSpinBox;
    QPointer<MelixDoubleSpinBox> m_tuningClipSpinBox;
    QPointer<QLabel> m_useTuningLabel;
    QPointer<MelixCheckBox> m_useTuningCheckBox;
    QPointer<melix::NexalRealParameter> m_currentClip;
    QPointer<melix::NexalRealParameter> m_tuningClip;
    QPointer<melix::NexalBoolParameter> m_useTuning;
};

#endif // LASERCONFIGURATION_CURRENTCLIPCONFIGHANDLER_H
