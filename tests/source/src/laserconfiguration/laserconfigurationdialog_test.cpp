// The laser head configuration dialog against the scripted controller that
// serves the program's compiled-in description: sections and spacers by model,
// the form's rows, "Save", closing, binding on the first show, and the
// current-clip rows following the pushed values and the connection.

#include "melixtest/productdevice.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <LaserConfiguration/laserconfigurationdialog.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The text a user reads in a label, whatever its format.
QString shownText(const QLabel *label)
{
    // Plain text is returned as it stands, because setHtml would read any markup in it and
    // collapse its white space. Every other format goes through a QTextDocument, whose plain text
    // turns paragraph and line breaks into newlines.
    if (label->textFormat() == Qt::PlainText)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// The character format of a rich-text label's first character.
QTextCharFormat firstCharFormat(const QLabel *label)
{
    QTextDocument document;
    document.setHtml(label->text());
    // Walks the blocks and, inside each, the fragments, and skips those holding only white space.
    // A leading empty paragraph therefore does not supply the format.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().isValid() && !it.fragment().text().trimmed().isEmpty())
                return it.fragment().charFormat();
        }
    }
    // A label without visible text gives a default format with a point size of 0, so a caller
    // comparing sizes fails its check instead of crashing.
    return QTextCharFormat();
}

// The dialog's column top to bottom: each widget not hidden by name, each
// 10-pixel spacer as "|"; the last spacer, which takes the remaining height,
// is left out.
QString columnPicture(QDialog *dialog)
{
    // The layout is found by object name. Without it a readable marker is returned, so the
    // comparison in the test fails with that text.
    auto *column = dialog->findChild<QLayout *>(QStringLiteral("_MainLayout"));
    if (!column)
        return QStringLiteral("<no _MainLayout>");
    QStringList picture;
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem *item = column->itemAt(i);
        if (QWidget *widget = item->widget()) {
            // isHidden and not isVisible: callers take the picture before the dialog is shown,
            // when isVisible is false for every child. isHidden is true only for widgets that were
            // hidden explicitly.
            if (!widget->isHidden())
                picture << widget->objectName();
        } else if (QSpacerItem *spacer = item->spacerItem()) {
            // Only the vertical policy is looked at, not the height. A spacer merely shrunk to
            // zero would still be drawn as "|", so a gap disappears from the picture only when its
            // item has left the layout.
            if (!(spacer->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag))
                picture << QStringLiteral("|");
        }
    }
    return picture.join(QLatin1Char(' '));
}

// Adds to the product device what the dialog tests share: the binding service, a dialog factory,
// lookups by object name and a way to push controller values. Pool, peer, log and system come from
// the base fixture.
class LaserConfigurationDialogTest : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the handler is built on its pool.
        ProductDevice::SetUp();
        // The program registers its binding service at start; the dialog would
        // otherwise create one in the pool on its first show.
        handler = std::make_unique<melix::MelixObjectIntegrationHandler>(pool.get());
        pool->setIntegrationHandler(handler.get());
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the handler was given a raw pointer to the pool, so it is
        // destroyed before the base fixture is taken down.
        handler.reset();
        ProductDevice::TearDown();
    }

    // The default head is 2, which is why the expected paths start with "laser2:". The caller owns
    // the dialog. A dialog local to a test body is destroyed before TearDown runs, and a fixture
    // that keeps one must reset it itself.
    std::unique_ptr<LaserConfigurationDialog> makeDialog(const QString &options, int laser = 2,
                                                         bool withPool = true)
    {
        return std::make_unique<LaserConfigurationDialog>(LaserModel(options, 3, laser),
                                                          withPool ? pool.get() : nullptr);
    }

    // Searches the whole object tree under the dialog, hidden widgets included. The result is null
    // when the name is absent or belongs to an object of another type.
    template <typename T = QWidget>
    static T *child(QObject *dialog, const char *name)
    {
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }

    // Returns null unless the box holds exactly one button, so a test that asserts on the result
    // also checks that "Save" stands alone.
    static QPushButton *saveButton(QDialog *dialog)
    {
        auto *box = child<QDialogButtonBox>(dialog, "buttonBox");
        if (!box || box->buttons().size() != 1)
            return nullptr;
        return qobject_cast<QPushButton *>(box->buttons().first());
    }

    // The controller's value, pushed at once on the monitoring line.
    void push(const std::string &path, const std::string &literal)
    {
        // The push names only the path and sends what the peer holds, so the value has to be
        // stored first. Literals use the controller's notation, for example "25.125" or "#t".
        peer->setValue(path, literal);
        peer->push(path);
    }

    std::unique_ptr<melix::MelixObjectIntegrationHandler> handler;
};

// ---- sections and spacers ----------------------------------------------------------------------

struct SectionCase
{
    // One row of the model table. The name becomes part of the test's name, where googletest
    // accepts only letters, digits and underscores, hence "dl_ta" beside the option string
    // "DL-TA".
    const char *name;
    const char *options;
    const char *column;
};

// Found by googletest through argument-dependent lookup. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const SectionCase &c, std::ostream *os)
{
    *os << c.options;
}

class SectionsByModel : public LaserConfigurationDialogTest,
                        public ::testing::WithParamInterface<SectionCase>
{
};

TEST_P(SectionsByModel, ShowsTheModelsSectionsWithTheSpacersBetweenThem)
{
    // The dialog is built but not shown, so the sections and spacers must already be settled when
    // the constructor returns.
    auto dialog = makeDialog(QString::fromLatin1(GetParam().options));
    EXPECT_EQ(columnPicture(dialog.get()), QString::fromLatin1(GetParam().column));
    // The FHG cavity is never offered.
    EXPECT_TRUE(child(dialog.get(), "_FhgCavityConfigWidget")->isHidden());
    // An empty fatal log means that no lookup of a device object failed for this model.
    // MissingObjects covers the opposite case.
    EXPECT_TRUE(log.atLeast(melix::LogMessage::FatalError).isEmpty())
        << log.atLeast(melix::LogMessage::FatalError).join('\n').toStdString();
}

// The column strings are compared exactly, and adjacent literals are joined, so the space at the
// end of a fragment counts. The rows show that an FHG model also has the SHG section, that "shgtc"
// adds the SHG cavity, and that no spacer separates the amplifier from the fiber amplifier:
// "DL-TA-FA" gives one "|" for three sections.
INSTANTIATE_TEST_SUITE_P(
    Models, SectionsByModel,
    ::testing::Values(
        SectionCase{"dl_ta", "DL-TA", "labelHeader _MasterConfigWidget | _AmplifierConfigWidget"},
        SectionCase{"dfb", "DFB", "labelHeader _MasterConfigWidget"},
        SectionCase{"fa", "FA", "labelHeader _FiberAmplifierConfigWidget"},
        SectionCase{"dl_fa", "DL-FA", "labelHeader _MasterConfigWidget | _FiberAmplifierConfigWidget"},
        SectionCase{"dl_ta_fa", "DL-TA-FA",
                    "labelHeader _MasterConfigWidget | _AmplifierConfigWidget "
                    "_FiberAmplifierConfigWidget"},
        SectionCase{"shg_without_shgtc", "DL-TA-SHG",
                    "labelHeader _MasterConfigWidget | _AmplifierConfigWidget | _ShgConfigWidget"},
        SectionCase{"shg_with_shgtc", "DL-TA-SHG-shgtc",
                    "labelHeader _MasterConfigWidget | _AmplifierConfigWidget | _ShgConfigWidget | "
                    "_ShgCavityConfigWidget"},
        // Without an amplifier the spacers after the master and after the
        // fiber amplifier both go.
        SectionCase{"shg_with_shgtc_no_amplifier", "DL-SHG-shgtc",
                    "labelHeader _MasterConfigWidget _ShgConfigWidget | _ShgCavityConfigWidget"},
        SectionCase{"fhg", "DL-TA-FHG",
                    "labelHeader _MasterConfigWidget | _AmplifierConfigWidget | _ShgConfigWidget | "
                    "_FhgConfigWidget"},
        SectionCase{"fhg_with_shgtc", "DL-TA-FHG-shgtc",
                    "labelHeader _MasterConfigWidget | _AmplifierConfigWidget | _ShgConfigWidget | "
                    "_ShgCavityConfigWidget | _FhgConfigWidget"}),
    [](const ::testing::TestParamInfo<SectionCase> &info) { return std::string(info.param.name); });

// Without a pool nothing is looked up or hidden, and "Save" does nothing.
TEST_F(LaserConfigurationDialogTest, WithoutAPoolEverySectionStaysAndSaveDoesNothing)
{
    // The controller is connected although the dialog gets no pool. Otherwise the empty execution
    // list further down could simply mean that there was no line to send on.
    connectToPeer();
    auto dialog = makeDialog(QStringLiteral("DFB"), 2, false);
    EXPECT_EQ(columnPicture(dialog.get()),
              QStringLiteral("labelHeader _MasterConfigWidget | _AmplifierConfigWidget "
                             "_FiberAmplifierConfigWidget | _ShgConfigWidget | "
                             "_ShgCavityConfigWidget | _FhgConfigWidget | _FhgCavityConfigWidget"));

    QSignalSpy closed(dialog.get(), &LaserConfigurationDialog::closed);
    dialog->show();
    ASSERT_NE(saveButton(dialog.get()), nullptr);
    saveButton(dialog.get())->click();
    // An absence is being checked, so the command line has to settle first. Reading the executions
    // right after the click could miss a command still on its way.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(peer->executions().empty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(closed.count(), 0);

    // The clip rows still work through the process-wide pool.
    auto *clip = find(QStringLiteral("laser2:dl:cc:current-clip"));
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(subscribed("laser2:dl:cc:current-clip"));
}

// ---- the form --------------------------------------------------------------------------------

struct SpinBoxRow
{
    // The expected state of one spin box and its label. The parameter is the full path, head
    // included, so the table holds only for head 2.
    const char *spinBox;
    const char *label; // null: the row's label belongs to the other spin box of the row
    const char *labelText;
    const char *parameter;
    double minimum;
    double maximum;
    int decimals;
    const char *suffix;
};

TEST_F(LaserConfigurationDialogTest, FormRowsCarryTheirRangesDecimalsSuffixesAndHeadNames)
{
    // This model shows every section that can be shown. The FHG cavity stays hidden, yet its row
    // is in the table, because findChild also returns hidden widgets.
    auto dialog = makeDialog(QStringLiteral("DL-TA-FA-FHG-shgtc"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Laser Head Configuration"));

    const SpinBoxRow rows[] = {
        {"dl_current_clip_spinbox", "dl_current_clip_label", "Maximum Current (Imax)",
         "laser2:dl:cc:current-clip", 0, 99999, 5, " mA"},
        {"dl_current_clip_tuning_spinbox", nullptr, nullptr, "laser2:dl:cc:current-clip-tuning", 0,
         99999, 5, " mA"},
        {"dl_current_set_spinbox", "dl_current_set_label", "Set Current (Iset)",
         "laser2:dl:cc:current-set", 0, 99999, 5, " mA"},
        {"dl_voltage_clip_spinbox", "dl_voltage_clip_label", "Maximum Voltage (Umax)",
         "laser2:dl:cc:voltage-clip", 0, 999, 3, " V"},
        {"dl_temp_set_spinbox", "dl_temp_set_label", "Set Temperature (Tset)",
         "laser2:dl:tc:temp-set", -99, 99, 3, " °C"},
        {"amp_current_clip_spinbox", "amp_current_clip_label", "Maximum Current (Imax)",
         "laser2:amp:cc:current-clip", 0, 99999, 5, " mA"},
        {"amp_current_clip_tuning_spinbox", nullptr, nullptr, "laser2:amp:cc:current-clip-tuning",
         0, 99999, 5, " mA"},
        {"amp_current_set_spinbox", "amp_current_set_label", "Set Current (Iset)",
         "laser2:amp:cc:current-set", 0, 99999, 5, " mA"},
        {"amp_voltage_clip_spinbox", "amp_voltage_clip_label", "Maximum Voltage (Umax)",
         "laser2:amp:cc:voltage-clip", 0, 999, 3, " V"},
        {"amp_temp_set_spinbox", "amp_temp_set_label", "Set Temperature (Tset)",
         "laser2:amp:tc:temp-set", -99, 99, 3, " °C"},
        {"fa_current_clip_spinbox", "fa_current_clip_label", "Maximum Current (Imax)",
         "laser2:fiber-amp:cc:current-clip", 0, 99999, 5, " mA"},
        {"fa_current_set_spinbox", "fa_current_set_label", "Set Current (Iset)",
         "laser2:fiber-amp:cc:current-set", 0, 99999, 5, " mA"},
        {"shg_temp_set_spinbox", "shg_temp_set_label", "Set Temperature (Tset)",
         "laser2:nlo:shg:tc:temp-set", -99, 99, 3, " °C"},
        {"shg_cavity_temp_set_spinbox", "shg_cavity_temp_set_label", "Set Temperature (Tset)",
         "laser2:nlo:shg:cavity-tc:temp-set", -99, 99, 3, " °C"},
        {"fhg_temp_set_spinbox", "fhg_temp_set_label", "Set Temperature (Tset)",
         "laser2:nlo:fhg:tc:temp-set", -99, 99, 3, " °C"},
        {"fhg_cavity_temp_set_spinbox", "fhg_cavity_temp_set_label", "Set Temperature (Tset)",
         "laser2:nlo:fhg:cavity-tc:temp-set", -99, 99, 3, " °C"},
    };
    for (const SpinBoxRow &row : rows) {
        // Names the spin box in every failure message of this pass, as the checks are the same for
        // all rows.
        SCOPED_TRACE(row.spinBox);
        auto *box = child<MelixDoubleSpinBox>(dialog.get(), row.spinBox);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->property("ParameterName").toString(), QString::fromLatin1(row.parameter));
        // The limits are whole numbers, which a double holds exactly, so comparing without a
        // tolerance is sound here and for the maximum.
        EXPECT_EQ(box->minimum(), row.minimum);
        EXPECT_EQ(box->maximum(), row.maximum);
        EXPECT_EQ(box->decimals(), row.decimals);
        // Read as UTF-8 because of the degree sign in " °C". fromLatin1 would turn its two bytes
        // into two characters.
        EXPECT_EQ(box->suffix(), QString::fromUtf8(row.suffix));
        // Every named parameter is a real parameter of the head.
        EXPECT_NE(find<melix::NexalRealParameter>(QString::fromLatin1(row.parameter)), nullptr);
        if (row.label) {
            auto *label = child<QLabel>(dialog.get(), row.label);
            ASSERT_NE(label, nullptr);
            // Goes through shownText because the table mixes formats: the clip labels are plain
            // text while the other rows are rich text. Trimming drops the white space that comes
            // from the markup.
            EXPECT_EQ(shownText(label).trimmed(), QString::fromLatin1(row.labelText));
        }
    }
    // Row labels the clip handlers leave alone are rich text.
    EXPECT_EQ(child<QLabel>(dialog.get(), "dl_current_set_label")->textFormat(), Qt::RichText);

    // The tuning clips are shown, never edited.
    for (const char *name : {"dl_current_clip_tuning_spinbox", "amp_current_clip_tuning_spinbox"}) {
        // Not checked for null again: the loop above asserts that each of these boxes exists and
        // ends the test otherwise.
        auto *box = child<MelixDoubleSpinBox>(dialog.get(), name);
        EXPECT_TRUE(box->isReadOnly()) << name;
        EXPECT_EQ(box->buttonSymbols(), QAbstractSpinBox::NoButtons) << name;
    }
    // The two clip spin boxes of a row share one field.
    EXPECT_EQ(child(dialog.get(), "dl_current_clip_spinbox")->parentWidget(),
              child(dialog.get(), "dl_current_clip_tuning_spinbox")->parentWidget());

    struct CheckRow
    {
        const char *checkBox;
        const char *label;
        const char *labelText;
        const char *parameter;
    };
    const CheckRow checks[] = {
        {"dl_use_current_clip_tuning_checkbox", "dl_use_current_clip_tuning_label",
         "Use Tuning Clip", "laser2:dl:cc:use-current-clip-tuning"},
        {"amp_use_current_clip_tuning_checkbox", "amp_use_current_clip_tuning_label",
         "Use Tuning Clip", "laser2:amp:cc:use-current-clip-tuning"},
        {"dl_positive_polarity_checkbox", "dl_polarity_label", "Polarity",
         "laser2:dl:cc:positive-polarity"},
    };
    for (const CheckRow &row : checks) {
        SCOPED_TRACE(row.checkBox);
        auto *box = child<MelixCheckBox>(dialog.get(), row.checkBox);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->property("ParameterName").toString(), QString::fromLatin1(row.parameter));
        // The lookup is typed, so a parameter of this path that is not boolean fails the check
        // just like a missing one.
        EXPECT_NE(find<melix::NexalBoolParameter>(QString::fromLatin1(row.parameter)), nullptr);
        EXPECT_EQ(shownText(child<QLabel>(dialog.get(), row.label)).trimmed(),
                  QString::fromLatin1(row.labelText));
    }
    EXPECT_EQ(child<MelixCheckBox>(dialog.get(), "dl_positive_polarity_checkbox")->text(),
              QStringLiteral("Positive Polarity"));
    auto *polarity = child<QLabel>(dialog.get(), "dl_polarity_label");
    EXPECT_EQ(polarity->textFormat(), Qt::PlainText);
    EXPECT_EQ(polarity->text(), QStringLiteral("Polarity"));
}

TEST_F(LaserConfigurationDialogTest, HeaderAndSectionTitlesAreRichText)
{
    auto dialog = makeDialog(QStringLiteral("DL-TA"));

    auto *header = child<QLabel>(dialog.get(), "labelHeader");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->textFormat(), Qt::RichText);
    // The newlines come from breaks in the label's markup. They are part of the expected text, so
    // the result is not trimmed here, unlike the titles below.
    EXPECT_EQ(shownText(header), QStringLiteral("\nPlease fill in the following fields. Information "
                                                "can be\nretrieved from the data sheet of the laser."));
    // The default sans-serif face at 11 pt.
    EXPECT_EQ(header->font().pointSize(), 11);
    EXPECT_EQ(header->font().styleHint(), QFont::SansSerif);

    const QPair<const char *, const char *> titles[] = {
        {"dl_cc_title_label", "CC - Master"},
        {"dl_tc_title_label", "TC - Master"},
        {"amp_cc_title_label", "CC - Amplifier"},
        {"amp_tc_title_label", "TC - Amplifier"},
        {"fa_cc_title_label", "CC - Fiber Amplifier"},
        {"shg_tc_title_label", "TC - SHG Crystal"},
        {"shg_cavity_tc_title_label", "TC - SHG Cavity"},
        {"fhg_tc_title_label", "TC - FHG Crystal"},
        {"fhg_cavity_tc_title_label", "TC - FHG Cavity"},
    };
    for (const auto &title : titles) {
        SCOPED_TRACE(title.first);
        auto *label = child<QLabel>(dialog.get(), title.first);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::RichText);
        EXPECT_EQ(shownText(label).trimmed(), QString::fromLatin1(title.second));
        const QTextCharFormat format = firstCharFormat(label);
        EXPECT_EQ(format.fontPointSize(), 12.0);
        // A lower bound, so demi-bold and bold titles both pass.
        EXPECT_GE(format.fontWeight(), int(QFont::DemiBold));
    }

    // All seven sections are checked although this model shows only two of them, since the role is
    // set on hidden sections too.
    for (const char *section :
         {"_MasterConfigWidget", "_AmplifierConfigWidget", "_FiberAmplifierConfigWidget",
          "_ShgConfigWidget", "_ShgCavityConfigWidget", "_FhgConfigWidget",
          "_FhgCavityConfigWidget"})
        EXPECT_EQ(child(dialog.get(), section)->property(melix::StyleSheetRoleProperty).toString(),
                  melix::StyleSheetRole::TransparentWidget)
            << section;

    auto *box = child<QDialogButtonBox>(dialog.get(), "buttonBox");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().first()->text(), QStringLiteral("Save"));
    // QDialogButtonBox emits accepted() only for buttons of an accepting role. With ApplyRole a
    // click does not close the dialog by itself, which leaves that decision to the dialog's own
    // handler and lets it stay open when there is no command to run.
    EXPECT_EQ(box->buttonRole(box->buttons().first()), QDialogButtonBox::ApplyRole);
    EXPECT_EQ(box->orientation(), Qt::Horizontal);
}

// ---- save, close, show -----------------------------------------------------------------------

TEST_F(LaserConfigurationDialogTest, SaveOnHeadTwoExecutesItsSaveCommandAcceptsAndCloses)
{
    connectToPeer();
    auto dialog = makeDialog(QStringLiteral("DL-TA"), 2);
    // The spies have to be attached before the click, since they record only signals emitted after
    // they are created.
    QSignalSpy closed(dialog.get(), &LaserConfigurationDialog::closed);
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    dialog->show();
    ASSERT_NE(saveButton(dialog.get()), nullptr);

    QTest::mouseClick(saveButton(dialog.get()), Qt::LeftButton);

    // The result, the signals and the visibility are checked without waiting: the dialog closes
    // within the click and does not wait for the controller's answer. Only the execution on the
    // peer needs the wait that follows.
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(closed.count(), 1);
    ASSERT_TRUE(waitFor([&] { return !peer->executions().empty(); }));
    // A copy, so the checks below all look at the same state of the list.
    const std::vector<testpeer::Execution> executions = peer->executions();
    ASSERT_EQ(executions.size(), 1u);
    EXPECT_EQ(executions.front().path, "laser2:save");
    EXPECT_TRUE(executions.front().argumentTokens.empty());
    EXPECT_TRUE(executions.front().input.empty());
}

TEST_F(LaserConfigurationDialogTest, EscapeAndCloseEachEmitClosedOnce)
{
    auto dialog = makeDialog(QStringLiteral("DL-TA"));
    QSignalSpy closed(dialog.get(), &LaserConfigurationDialog::closed);
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);

    dialog->show();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    // Escape and close() take different ways through QDialog but both end in a rejection. Checking
    // the exact count also catches a signal emitted twice along one of them.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(dialog->isVisible());

    // The same dialog is used again, so the counts below are cumulative: 2 means one more
    // emission, not two for this close.
    dialog->show();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(closed.count(), 2);
    EXPECT_EQ(rejected.count(), 2);
    EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LaserConfigurationDialogTest, BindsOnTheFirstShowOnly)
{
    connectToPeer();
    auto dialog = makeDialog(QStringLiteral("DL-TA"));
    auto *currentSet = find(QStringLiteral("laser2:dl:cc:current-set"));
    auto *tempSet = find(QStringLiteral("laser2:amp:tc:temp-set"));
    ASSERT_NE(currentSet, nullptr);
    ASSERT_NE(tempSet, nullptr);
    // Construction alone must not bind anything. The use count tells how many bindings the handler
    // holds for a parameter, so it is the baseline for the checks after each show.
    EXPECT_EQ(handler->parameterUseCount(currentSet), 0);

    dialog->show();
    EXPECT_EQ(handler->parameterUseCount(currentSet), 1);
    EXPECT_EQ(handler->parameterUseCount(tempSet), 1);
    // Bound to the head's own parameter: a value the controller pushes shows.
    ASSERT_TRUE(subscribed("laser2:dl:tc:temp-set"));
    push("laser2:dl:tc:temp-set", "25.125");
    auto *temperature = child<MelixDoubleSpinBox>(dialog.get(), "dl_temp_set_spinbox");
    // An exact comparison works because 25.125 is 25 + 1/8, which a double holds exactly, and
    // because its three decimals fit the box's precision.
    EXPECT_TRUE(waitFor([&] { return temperature->value() == 25.125; }));

    // A second show would raise the counts to 2 if the dialog bound again, so a count still at 1
    // proves that it did not.
    dialog->hide();
    dialog->show();
    EXPECT_EQ(handler->parameterUseCount(currentSet), 1);
    EXPECT_EQ(handler->parameterUseCount(tempSet), 1);
}

// ---- current-clip rows -----------------------------------------------------------------------

// Which of the two clip spin boxes of a row is shown.
QString shownClip(QWidget *clip, QWidget *tuning)
{
    // Gives "clip", "tuning", "clip+tuning" or an empty string, so a failure message tells apart
    // both boxes shown and none shown.
    QStringList shown;
    if (!clip->isHidden())
        shown << QStringLiteral("clip");
    if (!tuning->isHidden())
        shown << QStringLiteral("tuning");
    return shown.join(QLatin1Char('+'));
}

// Holds a dialog for a head with a master and an amplifier section and drives both with the same
// values, as the two rows must behave alike.
class ClipRows : public LaserConfigurationDialogTest
{
protected:
    void SetUp() override
    {
        LaserConfigurationDialogTest::SetUp();
        // The dialog is created before any connection, so the tests see the rows in their
        // unconnected state and then taking up their subscriptions.
        dialog = makeDialog(QStringLiteral("DL-TA"), 2);
    }

    void TearDown() override
    {
        // The dialog was given the pool and its parameters, so it must be gone before the base
        // fixtures take those down.
        dialog.reset();
        LaserConfigurationDialogTest::TearDown();
    }

    void connectAndWaitForSubscriptions()
    {
        connectToPeer();
        // The ASSERT macros need a function returning void, which is why this helper and
        // pushValues return nothing. A failure leaves the helper, not the calling test.
        for (const char *path : paths)
            ASSERT_TRUE(subscribed(path)) << path;
    }

    // Pushes the values to both sections and waits until they are cached.
    void pushValues(double clip, double tuning, bool useTuning)
    {
        for (const std::string section : {"laser2:dl:cc:", "laser2:amp:cc:"}) {
            // One decimal is written, so 200 is sent as "200.0". A test value with more decimals
            // would be rounded on the way, and the exact comparison below would then wait until it
            // times out.
            push(section + "current-clip", QString::number(clip, 'f', 1).toStdString());
            push(section + "current-clip-tuning", QString::number(tuning, 'f', 1).toStdString());
            push(section + "use-current-clip-tuning", useTuning ? "#t" : "#f");
        }
        // The six values arrive one by one, so the wait ends only when both sections hold all of
        // theirs. Checking earlier could meet a mixture, such as a new clip beside an old tuning
        // clip.
        ASSERT_TRUE(waitFor([&] {
            for (const char *section : {"laser2:dl:cc:", "laser2:amp:cc:"}) {
                const QString s = QString::fromLatin1(section);
                if (find<melix::NexalRealParameter>(s + "current-clip")->synchronousGetCachedRealParam() != clip
                    || find<melix::NexalRealParameter>(s + "current-clip-tuning")
                               ->synchronousGetCachedRealParam()
                           != tuning
                    || find<melix::NexalBoolParameter>(s + "use-current-clip-tuning")
                               ->synchronousGetCachedBoolParam()
                           != useTuning)
                    return false;
            }
            return true;
        }));
        // Lets handlers that are still queued run, so the rows are up to date when the caller
        // looks at them.
        QCoreApplication::processEvents();
    }

    // Borrowed pointers to the widgets of one section's clip row. They stay valid as long as the
    // dialog lives.
    struct Row
    {
        QLabel *label;
        QWidget *clip;
        QWidget *tuning;
        QWidget *useLabel;
        QWidget *useCheckBox;
    };

    Row row(const char *section) const
    {
        // The section is the prefix of the object names: "dl" leads to "dl_current_clip_label",
        // "amp" to "amp_current_clip_label".
        const QString s = QString::fromLatin1(section);
        auto get = [&](const QString &name) { return dialog->findChild<QWidget *>(s + name); };
        return Row{dialog->findChild<QLabel *>(s + "_current_clip_label"),
                   get("_current_clip_spinbox"), get("_current_clip_tuning_spinbox"),
                   get("_use_current_clip_tuning_label"), get("_use_current_clip_tuning_checkbox")};
    }

    // Both sections show the label, the spin box and whether "Use Tuning Clip" is offered.
    void expectRows(const QString &text, const QString &shown, bool useTuningShown)
    {
        for (const char *section : {"dl", "amp"}) {
            SCOPED_TRACE(section);
            const Row r = row(section);
            // The clip rows switch their text at run time and are expected in plain text, unlike
            // the neighbouring labels.
            EXPECT_EQ(r.label->textFormat(), Qt::PlainText);
            EXPECT_EQ(r.label->text(), text);
            EXPECT_EQ(shownClip(r.clip, r.tuning), shown);
            EXPECT_EQ(!r.useLabel->isHidden(), useTuningShown);
            EXPECT_EQ(!r.useCheckBox->isHidden(), useTuningShown);
        }
    }

    // The three parameters that decide a row, for both sections. A push only reaches the dialog
    // once its path is subscribed, so connectAndWaitForSubscriptions waits for every one.
    static constexpr const char *paths[] = {
        "laser2:dl:cc:current-clip",  "laser2:dl:cc:current-clip-tuning",
        "laser2:dl:cc:use-current-clip-tuning", "laser2:amp:cc:current-clip",
        "laser2:amp:cc:current-clip-tuning", "laser2:amp:cc:use-current-clip-tuning"};

    std::unique_ptr<LaserConfigurationDialog> dialog;
};

const QString imax = QStringLiteral("Maximum Current (Imax)");
const QString tuningText = QStringLiteral("Max. Tuning Current");

TEST_F(ClipRows, BeforeConnectingTheEditableClipShowsWithoutTheTuningRow)
{
    expectRows(imax, QStringLiteral("clip"), false);
}

TEST_F(ClipRows, EachSectionSubscribesItsThreeParametersAt100Ms)
{
    connectAndWaitForSubscriptions();
    for (const char *path : paths) {
        // Needed because the checks in the inner loop do not run at all when the path is missing
        // from the list. With several entries for one path, each must have the interval.
        bool found = false;
        for (const testpeer::Subscription &s : peer->subscriptions()) {
            if (s.path == path) {
                found = true;
                EXPECT_EQ(s.intervalMs, 100) << path;
            }
        }
        EXPECT_TRUE(found) << path;
    }
}

// The pushed values and the expected row. Label text and spin box always change together, so the
// single flag tuningShown stands for both.
struct ClipCase
{
    const char *name;
    double clip;
    double tuning;
    bool useTuning;
    bool tuningShown;
    bool useTuningRowShown;
};

void PrintTo(const ClipCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClipCases : public ClipRows, public ::testing::WithParamInterface<ClipCase>
{
};

TEST_P(ClipCases, RowShowsTheLimitInForce)
{
    const ClipCase &c = GetParam();
    connectAndWaitForSubscriptions();
    pushValues(c.clip, c.tuning, c.useTuning);
    expectRows(c.tuningShown ? tuningText : imax,
               c.tuningShown ? QStringLiteral("tuning") : QStringLiteral("clip"),
               c.useTuningRowShown);
}

// The tuning clip is shown when the switch is on, the clip is not 0 and it is strictly below the
// normal one: 150 < 200 shows it, while 250 and 200 do not. A negative value counts as set, so -5
// is shown. The switch's row depends only on the tuning clip not being 0, so it appears for 150
// even with the switch off.
INSTANTIATE_TEST_SUITE_P(
    PushedValues, ClipCases,
    ::testing::Values(
        ClipCase{"tuning_zero_switch_off", 200, 0, false, false, false},
        // A tuning clip of 0 is none, as on the laser tab: the switch's row
        // is hidden and the editable clip stays reachable.
        ClipCase{"tuning_zero_switch_on", 200, 0, true, false, false},
        ClipCase{"tuning_negative_switch_on", 200, -5, true, true, true},
        ClipCase{"tuning_lower_switch_on", 200, 150, true, true, true},
        ClipCase{"tuning_higher_switch_on", 200, 250, true, false, true},
        ClipCase{"tuning_equal_switch_on", 200, 200, true, false, true},
        ClipCase{"tuning_lower_switch_off", 200, 150, false, false, true}),
    [](const ::testing::TestParamInfo<ClipCase> &info) { return std::string(info.param.name); });

// Each of the three values re-evaluates the row on its own.
TEST_F(ClipRows, EveryValueReevaluatesTheRow)
{
    connectAndWaitForSubscriptions();
    // The starting point is 200 / 150 / on. Each step below changes one amplifier value and builds
    // on the state the step before left, so their order matters.
    pushValues(200, 150, true);
    expectRows(tuningText, QStringLiteral("tuning"), true);

    auto *tuning = find(QStringLiteral("laser2:amp:cc:current-clip-tuning"));
    auto *clip = find(QStringLiteral("laser2:amp:cc:current-clip"));
    auto *use = find(QStringLiteral("laser2:amp:cc:use-current-clip-tuning"));
    const auto pushAndWait = [&](melix::NexalParameter *parameter, const std::string &path,
                                 const std::string &literal) {
        // The spy is created before the push so that the arrival cannot be missed. qOverload picks
        // the QVariant variant of the overloaded signal.
        QSignalSpy arrived(parameter, qOverload<QVariant>(&melix::NexalParameter::valueChanged));
        push(path, literal);
        return waitFor([&] { return !arrived.isEmpty(); });
    };

    // 250 is no longer below the clip of 200, so the editable clip comes back.
    ASSERT_TRUE(pushAndWait(tuning, "laser2:amp:cc:current-clip-tuning", "250.0"));
    EXPECT_EQ(row("amp").label->text(), imax);
    EXPECT_EQ(shownClip(row("amp").clip, row("amp").tuning), QStringLiteral("clip"));
    // The master section keeps its own picture.
    EXPECT_EQ(row("dl").label->text(), tuningText);

    // Raising the clip to 300 puts 250 below it again, so the tuning clip returns without having
    // been pushed anew.
    ASSERT_TRUE(pushAndWait(clip, "laser2:amp:cc:current-clip", "300.0"));
    EXPECT_EQ(row("amp").label->text(), tuningText);
    EXPECT_EQ(shownClip(row("amp").clip, row("amp").tuning), QStringLiteral("tuning"));

    // 250 is still below 300, so only the switch can cause this last change.
    ASSERT_TRUE(pushAndWait(use, "laser2:amp:cc:use-current-clip-tuning", "#f"));
    EXPECT_EQ(row("amp").label->text(), imax);
    EXPECT_EQ(shownClip(row("amp").clip, row("amp").tuning), QStringLiteral("clip"));
}

TEST_F(ClipRows, DisconnectingFallsBackToTheEditableClip)
{
    connectAndWaitForSubscriptions();
    pushValues(200, 150, true);
    expectRows(tuningText, QStringLiteral("tuning"), true);

    QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
    ASSERT_TRUE(system->disconnectAsync());
    // Waits for both the state and the signal, since the rows must have been told of the
    // disconnection and not merely be due to hear of it.
    ASSERT_TRUE(waitFor([&] { return !system->isConnected() && !toggled.isEmpty(); }));
    QCoreApplication::processEvents();

    expectRows(imax, QStringLiteral("clip"), false);
}

TEST_F(ClipRows, UnavailableUseTuningSwitchFallsBackToTheEditableClip)
{
    connectAndWaitForSubscriptions();
    pushValues(200, 150, true);
    expectRows(tuningText, QStringLiteral("tuning"), true);

    // This changes only what the controller offers. The program notices when adaptTreeAsync goes
    // through the tree again, and the parameter objects remain, marked as unavailable.
    peer->setPresent("laser2:dl:cc:use-current-clip-tuning", false);
    peer->setPresent("laser2:amp:cc:use-current-clip-tuning", false);
    auto *masterUse = find(QStringLiteral("laser2:dl:cc:use-current-clip-tuning"));
    auto *ampUse = find(QStringLiteral("laser2:amp:cc:use-current-clip-tuning"));
    ASSERT_TRUE(system->adaptTreeAsync());
    ASSERT_TRUE(waitFor([&] { return !masterUse->isAvailable() && !ampUse->isAvailable(); }));

    // The next value re-evaluates the rows.
    for (const std::string path : {"laser2:dl:cc:current-clip", "laser2:amp:cc:current-clip"}) {
        auto *parameter = find(QString::fromStdString(path));
        QSignalSpy arrived(parameter, qOverload<QVariant>(&melix::NexalParameter::valueChanged));
        // 210 differs from the cached 200, so it counts as a change. The tuning clip of 150 is
        // still below it, so the editable clip can appear only because the switch is unavailable.
        push(path, "210.0");
        ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); })) << path;
    }
    QCoreApplication::processEvents();

    expectRows(imax, QStringLiteral("clip"), false);
}

// ---- missing device objects ------------------------------------------------------------------

// A description whose heads lack the save command and the use-tuning switch.
class MissingObjects : public LaserConfigurationDialogTest
{
protected:
    QByteArray deviceDescriptionXml() const override
    {
        QString xml = QString::fromUtf8(ProductDevice::deviceDescriptionXml());
        const int before = xml.size();
        // The start of the description is part of the pattern so that only the head's own command
        // is renamed and other commands called "save" stay. The captured text is put back through
        // \1.
        xml.replace(QRegularExpression(QStringLiteral(
                        "<cmd name=\"save\">(\\s*<description>Keeps the head)")),
                    QStringLiteral("<cmd name=\"store\">\\1"));
        // [^>]* keeps the match inside one tag. replace works on every occurrence, so the switch
        // disappears from all sections of all heads.
        xml.replace(QRegularExpression(
                        QStringLiteral("<param name=\"use-current-clip-tuning\"[^>]*/>")),
                    QString());
        // Guards the patterns: if the description changes and neither matches any more, the size
        // stays the same and this fails, instead of the test running on a complete description.
        EXPECT_NE(xml.size(), before);
        return xml.toUtf8();
    }
};

TEST_F(MissingObjects, LookupsAreFatalAndSaveDoesNothing)
{
    connectToPeer();
    auto dialog = makeDialog(QStringLiteral("DL-TA"), 2);
    // Read right after construction and before the first show, so the dialog must look up its
    // objects in the constructor. The messages are compared in full, including the trailing " - ".
    const QStringList fatal = log.atLeast(melix::LogMessage::FatalError);
    EXPECT_TRUE(fatal.contains(
        QStringLiteral("4: Cannot find NexalObject 'laser2:save' of type 'melix::NexalCommand' - ")))
        << fatal.join('\n').toStdString();
    for (const char *path : {"laser2:dl:cc:use-current-clip-tuning",
                             "laser2:amp:cc:use-current-clip-tuning"})
        EXPECT_TRUE(fatal.contains(
            QStringLiteral("4: Cannot find NexalObject '%1' of type 'melix::NexalBoolParameter' - ")
                .arg(QString::fromLatin1(path))))
            << path;

    // Where the program goes on (as here, where fatal records are only
    // recorded), the dialog stays usable: the rows show the editable clip and
    // "Save" executes nothing.
    dialog->show();
    EXPECT_EQ(child<QLabel>(dialog.get(), "dl_current_clip_label")->text(),
              QStringLiteral("Maximum Current (Imax)"));
    saveButton(dialog.get())->click();
    // As without a pool, the line has to settle before an empty execution list means anything. The
    // dialog also stays open, so closing depends on the command having been found.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(peer->executions().empty());
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
