#ifndef DEVICECONTROLBUILDER_PARAMETERTABBUILDER_H
#define DEVICECONTROLBUILDER_PARAMETERTABBUILDER_H

#include "DeviceControlBuilder/systemmodel.h"
#include "DeviceControlBuilder/tabbuilderbase.h"

#include <QList>
#include <QObject>
#include <QStringList>

class NexalModelTreeView;

namespace melix {
class NexalModel;
} // namespace melix

// The content of the controller's parameter window: a tree of the
// controller's device objects with editors for their values. Which top-level
// subtrees it shows follows the system model and the user level: the laser
// heads, locking modules and a few controller-wide modules for ordinary users,
// the Orvalin or DPSS subtrees in those modes, the whole tree for internal
// users. The tree respects the user level inside each subtree as well.
//
// The model is built at construction (for the normal user level 3) and again
// at every setUserLevel; the system model is the one given at construction.
class ParameterTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    explicit ParameterTabBuilder(const SystemModel &model, QWidget *parent = nullptr);
    ~ParameterTabBuilder() override;

    // Chooses the roots for the level and installs a new model, also when the
    // level is the present one.
    void setUserLevel(int level);
    int userLevel() const { return m_userLevel; }

    NexalModelTreeView *treeView() const { return m_treeView; }

    // Room for the tree's names, values and units side by side and a good
    // many rows, at the tab's font; a window opened without a saved size
    // starts there (and the screen keeper shrinks it on a small screen).
    QSize sizeHint() const override;

    // The root paths for a model and level, in order, before they are looked
    // up in the object tree; empty for the whole tree.
    static QStringList rootPaths(const SystemModel &model, int userLevel, bool *wholeTree);

    // Whether a laser head of the model has the CBC option.
    static bool anyLaserHasCbc(const SystemModel &model);

signals:
    // Emitted instead of the base's signals of the same names.
    void closed();
    void shown();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuildModel();
    static QStringList createStandardModel(const SystemModel &model, int userLevel, bool withCbc);
    static QStringList createOrvalinModel(bool withCbc);
    static QStringList createDpssModel();
    // A model over the objects of the paths that exist below system 0, in
    // the order of the paths.
    melix::NexalModel *modelOverRoots(const QStringList &paths) const;

    NexalModelTreeView *m_treeView;
    int m_userLevel = 3;
    SystemModel m_systemModel;
};

#endif // DEVICECONTROLBUILDER_PARAMETERTABBUILDER_H
