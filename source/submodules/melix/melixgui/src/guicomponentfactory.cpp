/*
 * Creates components by integer id in a computed order and deletes them in the reverse of it. An
 * id given to registerComponent uses the registered object instead of a new one, so registrations
 * and insertions must come before createComponents, which refuses to run again once it has filled
 * the map.
 */
#include "MelixGui/guicomponentfactory.h"

#include "MelixGui/guicomponent.h"

#include <algorithm>

namespace melix {

GuiComponentFactory::GuiComponentFactory(ResourcePool *pool, QObject *parent)
    : QObject(parent)
    , pool(pool)
{
}

GuiComponentFactory::~GuiComponentFactory() = default;

bool GuiComponentFactory::createComponents()
{
    if (!createdComponents.isEmpty())
        return false;
    const QList<int> sequence = componentSequence("");
    for (int id : sequence) {
        if (registeredComponents.contains(id))
            createdComponents.insert(id, registeredComponents.value(id));
        else
            createdComponents.insert(id, QPointer<GuiComponent>(createComponent(id)));
    }
    return true;
}

GuiComponent *GuiComponentFactory::component(int id) const
{
    return createdComponents.value(id).data();
}

QList<int> GuiComponentFactory::componentSequence(const char *job) const
{
    QList<int> sequence = knownComponentIds();
    for (const QPair<int, int> &insertion : sequenceInsertions) {
        const int id = insertion.first;
        const int position = insertion.second;
        // Insertions apply in the order they were added, to the list as grown so far: ids 1, 2
        // with (7, 0) and then (8, 1) give 7, 8, 1, 2. A position outside the list appends.
        if (position < 0 || position >= sequence.size())
            sequence.append(id);
        else
            sequence.insert(position, id);
    }
    if (isJob(job, jobClose))
        std::reverse(sequence.begin(), sequence.end());
    return sequence;
}

void GuiComponentFactory::destroyComponents()
{
    _destroyComponents();
}

QList<int> GuiComponentFactory::knownComponentIds() const
{
    return QList<int>();
}

GuiComponent *GuiComponentFactory::createComponent(int)
{
    return nullptr;
}

void GuiComponentFactory::registerComponent(int id, GuiComponent *component)
{
    registeredComponents.insert(id, QPointer<GuiComponent>(component));
}

void GuiComponentFactory::addToSequence(int id, int position)
{
    sequenceInsertions.append(qMakePair(id, position));
}

void GuiComponentFactory::_destroyComponents()
{
    QList<int> sequence = componentSequence("");
    while (!sequence.isEmpty()) {
        const int id = sequence.takeLast();
        GuiComponent *created = component(id);
        // Only children of this factory are deleted; a registered component with another parent is
        // left to its owner.
        if (created && created->parent() == this)
            delete created;
    }
}

} // namespace melix
