/*
 * Holds the rules by which both button classes translate device states and start answers into the
 * look of the button. It keeps no state of its own.
 */
#include "tavrelprocedure.h"

#include <MelixNexal/actualnexalparameter.h>

#include <QAbstractButton>

namespace tavrel {

namespace {
// The start answer of a device that refuses the procedure for now.
const int kStartRefused = -2502;
} // namespace

bool isKnownState(int state)
{
    return state == Idle || state == Running || state == Aborting;
}

void showState(QAbstractButton *button, const QString &caption, int state)
{
    if (!button || !isKnownState(state))
        return;
    // With the caption "Tavrel", state 2 gives "Aborting Tavrel ...".
    button->setText(state == Aborting ? QStringLiteral("Aborting ") + caption + QStringLiteral(" ...")
                                      : caption);
    button->setEnabled(state != Aborting);
    button->setChecked(state != Idle);
}

void handleStartAnswer(QAbstractButton *button, melix::NexalIntParameter *stateParameter,
                       const melix::NexalRequestError &error)
{
    if (error.code() >= 0)
        return;
    if (error.code() == kStartRefused) {
        if (button)
            button->setChecked(false);
        return;
    }
    // The failure does not tell what the procedure is doing, so the button is left alone and the
    // device is asked.
    if (stateParameter)
        stateParameter->query();
}

} // namespace tavrel
