/*
 * Builds an input form from a command's argument specification and turns the fields back into a
 * list of values in the same order. The constructor picks a field by type code and fills it with
 * the value last stored for that command; arguments() reads the fields and, when remembering is
 * on, stores them for the next form. That store is one static map shared by all instances and
 * keyed by command pointer.
 */
#include "MelixWidgets/genericcommandargumentswidget.h"

#include <MelixNexal/nexalcommand.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLayoutItem>
#include <QLineEdit>
#include <QSpinBox>

#include <limits>

namespace melix {

namespace {

// SDK type codes of command arguments.
constexpr int kBooleanArgument = 1;
constexpr int kIntegerArgument = 2;
constexpr int kRealArgument = 3;
constexpr int kStringArgument = 4;

} // namespace

GenericCommandArgumentsWidget::GenericCommandArgumentsWidget(NexalCommand *command,
                                                             QWidget *parent)
    : QWidget(parent)
    , m_command(command)
    , m_formLayout(new QFormLayout(this))
{
    // Without a command the form has no rows, and arguments() returns an empty list.
    if (!command)
        return;
    const QList<QPair<QString, int>> specification = command->getCommandArgumentsSpecification();
    const QList<QVariant> remembered = lastCommandArguments().value(command);
    const bool passwords = isPasswordCommand(command);

    for (int i = 0; i < specification.size(); ++i) {
        const QString &name = specification.at(i).first;
        const int type = specification.at(i).second;
        // The remembered list can be shorter than the specification, or empty for a new command:
        // with two stored values, index 2 starts at its default.
        const bool hasRemembered = i < remembered.size();
        const QVariant value = hasRemembered ? remembered.at(i) : QVariant();
        bool secret = false;
        QWidget *field = nullptr;
        switch (type) {
        case kBooleanArgument: {
            auto *box = new QCheckBox(this);
            box->setChecked(hasRemembered && value.toBool());
            field = box;
            break;
        }
        case kIntegerArgument: {
            auto *box = new QSpinBox(this);
            // A spin box covers 0 to 99 by default and would clamp a remembered 500 to 99, so the
            // range is widened first.
            box->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            box->setValue(hasRemembered ? value.toInt() : 0);
            field = box;
            break;
        }
        case kRealArgument: {
            auto *box = new QDoubleSpinBox(this);
            box->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
            // Set before the value, since the box rounds to its current precision: at the default
            // two decimals, 0.12345 would become 0.12.
            box->setDecimals(5);
            box->setValue(hasRemembered ? value.toDouble() : 0.0);
            field = box;
            break;
        }
        case kStringArgument: {
            auto *edit = new QLineEdit(this);
            // The check applies to the whole command, so each of its string fields is masked and
            // starts empty.
            if (passwords) {
                edit->setEchoMode(QLineEdit::Password);
                secret = true;
            } else if (hasRemembered) {
                edit->setText(value.toString());
            }
            field = edit;
            break;
        }
        default:
            // An unknown type code still gets a field, which keeps later values in step with the
            // specification.
            field = new QSpinBox(this);
            break;
        }
        m_formLayout->addRow(name, field);
        // Appended together with the row, so that a row number in arguments() finds its own flag.
        m_secretRows.append(secret);
        ++m_rowCount;
    }
}

GenericCommandArgumentsWidget::~GenericCommandArgumentsWidget() = default;

QList<QVariant> GenericCommandArgumentsWidget::arguments()
{
    QList<QVariant> values;
    QList<QVariant> toRemember;
    for (int row = 0; row < m_formLayout->rowCount(); ++row) {
        QLayoutItem *item = m_formLayout->itemAt(row, QFormLayout::FieldRole);
        QWidget *field = item ? item->widget() : nullptr;
        QVariant value;
        if (auto *box = qobject_cast<QCheckBox *>(field))
            value = box->isChecked();
        else if (auto *box = qobject_cast<QDoubleSpinBox *>(field))
            value = box->value();
        else if (auto *box = qobject_cast<QSpinBox *>(field))
            value = box->value();
        else if (auto *edit = qobject_cast<QLineEdit *>(field))
            value = edit->text();
        else
            continue;
        values.append(value);
        // A password keeps its place in the list, but not its value.
        toRemember.append(row < m_secretRows.size() && m_secretRows.at(row) ? QVariant(QString())
                                                                         : value);
    }
    if (m_rememberArguments && m_command)
        lastCommandArguments().insert(m_command, toRemember);
    return values;
}

QMap<NexalCommand *, QList<QVariant>> &GenericCommandArgumentsWidget::lastCommandArguments()
{
    static QMap<NexalCommand *, QList<QVariant>> remembered;
    return remembered;
}

bool GenericCommandArgumentsWidget::isPasswordCommand(const NexalCommand *command)
{
    return command && command->fullName().contains(QLatin1String("password"), Qt::CaseInsensitive);
}

} // namespace melix
