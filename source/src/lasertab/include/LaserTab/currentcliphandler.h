#ifndef LASERTAB_CURRENTCLIPHANDLER_H
#define LASERTAB_CURRENTCLIPHANDLER_H

#include <QObject>
#include <QVariant>

class MelixBoxLabel;
class MelixCheckBox;
class MelixDoubleSpinBox;
class QLabel;

namespace melix {
class NexalBoolParameter;
class NexalRealParameter;
} // namespace melix

// Keeps the "Maximum Current" row of the master current box saying which clip
// is in force: the editable clip, or the read-only tuning clip when the tuning
// clip is switched on and lower. It also shows the "Use Tuning Clip" row only
// while connected, the use-tuning parameter is available and the tuning clip
// is not 0. Every re-evaluation works from the parameters' cached values.
class CurrentClipHandler : public QObject
{
    Q_OBJECT
public:
    CurrentClipHandler();

    // Once, after the form's names carry the laser prefix. The parameters are
    // looked up by the widgets' bound names (mandatory lookups), watched and
    // subscribed at 100 ms; the row is evaluated once at the end.
    void setup(QLabel *clipLabel, MelixDoubleSpinBox *clipSpinBox, MelixBoxLabel *tuningClipLabel,
               MelixCheckBox *useTuningCheckBox);

private slots:
    void _adapt_user_interface(QVariant value);

private:
    QLabel *m_clipLabel = nullptr;
    MelixBoxLabel *m_tuningClipLabel = nullptr;
    MelixDoubleSpinBox *m_clipSpinBox = nullptr;
    MelixCheckBox *m_useTuningCheckBox = nullptr;
    melix::NexalRealParameter *m_clipParameter = nullptr;
    melix::NexalRealParameter *m_tuningClipParameter = nullptr;
    melix::NexalBoolParameter *m_useTuningParameter = nullptr;
};

#endif // LASERTAB_CURRENTCLIPHANDLER_H
