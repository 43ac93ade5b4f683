// The delegate of the Data cells: the display of reals, the size hints, and
// an editor per kind whose edits reach the controller; the single-click
// toggle of boolean cells.

#include "modeltestsupport.h"

#include <MelixNexalModel/extendedtreeview.h>
#include <MelixNexalModel/nexalmodel.h>
#include <MelixNexalModel/nexalmodelstyleditemdelegate.h>
#include <MelixWidgets/genericcommandargumentsdialog.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixspinbox.h>

#include "melixtest/controllerwaits.h"
#include "testpeer/modaldialoghelper.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using melix::NexalModel;
using melix::NexalModelStyledItemDelegate;
using modeltest::waitFor;
using testpeer::Line;
using testpeer::ModalDialogHelper;

namespace {

// The delegate is called directly, without a view or a model. In format g the decimals count
// significant digits, not places after the point: with 6 of them 0.1234567 is rounded to 0.123457.
TEST(DelegateDisplay, RealsAreShownWithTheDoubleDecimalsInFormatG)
{
    NexalModelStyledItemDelegate delegate;
    // A fixed locale keeps the expected strings, with their decimal point and thousands comma,
    // independent of the machine's settings.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(delegate.doubleDecimals(), 6);
    EXPECT_EQ(delegate.displayText(0.1234567, locale), QStringLiteral("0.123457"));
    // Format g turns to exponent notation once the exponent reaches the precision: 1234567 has
    // exponent 6 and the precision is 6.
    EXPECT_EQ(delegate.displayText(1234567.0, locale), QStringLiteral("1.23457e+06"));
    delegate.setDoubleDecimals(3);
    EXPECT_EQ(delegate.displayText(0.1234567, locale), QStringLiteral("0.123"));
    // Other values as the base delegate shows them.
    EXPECT_EQ(delegate.displayText(QStringLiteral("text"), locale), QStringLiteral("text"));
    // An int is no real, so the base delegate shows it with the locale's thousands separator.
    EXPECT_EQ(delegate.displayText(12345, locale), QStringLiteral("12,345"));
}

// Fixture with a shown tree over the whole system, whose Data cells are drawn and edited by the
// delegate under test. Row 0 at the top is the system itself, so device paths start one level
// below it.
class DelegateTest : public modeltest::DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs,
        // possibly with view and model still null.
        ASSERT_TRUE(connectSystem());
        model = std::make_unique<NexalModel>(system.get(), false, false);
        view = std::make_unique<ExtendedTreeView>();
        view->setModel(model.get());
        view->setItemDelegate(&delegate);
        view->resize(700, 900);
        view->show();
        // The tests send clicks, keys and focus to the view, which need a window that is really on
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        // The view goes before the model it displays, and the model before the base class takes
        // down the system it was built over.
        view.reset();
        model.reset();
        DeviceTest::TearDown();
    }

    // The Data cell of a path, with its ancestors expanded.
    QModelIndex dataCell(const QString &path)
    {
        // Walks the path one name at a time from the system row: "laser1:dl:store" looks for
        // laser1 among its children, then dl, then store. A name that is not found gives an
        // invalid index.
        QModelIndex at = model->index(0, 0);
        view->expand(at);
        for (const QString &part : path.split(QLatin1Char(':'))) {
            QModelIndex found;
            for (int row = 0; row < model->rowCount(at); ++row) {
                if (model->index(row, 0, at).data().toString() == part)
                    found = model->index(row, 0, at);
            }
            if (!found.isValid())
                return QModelIndex();
            at = found;
            view->expand(at);
        }
        // Brings the row into the viewport, so that visualRect() gives a place that can be
        // clicked.
        view->scrollTo(at);
        return at.sibling(at.row(), 2);
    }

    // Makes the cell current, which opens its editor.
    template <typename Editor>
    Editor *openEditor(const QModelIndex &cell)
    {
        // The editor exists as soon as this call returns, so no wait is needed. The cast gives
        // null when no editor was opened or it is of another class, which is why callers check the
        // result.
        view->setCurrentIndex(cell);
        return qobject_cast<Editor *>(view->indexWidget(cell));
    }

    // The view does not own its delegate. As the first member it is destroyed last, after the view
    // that uses it.
    NexalModelStyledItemDelegate delegate;
    std::unique_ptr<NexalModel> model;
    std::unique_ptr<ExtendedTreeView> view;
};

TEST_F(DelegateTest, SizeHintsFollowTheKindOfTheDataCell)
{
    const QStyleOptionViewItem option;
    // An invalid size means that this kind of cell asks for no room of its own.
    EXPECT_FALSE(delegate.sizeHint(option, dataCell(QStringLiteral("laser1:dl:lock:candidates"))).isValid());
    const QSize real = delegate.sizeHint(option, dataCell(QStringLiteral("laser1:dl:cc:current-set")));
    EXPECT_TRUE(real.isValid());
    EXPECT_TRUE(delegate.sizeHint(option, dataCell(QStringLiteral("laser1:dl:store"))).isValid());
    EXPECT_TRUE(delegate.sizeHint(option, dataCell(QStringLiteral("laser1:dl:cc:enabled"))).isValid());
    // Fewer decimals need less room.
    delegate.setDoubleDecimals(1);
    // Equal widths pass too: the check is only that 1 decimal never asks for more room than the
    // default 6.
    EXPECT_LE(delegate.sizeHint(option, dataCell(QStringLiteral("laser1:dl:cc:current-set"))).width(),
              real.width());
}

TEST_F(DelegateTest, BinaryAndAtomicCellsPaintNothingAndBooleanCellsACheckBox)
{
    // Paints the cell into a white image; true when any pixel changed.
    auto paintsSomething = [&](const QModelIndex &cell) {
        // The image stands in for the viewport, so one cell can be painted alone and judged by its
        // pixels.
        QImage image(200, 30, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        // Palette, font and state come from the real viewport, so the cell is painted as it would
        // be in the view.
        option.initFrom(view->viewport());
        option.rect = QRect(0, 0, 200, 30);
        option.widget = view.get();
        // The background of a selected cell would change pixels even where the delegate draws no
        // content.
        option.state &= ~QStyle::State_Selected;
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            delegate.paint(&painter, option, cell);
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    // Printable bytes, which the base delegate would show as text.
    peer->setValue("laser1:dl:lock:background-trace", "&QUJD");
    // The value was set at the peer after connecting, so the parameter has to ask for it.
    find<melix::NexalParameter>(QStringLiteral("laser1:dl:lock:background-trace"))->query();
    const QModelIndex binary = dataCell(QStringLiteral("laser1:dl:lock:background-trace"));
    // Without this wait the cell could still be empty, and painting nothing would prove nothing.
    ASSERT_TRUE(waitFor([&] { return !binary.data().toByteArray().isEmpty(); }));
    EXPECT_FALSE(paintsSomething(binary));
    EXPECT_FALSE(paintsSomething(dataCell(QStringLiteral("last-reading"))));
    // Also the counter-check of the helper: it does notice a cell that is painted.
    EXPECT_TRUE(paintsSomething(dataCell(QStringLiteral("laser1:dl:cc:enabled"))));
    // The Name cell of a binary parameter is painted as usual.
    EXPECT_TRUE(paintsSomething(binary.sibling(binary.row(), 0)));
}

TEST_F(DelegateTest, TheCheckBoxEditorWritesABoolean)
{
    const QModelIndex cell = dataCell(QStringLiteral("laser1:dl:cc:enabled"));
    auto *box = openEditor<MelixCheckBox>(cell);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    // Opened without a click (and without the single-click toggle): nothing written.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    // The text stops before the value, so a write of either #t or #f would be counted. The round
    // trip before it gives such a write time to arrive.
    EXPECT_EQ(receivedCount(Line::Command, "(param-set! 'laser1:dl:cc:enabled"), 0);

    box->click();
    ASSERT_TRUE(receivedOn(Line::Command, "(param-set! 'laser1:dl:cc:enabled #t)"));
    // The command was not only received: the peer's value has changed as well.
    EXPECT_TRUE(waitFor([&] { return peer->value("laser1:dl:cc:enabled") == "#t"; }));
}

TEST_F(DelegateTest, TheIntegerSpinBoxWritesAStep)
{
    peer->setValue("laser1:dl:motor:position-set", "41");
    auto *parameter = find<melix::NexalIntParameter>(QStringLiteral("laser1:dl:motor:position-set"));
    ASSERT_NE(parameter, nullptr);
    parameter->query();
    const QModelIndex cell = dataCell(QStringLiteral("laser1:dl:motor:position-set"));
    // The editor is opened only after the cell holds 41, so that one step up must give 42.
    ASSERT_TRUE(waitFor([&] { return cell.data().toInt() == 41; }));

    auto *box = openEditor<MelixSpinBox>(cell);
    ASSERT_NE(box, nullptr);
    // The box takes the device value once its entry state machine runs.
    EXPECT_TRUE(waitFor([&] { return box->value() == 41; }));
    // The editor may not grow beyond its size hint, however wide the Data column is.
    EXPECT_EQ(box->maximumWidth(), box->sizeHint().width());
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
    // The cursor is put behind the last digit before the key is pressed; the step expected from
    // there is one unit, 41 to 42.
    box->findChild<QLineEdit *>()->setCursorPosition(box->text().size());
    QTest::keyClick(box, Qt::Key_Up);
    ASSERT_TRUE(receivedOn(Line::Command, "(param-set! 'laser1:dl:motor:position-set 42)"));
}

TEST_F(DelegateTest, TheRealSpinBoxUsesTheDoubleDecimalsAndWrites)
{
    // Set before the editor is opened, since the box is expected to take over the delegate's
    // decimals.
    delegate.setDoubleDecimals(4);
    const QModelIndex cell = dataCell(QStringLiteral("laser1:dl:cc:current-set"));
    auto *box = openEditor<MelixDoubleSpinBox>(cell);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->decimals(), 4);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
    QTest::keyClick(box, Qt::Key_Up);
    // Only the start of the command is compared: the number written depends on the value the peer
    // holds, which this test does not set.
    ASSERT_TRUE(receivedOn(Line::Command, "(param-set! 'laser1:dl:cc:current-set "));
}

TEST_F(DelegateTest, TheStringBoxIsEditableAndWritesItsText)
{
    peer->setValue("laser1:label", "\"old label\"");
    find<melix::NexalParameter>(QStringLiteral("laser1:label"))->query();
    const QModelIndex cell = dataCell(QStringLiteral("laser1:label"));
    // The peer's value is a quoted string, while the cell shows it without the quotes.
    ASSERT_TRUE(waitFor([&] { return cell.data().toString() == QStringLiteral("old label"); }));

    auto *box = openEditor<MelixBoxLabel>(cell);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isReadOnly());
    EXPECT_EQ(box->value().toString(), QStringLiteral("old label"));
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
    // With the whole text selected, the typed keys replace "old label" instead of being added to
    // it.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("new label"));
    // Return finishes the entry, and the write is expected after it.
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(receivedOn(Line::Command, "(param-set! 'laser1:label \"new label\")"));
}

TEST_F(DelegateTest, TheCommandButtonAsksForArgumentsAndExecutes)
{
    const QModelIndex cell = dataCell(QStringLiteral("laser1:dl:store"));
    auto *button = openEditor<MelixCommandButton>(cell);
    ASSERT_NE(button, nullptr);
    // The texts checked here are built from the full path of the command, so a user can tell which
    // command a dialog is about.
    EXPECT_EQ(button->text(), QStringLiteral("Execute"));
    EXPECT_EQ(button->nexalObjectName(), QStringLiteral("laser1:dl:store"));
    EXPECT_EQ(button->askThisBeforeExec(), QStringLiteral("Execute command 'laser1:dl:store'"));
    EXPECT_EQ(button->resultMessageError(),
              QStringLiteral("Command 'laser1:dl:store' execution error"));
    EXPECT_EQ(button->resultMessageWarning(),
              QStringLiteral("Command 'laser1:dl:store' execution warning"));
    EXPECT_EQ(button->resultMessageSuccess(),
              QStringLiteral("Command 'laser1:dl:store' successfully executed"));
    EXPECT_TRUE(button->showSuccessResultValue());
    EXPECT_EQ(button->argumentsSource(), GenericCommandExecutionArgumentsSource::USER_DIALOG);
    // A click on a disabled button does nothing, so the test waits until the command can be
    // executed.
    ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }));

    QString resultText;
    // Two dialogs follow one click: first the arguments, then the result. Each helper answers only
    // the dialog of its own type, so both can be set up beforehand. The text is copied before
    // accept() closes the box.
    ModalDialogHelper result(
        [&](QWidget *w) {
            resultText = static_cast<QMessageBox *>(w)->text();
            static_cast<QMessageBox *>(w)->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    ModalDialogHelper arguments(ModalDialogHelper::accept(),
                                ModalDialogHelper::ofType<melix::GenericCommandArgumentsDialog>());
    // The click is queued, so it runs inside the event loop of the following wait, and the modal
    // dialogs it opens do not block the test before that wait has begun.
    QTimer::singleShot(0, button, &QPushButton::click);
    ASSERT_TRUE(waitFor([&] { return result.done(); }));
    // The result can only come after the arguments were accepted, so this helper must be finished
    // by now.
    EXPECT_TRUE(arguments.done());
    ASSERT_TRUE(melixtest::waitForExecutions(*peer, 1));
    EXPECT_EQ(peer->executions().at(0).path, "laser1:dl:store");
    // Only the start is compared, because the result value of the command may follow the message.
    EXPECT_TRUE(resultText.startsWith(QStringLiteral("Command 'laser1:dl:store' successfully executed")))
        << resultText.toStdString();
}

TEST_F(DelegateTest, ACommandEditorWithoutResourcesIsALabel)
{
    // The index is taken while the resources still exist; only the creation of the editor is
    // tested without them.
    const QModelIndex cell = dataCell(QStringLiteral("laser1:dl:store"));
    // No resource pool any more.
    delete handler;
    // The fixture must not keep a pointer to the deleted handler.
    handler = nullptr;
    pool.reset();
    ASSERT_EQ(melix::ResourcePool::instance(), nullptr);
    // Called directly and without a parent widget, so the test owns the editor and deletes it
    // itself.
    std::unique_ptr<QWidget> editor(delegate.createEditor(nullptr, QStyleOptionViewItem(), cell));
    auto *label = qobject_cast<QLabel *>(editor.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("oops, no resources available"));
}

TEST_F(DelegateTest, WithSingleClickToggleAClickOnABooleanCellWritesTheInvertedValue)
{
    delegate.setSingleClickBoolToggle(true);
    const QModelIndex cell = dataCell(QStringLiteral("laser1:dl:cc:enabled"));
    ASSERT_TRUE(cell.isValid());
    const QRect rect = view->visualRect(cell);
    ASSERT_TRUE(rect.isValid());
    // The click goes to the viewport because visualRect() is in viewport coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // The cell was false, as the unchecked editor of the check box test shows, so the inverted
    // value is #t.
    ASSERT_TRUE(receivedOn(Line::Command, "(param-set! 'laser1:dl:cc:enabled #t)"));
    // The same click also opened the editor, which already shows the new value.
    auto *box = qobject_cast<MelixCheckBox *>(view->indexWidget(cell));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());

    // Reaching another boolean cell by keyboard opens its editor without a write.
    const QModelIndex scan = dataCell(QStringLiteral("laser1:scan:enabled"));
    // The toggle is still switched on here, so this shows that it depends on the click and not on
    // the cell becoming current.
    view->setCurrentIndex(scan);
    ASSERT_NE(qobject_cast<MelixCheckBox *>(view->indexWidget(scan)), nullptr);
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(receivedCount(Line::Command, "(param-set! 'laser1:scan:enabled"), 0);
}

} // namespace
