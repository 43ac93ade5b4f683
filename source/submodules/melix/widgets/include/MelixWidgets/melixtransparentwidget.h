#ifndef MELIXWIDGETS_MELIXTRANSPARENTWIDGET_H
#define MELIXWIDGETS_MELIXTRANSPARENTWIDGET_H

#include <QWidget>

// A plain container whose class name the style sheets can select (for a
// transparent background).
class MelixTransparentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MelixTransparentWidget(QWidget *parent = nullptr);
    ~MelixTransparentWidget() override;
};

#endif // MELIXWIDGETS_MELIXTRANSPARENTWIDGET_H
