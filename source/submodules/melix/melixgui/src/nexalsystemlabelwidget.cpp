/*
 * Shows the label and serial number of system 0 and lets the user set a new label. canSetup must
 * run before _setup: it finds the full names of both parameters, by which _setup then fetches
 * them, connects their change signals and queries them. The shown values come in through the two
 * change slots; _setNewLabel too only writes the value and queries it back.
 */
#include "MelixGui/nexalsystemlabelwidget.h"

#include "MelixGui/objectclassname.h"
#include "ui_nexalsystemlabelwidget.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/systemidentity.h>

#include <QMessageBox>
#include <QTimer>
#include <QPointer>

namespace melix {

namespace {

const int kSystemLabel = 1;
const int kSerialNumber = 2;

// The full name of the identity parameter of system 0, or the placeholder.
QString identityPath(ResourcePool *pool, int kind, bool byReadLevel, const QString &placeholder)
{
    // No pool, no system, or a system that is not a NexalObject gives a null root, and the lookup
    // is still called with it.
    NexalObject *root = pool ? qobject_cast<NexalObject *>(pool->system<QObject>(0)) : nullptr;
    NexalParameter *parameter = findSystemIdentityParameter(kind, root, byReadLevel);
    return parameter ? parameter->fullName() : placeholder;
}

} // namespace

NexalSystemLabelWidget::NexalSystemLabelWidget(ResourcePool *pool, QWidget *parent)
    : BaseDialogWidget(pool, parent)
    , ui(new Ui::NexalSystemLabelWidget)
{
    ui->setupUi(this);
    connect(ui->pushButton_setlabel, &QPushButton::clicked, this,
            &NexalSystemLabelWidget::_setNewLabel);
}

NexalSystemLabelWidget::~NexalSystemLabelWidget()
{
    delete ui;
}

bool NexalSystemLabelWidget::canSetup(bool report)
{
    // A parameter that is not found leaves the placeholder as its path, and the checks below then
    // run on that text.
    labelPath = identityPath(pool.data(), kSystemLabel, false,
                             QStringLiteral("<SYSTEM-LABEL-NOTFOUND>"));
    serialPath = identityPath(pool.data(), kSerialNumber, true,
                              QStringLiteral("<SERIAL-NUMBER-NOTFOUND>"));

    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    // Both checks run before their results are joined, so a missing label does not keep the serial
    // number from being checked and reported.
    const bool label = pool->checkNexalObject<NexalStringParameter>(labelPath, component, report, 0);
    const bool serial =
        pool->checkNexalObject<NexalStringParameter>(serialPath, component, report, 0);
    return label && serial;
}

bool NexalSystemLabelWidget::_setup()
{
    if (!pool || !pool->system<QObject>(0))
        return false;
    labelParameter = pool->nexalObject<NexalStringParameter>(labelPath, 0);
    serialParameter = pool->nexalObject<NexalStringParameter>(serialPath, 0);
    if (!labelParameter || !serialParameter)
        return false;

    // The slots take the value, time stamp and error of the four-argument signal.
    const auto valueChanged =
        QOverload<QString, QDateTime, NexalRequestError, NexalParameterRequestType>::of(
            &NexalStringParameter::valueChanged);
    connect(labelParameter, valueChanged, this, &NexalSystemLabelWidget::systemLabelChangedSlot);
    connect(serialParameter, valueChanged, this, &NexalSystemLabelWidget::serialNumberChangedSlot);

    AbstractSystem *system = pool->system(0);
    // The slots are connected by now, so the answers reach the labels. Without a connection
    // nothing is asked and setup still succeeds.
    if (system->isConnected()) {
        labelParameter->query();
        serialParameter->query();
    }
    return true;
}

void NexalSystemLabelWidget::_setNewLabel()
{
    if (!labelParameter)
        return;
    labelParameter->setValue(ui->lineEdit_newlabel->text());
    labelParameter->query();
}

void NexalSystemLabelWidget::serialNumberChangedSlot(QString value, QDateTime,
                                                     NexalRequestError error)
{
    // A negative code means failure: the serial number shown before stays.
    if (error.code() < 0)
        return;
    ui->label_serialnumber->setText(value);
}

void NexalSystemLabelWidget::systemLabelChangedSlot(QString value, QDateTime,
                                                    NexalRequestError error)
{
    if (error.code() < 0) {
        // The error text comes from the controller: shown as it is, never as
        // markup. The box waits for the user in an event loop of its own: it
        // opens once this delivery of the value is over.
        const QString text = QStringLiteral("Cannot set system label\nError-Nr: %1 Error-Msg: %2")
                                 .arg(error.code())
                                 .arg(error.text());
        // The text is copied because the error is gone when the timer fires. With this widget as
        // context, the call is dropped if the widget is deleted first.
        QTimer::singleShot(0, this, [this, text] {
            // The box is a child of this widget and can be deleted with it while exec waits. The
            // QPointer is null then, and the delete below does nothing instead of freeing the box
            // twice.
            QPointer<QMessageBox> box =
                new QMessageBox(QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok, this);
            box->setTextFormat(Qt::PlainText);
            box->exec();
            delete box.data();
        });
        return;
    }
    ui->label_systemlabel->setText(value);
    // What the user is typing stays; QLineEdit::setText clears the mark.
    if (!ui->lineEdit_newlabel->isModified())
        ui->lineEdit_newlabel->setText(value);
}

} // namespace melix
