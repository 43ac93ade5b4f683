/*
 * Builds a board's panel and moves its laser section between heads. The constructor creates the
 * form, binds the board's names, fills the corner-frequency lists and sets up four selection
 * watches; their slots all end in selectionChanged, which compares the reported board with m_unit
 * and links or unlinks. m_linkedLaser holds the state between signals, with 0 for no head, so
 * heads are numbered from 1. Linking detaches the section, renames its widgets and integrates it
 * again.
 */
#include "Zorf/zorfgroupbox.h"

#include "Zorf/linkedlaserribbon.h"
#include "Zorf/replacelaserprefix.h"
#include "Zorf/watchzorfselection.h"
#include "zorfgroupboxform.h"

#include <DeviceControlBuilder/bindconnectionspecsexcept.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixtristateled.h>

#include <QGroupBox>

namespace {

// The corner frequencies of the loop stages in the board's order; the
// controller numbers them from 1.
const char *const i1Frequencies[] = {"1.5 kHz", "3.0 kHz", "7.0 kHz", "15 kHz",  "31 kHz",
                                     "70 kHz",  "130 kHz", "290 kHz", "620 kHz", "7.0 MHz"};
const char *const i2Frequencies[] = {"25 Hz",   "50 Hz",   "100 Hz",  "220 Hz", "470 Hz",
                                     "1.0 kHz", "2.2 kHz", "5.0 kHz", "10 kHz"};
const char *const i3Frequencies[] = {"0.6 Hz", "1.8 Hz", "6.0 Hz", "18 Hz", "60 Hz", "180 Hz", "600 Hz"};
const char *const d1Frequencies[] = {"10 kHz",  "20 kHz",  "40 kHz",  "90 kHz",  "190 kHz",
                                     "400 kHz", "760 kHz", "1.5 MHz", "3.5 MHz", "7.2 MHz"};
const char *const d2Frequencies[] = {"10 kHz",  "20 kHz",  "45 kHz",  "100 kHz", "200 kHz",
                                     "420 kHz", "700 kHz", "1.2 MHz", "3.5 MHz", "6.0 MHz"};

template <std::size_t N>
void fillCornerFrequencies(MelixComboBox *box, const char *const (&items)[N])
{
    // The number goes in as the item's user data, which the form's boxes exchange in place of the
    // index: in the I3 list "0.6 Hz" is 1 and "600 Hz" is 7, although their indexes are 0 and 6.
    int number = 1;
    for (const char *item : items)
        box->addItem(QString::fromLatin1(item), number++);
}

} // namespace

ZorfGroupBox::ZorfGroupBox(int unit, QWidget *parent)
    : MelixGroupBox(parent)
    , m_form(std::make_unique<Ui::ZorfGroupBox>())
    , m_unit(unit)
{
    Ui::ZorfGroupBox &ui = *m_form;
    ui.setupUi(this);

    setTitelBeforeValue(QStringLiteral("Zorf %1 (S/N: ").arg(unit));
    setTitleAfterValue(QStringLiteral(")"));

    // The board's names get the board's path; the linked-laser section follows
    // the laser head instead.
    const QList<QObject *> linkedLaserObjects = ui.groupBoxLinkedLaser->findChildren<QObject *>();
    const QString board = QStringLiteral("zorf%1").arg(unit);
    bindConnectionSpecsExcept(this, board, linkedLaserObjects);

    melix::setStyleSheetRole(ui._MainGroupBox, melix::StyleSheetRole::GroupBoxNoTopPadding);
    melix::setStyleSheetRole(ui._UnlimGroupBox, melix::StyleSheetRole::GroupBoxNoTopPadding);

    // Green while hold is on; yellow while it is off and the board still holds.
    auto *holdLed = new MelixTristateLED();
    // The names are written out with the board's path because this LED is created after the
    // binding pass above and would otherwise stay relative.
    holdLed->setNexalObjectName(board + QStringLiteral(":unlim:hold"));
    holdLed->setNexalObjectName2(board + QStringLiteral(":unlim:hold-state"));
    holdLed->setStyle1(MelixLED::GreenOn);
    holdLed->setStyle2(MelixLED::YellowOn);
    holdLed->setStyleElse(MelixLED::GreenOff);
    ui.unlimHoldButton->setLed(holdLed);

    fillCornerFrequencies(ui.i1ComboBox, i1Frequencies);
    fillCornerFrequencies(ui.i2ComboBox, i2Frequencies);
    fillCornerFrequencies(ui.i3ComboBox, i3Frequencies);
    fillCornerFrequencies(ui.d1ComboBox, d1Frequencies);
    fillCornerFrequencies(ui.d2ComboBox, d2Frequencies);

    watchZorfSelection(1, this, SLOT(zorfSelectionChangedLaser1(int)));
    watchZorfSelection(2, this, SLOT(zorfSelectionChangedLaser2(int)));
    watchZorfSelection(3, this, SLOT(zorfSelectionChangedLaser3(int)));
    watchZorfSelection(4, this, SLOT(zorfSelectionChangedLaser4(int)));

    // Gives the section full names, such as "laser1:scan:offset", before a head is linked;
    // linkLaser later swaps the part before the colon.
    prefixConnectionSpecificationNames(ui.groupBoxLinkedLaser, QStringLiteral("laser1"));
    ui.groupBoxLinkedLaser->hide();

    setUpLinkedLaserRibbon(ui.color_ribbon);
}

// Defaulted here, where the form type is complete, because the unique_ptr has to delete it.
ZorfGroupBox::~ZorfGroupBox() = default;

void ZorfGroupBox::zorfSelectionChangedLaser1(int selection)
{
    selectionChanged(1, selection);
}

void ZorfGroupBox::zorfSelectionChangedLaser2(int selection)
{
    selectionChanged(2, selection);
}

void ZorfGroupBox::zorfSelectionChangedLaser3(int selection)
{
    selectionChanged(3, selection);
}

void ZorfGroupBox::zorfSelectionChangedLaser4(int selection)
{
    selectionChanged(4, selection);
}

void ZorfGroupBox::selectionChanged(int laser, int selection)
{
    // With unit 2 and no link, head 3 reporting 2 is linked. Head 1 reporting 2 afterwards matches
    // neither branch and changes nothing, and head 3 reporting 0 then clears the link and hides
    // the section.
    if (m_linkedLaser == 0 && selection == m_unit) {
        linkLaser(laser);
    } else if (m_linkedLaser == laser && selection != m_unit) {
        m_linkedLaser = 0;
        m_form->groupBoxLinkedLaser->hide();
    }
}

void ZorfGroupBox::linkLaser(int laser)
{
    Ui::ZorfGroupBox &ui = *m_form;
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    // Set before the calls below, so a selection signal arriving during them finds the panel
    // already linked.
    m_linkedLaser = laser;

    // The widgets must be off the device while their names change; they are integrated again only
    // once all four are renamed.
    melix::detachMelixObjects(ui.groupBoxLinkedLaser, pool);
    ui.groupBoxLinkedLaser->setTitle(QStringLiteral("Linked Laser - Laser %1").arg(laser));
    showLinkedLaserColor(ui.color_ribbon, laser);

    const QString prefix = QStringLiteral("laser%1").arg(laser);
    replaceLaserPrefix(ui.ccSetCurrentSpinBox, prefix);
    replaceLaserPrefix(ui.scanAmplitudeSpinBox, prefix);
    replaceLaserPrefix(ui.scanOffsetSpinBox, prefix);
    replaceLaserPrefix(ui.scanEnableButton, prefix);

    melix::integrateMelixObjects(ui.groupBoxLinkedLaser, pool);
    ui.groupBoxLinkedLaser->show();
}
