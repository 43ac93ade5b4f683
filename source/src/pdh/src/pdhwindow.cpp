#include "Pdh/pdhwindow.h"

#include "Pdh/pdhtabbuilder.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/showntext.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

namespace {

// The window's component type.
const int windowComponentType = 38;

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

PdhWindow::PdhWindow(melix::ResourcePool *pool)
    : LaserControllerSpecificWidget(pool, 1, windowComponentType, QStringLiteral("PDH"), QStringLiteral("PDHWindowShown"),
                                    QString(), nullptr)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

PdhWindow::~PdhWindow() = default;

QWidget *PdhWindow::createWidget()
{
    if (!widget()) {
        auto *content = new PdhTabBuilder(m_model ? *m_model : SystemModel(), nullptr);
        content->setWindowTitle(title() + connectedControllerName(pool.data()));
        setWidget(content);
        connect(content, &PdhTabBuilder::closed, this, &PdhWindow::closed);
    }
    return widget();
}

void PdhWindow::updateSystemModel(const SystemModel &model, const QString &serial)
{
    m_model = &model;
    BaseWidgetGuiComponent::_close();
    setSettingsGroup(serial);
    if (model.controller().hasPdh()) {
        _setup();
        if (widget())
            melix::integrateMelixObjects(widget(), pool.data());
    }
    m_model = nullptr;
}
