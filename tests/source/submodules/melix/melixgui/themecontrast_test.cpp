// The application style sheet as the program applies it, measured on real
// widgets drawn offscreen: every text colour of its own that the program gives
// a text (parameter tree, communication display, log display, error indicator,
// connect instructions, memory-depth warning) and every enabled and disabled
// widget state, and the axis titles drawn in their curves' default colours,
// reach a contrast ratio of at least 4.5:1 against the background they are
// drawn on (relative luminance and contrast ratio as WCAG 2.x
// defines them).

#include "frameworktestsupport.h"

#include <MelixGui/communicationdisplay.h>
#include <MelixGui/defaultstylesheetguicomponent.h>
#include <MelixGui/guicomponent.h>
#include <MelixGui/logdisplaywidgetlogmessagehandler.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixNexalModel/extendedtreeview.h>
#include <MelixNexalModel/nexalmodel.h>
#include <MelixNexalModel/nexalmodelstyleditemdelegate.h>
#include <MelixNexalModel/nexalmodeltreeview.h>
#include <MelixPlot/linkedaxisadapter.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/memorydepthdialog.h>
#include <MelixPlot/readableaxistitle.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QHoverEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- WCAG 2.x relative luminance and contrast ratio -------------------------

double linearChannel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * linearChannel(colour.red()) + 0.7152 * linearChannel(colour.green())
           + 0.0722 * linearChannel(colour.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string describe(const QColor &colour)
{
    return colour.name().toStdString();
}

// Every ratio reaches 4.5:1.
constexpr double Required = 4.5;

struct Measurement
{
    QColor text;
    QColor background; // the background pixel with the lowest ratio
    double ratio = 0.0;
    std::string problem; // why nothing could be measured
};

std::string report(const std::string &name, const Measurement &m, double required)
{
    std::ostringstream out;
    if (!m.problem.empty()) {
        out << name << ": " << m.problem;
        return out.str();
    }
    out << name << ": text " << describe(m.text) << " on " << describe(m.background)
        << " has a contrast ratio of " << m.ratio << ":1, needs " << required << ":1";
    return out.str();
}

// The most frequent colour of the image's pixels inside the rectangle.
QColor dominantColour(const QImage &image, const QRect &rect)
{
    std::map<QRgb, int> counts;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int bestCount = -1;
    for (const auto &entry : counts) {
        if (entry.second > bestCount) {
            best = entry.first;
            bestCount = entry.second;
        }
    }
    return QColor::fromRgb(best);
}

// Applies the application style sheet the way the program does: the
// style-sheet component with the compact integrated sheet and the program's
// own instruction file appended; or the framework's default sheet alone.
struct Theme
{
    const char *name;
    int integratedSheet;
    QString instructions;
};

std::ostream &operator<<(std::ostream &out, const Theme &theme)
{
    return out << theme.name;
}

void applyTheme(const Theme &theme)
{
    melix::DefaultStyleSheetGuiComponent component(nullptr, nullptr);
    component.setIntegratedStyleSheet(theme.integratedSheet);
    if (!theme.instructions.isEmpty())
        component.setStyleSheetInstructionsFile(theme.instructions);
    ASSERT_TRUE(component.executeJob(melix::jobSetup));
    ASSERT_FALSE(qApp->styleSheet().isEmpty());
}

// Lets the widget tree lay out, polish and paint, and returns its picture.
QImage picture(QWidget *window)
{
    window->show();
    QCoreApplication::processEvents();
    window->ensurePolished();
    QCoreApplication::processEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// ---- Widgets of the theme: a text of full blocks over the empty widget -------
//
// The widget is drawn twice at a fixed size, once with an empty text and once
// with a text of full blocks (U+2588). The pixels that differ are the text; the
// text colour is the colour most of them have (the blocks' inside), and each
// of them is compared with the same pixel of the empty picture: the
// background the text is drawn on, gradients included.

const QString Blocks = QString(2, QChar(0x2588));

enum class Container { Window, GroupBox, TabPage };

const char *containerName(Container container)
{
    switch (container) {
    case Container::Window:
        return "window";
    case Container::GroupBox:
        return "group box";
    case Container::TabPage:
        return "tab page";
    }
    return "?";
}

// Makes the probed widget, with the text given, as a child of the parent.
using ProbeFactory = std::function<QWidget *(QWidget *parent, const QString &text)>;

struct WidgetCase
{
    const char *name;
    ProbeFactory make;
};

// Gives the window a vertical layout and returns the widget of the container
// in which the probe is placed.
QWidget *placeInContainer(Container container, QWidget *window)
{
    auto *layout = new QVBoxLayout(window);
    switch (container) {
    case Container::Window:
        return window;
    case Container::GroupBox: {
        auto *box = new QGroupBox(QStringLiteral("Box"), window);
        layout->addWidget(box);
        return box;
    }
    case Container::TabPage: {
        auto *tabs = new QTabWidget(window);
        auto *page = new QWidget();
        tabs->addTab(page, QStringLiteral("Page"));
        layout->addWidget(tabs);
        return page;
    }
    }
    return window;
}

QImage probePicture(const WidgetCase &c, Container container, bool enabled, const QString &text,
                    QRect *probeRect)
{
    QWidget window;
    window.setFixedSize(320, 160);
    QWidget *parent = placeInContainer(container, &window);
    auto *layout = parent == &window ? static_cast<QVBoxLayout *>(window.layout())
                                     : new QVBoxLayout(parent);
    QWidget *probe = c.make(parent, text);
    probe->setFixedSize(200, 32);
    probe->setEnabled(enabled);
    layout->addWidget(probe, 0, Qt::AlignCenter);
    // No text cursor: nothing takes the focus.
    for (QWidget *widget : window.findChildren<QWidget *>())
        widget->setFocusPolicy(Qt::NoFocus);
    const QImage image = picture(&window);
    *probeRect = QRect(probe->mapTo(&window, QPoint(0, 0)), probe->size());
    return image;
}

Measurement measureText(const QImage &empty, const QImage &withText, const QRect &area)
{
    Measurement m;
    std::map<QRgb, int> counts;
    std::vector<QPoint> textPixels;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (empty.pixel(x, y) != withText.pixel(x, y)) {
                textPixels.emplace_back(x, y);
                ++counts[withText.pixel(x, y) | 0xff000000u];
            }
        }
    }
    if (textPixels.empty()) {
        m.problem = "no text was drawn";
        return m;
    }
    int bestCount = -1;
    for (const auto &entry : counts) {
        if (entry.second > bestCount) {
            m.text = QColor::fromRgb(entry.first);
            bestCount = entry.second;
        }
    }
    m.ratio = 1e9;
    for (const QPoint &p : textPixels) {
        const QColor background = QColor::fromRgb(empty.pixel(p));
        const double ratio = contrast(m.text, background);
        if (ratio < m.ratio) {
            m.ratio = ratio;
            m.background = background;
        }
    }
    return m;
}

std::vector<WidgetCase> widgetCases()
{
    return {
        {"label",
         [](QWidget *parent, const QString &text) { return new QLabel(text, parent); }},
        {"check box",
         [](QWidget *parent, const QString &text) { return new QCheckBox(text, parent); }},
        {"radio button",
         [](QWidget *parent, const QString &text) { return new QRadioButton(text, parent); }},
        {"push button",
         [](QWidget *parent, const QString &text) { return new QPushButton(text, parent); }},
        {"checked push button",
         [](QWidget *parent, const QString &text) {
             auto *button = new QPushButton(text, parent);
             button->setCheckable(true);
             button->setChecked(true);
             return button;
         }},
        {"combo box",
         [](QWidget *parent, const QString &text) {
             auto *box = new QComboBox(parent);
             box->addItem(text);
             return box;
         }},
        {"editable combo box",
         [](QWidget *parent, const QString &text) {
             auto *box = new QComboBox(parent);
             box->setEditable(true);
             box->addItem(text);
             return box;
         }},
        {"line edit",
         [](QWidget *parent, const QString &text) { return new QLineEdit(text, parent); }},
        {"read-only line edit",
         [](QWidget *parent, const QString &text) {
             auto *edit = new QLineEdit(text, parent);
             edit->setReadOnly(true);
             return edit;
         }},
        {"spin box",
         [](QWidget *parent, const QString &text) {
             // At its minimum a spin box shows its special-value text alone.
             auto *box = new QSpinBox(parent);
             box->setSpecialValueText(text.isEmpty() ? QStringLiteral(" ") : text);
             return box;
         }},
        {"group box title",
         [](QWidget *parent, const QString &text) { return new QGroupBox(text, parent); }},
        {"selected tab",
         [](QWidget *parent, const QString &text) {
             auto *bar = new QTabBar(parent);
             bar->addTab(text);
             bar->setCurrentIndex(0);
             return bar;
         }},
        {"unselected tab",
         [](QWidget *parent, const QString &text) {
             auto *bar = new QTabBar(parent);
             bar->addTab(QString());
             bar->addTab(text);
             bar->setCurrentIndex(0);
             return bar;
         }},
        {"text edit",
         [](QWidget *parent, const QString &text) {
             auto *edit = new QTextEdit(parent);
             edit->setPlainText(text);
             return edit;
         }},
    };
}

struct ThemeWidgetCase
{
    Theme theme;
    std::string widget;
    Container container;
    bool enabled;
};

std::string caseName(const ThemeWidgetCase &c)
{
    return std::string(c.theme.name) + " sheet: " + (c.enabled ? "enabled " : "disabled ")
           + c.widget + " in a " + containerName(c.container);
}

std::vector<Theme> themes()
{
    return {
        {"program", 1, QStringLiteral(MELIXGUI_TEST_PROGRAM_STYLESHEET)},
        {"default", 0, QString()},
    };
}

class ThemeContrast : public ::testing::TestWithParam<Theme>
{
protected:
    void SetUp() override { applyTheme(GetParam()); }
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

TEST_P(ThemeContrast, EveryWidgetStateReadsOnItsBackground)
{
    std::vector<std::string> failures;
    for (const WidgetCase &widget : widgetCases()) {
        for (Container container : {Container::Window, Container::GroupBox, Container::TabPage}) {
            for (bool enabled : {true, false}) {
                const std::string name =
                    caseName({GetParam(), widget.name, container, enabled});
                QRect emptyRect;
                QRect textRect;
                const QImage empty = probePicture(widget, container, enabled, QString(), &emptyRect);
                const QImage withText = probePicture(widget, container, enabled, Blocks, &textRect);
                if (emptyRect != textRect || empty.size() != withText.size()) {
                    failures.push_back(name + ": the widget moved when its text was set");
                    continue;
                }
                const Measurement m = measureText(empty, withText, textRect);
                if (!m.problem.empty() || m.ratio < Required)
                    failures.push_back(report(name, m, Required));
            }
        }
    }
    std::string all;
    for (const std::string &failure : failures)
        all += failure + "\n";
    EXPECT_TRUE(failures.empty()) << all;
}

// ---- Views that colour their lines themselves --------------------------------

struct LineCase
{
    std::string name;
    QColor text;
    QColor background;
};

std::string checkLines(const std::vector<LineCase> &lines)
{
    std::string failures;
    for (const LineCase &line : lines) {
        Measurement m;
        m.text = line.text;
        m.background = line.background;
        m.ratio = contrast(line.text, line.background);
        if (!line.text.isValid())
            m.problem = "no line was drawn";
        if (!m.problem.empty() || m.ratio < Required)
            failures += report(line.name, m, Required) + "\n";
    }
    return failures;
}

// The background of a text line of a text view: the colour most of the
// line's pixels have in the view's picture.
QColor lineBackground(QTextEdit *view, const QImage &image, const QTextBlock &block)
{
    const QRectF box = view->document()->documentLayout()->blockBoundingRect(block);
    const QPoint offset = view->viewport()->mapTo(view->window(), QPoint(0, 0));
    const QRect rect(offset.x() + 1, offset.y() + int(box.top()) - view->verticalScrollBar()->value(),
                     view->viewport()->width() - 2, int(box.height()));
    return dominantColour(image, rect);
}

TEST_P(ThemeContrast, CommunicationDisplaySentAndReceivedTextReads)
{
    melix::CommunicationDisplay display(nullptr);
    display.resize(500, 300);
    display._deviceCommunicationCommandLineSlot(false, QStringLiteral("(param-ref 'uptime)\n"));
    display._deviceCommunicationCommandLineSlot(true, QStringLiteral("12345\n> "));
    display._deviceCommunicationMonitoringLineSlot(false, QStringLiteral("(add 'uptime)\n"));
    display._deviceCommunicationMonitoringLineSlot(true, QStringLiteral("(uptime 1 12345)\n"));

    std::vector<LineCase> lines;
    for (const char *viewName : {"_CommunicationTextEditCommand", "_CommunicationTextEditMonitoring"}) {
        auto *view = display.findChild<QTextEdit *>(QString::fromLatin1(viewName));
        ASSERT_NE(view, nullptr) << viewName;
        if (!view->isVisibleTo(&display))
            display._toggleCommandOrMonitoringView();
        const QImage image = picture(&display);
        const char *kinds[] = {"sent", "received"};
        int index = 0;
        for (QTextBlock block = view->document()->begin(); block.isValid() && index < 2;
             block = block.next(), ++index) {
            lines.push_back({std::string(GetParam().name) + " sheet: communication display "
                                 + viewName + " " + kinds[index] + " line",
                             block.begin().fragment().charFormat().foreground().color(),
                             lineBackground(view, image, block)});
        }
        EXPECT_EQ(index, 2) << viewName;
    }
    const std::string failures = checkLines(lines);
    EXPECT_TRUE(failures.empty()) << failures;
}

TEST_P(ThemeContrast, LogDisplayLevelColoursRead)
{
    melix::LogMessageDispatcher dispatcher;
    dispatcher.setFatalErrorPolicy(melix::LogMessageDispatcher::FatalErrorIgnore);
    // Leaves the dispatcher when deleted, before the dispatcher.
    auto display = std::make_unique<melix::LogDisplayWidgetLogMessageHandler>(nullptr);
    display->addDebugLevel(true);
    dispatcher.addHandler(display.get());
    display->resize(600, 300);

    // Each error line is followed by a line of another level: a line lies
    // on its own level's background, not on the one before it.
    const struct
    {
        int level;
        const char *name;
    } published[] = {{3, "Error"}, {0, "Debug"}, {4, "Fatal Error"}, {1, "Info"}, {2, "Warning"}};
    for (const auto &line : published)
        melix::LogMessage(line.level).setText(QStringLiteral("line")).publish(&dispatcher);
    const QImage image = picture(display.get());

    std::vector<LineCase> lines;
    int index = 0;
    for (QTextBlock block = display->textEdit->document()->begin(); block.isValid();
         block = block.next(), ++index) {
        ASSERT_LT(index, 5);
        lines.push_back({std::string(GetParam().name) + " sheet: log display "
                             + published[index].name + " line",
                         block.begin().fragment().charFormat().foreground().color(),
                         lineBackground(display->textEdit, image, block)});
    }
    EXPECT_EQ(index, 5);
    const std::string failures = checkLines(lines);
    EXPECT_TRUE(failures.empty()) << failures;
}

TEST_P(ThemeContrast, LabelsInTheirOwnColoursRead)
{
    // Labels that set their own colour, where the program puts them: the
    // status bar's error indicator and the connect instructions of the
    // device-control area (a container without a background of its own).
    struct OwnColourLabel
    {
        const char *name;
        QString styleSheet;
        bool inStatusBar;
    };
    const OwnColourLabel labels[] = {
        {"status bar error indicator", QStringLiteral("QLabel { color:red; }"), true},
        {"connect instructions",
         QStringLiteral("color: #d9d9d9; font-size: 20; font-weight: 700;"), false},
    };
    for (const OwnColourLabel &c : labels) {
        const std::string name = std::string(GetParam().name) + " sheet: " + c.name;
        QMainWindow window;
        window.resize(400, 200);
        auto *label = new QLabel(Blocks);
        label->setStyleSheet(c.styleSheet);
        if (c.inStatusBar) {
            window.statusBar()->addWidget(label);
        } else {
            auto *area = new QWidget;
            melix::setStyleSheetRole(area, melix::StyleSheetRole::TransparentWidget);
            auto *layout = new QVBoxLayout(area);
            layout->addWidget(label);
            auto *central = new QWidget;
            (new QVBoxLayout(central))->addWidget(area);
            window.setCentralWidget(central);
        }
        const QImage withText = picture(&window);
        const QRect rect(label->mapTo(&window, QPoint(0, 0)), label->size());
        label->setText(QString());
        label->setFixedSize(rect.size());
        const QImage empty = picture(&window);
        ASSERT_EQ(rect, QRect(label->mapTo(&window, QPoint(0, 0)), label->size())) << name;
        const Measurement m = measureText(empty, withText, rect);
        EXPECT_TRUE(m.problem.empty() && m.ratio >= Required) << report(name, m, Required);
    }
}

TEST_P(ThemeContrast, MemoryDepthWarningReads)
{
    // The trace's memory-depth dialog belongs to its plot.
    MelixPlot plot;
    auto *dialog = new melix::MemoryDepthDialog(&plot);
    dialog->setSampleInterval(1.0);
    dialog->setTotalMinutes(90);
    auto *minutes = dialog->findChild<QSpinBox *>(QStringLiteral("_MinutesSpinbox"));
    auto *warning = dialog->findChild<QLabel *>(QStringLiteral("_WarningLabel"));
    ASSERT_NE(minutes, nullptr);
    ASSERT_NE(warning, nullptr);
    minutes->setValue(0);
    ASSERT_TRUE(warning->text().contains(QStringLiteral("color='red'"))) << warning->text().toStdString();
    const QImage image = picture(dialog);
    const QRect rect(warning->mapTo(dialog, QPoint(0, 0)), warning->size());
    const std::string failures = checkLines(
        {{std::string(GetParam().name) + " sheet: memory-depth warning", QColor(Qt::red),
          dominantColour(image, rect)}});
    EXPECT_TRUE(failures.empty()) << failures;
}

TEST_P(ThemeContrast, AxisTitlesInCurveColoursRead)
{
    // The y axis titles that take the colour of their curve, in the curves'
    // default colours: the signal displays' channels (the ordinary, FHG and
    // SHG displays' channel 1 and every display's channel 2), the Bode
    // plots' and the lock wizard's curves (red and blue), the SMC diagrams'
    // curves (the same red and blue, in their bold 20 px titles).
    enum class Path { AxisColour, LinkedCurve, CurveRecoloured, BoldTitle };
    const struct
    {
        const char *name;
        QColor colour;
        Path path;
        QColor first; // the curve's colour before it is recoloured
    } cases[] = {
        {"signal display channel 1", QColor(0xf2, 0xc2, 0x30), Path::AxisColour, {}},
        {"FHG signal display channel 1", QColor(0xb4, 0x8c, 0xf0), Path::AxisColour, {}},
        {"SHG signal display channel 1", QColor(0x5f, 0xd3, 0x5f), Path::AxisColour, {}},
        {"signal display channel 2", QColor(0x3f, 0xb8, 0xe0), Path::AxisColour, {}},
        {"Bode plot red curve", QColor(180, 0, 60), Path::LinkedCurve, {}},
        {"Bode plot blue curve", QColor(0, 100, 255), Path::LinkedCurve, {}},
        {"Bode plot curve recoloured red", QColor(180, 0, 60), Path::CurveRecoloured, Qt::white},
        {"Bode plot curve recoloured blue", QColor(0, 100, 255), Path::CurveRecoloured,
         QColor(180, 0, 60)},
        // A backing the colour no longer needs goes with the old colour.
        {"Bode plot curve recoloured from red to white", QColor(Qt::white), Path::CurveRecoloured,
         QColor(180, 0, 60)},
        {"SMC diagram red curve", QColor(180, 0, 60), Path::BoldTitle, {}},
        {"SMC diagram blue curve", QColor(0, 100, 255), Path::BoldTitle, {}},
    };
    const auto render = [](Path path, const QColor &colour, const QColor &first,
                           const QString &text, QRect *titleRect) {
        QWidget window;
        window.resize(420, 320);
        auto *plot = new MelixPlot;
        (new QVBoxLayout(&window))->addWidget(plot);
        QwtText title(text, QwtText::PlainText);
        if (path == Path::BoldTitle) {
            QFont font = title.font();
            font.setWeight(63);
            font.setPixelSize(20);
            title.setFont(font);
        }
        plot->setAxisTitle(QwtPlot::yLeft, title);
        switch (path) {
        case Path::AxisColour:
            melix::setAxisTitleColor(plot, QwtPlot::yLeft, colour);
            break;
        case Path::LinkedCurve:
            (new LinkedAxisAdapter)->attachToPlot(plot, QwtPlot::xBottom, QwtPlot::yLeft, colour,
                                                  nullptr);
            break;
        case Path::CurveRecoloured: {
            auto *adapter = new LinkedAxisAdapter;
            adapter->attachToPlot(plot, QwtPlot::xBottom, QwtPlot::yLeft, first, nullptr);
            adapter->setLineColor(colour, false);
            break;
        }
        case Path::BoldTitle:
            title.setColor(colour);
            plot->setAxisTitle(QwtPlot::yLeft,
                               melix::withReadableBacking(title, melix::axisTitleBackground(plot)));
            break;
        }
        const QImage image = picture(&window);
        QWidget *axis = plot->axisWidget(QwtPlot::yLeft);
        *titleRect = QRect(axis->mapTo(&window, QPoint(0, 0)), axis->size());
        return image;
    };
    for (const auto &c : cases) {
        const std::string name = std::string(GetParam().name) + " sheet: " + c.name + " axis title";
        QRect emptyRect;
        QRect textRect;
        // Blanks keep the title's room and backing; the blocks are the text.
        const QImage empty = render(c.path, c.colour, c.first, QStringLiteral("  "), &emptyRect);
        const QImage withText = render(c.path, c.colour, c.first, Blocks, &textRect);
        ASSERT_EQ(emptyRect, textRect) << name;
        const Measurement m = measureText(empty, withText, textRect);
        // The title keeps its curve's colour; what lies under it reads.
        EXPECT_EQ(describe(m.text), describe(c.colour)) << name;
        EXPECT_TRUE(m.problem.empty() && m.ratio >= Required) << report(name, m, Required);
    }
}

TEST_P(ThemeContrast, ParameterTreeKindsRead)
{
    QFile file(QString::fromStdString(frameworktest::productDescriptionPath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    melix::NexalSystem system;
    ASSERT_TRUE(system.buildTreeFromXml(file.readAll()));

    NexalModelTreeView view;
    view.setItemDelegate(new melix::NexalModelStyledItemDelegate(&view));
    auto *model = new melix::NexalModel(&system, true, false, &view);
    view.setModel(model);
    view.resize(700, 500);
    QTreeView *tree = view.treeView();

    // The first row of each kind, found by its colour, and shown.
    struct Kind
    {
        const char *name;
        QColor colour;
        QModelIndex index;
    };
    std::vector<Kind> kinds = {
        {"parameter", QColor(Qt::darkBlue), {}},
        {"command", QColor(180, 100, 0), {}},
        {"node", QColor(80, 80, 80), {}},
    };
    std::function<void(const QModelIndex &)> visit = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            const QColor colour = index.data(Qt::ForegroundRole).value<QBrush>().color();
            for (Kind &kind : kinds)
                if (!kind.index.isValid() && colour == kind.colour)
                    kind.index = index;
            visit(index);
        }
    };
    visit(QModelIndex());

    enum class RowState { Plain, Hovered, Selected };
    std::map<std::string, QImage> plainRows;
    const char *stateNames[] = {"", "hovered ", "selected "};
    std::vector<LineCase> lines;
    for (RowState state : {RowState::Plain, RowState::Hovered, RowState::Selected}) {
        for (const Kind &kind : kinds) {
            ASSERT_TRUE(kind.index.isValid()) << "no " << kind.name << " in the tree";
            const std::string name = std::string(GetParam().name) + " sheet: parameter tree "
                                     + stateNames[int(state)] + kind.name + " row";
            tree->scrollTo(kind.index);
            tree->clearSelection();
            if (state == RowState::Selected)
                tree->selectionModel()->select(kind.index, QItemSelectionModel::Select
                                                               | QItemSelectionModel::Rows);
            // The pointer is over the row where a case says so, else away
            // from the view.
            if (state == RowState::Hovered) {
                QHoverEvent hover(QEvent::HoverMove, tree->visualRect(kind.index).center(),
                                  QPoint(-1, -1));
                QCoreApplication::sendEvent(tree->viewport(), &hover);
            } else {
                QHoverEvent leave(QEvent::HoverLeave, QPoint(-1, -1), QPoint(-1, -1));
                QCoreApplication::sendEvent(tree->viewport(), &leave);
            }
            const QImage image = picture(&view);
            QRect row;
            for (int column = 0; column < model->columnCount(kind.index.parent()); ++column)
                row |= tree->visualRect(kind.index.sibling(kind.index.row(), column));
            const QRect rowRect = row.translated(tree->viewport()->mapTo(&view, QPoint(0, 0)));
            const QColor text = state == RowState::Selected
                                    ? tree->palette().color(QPalette::HighlightedText)
                                    : kind.colour;
            lines.push_back({name, text, dominantColour(image, rowRect)});
            if (state == RowState::Plain) {
                plainRows[kind.name] = image.copy(rowRect);
            } else if (state == RowState::Hovered) {
                // The pointer shows on the row.
                EXPECT_NE(image.copy(rowRect), plainRows[kind.name]) << name;
            }
        }
    }
    const std::string failures = checkLines(lines);
    EXPECT_TRUE(failures.empty()) << failures;
}

INSTANTIATE_TEST_SUITE_P(StyleSheets, ThemeContrast, ::testing::ValuesIn(themes()),
                         [](const ::testing::TestParamInfo<Theme> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
