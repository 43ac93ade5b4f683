/*
 * Registers the compiled-in shell resources once per process, however many callers or threads ask
 * for it.
 */
#include "WindowComponents/shellresources.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initShellResources()
{
    Q_INIT_RESOURCE(shellresources);
}

void ShellResources::registerResources()
{
    static std::once_flag registered;
    std::call_once(registered, [] { initShellResources(); });
}
