// Laser colours: the governor, the ribbons that follow it, the laser index
// cell, and the cockpit with its folding side strip.

#include <WindowComponents/cockpit.h>
#include <WindowComponents/coloredlaserindex.h>
#include <WindowComponents/coloredribbon.h>
#include <WindowComponents/coloredribbondialog.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>
#include <WindowComponents/ribbon.h>

#include "melixtest/eventloop.h"
#include "testpeer/deadline.h"
#include "testpeer/modaldialoghelper.h"

#include <MelixMain/resourcepool.h>

#include <QColorDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The exact style sheet a ribbon gets for Qt::red. The tests compare the whole text, so a change
// in spacing or letter case counts as a difference.
const QString red = QStringLiteral("background:#ff0000;");

TEST(LaserColorGovernor, DefaultsAndUnknownLaser)
{
    // The governor works without a pool or a parent, which the tests of plain colour handling use.
    LaserColorGovernor governor(nullptr, nullptr);
    EXPECT_EQ(governor.laserColor(1), QColor(92, 92, 92));
    EXPECT_EQ(governor.laserColor(2), QColor(253, 224, 24));
    EXPECT_EQ(governor.laserColor(3), QColor(162, 64, 178));
    EXPECT_EQ(governor.laserColor(4), QColor(1, 217, 94));
    // A laser without an entry yields an invalid colour and not some default.
    EXPECT_FALSE(governor.laserColor(5).isValid());
    EXPECT_TRUE(governor.execute(melix::jobSetup));
    EXPECT_TRUE(governor.execute(melix::jobProcess));
    EXPECT_TRUE(governor.execute(melix::jobClose));
    // The three jobs above are accepted; a name the governor does not know is answered with false.
    EXPECT_FALSE(governor.execute("other"));
}

TEST(LaserColorGovernor, SetColourAddsALaserAndIgnoresInvalidColours)
{
    LaserColorGovernor governor(nullptr, nullptr);
    QSignalSpy changed(&governor, &LaserColorGovernor::laserColorChanged);
    // Laser 5 has no default, so setting its colour adds an entry, and the change is announced
    // once with number and colour.
    governor.setLaserColor(5, Qt::red);
    EXPECT_EQ(governor.laserColor(5), QColor(Qt::red));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 5);
    EXPECT_EQ(changed.at(0).at(1).value<QColor>(), QColor(Qt::red));

    // A default-made QColor is invalid. It must neither overwrite the yellow of laser 2 nor cause
    // a signal, so the count stays at 1.
    governor.setLaserColor(2, QColor());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(governor.laserColor(2), QColor(253, 224, 24));
}

TEST(LaserColorGovernor, EmitsAllColoursInAscendingOrder)
{
    LaserColorGovernor governor(nullptr, nullptr);
    // Set before the spy exists, so that the spy records just the emissions of emitAllLaserColors.
    // The gap between 4 and 7 shows that existing entries are walked and not a fixed range.
    governor.setLaserColor(7, Qt::blue);
    QSignalSpy changed(&governor, &LaserColorGovernor::laserColorChanged);
    governor.emitAllLaserColors();
    QList<int> lasers;
    for (const QList<QVariant> &args : changed)
        lasers << args.at(0).toInt();
    EXPECT_EQ(lasers, (QList<int>{1, 2, 3, 4, 7}));
}

TEST(LaserColorGovernor, PoolAccess)
{
    // The lookup accepts a null pool and answers with null, so a caller without a pool needs no
    // check of its own.
    EXPECT_EQ(laserColorGovernor(nullptr), nullptr);
    melix::ResourcePool pool;
    LaserColorGovernor governor(&pool, nullptr);
    pool.addResource(&governor, LaserColorGovernor::resourceId);
    EXPECT_EQ(laserColorGovernor(&pool), &governor);
}

TEST(LaserColorGovernor, ColourDialogPickOrCancel)
{
    LaserColorGovernor governor(nullptr, nullptr);
    {
        testpeer::ModalDialogHelper helper(
            [](QWidget *w) {
                auto *dialog = static_cast<QColorDialog *>(w);
                // The dialog has to open with the laser's present colour, here the default of
                // laser 3.
                EXPECT_EQ(dialog->currentColor(), QColor(162, 64, 178));
                dialog->setCurrentColor(QColor(1, 2, 3));
                dialog->accept();
            },
            testpeer::ModalDialogHelper::ofType<QColorDialog>());
        // Blocks until the dialog is closed, so the helper has to exist before this call.
        governor.requestColorSelection(3);
        EXPECT_TRUE(helper.done());
    }
    EXPECT_EQ(governor.laserColor(3), QColor(1, 2, 3));

    // Created after the accepted pick, so a count of zero speaks for the cancelled dialog alone.
    QSignalSpy changed(&governor, &LaserColorGovernor::laserColorChanged);
    {
        testpeer::ModalDialogHelper helper(testpeer::ModalDialogHelper::reject(),
                                           testpeer::ModalDialogHelper::ofType<QColorDialog>());
        governor.requestColorSelection(3);
        EXPECT_TRUE(helper.done());
    }
    EXPECT_EQ(governor.laserColor(3), QColor(1, 2, 3));
    EXPECT_EQ(changed.count(), 0);
}

TEST(ColoredRibbonWidget, FollowsOnlyItsOwnLaser)
{
    LaserColorGovernor governor(nullptr, nullptr);
    ColoredRibbonWidget widget(2, false);
    connectColoredRibbonWidget(&governor, &widget);
    governor.setLaserColor(3, Qt::red);
    // Still empty after connecting and after a change for another laser: connecting does not paint
    // the ribbon, and laser 3 does not concern a widget for laser 2.
    EXPECT_TRUE(widget.ribbon()->styleSheet().isEmpty());
    governor.setLaserColor(2, Qt::red);
    EXPECT_EQ(widget.ribbon()->styleSheet(), red);
}

TEST(ColoredRibbonWidget, LayoutAndContent)
{
    ColoredRibbonWidget widget;
    EXPECT_EQ(widget.laserIndex(), 1);
    auto *layout = qobject_cast<QVBoxLayout *>(widget.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 3);
    EXPECT_EQ(layout->contentsMargins(), QMargins(2, 2, 2, 0));
    // The strip takes the first place in the layout and the content, once set, the second.
    EXPECT_EQ(layout->itemAt(0)->widget(), widget.ribbon());
    EXPECT_EQ(widget.ribbon()->minimumHeight(), 10);
    EXPECT_EQ(widget.ribbon()->maximumHeight(), 10);

    // Null is a valid argument and leaves the widget without content.
    widget.setWidget(nullptr);
    EXPECT_EQ(widget.contentWidget(), nullptr);
    auto *label = new QLabel(QStringLiteral("x"));
    widget.setWidget(label);
    EXPECT_EQ(widget.contentWidget(), label);
    // The label was made without a parent; by adopting it the widget also becomes responsible for
    // deleting it.
    EXPECT_EQ(label->parentWidget(), &widget);
    EXPECT_EQ(layout->itemAt(1)->widget(), label);

    // Minimum and maximum move together, so the strip has a fixed height.
    widget.setRibbonHeight(6);
    EXPECT_EQ(widget.ribbon()->minimumHeight(), 6);
    EXPECT_EQ(widget.ribbon()->maximumHeight(), 6);
}

TEST(ColoredRibbonWidget, DoubleClickOnTheStripAsksTheGovernor)
{
    ColoredRibbonWidget widget(4, false);
    QSignalSpy request(&widget, &ColoredRibbonWidget::colorChangeRequest);
    widget.show();
    // The double click goes to the strip, and the widget passes it on as a request that carries
    // its own laser number, 4.
    QTest::mouseDClick(widget.ribbon(), Qt::LeftButton);
    ASSERT_EQ(request.count(), 1);
    EXPECT_EQ(request.at(0).at(0).toInt(), 4);
}

TEST(ColoredRibbonWidget, AutoShrinkResizesToTheMinimumAfterALayoutRequest)
{
    // The second argument turns the automatic shrinking on.
    ColoredRibbonWidget widget(1, true);
    auto *content = new QWidget();
    auto *label = new QLabel(QStringLiteral("content"), content);
    (new QVBoxLayout(content))->addWidget(label);
    widget.setWidget(content);
    widget.show();
    widget.resize(600, 500);
    // The large size must have been reached first, or the shrinking below could not be told from a
    // widget that never grew.
    ASSERT_TRUE(melixtest::waitFor([&] { return widget.size() == QSize(600, 500); }));
    // A new text changes the label's size hint, and that makes Qt post the layout request that
    // starts the shrinking.
    label->setText(QStringLiteral("a longer text that asks for a new layout"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget.size() == widget.minimumSize(); }, testpeer::kDeadlineMs));
    EXPECT_LT(widget.height(), 500);
}

TEST(ColoredRibbonWidget, WithoutAutoShrinkTheSizeStays)
{
    // Repeats the steps of the test before with shrinking turned off.
    ColoredRibbonWidget widget(1, false);
    auto *content = new QWidget();
    auto *label = new QLabel(QStringLiteral("content"), content);
    (new QVBoxLayout(content))->addWidget(label);
    widget.setWidget(content);
    widget.show();
    widget.resize(600, 500);
    label->setText(QStringLiteral("a longer text that asks for a new layout"));
    // The 100 ms shrink timer, had the layout request started it, has fired.
    ASSERT_TRUE(melixtest::timerIntervalPassed(100));
    EXPECT_EQ(widget.size(), QSize(600, 500));
}

TEST(ColoredRibbonDialog, FollowsItsLaserAndFitsItsContent)
{
    LaserColorGovernor governor(nullptr, nullptr);
    ColoredRibbonDialog dialog(3);
    connectColoredRibbonDialog(&governor, &dialog);
    governor.setLaserColor(2, Qt::red);
    EXPECT_TRUE(dialog.ribbon()->styleSheet().isEmpty());
    governor.setLaserColor(3, Qt::red);
    EXPECT_EQ(dialog.ribbon()->styleSheet(), red);

    auto *content = new QWidget();
    auto *inner = new QWidget(content);
    // Gives the content a minimum of its own, so that the size check below compares against a real
    // demand.
    inner->setMinimumSize(400, 300);
    (new QVBoxLayout(content))->addWidget(inner);
    dialog.setWidget(content);
    EXPECT_EQ(dialog.contentWidget(), content);
    // The dialog has not been shown, so the fitting has to happen within setWidget.
    EXPECT_EQ(dialog.size(), content->minimumSizeHint());

    // The strip's double click reaches the governor as a request for laser 3,
    // which opens the colour dialog.
    QSignalSpy request(&dialog, &ColoredRibbonDialog::colorChangeRequest);
    testpeer::ModalDialogHelper helper(testpeer::ModalDialogHelper::reject(),
                                       testpeer::ModalDialogHelper::ofType<QColorDialog>());
    emit dialog.ribbon()->requestColorChange();
    EXPECT_TRUE(helper.done());
    ASSERT_EQ(request.count(), 1);
    EXPECT_EQ(request.at(0).at(0).toInt(), 3);
}

TEST(ColoredLaserIndex, ShowsItsNumberAndFollowsItsColour)
{
    LaserColorGovernor governor(nullptr, nullptr);
    ColoredLaserIndex cell;
    // The index cell goes through the same connecting function as the ribbon widgets.
    connectColoredRibbonWidget(&governor, &cell);
    EXPECT_EQ(cell.laserIndex(), 1);
    EXPECT_EQ(cell.label()->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(cell.layout()->spacing(), 4);
    // Changed after connecting. The red for laser 3 still arrives below, so the cell compares with
    // its present index and not with the one it had when it was connected.
    cell.setLaserIndex(3);
    EXPECT_EQ(cell.label()->text(), QStringLiteral("3"));
    EXPECT_EQ(cell.laserIndex(), 3);
    governor.setLaserColor(3, Qt::red);
    EXPECT_EQ(cell.ribbon()->styleSheet(), red);
}

class TestCockpit : public Cockpit
{
public:
    explicit TestCockpit(QWidget *parent)
        : Cockpit(parent)
    {
        // Called from this constructor and not from the base's, because a virtual call during the
        // base's construction would not reach the createContentWidget defined here.
        setupLayout();
    }

protected:
    QWidget *createContentWidget() override { return new QLabel(QStringLiteral("controls")); }
};

// Builds the expected caret from the compiled-in file, for example caret-left-solid.svg for
// "left". Size and scaling mode have to match those of the ribbon, since the tests compare the
// pixels.
QPixmap caret(const char *name)
{
    return QPixmap(QString::fromLatin1(":/images/caret-%1-solid.svg").arg(QLatin1String(name)))
        .scaled(12, 12, Qt::KeepAspectRatio, Qt::FastTransformation);
}

TEST(Cockpit, DoubleClickFoldsAndUnfolds)
{
    QWidget host;
    auto *hostLayout = new QHBoxLayout(&host);
    // Four different margins, so that a change to the wrong side would be seen. Folding sets the
    // left one from 9 to 0 and leaves 5, 6 and 7 alone.
    hostLayout->setContentsMargins(9, 5, 6, 7);
    auto *cockpit = new TestCockpit(&host);
    hostLayout->addWidget(cockpit);
    // A child counts as visible just when its parents are shown too, so the checks on the content
    // need a visible host.
    host.show();
    ASSERT_NE(cockpit->content(), nullptr);
    ASSERT_NE(cockpit->ribbon(), nullptr);
    EXPECT_EQ(cockpit->layout()->itemAt(0)->widget(), cockpit->content());
    EXPECT_EQ(cockpit->layout()->itemAt(1)->widget(), cockpit->ribbon());

    QTest::mouseDClick(cockpit, Qt::LeftButton);
    EXPECT_FALSE(cockpit->content()->isVisible());
    EXPECT_EQ(hostLayout->contentsMargins(), QMargins(0, 5, 6, 7));
    EXPECT_EQ(cockpit->ribbon()->direction(), Ribbon::Right);
    // Compared as images, because QPixmap offers no comparison of its content.
    EXPECT_EQ(cockpit->ribbon()->caretLabel()->pixmap(Qt::ReturnByValue).toImage(),
              caret("right").toImage());

    QTest::mouseDClick(cockpit, Qt::LeftButton);
    EXPECT_TRUE(cockpit->content()->isVisible());
    // The left margin returns to 9, so the cockpit has to remember the value it replaced.
    EXPECT_EQ(hostLayout->contentsMargins(), QMargins(9, 5, 6, 7));
    EXPECT_EQ(cockpit->ribbon()->direction(), Ribbon::Left);
    EXPECT_EQ(cockpit->ribbon()->caretLabel()->pixmap(Qt::ReturnByValue).toImage(),
              caret("left").toImage());
}

TEST(Ribbon, CaretsAreCompiledInAndAnUnknownDirectionShowsNone)
{
    Ribbon ribbon;
    EXPECT_EQ(ribbon.width(), 10);
    EXPECT_EQ(ribbon.styleSheet(), QStringLiteral("background: #868686;"));
    EXPECT_FALSE(ribbon.caretLabel()->isEnabled());
    // The order is that of the direction numbers: 0 left, 1 up, 2 right, 3 down.
    const char *names[] = {"left", "up", "right", "down"};
    for (int d = 0; d < 4; ++d) {
        const QPixmap expected = caret(names[d]);
        // Two null images compare equal, so both the expected and the shown caret are checked for
        // null before their pixels are compared.
        ASSERT_FALSE(expected.isNull()) << names[d];
        EXPECT_EQ(expected.size(), QSize(12, 12));
        ribbon.setDirection(d);
        ASSERT_FALSE(ribbon.caretLabel()->pixmap(Qt::ReturnByValue).isNull()) << names[d];
        EXPECT_EQ(ribbon.caretLabel()->pixmap(Qt::ReturnByValue).toImage(), expected.toImage())
            << names[d];
    }
    // 7 lies outside 0 to 3. The caret left from the last round, "down", has to be cleared and not
    // kept.
    ribbon.setDirection(7);
    EXPECT_TRUE(ribbon.caretLabel()->pixmap(Qt::ReturnByValue).isNull());
}

} // namespace
