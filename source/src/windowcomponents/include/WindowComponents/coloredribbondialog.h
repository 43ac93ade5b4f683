#ifndef WINDOWCOMPONENTS_COLOREDRIBBONDIALOG_H
#define WINDOWCOMPONENTS_COLOREDRIBBONDIALOG_H

#include <QColor>
#include <QDialog>
#include <QPointer>

class ColoredRibbon;
class QVBoxLayout;

// A dialog of one laser head: its content below a strip of the laser head's
// colour.
class ColoredRibbonDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ColoredRibbonDialog(int laser, QWidget *parent = nullptr);
    ~ColoredRibbonDialog() override;

    // Adds w below the strip and resizes the dialog to w's minimum size hint;
    // null is ignored.
    void setWidget(QWidget *w);
    QWidget *contentWidget() const { return m_content; }
    int laserIndex() const { return m_laserIndex; }
    ColoredRibbon *ribbon() const { return m_ribbon; }

public slots:
    void setLaserColor(int laser, const QColor &color);

signals:
    void colorChangeRequest(int laser);

private:
    ColoredRibbon *m_ribbon = nullptr;
    QPointer<QWidget> m_content;
    QVBoxLayout *m_layout = nullptr;
    int m_laserIndex;
};

#endif // WINDOWCOMPONENTS_COLOREDRIBBONDIALOG_H
