/*
 * Builds the widgets of the PFD panel: four group boxes from top to bottom, holding rows with a
 * caption at the left and a field at the right. Small helpers make a field with its object name,
 * device name and width and put it into a row. containedRow also wraps the row in a container,
 * which lets PfdGroupBox show or hide caption and field together. Device names are relative and
 * start with a colon, because the panel puts the board's name in front once setupUi is done.
 */
#include "pfdgroupboxform.h"

#include <MelixWidgets/melixbistateled.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixspinbox.h>
#include <MelixWidgets/melixtransparentwidget.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

namespace {

// One width for all fields made by field() keeps them in a straight column at the right edge.
const int fieldWidth = 150;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Works for any widget type with a constructor that takes a parent, because the device name is set
// as a property by name and needs no common setter. A null parameter leaves the property unset.
template <typename W>
W *field(QWidget *parent, const char *objectName, const char *parameter)
{
    auto *widget = new W(parent);
    widget->setObjectName(text(objectName));
    if (parameter)
        widget->setProperty("ParameterName", text(parameter));
    widget->setFixedWidth(fieldWidth);
    return widget;
}

MelixDoubleSpinBox *realField(QWidget *parent, const char *objectName, const char *parameter, int decimals,
                              const char *suffix)
{
    auto *box = field<MelixDoubleSpinBox>(parent, objectName, parameter);
    box->setDecimals(decimals);
    box->setSuffix(text(suffix));
    return box;
}

// The entries get a text but no user data. For the reference path and the mode they last only
// until PfdGroupBox refills the list with values attached.
MelixComboBox *listField(QWidget *parent, const char *objectName, const char *parameter,
                         std::initializer_list<const char *> items)
{
    auto *box = field<MelixComboBox>(parent, objectName, parameter);
    for (const char *item : items)
        box->addItem(text(item));
    return box;
}

QGroupBox *group(QWidget *parent, const char *objectName, const char *title)
{
    auto *box = new QGroupBox(text(title), parent);
    box->setObjectName(text(objectName));
    // Constructed with the box as parent, the layout installs itself there and belongs to it; rows
    // are later added through box->layout().
    new QVBoxLayout(box);
    return box;
}

// The label, a spacer and the widget, in the layout.
void addRow(QLayout *rows, QWidget *parent, const char *caption, QWidget *widget)
{
    auto *row = new QHBoxLayout();
    row->addWidget(new QLabel(text(caption), parent));
    // The expanding spacer takes up the free width and so pushes the field to the right edge.
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(widget);
    // QLayout itself has no addLayout, hence the cast to the box layout that the groups and the
    // row containers use.
    if (auto *box = qobject_cast<QBoxLayout *>(rows))
        box->addLayout(row);
}

// A row in a container of its own, appended to the group box; the widget is
// made by make with the container as parent.
template <typename Make>
auto containedRow(QGroupBox *box, MelixTransparentWidget **entry, const char *entryName, const char *caption,
                  Make make)
{
    *entry = new MelixTransparentWidget(box);
    (*entry)->setObjectName(text(entryName));
    auto *rows = new QVBoxLayout(*entry);
    // Without margins the container adds no inset of its own, so its row lines up like one added
    // straight to the group.
    rows->setContentsMargins(0, 0, 0, 0);
    // The container has to exist before make runs, since the widget is created as its child. The
    // return type follows from make, so the caller can assign the result to a member of the exact
    // widget type.
    auto *widget = make(*entry);
    addRow(rows, *entry, caption, widget);
    box->layout()->addWidget(*entry);
    return widget;
}

} // namespace

void PfdGroupBox::setupUi(QGroupBox *box)
{
    // A name given by the caller is kept.
    if (box->objectName().isEmpty())
        box->setObjectName(QStringLiteral("PfdGroupBox"));
    // The group box itself is bound to the serial number, which the panel shows between the two
    // parts of its title.
    box->setProperty("ParameterName", QStringLiteral(":serial-number"));
    auto *boxes = new QVBoxLayout(box);

    // Input Configuration.
    _InputGroupBox = group(box, "_InputGroupBox", "Input Configuration");
    {
        QWidget *w = _InputGroupBox;
        QLayout *rows = _InputGroupBox->layout();
        // The order of the entries must match the RfPath values in PfdGroupBox: LF is 0, LF-TF is
        // 1 and HF is 2.
        pfd_rf_path = listField(w, "pfd_rf_path", ":rf-path", {"LF", "LF-TF", "HF"});
        addRow(rows, w, "RF Path", pfd_rf_path);
        pfd_reference_path = listField(w, "pfd_reference_path", ":reference-path", {"Internal", "External"});
        addRow(rows, w, "Reference Path", pfd_reference_path);
        // The clock source is taken from the detection of an external clock, and the entries stand
        // in the order of false and true.
        melix_combobox_5 = listField(w, "melix_combobox_5", ":external-clock-detected", {"Internal", "External"});
        addRow(rows, w, "Clock Source", melix_combobox_5);
        // Bound by the panel to its blinking lock lamp.
        melix_bistate_led = new MelixBistateLED(w);
        melix_bistate_led->setObjectName(QStringLiteral("melix_bistate_led"));
        melix_bistate_led->setTrueStyle(MelixLED::GreenOn);
        melix_bistate_led->setFalseStyle(MelixLED::GreenOff);
        addRow(rows, w, "10 MHz Locked", melix_bistate_led);
    }
    boxes->addWidget(_InputGroupBox);

    // LF Path.
    _LFGroupBox = group(box, "_LFGroupBox", "LF Path");
    {
        // The lambda receives the new container and not the group box as parent, so the button is
        // hidden along with its row.
        pfd_automatic_gain = containedRow(_LFGroupBox, &pfd_automatic_gain_entry, "pfd_automatic_gain_entry",
                                          "Automatic Gain", [](QWidget *parent) {
                                              auto *button = field<MelixLedToggleButton>(parent, "pfd_automatic_gain",
                                                                                         ":lf:agc:enabled");
                                              button->setProperty("labelText", QStringLiteral("Enable"));
                                              button->setProperty("AutoCreateLed", true);
                                              // The lamp is given the same parameter as the button
                                              // it belongs to.
                                              button->setProperty("AutoLedParameterName",
                                                                  QStringLiteral(":lf:agc:enabled"));
                                              return button;
                                          });
        // This row has its own container because PfdGroupBox hides it while the automatic gain is
        // on.
        pfd_manual_gain = containedRow(_LFGroupBox, &pfd_manual_gain_entry, "pfd_manual_gain_entry", "Manual Gain",
                                       [](QWidget *parent) {
                                           return realField(parent, "pfd_manual_gain", ":lf:input-gain", 1, " dB");
                                       });
        pfd_rf_level = containedRow(_LFGroupBox, &pfd_rf_level_entry, "pfd_rf_level_entry", "Phase Detector Level",
                                    [](QWidget *parent) {
                                        return realField(parent, "pfd_rf_level", ":lf:signal-level", 1, " dBm");
                                    });
        pfd_rf_divider = containedRow(_LFGroupBox, &pfd_rf_divider_entry, "pfd_rf_divider_entry", "RF Divider",
                                      [](QWidget *parent) {
                                          return field<MelixSpinBox>(parent, "pfd_rf_divider", ":lf:n-divider");
                                      });
        pfd_ref_divider = containedRow(_LFGroupBox, &pfd_ref_divider_entry, "pfd_ref_divider_entry", "Ref Divider",
                                       [](QWidget *parent) {
                                           return field<MelixSpinBox>(parent, "pfd_ref_divider", ":lf:r-divider");
                                       });
    }
    boxes->addWidget(_LFGroupBox);

    // HF Path.
    _HFGroupBox = group(box, "_HFGroupBox", "HF Path");
    {
        pfd_frequency_divider = containedRow(_HFGroupBox, &pfd_frequency_divider_entry, "pfd_frequency_divider_entry",
                                             "High Frequency Divider", [](QWidget *parent) {
                                                 return field<MelixCheckBox>(parent, "pfd_frequency_divider",
                                                                             ":hf:rfdiv2-enabled");
                                             });
        // The HF path has dividers of its own below :hf:, apart from the pair with the same
        // captions below :lf:. The suffix 2 keeps the object names distinct.
        pfd_rf_divider_2 = containedRow(_HFGroupBox, &pfd_rf_divider_entry_2, "pfd_rf_divider_entry_2", "RF Divider",
                                        [](QWidget *parent) {
                                            return field<MelixSpinBox>(parent, "pfd_rf_divider_2", ":hf:n-divider");
                                        });
        pfd_ref_divider_2 = containedRow(_HFGroupBox, &pfd_ref_divider_entry_2, "pfd_ref_divider_entry_2",
                                         "Ref Divider", [](QWidget *parent) {
                                             return field<MelixSpinBox>(parent, "pfd_ref_divider_2", ":hf:r-divider");
                                         });
    }
    boxes->addWidget(_HFGroupBox);

    // Frequency Plan.
    _FPGroupBox = group(box, "_FPGroupBox", "Frequency Plan");
    {
        pfd_mode = containedRow(_FPGroupBox, &pfd_mode_entry, "pfd_mode_entry", "Mode", [](QWidget *parent) {
            MelixComboBox *mode = listField(parent, "pfd_mode", ":frequency-plan:mode",
                                            {"140 MHz", "Adjustable", "Scan", "Scan-Ext", "Hop-Ext"});
            // The value exchanged must be the item's data and not its index: in the refilled list
            // Scan stands at index 1 but has the value 2.
            mode->setProperty("SendIndexNotUserData", false);
            mode->setProperty("ReceiveIndexNotUserData", false);
            mode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            return mode;
        });
        // Describes one row with a decimal field. The first two members point to the form's own
        // pointers, so that a single call fills in both the container and the field.
        struct RealRow
        {
            MelixTransparentWidget **entry;
            MelixDoubleSpinBox **box;
            const char *entryName;
            const char *caption;
            const char *objectName;
            const char *parameter;
            int decimals;
            const char *suffix;
        };
        // The inner lambda holds row by reference, which works because containedRow calls it
        // before returning and does not keep it.
        const auto realRow = [this](const RealRow &row) {
            *row.box = containedRow(_FPGroupBox, row.entry, row.entryName, row.caption, [&row](QWidget *parent) {
                return realField(parent, row.objectName, row.parameter, row.decimals, row.suffix);
            });
        };
        // Six decimals in MHz resolve a single hertz: 0.000001 MHz is 1 Hz. The hopping
        // frequencies and the feed forward offset use the same resolution.
        realRow({&pfd_center_frequency_entry1, &pfd_center_frequency1, "pfd_center_frequency_entry1",
                 "Center Frequency", "pfd_center_frequency1", ":frequency-plan:center-frequency", 6, " MHz"});
        // The scan frequency is a whole number of hertz and needs the integer spin box, so it
        // cannot go through realRow.
        pfd_scan_frequency = containedRow(_FPGroupBox, &pfd_scan_frequency_entry, "pfd_scan_frequency_entry",
                                          "Scan Frequency", [](QWidget *parent) {
                                              auto *box = field<MelixSpinBox>(parent, "pfd_scan_frequency",
                                                                              ":frequency-plan:scan:frequency");
                                              box->setSuffix(QStringLiteral(" Hz"));
                                              return box;
                                          });
        // PfdGroupBox shows the slope in the Scan External mode only, but the amplitude below it
        // in both scan modes, hence a container for each.
        realRow({&pfd_frequency_slope_entry, &pfd_frequency_slope, "pfd_frequency_slope_entry", "Frequency Slope",
                 "pfd_frequency_slope", ":frequency-plan:scan:ramp-rate", 1, " MHz/s"});
        realRow({&pfd_frequency_amplitude_entry, &pfd_frequency_amplitude, "pfd_frequency_amplitude_entry",
                 "Frequency Amplitude", "pfd_frequency_amplitude", ":frequency-plan:scan:amplitude", 1, " MHz pp"});
        // This row and the five after it belong to the Hopping External mode and are shown or
        // hidden together by mode_changed.
        realRow({&pfd_frequency1_entry, &pfd_frequency1, "pfd_frequency1_entry", "Frequency 1", "pfd_frequency1",
                 ":frequency-plan:hopping:frequency1", 6, " MHz"});
        realRow({&pfd_frequency2_entry, &pfd_frequency2, "pfd_frequency2_entry", "Frequency 2", "pfd_frequency2",
                 ":frequency-plan:hopping:frequency2", 6, " MHz"});
        realRow({&pfd_frequency3_entry, &pfd_frequency3, "pfd_frequency3_entry", "Frequency 3", "pfd_frequency3",
                 ":frequency-plan:hopping:frequency3", 6, " MHz"});
        realRow({&pfd_frequency4_entry, &pfd_frequency4, "pfd_frequency4_entry", "Frequency 4", "pfd_frequency4",
                 ":frequency-plan:hopping:frequency4", 6, " MHz"});
        realRow({&pfd_feed_forward_offset_entry, &pfd_feed_forward_offset, "pfd_feed_forward_offset_entry",
                 "Feed Forward Offset", "pfd_feed_forward_offset", ":frequency-plan:hopping:feed-forward-offset", 6,
                 " MHz"});
        // Five decimals resolve 0.00001 V/MHz, which is 10 microvolts per megahertz.
        realRow({&pfd_feed_forward_factor_entry, &pfd_feed_forward_factor, "pfd_feed_forward_factor_entry",
                 "Feed Forward Factor", "pfd_feed_forward_factor", ":frequency-plan:hopping:feed-forward-factor", 5,
                 " V/MHz"});
    }
    // Nothing is hidden in setupUi; which groups and rows stay visible is decided by the slots of
    // PfdGroupBox once values are shown.
    boxes->addWidget(_FPGroupBox);
}

} // namespace Ui
