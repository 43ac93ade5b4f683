/*
 * Runs a named job behind a gate: execute asks canExecute first, with the negated silent flag, and
 * calls executeJob only on true. Job names are compared by content, so equal text at another
 * address still matches.
 */
#include "MelixGui/guicomponent.h"

#include <QByteArray>

namespace melix {

const char *const jobSetup = "setup";
const char *const jobProcess = "process";
const char *const jobClose = "close";

bool isJob(const char *job, const char *name)
{
    return job && name && qstrcmp(job, name) == 0;
}

GuiComponent::GuiComponent(ResourcePool *pool, QObject *parent)
    : QObject(parent)
    , pool(pool)
{
}

GuiComponent::~GuiComponent() = default;

bool GuiComponent::execute(const char *job)
{
    if (!canExecute(job, !silent))
        return false;
    return executeJob(job);
}

bool GuiComponent::canExecute(const char *, bool)
{
    return true;
}

void GuiComponent::setSilent(bool silent)
{
    this->silent = silent;
}

} // namespace melix
