/*
 * Shows the scan of one laser as a cockpit beside three stacked diagrams, whose curves are drawn
 * over the scan output voltage. The constructor looks up three device parameters and then builds
 * the diagrams, which are connected to those parameters as they are made, so the lookup has to
 * come first. From then on parameter changes move the setpoint line and the marker, and a setpoint
 * line changed in a diagram is written back to the device parameter. The parameters are subscribed
 * to on a show event and released on a hide event.
 */
#include "Smc/smcwidget.h"

#include "Smc/smccockpit.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The left curve of a diagram takes the upper colour and the right one the lower colour, so a
// colour tells the same side in all three diagrams.
const QColor upperCurveColour(0, 100, 255);
const QColor lowerCurveColour(180, 0, 60);
const QColor plateauColour(157, 255, 76);
const QColor selectedPlateauColour(255, 0, 0);

// The diagrams are held in QPointers, which turn null once a diagram is destroyed; a call after
// that does nothing.
void setVisibility(Diagram *diagram, bool visible)
{
    if (diagram)
        diagram->setVisible(visible);
}

} // namespace

SmcWidget::SmcWidget(int laser, melix::ResourcePool *pool, QWidget *parent)
    : QWidget(parent)
    , m_pool(pool)
    , m_laser(laser)
{
    // For laser 2 the first path becomes "laser2:dl:smc:pid:setpoint". Without a pool no lookup
    // takes place, which is why the code using these parameters tests them for null.
    if (pool) {
        m_setpointParameter = pool->nexalObjectOrFail<melix::NexalRealParameter>(
            QStringLiteral("laser%1:dl:smc:pid:setpoint").arg(laser), 0);
        m_piezoOutputParameter = pool->nexalObjectOrFail<melix::NexalRealParameter>(
            QStringLiteral("laser%1:dl:pc:voltage-out").arg(laser), 0);
        m_smcErrorParameter = pool->nexalObjectOrFail<melix::NexalRealParameter>(
            QStringLiteral("laser%1:dl:smc:pd:stokes").arg(laser), 0);
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(9, 0, 0, 0);
    QWidget *area = createDiagramArea();
    // The cockpit reads the diagrams' titles: they exist first.
    m_cockpit = new SmcCockpit(this);
    layout->addWidget(m_cockpit);
    layout->addWidget(area);
    layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
}

SmcWidget::~SmcWidget() = default;

QWidget *SmcWidget::createDiagramArea()
{
    auto *area = new QWidget(this);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(area);

    // The x axis is fixed to the scan output in volts, so a caller chooses only what is plotted
    // against it.
    const auto curve = [this](SmcScanData y, const QString &unit, const QColor &colour,
                              const QString &name) {
        SmcCurveDescription description =
            makeSmcCurveDescription(m_laser, SmcScanData::Output, QStringLiteral("V"), y, unit);
        description.colour = colour;
        return QPointer<Curve>(new Curve(description, name));
    };
    const QString volt = QStringLiteral("V");

    struct DiagramSpec
    {
        QPointer<Curve> left;
        QPointer<Curve> right;
        bool plateaus;
        // Points at the member that receives the finished diagram, which lets one loop fill
        // m_diagram1 to m_diagram3.
        QPointer<Diagram> *slot;
    };
    const DiagramSpec specs[] = {
        {curve(SmcScanData::Pd1, volt, upperCurveColour, QStringLiteral("PD1")),
         curve(SmcScanData::Pd2, volt, lowerCurveColour, QStringLiteral("PD2")), false, &m_diagram1},
        {curve(SmcScanData::Sum, volt, upperCurveColour, QStringLiteral("SMC Sum")),
         curve(SmcScanData::Stokes, QString(), lowerCurveColour, QStringLiteral("SMC Error")), true,
         &m_diagram2},
        {curve(SmcScanData::FineIn1, volt, upperCurveColour, QStringLiteral("Fine IN 1")),
         curve(SmcScanData::Stokes, QString(), lowerCurveColour, QStringLiteral("SMC Error")), true,
         &m_diagram3},
    };
    for (const DiagramSpec &spec : specs) {
        QPointer<PlateauCurve> plateauCurve;
        QPointer<PlateauSelection> plateauSelection;
        // Stays false for the PD1/PD2 diagram, whose two plateau pointers then remain null and are
        // not handed over.
        if (spec.plateaus) {
            SmcCurveDescription signal = makeSmcCurveDescription(
                m_laser, SmcScanData::Output, volt, SmcScanData::Stokes, QString());
            signal.colour = plateauColour;
            const SmcCurveDescription plateaus = makeSmcCurveDescription(
                m_laser, SmcScanData::Plateaus, QString(), SmcScanData::Invalid, QString());
            plateauCurve = new PlateauCurve(signal, plateaus, QStringLiteral("plateaus"));
            setCurvePenWidth(plateauCurve.data(), 4);

            PlateauResultDescription result = makePlateauResultDescription(m_laser);
            result.colour = selectedPlateauColour;
            plateauSelection = new PlateauSelection(result, QStringLiteral("Selected Plateau"));
            setCurvePenWidth(plateauSelection.data(), 2);
        }
        auto *diagram = new Diagram(spec.left, spec.right, this, nullptr);
        if (spec.plateaus) {
            diagram->setPlateauCurve(plateauCurve);
            diagram->setPlateauSelection(plateauSelection);
        }
        *spec.slot = diagram;
        connectDiagram(diagram);
        // The layout belongs to area, so this also makes area the parent that destroys the
        // diagram.
        layout->addWidget(diagram);
    }
    return area;
}

void SmcWidget::connectDiagram(Diagram *diagram)
{
    // The three diagrams share one setpoint: a line changed in one of them sets the parameter, and
    // each value the parameter reports goes to all three.
    if (m_setpointParameter) {
        connect(diagram, &Diagram::setpointLineChanged, m_setpointParameter,
                qOverload<double>(&melix::NexalRealParameter::setValue));
        connect(m_setpointParameter, qOverload<double>(&melix::NexalRealParameter::valueChanged),
                diagram, &Diagram::setSetpointLine);
    }
    // This runs once per diagram, but the receiver here is the widget itself. Without the unique
    // connection, one value change would call _updateMarker three times.
    for (melix::NexalRealParameter *parameter : {m_piezoOutputParameter, m_smcErrorParameter}) {
        if (parameter)
            connect(parameter, qOverload<double>(&melix::NexalRealParameter::valueChanged), this,
                    &SmcWidget::_updateMarker, Qt::UniqueConnection);
    }
}

void SmcWidget::_updateMarker()
{
    if (!m_piezoOutputParameter || !m_smcErrorParameter)
        return;
    // A signal announces only one of the two coordinates, so both are read again. If the output
    // changes to 60 while the error stays at 0.1, the marker goes to (60, 0.1) in each diagram.
    const double x = m_piezoOutputParameter->synchronousGetCachedRealParam();
    const double y = m_smcErrorParameter->synchronousGetCachedRealParam();
    for (Diagram *diagram : {m_diagram1.data(), m_diagram2.data(), m_diagram3.data()}) {
        if (diagram)
            diagram->setMarkerPosition(x, y);
    }
}

void SmcWidget::hideDiagram1()
{
    setVisibility(m_diagram1, false);
}

void SmcWidget::showDiagram1()
{
    setVisibility(m_diagram1, true);
}

// The argument is the wanted state, not a request to flip: true shows the diagram even if it is
// visible already.
void SmcWidget::toggleDiagram1Visibility(bool toggle)
{
    setVisibility(m_diagram1, toggle);
}

void SmcWidget::hideDiagram2()
{
    setVisibility(m_diagram2, false);
}

void SmcWidget::showDiagram2()
{
    setVisibility(m_diagram2, true);
}

void SmcWidget::toggleDiagram2Visibility(bool toggle)
{
    setVisibility(m_diagram2, toggle);
}

void SmcWidget::hideDiagram3()
{
    setVisibility(m_diagram3, false);
}

void SmcWidget::showDiagram3()
{
    setVisibility(m_diagram3, true);
}

void SmcWidget::toggleDiagram3Visibility(bool toggle)
{
    setVisibility(m_diagram3, toggle);
}

void SmcWidget::closeEvent(QCloseEvent *event)
{
    // Listeners hear of the closing before the base class handles the event.
    if (event)
        emit closed();
    QWidget::closeEvent(event);
}

void SmcWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // hideEvent has to release the same three parameters with the same receiver; a parameter added
    // to one list belongs in the other too.
    for (melix::NexalRealParameter *parameter :
         {m_setpointParameter, m_piezoOutputParameter, m_smcErrorParameter}) {
        if (parameter)
            parameter->subscribe(this, nullptr, 100, 0.0);
    }
}

void SmcWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    for (melix::NexalRealParameter *parameter :
         {m_setpointParameter, m_piezoOutputParameter, m_smcErrorParameter}) {
        if (parameter)
            parameter->unsubscribe(this, nullptr);
    }
}
