#ifndef WINDOWCOMPONENTS_COLOREDLASERINDEX_H
#define WINDOWCOMPONENTS_COLOREDLASERINDEX_H

#include "WindowComponents/coloredribbonwidget.h"

class QLabel;

// The small cell with a laser head's number under a strip of its colour, as
// the dashboard rows show it.
class ColoredLaserIndex : public ColoredRibbonWidget
{
    Q_OBJECT
public:
    explicit ColoredLaserIndex(QWidget *parent = nullptr);
    ~ColoredLaserIndex() override;

    // Shows n and follows laser head n's colour.
    void setLaserIndex(int laser);
    QLabel *label() const { return m_label; }

private:
    QLabel *m_label;
};

#endif // WINDOWCOMPONENTS_COLOREDLASERINDEX_H
