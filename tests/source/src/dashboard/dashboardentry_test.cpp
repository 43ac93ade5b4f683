// Dashboard rows against the scripted controller serving the program's device
// description: bound cells, switches, columns following the header, the
// context menu, the double click and the label dialog.

#include <Dashboard/changelaserlabeldialog.h>
#include <Dashboard/dashboardentry.h>
#include <Dashboard/dashboardentrybutton.h>
#include <Dashboard/dashboardheader.h>
#include <Dashboard/dashboardheaderitem.h>

#include "melixtest/productdevice.h"
#include "testpeer/modaldialoghelper.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixWidgets/melixlabel.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <WindowComponents/widgetguicomponent.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include <memory>

namespace {

using testpeer::ModalDialogHelper;

// A tool window with a plain widget, for the row's slots.
class TestWindow : public WidgetGuiComponent
{
    Q_OBJECT
public:
    // Each instance gets the same LaserIndex(2) and number 99, so instances differ only in their
    // title. Index 2 matches the row(2) that the tests attach these windows to.
    TestWindow(melix::ResourcePool *pool, const QString &title)
        : WidgetGuiComponent(pool, LaserIndex(2), 99, title, QStringLiteral("TestShown"), QString(), nullptr)
    {
    }
    // Repeated calls are harmless: the widget is made on the first one and the same pointer comes
    // back afterwards.
    QWidget *createWidget() override
    {
        if (!widget())
            setWidget(new QWidget);
        return widget();
    }
    int opened = 0;

public slots:
    void open() { ++opened; }
};

class DashboardRows : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so control still arrives
        // here. Without this check the rest would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The settings path below contains the application name, so the name has to be set first.
        // A name per test keeps the stored columns of one test away from the others; parameterised
        // cases carry a suffix such as "/0" and so get a file each.
        QCoreApplication::setApplicationName(
            QStringLiteral("dashboard-rows-")
            + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Every run starts without a stored choice of columns.
        QFile::remove(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvane"),
                                QCoreApplication::applicationName() + QStringLiteral("/dashboard"))
                          .fileName());
        // Three lasers, so that rows 1 to 3 can be asked for by number. The header takes its
        // columns from this same model before a row is built on it.
        model = SystemModel(QStringLiteral("1:DL 2:DL-smc 3:DL"), {}, 3);
        header = std::make_unique<DashboardHeader>();
        header->buildColumns(model);
    }

    void TearDown() override
    {
        // The rows were constructed with raw pointers to the header and the pool. They go first,
        // then the header, and only then does the base class take down its own part.
        rows.clear();
        header.reset();
        ProductDevice::TearDown();
    }

    // Builds a row for the laser with this number, not this position, from whatever the fixture's
    // model is at the time of the call. The fixture keeps ownership: the returned pointer stays
    // valid until TearDown, also when later calls make the vector grow, because only the owning
    // pointers move.
    DashboardEntry *row(uint laser)
    {
        rows.push_back(std::make_unique<DashboardEntry>(pool.get(), model.lasers().value(laser), header.get()));
        return rows.back().get();
    }

    // Finds the first T that sits directly in the cell of the given column code. The search covers
    // all descendants, so the parent's object name sorts out widgets nested deeper or placed
    // elsewhere. The result is null when the column has no such widget, which callers must check
    // or rule out before using it.
    template <typename T>
    static T *cellWidget(DashboardEntry *entry, int code)
    {
        for (T *widget : entry->findChildren<T *>()) {
            if (widget->parentWidget() && widget->parentWidget()->objectName() == QStringLiteral("DashboardEntry")
                && cellCode(entry, widget->parentWidget()) == code)
                return widget;
        }
        return nullptr;
    }

    // The column code of a row's cell, by its place in the row's layout.
    static int cellCode(DashboardEntry *entry, QWidget *cell)
    {
        // A widget that is not an item of the layout gives -1, which becomes code 0. Column codes
        // start at 1, so such a widget matches no column.
        const int index = entry->layout()->indexOf(cell);
        return dashboardColumnAt(index);
    }
    static int dashboardColumnAt(int index);

    // The menu's entries as "text[,disabled][,checked]", sub-menus as "text>".
    static QStringList describe(QMenu *menu)
    {
        QStringList entries;
        // Separators are skipped, so the expected lists hold only real entries, in menu order.
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            QString text = action->text();
            if (action->menu()) {
                text += QStringLiteral(">");
                // The nested entries are joined by single blanks, without quotes. "Optimization
                // Tools> Optimization Progress Monitor Motor Calibration" is therefore one
                // sub-menu holding two entries.
                for (const QString &inner : describe(action->menu()))
                    text += QStringLiteral(" ") + inner;
            }
            // The mark follows the nested entries, so a disabled sub-menu with entries A and B
            // reads "Tools> A B,disabled". A sub-menu whose last entry alone is disabled would
            // give the same text.
            if (!action->isEnabled())
                text += QStringLiteral(",disabled");
            entries << text;
        }
        return entries;
    }

    SystemModel model;
    std::unique_ptr<DashboardHeader> header;
    std::vector<std::unique_ptr<DashboardEntry>> rows;
};

// Translates a place in the row's layout into a column code. The two run apart after the fifth
// cell: place 5 holds code 16, place 6 holds code 6 and place 14, the last, holds code 13.
int DashboardRows::dashboardColumnAt(int index)
{
    // This has to follow the order in which the row lays out its cells. If a column moves there
    // and not here, cellWidget() looks in the wrong cell.
    static const int order[] = {1, 2, 3, 4, 5, 16, 6, 9, 10, 17, 14, 15, 11, 12, 13};
    return index >= 0 && index < 15 ? order[index] : 0;
}

TEST_F(DashboardRows, CellsShowTheLasersValuesAndASwitchWritesItsParameter)
{
    // String values are given with their own quotes, as the controller would write them; the cell
    // is expected to show Seed without them. They are set before connecting so that the first
    // values to arrive are already these.
    peer->setValue("laser2:label", "\"Seed\"");
    peer->setValue("laser2:product-name", "\"DL pro\"");
    peer->setValue("laser2:enabled", "#f");
    connectToPeer();
    DashboardEntry *entry = row(2);
    // Constructing the row only names the parameters; this call binds its widgets to them through
    // the pool.
    melix::integrateMelixObjects(entry, pool.get());
    entry->show();
    auto *label = cellWidget<MelixLabel>(entry, 2);
    auto *product = cellWidget<MelixLabel>(entry, 3);
    ASSERT_TRUE(label && product);
    EXPECT_EQ(label->property("ParameterName").toString(), QStringLiteral("laser2:label"));
    // Values arrive through the event loop, so the text is awaited instead of compared at once.
    ASSERT_TRUE(waitFor([&] { return label->text() == QStringLiteral("Seed"); }));
    ASSERT_TRUE(waitFor([&] { return product->text() == QStringLiteral("DL pro"); }));

    auto *enabled = cellWidget<DashboardEntryButton>(entry, 6);
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->property("ParameterName").toString(), QStringLiteral("laser2:enabled"));
    // The wait has to cover both conditions. A click on a disabled button does nothing, and only
    // from the unchecked state does the click ask for #t.
    ASSERT_TRUE(waitFor([&] { return enabled->isEnabled() && !enabled->isChecked(); }));
    enabled->click();
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:enabled #t)"));
    // The colour is awaited as well, since it may change only after the written value has made its
    // way back to the button.
    ASSERT_TRUE(waitFor([&] { return enabled->styleSheet() == QStringLiteral("background-color: #ad0039"); }));
}

TEST_F(DashboardRows, HidingAHeaderColumnHidesItInEveryRow)
{
    DashboardEntry *first = row(1);
    DashboardEntry *second = row(2);
    // The cell around the label is what gets hidden, not the label itself. isHidden() is usable
    // although the rows are never shown: a child of an invisible parent does not count as hidden
    // until it is hidden itself.
    QWidget *labelCell1 = cellWidget<MelixLabel>(first, 2)->parentWidget();
    QWidget *labelCell2 = cellWidget<MelixLabel>(second, 2)->parentWidget();
    EXPECT_FALSE(labelCell1->isHidden());
    // Position 1 in the header is column code 2, the one whose cells were fetched above. A single
    // toggle has to reach both rows.
    header->headerItems().at(1)->toggle(false);
    EXPECT_TRUE(labelCell1->isHidden());
    EXPECT_TRUE(labelCell2->isHidden());
    // "Scope 2" is hidden in the header, so in the rows.
    EXPECT_EQ(cellWidget<QWidget>(first, 13) == nullptr || cellWidget<QWidget>(first, 13)->parentWidget()->isHidden(),
              true);
}

TEST_F(DashboardRows, ColourIndexOfTheLaserNumber)
{
    EXPECT_EQ(row(3)->colorIndex(), 3);
    // row() reads the model when called, so the next row comes from the one-laser model, while the
    // header keeps the columns built in SetUp.
    model = SystemModel(QStringLiteral("1:DL"), {}, 3);
    EXPECT_EQ(row(1)->colorIndex(), 1);
}

struct MenuCase
{
    bool connected;
    // Used only when connected, and then 3 means that no change of level is requested.
    int userLevel;
    bool smcWindow;
    QStringList expected;
};

// DashboardRows already brings in the test base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time and make it ambiguous.
class DashboardMenu : public DashboardRows, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(DashboardMenu, EntriesByConnectionUserLevelAndWindows)
{
    const MenuCase &c = GetParam();
    if (c.connected) {
        connectToPeer();
        // Level 3 is left as the connection sets it. For other levels the change must succeed, or
        // the menu would be compared at the wrong level.
        if (c.userLevel != 3) {
            ASSERT_EQ(system->changeUserLevel(c.userLevel, QString()).code(), 0);
        }
    }
    DashboardEntry *entry = row(2);
    TestWindow control(pool.get(), QStringLiteral("Laser 2 - Laser Control"));
    TestWindow master(pool.get(), QStringLiteral("Laser 2 - Signal Display"));
    TestWindow monitor(pool.get(), QStringLiteral("Optimization Progress Monitor"));
    TestWindow motor(pool.get(), QStringLiteral("Motor Calibration"));
    TestWindow wizard(pool.get(), QStringLiteral("Lock Wizard"));
    TestWindow diagnosis(pool.get(), QStringLiteral("Laser Diagnosis"));
    TestWindow smc(pool.get(), QStringLiteral("SMC"));
    TestWindow cbc(pool.get(), QStringLiteral("CBC"));
    entry->laserControlWindow = &control;
    entry->masterSignalDisplayWindow = &master;
    entry->optimizationMonitorWindow = &monitor;
    entry->motorCalibrationWindow = &motor;
    entry->lockWizardWindow = &wizard;
    entry->diagnosisWindow = &diagnosis;
    entry->cbcWindow = &cbc;
    // The row's pointer is set only if the case asks for it; the window object itself exists in
    // every case.
    if (c.smcWindow)
        entry->smcWindow = &smc;
    // The menu is declared after the windows and is therefore destroyed before them.
    std::unique_ptr<QMenu> menu(entry->buildContextMenu());
    EXPECT_EQ(describe(menu.get()), c.expected);
}

// The cases work in pairs. The second and fourth differ only in the SMC window, which replaces
// "Lock Wizard" by "Single-Mode Control"; the third and fourth differ only in the user level. The
// level 3 of the disconnected case is never applied.
INSTANTIATE_TEST_SUITE_P(
    Cases, DashboardMenu,
    ::testing::Values(
        // Disconnected: the menu opens with every entry disabled (user level unknown).
        MenuCase{false, 3, false,
                 {"Laser 2 - Laser Control,disabled", "Laser 2,disabled",
                  "Optimization Tools> Optimization Progress Monitor Motor Calibration Lock Wizard,disabled",
                  "Edit Laser Label...,disabled", "Edit Ribbon Color...,disabled", "Laser Config...,disabled"}},
        MenuCase{true, 0, false,
                 {"Laser 2 - Laser Control", "Laser Diagnosis", "Laser 2",
                  "Optimization Tools> Optimization Progress Monitor Motor Calibration Lock Wizard CBC Scope",
                  "Edit Laser Label...", "Edit Ribbon Color...,disabled", "Laser Config..."}},
        // Level 2: no diagnosis, neither "Single-Mode Control" nor "CBC Scope".
        MenuCase{true, 2, true,
                 {"Laser 2 - Laser Control", "Laser 2",
                  "Optimization Tools> Optimization Progress Monitor Motor Calibration", "Edit Laser Label...",
                  "Edit Ribbon Color...,disabled", "Laser Config..."}},
        // An SMC window hides the lock wizard; level 0 offers single-mode control.
        MenuCase{true, 0, true,
                 {"Laser 2 - Laser Control", "Laser Diagnosis", "Laser 2",
                  "Optimization Tools> Optimization Progress Monitor Motor Calibration Single-Mode Control CBC "
                  "Scope",
                  "Edit Laser Label...", "Edit Ribbon Color...,disabled", "Laser Config..."}}));

TEST_F(DashboardRows, WithoutOptimisationWindowsTheLockWizardIsNotOffered)
{
    // Connecting rules out the missing connection as the reason for the absent entry. The
    // optimization monitor and motor calibration windows are left unset.
    connectToPeer();
    DashboardEntry *entry = row(2);
    TestWindow wizard(pool.get(), QStringLiteral("Lock Wizard"));
    entry->lockWizardWindow = &wizard;
    std::unique_ptr<QMenu> menu(entry->buildContextMenu());
    // describe() folds sub-menu entries into the text of their parent, so searching the joined
    // text covers both levels.
    EXPECT_FALSE(describe(menu.get()).join(QLatin1Char('|')).contains(QStringLiteral("Lock Wizard")));
}

TEST_F(DashboardRows, DoubleClickRaisesTheWindowsAndARightOneIsConsumed)
{
    connectToPeer();
    DashboardEntry *entry = row(2);
    TestWindow control(pool.get(), QStringLiteral("Laser Control"));
    TestWindow other(pool.get(), QStringLiteral("Other"));
    // The widgets are made by hand because the checks below look at them directly. A new top-level
    // widget starts hidden, which is the state the right click must leave unchanged.
    control.createWidget();
    other.createWidget();
    entry->laserControlWindow = &control;
    entry->windows = {&control, &other};
    QWidget *cell = cellWidget<MelixLabel>(entry, 2)->parentWidget();

    QMouseEvent right(QEvent::MouseButtonDblClick, QPointF(2, 2), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // The call goes through QObject, where eventFilter() is public, and hands over the event
    // without an event loop. True means the event is consumed, even though no window opens.
    EXPECT_TRUE(static_cast<QObject *>(entry)->eventFilter(cell, &right));
    EXPECT_TRUE(control.widget()->isHidden());

    QMouseEvent left(QEvent::MouseButtonDblClick, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(static_cast<QObject *>(entry)->eventFilter(cell, &left));
    EXPECT_FALSE(control.widget()->isHidden()) << "the laser control window is shown";
    EXPECT_TRUE(other.widget()->isHidden()) << "a hidden other window stays hidden";
}

TEST_F(DashboardRows, DoubleClickWhileDisconnectedPassesOn)
{
    // There is no connectToPeer() here. The same left double click that is consumed when connected
    // must now return false, which lets the event go on to the cell.
    DashboardEntry *entry = row(2);
    QWidget *cell = cellWidget<MelixLabel>(entry, 2)->parentWidget();
    QMouseEvent left(QEvent::MouseButtonDblClick, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(static_cast<QObject *>(entry)->eventFilter(cell, &left));
}

TEST_F(DashboardRows, SetLabelWritesTheTextAsTyped)
{
    peer->setValue("laser3:label", "\"Old\"");
    connectToPeer();
    ChangeLaserLabelDialog dialog(pool.get(), model.lasers().value(3), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Laser Label - Laser 3"));
    EXPECT_EQ(dialog.size(), QSize(300, 85));
    // The test binds nothing itself: the dialog has to fetch the current label through the pool it
    // was given.
    ASSERT_TRUE(waitFor([&] { return dialog.currentLabel()->text() == QStringLiteral("Old"); }));
    // Blanks at both ends would reveal any trimming. The two in front and the one behind must turn
    // up inside the quotes of the command.
    dialog.newLabelEdit()->setText(QStringLiteral("  new label "));
    dialog.saveButton()->click();
    EXPECT_TRUE(commandReceived("(param-set! 'laser3:label \"  new label \")"));
}

TEST_F(DashboardRows, LabelDialogWithoutItsParameterWritesNothing)
{
    // Without a pool there is no parameter to write to. Both the edit field and the button have to
    // be disabled, so that nothing can be typed or saved.
    ChangeLaserLabelDialog dialog(nullptr, model.lasers().value(3), nullptr);
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    EXPECT_FALSE(dialog.newLabelEdit()->isEnabled());
}

} // namespace

#include "dashboardentry_test.moc"
