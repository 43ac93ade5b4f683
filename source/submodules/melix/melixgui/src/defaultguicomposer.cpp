/*
 * Runs one job on a series of components in the order the factory gives for that job, then logs
 * the counts. The constructor has the factory create its components first, so they can be looked
 * up by id later. A component that is missing or refuses the job does not stop the rest.
 */
#include "MelixGui/defaultguicomposer.h"

#include "MelixGui/guicomponent.h"
#include "MelixGui/guicomponentfactory.h"

#include <MelixMain/logmessage.h>

namespace melix {

DefaultGuiComposer::DefaultGuiComposer(GuiComponentFactory *factory, QObject *parent)
    : GuiComposer(factory, parent)
{
    if (factory)
        factory->createComponents();
}

DefaultGuiComposer::~DefaultGuiComposer() = default;

int DefaultGuiComposer::executeJob(const char *job)
{
    if (!factory)
        return 0;
    // The local copy keeps the loop and the logged size valid even if the factory goes away
    // midway.
    const QList<int> sequence = factory->componentSequence(job);
    int executed = 0;
    int notExecuted = 0;
    int nullComponents = 0;
    for (int id : sequence) {
        // A component's job may end the factory; the rest then counts as missing.
        GuiComponent *component = factory ? factory->component(id) : nullptr;
        // Each id raises exactly one counter: five ids with one null and one refusal give 3
        // executed, 1 not executed and 1 null.
        if (!component)
            ++nullComponents;
        else if (component->execute(job))
            ++executed;
        else
            ++notExecuted;
    }
    LogMessage(LogMessage::Debug)
        .setText(QStringLiteral("GuiComposer job execution summery"))
        .setDetails(QStringLiteral("Job:'%1' - Executed:'%2' NotExecuted:'%3' - "
                                   "ComponentSequenceSize:'%4' NullComponents:'%5'")
                        .arg(QString::fromUtf8(job), QString::number(executed),
                             QString::number(notExecuted), QString::number(sequence.size()),
                             QString::number(nullComponents)))
        .publish();
    // Zero can mean no factory, an empty sequence or no component that accepted the job.
    return executed;
}

} // namespace melix
