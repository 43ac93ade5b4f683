// The browsing widget: the search with wrap-around, the header menu and its
// columns, the header state kept in the settings, the forwarding slots and
// the parameter-trace menu.

#include "modeltestsupport.h"

#include <MelixNexal/nexalparameter.h>
#include <MelixNexalModel/extendedtreeview.h>
#include <MelixNexalModel/nexalmodel.h>
#include <MelixNexalModel/nexalmodelstyleditemdelegate.h>
#include <MelixNexalModel/nexalmodeltreeview.h>

#include "testpeer/modaldialoghelper.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using melix::NexalModel;
using melix::NexalModelStyledItemDelegate;
using modeltest::waitFor;
using testpeer::ModalDialogHelper;

namespace {

// A small fixed tree of plain nodes, so that the search order is known:
//   a (a1 (a1x), a2), b, c (c1)
class NodeTree
{
public:
    // Parents are created before their children, and the order of creation is the order of the
    // rows.
    NodeTree()
    {
        a = node(nullptr, "a");
        a1 = node(a, "a1");
        a1x = node(a1, "a1x");
        a2 = node(a, "a2");
        b = node(nullptr, "b");
        c = node(nullptr, "c");
        c1 = node(c, "c1");
    }
    ~NodeTree()
    {
        // Deleting the three roots is enough: as QObject parents they delete the nodes below them.
        delete a;
        delete b;
        delete c;
    }
    // The order of this list gives the top-level rows: a is row 0, b row 1 and c row 2, which the
    // tests use as fixed numbers.
    QList<QObject *> roots() const { return {a, b, c}; }

    melix::NexalObject *a, *a1, *a1x, *a2, *b, *c, *c1;

private:
    static melix::NexalObject *node(QObject *parent, const char *name)
    {
        return new melix::NexalNode(parent, nullptr, QString::fromLatin1(name));
    }
};

// Fixture for the search over the fixed tree. The widget is never shown: typing and the two
// buttons move the current index, and the tests read that back as a name.
class TreeViewSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = std::make_unique<NexalModel>(nodes.roots(), false);
        widget = std::make_unique<NexalModelTreeView>();
        widget->setModel(model.get());
    }

    QString currentName() const
    {
        const QModelIndex current = widget->treeView()->currentIndex();
        return current.isValid() ? current.data().toString() : QStringLiteral("<none>");
    }

    // The buttons are reached by their object names, so these names are part of what the tests
    // rely on.
    void clickNext() { widget->findChild<QPushButton *>(QStringLiteral("searchNextButton"))->click(); }
    void clickPrevious()
    {
        widget->findChild<QPushButton *>(QStringLiteral("searchPreviousButton"))->click();
    }

    // Members are destroyed from the last to the first, so the widget goes before the model and
    // the model before the nodes it refers to. No TearDown is needed.
    NodeTree nodes;
    std::unique_ptr<NexalModel> model;
    std::unique_ptr<NexalModelTreeView> widget;
};

// Four names contain "a": a, a1, a1x and a2. Typing selects the first of them, and each click goes
// on to the next one, children before siblings. After a2 the rows b, c and c1 do not match, so the
// search starts again at a.
TEST_F(TreeViewSearch, NextVisitsTheRowsDepthFirstAndWrapsToTheFirstRow)
{
    widget->searchLineEdit()->setText(QStringLiteral("a"));
    EXPECT_EQ(currentName(), QStringLiteral("a"));
    const QStringList expected{QStringLiteral("a1"), QStringLiteral("a1x"), QStringLiteral("a2"),
                               QStringLiteral("a")};
    for (const QString &name : expected) {
        clickNext();
        EXPECT_EQ(currentName(), name);
    }
}

// The text may stand anywhere in the name: "1" matches a1, a1x and c1. Going back from a1 passes
// a, which does not match, and wraps to c1, the last child of the last root. From there c, b and
// a2 are passed over before a1x is reached.
TEST_F(TreeViewSearch, PreviousFromTheFirstRowWrapsToTheDeepestLastRow)
{
    widget->searchLineEdit()->setText(QStringLiteral("1"));
    EXPECT_EQ(currentName(), QStringLiteral("a1"));
    clickPrevious();
    EXPECT_EQ(currentName(), QStringLiteral("c1"));
    clickPrevious();
    EXPECT_EQ(currentName(), QStringLiteral("a1x"));
    clickPrevious();
    EXPECT_EQ(currentName(), QStringLiteral("a1"));
}

TEST_F(TreeViewSearch, EmptyTextMatchesEveryRowAndTypingKeepsAMatchingCurrentRow)
{
    // Row b is made current by hand, so the test can tell keeping a matching row from starting
    // again at the top.
    widget->treeView()->setCurrentIndex(model->index(1, 0)); // b
    widget->searchLineEdit()->setText(QStringLiteral("B"));   // case-insensitive
    EXPECT_EQ(currentName(), QStringLiteral("b"));
    // An empty text matches b as well, so the current row stays; a search from the top would have
    // gone to a.
    widget->searchLineEdit()->setText(QString());
    EXPECT_EQ(currentName(), QStringLiteral("b"));
    clickNext();
    EXPECT_EQ(currentName(), QStringLiteral("c"));
    clickNext();
    EXPECT_EQ(currentName(), QStringLiteral("c1"));
    clickNext();
    EXPECT_EQ(currentName(), QStringLiteral("a"));
}

TEST_F(TreeViewSearch, NoMatchClearsTheCurrentRowWhileNextAndPreviousKeepIt)
{
    // Both c and c1 match, and c comes first.
    widget->searchLineEdit()->setText(QStringLiteral("c"));
    EXPECT_EQ(currentName(), QStringLiteral("c"));
    // A current index in another column starts from its row's name.
    widget->treeView()->setCurrentIndex(model->index(2, 2));
    clickNext();
    EXPECT_EQ(currentName(), QStringLiteral("c1"));
    EXPECT_EQ(widget->treeView()->currentIndex().column(), 0);

    // While typing, a text without any match leaves no row current, so an old hit is not taken for
    // a new one.
    widget->searchLineEdit()->setText(QStringLiteral("c1z"));
    EXPECT_EQ(currentName(), QStringLiteral("<none>"));
    // Row b does not match "c1z" either. The buttons must come to an end after looking through the
    // whole tree and leave the current row where it was.
    widget->treeView()->setCurrentIndex(model->index(1, 0));
    clickNext();
    EXPECT_EQ(currentName(), QStringLiteral("b"));
    clickPrevious();
    EXPECT_EQ(currentName(), QStringLiteral("b"));
}

// The widget is usable before it has a model: each slot must cope with a missing model or
// delegate, and reaching the end of the test is part of the check.
TEST(TreeViewWithoutModel, SearchAndModelSlotsDoNothing)
{
    NexalModelTreeView widget;
    widget.searchLineEdit()->setText(QStringLiteral("x"));
    widget.setRespectUserlevelOnCurrentModel(true);
    widget.setMonitoringIntervalOnCurrentModel(100);
    widget.setDoubleDecimalsOnCurrentModelDelegate(2);
    widget.setSingleClickBoolToggleActivatedOnCurrentModelDelegate(true);
    widget.findChild<QPushButton *>(QStringLiteral("searchNextButton"))->click();
    EXPECT_FALSE(widget.treeView()->currentIndex().isValid());
    // The trace menu exists only when it is asked for in the constructor, as the TreeViewTrace
    // fixture does.
    EXPECT_EQ(widget.parameterTraceMenu(), nullptr);
}

// ---- columns, header menu, settings --------------------------------------------------

class TreeViewHeader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings go to a file in a temporary directory, so the tests neither read nor change
        // the settings of the user.
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("view.ini")),
                                               QSettings::IniFormat);
        model = std::make_unique<NexalModel>(nodes.roots(), false);
    }

    // Opens the header menu and hands it to the handler.
    void withHeaderMenu(NexalModelTreeView &widget, const std::function<void(QMenu *)> &handler)
    {
        // The helper is set up before the signal, because the menu is opened and closed again
        // while the emit below is still running. It looks for the active popup, as a menu is a
        // popup and not a dialog.
        ModalDialogHelper menu([&](QWidget *w) { handler(static_cast<QMenu *>(w)); },
                               ModalDialogHelper::ofType<QMenu>(), 10000,
                               ModalDialogHelper::activePopup());
        QHeaderView *header = widget.treeView()->header();
        // Emitting the signal stands for a right click on the header, without needing a mouse
        // event at the right place.
        emit header->customContextMenuRequested(QPoint(5, 5));
        // A menu that never appeared would leave the handler uncalled and its checks unnoticed, so
        // this makes such a case fail.
        EXPECT_TRUE(menu.done());
    }

    // Finds an action by its visible text, or gives null when the menu has none with that text.
    static QAction *action(QMenu *menu, const QString &text)
    {
        for (QAction *a : menu->actions()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }

    // As the first member the directory is destroyed last, after the settings object has written
    // its file into it.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    NodeTree nodes;
    std::unique_ptr<NexalModel> model;
};

TEST_F(TreeViewHeader, SetModelHidesTheTypeColumnAndTheHeaderLooksAsSpecified)
{
    NexalModelTreeView widget;
    QHeaderView *header = widget.treeView()->header();
    // Checked before a model is set, so it holds from construction on.
    EXPECT_FALSE(header->stretchLastSection());
    widget.setModel(model.get());
    EXPECT_FALSE(widget.treeView()->isColumnHidden(0));
    EXPECT_TRUE(widget.treeView()->isColumnHidden(1));
    EXPECT_FALSE(widget.treeView()->isColumnHidden(2));
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::ResizeToContents);
    // The value 15 joins the Qt flags CurrentChanged (1), DoubleClicked (2), SelectedClicked (4)
    // and EditKeyPressed (8). CurrentChanged is what opens an editor as soon as its cell becomes
    // current.
    EXPECT_EQ(widget.treeView()->editTriggers(), QAbstractItemView::EditTriggers(15));
}

TEST_F(TreeViewHeader, TheHeaderMenuShowsAndHidesColumnsButNeverTheLastOne)
{
    NexalModelTreeView widget;
    widget.setModel(model.get());
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    withHeaderMenu(widget, [&](QMenu *menu) {
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Name"), QStringLiteral("Type"),
                                      QStringLiteral("Data"), QStringLiteral("-"),
                                      QStringLiteral("Auto resize")}));
        // The check marks mirror the state after setModel(): Name and Data visible, Type hidden,
        // automatic width on.
        EXPECT_TRUE(action(menu, QStringLiteral("Name"))->isChecked());
        EXPECT_FALSE(action(menu, QStringLiteral("Type"))->isChecked());
        EXPECT_TRUE(action(menu, QStringLiteral("Data"))->isChecked());
        EXPECT_TRUE(action(menu, QStringLiteral("Auto resize"))->isChecked());
        action(menu, QStringLiteral("Type"))->trigger();
        // The menu has to be closed by the handler; triggering an action from code does not close
        // it.
        menu->close();
    });
    EXPECT_FALSE(widget.treeView()->isColumnHidden(1));

    withHeaderMenu(widget, [&](QMenu *menu) {
        action(menu, QStringLiteral("Name"))->trigger();
        menu->close();
    });
    // Each change opens the menu anew. After Name and now Type are switched off, only Data is
    // left.
    withHeaderMenu(widget, [&](QMenu *menu) {
        action(menu, QStringLiteral("Type"))->trigger();
        menu->close();
    });
    EXPECT_TRUE(widget.treeView()->isColumnHidden(0));
    EXPECT_TRUE(widget.treeView()->isColumnHidden(1));
    // Data is the only visible column: unchecking it keeps it.
    withHeaderMenu(widget, [&](QMenu *menu) {
        action(menu, QStringLiteral("Data"))->trigger();
        menu->close();
    });
    EXPECT_FALSE(widget.treeView()->isColumnHidden(2));

    withHeaderMenu(widget, [&](QMenu *menu) {
        action(menu, QStringLiteral("Auto resize"))->trigger();
        menu->close();
    });
    // Without the automatic width the user can drag the column borders again.
    EXPECT_EQ(widget.treeView()->header()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(TreeViewHeader, AWidgetWithoutObjectNameKeepsItsHeaderUnderTreeviewHeader)
{
    {
        // The inner block destroys the widget, so what is checked afterwards has outlived it in
        // the settings.
        NexalModelTreeView widget(nullptr, settings.get());
        widget.setModel(model.get());
        // Two changes that differ from the defaults: Type becomes visible, and Data moves from
        // visual place 2 to place 0.
        widget.treeView()->setColumnHidden(1, false);
        widget.treeView()->header()->moveSection(2, 0);
    }
    settings->sync();
    EXPECT_TRUE(settings->contains(QStringLiteral("TreeView/TreeviewHeader")));

    // A new widget restores the saved layout: Type shown, Data first.
    NexalModelTreeView restored(nullptr, settings.get());
    // A plain setModel() hides Type, as checked above. That it is visible here shows that the
    // saved state wins over this default.
    restored.setModel(model.get());
    EXPECT_FALSE(restored.treeView()->isColumnHidden(1));
    // Moving a section changes only its visual place: Data keeps its logical number 2 and is now
    // shown first.
    EXPECT_EQ(restored.treeView()->header()->visualIndex(2), 0);
}

TEST_F(TreeViewHeader, AWidgetWithObjectNameUsesItAsKeyAndADestroyedSettingsObjectIsIgnored)
{
    auto *owned = new QSettings(dir.filePath(QStringLiteral("other.ini")), QSettings::IniFormat);
    NexalModelTreeView widget(nullptr, owned);
    // The name is given after construction and is still used, so the key is not fixed in the
    // constructor.
    widget.setObjectName(QStringLiteral("deviceTree"));
    widget.setModel(model.get());
    widget.treeView()->header()->moveSection(2, 0);
    // The key is there while the widget still lives: the move itself has saved the header, without
    // waiting for the destructor.
    EXPECT_TRUE(owned->contains(QStringLiteral("TreeView/deviceTree")));
    EXPECT_FALSE(owned->contains(QStringLiteral("TreeView/TreeviewHeader")));
    // The settings belong to the caller and may go first. Moving a section would save the header
    // and setting a model would restore it, so both are tried afterwards.
    delete owned;
    // Nothing is saved any more, and nothing fails.
    widget.treeView()->header()->moveSection(0, 2);
    widget.setModel(model.get());
}

// ---- forwarding slots ---------------------------------------------------------------

TEST_F(TreeViewHeader, TheSlotsReachTheCurrentModelAndDelegate)
{
    NexalModelTreeView widget;
    NexalModelStyledItemDelegate delegate;
    widget.setModel(model.get());
    // Model and delegate are set before the slots are called, since the slots act on whatever is
    // current at that moment.
    widget.setItemDelegate(&delegate);
    EXPECT_EQ(widget.itemDelegate(), &delegate);
    EXPECT_EQ(widget.treeView()->itemDelegate(), &delegate);

    // The spy starts after setModel(), so it counts only the resets caused by the calls below.
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    widget.setDoubleDecimalsOnCurrentModelDelegate(3);
    EXPECT_EQ(delegate.doubleDecimals(), 3);
    // New decimals change the text and the room of the real cells, and the view learns of it by
    // exactly one model reset.
    EXPECT_EQ(reset.count(), 1);
    widget.setSingleClickBoolToggleActivatedOnCurrentModelDelegate(true);
    EXPECT_TRUE(delegate.singleClickBoolToggle());
    widget.setMonitoringIntervalOnCurrentModel(750);
    EXPECT_EQ(model->monitoringInterval(), 750);
    widget.setRespectUserlevelOnCurrentModel(true);
    EXPECT_TRUE(model->respectUserlevel());

    EXPECT_TRUE(widget.showSearchBar());
    // The property is written by name and read by its getter, then the other way round, so both
    // must refer to the same state.
    widget.setProperty("showSearchBar", false);
    EXPECT_FALSE(widget.showSearchBar());
    widget.setShowSearchBar(true);
    EXPECT_TRUE(widget.property("showSearchBar").toBool());
}

// ---- parameter trace ----------------------------------------------------------------

class TreeViewTrace : public modeltest::DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The model starts at laser1, so the paths in these tests leave that name out:
        // "dl:cc:enabled" is the parameter laser1:dl:cc:enabled.
        model = std::make_unique<NexalModel>(find(QStringLiteral("laser1")), false, false);
        // The last argument asks for the parameter-trace menu; without it parameterTraceMenu()
        // would be null.
        widget = std::make_unique<NexalModelTreeView>(nullptr, nullptr, true);
        widget->setModel(model.get());
        // Everything is expanded and the widget is made very tall, so that the rows have a visible
        // position at which the menu can be requested.
        widget->treeView()->expandAll();
        widget->resize(600, 2000);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }

    void TearDown() override
    {
        // The widget goes first, then its model, and last the system below them in the base class.
        widget.reset();
        model.reset();
        DeviceTest::TearDown();
    }

    QModelIndex row(const QString &path) const
    {
        // Follows the names down from the laser1 row. A last name that is not found gives an
        // invalid index.
        QModelIndex at = model->index(0, 0);
        for (const QString &part : path.split(QLatin1Char(':'))) {
            QModelIndex found;
            for (int r = 0; r < model->rowCount(at); ++r) {
                if (model->index(r, 0, at).data().toString() == part)
                    found = model->index(r, 0, at);
            }
            at = found;
        }
        return at;
    }

    // Asks for the context menu at the row's position.
    void requestMenuAt(const QModelIndex &index)
    {
        // The position is in viewport coordinates, as the view itself would report it for a right
        // click.
        const QPoint position = widget->treeView()->visualRect(index).center();
        emit widget->treeView()->customContextMenuRequested(position);
    }

    std::unique_ptr<NexalModel> model;
    std::unique_ptr<NexalModelTreeView> widget;
};

TEST_F(TreeViewTrace, ANumericRowOffersTheTraceAndItsActionsNameTheParameter)
{
    QMenu *menu = widget->parameterTraceMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Add to Parameter Trace"));
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Remove from Parameter Trace"));

    // The signals are collected in lists, so the tests see both how often they came and which
    // parameter they carried.
    QList<melix::NexalParameter *> added;
    QList<melix::NexalParameter *> removed;
    QObject::connect(widget.get(), &NexalModelTreeView::addParameterToParameterTraceSignal,
                     [&](melix::NexalParameter *parameter) { added.append(parameter); });
    QObject::connect(widget.get(), &NexalModelTreeView::removeParameterFromParameterTraceSignal,
                     [&](melix::NexalParameter *parameter) { removed.append(parameter); });
    const QModelIndex real = row(QStringLiteral("dl:cc:current-act"));
    ASSERT_TRUE(real.isValid());
    requestMenuAt(real);
    // This menu does not block as the header menu does, so the test waits until it is visible and
    // then uses it directly.
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    // Asking for the menu also makes the row current, so the user sees which parameter is meant.
    EXPECT_EQ(widget->treeView()->currentIndex(), real);
    menu->actions().at(0)->trigger();
    menu->close();
    ASSERT_EQ(added.count(), 1);
    // The signal carries the parameter object itself, the same one that is found by its full path.
    EXPECT_EQ(added.at(0), find(QStringLiteral("laser1:dl:cc:current-act")));
    // Triggered after the menu was closed: the actions still know the parameter of the last
    // request.
    menu->actions().at(1)->trigger();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0), added.at(0));

    // Boolean and integer rows offer it as well.
    for (const QString &path : {QStringLiteral("dl:cc:enabled"), QStringLiteral("health")}) {
        // One menu object serves all rows, so it is closed before the next row asks for it.
        requestMenuAt(row(path));
        EXPECT_TRUE(waitFor([&] { return menu->isVisible(); })) << path.toStdString();
        menu->close();
    }
}

TEST_F(TreeViewTrace, StringNodeAndCommandRowsOfferNoTrace)
{
    QMenu *menu = widget->parameterTraceMenu();
    for (const QString &path : {QStringLiteral("label"), QStringLiteral("dl"), QStringLiteral("save")}) {
        const QModelIndex index = row(path);
        // An invalid row would have no position, and the menu would then stay away for the wrong
        // reason.
        ASSERT_TRUE(index.isValid()) << path.toStdString();
        requestMenuAt(index);
        // There is no event to wait for when nothing should appear. Delivering the queued events
        // first gives a menu that was opened late the chance to show up and fail the check.
        ASSERT_TRUE(melixtest::queuedEventsDelivered());
        EXPECT_FALSE(menu->isVisible()) << path.toStdString();
    }
}

} // namespace
