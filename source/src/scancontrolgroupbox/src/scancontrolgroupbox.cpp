/*
 * Turns the plain form into a working scan panel for one laser head. The constructor first lets
 * the form create its widgets, then puts the head's prefix on their relative parameter names,
 * fills the two lists and finally hands the amplitude and offset boxes to a unit switcher that
 * depends on the output list.
 */
#include "ScanControlGroupBox/scancontrolgroupbox.h"

#include "scancontrolgroupboxform.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <MelixMain/stylesheet.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/pushlabel.h>
#include <WindowComponents/spinboxunitswitcher.h>
#include <WindowComponents/spinboxunitswitchersettings.h>

ScanControlGroupBox::ScanControlGroupBox(const LaserModel &laser,
                                         const QList<ChannelEntry> &outputChannels,
                                         const QList<ScanShapeEntry> &scanShapes, QWidget *parent)
    : QGroupBox(parent)
    , m_form(std::make_unique<Ui::ScanControlGroupBox>())
{
    Ui::ScanControlGroupBox &form = *m_form;
    form.setupUi(this);

    setTitle(tr("SC - Master"));
    setToolTip(tr("Master Scan Control"));

    connect(form._ExtenderPushLabel, &PushLabel::toggled, form.widgetScExtender,
            &QWidget::setVisible);
    // The connection acts only on later toggles, so the starting state is set by hand.
    form.widgetScExtender->hide();

    melix::setStyleSheetRole(form.widgetScExtender, melix::StyleSheetRole::TransparentWidget);
    melix::setStyleSheetRole(this, melix::StyleSheetRole::GroupBoxNoTopPadding);

    // Needs the widgets from setupUi, and comes before the switcher settings read the output box's
    // name.
    prefixConnectionSpecificationNames(this, laser.prefix());

    for (const ChannelEntry &output : outputChannels)
        form._tComboBox_ScanOutput->addItem(output.name, output.value);
    for (const ScanShapeEntry &shape : scanShapes)
        form._tComboBox_ScanShape->addItem(shape.name, shape.value);

    auto *settings = new SpinBoxUnitSwitcherSettings();
    settings->setChannelParameter(form._tComboBox_ScanOutput->nexalObjectName());
    QList<SpinBoxUnitSwitcherSettings::UnitEntry> units;
    // Keyed by the same value that the list items carry as user data, so a selected output can be
    // matched to its unit.
    for (const ChannelEntry &output : outputChannels)
        units << SpinBoxUnitSwitcherSettings::UnitEntry(output.value, output.unit);
    settings->setUnits(units);
    settings->spinBoxes << form._tDSpinBox_ScanAmplitude << form._tDSpinBox_ScanOffset;
    settings->unitSuffixes.insert(form._tDSpinBox_ScanAmplitude, QStringLiteral(" pp"));
    // For an output measured in K the offset reads °C, while the amplitude has no such entry and
    // keeps K.
    settings->unitOverrides.insert(qMakePair(static_cast<QWidget *>(form._tDSpinBox_ScanOffset),
                                             QStringLiteral("K")),
                                   QStringLiteral("°C"));
    new SpinBoxUnitSwitcher(settings, this);
}

// Defined here because unique_ptr needs the complete form class to delete it.
ScanControlGroupBox::~ScanControlGroupBox() = default;
