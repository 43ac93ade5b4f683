/*
 * Application class that sets a spin-box option for the whole program at start-up and turns a
 * failed allocation into a dialog, after which the event loop is told to end. Choosing Reset in
 * that dialog clears two stored 'Parameter Trace' settings, so the next start reads the settings
 * without them.
 */
#include "MainWindow/kyrpromelixapplication.h"

#include <MelixMain/melixsettings.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixspinbox.h>

#include <QMessageBox>

#include <typeinfo>

const char *const KyrProMelixApplication::MemoryDepthTotalMinutesKey = "MemoryDepth/TotalMinutes";
const char *const KyrProMelixApplication::MemoryDepthSampleIntervalKey =
    "MemoryDepth/SampleInterval";

KyrProMelixApplication::KyrProMelixApplication(int &argc, char **argv)
    : melix::MelixApplication(argc, argv)
{
    // Static setters, called in the constructor body and so after the base class is built; neither
    // needs a spin box to exist yet.
    MelixSpinBox::setAdjustPaddingOnReadOnly(true);
    MelixDoubleSpinBox::setAdjustPaddingOnReadOnly(true);
}

KyrProMelixApplication::~KyrProMelixApplication() = default;

void KyrProMelixApplication::handleOutOfMemory(const std::bad_alloc &error)
{
    // The text names Reset as the way to lower the memory need, so it has to stay in step with the
    // two keys removed below.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Out of memory!"),
                    QStringLiteral("Out of memory! The application could not reserve enough memory "
                                   "and needs to close.\n\nTo reduce the memory requirements, the "
                                   "'Memory Depth' of the 'Parameter Trace' can be set to a minimum "
                                   "by pressing 'Reset'"),
                    QMessageBox::Reset | QMessageBox::Close);
    // The same details as the framework's own out-of-memory record: the
    // message after "What", the exception's type after "Instance".
    box.setDetailedText(QStringLiteral("Internal Error Details:\nWhat: '%2'\nInstance: '%1'")
                            .arg(QString::fromLatin1(typeid(error).name()),
                                 QString::fromUtf8(error.what())));
    // Any result other than Reset leaves the settings as they are.
    if (box.exec() == QMessageBox::Reset) {
        melix::MelixSettings settings(QStringLiteral("parameter_trace"));
        settings.remove(QLatin1String(MemoryDepthTotalMinutesKey));
        settings.remove(QLatin1String(MemoryDepthSampleIntervalKey));
        // Writes the removals out now rather than relying on later event-loop activity, since the
        // program is about to end.
        settings.sync();
    }
    // Reached after either button. The call makes the event loop return -1 and then comes back
    // here, so the caller still continues after this method.
    QCoreApplication::exit(-1);
}
