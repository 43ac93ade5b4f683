// The Bode windows of the laser heads and of the Zorf units, built from
// system models over the product description with the scripted controller:
// which pages they hold, their buttons and splitters, their settings groups
// and that only the shown page's parameters are subscribed.

#include "productdevice.h"

#include <BodePlot/bodeplotlaserheadspecificwidget.h>
#include <BodePlot/bodeplotwidgets.h>
#include <BodePlot/bodeplotzorfspecificwidget.h>
#include <BodePlot/masterplotwidget.h>
#include <BodePlot/zorfplotwidget.h>

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixGui/guicomponent.h>
#include <MelixMain/melixsettings.h>
#include <MelixPlot/melixplot.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>

#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

// Builds the Bode windows on a component pool and checks the widget tree they make from a system
// model. SetUp() gives the pool a main window, an ini file, the colour governor and the virtual
// objects before a window is constructed. Tests then pass updateSystemModel() a model text, such
// as "1:DL-SHG", and a name that becomes the settings group. The window answers with a widget, or
// with null if the model has nothing for it. A further call replaces that widget, so pointers
// taken before it must be fetched again.
class BodePlotWindowsTest : public bodeplottest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        pool->setMainWindow(&mainWindow);
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("main.ini")),
                                               QSettings::IniFormat);
        pool->setMainSettings(settings.get());
        governor = std::make_unique<LaserColorGovernor>(pool.get(), nullptr);
        pool->addResource(governor.get(), LaserColorGovernor::resourceId);
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        // A fatal failure here makes googletest skip the test body but still run TearDown(), which
        // copes with that because resetting an empty pointer does nothing.
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
    }

    void TearDown() override
    {
        // Users go before what they use: the windows first, then the virtual objects and the
        // governor, the base class last. Left to the destructors, these objects would go after
        // ProductDevice::TearDown(), although they were built with a raw pointer to its pool.
        zorfWindow.reset();
        laserWindow.reset();
        virtualObjects.reset();
        governor.reset();
        ProductDevice::TearDown();
    }

    // The text holds entries of the form "index:parts", separated by spaces, with hyphens between
    // the parts. The flag is stored as the one fitting, under key 0.
    static SystemModel model(const QString &text, bool fitting = false, int userLevel = 3)
    {
        QMap<int, bool> fittings;
        fittings.insert(0, fitting);
        return SystemModel(text, fittings, userLevel);
    }

    // findChildren() searches the whole tree, pages included, so an empty result means there is no
    // button at any depth.
    static QStringList buttonTexts(QWidget *widget)
    {
        QStringList texts;
        for (QPushButton *button : widget->findChildren<QPushButton *>())
            texts << button->text();
        return texts;
    }

    static QPushButton *button(QWidget *widget, const QString &text)
    {
        for (QPushButton *b : widget->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // Members are destroyed from last to first. The folder thus outlasts the settings, whose
    // destructor may still write the file, and the main window outlasts the windows that have it
    // as Qt parent; destroyed earlier, it would delete them while a unique_ptr still owns them.
    QTemporaryDir dir;
    QMainWindow mainWindow;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<LaserColorGovernor> governor;
    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
    std::unique_ptr<BodePlotZorfSpecificWidget> zorfWindow;
    std::unique_ptr<BodePlotLaserHeadSpecificWidget> laserWindow;
};

TEST_F(BodePlotWindowsTest, ZorfWindowIsTheComponentOfTypeThirtySeven)
{
    zorfWindow = std::make_unique<BodePlotZorfSpecificWidget>(pool.get());
    EXPECT_EQ(zorfWindow->componentType(), 37);
    EXPECT_EQ(zorfWindow->laserIndex(), 1);
    EXPECT_EQ(zorfWindow->title(), QStringLiteral("ZORF Bode Plots"));
    EXPECT_EQ(zorfWindow->shownKeyName(), QStringLiteral("ZORFBodePlotsShown"));
    // The constructor takes the parent from the pool, so setMainWindow() has to come before a
    // window is built.
    EXPECT_EQ(zorfWindow->parent(), &mainWindow);
    EXPECT_EQ(BodePlotZorfSpecificWidget::resourceId, 24);
}

TEST_F(BodePlotWindowsTest, OneZorfUnitShowsItsPlotWithoutButtons)
{
    zorfWindow = std::make_unique<BodePlotZorfSpecificWidget>(pool.get());
    const SystemModel oneUnit = model(QStringLiteral("0:ZORF2 1:DL"));
    zorfWindow->updateSystemModel(oneUnit, QStringLiteral("SN 1/2 (x)"));
    auto *plot = qobject_cast<ZorfPlotWidget *>(zorfWindow->widget());
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(buttonTexts(plot).isEmpty());
    // With one unit the plot itself is the window. There is no container or stack around it, so it
    // has to carry the Qt::Window flag.
    EXPECT_EQ(zorfWindow->stackedWidget(), nullptr);
    EXPECT_TRUE(plot->windowFlags() & Qt::Window);
    EXPECT_EQ(plot->magnitudeSettings()->fileName().section('/', -1),
              QStringLiteral("zorf2_bodeplot_magnitude.ini"));
    EXPECT_EQ(plot->magnitudePlot()->axisTitle(QwtPlot::yLeft).text(),
              QStringLiteral("Main - Magnitude (dB)"));
    // Spaces, the slash and the brackets become one underscore each, and neighbours are not
    // merged, hence the two before x. A slash left in place would open a subgroup in QSettings.
    EXPECT_EQ(zorfWindow->settingsGroup(), QStringLiteral("SN_1_2__x_"));

    // A model without a Zorf board leaves no widget.
    zorfWindow->updateSystemModel(model(QStringLiteral("0:PDH1 1:DL")), QStringLiteral("SN"));
    EXPECT_EQ(zorfWindow->widget(), nullptr);
}

TEST_F(BodePlotWindowsTest, TwoZorfUnitsGetAButtonEach)
{
    zorfWindow = std::make_unique<BodePlotZorfSpecificWidget>(pool.get());
    // The digit in the text is the unit and not the position: buttons and ini files say 1 and 3,
    // while the stack holds these pages at 0 and 1.
    zorfWindow->updateSystemModel(model(QStringLiteral("0:ZORF1-ZORF3")), QStringLiteral("SN"));
    QWidget *widget = zorfWindow->widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(buttonTexts(widget), (QStringList{QStringLiteral("ZORF 1"), QStringLiteral("ZORF 3")}));
    QStackedWidget *stack = zorfWindow->stackedWidget();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->parentWidget(), widget);
    EXPECT_EQ(stack->count(), 2);
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_TRUE(button(widget, QStringLiteral("ZORF 1"))->isChecked());
    EXPECT_FALSE(button(widget, QStringLiteral("ZORF 3"))->isChecked());
    for (QPushButton *b : widget->findChildren<QPushButton *>()) {
        EXPECT_TRUE(b->isCheckable());
        EXPECT_TRUE(b->autoExclusive());
        EXPECT_EQ(b->minimumHeight(), 20);
    }
    EXPECT_TRUE(widget->windowFlags() & Qt::Window);
    EXPECT_EQ(zorfWindow->pages().at(1).widget->objectName(), QString());
    EXPECT_EQ(qobject_cast<ZorfPlotWidget *>(stack->widget(1))->magnitudeSettings()->fileName()
                  .section('/', -1),
              QStringLiteral("zorf3_bodeplot_magnitude.ini"));
}

TEST_F(BodePlotWindowsTest, OnlyTheToggleOnOfAButtonSwitchesThePage)
{
    zorfWindow = std::make_unique<BodePlotZorfSpecificWidget>(pool.get());
    zorfWindow->updateSystemModel(model(QStringLiteral("0:ZORF1-ZORF3")), QStringLiteral("SN"));
    QWidget *widget = zorfWindow->widget();
    QStackedWidget *stack = zorfWindow->stackedWidget();
    QPushButton *first = button(widget, QStringLiteral("ZORF 1"));
    QPushButton *second = button(widget, QStringLiteral("ZORF 3"));

    // The click switches second on and, through the exclusive group, first off. Both changes emit
    // toggled, and just the one carrying true may choose the page.
    second->click();
    EXPECT_EQ(stack->currentIndex(), 1);
    EXPECT_FALSE(first->isChecked());
    // A toggle-off, also of the other button, changes nothing.
    QMetaObject::invokeMethod(second, "toggled", Q_ARG(bool, false));
    // invokeMethod() emits the signal without touching the button's state. This is the telling
    // case: a slot that ignored the flag would go back to page 0, while the call above names the
    // page already shown.
    QMetaObject::invokeMethod(first, "toggled", Q_ARG(bool, false));
    EXPECT_EQ(stack->currentIndex(), 1);
    first->click();
    EXPECT_EQ(stack->currentIndex(), 0);
}

TEST_F(BodePlotWindowsTest, ADragOnOnePageSetsTheOthersWithoutEcho)
{
    laserWindow = std::make_unique<BodePlotLaserHeadSpecificWidget>(pool.get(), 1);
    laserWindow->updateSystemModel(model(QStringLiteral("1:DL-SHG-FHG")), QStringLiteral("DL pro"));
    QWidget *widget = laserWindow->widget();
    ASSERT_NE(widget, nullptr);
    widget->resize(600, 700);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    const QList<BodePlotPage> pages = laserWindow->pages();
    ASSERT_EQ(pages.size(), 3);

    QList<std::shared_ptr<QSignalSpy>> spies;
    for (const BodePlotPage &page : pages)
        spies << std::make_shared<QSignalSpy>(page.widget, &SplittedPlotWidget::splitterSizesChanged);

    QSplitter *dragged = pages.at(0).widget->splitter();
    const int total = dragged->sizes().at(0) + dragged->sizes().at(1);
    // setSizes() moves the handle without emitting splitterMoved, so the signal is raised by hand
    // afterwards. With a total of 600 the sizes are 400 and 200, and handle 1 is reported at 400.
    dragged->setSizes({total - 200, 200});
    // What the splitter reports when its handle is dragged.
    QMetaObject::invokeMethod(dragged, "splitterMoved", Q_ARG(int, total - 200), Q_ARG(int, 1));

    // The dragged page announces its sizes once and the others take them over in silence. If those
    // announced them as well, the pages would go on setting each other.
    EXPECT_EQ(spies.at(0)->count(), 1);
    EXPECT_EQ(spies.at(1)->count(), 0);
    EXPECT_EQ(spies.at(2)->count(), 0);
    // The visible page applies them at once; the hidden ones when shown.
    for (int i : {1, 2}) {
        laserWindow->stackedWidget()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        EXPECT_EQ(pages.at(i).widget->splitter()->sizes(), dragged->sizes()) << i;
    }
}

TEST_F(BodePlotWindowsTest, CloseSavesStateAndColourAndDropsThePages)
{
    laserWindow = std::make_unique<BodePlotLaserHeadSpecificWidget>(pool.get(), 1);
    laserWindow->updateSystemModel(model(QStringLiteral("1:DL-SHG")), QStringLiteral("DL pro"));
    QPointer<QWidget> widget = laserWindow->widget();
    ASSERT_TRUE(widget);
    widget->show();
    QPointer<SplittedPlotWidget> page = laserWindow->pages().at(1).widget;

    ASSERT_TRUE(laserWindow->execute(melix::jobClose));
    // A QPointer turns null when its object is destroyed. The test gives the event loop no turn
    // before these checks, so a deletion still pending from deleteLater() would fail them.
    EXPECT_FALSE(widget);
    EXPECT_FALSE(page);
    EXPECT_TRUE(laserWindow->pages().isEmpty());
    EXPECT_EQ(laserWindow->stackedWidget(), nullptr);
    // The group "DL_pro" comes from the name passed above. The first key is shownKeyName(), true
    // because the widget was visible at the close, and the geometry key is the same name with
    // "Geometry" added.
    EXPECT_TRUE(settings->value(QStringLiteral("DL_pro/BodePlotsShown")).toBool());
    EXPECT_FALSE(settings->value(QStringLiteral("DL_pro/BodePlotsShownGeometry")).toByteArray().isEmpty());
    EXPECT_EQ(settings->value(QStringLiteral("DL_pro/LaserColor")).value<QColor>(),
              governor->laserColor(1));

    // A late report of sizes finds no page.
    laserWindow->plotWidgetsSizesChanged({10, 20});
    // Destroying a window whose widget exists is quiet as well.
    laserWindow->updateSystemModel(model(QStringLiteral("1:DL-SHG")), QStringLiteral("DL pro"));
    // The window object outlives jobClose, and the next model gives it a widget again.
    ASSERT_NE(laserWindow->widget(), nullptr);
    laserWindow->widget()->show();
    // No jobClose comes first this time, so the destructor meets a widget that is still visible.
    laserWindow.reset();
}

TEST_F(BodePlotWindowsTest, LaserWindowOfADiodeLaserWithSecondHarmonic)
{
    laserWindow = std::make_unique<BodePlotLaserHeadSpecificWidget>(pool.get(), 2);
    EXPECT_EQ(laserWindow->componentType(), 26);
    EXPECT_EQ(laserWindow->title(), QStringLiteral("Bode Plots"));
    EXPECT_EQ(laserWindow->shownKeyName(), QStringLiteral("BodePlotsShown"));
    EXPECT_EQ(laserWindow->parent(), &mainWindow);
    EXPECT_EQ(BodePlotLaserHeadSpecificWidget::resourceId, 23);

    // The window was built with index 2 and so takes the entry "2:DL-SHG". Taking "1:DL" instead
    // would give a single page and no buttons, as the plain diode laser below shows.
    laserWindow->updateSystemModel(model(QStringLiteral("1:DL 2:DL-SHG")),
                                   QStringLiteral("DL pro (HP)/2"));
    auto *ribbon = qobject_cast<ColoredRibbonWidget *>(laserWindow->widget());
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->windowTitle(), QStringLiteral("Laser 2 - Bode Plots"));
    EXPECT_TRUE(ribbon->windowFlags() & Qt::Window);
    EXPECT_EQ(laserWindow->settingsGroup(), QStringLiteral("DL_pro__HP__2"));
    EXPECT_EQ(buttonTexts(ribbon), (QStringList{QStringLiteral("Master"), QStringLiteral("SHG")}));
    const QList<BodePlotPage> pages = laserWindow->pages();
    ASSERT_EQ(pages.size(), 2);
    auto *master = qobject_cast<MasterPlotWidget *>(pages.at(0).widget);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->magnitudeSettings()->fileName().section('/', -1),
              QStringLiteral("laser2_bodeplot_magnitude.ini"));
    EXPECT_EQ(master->magnitudePlot()->axisTitle(QwtPlot::yLeft).text(),
              QStringLiteral("PID 1 Magnitude (dB)"));
    EXPECT_EQ(master->magnitudePlot()->axisTitle(QwtPlot::xBottom).text(),
              QStringLiteral("PID  Frequency (Hz)"));
    auto *shg = qobject_cast<BodePlotWidgets *>(pages.at(1).widget);
    ASSERT_NE(shg, nullptr);
    EXPECT_EQ(shg->magnitudeSettings()->fileName().section('/', -1),
              QStringLiteral("shg_bodeplot_magnitude.ini"));
    EXPECT_EQ(shg->magnitudePlot()->axisTitle(QwtPlot::yRight).text(),
              QStringLiteral("PID Fast Magnitude (dB)"));
    // Fast: right, 0.01 Hz to 1e5 Hz, I x 1000, D x 1e-6, the computed cut-off.
    const PidCurveDescription &fast = shg->handlers().at(0)->description();
    EXPECT_FALSE(fast.leftAxis);
    EXPECT_EQ(fast.minFrequency, 0.01);
    EXPECT_EQ(fast.maxFrequency, 1e5);
    EXPECT_EQ(fast.iScale, 1000.0);
    EXPECT_EQ(fast.dScale, 1e-6);
    EXPECT_EQ(fast.pParameter->fullName(), QStringLiteral("laser1:nlo:shg:lock:pid1:gain:p"));
    ASSERT_TRUE(fast.cutoffParameter);
    // Checked by object name, unlike P above, because this is a computed object and not the
    // controller's own i-cutoff parameter.
    EXPECT_EQ(fast.cutoffParameter->objectName(), QStringLiteral("shg-pidfast-actual-cutoff"));
    const PidCurveDescription &slow = shg->handlers().at(1)->description();
    EXPECT_TRUE(slow.leftAxis);
    EXPECT_EQ(slow.maxFrequency, 1e4);
    EXPECT_FALSE(slow.cutoffParameter);
    EXPECT_EQ(slow.colour, QColor(180, 0, 60));

    // A plain diode laser: one page titled "Laser", no buttons.
    laserWindow->updateSystemModel(model(QStringLiteral("2:DL")), QStringLiteral("DL pro"));
    ribbon = qobject_cast<ColoredRibbonWidget *>(laserWindow->widget());
    ASSERT_NE(ribbon, nullptr);
    EXPECT_TRUE(buttonTexts(ribbon).isEmpty());
    ASSERT_EQ(laserWindow->pages().size(), 1);
    EXPECT_EQ(laserWindow->pages().at(0).title, QStringLiteral("Laser"));
    // A single page is the ribbon's content itself, whereas several pages are reached through a
    // stack.
    EXPECT_EQ(ribbon->contentWidget(), laserWindow->pages().at(0).widget);

    // A model without this laser head leaves no widget.
    laserWindow->updateSystemModel(model(QStringLiteral("1:DL")), QStringLiteral("DL pro"));
    EXPECT_EQ(laserWindow->widget(), nullptr);
}

TEST_F(BodePlotWindowsTest, ReducedViewWithTheFittingShowsOnlyTheRibbon)
{
    laserWindow = std::make_unique<BodePlotLaserHeadSpecificWidget>(pool.get(), 1);
    laserWindow->updateSystemModel(model(QStringLiteral("1:DPSS-SHG"), true, 3),
                                   QStringLiteral("Orvalin"));
    auto *ribbon = qobject_cast<ColoredRibbonWidget *>(laserWindow->widget());
    ASSERT_NE(ribbon, nullptr);
    // Both updates in this test pass user level 3, so the fitting flag alone makes the difference.
    // With it the window still gets its ribbon, which is why widget() is not null while the
    // content and the page list are empty.
    EXPECT_EQ(ribbon->contentWidget(), nullptr);
    EXPECT_TRUE(laserWindow->pages().isEmpty());

    // Without the fitting the same head has its SHG page.
    laserWindow->updateSystemModel(model(QStringLiteral("1:DPSS-SHG"), false, 3),
                                   QStringLiteral("Orvalin"));
    ASSERT_EQ(laserWindow->pages().size(), 1);
    EXPECT_EQ(laserWindow->pages().at(0).title, QStringLiteral("SHG"));
}

TEST_F(BodePlotWindowsTest, OnlyTheShownPageIsSubscribed)
{
    connectToPeer();
    laserWindow = std::make_unique<BodePlotLaserHeadSpecificWidget>(pool.get(), 1);
    laserWindow->updateSystemModel(model(QStringLiteral("1:DL-SHG")), QStringLiteral("DL pro"));
    QWidget *widget = laserWindow->widget();
    ASSERT_NE(widget, nullptr);
    const std::string master = "laser1:dl:lock:pid1:gain:p";
    const std::string shg = "laser1:nlo:shg:lock:pid1:gain:p";
    EXPECT_FALSE(subscribed(master));

    widget->show();
    EXPECT_TRUE(waitSubscribed(master));
    // Checked after the wait for master, so a request for the hidden page sent along with it has
    // had time to show up.
    EXPECT_FALSE(subscribed(shg));

    button(widget, QStringLiteral("SHG"))->click();
    EXPECT_TRUE(waitSubscribed(shg));
    // The controller learns of a change with some delay, so the release of the old page needs a
    // wait of its own.
    EXPECT_TRUE(waitSubscribed(master, false));

    widget->hide();
    EXPECT_TRUE(waitSubscribed(shg, false));
    // A plain check is enough: the wait after the click has already seen master go, and hiding the
    // window must not bring it back.
    EXPECT_FALSE(subscribed(master));
}

} // namespace
