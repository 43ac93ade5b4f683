#ifndef WINDOWCOMPONENTS_BOARDSWINDOW_H
#define WINDOWCOMPONENTS_BOARDSWINDOW_H

#include "WindowComponents/lasercontrollerspecificwidget.h"

// A controller window that shows one kind of the controller's boards side by
// side: its content is rebuilt and bound to the device for every system model
// whose controller has such a board, and the window stays empty otherwise. A
// subclass makes the content and says which models have the boards.
class BoardsWindow : public LaserControllerSpecificWidget
{
    Q_OBJECT
public:
    BoardsWindow(melix::ResourcePool *pool, int componentType, const QString &title, const QString &shownKeyName);
    ~BoardsWindow() override;

    // The content, made for the model being applied (an empty model outside
    // updateSystemModel). Titled with the title followed by the controller's
    // label, or its serial number without a label, while connected.
    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &serial) override;

protected:
    // The boards of the model, parentless, with their signals connected to
    // the window's.
    virtual QWidget *createContent(const SystemModel &model) = 0;
    // Whether the model's controller has a board of this kind.
    virtual bool hasBoards(const SystemModel &model) const = 0;

private:
    const SystemModel *m_model = nullptr;
};

#endif // WINDOWCOMPONENTS_BOARDSWINDOW_H
