#ifndef MELIXGUI_BASEDIALOGWIDGET_H
#define MELIXGUI_BASEDIALOGWIDGET_H

#include <QPointer>
#include <QWidget>

namespace melix {

class ResourcePool;

// A small self-checking widget for device settings. setup() first checks that
// everything the widget needs exists (reporting what is missing through the
// resource pool's checks when asked to), then looks up its device objects,
// connects them and fills the widget. A widget whose setup fails is not shown.
class BaseDialogWidget : public QWidget
{
    Q_OBJECT
public:
    BaseDialogWidget(ResourcePool *pool, QWidget *parent = nullptr);
    ~BaseDialogWidget() override;

    // canSetup(report) and, only when that holds, _setup(); true when both did.
    virtual bool setup(bool report);
    // The preconditions; the base has none.
    virtual bool canSetup(bool report);
    // Looks up, connects and fills; the base does nothing and succeeds.
    virtual bool _setup();

protected:
    // Reads as null once the pool is gone.
    QPointer<ResourcePool> pool;
};

} // namespace melix

#endif // MELIXGUI_BASEDIALOGWIDGET_H
