/*
 * Draws the cells of a NexalModel and creates the editors for its Data column. The kind of the
 * row's object, found by dataCellKind, selects the drawing, the size and the editor. Editors of
 * boolean, integer, real and string parameters exchange values with the parameter through signals,
 * so setEditorData and setModelData leave them alone. A mouse press passes from editorEvent to
 * createEditor through m_openedByMousePress. The cell sizes are measured beforehand on temporary
 * widgets, so that an opened editor finds room in its row.
 */
#include "MelixNexalModel/nexalmodelstyleditemdelegate.h"

#include "MelixNexalModel/nexalmodel.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixWidgets/genericcommandexecutionargumentssource.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixspinbox.h>

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace melix {

namespace {

QStyle *styleFor(const QStyleOptionViewItem &option)
{
    // An option need not name a widget, for example when drawn outside a view; the application's
    // style then stands in.
    return option.widget ? option.widget->style() : QApplication::style();
}

// A command's text colour, RGB (180, 100, 0), reads at 4.5:1 only on a
// background of a relative luminance below 0.003: its rows lie on black,
// which gives it 4.76:1, inside the tree's light pane.
const QColor kCommandRowBackground(0, 0, 0);
// The pointer over a command row draws a frame around its black band.
const QColor kCommandRowHoverFrame(0x88, 0x88, 0x88);

bool isCommandRow(const QModelIndex &index)
{
    // Looks at the object and not at the column, so the band runs through the Name and Type cells
    // as well.
    NexalObject *object = NexalModel::nexalObjectOf(index);
    return object && object->objectKind() == NexalObjectKindCommand;
}

// The band of an unselected command row's cell, framed while the pointer is
// over the row; the view's own hover fill would take the band away.
void paintCommandBand(QPainter *painter, QStyleOptionViewItem *option, const QModelIndex &index)
{
    // The state is read before it is cleared. The option is the caller's copy, and the base paint
    // that follows uses it without the hover flag.
    const bool hovered = option->state & QStyle::State_MouseOver;
    option->state &= ~QStyle::State_MouseOver;
    painter->fillRect(option->rect, kCommandRowBackground);
    if (!hovered)
        return;
    const QRect r = option->rect;
    painter->save();
    // A pen of width 0 is cosmetic: it stays one pixel wide under any scaling of the painter.
    painter->setPen(QPen(kCommandRowHoverFrame, 0));
    // The corners of a QRect lie inside it: a cell of height 20 at y 40 has its bottom line at y
    // 59, so the frame does not run into the next row.
    painter->drawLine(r.topLeft(), r.topRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    // The frame closes at the row's ends: the first and the last column.
    if (index.column() == 0)
        painter->drawLine(r.topLeft(), r.bottomLeft());
    // With three columns the middle cell, column 1, gets only its top and bottom lines.
    if (index.column() == index.model()->columnCount(index.parent()) - 1)
        painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
}

} // namespace

NexalModelStyledItemDelegate::NexalModelStyledItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    {
        // The widgets in this constructor live only long enough to be measured. Like any widget
        // they need an existing QApplication, so the delegate cannot be created before it.
        MelixCheckBox box;
        QStyleOptionButton option;
        option.initFrom(&box);
        QStyle *style = box.style();
        const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, &box),
                              style->pixelMetric(QStyle::PM_IndicatorHeight, &option, &box));
        m_checkBoxSize = style->sizeFromContents(QStyle::CT_CheckBox, &option, indicator, &box);
    }
    {
        MelixSpinBox box;
        m_spinBoxSize = box.sizeHint();
    }
    m_doubleSpinBoxSize = computeRealSpinBoxSize();
    {
        QPushButton button(QStringLiteral("Execute"));
        m_buttonSize = button.sizeHint();
    }
}

NexalModelStyledItemDelegate::~NexalModelStyledItemDelegate() = default;

QSize NexalModelStyledItemDelegate::computeRealSpinBoxSize() const
{
    MelixDoubleSpinBox box;
    box.setDecimals(m_doubleDecimals);
    // The size hint of a spin box depends on the limits of its range; these make the cell wide
    // enough for large numbers.
    box.setRange(-1e16, 1e16);
    return box.sizeHint();
}

void NexalModelStyledItemDelegate::setDoubleDecimals(int decimals)
{
    // Counts for displayText and for editors opened from now on. An open editor keeps the decimals
    // it was created with.
    m_doubleDecimals = decimals;
    m_doubleSpinBoxSize = computeRealSpinBoxSize();
}

void NexalModelStyledItemDelegate::setSingleClickBoolToggle(bool activate)
{
    m_singleClickBoolToggle = activate;
}

int NexalModelStyledItemDelegate::dataCellKind(const QModelIndex &index)
{
    if (index.column() != NexalModel::DataColumn)
        return -1;
    // The result -1 stands for no kind, so the switches of the callers take their default branch
    // and use the base class.
    NexalObject *object = NexalModel::nexalObjectOf(index);
    return object ? object->objectKind() : -1;
}

void NexalModelStyledItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    if (isCommandRow(index) && !(option.state & QStyle::State_Selected)) {
        QStyleOptionViewItem banded = option;
        // The band has to be filled first, as the base class then draws the text over it. Selected
        // command rows skip this and keep the view's selection colours.
        paintCommandBand(painter, &banded, index);
        QStyledItemDelegate::paint(painter, banded, index);
        return;
    }
    switch (dataCellKind(index)) {
    case NexalObjectKindBoolParameter: {
        QStyleOptionViewItem itemOption = option;
        initStyleOption(&itemOption, index);
        QStyle *style = styleFor(option);
        // The cell's background (selection) as the view draws it, without text.
        itemOption.text.clear();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &itemOption, painter, option.widget);
        QStyleOptionButton box;
        box.rect = option.rect;
        // An empty value, as after a failed read, converts to false and shows an unchecked box.
        box.state = QStyle::State_Enabled
                    | (index.data(Qt::DisplayRole).toBool() ? QStyle::State_On : QStyle::State_Off);
        style->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);
        return;
    }
    case NexalObjectKindBinaryParameter:
    case NexalObjectKindAtomicParameter:
        // Such values have no text form here, so the Data cell stays blank.
        return;
    default:
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
}

QSize NexalModelStyledItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    switch (dataCellKind(index)) {
    case NexalObjectKindCommand:
        return m_buttonSize;
    case NexalObjectKindBoolParameter:
        return m_checkBoxSize;
    case NexalObjectKindIntParameter:
        return m_spinBoxSize;
    case NexalObjectKindRealParameter:
        return m_doubleSpinBoxSize;
    case NexalObjectKindBinaryParameter:
        // An invalid size gives the view no wish for this cell.
        return QSize();
    default:
        return QStyledItemDelegate::sizeHint(option, index);
    }
}

QWidget *NexalModelStyledItemDelegate::createEditor(QWidget *parent,
                                                    const QStyleOptionViewItem &option,
                                                    const QModelIndex &index) const
{
    // A mouse press opens at most one editor; an editor opened later by the
    // keyboard never toggles.
    const bool openedByMousePress = m_openedByMousePress;
    // Cleared before the kind is looked at, so an editor of another kind uses up the press too and
    // it cannot toggle a boolean cell later.
    m_openedByMousePress = false;

    QObject *object = NexalModel::objectOf(index);
    switch (dataCellKind(index)) {
    case NexalObjectKindBoolParameter: {
        const bool value = index.data(Qt::DisplayRole).toBool();
        auto *nexal_bool_parameter = qobject_cast<NexalBoolParameter *>(object);
        // If the object is not of the class its kind promises, no editor opens.
        if (!MELIX_ASSERT(nexal_bool_parameter))
            return nullptr;
        auto *box = new MelixCheckBox(parent);
        // An editor lies over the painted cell; without its own background the drawn value would
        // show through. The same holds for the editors below.
        box->setAutoFillBackground(true);
        if (m_singleClickBoolToggle && openedByMousePress) {
            // With true in the cell, a click shows false in the box and writes false to the
            // parameter. Both happen before the connections are made, so the write here is the
            // only one.
            box->setValue(!value, QDateTime(), NexalRequestError());
            nexal_bool_parameter->setValue(!value);
        } else {
            box->setValue(value, QDateTime(), NexalRequestError());
        }
        connect(box, &MelixCheckBox::valueChanged, nexal_bool_parameter,
                QOverload<bool>::of(&NexalBoolParameter::setValue));
        connect(nexal_bool_parameter, QOverload<bool>::of(&NexalBoolParameter::valueChanged), box,
                &MelixCheckBox::setValueShown);
        return box;
    }
    case NexalObjectKindIntParameter: {
        const int value = index.data(Qt::DisplayRole).toInt();
        auto *nexal_int_parameter = qobject_cast<NexalIntParameter *>(object);
        if (!MELIX_ASSERT(nexal_int_parameter))
            return nullptr;
        auto *box = new MelixSpinBox(parent, true);
        // The starting value is set before the box is connected, so that it is not sent to the
        // parameter as if the user had entered it.
        box->nexalSetOnlyValue(value);
        nexal_int_parameter->connectToObject(box, SIGNAL(valueChanged(int)));
        // The call with SIGNAL carries edits from the box to the parameter, the one with SLOT
        // carries new values back. Both macros make strings, so a wrong signature is not caught by
        // the compiler.
        nexal_int_parameter->connectToObject(
            box, SLOT(nexalSetValue(int, QDateTime, melix::NexalRequestError)));
        box->setAutoFillBackground(true);
        // The view gives the editor the whole cell; the limit keeps the box from stretching across
        // a wide column.
        box->setMaximumWidth(box->sizeHint().width());
        return box;
    }
    case NexalObjectKindRealParameter: {
        const double value = index.data(Qt::DisplayRole).toDouble();
        auto *nexal_real_parameter = qobject_cast<NexalRealParameter *>(object);
        if (!MELIX_ASSERT(nexal_real_parameter))
            return nullptr;
        auto *box = new MelixDoubleSpinBox(parent, true);
        // The decimals come before the value because a double spin box rounds to them: at 2
        // decimals 0.123456 would be kept as 0.12.
        box->setDecimals(m_doubleDecimals);
        box->nexalSetOnlyValue(value);
        nexal_real_parameter->connectToObject(box, SIGNAL(valueChanged(double)));
        nexal_real_parameter->connectToObject(
            box, SLOT(nexalSetValue(double, QDateTime, melix::NexalRequestError)));
        box->setAutoFillBackground(true);
        box->setMaximumWidth(box->sizeHint().width());
        return box;
    }
    case NexalObjectKindStringParameter: {
        auto *nexal_string_parameter = qobject_cast<NexalStringParameter *>(object);
        if (!MELIX_ASSERT(nexal_string_parameter))
            return nullptr;
        auto *box = new MelixBoxLabel(parent);
        box->setValue(index.data(Qt::DisplayRole));
        nexal_string_parameter->connectToObject(box, SIGNAL(valueChanged(QVariant)));
        nexal_string_parameter->connectToObject(box, SLOT(setValue(QVariant)));
        box->setAutoFillBackground(true);
        box->setReadOnly(false);
        return box;
    }
    case NexalObjectKindCommand: {
        auto *current_command = qobject_cast<NexalCommand *>(object);
        if (!MELIX_ASSERT(current_command))
            return nullptr;
        ResourcePool *pool = ResourcePool::instance();
        // Without the pool the button could not be integrated, so a label with a message takes its
        // place as the editor.
        if (!pool)
            return new QLabel(QStringLiteral("oops, no resources available"), parent);
        const QString name = current_command->fullName();
        auto *button = new MelixCommandButton(parent);
        button->setText(QStringLiteral("Execute"));
        // The button learns its command by this full name; current_command itself is not handed
        // over.
        button->setNexalObjectName(name);
        button->setAskThisBeforeExec(QStringLiteral("Execute command '%1'").arg(name));
        button->setResultMessageError(QStringLiteral("Command '%1' execution error").arg(name));
        button->setResultMessageWarning(QStringLiteral("Command '%1' execution warning").arg(name));
        button->setResultMessageSuccess(
            QStringLiteral("Command '%1' successfully executed").arg(name));
        button->setShowSuccessResultValue(true);
        button->setArgumentsSource(GenericCommandExecutionArgumentsSource::USER_DIALOG);
        integrateMelixObjects(button, pool);
        return button;
    }
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void NexalModelStyledItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    switch (dataCellKind(index)) {
    case NexalObjectKindBoolParameter:
    case NexalObjectKindIntParameter:
    case NexalObjectKindRealParameter:
    case NexalObjectKindStringParameter:
        // The view calls this again on dataChanged, thus also for values announced by the index
        // updater. The base class would then write into an editor that its parameter already
        // feeds.
        return;
    default:
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void NexalModelStyledItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                                const QModelIndex &index) const
{
    switch (dataCellKind(index)) {
    case NexalObjectKindBoolParameter:
    case NexalObjectKindIntParameter:
    case NexalObjectKindRealParameter:
    case NexalObjectKindStringParameter:
        // The edit has already gone to the parameter through the connection; the base class would
        // write it a second time through the model's setData.
        return;
    default:
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

bool NexalModelStyledItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                               const QStyleOptionViewItem &option,
                                               const QModelIndex &index)
{
    // The view hands an event to the delegate before it opens an editor for it, so createEditor
    // finds the flag set. A double click has its own event type and counts as no press.
    m_openedByMousePress = event && event->type() == QEvent::MouseButtonPress;
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QString NexalModelStyledItemDelegate::displayText(const QVariant &value,
                                                  const QLocale &locale) const
{
    // In the 'g' format the number means significant digits, not places after the point: with 6,
    // 0.000012345678 becomes 1.23457e-05 in a locale with a decimal point. The spin box, in
    // contrast, takes it as decimals.
    if (value.userType() == QMetaType::Double)
        return locale.toString(value.toDouble(), 'g', m_doubleDecimals);
    return QStyledItemDelegate::displayText(value, locale);
}

} // namespace melix
