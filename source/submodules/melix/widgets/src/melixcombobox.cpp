/*
 * Lets the user pick a parameter value from a list and shows the value the device reports. Sending
 * and receiving each work either with the item index or with the item's user data. A user change
 * is emitted at once and starts m_delayTimer; device values arriving meanwhile go through
 * m_delayer, which decides whether they are shown now or when the timer fires.
 */
#include "MelixWidgets/melixcombobox.h"

#include "MelixWidgets/varianttodisplaytext.h"

#include <QSignalBlocker>

MelixComboBox::MelixComboBox(QWidget *parent)
    : QComboBox(parent)
    , ConnectionSpecificationParameterWidgetInterface(1)
    , WidgetBasicActionsForParameterStatesInterface(this)
{
    addConnectionSignature("2valueChanged(QVariant)");
    addConnectionSignature("1setValue(QVariant, QDateTime, melix::NexalRequestError)");
    addConnectionSignature("1parameterStateChanged(MelixObjectParameterStates::State)");
    // A read-only choice is greyed out.
    setReadOnlyActions(WidgetBasicActions::DISABLE);

    m_delayTimer.setSingleShot(true);
    m_delayTimer.setInterval(DeviceEchoDelayer<QVariant>::kDelayMs);
    connect(&m_delayTimer, &QTimer::timeout, this, &MelixComboBox::_delayerTimerFired);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MelixComboBox::_currentIndexChangedSlot);
}

MelixComboBox::~MelixComboBox() = default;

ConnectionSpecs MelixComboBox::ConSpecs()
{
    return connectionSpecs();
}

bool MelixComboBox::melixObjectActive()
{
    return isVisible();
}

QString MelixComboBox::documentationInfoText() const
{
    QString text = QStringLiteral("Parameter: %1\n\n").arg(nexalObjectName());
    text += m_sendIndexNotUserData ? QStringLiteral("Sending: Index\n")
                                   : QStringLiteral("Sending: UserData\n");
    text += m_receiveIndexNotUserData ? QStringLiteral("Receive: Index\n\n")
                                      : QStringLiteral("Receive: UserData\n\n");
    text += QStringLiteral("---------------------------------------\n");
    text += QStringLiteral("    Index \"ItemText\" [UserData]\n");
    text += QStringLiteral("---------------------------------------");
    for (int i = 0; i < count(); ++i) {
        const QVariant data = itemData(i, Qt::UserRole);
        // An item without user data gets empty brackets. An entry may look like 0 "Off" [1].
        const QString dataText =
            data.isValid() ? variantToDisplayText(data, -1, 'f', false) : QString();
        // The two texts go in through one arg call, so a percent sequence inside an item text
        // isn't taken for a place marker.
        text += QStringLiteral("\n%1 \"%2\" [%3]").arg(i).arg(itemText(i), dataText);
    }
    return text;
}

void MelixComboBox::setValue(QVariant value, QDateTime timestamp, melix::NexalRequestError error)
{
    Q_UNUSED(timestamp)
    const bool delaying = m_delayTimer.isActive();
    // Codes from zero upwards, warnings included, carry a usable value; negative ones are errors
    // and their value is ignored.
    if (error.code() >= 0) {
        if (m_delayer.deviceValue(value, delaying))
            setValueShown(value);
        return;
    }
    m_delayer.deviceError(delaying);
}

void MelixComboBox::setValueShown(QVariant value)
{
    int index = -1;
    if (m_receiveIndexNotUserData) {
        bool converts = false;
        const int converted = value.toInt(&converts);
        index = converts ? converted : -1;
    } else {
        // A value that matches no item's user data gives -1, which clears the selection.
        index = findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    {
        // Without the block, setCurrentIndex would run _currentIndexChangedSlot and write the
        // device's own value back to it. The inner scope ends the block before valueShownChanged
        // is emitted, which would otherwise be lost too.
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
    }
    if (m_receiveIndexNotUserData)
        emit valueShownChanged(QVariant(index));
    else
        emit valueShownChanged(index >= 0 ? itemData(index, Qt::UserRole) : QVariant());
}

void MelixComboBox::parameterStateChanged(MelixObjectParameterStates::State state)
{
    performActionsForState(int(state));
}

void MelixComboBox::resetInitialState()
{
    setValueShown(m_initialValue);
}

void MelixComboBox::setCurrentAsInitialState()
{
    // Stored in the form setValueShown expects, because resetInitialState passes it there: the
    // index 2 in index mode, otherwise the user data of item 2.
    m_initialValue = m_receiveIndexNotUserData ? QVariant(currentIndex()) : currentData(Qt::UserRole);
}

void MelixComboBox::showEvent(QShowEvent *event)
{
    QComboBox::showEvent(event);
    emit activateMelixObject();
}

void MelixComboBox::hideEvent(QHideEvent *event)
{
    QComboBox::hideEvent(event);
    emit deactivateMelixObject();
}

void MelixComboBox::_currentIndexChangedSlot(int index)
{
    // The delay starts before the checks below, so it also runs for a change that sends nothing.
    m_delayer.userChanged();
    m_delayTimer.start();
    // No item selected (the items were cleared): there is nothing to write.
    if (index < 0)
        return;
    QVariant value;
    if (m_sendIndexNotUserData) {
        value = QVariant(index);
    } else {
        value = itemData(index, Qt::UserRole);
        // An item without user data has nothing to send in this mode.
        if (!value.isValid())
            return;
    }
    emit valueChanged(value);
    emit valueShownChanged(value);
}

void MelixComboBox::_delayerTimerFired()
{
    QVariant show;
    if (m_delayer.expired(&show))
        setValueShown(show);
}
