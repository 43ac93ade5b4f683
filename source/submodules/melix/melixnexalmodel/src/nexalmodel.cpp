/*
 * Presents a tree of QObjects as an item model of three columns. An index carries its row's object
 * as internal pointer, so index, parent, rowCount and data ask that object, and the model itself
 * stores only the list of roots. Changes of the tree or of the user level are handled as whole
 * resets, counted by m_resetDepth so that overlapping ones reach the views as one. Reports of
 * shown rows go to the index updater, whose updateIndex signal comes back as dataChanged.
 */
#include "MelixNexalModel/nexalmodel.h"

#include "MelixNexalModel/nexalmodelindexupdater.h"

#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalobject.h>
#include <MelixNexal/nexalparameter.h>

#include <QBrush>
#include <QColor>

namespace melix {

NexalModel::NexalModel(QObject *root, bool childrenAsRoots, bool respectUserLevel,
                       QObject *parent)
    : QAbstractItemModel(parent), m_respectUserLevel(respectUserLevel)
{
    if (root) {
        // With childrenAsRoots the root gets no row of its own and its children form the top
        // level; a root that is no NexalObject then leaves the model empty.
        if (childrenAsRoots) {
            if (auto *object = qobject_cast<NexalObject *>(root)) {
                const QList<NexalObject *> children = object->nexalChildren(respectUserLevel);
                for (NexalObject *child : children)
                    m_roots.append(child);
            }
        } else {
            m_roots.append(root);
        }
    }
    initialize();
}

NexalModel::NexalModel(const QList<QObject *> &roots, bool respectUserLevel, QObject *parent)
    : QAbstractItemModel(parent), m_respectUserLevel(respectUserLevel)
{
    for (QObject *root : roots) {
        // Null entries are left out, so the rows number only the objects that exist and wireRoot
        // can connect to them without a check.
        if (root)
            m_roots.append(root);
    }
    initialize();
}

NexalModel::~NexalModel() = default;

void NexalModel::initialize()
{
    m_indexUpdater = new NexalModelIndexUpdater(this);
    // Qt invalidates the persistent indexes in endResetModel before it emits modelReset, so
    // dropInvalidIndexes finds the stale entries already marked invalid.
    connect(m_indexUpdater, &NexalModelIndexUpdater::updateIndex, this, &NexalModel::updateIndex);
    // Rows that went with a reset are no longer monitored.
    connect(this, &QAbstractItemModel::modelReset, m_indexUpdater,
            &NexalModelIndexUpdater::dropInvalidIndexes);
    for (QObject *root : qAsConst(m_roots))
        wireRoot(root);
}

void NexalModel::wireRoot(QObject *root)
{
    if (auto *system = qobject_cast<AbstractSystem *>(root))
        connect(system, &AbstractSystem::treeChangeProcess, this, &NexalModel::resetModel,
                Qt::UniqueConnection);
    if (auto *object = qobject_cast<NexalObject *>(root)) {
        // Several roots can share one system. The unique connection keeps its signal from arriving
        // once per root.
        if (AbstractSystem *system = object->rootSystem())
            connect(system, &AbstractSystem::userLevelChanging, this,
                    &NexalModel::_systemUserLevelChanges, Qt::UniqueConnection);
    }
    connect(root, &QObject::destroyed, this, &NexalModel::_rootEntryDestoyed,
            Qt::UniqueConnection);
}

QObject *NexalModel::objectOf(const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    // The pointer was stored as a QObject pointer by createIndex and must be read back as the same
    // type, since a void pointer does not adjust between base and derived classes. That is why
    // index and parent cast to QObject first.
    return static_cast<QObject *>(index.internalPointer());
}

NexalObject *NexalModel::nexalObjectOf(const QModelIndex &index)
{
    return qobject_cast<NexalObject *>(objectOf(index));
}

int NexalModel::rootRow(const QObject *object) const
{
    // Compares addresses only, so it also works for an object that is just being destroyed. The
    // result -1 means the object is no root.
    for (int row = 0; row < m_roots.size(); ++row) {
        if (m_roots.at(row) == object)
            return row;
    }
    return -1;
}

int NexalModel::monitoringInterval() const
{
    return m_indexUpdater->monitoringInterval();
}

QModelIndex NexalModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    if (!parent.isValid())
        return createIndex(row, column, m_roots.at(row));
    NexalObject *parentObject = nexalObjectOf(parent);
    if (!parentObject)
        return QModelIndex();
    NexalObject *child = parentObject->childAt(row, m_respectUserLevel);
    if (!child)
        return QModelIndex();
    return createIndex(row, column, static_cast<QObject *>(child));
}

QModelIndex NexalModel::parent(const QModelIndex &index) const
{
    QObject *object = objectOf(index);
    // The root test comes before the question for a parent object: a root may well have a parent
    // in the object tree, but that one has no row here.
    if (!object || rootRow(object) >= 0)
        return QModelIndex();
    auto *nexalObject = qobject_cast<NexalObject *>(object);
    if (!nexalObject)
        return QModelIndex();
    NexalObject *parentObject = nexalObject->parentNexalObject();
    if (!parentObject)
        return QModelIndex();
    // A parent that is itself a root takes its row from the root list. If it is the third root but
    // the first child of its own parent object, the row is 2, not 0.
    int row = rootRow(parentObject);
    if (row < 0)
        row = parentObject->rowInParent(m_respectUserLevel);
    return createIndex(row, 0, static_cast<QObject *>(parentObject));
}

QModelIndex NexalModel::sibling(int row, int column, const QModelIndex &index) const
{
    // Another cell of the same row has the same object, so the index is made without the way
    // through parent and index. The index updater takes this way to the Data cell.
    if (index.isValid() && row == index.row() && column >= 0 && column < columnCount())
        return createIndex(row, column, index.internalPointer());
    return QAbstractItemModel::sibling(row, column, index);
}

int NexalModel::rowCount(const QModelIndex &parent) const
{
    // Only cells of column 0 have children, the usual convention for tree models; the other cells
    // of a row report none.
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return m_roots.size();
    NexalObject *object = nexalObjectOf(parent);
    return object ? object->childCount(m_respectUserLevel) : 0;
}

int NexalModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 3;
}

QVariant NexalModel::data(const QModelIndex &index, int role) const
{
    QObject *object = objectOf(index);
    if (!object)
        return QVariant();
    auto *nexalObject = qobject_cast<NexalObject *>(object);

    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case NameColumn:
            return object->objectName();
        case TypeColumn:
            return nexalObject ? nexalObject->typeName() : QVariant();
        case DataColumn:
            if (auto *parameter = qobject_cast<NexalParameter *>(object)) {
                NexalRequestError error;
                const QVariant value = parameter->synchronousGetParamCachedVariant(&error);
                // A negative error code leaves the cell empty; zero or a positive code lets the
                // value through.
                if (error.code() < 0)
                    return QVariant();
                return value;
            }
            return QVariant();
        default:
            return QVariant();
        }
    case Qt::ForegroundRole:
        // The first matching class decides, so the order of these tests matters for an object that
        // inherits more than one of them.
        if (object->inherits("melix::NexalParameter"))
            return QBrush(Qt::darkBlue);
        if (object->inherits("melix::NexalCommand"))
            return QBrush(QColor(180, 100, 0));
        if (object->inherits("melix::NexalNode"))
            return QBrush(QColor(80, 80, 80));
        return QVariant();
    case Qt::UserRole:
        return nexalObject ? QVariant(nexalObject->objectKind()) : QVariant();
    default:
        return QVariant();
    }
}

QVariant NexalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case NameColumn:
        return QStringLiteral("Name");
    case TypeColumn:
        return QStringLiteral("Type");
    case DataColumn:
        return QStringLiteral("Data");
    default:
        return QVariant();
    }
}

Qt::ItemFlags NexalModel::flags(const QModelIndex &index) const
{
    // The invisible root item is no row.
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() != DataColumn)
        return result;
    NexalObject *object = nexalObjectOf(index);
    if (!object)
        return result;
    switch (object->objectKind()) {
    case NexalObjectKindCommand:
        // A command has no value to edit; the flag is what lets the view open the delegate's
        // Execute button as the cell's editor.
        if (!object->isInaccessible())
            result |= Qt::ItemIsEditable;
        break;
    case NexalObjectKindBoolParameter:
    case NexalObjectKindIntParameter:
    case NexalObjectKindRealParameter:
    case NexalObjectKindStringParameter:
        if (auto *parameter = qobject_cast<NexalParameter *>(object)) {
            if (parameter->isWritable())
                result |= Qt::ItemIsEditable;
        }
        break;
    default:
        break;
    }
    return result;
}

bool NexalModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != DataColumn)
        return false;
    auto *parameter = qobject_cast<NexalParameter *>(objectOf(index));
    // A value the parameter refuses gives false and no dataChanged, so the views keep showing what
    // they had.
    if (!parameter || !parameter->setValue(value))
        return false;
    emit dataChanged(index, index);
    return true;
}

void NexalModel::rowShownChanged(QModelIndex index, bool shown)
{
    m_indexUpdater->rowShownChanged(index, shown);
}

void NexalModel::updateIndex(QModelIndex index)
{
    // An index of another model must not be announced here, as dataChanged promises the views a
    // cell of this model.
    if (index.isValid() && index.model() == this)
        emit dataChanged(index, index);
}

void NexalModel::setRespectUserlevel(bool respect)
{
    if (respect == m_respectUserLevel)
        return;
    // The flag decides which children count as rows, so it may change only inside a reset;
    // otherwise the views would hold row numbers that no longer fit rowCount.
    beginNestedReset();
    m_respectUserLevel = respect;
    endNestedReset();
}

void NexalModel::setMonitoringInterval(int interval)
{
    m_indexUpdater->setMonitoringInterval(interval);
}

void NexalModel::resetModel(bool begin_not_end)
{
    // A root system reports the begin and the end of its tree change; one
    // that is destroyed never reports the end, so the pair is tracked.
    QObject *source = sender();
    // A repeated begin, or an end without its begin, from the same root system is ignored. Calls
    // from elsewhere go straight to the counter.
    if (source && rootRow(source) >= 0 && qobject_cast<AbstractSystem *>(source)) {
        if (begin_not_end) {
            if (m_rootsInTreeChange.contains(source))
                return;
            m_rootsInTreeChange.insert(source);
        } else if (!m_rootsInTreeChange.remove(source)) {
            return;
        }
    }
    if (begin_not_end)
        beginNestedReset();
    else
        endNestedReset();
}

void NexalModel::beginNestedReset()
{
    // Only the outermost begin reaches Qt. If systems A and B both begin, the depth goes 0, 1, 2;
    // the end of A makes it 1, and the end of B makes it 0 and ends the reset.
    if (m_resetDepth++ == 0)
        beginResetModel();
}

void NexalModel::endNestedReset()
{
    // An end without an open reset is ignored; the depth would otherwise turn negative and the
    // next begin would not be seen as the outermost.
    if (m_resetDepth == 0)
        return;
    if (--m_resetDepth == 0)
        endResetModel();
}

void NexalModel::_rootEntryDestoyed()
{
    QObject *source = sender();
    // The sender is already down to its QObject part here, so only its address is used and no cast
    // to a system is tried.
    if (!source || rootRow(source) < 0)
        return;
    // A system destroyed inside its own tree change ends that change here.
    const bool endsTreeChange = m_rootsInTreeChange.remove(source);
    beginNestedReset();
    m_roots.removeAll(source);
    // Closes the count left open by the system's begin. The depth is then 1 before this slot, 2
    // after the begin above, and the two ends bring it to 0.
    if (endsTreeChange)
        endNestedReset();
    endNestedReset();
}

void NexalModel::_systemUserLevelChanges(bool begin_not_end)
{
    // The end closes the reset its begin opened, even when the flag changed
    // in between.
    if (begin_not_end) {
        // While the user level is not respected the rows do not depend on it and no reset is
        // needed. A second begin during an open one adds nothing to the depth.
        if (!m_respectUserLevel || m_userLevelResetOpen)
            return;
        m_userLevelResetOpen = true;
        beginNestedReset();
    } else if (m_userLevelResetOpen) {
        m_userLevelResetOpen = false;
        endNestedReset();
    }
}

} // namespace melix
