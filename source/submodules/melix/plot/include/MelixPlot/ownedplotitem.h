#ifndef MELIXPLOT_OWNEDPLOTITEM_H
#define MELIXPLOT_OWNEDPLOTITEM_H

#include <memory>
#include <utility>

// A plot deletes its attached items when it goes only while its auto-delete
// flag is set; a plot with auto-delete off leaves them to their owner. An
// item made through these helpers reports its deletion, so its owner deletes
// it exactly once: itself unless the plot already has.

// A plot item of type Item that clears a shared flag when it is deleted.
template <class Item>
class GuardedPlotItem final : public Item
{
public:
    template <class... Args>
    explicit GuardedPlotItem(std::shared_ptr<bool> alive, Args &&...args)
        : Item(std::forward<Args>(args)...)
        , m_alive(std::move(alive))
    {
        *m_alive = true;
    }
    ~GuardedPlotItem() override { *m_alive = false; }

private:
    std::shared_ptr<bool> m_alive;
};

// Owns one plot item: deletes it (which detaches it from its plot) when the
// owner goes, unless a plot deleted it before. get() is null once it is gone.
template <class Item>
class OwnedPlotItem
{
public:
    template <class... Args>
    explicit OwnedPlotItem(Args &&...args)
        : m_alive(std::make_shared<bool>(false))
        , m_item(new GuardedPlotItem<Item>(m_alive, std::forward<Args>(args)...))
    {
    }
    ~OwnedPlotItem()
    {
        if (*m_alive)
            delete m_item;
    }
    OwnedPlotItem(const OwnedPlotItem &) = delete;
    OwnedPlotItem &operator=(const OwnedPlotItem &) = delete;

    Item *get() const { return *m_alive ? m_item : nullptr; }
    Item *operator->() const { return get(); }
    explicit operator bool() const { return *m_alive; }

private:
    std::shared_ptr<bool> m_alive;
    Item *m_item;
};

#endif // MELIXPLOT_OWNEDPLOTITEM_H
