// Only the parameters of rows on screen are monitored: rows reported shown by
// a view subscribe their parameter at the controller, rows hidden (scrolled
// out, collapsed, view hidden) unsubscribe it, and pushed values repaint the
// Data cell.

#include "modeltestsupport.h"

#include <MelixNexalModel/extendedtreeview.h>
#include <MelixNexalModel/nexalmodel.h>
#include <MelixNexalModel/nexalmodelindexupdater.h>
#include <MelixNexalModel/nexalmodeltreeview.h>


#include <gtest/gtest.h>

#include <memory>
#include <string>

using melix::NexalModel;
using modeltest::waitFor;
using testpeer::Line;

namespace {

class IndexUpdater : public modeltest::DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(connectSystem());
        model = std::make_unique<NexalModel>(find(QStringLiteral("laser1:dl")), false, false);
    }

    void TearDown() override
    {
        view.reset();
        model.reset();
        DeviceTest::TearDown();
    }

    // A tall view over the model, shown, connected as NexalModelTreeView does.
    void showView()
    {
        view = std::make_unique<ExtendedTreeView>();
        view->setModel(model.get());
        QObject::connect(view.get(), &ExtendedTreeView::rowShownChanged, model.get(),
                         &NexalModel::rowShownChanged);
        view->resize(600, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Subscriptions of the model's rows that were not started or ended have
    // not come by the time a marker outside the model ("uptime") has come
    // and gone.
    bool monitorRoundTrip() const { return melixtest::monitorRoundTrip(*system, *peer, QStringLiteral("uptime")); }

    QModelIndex child(const QModelIndex &parent, const QString &name) const
    {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            if (model->index(row, 0, parent).data().toString() == name)
                return model->index(row, 0, parent);
        }
        return QModelIndex();
    }

    std::unique_ptr<NexalModel> model;
    std::unique_ptr<ExtendedTreeView> view;
};

TEST_F(IndexUpdater, ExpandingSubscribesAndCollapsingUnsubscribesTheVisibleParameters)
{
    showView();
    const QModelIndex dl = model->index(0, 0);
    const QModelIndex cc = child(dl, QStringLiteral("cc"));
    ASSERT_TRUE(cc.isValid());

    view->expand(dl);
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:serial-number"));
    // The rows below the collapsed "cc" are not on screen.
    ASSERT_TRUE(monitorRoundTrip());
    EXPECT_EQ(peer->received(Line::Monitor).find("(add 'laser1:dl:cc:current-set"), std::string::npos);

    view->expand(cc);
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:cc:current-set"));
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:cc:current-clip"));
    EXPECT_TRUE(waitFor([&] { return subscribed("laser1:dl:cc:enabled"); }));

    view->collapse(cc);
    ASSERT_TRUE(receivedOn(Line::Monitor, "(remove 'laser1:dl:cc:current-set"));
    EXPECT_TRUE(waitFor([&] { return !subscribed("laser1:dl:cc:enabled"); }));
    // The rows still on screen stay monitored.
    EXPECT_TRUE(subscribed("laser1:dl:serial-number"));
    EXPECT_EQ(receivedCount(Line::Monitor, "(remove 'laser1:dl:serial-number"), 0);

    // Hiding the view ends every subscription of the model.
    view->hide();
    ASSERT_TRUE(receivedOn(Line::Monitor, "(remove 'laser1:dl:serial-number"));
    EXPECT_TRUE(model->indexUpdater()->shownParameters().isEmpty());
}

TEST_F(IndexUpdater, APushedValueRepaintsTheDataCell)
{
    showView();
    const QModelIndex dl = model->index(0, 0);
    const QModelIndex cc = child(dl, QStringLiteral("cc"));
    view->expand(dl);
    view->expand(cc);
    ASSERT_TRUE(waitFor([&] { return subscribed("laser1:dl:cc:current-act"); }));
    const QModelIndex act = child(cc, QStringLiteral("current-act"));
    const QModelIndex data = act.sibling(act.row(), 2);

    // The subscription delivers the current value first, so what the cell
    // shows at each repaint is recorded and the pushed value must be among it.
    QList<double> repainted;
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged, model.get(),
                     [&](const QModelIndex &topLeft) {
                         if (topLeft == data)
                             repainted.append(data.data().toDouble());
                     });
    peer->setValue("laser1:dl:cc:current-act", "12.5");
    peer->push("laser1:dl:cc:current-act");
    ASSERT_TRUE(waitFor([&] { return repainted.contains(12.5); }));
    EXPECT_DOUBLE_EQ(data.data().toDouble(), 12.5);
}

TEST_F(IndexUpdater, ChangingTheIntervalResubscribesOnlyWhenItDiffers)
{
    const QModelIndex cc = child(model->index(0, 0), QStringLiteral("cc"));
    const QModelIndex currentSet = child(cc, QStringLiteral("current-set"));
    model->rowShownChanged(currentSet, true);
    ASSERT_TRUE(waitFor([&] { return subscribed("laser1:dl:cc:current-set"); }));
    for (const testpeer::Subscription &subscription : peer->subscriptions()) {
        if (subscription.path == "laser1:dl:cc:current-set") {
            EXPECT_EQ(subscription.intervalMs, 300);
        }
    }

    model->setMonitoringInterval(1000);
    EXPECT_EQ(model->monitoringInterval(), 1000);
    ASSERT_TRUE(waitFor([&] {
        for (const testpeer::Subscription &subscription : peer->subscriptions()) {
            if (subscription.path == "laser1:dl:cc:current-set" && subscription.intervalMs == 1000)
                return true;
        }
        return false;
    }));
    const int adds = receivedCount(Line::Monitor, "(add 'laser1:dl:cc:current-set");
    model->setMonitoringInterval(1000);
    ASSERT_TRUE(monitorRoundTrip());
    EXPECT_EQ(receivedCount(Line::Monitor, "(add 'laser1:dl:cc:current-set"), adds);
}

TEST_F(IndexUpdater, ARowShownTwiceStaysMonitoredUntilBothReportsAreTakenBack)
{
    // Two views of one model share its updater: one view going away must not
    // end the monitoring of the other's rows.
    const QModelIndex cc = child(model->index(0, 0), QStringLiteral("cc"));
    const QModelIndex currentSet = child(cc, QStringLiteral("current-set"));
    model->rowShownChanged(currentSet, true);
    model->rowShownChanged(currentSet, true);
    ASSERT_TRUE(waitFor([&] { return subscribed("laser1:dl:cc:current-set"); }));

    model->rowShownChanged(currentSet, false);
    ASSERT_TRUE(monitorRoundTrip());
    EXPECT_TRUE(subscribed("laser1:dl:cc:current-set"));
    EXPECT_EQ(receivedCount(Line::Monitor, "(remove 'laser1:dl:cc:current-set"), 0);

    model->rowShownChanged(currentSet, false);
    EXPECT_TRUE(waitFor([&] { return !subscribed("laser1:dl:cc:current-set"); }));
    // Rows of objects that are no parameters are ignored.
    model->rowShownChanged(cc, true);
    EXPECT_TRUE(model->indexUpdater()->shownParameters().isEmpty());
}

TEST_F(IndexUpdater, AResetEndsTheMonitoringOfTheRowsItRemoves)
{
    showView();
    const QModelIndex dl = model->index(0, 0);
    view->expand(dl);
    view->expand(child(dl, QStringLiteral("cc")));
    ASSERT_TRUE(waitFor([&] { return subscribed("laser1:dl:cc:current-set"); }));

    // The view reports its rows hidden while they still exist; the reset
    // collapses the tree, and the rows on screen after expanding again are
    // shown again.
    model->resetModel(true);
    model->resetModel(false);
    ASSERT_TRUE(receivedOn(Line::Monitor, "(remove 'laser1:dl:cc:current-set"));
    ASSERT_TRUE(receivedOn(Line::Monitor, "(remove 'laser1:dl:serial-number"));
    EXPECT_TRUE(waitFor([&] { return !subscribed("laser1:dl:serial-number"); }));
    view->expand(model->index(0, 0));
    EXPECT_TRUE(waitFor([&] { return subscribed("laser1:dl:serial-number"); }));
    EXPECT_FALSE(subscribed("laser1:dl:cc:current-set"));
    for (const QPersistentModelIndex &index : model->indexUpdater()->shownParameters())
        EXPECT_TRUE(index.isValid());
}

TEST_F(IndexUpdater, ARebuiltTreeLeavesNoEntryOfItsDestroyedParameters)
{
    auto overSystem = std::make_unique<NexalModel>(system.get(), false, false);
    const QModelIndex root = overSystem->index(0, 0);
    for (int row = 0; row < overSystem->rowCount(root); ++row)
        overSystem->rowShownChanged(overSystem->index(row, 0, root), true);
    ASSERT_FALSE(overSystem->indexUpdater()->shownParameters().isEmpty());

    ASSERT_TRUE(system->buildTreeFromXml(modeltest::testDeviceXml()));
    EXPECT_TRUE(overSystem->indexUpdater()->shownParameters().isEmpty());
    // Value deliveries and interval changes touch no destroyed parameter.
    overSystem->setMonitoringInterval(500);
    ASSERT_TRUE(melixtest::roundTrip(*system));
}

TEST_F(IndexUpdater, AWidgetThatSwitchesItsModelOrGoesAwayEndsTheMonitoringOfItsRows)
{
    auto widget = std::make_unique<NexalModelTreeView>();
    widget->setModel(model.get());
    widget->resize(600, 900);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    widget->treeView()->expand(model->index(0, 0));
    ASSERT_TRUE(waitFor([&] { return subscribed("laser1:dl:serial-number"); }));

    // Another model: the rows of the first one are no longer on screen.
    NexalModel other(find(QStringLiteral("laser1:scan")), false, false);
    widget->setModel(&other);
    EXPECT_TRUE(waitFor([&] { return !subscribed("laser1:dl:serial-number"); }));
    EXPECT_TRUE(model->indexUpdater()->shownParameters().isEmpty());
    widget->treeView()->expand(other.index(0, 0));
    ASSERT_TRUE(waitFor([&] { return subscribed("laser1:scan:amplitude"); }));

    // The widget goes while shown.
    widget.reset();
    EXPECT_TRUE(waitFor([&] { return !subscribed("laser1:scan:amplitude"); }));
    EXPECT_TRUE(other.indexUpdater()->shownParameters().isEmpty());
}

} // namespace
