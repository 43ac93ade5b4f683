/*
 * Shows the device's parameters in a tree whose content depends on the system model and the user
 * level. The constructor and setUserLevel both end in rebuildModel, which asks rootPaths either
 * for the whole system or for a list of root paths. Listed paths are resolved to objects of system
 * 0 by modelOverRoots, and the new model then replaces the old one in the view.
 */
#include "DeviceControlBuilder/parametertabbuilder.h"

#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexalModel/nexalmodel.h>
#include <MelixNexalModel/nexalmodelstyleditemdelegate.h>
#include <MelixNexalModel/nexalmodeltreeview.h>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QShowEvent>

namespace {

// Gives null when there is no resource pool, which modelOverRoots turns into an empty tree.
melix::AbstractSystem *systemZero()
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    return pool ? pool->system<melix::AbstractSystem>(0) : nullptr;
}

} // namespace

ParameterTabBuilder::ParameterTabBuilder(const SystemModel &model, QWidget *parent)
    : TabBuilderBase(parent)
    , m_systemModel(model)
{
    auto *layout = new QHBoxLayout(this);
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    m_treeView = new NexalModelTreeView(this, pool ? pool->mainSettingsOrFail() : nullptr);
    layout->addWidget(m_treeView);
    m_treeView->setItemDelegate(new melix::NexalModelStyledItemDelegate(m_treeView));
    // Has to come after the tree view exists, since rebuildModel parents the model to it and
    // installs it there.
    rebuildModel();
}

ParameterTabBuilder::~ParameterTabBuilder() = default;

// Builds a fresh model on each call, even when the level is unchanged.
void ParameterTabBuilder::setUserLevel(int level)
{
    m_userLevel = level;
    rebuildModel();
}

bool ParameterTabBuilder::anyLaserHasCbc(const SystemModel &model)
{
    const QMap<uint, LaserModel> lasers = model.lasers();
    for (const LaserModel &laser : lasers) {
        if (laser.hasCbc())
            return true;
    }
    return false;
}

// Picks the content by level: 0 shows the whole tree, 1 shows it too unless the first laser has
// SHG, and other levels get a root list. When wholeTree is set to true the returned list is empty
// and not used. The pointer is written unconditionally, so it must be valid.
QStringList ParameterTabBuilder::rootPaths(const SystemModel &model, int userLevel, bool *wholeTree)
{
    const QMap<uint, LaserModel> lasers = model.lasers();
    // The size test comes first because first() must not be called on an empty map. The map is
    // sorted by number, so first() is the laser with the lowest number; SHG on a higher-numbered
    // laser alone does not count.
    const bool dpssOnly =
        lasers.size() == 1 && lasers.first().hasFeature(LaserModel::OptionDpss);
    const bool shg = !lasers.isEmpty() && lasers.first().hasFeature(LaserModel::OptionShg);
    const bool orvalin = model.controller().isOrvalinFittingActive();
    const bool cbc = anyLaserHasCbc(model);

    *wholeTree = false;
    // Checked before the level rules, so a lone DPSS laser gets its short list at every level but
    // 0.
    if (dpssOnly && userLevel != 0)
        return createDpssModel();
    if (userLevel == 0) {
        *wholeTree = true;
        return {};
    }
    if (userLevel == 1) {
        if (!shg) {
            *wholeTree = true;
            return {};
        }
        // Only level 1 can show the "cbc" root; the higher levels pass false.
        return orvalin ? createOrvalinModel(cbc) : createStandardModel(model, userLevel, cbc);
    }
    return orvalin ? createOrvalinModel(false) : createStandardModel(model, userLevel, false);
}

// The list order becomes the order of the roots handed to the model, with lasers by ascending
// number. Level 1 gets "buzzer" and both password entries, level 2 only "buzzer", level 3 neither.
QStringList ParameterTabBuilder::createStandardModel(const SystemModel &model, int userLevel,
                                                     bool withCbc)
{
    QStringList paths;
    const QMap<uint, LaserModel> lasers = model.lasers();
    for (const LaserModel &laser : lasers)
        paths << laser.prefix();
    const ControllerModel controller = model.controller();
    for (int unit : controller.pdhUnits())
        paths << QStringLiteral("pdh%1").arg(unit);
    for (int unit : controller.pfdUnits())
        paths << QStringLiteral("pfd%1").arg(unit);
    for (int unit : controller.zorfUnits())
        paths << QStringLiteral("zorf%1").arg(unit);
    paths << QStringLiteral("laser-common");
    if (withCbc)
        paths << QStringLiteral("cbc");
    paths << QStringLiteral("io") << QStringLiteral("power-supply") << QStringLiteral("standby")
          << QStringLiteral("display");
    if (userLevel <= 2)
        paths << QStringLiteral("buzzer");
    paths << QStringLiteral("time") << QStringLiteral("uptime-txt");
    if (userLevel <= 1)
        paths << QStringLiteral("change-password") << QStringLiteral("change-password-service");
    return paths;
}

QStringList ParameterTabBuilder::createOrvalinModel(bool withCbc)
{
    QStringList paths{QStringLiteral("orvalin")};
    if (withCbc)
        paths << QStringLiteral("cbc");
    paths << QStringLiteral("time") << QStringLiteral("uptime-txt");
    return paths;
}

QStringList ParameterTabBuilder::createDpssModel()
{
    return {QStringLiteral("uv"), QStringLiteral("time"), QStringLiteral("uptime-txt")};
}

melix::NexalModel *ParameterTabBuilder::modelOverRoots(const QStringList &paths) const
{
    QList<QObject *> roots;
    if (melix::AbstractSystem *system = systemZero()) {
        for (const QString &path : paths) {
            // A path the system does not have is skipped, so the lists may name roots that a given
            // device lacks.
            if (QObject *object =
                    system->findNexalObject(path, &melix::NexalObject::staticMetaObject))
                roots << object;
        }
    }
    return new melix::NexalModel(roots, true, m_treeView);
}

void ParameterTabBuilder::rebuildModel()
{
    bool wholeTree = false;
    const QStringList paths = rootPaths(m_systemModel, m_userLevel, &wholeTree);
    melix::NexalModel *model = nullptr;
    if (wholeTree) {
        melix::ResourcePool *pool = melix::ResourcePool::instance();
        QObject *system = pool ? pool->systemOrFail<melix::AbstractSystem>(0) : nullptr;
        // Without a system the view still gets a valid, empty model.
        model = system ? new melix::NexalModel(system, true, true, m_treeView)
                       : new melix::NexalModel(QList<QObject *>(), true, m_treeView);
    } else {
        model = modelOverRoots(paths);
    }

    // The old model is fetched before setModel, after which model() would return the new one, and
    // deleted only once the view no longer uses it. On the first build a null pointer here is
    // harmless to delete.
    melix::NexalModel *previous = m_treeView->model();
    m_treeView->setModel(model);
    delete previous;
}

QSize ParameterTabBuilder::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With an average character width of 7 and a height of 15 this asks for 700 by 540, and each
    // dimension grows to the base class's hint if that is larger.
    return QSize(metrics.averageCharWidth() * 100, metrics.height() * 36).expandedTo(TabBuilderBase::sizeHint());
}

void ParameterTabBuilder::closeEvent(QCloseEvent *event)
{
    // Emitted before QWidget handles the event, so directly connected slots run first.
    if (event)
        emit closed();
    QWidget::closeEvent(event);
}

void ParameterTabBuilder::showEvent(QShowEvent *event)
{
    if (event)
        emit shown();
    QWidget::showEvent(event);
}
