/*
 * Gives the help button a menu with two entries, the manual and the shortcuts. The manual is
 * picked from the current system model by manualKey and manualKeyFor and opened by the framework.
 * The shortcuts window is built from a resource page at first use and then kept for later clicks.
 * _setup depends on the button being in the pool already.
 */
#include "WindowComponents/kyrprohelpfilebuttonguicomponent.h"

#include "WindowComponents/shellresources.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <DeviceControlBuilder/systemmodelsource.h>

#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const QString kShortcutsPage = QStringLiteral(":/html/shortcuts.html");

} // namespace

KyrProHelpFileButtonGuiComponent::KyrProHelpFileButtonGuiComponent(melix::ResourcePool *pool,
                                                                   QObject *parent)
    : melix::DefaultHelpFileButtonGuiComponent(pool, parent)
{
    ShellResources::registerResources();
}

KyrProHelpFileButtonGuiComponent::~KyrProHelpFileButtonGuiComponent()
{
    // The window has no parent, so nothing else deletes it with this component; deleting null,
    // when it was not opened, does nothing.
    delete m_shortcutsWindow.data();
}

void KyrProHelpFileButtonGuiComponent::_setup()
{
    auto *button = pool->getResourceAsQObjectCastOrFail<QPushButton>(2);
    if (!button)
        return;
    melix::setStyleSheetRole(button, melix::StyleSheetRole::HelpButton);
    auto *menu = new QMenu(button);
    // setMenu does not take ownership; the button owns the menu as its parent.
    button->setMenu(menu);
    menu->addAction(QStringLiteral("Manual"), this,
                    &KyrProHelpFileButtonGuiComponent::_showSystemModelDependentHelpFile);
    menu->addAction(QStringLiteral("Shortcuts"), this,
                    &KyrProHelpFileButtonGuiComponent::_showShortcutsInfo);
}

QString KyrProHelpFileButtonGuiComponent::manualKey() const
{
    // Without a model (none registered or none read yet) the general manual.
    return manualKeyFor(SystemModelSource::currentSystemModel(pool.data()));
}

// The order decides: a system with OptionDpss on laser 1 and an active fitting in the controller
// gets "HelpFileNameBrelvox", not "HelpFileNameBrelvox405".
QString KyrProHelpFileButtonGuiComponent::manualKeyFor(const SystemModel &model)
{
    // Without a laser 1 a default model is asked instead, so the lookup needs no check of its own.
    const LaserModel laser1 = model.lasers().value(1, LaserModel());
    if (laser1.hasFeature(LaserModel::OptionDpss))
        return QStringLiteral("HelpFileNameBrelvox");
    if (model.controller().isOrvalinFittingActive())
        return QStringLiteral("HelpFileNameBrelvox405");
    return QStringLiteral("HelpFileName");
}

void KyrProHelpFileButtonGuiComponent::_showSystemModelDependentHelpFile()
{
    // The key is worked out at each click, so a model that arrived after _setup is taken into
    // account.
    melix::showHelpFile(manualKey(), pool.data());
}

void KyrProHelpFileButtonGuiComponent::_showShortcutsInfo()
{
    if (!m_shortcutsWindow) {
        auto *window = new QWidget();
        window->setWindowTitle(QStringLiteral("Shortcuts"));
        auto *layout = new QVBoxLayout(window);
        QFile page(kShortcutsPage);
        if (page.open(QIODevice::ReadOnly | QIODevice::Text)) {
            auto *label = new QLabel(window);
            label->setTextFormat(Qt::RichText);
            label->setText(QString::fromUtf8(page.readAll()));
            layout->addWidget(label);
        } else {
            QMessageBox::warning(window, QStringLiteral("Warning"),
                                 QStringLiteral("Cannot get information about shortcuts, please "
                                                "refer to manual."),
                                 QMessageBox::Ok);
        }
        // The spacer takes the spare height and keeps the page at the top when the window grows.
        layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Preferred, QSizePolicy::Expanding));
        m_shortcutsWindow = window;
    }
    // Also brings back a window that the user has minimised or maximised, at its normal size.
    m_shortcutsWindow->showNormal();
}
