/*
 * Builds the operating panel of a scope with three channels: an overall enable button, one box per
 * channel with input choice and enable button, and a timescale box. No values are read or written
 * here; each control is only given the path of its parameter under "cbc:board:scope:".
 * createContentWidget assembles the panel, calling createChannelBox for the channels, and both use
 * createEnableRow for their buttons.
 */
#include "SignalDisplay/cbcscopecockpit.h"

#include <MelixMain/stylesheet.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const int inputMaximumWidth = 140;

// Each call makes a new item because the layout it is added to takes ownership; one item must not
// be shared between layouts.
QSpacerItem *expandingSpacer()
{
    return new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Items of a channel's input: text and the value the controller takes.
const std::pair<const char *, int> inputItems[] = {
    {"Error Signal", 0}, {"Mod-PD AC", 1}, {"Mod-PD DC", 4}, {"Pol-PD1", 2}, {"Pol-PD2", 3}};

} // namespace

CbcScopeCockpit::CbcScopeCockpit(QWidget *parent)
    : Cockpit(parent)
{
}

CbcScopeCockpit::~CbcScopeCockpit() = default;

// The row is returned without a parent, and both callers put it into their own box.
QWidget *CbcScopeCockpit::createEnableRow(const QString &parameter)
{
    auto *row = new QWidget;
    melix::setStyleSheetRole(row, QStringLiteral("TransparentWidget"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addItem(expandingSpacer());
    auto *button = new MelixLedToggleButton(row);
    button->setText(QStringLiteral("Enabled"));
    button->setNexalObjectName(parameter);
    button->setAutoCreateLed(true);
    // The LED follows the same parameter the button switches, so it can show the state held there
    // rather than just the click.
    button->setAutoLedParameterName(parameter);
    layout->addWidget(button);
    return row;
}

QGroupBox *CbcScopeCockpit::createChannelBox(int channel)
{
    // Channel 2, for example, gets the paths "cbc:board:scope:channel2:input" and
    // "cbc:board:scope:channel2:enabled".
    const QString prefix = QStringLiteral("cbc:board:scope:channel%1:").arg(channel);
    auto *box = new QGroupBox(QStringLiteral("Channel %1").arg(channel));
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 6, 6, 0);
    boxLayout->setSpacing(4);

    auto *inputRow = new QWidget(box);
    melix::setStyleSheetRole(inputRow, QStringLiteral("TransparentWidget"));
    auto *inputLayout = new QHBoxLayout(inputRow);
    inputLayout->setContentsMargins(6, 0, 0, 0);
    inputLayout->setSpacing(2);
    inputLayout->addWidget(new QLabel(QStringLiteral("Input"), inputRow));
    inputLayout->addItem(expandingSpacer());
    auto *input = new MelixComboBox(inputRow);
    input->setObjectName(QStringLiteral("channel%1Input").arg(channel));
    input->setMaximumWidth(inputMaximumWidth);
    // Values instead of positions are exchanged in both directions, because the two differ:
    // "Mod-PD DC" is at index 2 but has value 4, and "Pol-PD1" is at index 3 but has value 2.
    // Reordering the items is harmless as long as each text keeps its value.
    input->setSendIndexNotUserData(false);
    input->setReceiveIndexNotUserData(false);
    {
        // Adding the first item to an empty combo box makes it current and emits a change signal.
        // The blocker keeps that from looking like a choice by the user, and its scope ends before
        // the parameter path is set.
        const QSignalBlocker blocker(input);
        for (const auto &item : inputItems)
            input->addItem(QString::fromLatin1(item.first), item.second);
    }
    input->setNexalObjectName(prefix + QStringLiteral("input"));
    inputLayout->addWidget(input);
    boxLayout->addWidget(inputRow);

    QWidget *enableRow = createEnableRow(prefix + QStringLiteral("enabled"));
    enableRow->setParent(box);
    boxLayout->addWidget(enableRow);
    return box;
}

// The boxes are stacked from top to bottom in the order in which they are added here.
QWidget *CbcScopeCockpit::createContentWidget()
{
    auto *content = new QWidget(this);
    content->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 6, 0, 0);
    layout->setSpacing(2);

    auto *scopeBox = new QGroupBox(QStringLiteral("Scope Control"), content);
    scopeBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    scopeBox->setMinimumWidth(140);
    scopeBox->setMaximumWidth(360);
    auto *scopeLayout = new QVBoxLayout(scopeBox);
    scopeLayout->setContentsMargins(0, 6, 6, 0);
    QWidget *scopeRow = createEnableRow(QStringLiteral("cbc:board:scope:enabled"));
    scopeRow->setParent(scopeBox);
    scopeLayout->addWidget(scopeRow);
    layout->addWidget(scopeBox);

    // Channel numbers start at 1 and go directly into the parameter paths, so the range has to
    // match the channels the controller offers.
    for (int channel = 1; channel <= 3; ++channel) {
        QGroupBox *box = createChannelBox(channel);
        box->setParent(content);
        layout->addWidget(box);
    }

    auto *timescaleBox = new QGroupBox(QStringLiteral("Timescale"), content);
    timescaleBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *timescaleLayout = new QVBoxLayout(timescaleBox);
    auto *timescale = new MelixDoubleSpinBox(timescaleBox, false);
    timescale->setObjectName(QStringLiteral("timescale"));
    timescale->setNexalObjectName(QStringLiteral("cbc:board:scope:timescale"));
    timescale->setSuffix(QStringLiteral(" ms"));
    // The timescale is shown in whole milliseconds.
    timescale->setDecimals(0);
    timescale->setMaximumWidth(inputMaximumWidth);
    timescaleLayout->addWidget(timescale);
    layout->addWidget(timescaleBox);

    // Takes up the spare height, so the boxes stay together at the top.
    layout->addItem(expandingSpacer());
    layout->addItem(createVerticalSpacer());
    return content;
}
