#include "SignalDisplay/applylockbuttonstate.h"

#include "SignalDisplay/scopeenginescontrol.h"
#include "plainmessagebox.h"

#include <DeviceControlBuilder/laserindex.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/virtualboolfromparamandtwocommands.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

namespace {

// How long a boolean lock parameter has to report the new state before the
// button shows what the controller holds.
constexpr int buttonFollowDelayMs = 500;
// The controller's refusal of a lock for a laser without a scope engine.
constexpr int noScopeEngineCode = -1031;

} // namespace

void applyLockButtonState(QAbstractButton *button, QPointer<QObject> target, int laserIndex, bool checked)
{
    if (!target)
        return;
    const QPointer<QAbstractButton> guardedButton(button);

    if (auto *parameter = qobject_cast<melix::NexalBoolParameter *>(target.data())) {
        parameter->setValue(checked);
        if (!button)
            return;
        const QPointer<melix::NexalBoolParameter> guardedParameter(parameter);
        QTimer::singleShot(buttonFollowDelayMs, button, [guardedButton, guardedParameter] {
            if (guardedButton && guardedParameter)
                guardedButton->setChecked(guardedParameter->synchronousGetCachedBoolParam());
        });
        return;
    }

    auto *lock = qobject_cast<melix::VirtualBoolFromParamAndTwoCommands *>(target.data());
    if (!lock)
        return;
    const QPointer<melix::VirtualBoolFromParamAndTwoCommands> guardedLock(lock);
    melix::NexalRequestError error;
    const int result = lock->synchronousSetBool(checked, &error);
    if (checked && result == noScopeEngineCode) {
        // Obtaining an engine may ask the user; the objects may go meanwhile.
        if (ScopeEnginesControl::ensureScopeEngineForLaser(LaserIndex(laserIndex))) {
            if (guardedLock)
                guardedLock->synchronousSetBool(true);
        } else if (guardedButton) {
            guardedButton->setChecked(false);
        }
        return;
    }
    if (result >= 0)
        return;
    if (guardedButton)
        guardedButton->setChecked(false);
    // The controller's text is shown as it is, never as markup.
    if (error.code() < 0)
        SignalDisplay::execPlainMessageBox(QMessageBox::Warning, nullptr, QStringLiteral("Lock failure"),
                                           error.text());
}
