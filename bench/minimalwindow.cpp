// The baseline of the program's start: a minimal Qt window. It shows one
// top-level widget and, once the widget has painted for the first time,
// writes "shown" to its standard output; then it runs until it is ended.

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>

#include <cstdio>

namespace {

class Window : public QWidget
{
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        if (m_announced)
            return;
        m_announced = true;
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
    }

private:
    bool m_announced = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Window window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(400, 300);
    window.show();
    return application.exec();
}
