// The program's entry: process-wide GUI settings, the application object, the
// command line, the main window and the event loop.

#include "MainWindow/autoconnectonstartupcomponent.h"
#include "MainWindow/commandlineoptions.h"
#include "MainWindow/kyrpromelixapplication.h"

#include <DeviceDescription/devicedescription.h>
#include <WindowComponents/kyrprohelpfilebuttonguicomponent.h>
#include <WindowComponents/nexalobjecterrorfeedbackcomponent.h>
#include <WindowComponents/shellresources.h>
#include <WindowComponents/statusbarguicomponent.h>

#include <MelixGui/defaultguicomponentfactory.h>
#include <MelixGui/defaultguicomposer.h>
#include <MelixGui/defaultnexalsystemguicomponent.h>
#include <MelixGui/defaultwidgetintegratorguicomponent.h>
#include <MelixGui/melixmainwindow.h>
#include <MelixMain/resourcepool.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace {

// The framework's main window with the framework's standard components and
// the product's device description, status bar, help menu, error boxes and
// command-line connect: a top bar with the main menu button (resource 1) and
// the help button (resource 2) above an empty device-control area
// (resource 3).
class ShellMainWindow : public melix::MelixMainWindow
{
public:
    explicit ShellMainWindow(CommandLineOptions *options, QWidget *parent = nullptr)
        : melix::MelixMainWindow(parent)
        , m_options(options)
    {
        auto *topBar = new QWidget(this);
        auto *layout = new QHBoxLayout(topBar);
        m_menuButton = new QPushButton(QStringLiteral("Menu"), topBar);
        m_helpButton = new QPushButton(QStringLiteral("Help"), topBar);
        layout->addWidget(m_menuButton);
        layout->addStretch();
        layout->addWidget(m_helpButton);
        setMenuWidget(topBar);
        m_deviceControlArea = new QWidget(this);
        setCentralWidget(m_deviceControlArea);
        setWindowTitle(QStringLiteral("melix-kyrpro "));
    }

protected:
    void registerResources(melix::ResourcePool *pool) override
    {
        ShellResources::registerResources();
        DeviceDescription::registerResource();
        melix::MelixMainWindow::registerResources(pool);
        pool->addResource(m_menuButton, 1);
        pool->addResource(m_helpButton, 2);
        pool->addResource(m_deviceControlArea, 3);
        pool->addPointerResource(m_options, 11);
        pool->setInternalMode(false);
        pool->setDetachedDialogs(true);
    }

    melix::GuiComponentFactory *createGuiComponentFactory(melix::ResourcePool *pool,
                                                          QObject *parent) override
    {
        auto *factory = new melix::DefaultGuiComponentFactory(pool, parent);
        auto *system = new melix::DefaultNexalSystemGuiComponent(pool, factory);
        system->setDeviceXmlFile(QStringLiteral(":/device-control.xml"));
        factory->registerComponent(4, system);
        factory->registerComponent(9, new KyrProHelpFileButtonGuiComponent(pool, factory));
        factory->registerComponent(32, new NexalObjectErrorFeedbackComponent(pool, factory));
        factory->addToSequence(32, 7);
        factory->registerComponent(10, new StatusBarGuiComponent(pool, factory));
        auto *integrator = new melix::DefaultWidgetIntegratorGuiComponent(pool, factory);
        integrator->setQueryOnConnect(false);
        factory->registerComponent(12, integrator);
        factory->registerComponent(16, new AutoconnectOnStartupComponent(pool, factory));
        return factory;
    }

    melix::GuiComposer *createGuiComposer(melix::GuiComponentFactory *factory,
                                          QObject *parent) override
    {
        auto *composer = new melix::DefaultGuiComposer(factory, parent);
        if (pool)
            pool->addResource(composer, 10);
        return composer;
    }

private:
    CommandLineOptions *m_options;
    QPushButton *m_menuButton;
    QPushButton *m_helpButton;
    QWidget *m_deviceControlArea;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton, true);

    KyrProMelixApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvane"));

    // Lives for the whole process: the main window and the auto-connect
    // component read it through the resource pool.
    auto *options = new CommandLineOptions();
    options->parse();

    ShellMainWindow window(options, nullptr);
    return application.exec();
}
