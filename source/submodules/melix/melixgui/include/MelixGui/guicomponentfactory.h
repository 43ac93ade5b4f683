#ifndef MELIXGUI_GUICOMPONENTFACTORY_H
#define MELIXGUI_GUICOMPONENTFACTORY_H

#include <MelixMain/resourcepool.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>

namespace melix {

class GuiComponent;

// Creates the components by integer id and tells in which order they take part
// in a job. The base knows no ids; derived factories name their ids and create
// the components, and applications hand in components made elsewhere with
// registerComponent and place extra ids with addToSequence.
class GuiComponentFactory : public QObject
{
    Q_OBJECT
public:
    GuiComponentFactory(ResourcePool *pool, QObject *parent);
    ~GuiComponentFactory() override;

    // Creates (or takes the registered) component of every id of the neutral
    // sequence, once; false when components exist already.
    virtual bool createComponents();
    // The live component created for the id, or null.
    virtual GuiComponent *component(int id) const;
    // The known ids with the insertions applied; reversed for "close".
    virtual QList<int> componentSequence(const char *job) const;
    // Deletes the components this factory owns, in reverse sequence order.
    virtual void destroyComponents();
    virtual QList<int> knownComponentIds() const;
    virtual GuiComponent *createComponent(int id);

    // Uses the component for the id instead of creating one; replaces an
    // earlier registration. The factory deletes it only when it is its parent.
    void registerComponent(int id, GuiComponent *component);
    // Places the id before the element at the position (a negative position or
    // one at or past the end appends), after the earlier insertions.
    void addToSequence(int id, int position);

protected:
    virtual void _destroyComponents();

    QPointer<ResourcePool> pool;
    QMap<int, QPointer<GuiComponent>> createdComponents;
    QMap<int, QPointer<GuiComponent>> registeredComponents;
    QList<QPair<int, int>> sequenceInsertions;
};

} // namespace melix

#endif // MELIXGUI_GUICOMPONENTFACTORY_H
