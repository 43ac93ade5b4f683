/*
 * Manages a trace window whose curves are chosen anew for each system model. updateSystemModel
 * closes the present window, collects entries from the catalogues and, if there are any, calls
 * _setup and hands the entries to the widget. createWidget builds the window around an updater
 * with the configured interval and forwards its shown and closed signals. The updater ends up as a
 * child of the widget, so the two are destroyed together.
 */
#include "ParameterTrace/transientgenericparametertracedockwidgetguicomponent.h"

#include "ParameterTrace/parametertracecatalogues.h"
#include "ParameterTrace/parametertracewidget.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/nexalparameter.h>
#include <MelixPlot/parameterovertimeupdater.h>

#include <mutex>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initParameterTraceResources()
{
    // Registers the compiled-in resources explicitly, as a linker may drop their automatic
    // registration when they sit in a static library.
    Q_INIT_RESOURCE(parametertrace);
}

namespace {
const int parameterTraceType = 18;
const int leftAxis = 0;
const int rightAxis = 1;
// Automatic scaling that keeps the curves in the lower part of the axis.
const int bottomScaleMode = 3;
} // namespace

// With a pool, the main window replaces the parent passed in; without one, that parent stays.
TransientGenericParameterTraceDockWidgetGuiComponent::TransientGenericParameterTraceDockWidgetGuiComponent(
    melix::ResourcePool *pool, const QList<InitialEntry> &initialEntries, const QString &title,
    int updateIntervalMs, const QString &defaultSettingsFile, QObject *parent)
    : LaserControllerSpecificWidget(pool, 1, parameterTraceType, title, QStringLiteral("ParameterTraceWidgetShown"),
                                    QStringLiteral("ParameterTraceWidgetLastArea"), parent)
    , m_initialEntries(initialEntries)
    , m_updateIntervalMs(updateIntervalMs)
    , m_defaultSettingsFile(defaultSettingsFile)
{
    registerResources();
    if (pool)
        setParent(pool->mainWindowOrFail());
    // Every rebuild shows the window again when it was shown before.
    setShowAtSetup();
}

TransientGenericParameterTraceDockWidgetGuiComponent::~TransientGenericParameterTraceDockWidgetGuiComponent() =
    default;

void TransientGenericParameterTraceDockWidgetGuiComponent::registerResources()
{
    // The flag is shared by all instances, so the resources are registered once per process, even
    // if components are created from several threads.
    static std::once_flag registered;
    std::call_once(registered, [] { initParameterTraceResources(); });
}

QWidget *TransientGenericParameterTraceDockWidgetGuiComponent::createWidget()
{
    // A repeated call must not create a second window and a second updater.
    if (widget())
        return widget();

    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    QList<TraceParameterEntry> entries;
    if (system) {
        // Initial parameters that are not found are skipped silently, whereas addTraceEntry logs
        // an error.
        for (const InitialEntry &initial : qAsConst(m_initialEntries)) {
            auto *parameter = qobject_cast<melix::NexalParameter *>(
                system->findNexalObject(initial.first, &melix::NexalParameter::staticMetaObject));
            if (parameter)
                entries.append(TraceParameterEntry{parameter, initial.second});
        }
    }

    // Owned by this component at first, until the widget that will take it over exists.
    auto *updater = new ParameterOverTimeUpdater(m_updateIntervalMs, this);
    updater->setSystem(pool ? pool->systemOrFail(0) : nullptr);

    auto *trace = new ParameterTraceWidget(entries, updater, true, true, m_defaultSettingsFile,
                                           QStringLiteral("parameter_trace"), nullptr);
    // Qt::Window keeps the trace a window of its own even if it is given a parent later.
    trace->setWindowFlags(trace->windowFlags() | Qt::Window);
    trace->setWindowTitle(title());
    connect(trace, &ParameterTraceWidget::closed, this, &TransientGenericParameterTraceDockWidgetGuiComponent::closed);
    connect(trace, &ParameterTraceWidget::shown, this, &TransientGenericParameterTraceDockWidgetGuiComponent::shown);
    setWidget(trace);
    // The updater and its sampling handlers go together with the widget.
    updater->setParent(trace);
    return trace;
}

// Without Orvalin fitting, a model with two lasers gives the controller rows, then the "L1 " rows,
// then the "L2 " rows.
void TransientGenericParameterTraceDockWidgetGuiComponent::updateSystemModel(const SystemModel &model,
                                                                            const QString &identifier)
{
    // Comes before the early return below, so the old window is closed even when the new model
    // yields no curves.
    BaseWidgetGuiComponent::_close();

    QList<TraceParameterEntry> entries;
    const QMap<uint, LaserModel> lasers = model.lasers();
    // A model without laser 1 gets a default one, so the checks below need no special case.
    const LaserModel laser1 = lasers.value(1, LaserModel(1));
    // The reduced view of laser 1 suppresses the whole list, including the controller rows and
    // those of other lasers.
    if (!laser1.hasCapability(LaserModel::CapabilityDpssReducedView)) {
        if (model.controller().isOrvalinFittingActive()) {
            entries = orvalinTraceCatalogue(laser1, pool.data());
        } else {
            entries = controllerTraceCatalogue(pool.data());
            // Counts the lasers of the model, not those that yield rows, so labels keep their
            // prefix even if only one laser contributes.
            const bool multipleLasers = lasers.size() > 1;
            for (const LaserModel &laser : lasers)
                entries += laserTraceCatalogue(laser, multipleLasers, pool.data());
        }
    }
    if (entries.isEmpty())
        return;

    setSettingsGroup(identifier);
    _setup();
    // The cast is also null when there is no widget after _setup; the entries are then dropped.
    if (auto *trace = qobject_cast<ParameterTraceWidget *>(widget())) {
        trace->setAxisScaleMode(leftAxis, bottomScaleMode);
        trace->setAxisScaleMode(rightAxis, bottomScaleMode);
        trace->setParameters(entries);
    }
}
