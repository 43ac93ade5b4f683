#ifndef WINDOWCOMPONENTS_COLOREDRIBBONWIDGET_H
#define WINDOWCOMPONENTS_COLOREDRIBBONWIDGET_H

#include <QColor>
#include <QPointer>
#include <QWidget>

class ColoredRibbon;
class QVBoxLayout;

// A laser head's content below a strip of the laser head's colour. With
// automatic shrinking, the widget shrinks to its minimum size shortly after
// the content asks for a new layout (unless it is maximised).
class ColoredRibbonWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ColoredRibbonWidget(QWidget *parent = nullptr);
    ColoredRibbonWidget(int laser, bool autoShrink, QWidget *parent = nullptr);
    ~ColoredRibbonWidget() override;

    // Puts w below the strip and takes it over; null is ignored.
    void setWidget(QWidget *w);
    QWidget *contentWidget() const { return m_content; }
    int laserIndex() const { return m_laserIndex; }
    void setLaserIndex(int laser) { m_laserIndex = laser; }
    void setRibbonHeight(int height);
    ColoredRibbon *ribbon() const { return m_ribbon; }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    // Takes the colour when it is meant for this widget's laser head.
    void setLaserColor(int laser, const QColor &color);

signals:
    void colorChangeRequest(int laser);

protected:
    QVBoxLayout *ribbonLayout() const { return m_layout; }

private:
    void build();

    ColoredRibbon *m_ribbon = nullptr;
    QPointer<QWidget> m_content;
    QVBoxLayout *m_layout = nullptr;
    int m_laserIndex = 1;
    bool m_autoShrink = false;
};

#endif // WINDOWCOMPONENTS_COLOREDRIBBONWIDGET_H
