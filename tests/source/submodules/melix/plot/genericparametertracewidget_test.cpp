/*
 * Drives the trace widget as a user does, through list selections, assign buttons, the canvas menu
 * and dialogs, and checks what reaches the curves, the updater and the settings file. The fixture
 * gives each test its own settings group, and build() makes the widget with an updater that it
 * then owns; a second build() in one test stands for a restart. pick() prepares a selection for
 * the assign buttons, and handlerNamed() finds the handler behind a title in whichever list holds
 * it. Helpers that answer a modal dialog are created before the action that opens it. The last
 * test connects a system and follows pushed values into a curve.
 */
#include "MelixMain/melixsettings.h"
#include "MelixPlot/exportcurvedatadialog.h"
#include "MelixPlot/genericparametertracewidget.h"
#include "MelixPlot/melixplot.h"
#include "MelixPlot/melixqwtdynamicplotcurve.h"
#include "MelixPlot/melixqwtplotadapter.h"
#include "MelixPlot/melixqwtscaledrawdecimalsadjustedtorange.h"
#include "MelixPlot/memorydepthdialog.h"
#include "MelixPlot/parameterovertimehandler.h"
#include "MelixPlot/parameterovertimeupdater.h"

#include "plottestsupport.h"
#include "tracetestsupport.h"

#include "testpeer/unwritablefiles.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <qwt_date_scale_draw.h>
#include <qwt_scale_draw.h>
#include <qwt_text.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <memory>

using namespace std::chrono_literals;
using plottest::clickEntry;
using plottest::menuTexts;
using plottest::PopupWatcher;
using plottest::sendMouse;
using testpeer::ModalDialogHelper;
using tracetest::waitFor;

namespace {

const char kCurrent[] = "laser1:dl:cc:current-act";
const char kTemperature[] = "laser1:dl:tc:temp-act";
const char kSetpoint[] = "laser1:dl:lock:setpoint";

// Returns the item texts in row order, so a comparison also checks the sorting. A null list gives
// an empty result.
QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; list && i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

// Owns the widget under test and knows the path of its user file, so that tests can read and
// change the stored settings from outside the widget.
class TraceWidget : public tracetest::DeviceTest
{
protected:
    void SetUp() override
    {
        tracetest::DeviceTest::SetUp();
        // Test names are unique within the fixture, so no two tests use the same group.
        // SnapshotRendersTheWholeWidget, for example, gets
        // trace_test_SnapshotRendersTheWholeWidget.
        group = QStringLiteral("trace_test_%1")
                    .arg(QString::fromLatin1(
                        ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Each test starts without a user file.
        melix::MelixSettings settings(group);
        settings.clear();
        settings.sync();
        // The path is kept because the tests read the file with a plain QSettings and not through
        // the widget.
        userFile = settings.fileName();
    }

    void TearDown() override
    {
        // The widget goes first, while the parameters its entries point to still exist. The
        // updater is its child and is deleted with it, so the pointer must not be used after this.
        widget.reset();
        tracetest::DeviceTest::TearDown();
    }

    melix::NexalParameter *parameter(const char *path) const
    {
        return find(QString::fromLatin1(path));
    }

    // The third entry has no title of its own. Its list item then shows the parameter path, which
    // is why the tests look it up by kSetpoint.
    QList<TraceParameterEntry> threeEntries() const
    {
        return {{parameter(kCurrent), QStringLiteral("Current")},
                {parameter(kTemperature), QStringLiteral("Temperature")},
                {parameter(kSetpoint), QString()}};
    }

    // The widget as its window builds it: the updater becomes its child.
    void build(const QList<TraceParameterEntry> &entries, const QString &defaults = QString())
    {
        // The old widget, with its updater, is gone before the new one reads the same settings
        // group, as after a real restart.
        widget.reset();
        updater = new ParameterOverTimeUpdater(1000);
        widget = std::make_unique<melix::GenericParameterTraceWidget>(entries, updater, true, true,
                                                                      defaults, group);
        // From here on the widget deletes the updater. A pointer or handler taken before another
        // build() is no longer valid afterwards.
        updater->setParent(widget.get());
        widget->resize(600, 500);
    }

    // QSettings writes pending changes at the latest in its destructor. Tests that prepare values
    // therefore let the object go out of scope before they build the widget that shall read them.
    std::unique_ptr<QSettings> userSettings() const
    {
        return std::make_unique<QSettings>(userFile, QSettings::IniFormat);
    }

    // Looks through all three lists, since a curve's item moves between them when it is assigned.
    // Returns the handler of the first exact match, or null if no list has the title.
    ParameterOverTimeHandler *handlerNamed(const QString &title) const
    {
        for (QListWidget *list : {widget->leftList(), widget->availableList(), widget->rightList()}) {
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->text() == title)
                    return widget->handlerForItem(list->item(i));
            }
        }
        return nullptr;
    }

    // Selects the titled items of one list as a user does with Ctrl-clicks:
    // the last one becomes the list's current item.
    void pick(QListWidget *list, const QStringList &titles)
    {
        // The selection is cleared in every list, so that an item left selected by an earlier step
        // is not moved along with the new ones.
        for (QListWidget *l : {widget->leftList(), widget->availableList(), widget->rightList()})
            l->clearSelection();
        for (const QString &title : titles) {
            QListWidgetItem *item = itemNamed(list, title);
            // A failed assertion leaves only pick(); the calling test goes on.
            ASSERT_NE(item, nullptr) << title.toStdString();
            // Select adds the item to the selection. The usual call without a flag would drop the
            // items picked before it, and only the last title would stay selected.
            list->setCurrentItem(item, QItemSelectionModel::Select);
        }
    }

    QListWidgetItem *itemNamed(QListWidget *list, const QString &title) const
    {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text() == title)
                return list->item(i);
        }
        return nullptr;
    }

    // Opens the canvas menu and lets the handler choose.
    bool withCanvasMenu(const PopupWatcher::Handler &handler)
    {
        // Returns false if the window is never exposed. The widget stays shown after the call,
        // which matters for anything that depends on its visibility.
        widget->show();
        if (!QTest::qWaitForWindowExposed(widget.get()))
            return false;
        // The watcher has to exist before the click, since the click is what opens the menu.
        PopupWatcher watcher(handler);
        QWidget *canvas = widget->plot()->canvas();
        sendMouse(canvas, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(20, 20));
        // The release names the right button as the one that changed, but no button is held any
        // more, hence NoButton for the state.
        sendMouse(canvas, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(20, 20));
        return watcher.done();
    }

    QString group;
    QString userFile;
    // Set by build() and owned by the widget from then on. It stays null in the test that makes
    // its own updater.
    ParameterOverTimeUpdater *updater = nullptr;
    std::unique_ptr<melix::GenericParameterTraceWidget> widget;
};

} // namespace

// Covers the state of a first start: no user file and no defaults file, so everything checked here
// is a built-in default.
TEST_F(TraceWidget, WithoutSettingsEveryCurveIsHiddenAndAvailable)
{
    build(threeEntries());
    EXPECT_EQ(texts(widget->availableList()),
              (QStringList{"Current", "Temperature", QString::fromLatin1(kSetpoint)}));
    EXPECT_TRUE(texts(widget->leftList()).isEmpty());
    EXPECT_TRUE(texts(widget->rightList()).isEmpty());
    EXPECT_EQ(updater->interval(), 1000);
    // One hour at one sample per second: 60 * 60 s / 1 s gives 3600 samples, the capacity each
    // curve must have too.
    EXPECT_EQ(widget->memoryDepthDialog()->sampleCount(), 3600);
    EXPECT_EQ(widget->memoryDepthDialog()->totalMinutes(), 60);
    EXPECT_EQ(updater->handlers().size(), 3);
    for (int i = 0; i < widget->availableList()->count(); ++i) {
        QListWidgetItem *item = widget->availableList()->item(i);
        ParameterOverTimeHandler *handler = widget->handlerForItem(item);
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->parent(), updater);
        EXPECT_EQ(handler->curve()->capacity(), 3600);
        EXPECT_FALSE(handler->curve()->isVisible());
        // A hidden curve is not only invisible but detached, so the plot does not know it at all.
        EXPECT_EQ(handler->curve()->plot(), nullptr);
        EXPECT_EQ(handler->curve()->title().text(), item->text());
        // An icon is not scaled up, so asking for 64 x 64 reveals its real size of 28 x 28.
        EXPECT_EQ(item->icon().actualSize(QSize(64, 64)), QSize(28, 28));
        // Each item carries the index of its entry. This is the order the lists keep when items
        // are moved between them later.
        EXPECT_EQ(item->data(Qt::InitialSortOrderRole).toInt(), i);
    }
    EXPECT_EQ(widget->leftAssignButton()->text(), QStringLiteral("-"));
    EXPECT_FALSE(widget->leftAssignButton()->isEnabled());
    EXPECT_EQ(widget->rightAssignButton()->text(), QStringLiteral("-"));
    // The y axes label with decimals by range; both x axes are time axes.
    EXPECT_NE(dynamic_cast<const MelixQwtScaleDrawDecimalsAdjustedToRange *>(
                  widget->plot()->axisScaleDraw(QwtPlot::yLeft)),
              nullptr);
    EXPECT_NE(dynamic_cast<const QwtDateScaleDraw *>(widget->plot()->axisScaleDraw(QwtPlot::xTop)),
              nullptr);

    QStringList entries;
    ASSERT_TRUE(withCanvasMenu([&](QMenu *menu) {
        entries = menuTexts(menu);
        // Closing the menu without a choice ends the popup, so that no action runs while its texts
        // are read.
        menu->close();
    }));
    EXPECT_EQ(entries, (QStringList{"Plot configuration", "Export as Image", "Export Snapshot",
                                    "Export Data", "Memory Depth", "Reset Curves"}));
}

// Walks curves through the lists and checks after each step the button texts, the list contents
// and the curve's axis. The steps build on each other: each one starts from the lists as the step
// before left them.
TEST_F(TraceWidget, AssignButtonsFollowTheCurrentList)
{
    build(threeEntries());
    QListWidget *left = widget->leftList();
    QListWidget *available = widget->availableList();
    QListWidget *right = widget->rightList();
    QPushButton *leftButton = widget->leftAssignButton();
    QPushButton *rightButton = widget->rightAssignButton();
    // The left button's text comes first, so "<>" means that the left button moves to the left
    // list and the right button to the right one.
    const auto buttons = [&] { return leftButton->text() + rightButton->text(); };
    const QString setpointTitle = QString::fromLatin1(kSetpoint);

    // Two items are picked to show that one click moves the whole selection and not just the
    // current item. Temperature is not selected and stays behind.
    pick(available, {QStringLiteral("Current"), setpointTitle});
    EXPECT_EQ(buttons(), QStringLiteral("<>"));
    EXPECT_TRUE(leftButton->isEnabled());
    leftButton->click();
    EXPECT_EQ(texts(left), (QStringList{"Current", setpointTitle}));
    EXPECT_EQ(texts(available), (QStringList{"Temperature"}));
    // After the move no row is current in the target list, so the next step has to pick an item
    // anew.
    EXPECT_EQ(left->currentRow(), -1);

    ParameterOverTimeHandler *current = handlerNamed(QStringLiteral("Current"));
    EXPECT_EQ(current->curve()->plot(), widget->plot());
    EXPECT_TRUE(current->curve()->isVisible());
    EXPECT_EQ(current->curve()->yAxis(), int(QwtPlot::yLeft));

    // With the left list current, both moves go to the right: the left button returns the item to
    // the available list and the right button takes it across to the right list. Making an item
    // current here also takes the current item away from the other two lists.
    pick(left, {QStringLiteral("Current")});
    EXPECT_EQ(buttons(), QStringLiteral(">>"));
    EXPECT_EQ(available->currentRow(), -1);
    EXPECT_EQ(right->currentRow(), -1);
    // Current moves from the left to the right list.
    rightButton->click();
    EXPECT_EQ(texts(right), (QStringList{"Current"}));
    EXPECT_EQ(texts(left), (QStringList{setpointTitle}));
    EXPECT_EQ(current->curve()->yAxis(), int(QwtPlot::yRight));
    EXPECT_EQ(current->curve()->plot(), widget->plot());

    pick(right, {QStringLiteral("Current")});
    EXPECT_EQ(buttons(), QStringLiteral("<<"));
    // Row -1 means no current item. As no other list has one either, neither button has anything
    // to move and both are disabled.
    right->setCurrentRow(-1);
    EXPECT_EQ(buttons(), QStringLiteral("--"));
    EXPECT_FALSE(leftButton->isEnabled());
    EXPECT_FALSE(rightButton->isEnabled());

    // The left button sends the left list's selection back, hidden.
    pick(left, {setpointTitle});
    leftButton->click();
    EXPECT_TRUE(texts(left).isEmpty());
    // Temperature is entry 1 and the set-point entry 2, so the returned item is placed after it.
    EXPECT_EQ(texts(available), (QStringList{"Temperature", setpointTitle}));
    ParameterOverTimeHandler *setpoint = handlerNamed(setpointTitle);
    EXPECT_FALSE(setpoint->curve()->isVisible());
    EXPECT_EQ(setpoint->curve()->plot(), nullptr);

    // Moved back, it keeps its place by the entry order.
    pick(available, {setpointTitle, QStringLiteral("Temperature")});
    rightButton->click();
    EXPECT_EQ(texts(right), (QStringList{"Current", "Temperature", setpointTitle}));

    // The assignment is in the user file at once.
    auto settings = userSettings();
    EXPECT_EQ(settings->value(QStringLiteral("Current/Visible")).toBool(), true);
    // The number is the Qwt axis: 0 is yLeft and 1 is yRight. The key starts with the curve's
    // title, not with the path of its parameter.
    EXPECT_EQ(settings->value(QStringLiteral("Current/yAxis")).toInt(), 1);
    EXPECT_EQ(settings->value(QStringLiteral("Temperature/yAxis")).toInt(), 1);
    EXPECT_EQ(settings->value(QStringLiteral("Temperature/Visible")).toBool(), true);
}

// Assigns two curves, builds the widget again and expects the same lists. The second part edits
// the file by hand to show how stored values outside the usual choice are taken.
TEST_F(TraceWidget, AssignmentSurvivesARestart)
{
    build(threeEntries());
    pick(widget->availableList(), {QStringLiteral("Temperature")});
    widget->rightAssignButton()->click();
    pick(widget->availableList(), {QStringLiteral("Current")});
    widget->leftAssignButton()->click();
    build(threeEntries());
    EXPECT_EQ(texts(widget->rightList()), (QStringList{"Temperature"}));
    EXPECT_EQ(texts(widget->leftList()), (QStringList{"Current"}));
    EXPECT_EQ(texts(widget->availableList()), (QStringList{QString::fromLatin1(kSetpoint)}));
    EXPECT_EQ(handlerNamed(QStringLiteral("Temperature"))->curve()->plot(), widget->plot());

    // A visible curve on an axis that is no y axis stays available.
    widget.reset();
    {
        auto settings = userSettings();
        // Axis 2 is xBottom in Qwt. Neither side list stands for it, so the curve is listed as
        // available although its stored visibility is still true.
        settings->setValue(QStringLiteral("Temperature/yAxis"), 2);
        settings->setValue(QStringLiteral("MemoryDepth/TotalMinutes"), 90);
        settings->setValue(QStringLiteral("MemoryDepth/SampleInterval"), 0.5);
    }
    build(threeEntries());
    EXPECT_EQ(texts(widget->availableList()),
              (QStringList{"Temperature", QString::fromLatin1(kSetpoint)}));
    EXPECT_TRUE(handlerNamed(QStringLiteral("Temperature"))->curve()->isVisible());
    // 90 minutes are 5400 s, and one sample every 0.5 s makes 10800. The updater takes the same
    // interval in milliseconds, hence 500.
    EXPECT_EQ(handlerNamed(QStringLiteral("Temperature"))->curve()->capacity(), 10800);
    EXPECT_EQ(updater->interval(), 500);
}

// Reads two files key by key: a value in the user file wins over the default, and a key that it
// lacks keeps the default.
TEST_F(TraceWidget, DefaultsFileComesFirstThenTheUserFile)
{
    QTemporaryDir dir;
    const QString defaults = dir.filePath(QStringLiteral("defaults.ini"));
    {
        QSettings file(defaults, QSettings::IniFormat);
        file.setValue(QStringLiteral("Current/Visible"), true);
        file.setValue(QStringLiteral("Current/yAxis"), 0);
        file.setValue(QStringLiteral("Temperature/Visible"), true);
        file.setValue(QStringLiteral("Temperature/yAxis"), 1);
    }
    {
        auto settings = userSettings();
        // Only the visibility is overridden. Current is untouched and lands in the left list from
        // the defaults alone, while Temperature stays available despite its default of true.
        settings->setValue(QStringLiteral("Temperature/Visible"), false);
    }
    build(threeEntries(), defaults);
    EXPECT_EQ(texts(widget->leftList()), (QStringList{"Current"}));
    EXPECT_TRUE(texts(widget->rightList()).isEmpty());
    // Saves go to the user file only.
    pick(widget->availableList(), {QStringLiteral("Temperature")});
    widget->rightAssignButton()->click();
    EXPECT_EQ(QSettings(defaults, QSettings::IniFormat)
                  .value(QStringLiteral("Temperature/Visible"))
                  .toBool(),
              true);
    // The user file had no axis for Temperature before the click, so this value can only come from
    // the save.
    EXPECT_EQ(userSettings()->value(QStringLiteral("Temperature/yAxis")).toInt(), 1);
}

// Changes the depth through the dialog's own controls, found by object name. Renaming a control in
// the dialog breaks these lookups, which then give null.
TEST_F(TraceWidget, MemoryDepthChangesCapacitiesIntervalAndSettings)
{
    build(threeEntries());
    melix::MemoryDepthDialog *dialog = widget->memoryDepthDialog();
    auto *minutes = dialog->findChild<QSpinBox *>(QStringLiteral("_MinutesSpinbox"));
    auto *interval = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("_SampleIntervalSpinbox"));
    auto *apply =
        dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Apply);
    ParameterOverTimeHandler *current = handlerNamed(QStringLiteral("Current"));
    // Ten samples are put in first, to show that a larger capacity keeps the history already
    // recorded.
    for (double x = 1; x <= 10; ++x)
        current->curve()->appendSample(x, x);

    // The hours stay at their default of 1, so the total is 90 minutes: 5400 s at two samples per
    // second.
    minutes->setValue(30);
    interval->setValue(0.5);
    apply->click();
    EXPECT_EQ(current->curve()->capacity(), 5400 * 2);
    EXPECT_EQ(current->curve()->sampleCount(), 10);
    EXPECT_EQ(updater->interval(), 500);
    // The subscription has an interval of its own and does not take over the 500 ms of the
    // updater.
    EXPECT_EQ(current->subscriptionIntervalMs(), 100);
    auto settings = userSettings();
    EXPECT_EQ(settings->value(QStringLiteral("MemoryDepth/TotalMinutes")).toInt(), 90);
    EXPECT_EQ(settings->value(QStringLiteral("MemoryDepth/SampleInterval")).toDouble(), 0.5);

    // Same sample count at another interval: every curve unchanged, saved all the same.
    auto *hours = dialog->findChild<QSpinBox *>(QStringLiteral("_HoursSpinBox"));
    // Three hours are 10800 s, and at one sample per second that is the same 10800 as before. Only
    // the interval and the stored values can show that Apply did its work.
    hours->setValue(3);
    minutes->setValue(0);
    interval->setValue(1.0);
    apply->click();
    EXPECT_EQ(current->curve()->capacity(), 10800);
    EXPECT_EQ(updater->interval(), 1000);
    settings = userSettings();
    EXPECT_EQ(settings->value(QStringLiteral("MemoryDepth/TotalMinutes")).toInt(), 180);
    EXPECT_EQ(settings->value(QStringLiteral("MemoryDepth/SampleInterval")).toDouble(), 1.0);

    // Opened from the canvas menu.
    bool opened = false;
    // The dialog is modal, so whatever shall close it must be ready before the menu entry is
    // clicked. Rejecting it leaves the settings as they are.
    ModalDialogHelper answer(
        [&](QWidget *w) {
            opened = true;
            static_cast<QDialog *>(w)->reject();
        },
        ModalDialogHelper::ofType<melix::MemoryDepthDialog>());
    ASSERT_TRUE(withCanvasMenu([](QMenu *menu) { clickEntry(menu, QStringLiteral("Memory Depth")); }));
    EXPECT_TRUE(waitFor([&] { return opened; }));
}

// Runs the question twice on one sample. No has to come first, because it must leave the sample in
// place for Yes to clear.
TEST_F(TraceWidget, ResetCurvesAsksFirst)
{
    build(threeEntries());
    ParameterOverTimeHandler *current = handlerNamed(QStringLiteral("Current"));
    current->curve()->appendSample(1, 1);
    for (const auto button : {QMessageBox::No, QMessageBox::Yes}) {
        QString title;
        QString text;
        ModalDialogHelper answer(
            [&](QWidget *w) {
                auto *box = static_cast<QMessageBox *>(w);
                title = box->windowTitle();
                text = box->text();
                box->button(button)->click();
            },
            ModalDialogHelper::ofType<QMessageBox>());
        ASSERT_TRUE(
            withCanvasMenu([](QMenu *menu) { clickEntry(menu, QStringLiteral("Reset Curves")); }));
        ASSERT_TRUE(waitFor([&] { return answer.done(); }));
        EXPECT_EQ(title, QStringLiteral("Reset all curves?"));
        EXPECT_EQ(text, QStringLiteral("Do you really want to reset all curves?"));
        // The count is 1 after No and 0 after Yes.
        EXPECT_EQ(current->curve()->sampleCount(), button == QMessageBox::Yes ? 0 : 1);
    }
}

// Follows an export from the canvas menu to the finished file while the plot shows only part of
// the history, and checks that the file is not cut to that part.
TEST_F(TraceWidget, ExportDialogWritesTheWholeHistoryThenRestoresTheView)
{
    QTemporaryDir dir;
    build(threeEntries());
    pick(widget->availableList(), {QStringLiteral("Current")});
    widget->leftAssignButton()->click();
    ParameterOverTimeHandler *current = handlerNamed(QStringLiteral("Current"));
    ParameterOverTimeHandler *temperature = handlerNamed(QStringLiteral("Temperature"));
    // The time is local, and the file is expected to show the same 13:45:10, so the result does
    // not depend on the time zone of the machine.
    const double t0 = double(QDateTime(QDate(2024, 1, 15), QTime(13, 45, 10)).toMSecsSinceEpoch());
    for (int i = 0; i < 100; ++i) {
        current->curve()->appendSample(t0 + 1000 * i, i);
        temperature->curve()->appendSample(t0 + 1000 * i, 20 + i);
    }
    // The plot shows the latest 10 s: the drawn curve gets only those samples.
    emit widget->plot()->plotAdapter()->axisScaleLatest(QwtPlot::xBottom, 10000);
    // At one sample per second, 10 s hold 11 samples with both ends counted. The curve gives out
    // one more than that, but far fewer than the 100 it stores.
    EXPECT_EQ(current->curve()->dataSize(), 12u);

    const QString path = dir.filePath(QStringLiteral("trace.csv"));
    QList<int> checkStates;
    size_t shownWhileOpen = 0;
    ModalDialogHelper answer(
        [&](QWidget *w) {
            auto *dialog = static_cast<melix::ExportCurveDataDialog *>(w);
            // Taken while the dialog is open, because the number of samples given out changes
            // again once it closes.
            shownWhileOpen = current->curve()->dataSize();
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("_ListWidget"));
            for (int i = 0; i < list->count(); ++i)
                checkStates.append(list->item(i)->checkState());
            // The file dialog and the message box appear inside the click on the export button
            // below, so their helpers are nested here and must exist before that click.
            ModalDialogHelper chooser(
                [&](QWidget *f) {
                    static_cast<QFileDialog *>(f)->selectFile(path);
                    static_cast<QDialog *>(f)->accept();
                },
                ModalDialogHelper::ofType<QFileDialog>());
            ModalDialogHelper box(ModalDialogHelper::accept(),
                                  ModalDialogHelper::ofType<QMessageBox>());
            dialog->findChild<QPushButton *>(QStringLiteral("_ExportButton"))->click();
            // The dialog is still open after the export. Closing it lets the earlier view return
            // and the outer helper finish.
            dialog->reject();
        },
        ModalDialogHelper::ofType<melix::ExportCurveDataDialog>());
    ASSERT_TRUE(withCanvasMenu([](QMenu *menu) { clickEntry(menu, QStringLiteral("Export Data")); }));
    ASSERT_TRUE(waitFor([&] { return answer.done(); }));
    EXPECT_EQ(shownWhileOpen, 100u);
    // Sorted by text: Current (drawn), Temperature, the set-point (not drawn).
    EXPECT_EQ(checkStates, (QList<int>{Qt::Checked, Qt::Unchecked, Qt::Unchecked}));
    EXPECT_EQ(current->curve()->dataSize(), 12u);
    EXPECT_EQ(current->curve()->viewRange().mode, 1);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // One header line and 100 samples. The empty part after the last line break is dropped by the
    // split.
    ASSERT_EQ(lines.size(), 101);
    // Only checked curves get a column, so Temperature is missing although it has samples too.
    EXPECT_EQ(lines[0], QStringLiteral("\"DateTime\";\"RelativeTime (s)\";\"Current\";"));
    EXPECT_EQ(lines[1], QStringLiteral("2024-01-15T13:45:10;0.000;0;"));
    // The last sample has i = 99, and 99 s after 13:45:10 is 13:46:49.
    EXPECT_EQ(lines[100], QStringLiteral("2024-01-15T13:46:49;99.000;99;"));
}

// The picture must have the size of the widget with its lists, not that of the plot canvas alone.
TEST_F(TraceWidget, SnapshotRendersTheWholeWidget)
{
    QTemporaryDir dir;
    build(threeEntries());
    const QString path = dir.filePath(QStringLiteral("snapshot.png"));
    ModalDialogHelper chooser(
        [&](QWidget *f) {
            static_cast<QFileDialog *>(f)->selectFile(path);
            static_cast<QDialog *>(f)->accept();
        },
        ModalDialogHelper::ofType<QFileDialog>());
    ASSERT_TRUE(
        withCanvasMenu([](QMenu *menu) { clickEntry(menu, QStringLiteral("Export Snapshot")); }));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(path); }));
    const QImage image(path);
    EXPECT_EQ(image.size(), widget->size());
}

// Makes the write fail halfway through a limit on the file size. The user must get a message with
// the system's reason, and the file that was there before must keep its content.
TEST_F(TraceWidget, ASnapshotThatCannotBeWrittenKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    build(threeEntries());
    const QString path = dir.filePath(QStringLiteral("snapshot.png"));
    {
        // The inner block closes the file, so its content is on disk before the snapshot is tried.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier snapshot");
    }
    ModalDialogHelper chooser(
        [&](QWidget *f) {
            static_cast<QFileDialog *>(f)->selectFile(path);
            static_cast<QDialog *>(f)->accept();
        },
        ModalDialogHelper::ofType<QFileDialog>());
    // The file dialog asks before it replaces the file: yes.
    ModalDialogHelper replace(ModalDialogHelper::clickYes(), ModalDialogHelper::boxWithYes());
    QString text;
    // Two kinds of box appear in this run. The Yes button tells them apart: the question about
    // replacing has one, the failure message does not, and its text is kept for the comparison
    // below.
    ModalDialogHelper failure(ModalDialogHelper::acceptKeeping(&text), ModalDialogHelper::boxWithoutYes());
    bool menuShown = false;
    bool reported = false;
    {
        // The earlier file has 16 bytes and fits under the limit, but a PNG of a 600 x 500 widget
        // does not. The block keeps the limit to the export alone, and the results are asserted
        // after it.
        testpeer::FileSizeLimit limit(64);
        menuShown = withCanvasMenu([](QMenu *menu) { clickEntry(menu, QStringLiteral("Export Snapshot")); });
        reported = waitFor([&] { return failure.done(); });
    }
    ASSERT_TRUE(menuShown);
    ASSERT_TRUE(reported);
    EXPECT_TRUE(replace.done());
    EXPECT_EQ(text, QStringLiteral("Cannot write file %1: %2").arg(path, qt_error_string(EFBIG)));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier snapshot"));
}

// Both entries lack a title, so items and settings groups go by the parameter paths here.
TEST_F(TraceWidget, AddingAndRemovingParametersRebuildsTheCurves)
{
    build({{parameter(kCurrent), QString()}, {parameter(kTemperature), QString()}});
    ParameterOverTimeHandler *current = handlerNamed(QString::fromLatin1(kCurrent));
    current->curve()->appendSample(1, 1);

    // A parameter already in the list is refused with a log entry. The same handler afterwards
    // shows that the curves were not rebuilt.
    widget->addNewParameterToConfig(parameter(kCurrent));
    bool logged = false;
    for (const melix::LogMessage &record : log->records) {
        logged = logged
            || (record.level() == 1
                && record.text()
                    == QStringLiteral("Not added parameter %1. Already in list.").arg(kCurrent));
    }
    EXPECT_TRUE(logged);
    EXPECT_EQ(widget->entries().size(), 2);
    EXPECT_EQ(handlerNamed(QString::fromLatin1(kCurrent)), current);

    widget->addNewParameterToConfig(parameter(kSetpoint));
    EXPECT_EQ(widget->entries().size(), 3);
    EXPECT_EQ(texts(widget->availableList()),
              (QStringList{kCurrent, kTemperature, kSetpoint}));
    // Adding a parameter makes all curves anew, so the sample from above is gone. The handler is
    // looked up again because the earlier pointer may no longer be valid.
    EXPECT_EQ(handlerNamed(QString::fromLatin1(kCurrent))->curve()->sampleCount(), 0);
    EXPECT_EQ(updater->handlers().size(), 3);

    {
        auto settings = userSettings();
        // Makes sure that the group exists in the file. Without it, the check that removal deletes
        // the group would prove nothing.
        settings->setValue(QStringLiteral("%1/Visible").arg(kTemperature), true);
    }
    widget->removeParameterFromConfig(parameter(kTemperature));
    EXPECT_EQ(texts(widget->availableList()), (QStringList{kCurrent, kSetpoint}));
    EXPECT_EQ(updater->handlers().size(), 2);
    EXPECT_FALSE(userSettings()->childGroups().contains(QString::fromLatin1(kTemperature)));
}

// Sampling needs both a connected system and a shown widget. The test takes away one condition at
// a time and checks that the updater stops and the subscription ends.
TEST_F(TraceWidget, TracesPushedValuesOfTheConnectedControllerWhileShown)
{
    updater = nullptr;
    auto *sampling = new ParameterOverTimeUpdater(1000);
    sampling->setSystem(system.get());
    widget = std::make_unique<melix::GenericParameterTraceWidget>(threeEntries(), sampling, true,
                                                                  true, QString(), group);
    sampling->setParent(widget.get());
    ASSERT_TRUE(connectSystem());
    // Connected but not shown: nothing is sampled, nothing subscribed.
    EXPECT_FALSE(sampling->isActive());
    widget->show();
    EXPECT_TRUE(sampling->isActive());
    // The value is pushed only once the subscription is there, as a push without a subscriber
    // would not reach the widget.
    ASSERT_TRUE(waitForSubscription(kCurrent));
    peer->setValue(kCurrent, "42.5");
    peer->push(kCurrent);
    ParameterOverTimeHandler *current = handlerNamed(QStringLiteral("Current"));
    // Earlier samples may hold another value, so the wait looks at the newest one. The check for n
    // > 0 comes first because an empty curve would give index -1.
    ASSERT_TRUE(waitFor([&] {
        const size_t n = current->curve()->dataSize();
        return n > 0 && current->curve()->sample(int(n) - 1).y() == 42.5;
    }));

    // Hidden, the sampler stops and lets the parameters go.
    widget->hide();
    EXPECT_FALSE(sampling->isActive());
    EXPECT_FALSE(current->isActive());
    EXPECT_TRUE(waitForNoSubscription(kCurrent));

    // Shown again, it resumes.
    const int kept = current->curve()->sampleCount();
    // The count was read while sampling was stopped, so any growth from here on comes from the
    // resumed sampling.
    widget->show();
    EXPECT_TRUE(sampling->isActive());
    ASSERT_TRUE(waitForSubscription(kCurrent));
    EXPECT_TRUE(waitFor([&] { return current->curve()->sampleCount() > kept; }));

    ASSERT_TRUE(disconnectSystem());
    EXPECT_FALSE(sampling->isActive());
    EXPECT_TRUE(waitForNoSubscription(kCurrent));
    // Disconnecting ends the sampling but keeps the recorded history.
    EXPECT_GT(current->curve()->sampleCount(), 0);
}
