#ifndef MELIXPLOT_MELIXCOLORBUTTON_H
#define MELIXPLOT_MELIXCOLORBUTTON_H

#include <QColor>
#include <QPushButton>

// A button showing one colour; a click asks for a new one ("Choose Color",
// alpha shown). setColor never emits colorChanged.
class MelixColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MelixColorButton(QWidget *parent = nullptr);

    QColor color() const { return m_color; }

public slots:
    void setColor(const QColor &color);

signals:
    void colorChanged(const QColor &color);

private slots:
    void _gotClicked();

private:
    void redrawIcon();

    QColor m_color;
};

#endif // MELIXPLOT_MELIXCOLORBUTTON_H
