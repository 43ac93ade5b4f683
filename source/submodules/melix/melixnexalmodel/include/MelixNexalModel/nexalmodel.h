#ifndef MELIXNEXALMODEL_NEXALMODEL_H
#define MELIXNEXALMODEL_NEXALMODEL_H

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>

namespace melix {

class NexalModelIndexUpdater;
class NexalObject;

// An item model over device objects: one row per object, with the columns
// "Name", "Type" and "Data". The model never caches values: the Data cell reads
// the SDK's cached value of the parameter at every repaint, and the index
// updater only tells the views which cells to repaint when a monitored value
// arrives. Rows are monitored while a view reports them shown.
//
// Every index carries the QObject pointer of its row's object as internal
// pointer. Tree rebuilds of a root system, user-level changes (when the user
// level is respected) and destroyed roots reset the model.
class NexalModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { NameColumn = 0, TypeColumn = 1, DataColumn = 2 };

    // With childrenAsRoots the roots are the device-object children of root
    // (filtered by the user level when respectUserLevel is set), otherwise
    // the root itself.
    NexalModel(QObject *root, bool childrenAsRoots, bool respectUserLevel,
               QObject *parent = nullptr);
    NexalModel(const QList<QObject *> &roots, bool respectUserLevel, QObject *parent = nullptr);
    ~NexalModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    // A sibling in the same row keeps the row's object; it never asks the
    // object for its parent.
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes the edit role of a parameter's Data cell to the device.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The object of an index of this kind of model; null for an invalid index.
    static QObject *objectOf(const QModelIndex &index);
    // The device object of an index; null when there is none.
    static NexalObject *nexalObjectOf(const QModelIndex &index);

    QList<QObject *> roots() const { return m_roots; }
    bool respectUserlevel() const { return m_respectUserLevel; }
    int monitoringInterval() const;
    NexalModelIndexUpdater *indexUpdater() const { return m_indexUpdater; }

public slots:
    // Reported by a view: the row became visible (shown) or left the screen.
    void rowShownChanged(QModelIndex index, bool shown);
    // Repaints one cell.
    void updateIndex(QModelIndex index);
    void setRespectUserlevel(bool respect);
    void setMonitoringInterval(int interval);
    // Begins (true) or ends (false) a model reset. Calls nest: only the
    // outermost pair resets the model.
    void resetModel(bool begin_not_end);

private slots:
    void _rootEntryDestoyed();
    void _systemUserLevelChanges(bool begin_not_end);

private:
    void initialize();
    void wireRoot(QObject *root);
    int rootRow(const QObject *object) const;
    void beginNestedReset();
    void endNestedReset();

    QList<QObject *> m_roots;
    bool m_respectUserLevel;
    NexalModelIndexUpdater *m_indexUpdater = nullptr;
    // Depth of nested resetModel calls.
    int m_resetDepth = 0;
    // Root systems between the begin and the end of their tree change; a
    // system that is destroyed in between never ends it.
    QSet<QObject *> m_rootsInTreeChange;
    // A reset begun for a user-level change that has not ended yet.
    bool m_userLevelResetOpen = false;
};

} // namespace melix

#endif // MELIXNEXALMODEL_NEXALMODEL_H
