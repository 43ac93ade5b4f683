// The Zorf tab: one panel per installed Zorf module, in the order of the
// system-model string.

#include "testpeer/deadline.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <LaserTab/zorftabbuilder.h>
#include <Zorf/zorfgroupbox.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QList>
#include <QMap>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A system-model string and the unit numbers expected from left to right.
struct ZorfCase
{
    const char *model;
    QList<int> units;
};

// The units of the panels from left to right, read from the tab's layout.
QList<int> unitsInLayoutOrder(ZorfTabBuilder &tab)
{
    QList<int> units;
    // The tab is read as a row of columns, each with its panel as the first item. Any other
    // top-level layout yields an empty list.
    auto *columns = qobject_cast<QHBoxLayout *>(tab.layout());
    if (!columns)
        return units;
    for (int i = 0; i < columns->count(); ++i) {
        auto *column = qobject_cast<QVBoxLayout *>(columns->itemAt(i)->layout());
        if (!column)
            continue;
        auto *box = qobject_cast<ZorfGroupBox *>(column->itemAt(0)->widget());
        if (box)
            units << box->unit();
    }
    return units;
}

class ZorfTabUnits : public ::testing::TestWithParam<ZorfCase>
{
};

TEST_P(ZorfTabUnits, OnePanelPerUnitInStringOrder)
{
    const ZorfCase &c = GetParam();
    const SystemModel model(QString::fromLatin1(c.model), {}, 3);
    ZorfTabBuilder tab(model);

    EXPECT_EQ(unitsInLayoutOrder(tab), c.units);
    // Searches the tab's children and not its layout, so a panel that was created but never placed
    // is noticed too.
    const QList<ZorfGroupBox *> boxes = tab.findChildren<ZorfGroupBox *>();
    EXPECT_EQ(boxes.size(), c.units.size());
    for (ZorfGroupBox *box : boxes) {
        EXPECT_EQ(box->parentWidget(), &tab);
        EXPECT_EQ(box->minimumWidth(), 320);
        EXPECT_EQ(box->maximumWidth(), 320);
    }
}

// The rows show that "mZORF1" counts as unit 1, ZORF5 gets no panel, a repeated unit gets one
// panel per mention, and a fifth module after four panels is dropped.
INSTANTIATE_TEST_SUITE_P(
    Models, ZorfTabUnits,
    ::testing::Values(ZorfCase{"0:ZORF1-ZORF2 1:DL", {1, 2}},
                      ZorfCase{"0:ZORF2-mZORF1 1:DL", {2, 1}},
                      ZorfCase{"0:ZORF5-ZORF1 1:DL", {1}},
                      ZorfCase{"0:ZORF1-ZORF2-ZORF3-ZORF4-ZORF1 1:DL", {1, 2, 3, 4}},
                      ZorfCase{"0:ZORF3-ZORF3 1:DL", {3, 3}},
                      ZorfCase{"0:PDH1 1:DL", {}},
                      ZorfCase{"1:DL", {}}));

// A panel whose layout changes makes the tab shrink back to its minimum size.
TEST(ZorfTab, ShrinksAfterAPanelsLayoutRequest)
{
    ZorfTabBuilder tab(SystemModel(QStringLiteral("0:ZORF1 1:DL"), {}, 3));
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    const QSize minimum = tab.minimumSizeHint().expandedTo(tab.minimumSize());
    // Enlarged well beyond the minimum, so that there is something to shrink; the ASSERT below
    // confirms it.
    tab.resize(minimum + QSize(400, 300));
    ASSERT_NE(tab.size(), tab.minimumSize());

    auto *box = tab.findChild<ZorfGroupBox *>();
    ASSERT_NE(box, nullptr);
    QEvent request(QEvent::LayoutRequest);
    // Delivered directly to the panel, as if its layout had changed.
    QCoreApplication::sendEvent(box, &request);
    // Waits with the event loop running, so the tab may also shrink after sendEvent has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab.size() == tab.minimumSize(); }, testpeer::kDeadlineMs));
}

} // namespace
