#include <MainWindow/kyrpromelixapplication.h>

#include <MelixMain/melixsettings.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixspinbox.h>

#include "testpeer/modaldialoghelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <new>

namespace {

// Throws std::bad_alloc while an event is delivered to it.
class Exhausted : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::bad_alloc();
        return QObject::event(event);
    }
};

class OutOfMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The box is the only window this test shows: while the application's
        // loop runs, closing it would post a quit to the application that
        // outlives the loop and ends the nested loops of every later test.
        previousQuitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
        QApplication::setQuitOnLastWindowClosed(false);
        previousName = QCoreApplication::applicationName();
        // A store of this test's own.
        QCoreApplication::setApplicationName(
            QStringLiteral("kyrpro-oom-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        melix::MelixSettings trace(QStringLiteral("parameter_trace"));
        trace.setValue(QStringLiteral("MemoryDepth/TotalMinutes"), 600);
        trace.setValue(QStringLiteral("MemoryDepth/SampleInterval"), 100);
        trace.setValue(QStringLiteral("MemoryDepth/Other"), 1);
        trace.setValue(QStringLiteral("Plot/Title"), QStringLiteral("kept"));
        trace.sync();
        fileName = trace.fileName();
    }

    void TearDown() override
    {
        QFile::remove(fileName);
        QCoreApplication::setApplicationName(previousName);
        QApplication::setQuitOnLastWindowClosed(previousQuitOnLastWindowClosed);
    }

    // Delivers an event that runs out of memory inside the application's event
    // loop; the box is answered with the button; returns the loop's exit code.
    int runOutOfMemory(QMessageBox::StandardButton answer, QString *details, QString *text)
    {
        testpeer::ModalDialogHelper helper(
            [&](QWidget *widget) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Out of memory!"));
                EXPECT_EQ(box->icon(), QMessageBox::Critical);
                EXPECT_EQ(box->standardButtons(), QMessageBox::Reset | QMessageBox::Close);
                *details = box->detailedText();
                *text = box->text();
                box->button(answer)->click();
            },
            testpeer::ModalDialogHelper::ofType<QMessageBox>());
        Exhausted target;
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        // Ends a loop that nothing else ends, so a fault fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-2); });
        guard.start(30000);
        const int code = QCoreApplication::exec();
        EXPECT_TRUE(helper.done());
        // Nothing of the ended loop reaches the loops that follow (as a
        // quit left posted would): later loops still run until their own exit.
        for (int i = 0; i < 2; ++i) {
            QEventLoop later;
            QTimer::singleShot(0, &later, [&later] { later.exit(7); });
            EXPECT_EQ(later.exec(), 7) << "loop " << i;
        }
        return code;
    }

    bool previousQuitOnLastWindowClosed = true;
    QString previousName;
    QString fileName;
};

TEST_F(OutOfMemoryTest, ResetRemovesOnlyTheTwoMemoryDepthKeysAndTheLoopEndsWithMinusOne)
{
    QString details;
    QString text;
    EXPECT_EQ(runOutOfMemory(QMessageBox::Reset, &details, &text), -1);
    EXPECT_EQ(text, QStringLiteral(
                        "Out of memory! The application could not reserve enough memory and needs "
                        "to close.\n\nTo reduce the memory requirements, the 'Memory Depth' of the "
                        "'Parameter Trace' can be set to a minimum by pressing 'Reset'"));
    EXPECT_TRUE(details.startsWith(QStringLiteral("Internal Error Details:\nWhat: 'std::bad_alloc'\nInstance: '")))
        << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("bad_alloc")));

    QSettings stored(fileName, QSettings::IniFormat);
    EXPECT_FALSE(stored.contains(QStringLiteral("MemoryDepth/TotalMinutes")));
    EXPECT_FALSE(stored.contains(QStringLiteral("MemoryDepth/SampleInterval")));
    EXPECT_EQ(stored.value(QStringLiteral("MemoryDepth/Other")).toInt(), 1);
    EXPECT_EQ(stored.value(QStringLiteral("Plot/Title")).toString(), QStringLiteral("kept"));
}

TEST_F(OutOfMemoryTest, CloseLeavesTheSettingsAlone)
{
    QString details;
    QString text;
    EXPECT_EQ(runOutOfMemory(QMessageBox::Close, &details, &text), -1);
    QSettings stored(fileName, QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("MemoryDepth/TotalMinutes")).toInt(), 600);
    EXPECT_EQ(stored.value(QStringLiteral("MemoryDepth/SampleInterval")).toInt(), 100);
}

TEST(KyrProMelixApplication, ReadOnlySpinBoxesAdjustTheirPadding)
{
    EXPECT_TRUE(MelixSpinBox::adjustPaddingOnReadOnly());
    EXPECT_TRUE(MelixDoubleSpinBox::adjustPaddingOnReadOnly());
}

} // namespace
