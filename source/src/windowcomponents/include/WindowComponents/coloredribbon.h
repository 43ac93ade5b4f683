#ifndef WINDOWCOMPONENTS_COLOREDRIBBON_H
#define WINDOWCOMPONENTS_COLOREDRIBBON_H

#include <QWidget>

// The thin coloured strip above a laser head's window content. Its colour is
// its style sheet; a double click asks for a new colour.
class ColoredRibbon : public QWidget
{
    Q_OBJECT
public:
    explicit ColoredRibbon(QWidget *parent = nullptr);
    ~ColoredRibbon() override;

signals:
    void requestColorChange();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

#endif // WINDOWCOMPONENTS_COLOREDRIBBON_H
