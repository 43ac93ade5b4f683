#ifndef WINDOWCOMPONENTS_LASERCOLORGOVERNOR_H
#define WINDOWCOMPONENTS_LASERCOLORGOVERNOR_H

#include <MelixGui/guicomponent.h>

#include <QColor>
#include <QMap>

class ColoredRibbonDialog;
class ColoredRibbonWidget;

// The colour of every laser head, by which the user tells its windows and
// dashboard rows apart. Resource 26 of the pool. Laser heads are plain
// numbers here: any number can get a colour, 1 to 4 have defaults.
class LaserColorGovernor : public melix::GuiComponent
{
    Q_OBJECT
public:
    static constexpr int resourceId = 26;

    LaserColorGovernor(melix::ResourcePool *pool, QObject *parent);
    ~LaserColorGovernor() override;

    // The jobs "setup", "process" and "close" need nothing and do nothing.
    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // The colour of laser head n; invalid when it has none.
    QColor laserColor(int laser) const;
    // Stores a valid colour and announces it; an invalid one is ignored.
    void setLaserColor(int laser, const QColor &color);
    // Announces every laser head's colour, in ascending laser number.
    void emitAllLaserColors();

public slots:
    // Lets the user pick a new colour for the laser head (modal).
    void requestColorSelection(int laser);

signals:
    void laserColorChanged(int laser, QColor color);

private:
    QMap<int, QColor> m_colors;
};

// The governor registered as resource 26 of the pool (fatal when that is not a
// governor); null without a pool.
LaserColorGovernor *laserColorGovernor(melix::ResourcePool *pool);

// Ribbons follow the governor's colour of their laser head, and a double click
// on their strip asks the governor for a new colour. Null arguments are ignored.
void connectColoredRibbonWidget(LaserColorGovernor *governor, ColoredRibbonWidget *widget);
void connectColoredRibbonDialog(LaserColorGovernor *governor, ColoredRibbonDialog *dialog);

#endif // WINDOWCOMPONENTS_LASERCOLORGOVERNOR_H
