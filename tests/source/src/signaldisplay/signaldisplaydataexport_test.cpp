// The signal display's curve export and autosave: directory choice, one file
// per displayed value, none while held, names built from the serial number
// and the axis titles that never leave the chosen directory, and the
// "autosave" subscription. Files are read back with Python's csv module.

#include "delimitedreader.h"
#include "productdevicetest.h"

#include <SignalDisplay/signaldisplaydataexport.h>

#include <MelixPlot/exportcurvedata.h>
#include <MelixPlot/melixplot.h>

#include "testpeer/literal.h"
#include "testpeer/modaldialoghelper.h"
#include "testpeer/unwritablefiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>

#include <qwt_plot_curve.h>
#include <qwt_text.h>

namespace {

using signaldisplaytest::ProductDeviceTest;
using signaldisplaytest::readDelimited;
using testpeer::ModalDialogHelper;

// Each test drives one exporter wired to a real plot with two curves, a check box and the bool
// held, which stands for the display's hold. The tests call writeAutosaveFile() themselves, so
// when a file is written doesn't depend on scope data arriving.
class SignalDisplayExport : public ProductDeviceTest
{
protected:
    void SetUp() override
    {
        ProductDeviceTest::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so without this
        // check the lines below would go on with a half-built device.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
        outDir = dir.path() + QStringLiteral("/out");

        // The slash cannot stay in a file name, so the names checked below must start with "A_B
        // 1-".
        peer->setValue("laser1:dl:serial-number", testpeer::Literal::quote("A/B 1"));
        serial = find<melix::NexalStringParameter>(QStringLiteral("laser1:dl:serial-number"));
        ASSERT_NE(serial, nullptr);
        ASSERT_TRUE(serial->query());
        // The names are checked for this serial number, so its cached value has to be there before
        // a test writes a file.
        ASSERT_TRUE(waitFor([&] { return serial->synchronousGetCachedStringParam() == QStringLiteral("A/B 1"); }));
        scopeData = find<melix::NexalBinaryParameter>(QStringLiteral("laser1:scope:data"));
        ASSERT_NE(scopeData, nullptr);

        channel1 = new QwtPlotCurve(QStringLiteral("Channel 1"));
        channel2 = new QwtPlotCurve(QStringLiteral("Channel 2"));
        // A Qwt curve uses the left axis by default. On the right axis, this one goes with the
        // yRight title, "Out (V)".
        channel2->setYAxis(QwtPlot::yRight);
        channel1->setSamples(QVector<double>{1, 2, 3}, QVector<double>{10, 20, 30});
        channel2->setSamples(QVector<double>{1, 2, 3}, QVector<double>{-1, -2, -3});
        channel1->attach(&plot);
        channel2->attach(&plot);
        setTitles(QStringLiteral("Scan (V)"), QStringLiteral("In (mV)"), QStringLiteral("Out (V)"));

        // HoldAccess is a getter and a setter on held, so a test can both see what the exporter
        // does to the hold and set it beforehand.
        exporter = std::make_unique<SignalDisplayDataExport>(
            &monitor, QList<QwtPlotItem *>{channel1, channel2}, scopeData, serial, &autosave,
            SignalDisplayDataExport::HoldAccess{[this] { return held; }, [this](bool hold) { held = hold; }});
        // Sender and receiver share a thread, so the slot runs inside setChecked(), including any
        // modal dialog it opens.
        QObject::connect(&autosave, &QCheckBox::toggled, exporter.get(),
                         &SignalDisplayDataExport::autosaveCheckBoxToggled);
    }

    void TearDown() override
    {
        // The exporter was given raw pointers to two device parameters, so it goes before the base
        // class takes the device down.
        exporter.reset();
        ProductDeviceTest::TearDown();
    }

    void setTitles(const QString &x, const QString &y1, const QString &y2)
    {
        // PlainText stops Qwt from guessing the format; a title like "a<b>|c?*" might otherwise be
        // taken for rich text.
        plot.setAxisTitle(QwtPlot::xBottom, QwtText(x, QwtText::PlainText));
        plot.setAxisTitle(QwtPlot::yLeft, QwtText(y1, QwtText::PlainText));
        plot.setAxisTitle(QwtPlot::yRight, QwtText(y2, QwtText::PlainText));
    }

    // Checks the box and answers the directory dialog with the out folder.
    void startAutosave()
    {
        bool heldDuringChoice = false;
        // The helper must exist before the box is checked, because setChecked() doesn't return
        // until the modal dialog is answered.
        ModalDialogHelper helper(
            [&](QWidget *w) {
                heldDuringChoice = held;
                auto *dialog = static_cast<QFileDialog *>(w);
                dialog->selectFile(outDir);
                // QFileDialog::accept() is protected. Going through QDialog reaches the public
                // slot, and the virtual call still runs the file dialog's own version.
                static_cast<QDialog *>(dialog)->accept();
            },
            ModalDialogHelper::ofType<QFileDialog>());
        autosave.setChecked(true);
        ASSERT_TRUE(helper.done());
        EXPECT_TRUE(heldDuringChoice) << "the display is held while the export asks";
        EXPECT_FALSE(held) << "and released afterwards";
        ASSERT_TRUE(exporter->autosaveActive());
        // Comparing QDir objects rather than strings lets two spellings of the same folder count
        // as equal.
        ASSERT_EQ(QDir(exporter->curveExport()->directory()), QDir(outDir));
    }

    // Sorting by name puts files with equal titles in order of their time stamps, so first() is
    // the oldest one.
    QStringList files(const QString &path) const { return QDir(path).entryList(QDir::Files, QDir::Name); }

    // One more autosave file after the clock moved on, so names never repeat.
    void writeOneMore()
    {
        const int before = files(outDir).size();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        ASSERT_TRUE(waitFor([&] { return QDateTime::currentMSecsSinceEpoch() > now; }));
        exporter->writeAutosaveFile();
        // The folder is listed straight after the call, so the file has to be complete in the
        // directory when writeAutosaveFile() returns.
        ASSERT_EQ(files(outDir).size(), before + 1);
    }

    // outDir normally lies inside this folder, so a file that escapes one level up lands here,
    // where it can be found and is still removed at the end.
    QTemporaryDir dir;
    QString outDir;
    QWidget monitor;
    MelixPlot plot;
    // The curves aren't deleted here: attaching them hands them to the plot, which by default
    // deletes its items.
    QwtPlotCurve *channel1 = nullptr;
    QwtPlotCurve *channel2 = nullptr;
    QCheckBox autosave;
    bool held = false;
    melix::NexalStringParameter *serial = nullptr;
    melix::NexalBinaryParameter *scopeData = nullptr;
    std::unique_ptr<SignalDisplayDataExport> exporter;
};

TEST_F(SignalDisplayExport, CancelledDirectoryUnchecksAndWritesNothing)
{
    bool heldDuringChoice = false;
    ModalDialogHelper helper(
        [&](QWidget *w) {
            heldDuringChoice = held;
            static_cast<QDialog *>(w)->reject();
        },
        ModalDialogHelper::ofType<QFileDialog>());
    autosave.setChecked(true);
    ASSERT_TRUE(helper.done());
    EXPECT_TRUE(heldDuringChoice);
    EXPECT_FALSE(held);
    EXPECT_FALSE(autosave.isChecked());
    EXPECT_FALSE(exporter->autosaveActive());
    // With no directory chosen the call must do nothing, which the empty folder on the next line
    // confirms.
    exporter->writeAutosaveFile();
    EXPECT_TRUE(files(outDir).isEmpty());
    // That a command is absent means something only after earlier ones had time to arrive, so the
    // line settles before its text is searched.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(peer->received(testpeer::Line::Monitor).find("laser1:scope:data"), std::string::npos)
        << "no autosave subscription";
}

TEST_F(SignalDisplayExport, OneFilePerDisplayedValueNoneWhileHeld)
{
    startAutosave();
    // The zero timeout makes each check a quick poll and leaves the waiting to waitFor().
    ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription("laser1:scope:data", std::chrono::milliseconds(0)); }));

    writeOneMore();
    writeOneMore();
    const QStringList written = files(outDir);
    ASSERT_EQ(written.size(), 2);
    // Spaces in the titles become underscores, "Scan (V)" giving "Scan_(V)", while the space in
    // the serial number stays. Date and time follow, down to three digits after the seconds.
    const QRegularExpression name(
        QStringLiteral("^A_B 1-Scan_\\(V\\)_In_\\(mV\\)_Out_\\(V\\)_\\d{6}_\\d\\d-\\d\\d-\\d\\d-\\d{3}\\.csv$"));
    for (const QString &file : written)
        EXPECT_TRUE(name.match(file).hasMatch()) << file.toStdString();

    const std::vector<QStringList> rows = readDelimited(outDir + QLatin1Char('/') + written.first(), "semicolon");
    // Four rows are the header and three samples. Row 3 is therefore the last sample: x 3 with 30
    // and -3.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows.at(0).contains(QStringLiteral("In (mV)"))) << rows.at(0).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rows.at(0).contains(QStringLiteral("Out (V)")));
    EXPECT_EQ(rows.at(3).mid(0, 3), QStringList({"3", "30", "-3"}));

    // Held values are not displayed, so they give no file.
    held = true;
    exporter->writeAutosaveFile();
    EXPECT_EQ(files(outDir).size(), 2);
    held = false;
    // The third file shows that the autosave outlived the hold. After unchecking, the count must
    // stay at 3.
    writeOneMore();

    autosave.setChecked(false);
    EXPECT_FALSE(exporter->autosaveActive());
    EXPECT_EQ(exporter->curveExport(), nullptr);
    EXPECT_TRUE(waitFor([&] { return peer->waitForNoSubscription("laser1:scope:data", std::chrono::milliseconds(0)); }));
    exporter->writeAutosaveFile();
    EXPECT_EQ(files(outDir).size(), 3);
}

// An autosave file that cannot be written is reported, after the value's
// delivery, and the autosave ends instead of losing every further value.
TEST_F(SignalDisplayExport, AFailedAutosaveIsReportedAndEndsTheAutosave)
{
    startAutosave();
    ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription("laser1:scope:data", std::chrono::milliseconds(0)); }));
    QString title;
    QString text;
    ModalDialogHelper box(
        [&](QWidget *w) {
            auto *messageBox = static_cast<QMessageBox *>(w);
            title = messageBox->windowTitle();
            text = messageBox->text();
            messageBox->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    {
        // The limit of 16 bytes is far below one file's content, so the write fails midway. The
        // braces lift it again before the message is handled.
        testpeer::FileSizeLimit limit(16);
        exporter->writeAutosaveFile();
    }
    EXPECT_FALSE(box.done()) << "no box inside the value's delivery";
    // The box opens only once the event loop runs again, which happens in this wait.
    ASSERT_TRUE(waitFor([&] { return box.done(); }));
    EXPECT_EQ(title, QStringLiteral("Cannot write file"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot write file %1/A_B 1-Scan_(V)_").arg(outDir))) << text.toStdString();
    // The system's own text for EFBIG is looked up rather than spelled out, so the check doesn't
    // depend on its wording.
    EXPECT_TRUE(text.endsWith(QStringLiteral(".csv: ") + qt_error_string(EFBIG))) << text.toStdString();
    EXPECT_TRUE(waitFor([&] { return !autosave.isChecked(); }));
    EXPECT_FALSE(exporter->autosaveActive());
    EXPECT_TRUE(waitFor([&] { return peer->waitForNoSubscription("laser1:scope:data", std::chrono::milliseconds(0)); }));
    // The bytes that fitted under the limit must not stay behind as a truncated file.
    EXPECT_TRUE(files(outDir).isEmpty()) << files(outDir).join(QLatin1Char(',')).toStdString();
}

TEST_F(SignalDisplayExport, AnAutosaveFolderThatTakesNoFilesEndsTheAutosave)
{
    testpeer::ReadOnlyFolder folder;
    ASSERT_TRUE(folder.isValid());
    // outDir is redirected before startAutosave(), which answers the dialog with it. Choosing the
    // folder succeeds; only the first write shows that it takes no files.
    outDir = folder.path();
    startAutosave();
    QString title;
    ModalDialogHelper box(
        [&](QWidget *w) {
            title = w->windowTitle();
            static_cast<QDialog *>(w)->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    exporter->writeAutosaveFile();
    EXPECT_FALSE(box.done()) << "no box inside the value's delivery";
    ASSERT_TRUE(waitFor([&] { return box.done(); }));
    // The title differs from the size-limit case because here the file cannot even be opened.
    EXPECT_EQ(title, QStringLiteral("File open error"));
    EXPECT_TRUE(waitFor([&] { return !autosave.isChecked(); }));
    EXPECT_FALSE(exporter->autosaveActive());
}

TEST_F(SignalDisplayExport, ControllerTextsNeverLeaveTheDirectory)
{
    setTitles(QStringLiteral("../up/x (V)"), QStringLiteral("a<b>|c?*"), QStringLiteral("..\\Out (V)"));
    startAutosave();
    exporter->writeAutosaveFile();
    const QStringList written = files(outDir);
    ASSERT_EQ(written.size(), 1) << files(dir.path()).join(QLatin1Char(',')).toStdString();
    // Each separator or reserved character becomes one underscore: "a<b>|c?*" gives "a_b__c__",
    // and one more joins the next title. The dots stay, harmless without a separator.
    EXPECT_TRUE(written.first().startsWith(QStringLiteral("A_B 1-.._up_x_(V)_a_b__c___.._Out_(V)_")))
        << written.first().toStdString();
    // An unreplaced "../" would have put the file here, one level above the chosen folder.
    EXPECT_TRUE(files(dir.path()).isEmpty());
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/up")).exists());
}

TEST_F(SignalDisplayExport, ManualExportHoldsAndSkipsCurvesWithoutSignal)
{
    // A "(None)" title marks a curve without a signal. With both curves skipped nothing is left to
    // export, so a message box appears in place of the export dialog.
    setTitles(QStringLiteral("Time (ms)"), QStringLiteral("(None) (V)"), QStringLiteral("(None) (V)"));
    QString title;
    QString text;
    bool heldDuringBox = false;
    ModalDialogHelper helper(
        [&](QWidget *w) {
            auto *box = static_cast<QMessageBox *>(w);
            title = box->windowTitle();
            text = box->text();
            heldDuringBox = held;
            box->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    exporter->openExportDialog(false);
    ASSERT_TRUE(helper.done());
    EXPECT_EQ(title, QStringLiteral("No curve selected"));
    EXPECT_EQ(text, QStringLiteral("Please select at least one curve in Signal Display"));
    EXPECT_TRUE(heldDuringBox);
    EXPECT_FALSE(held);

    // A display held before keeps its hold.
    held = true;
    ModalDialogHelper again(ModalDialogHelper::accept(), ModalDialogHelper::ofType<QMessageBox>());
    exporter->openExportDialog(false);
    ASSERT_TRUE(again.done());
    // The exporter must put back the earlier hold state, not simply release it.
    EXPECT_TRUE(held);
}

TEST(SignalDisplayExportNames, PrefixIsTheSanitisedSerialNumber)
{
    EXPECT_EQ(SignalDisplayDataExport::autosavePrefix(QStringLiteral("A/B 1")), QStringLiteral("A_B 1-"));
    // Replacement is one for one: the neighbours > and " give two underscores. An empty serial
    // number still yields the dash, and control characters, including 0x7f, are replaced too.
    EXPECT_EQ(SignalDisplayDataExport::autosavePrefix(QStringLiteral("a<b>\"c|d?e*f\\g")),
              QStringLiteral("a_b__c_d_e_f_g-"));
    EXPECT_EQ(SignalDisplayDataExport::autosavePrefix(QString()), QStringLiteral("-"));
    EXPECT_EQ(SignalDisplayDataExport::autosavePrefix(QStringLiteral("SN\t1\n\x7f")), QStringLiteral("SN_1__-"));
}

} // namespace
