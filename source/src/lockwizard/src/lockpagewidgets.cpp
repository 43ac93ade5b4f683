/*
 * Builds the small widgets and message boxes that several wizard pages have in common. The widget
 * helpers only create and configure: the parameter a box belongs to is stored as the dynamic
 * property "ParameterName", and nothing here reads or writes its value. The unit switcher ties
 * spin boxes to the channel parameter of the page's laser. The message helpers block in a nested
 * event loop until the user answers, during which the page itself may be deleted.
 */
#include "lockpagewidgets.h"

#include "LockWizard/lockwizardpage.h"

#include <DeviceControlBuilder/channellists.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <WindowComponents/spinboxunitswitcher.h>
#include <WindowComponents/spinboxunitswitchersettings.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

namespace lockpagewidgets {

QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Each width is paired with an apply flag, so a change to one of the widths needs its flag left
// on.
LabeledRowOptions rowOptions()
{
    LabeledRowOptions options;
    options.labelMinimumWidth = 130;
    options.widgetMinimumWidth = 150;
    options.widgetMaximumWidth = 150;
    options.applyLabelMinimumWidth = true;
    options.applyWidgetMinimumWidth = true;
    options.applyWidgetMaximumWidth = true;
    options.addStretch = true;
    return options;
}

QLabel *finishHintLabel(QWidget *parent)
{
    QLabel *label = wrappedLabel(
        QStringLiteral("<html><head/><body><p align=\"justify\">Otherwise you may select the \"Finish\" button to "
                       "keep the current configuration. </p></body></html>"),
        parent);
    label->setObjectName(QStringLiteral("finishHintLabel"));
    return label;
}

MelixDoubleSpinBox *spinBox(QWidget *parent, const QString &objectName, const QString &parameter, int decimals,
                            const QString &suffix)
{
    auto *box = new MelixDoubleSpinBox(parent, false, decimals);
    box->setObjectName(objectName);
    box->setProperty("ParameterName", parameter);
    if (!suffix.isEmpty())
        box->setSuffix(suffix);
    return box;
}

QHBoxLayout *pidGainGrid(QWidget *parent, QWidget *gain, QWidget *p, QWidget *i, QWidget *d)
{
    auto *grid = new QGridLayout();
    grid->addWidget(new QLabel(QStringLiteral("Gain"), parent), 0, 0);
    grid->addWidget(gain, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("P"), parent), 0, 2);
    grid->addWidget(p, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("I"), parent), 1, 0);
    grid->addWidget(i, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("D"), parent), 1, 2);
    grid->addWidget(d, 1, 3);
    auto *row = new QHBoxLayout();
    row->addLayout(grid);
    row->addStretch(1);
    return row;
}

MelixCheckBox *checkBox(QWidget *parent, const QString &objectName, const QString &parameter,
                        const QString &caption)
{
    auto *box = new MelixCheckBox(parent);
    box->setObjectName(objectName);
    box->setProperty("ParameterName", parameter);
    // Without a caption the property stays unset, rather than being set to an empty text.
    if (!caption.isEmpty())
        box->setProperty("labelText", caption);
    return box;
}

// The page must have a session, as its laser model supplies both the parameter prefix and the list
// of output channels. Each pair holds a spin box and the text that goes after the unit.
void createUnitSwitcher(LockWizardPage *page, QObject *parent, const QString &relativeChannelName,
                        const QList<QPair<QWidget *, QString>> &spinBoxes)
{
    const LaserModel laser = page->session()->laserModel();
    auto *settings = new SpinBoxUnitSwitcherSettings();
    settings->setChannelParameter(laser.prefix() + relativeChannelName);
    QList<SpinBoxUnitSwitcherSettings::UnitEntry> units;
    // One entry per output channel links the channel's integer value to its unit, so a new channel
    // in the laser's list needs no change here.
    for (const ChannelEntry &channel : lockOutputChannels(laser))
        units << SpinBoxUnitSwitcherSettings::UnitEntry(channel.value, channel.unit);
    settings->setUnits(units);
    for (const QPair<QWidget *, QString> &box : spinBoxes) {
        settings->spinBoxes << box.first;
        settings->unitSuffixes.insert(box.first, box.second);
    }
    new SpinBoxUnitSwitcher(settings, parent);
}

// The three-argument arg() replaces its markers in a single pass, so a "%1" inside the
// controller's text stays as it is. Code 5 with the text "denied" gives "ErrorNr.: 5 - ErrorMsg.:
// denied".
QString requestErrorText(const melix::NexalRequestError &error)
{
    return QStringLiteral("%1Nr.: %2 - %1Msg.: %3")
        .arg(QStringLiteral("Error"), QString::number(error.code()), error.text());
}

int execPageBox(QWidget *page, QMessageBox::Icon icon, const QString &title, const QString &text,
                QMessageBox::StandardButtons buttons, const QString &informativeText, bool plainText)
{
    // The box is a child of the page, so deleting the page during exec() deletes the box too and
    // clears this pointer. A plain pointer would dangle after exec().
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, buttons, page);
    if (!informativeText.isEmpty())
        box->setInformativeText(informativeText);
    if (plainText)
        box->setTextFormat(Qt::PlainText);
    const int answer = box->exec();
    if (!box)
        return QMessageBox::NoButton;
    // Without this each answered box would stay in memory as a child of the page until the page
    // goes.
    delete box.data();
    return answer;
}

// Returns only when the box has closed. The answer is discarded, so a caller is not told whether
// the page was deleted meanwhile and must guard its own access to it.
void showReadErrorBox(QWidget *page, const QString &what, const melix::NexalRequestError &error)
{
    // The error text comes from the controller: never rich text.
    execPageBox(page, QMessageBox::Critical, QStringLiteral("Error"),
                QStringLiteral("The %1 returned an error (%2), please try again.").arg(what, requestErrorText(error)),
                QMessageBox::Ok, QString(), true);
}

} // namespace lockpagewidgets
