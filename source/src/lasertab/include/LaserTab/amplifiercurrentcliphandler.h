#ifndef LASERTAB_AMPLIFIERCURRENTCLIPHANDLER_H
#define LASERTAB_AMPLIFIERCURRENTCLIPHANDLER_H

#include <QObject>

class MelixBoxLabel;
class MelixCheckBox;
class MelixDoubleSpinBox;
class QLabel;

namespace melix {
class NexalBoolParameter;
class NexalRealParameter;
} // namespace melix

// The amplifier's counterpart of CurrentClipHandler with a third clip: while
// the amplifier runs free (the free-run flag is true, connected or not) the
// row shows the read-only free-run clip; otherwise the tuning clip when it is
// switched on and lower than the clip; otherwise the editable clip.
class AmplifierCurrentClipHandler : public QObject
{
    Q_OBJECT
public:
    AmplifierCurrentClipHandler();

    // Once, after the form's names carry the laser prefix; freeRunFlag is
    // the head's "amp:cc:using-current-clip-free-run".
    void setup(QLabel *clipLabel, MelixDoubleSpinBox *clipSpinBox, MelixBoxLabel *tuningClipLabel,
               MelixCheckBox *useTuningCheckBox, MelixBoxLabel *freeRunClipLabel,
               melix::NexalBoolParameter *freeRunFlag);

private slots:
    void _adapt_user_interface();

private:
    QLabel *m_clipLabel = nullptr;
    MelixDoubleSpinBox *m_clipSpinBox = nullptr;
    melix::NexalRealParameter *m_clipParameter = nullptr;
    MelixBoxLabel *m_tuningClipLabel = nullptr;
    MelixCheckBox *m_useTuningCheckBox = nullptr;
    melix::NexalRealParameter *m_tuningClipParameter = nullptr;
    melix::NexalBoolParameter *m_useTuningParameter = nullptr;
    MelixBoxLabel *m_freeRunClipLabel = nullptr;
    melix::NexalRealParameter *m_freeRunClipParameter = nullptr;
    melix::NexalBoolParameter *m_freeRunFlagParameter = nullptr;
};

#endif // LASERTAB_AMPLIFIERCURRENTCLIPHANDLER_H
