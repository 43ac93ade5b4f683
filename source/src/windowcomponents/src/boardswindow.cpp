/*
 * Rebuilds the boards window for each system model it is given. updateSystemModel closes the old
 * window, switches the settings group to the serial and, when the model has boards, runs _setup,
 * which reaches createWidget for the new content. The model travels to createWidget through
 * m_model, which is set for the length of that call.
 */
#include "WindowComponents/boardswindow.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/showntext.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

namespace {

// The controller's label, or its serial number when the label is empty, as
// last read; empty while not connected.
QString connectedControllerName(melix::ResourcePool *pool)
{
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    if (!system || !system->isConnected())
        return QString();
    QString name;
    if (auto *label = melix::findNexalObjectOrFail<melix::NexalStringParameter>(system, QStringLiteral("system-label")))
        name = label->synchronousGetCachedStringParam();
    if (name.isEmpty()) {
        if (auto *serial =
                melix::findNexalObjectOrFail<melix::NexalStringParameter>(system, QStringLiteral("serial-number")))
            name = serial->synchronousGetCachedStringParam();
    }
    // A window title shows it.
    return melix::shownText(name);
}

} // namespace

BoardsWindow::BoardsWindow(melix::ResourcePool *pool, int componentType, const QString &title,
                           const QString &shownKeyName)
    : LaserControllerSpecificWidget(pool, 1, componentType, title, shownKeyName, QString(), nullptr)
{
    // The parent is set here, not in the initialiser, because the pool may be null.
    if (pool)
        setParent(pool->mainWindowOrFail());
}

BoardsWindow::~BoardsWindow() = default;

QWidget *BoardsWindow::createWidget()
{
    if (!widget()) {
        // Outside updateSystemModel there is no model, so the content is built from a default one.
        QWidget *content = createContent(m_model ? *m_model : SystemModel());
        content->setWindowTitle(title() + connectedControllerName(pool.data()));
        setWidget(content);
    }
    return widget();
}

void BoardsWindow::updateSystemModel(const SystemModel &model, const QString &serial)
{
    m_model = &model;
    // Closing comes before the group change so that the old window's state is saved under the old
    // serial.
    BaseWidgetGuiComponent::_close();
    setSettingsGroup(serial);
    if (hasBoards(model)) {
        _setup();
        if (widget())
            melix::integrateMelixObjects(widget(), pool.data());
    }
    // The model belongs to the caller, so the pointer must not outlive this call.
    m_model = nullptr;
}
