/*
 * Creates the widgets of the scan panel, arranges them and gives them their texts. The outer form
 * layout holds the toggle, amplitude, offset and expander label in rows 0 to 3, and row 4 is a
 * container with a form layout of its own for output, frequency and shape. Two helpers make the
 * spin boxes and combo boxes and store a relative parameter name on each, which the owner of the
 * form must prefix afterwards. Connecting the expander to the container is also left to the owner.
 */
#include "scancontrolgroupboxform.h"

#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSpacerItem>

namespace Ui {

namespace {

// The form class is no QObject, so this stands in for QObject::tr with a fixed context;
// translations must be filed under that same context name.
QString tr(const char *text)
{
    return QCoreApplication::translate("ScanControlGroupBox", text);
}

// The parameter name begins with a colon and is incomplete until the laser's prefix is put in
// front. The suffix includes its own leading space, as in " Hz".
MelixDoubleSpinBox *spinBox(QWidget *parent, const char *objectName, const char *parameter,
                            int decimals, double minimum, double maximum, const QString &suffix)
{
    auto *box = new MelixDoubleSpinBox(parent, false, decimals, minimum, maximum);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setProperty("ParameterName", QString::fromLatin1(parameter));
    box->setSuffix(suffix);
    return box;
}

// With exchangeUserData set, both directions are switched from the list index to the item's user
// data, so the order of the items does not matter to the device. Otherwise the two properties keep
// the widget's defaults.
MelixComboBox *comboBox(QWidget *parent, const char *objectName, const char *parameter,
                        bool exchangeUserData)
{
    auto *box = new MelixComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setProperty("ParameterName", QString::fromLatin1(parameter));
    if (exchangeUserData) {
        box->setProperty("SendIndexNotUserData", false);
        box->setProperty("ReceiveIndexNotUserData", false);
    }
    box->setMinimumWidth(150);
    return box;
}

} // namespace

void ScanControlGroupBox::setupUi(QGroupBox *box)
{
    // A name the caller has already given is kept.
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("ScanControlGroupBox"));
    // Equal minimum and maximum fix the width at 330; a caller that wants another width has to
    // replace both, as setFixedWidth does.
    box->setMinimumWidth(330);
    box->setMaximumWidth(330);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    box->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    horizontalLayout = new QHBoxLayout(box);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // Starts from the layout's current margins so that only the top one changes.
    QMargins margins = horizontalLayout->contentsMargins();
    margins.setTop(4);
    horizontalLayout->setContentsMargins(margins);
    formLayout = new QFormLayout();
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    horizontalLayout->addLayout(formLayout);

    _tLedToggleButton_ScanEnabled = new MelixLedToggleButton(box);
    _tLedToggleButton_ScanEnabled->setObjectName(QStringLiteral("_tLedToggleButton_ScanEnabled"));
    _tLedToggleButton_ScanEnabled->setProperty("ParameterName", QStringLiteral(":scan:enabled"));
    _tLedToggleButton_ScanEnabled->setProperty("AutoCreateLed", true);
    // The LED is given the button's own parameter, so both follow the same value.
    _tLedToggleButton_ScanEnabled->setProperty("AutoLedParameterName", QStringLiteral(":scan:enabled"));
    _tLedToggleButton_ScanEnabled->setProperty("LedDistanceToPadding", 0u);
    auto *toggleRow = new QHBoxLayout();
    // The expanding spacer takes the free width and pushes the toggle to the right edge.
    toggleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    toggleRow->addWidget(_tLedToggleButton_ScanEnabled);
    formLayout->setLayout(0, QFormLayout::SpanningRole, toggleRow);

    label_ScanAmplitude = new QLabel(box);
    label_ScanAmplitude->setObjectName(QStringLiteral("label_ScanAmplitude"));
    // " Vpp" is only the starting suffix, since the unit switcher set up by the panel also manages
    // this box. The range is symmetric, so negative amplitudes can be entered.
    _tDSpinBox_ScanAmplitude = spinBox(box, "_tDSpinBox_ScanAmplitude", ":scan:amplitude", 6, -999,
                                       999, QStringLiteral(" Vpp"));
    _tDSpinBox_ScanAmplitude->setFixedWidth(150);
    formLayout->setWidget(1, QFormLayout::LabelRole, label_ScanAmplitude);
    formLayout->setWidget(1, QFormLayout::FieldRole, _tDSpinBox_ScanAmplitude);

    label_ScanOffset = new QLabel(box);
    label_ScanOffset->setObjectName(QStringLiteral("label_ScanOffset"));
    _tDSpinBox_ScanOffset = spinBox(box, "_tDSpinBox_ScanOffset", ":scan:offset", 6, -999, 999,
                                    QStringLiteral(" V"));
    _tDSpinBox_ScanOffset->setFixedWidth(150);
    formLayout->setWidget(2, QFormLayout::LabelRole, label_ScanOffset);
    formLayout->setWidget(2, QFormLayout::FieldRole, _tDSpinBox_ScanOffset);

    _ExtenderPushLabel = new PushLabel(box, true);
    _ExtenderPushLabel->setObjectName(QStringLiteral("_ExtenderPushLabel"));
    formLayout->setWidget(3, QFormLayout::SpanningRole, _ExtenderPushLabel);

    // One container for the three extra rows lets a single setVisible call show or hide them
    // together with their labels.
    widgetScExtender = new MelixTransparentWidget(box);
    widgetScExtender->setObjectName(QStringLiteral("widgetScExtender"));
    extenderLayout = new QFormLayout(widgetScExtender);
    extenderLayout->setObjectName(QStringLiteral("extenderLayout"));
    extenderLayout->setHorizontalSpacing(1);
    // Without margins of its own the container does not indent its rows against those above.
    extenderLayout->setContentsMargins(0, 0, 0, 0);
    extenderLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    formLayout->setWidget(4, QFormLayout::SpanningRole, widgetScExtender);

    // The parent is the container, not the box, as are those of the widgets below; otherwise they
    // would not disappear with it.
    label_ScanOutput = new QLabel(widgetScExtender);
    label_ScanOutput->setObjectName(QStringLiteral("label_ScanOutput"));
    _tComboBox_ScanOutput =
        comboBox(widgetScExtender, "_tComboBox_ScanOutput", ":scan:output-channel", true);
    extenderLayout->addRow(label_ScanOutput, _tComboBox_ScanOutput);

    label_ScanFrequency = new QLabel(widgetScExtender);
    label_ScanFrequency->setObjectName(QStringLiteral("label_ScanFrequency"));
    // Not among the boxes given to the unit switcher, so Hz stays whatever output is selected. The
    // range starts at 0, unlike the two boxes above.
    _tDSpinBox_ScanFrequency = spinBox(widgetScExtender, "_tDSpinBox_ScanFrequency",
                                       ":scan:frequency", 2, 0, 99999, QStringLiteral(" Hz"));
    // A minimum instead of a fixed width leaves the field free to grow with the layout.
    _tDSpinBox_ScanFrequency->setMinimumWidth(150);
    extenderLayout->addRow(label_ScanFrequency, _tDSpinBox_ScanFrequency);

    label_ScanShape = new QLabel(widgetScExtender);
    label_ScanShape->setObjectName(QStringLiteral("label_ScanShape"));
    _tComboBox_ScanShape =
        comboBox(widgetScExtender, "_tComboBox_ScanShape", ":scan:signal-type", false);
    extenderLayout->addRow(label_ScanShape, _tComboBox_ScanShape);

    // Texts are translated once, at this point, so a translator has to be installed before setupUi
    // runs.
    _tLedToggleButton_ScanEnabled->setText(tr("Enable"));
    label_ScanAmplitude->setText(tr("Scan Amplitude"));
    label_ScanOffset->setText(tr("Scan Offset"));
    label_ScanOutput->setText(tr("Scan Output"));
    label_ScanFrequency->setText(tr("Scan Frequency"));
    label_ScanShape->setText(tr("Scan Shape"));
}

} // namespace Ui
