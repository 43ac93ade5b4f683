// The demonstration as a user meets it: the program connected to the
// demonstration controller (the scripted controller with its demonstration
// running, as scripts/run.sh starts it) opens every window of the
// demonstration's model, and each plot shows data (a curve with samples,
// axis titles with a name and a unit), and every list box bound to the
// controller shows the controller's value.
//
// The waits run up to the shared deadline, so a slow run shows as a long
// time, not as a failure. The time from each window's show to data in its
// plots is printed; bench/bench_demonstration_windows.cpp measures it
// against its target.

#include "demonstrationwalk.h"

#include <MelixWidgets/melixcombobox.h>

#include "testpeer/deadline.h"
#include "testpeer/literal.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>
#include <string>

namespace {

using namespace demonstrationwalk;

bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, testpeer::kDeadlineMs);
}

bool boundToController(const MelixComboBox *box)
{
    const QString parameter = box->nexalObjectName();
    return !parameter.isEmpty() && parameter != QLatin1String("None");
}

QString describe(const MelixComboBox *box, const std::string &value)
{
    return QStringLiteral("%1 (%2 = %3, showing \"%4\" of %5 items)")
        .arg(nameOf(box), box->nexalObjectName(), QString::fromStdString(value), box->currentText())
        .arg(box->count());
}

// Whether the box shows the item of the controller's value: the item whose
// data is the value, or the item at the value's index where the box takes
// indexes.
bool showsValue(const MelixComboBox *box, const std::string &value)
{
    if (box->currentIndex() < 0)
        return false;
    const std::optional<double> number = testpeer::Literal::number(value);
    if (!number)
        return true;
    if (box->receiveIndexNotUserData())
        return box->currentIndex() == int(*number);
    bool isNumber = false;
    const double data = box->currentData().toDouble(&isNumber);
    return isNumber && data == *number;
}

TEST(DemonstrationTest, EveryWindowShowsDataAndEveryListHoldsTheControllersValue)
{
    DemonstrationProgram program;
    const QString opened = program.open(waitFor);
    ASSERT_TRUE(opened.isEmpty()) << opened.toStdString();

    QStringList noData;
    QStringList emptyLists;
    QStringList withPlots;
    QStringList timings;
    const QString walked = walkWindows(program, waitFor, [&](QWidget *widget, WindowVisit &visit) {
        if (visit.hasPlots) {
            withPlots << visit.title;
            timings << QStringLiteral("%1: %2 ms").arg(visit.title).arg(visit.dataMs);
        }
        for (const QString &plot : visit.noData)
            noData << QStringLiteral("%1: %2").arg(visit.title, plot);
        // Every list box bound to the controller shows the controller's
        // value once its read has come back.
        for (QPointer<MelixComboBox> box : widget->findChildren<MelixComboBox *>()) {
            if (!boundToController(box) || !reveal(box))
                continue;
            // Boxes of the program's own (virtual) parameters only need an
            // item shown. The controller's value is read with each look, as
            // the program may write it meanwhile.
            const std::string path = box->nexalObjectName().toStdString();
            const testpeer::DeviceObject *object = program.peer->model().find(path);
            auto controllerValue = [&] {
                return object && object->kind == testpeer::ObjectKind::Parameter ? program.peer->value(path)
                                                                                 : std::string();
            };
            waitFor([&] { return !box || showsValue(box, controllerValue()); });
            if (!box)
                return QStringLiteral("%1: a list box was deleted while its page was shown").arg(visit.title);
            const std::string value = controllerValue();
            if (!showsValue(box, value))
                emptyLists << QStringLiteral("%1: %2").arg(visit.title, describe(box, value));
        }
        return QString();
    });
    ASSERT_TRUE(walked.isEmpty()) << walked.toStdString();

    EXPECT_TRUE(noData.isEmpty()) << noData.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(emptyLists.isEmpty()) << emptyLists.join(QLatin1Char('\n')).toStdString();
    // Both heads' signal displays, wide-scan displays, Bode plots and SMC
    // windows, the SHG display, the optimisation progress and the parameter
    // trace.
    EXPECT_GE(withPlots.size(), 11) << withPlots.join(QLatin1Char('\n')).toStdString();
    std::cout << "data after the show: " << timings.join(QStringLiteral(", ")).toStdString() << std::endl;
}

} // namespace
