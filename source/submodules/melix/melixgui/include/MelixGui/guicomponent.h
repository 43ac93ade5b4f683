#ifndef MELIXGUI_GUICOMPONENT_H
#define MELIXGUI_GUICOMPONENT_H

#include <MelixMain/resourcepool.h>

#include <QObject>
#include <QPointer>

namespace melix {

// The names of the framework's jobs. A job is passed as a C string and always
// compared by its text, never by pointer; the empty text is the neutral job
// used for the creation and destruction order.
extern const char *const jobSetup;   // "setup"
extern const char *const jobProcess; // "process"
extern const char *const jobClose;   // "close"

// True when the job's text equals name (a null job equals nothing).
bool isJob(const char *job, const char *name);

// A start-up and shut-down unit of the application: carries out named jobs
// ("setup", "process", "close") that the composer runs over all components.
// It reaches the program's shared objects only through its resource pool.
class GuiComponent : public QObject
{
    Q_OBJECT
public:
    // The parent is normally the factory that created the component.
    GuiComponent(ResourcePool *pool, QObject *parent);
    ~GuiComponent() override;

    // canExecute(job, !silent), then executeJob(job) when that allows it.
    virtual bool execute(const char *job);
    // Whether the component's preconditions for the job hold; report decides
    // whether a failing check publishes its record. The base allows every job.
    virtual bool canExecute(const char *job, bool report);
    // A silent component runs its checks without reporting.
    virtual void setSilent(bool silent);
    // Carries out the job; true when this component did something for it.
    virtual bool executeJob(const char *job) = 0;

    // A numbered resource of the pool as T; a default T without a live pool.
    template <typename T>
    T resourceAs(int id) const
    {
        return pool ? pool->getResourceAs<T>(id) : T();
    }

protected:
    QPointer<ResourcePool> pool;
    bool silent = false;
};

} // namespace melix

#endif // MELIXGUI_GUICOMPONENT_H
