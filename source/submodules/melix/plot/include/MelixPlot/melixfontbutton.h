#ifndef MELIXPLOT_MELIXFONTBUTTON_H
#define MELIXPLOT_MELIXFONTBUTTON_H

#include <QFont>
#include <QPushButton>

// A button holding one font; a click asks for a new one ("Choose a font").
// setFont holds the font only: no signal, and the button's own look stays.
class MelixFontButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MelixFontButton(QWidget *parent = nullptr);

    QFont heldFont() const { return m_font; }

public slots:
    void setFont(const QFont &font);

signals:
    void fontChanged(const QFont &font);

private slots:
    void _gotClicked();

private:
    QFont m_font;
};

#endif // MELIXPLOT_MELIXFONTBUTTON_H
