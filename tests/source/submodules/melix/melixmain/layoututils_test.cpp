/*
 * Runs three layout helpers on real Qt widgets and reads the outcome back from the widgets and
 * layouts. Deletion is watched through QPointers, which turn null when their QObject dies, and
 * through a spacer that sets a flag, as a spacer item is no QObject. The form tests share a
 * fixture that builds four rows of different shapes, remove one and check that the others kept
 * their index and content. The group box tests ask for a width, and the first of them lays the box
 * out at the answer to compare real positions.
 */
#include <MelixMain/layoututils.h>

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A spacer that notes its own deletion.
class TrackedSpacer : public QSpacerItem
{
public:
    explicit TrackedSpacer(bool *deleted)
        : QSpacerItem(10, 10)
        , m_deleted(deleted)
    {
    }
    ~TrackedSpacer() override { *m_deleted = true; }

private:
    // Not owned. The flag must outlive the spacer, because the destructor writes through this
    // pointer.
    bool *m_deleted;
};

TEST(ClearLayout, DeletesEveryWidgetItemAndNestedLayout)
{
    QWidget window;
    auto *outer = new QVBoxLayout(&window);
    QPointer<QWidget> a = new QLabel(QStringLiteral("a"));
    outer->addWidget(a);
    QPointer<QHBoxLayout> row = new QHBoxLayout;
    QPointer<QWidget> b = new QLineEdit;
    // The row has no parent widget yet, so the line edit stays without a parent until
    // outer->addLayout(row) moves the nested widgets into the window.
    row->addWidget(b);
    QPointer<QGridLayout> grid = new QGridLayout;
    QPointer<QWidget> c = new QLabel(QStringLiteral("c"));
    grid->addWidget(c, 1, 1);
    bool spacerDeleted = false;
    // The grid sits two layouts below the outer one and holds a widget as well as a spacer, so
    // clearing has to recurse and to delete items that carry no widget.
    grid->addItem(new TrackedSpacer(&spacerDeleted), 0, 0);
    row->addLayout(grid);
    outer->addLayout(row);
    QPointer<QWidget> d = new QLabel(QStringLiteral("d"));
    outer->addWidget(d);
    // A widget of the window that stands in no layout stays.
    QPointer<QWidget> loose = new QLabel(QStringLiteral("loose"), &window);

    melix::clearLayout(outer);

    EXPECT_EQ(outer->count(), 0);
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(c.isNull());
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(row.isNull());
    EXPECT_TRUE(grid.isNull());
    EXPECT_TRUE(spacerDeleted);
    EXPECT_FALSE(loose.isNull());
    // Only the content goes: the outer layout itself must stay installed on the window.
    EXPECT_EQ(window.layout(), outer);

    // The emptied layout takes new content as before.
    outer->addWidget(new QLabel(QStringLiteral("again")));
    EXPECT_EQ(outer->count(), 1);
}

class RemoveFormLayoutRow : public ::testing::Test
{
protected:
    // The digit in each member's name is the row's index in the form. Row 0 has a widget as its
    // field, row 1 a nested layout, row 2 a single spanning widget, and row 3 is an ordinary row
    // behind them. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        form = new QFormLayout(&window);
        label0 = new QLabel(QStringLiteral("zero"));
        field0 = new QLineEdit;
        form->addRow(label0, field0);
        label1 = new QLabel(QStringLiteral("one"));
        fieldLayout1 = new QHBoxLayout;
        inField1 = new QLineEdit;
        fieldLayout1->addWidget(inField1);
        form->addRow(label1, fieldLayout1);
        spanning2 = new QLabel(QStringLiteral("spanning"));
        form->addRow(spanning2);
        label3 = new QLabel(QStringLiteral("three"));
        field3 = new QLineEdit;
        form->addRow(label3, field3);
        ASSERT_EQ(form->rowCount(), 4);
    }

    // Rows are looked up by their original index, because a removal leaves an empty row and shifts
    // nothing: with row 0 gone, row 3 is still found at 3. List only rows expected to survive, as
    // the item found is dereferenced.
    void expectRowsIntact(const std::initializer_list<int> &rows)
    {
        for (int row : rows) {
            switch (row) {
            case 0:
                EXPECT_FALSE(label0.isNull());
                EXPECT_FALSE(field0.isNull());
                EXPECT_EQ(form->itemAt(0, QFormLayout::FieldRole)->widget(), field0);
                break;
            case 1:
                EXPECT_FALSE(label1.isNull());
                EXPECT_FALSE(inField1.isNull());
                EXPECT_EQ(form->itemAt(1, QFormLayout::FieldRole)->layout(), fieldLayout1);
                break;
            case 2:
                EXPECT_FALSE(spanning2.isNull());
                EXPECT_EQ(form->itemAt(2, QFormLayout::SpanningRole)->widget(), spanning2);
                break;
            case 3:
                EXPECT_FALSE(label3.isNull());
                EXPECT_FALSE(field3.isNull());
                EXPECT_EQ(form->itemAt(3, QFormLayout::LabelRole)->widget(), label3);
                break;
            }
        }
    }
    // QFormLayout::itemAt also gives null for a row out of range, so an empty answer means
    // something only together with the row count or a later row still in its place.
    static bool rowIsEmpty(QFormLayout *form, int row)
    {
        return !form->itemAt(row, QFormLayout::LabelRole) && !form->itemAt(row, QFormLayout::FieldRole)
            && !form->itemAt(row, QFormLayout::SpanningRole);
    }

    // Owns the form and the widgets added to it, so whatever a test leaves in place is deleted
    // with the window.
    QWidget window;
    QFormLayout *form = nullptr;
    QPointer<QWidget> label0, field0, label1, inField1, spanning2, label3, field3;
    QPointer<QHBoxLayout> fieldLayout1;
};

TEST_F(RemoveFormLayoutRow, ByItsFieldDeletesLabelAndFieldAndLeavesAnEmptyRow)
{
    melix::removeFormLayoutRow(field0, form);
    EXPECT_TRUE(label0.isNull());
    EXPECT_TRUE(field0.isNull());
    EXPECT_EQ(form->rowCount(), 4);
    EXPECT_TRUE(rowIsEmpty(form, 0));
    expectRowsIntact({1, 2, 3});
}

TEST_F(RemoveFormLayoutRow, ByItsLabelClearsAndDeletesANestedFieldLayout)
{
    melix::removeFormLayoutRow(label1, form);
    EXPECT_TRUE(label1.isNull());
    // The line edit is a child of the window, not of its layout, so deleting the nested layout
    // alone would leave it alive.
    EXPECT_TRUE(inField1.isNull());
    EXPECT_TRUE(fieldLayout1.isNull());
    EXPECT_EQ(form->rowCount(), 4);
    EXPECT_TRUE(rowIsEmpty(form, 1));
    expectRowsIntact({0, 2, 3});
}

TEST_F(RemoveFormLayoutRow, ASpanningRow)
{
    melix::removeFormLayoutRow(spanning2, form);
    EXPECT_TRUE(spanning2.isNull());
    EXPECT_TRUE(rowIsEmpty(form, 2));
    expectRowsIntact({0, 1, 3});
}

TEST_F(RemoveFormLayoutRow, AWidgetNotInTheLayoutChangesNothing)
{
    QWidget elsewhere;
    QPointer<QWidget> stranger = new QLabel(QStringLiteral("stranger"), &elsewhere);
    melix::removeFormLayoutRow(stranger, form);
    // A widget of a nested layout is no row of the form either.
    melix::removeFormLayoutRow(inField1, form);
    melix::removeFormLayoutRow(nullptr, form);

    EXPECT_FALSE(stranger.isNull());
    EXPECT_EQ(form->rowCount(), 4);
    expectRowsIntact({0, 1, 2, 3});
}

} // namespace

// A box whose first row sits beside its title, as the program's boxes
// without top padding do, holding a button at the row's right end (or, with
// buttonFirst, at its left end, where widening does not move it).
struct TitledBox {
    explicit TitledBox(const QString &title, bool buttonFirst = false)
    {
        box.setTitle(title);
        // Without top padding the first row shares its height with the title. The title's 10px
        // left offset is the 10 that the width test adds to the title's width.
        box.setStyleSheet(QStringLiteral(
            "QGroupBox { padding-top: 0px; border: 1px solid gray; margin: 0px; }"
            "QGroupBox::title { subcontrol-origin: padding; subcontrol-position: top left; left: 10px; }"));
        auto *rows = new QVBoxLayout(&box);
        auto *row = new QHBoxLayout;
        button = new QPushButton(QStringLiteral("Enable"), &box);
        if (!buttonFirst)
            row->addStretch(1);
        row->addWidget(button);
        if (buttonFirst)
            row->addStretch(1);
        rows->addLayout(row);
        rows->addWidget(new QLabel(QStringLiteral("x"), &box));
    }

    // The box at the width, laid out.
    void layOut(int width)
    {
        // The box is never shown, so activate() has to force the layout now. Otherwise the
        // button's x() would still be the position from before the resize.
        box.setFixedWidth(width);
        box.resize(width, box.minimumSizeHint().height());
        box.layout()->activate();
    }

    int titleWidth() const { return box.fontMetrics().horizontalAdvance(box.title()); }

    QGroupBox box;
    QPushButton *button = nullptr;
};

TEST(GroupBoxWidthHoldingContent, TheTitleStaysClearOfTheButtonBesideIt)
{
    TitledBox titled(QStringLiteral("A title much wider than the width asked for"));
    const int width = melix::groupBoxWidthHoldingContent(&titled.box, 120);
    titled.layOut(width);
    // Left of the button: the title's offset and the title.
    EXPECT_GE(titled.button->x(), 10 + titled.titleWidth());
    // Not more than the title, the button and the frame need.
    EXPECT_LE(width, 10 + titled.titleWidth() + titled.button->width() + 40);
}

TEST(GroupBoxWidthHoldingContent, ABoxThatHoldsItsContentKeepsTheWidthAskedFor)
{
    TitledBox titled(QStringLiteral("T"));
    EXPECT_EQ(melix::groupBoxWidthHoldingContent(&titled.box, 400), 400);
    // Its maximum width is what it was.
    titled.box.setMaximumWidth(300);
    // The result is ignored here. 200 lies below the maximum of 300, and the call must leave that
    // maximum as it found it.
    melix::groupBoxWidthHoldingContent(&titled.box, 200);
    EXPECT_EQ(titled.box.maximumWidth(), 300);
}

TEST(GroupBoxWidthHoldingContent, ARowThatDoesNotMoveWithTheWidthEndsTheSearch)
{
    TitledBox titled(QStringLiteral("A title much wider than the width asked for"), true);
    // No width moves this button clear of the title, so the expected answer is the larger of the
    // width asked for and the box's own minimum: a minimum of 90 gives 150, one of 180 gives 180.
    const int holding = std::max(150, titled.box.minimumSizeHint().width());
    EXPECT_EQ(melix::groupBoxWidthHoldingContent(&titled.box, 150), holding);
}
