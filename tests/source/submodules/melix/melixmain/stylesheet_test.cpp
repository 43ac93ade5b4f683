/*
 * Checks how melix::buildStyleSheet() turns an instruction file, made of sections with placeholder
 * values and template lists, into one style sheet. The first tests write small instruction and
 * template files into a temporary folder, build the sheet and compare it with the exact text,
 * reading reported errors from a recording handler. The later ones build the compiled-in default
 * and compact sheets, check their templates, placeholders and images, and finally apply them to
 * real widgets.
 */
#include "testsupport.h"

#include <MelixMain/stylesheet.h>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

// Stand-ins for the widget toolkit's LEDs: the style sheet addresses them by
// class name and sets their LED size property.
class MelixLED : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int StyleSheetAdjustedLedSize MEMBER ledSize)

public:
    // Written by the sheet through the MEMBER property, without a setter. It stays 0 if no rule
    // matches, which differs from the sizes the tests expect.
    int ledSize = 0;
};

class MelixLedToggleButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int StyleSheetAdjustedLedSize MEMBER ledSize)

public:
    int ledSize = 0;
};

namespace {

using melixtest::GlobalDispatcherGuard;
using melixtest::RecordingHandler;

class StyleSheetTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp() makes gtest skip the test body, so the tests can use m_handler
    // without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(melix::LogMessageDispatcher::create());
        m_handler = new RecordingHandler();
        melix::LogMessageDispatcher::instance()->addHandler(m_handler);
    }

    // Creates the folders in between, so a name such as "sheets/parts/a.template" works, and
    // overwrites an existing file, which lets a loop reuse one name. The file is closed when the
    // function returns, so the content is written out before the caller uses the path. EXPECT is
    // used because gtest's ASSERT needs a function returning void.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    // Keeps the order of reporting, so tests can compare the whole list. Tests that expect no
    // message of whatever level look at m_handler->records instead.
    QStringList errorTexts() const
    {
        QStringList texts;
        for (const melix::LogMessage &record : m_handler->records) {
            if (record.level() == melix::LogMessage::Error)
                texts << record.text();
        }
        return texts;
    }

    GlobalDispatcherGuard m_guard;
    QTemporaryDir m_dir;
    RecordingHandler *m_handler = nullptr;
};

// An instruction file without templates is valid: the result is empty and nothing is reported,
// unlike with a missing file.
TEST_F(StyleSheetTest, OnlyPlaceholdersAndNoTemplatesGiveAnEmptySheet)
{
    const QString ini = write(QStringLiteral("only.ini"),
                              "__A__=1\n__B__=\"#222222\"\n[Section]\n__C__=3\n[Section/Sub]\n__D__=4\n");
    const QString sheet = melix::buildStyleSheet(ini);
    EXPECT_TRUE(sheet.isEmpty());
    EXPECT_TRUE(m_handler->records.empty());
}

TEST_F(StyleSheetTest, TheTemplateKeyIsRecognisedInAnyLetterCase)
{
    // The template text contains the key itself in two spellings. Were the key taken for a
    // placeholder, these words would be replaced by the path in the output.
    write(QStringLiteral("t.template"), "Templates TEMPLATES __X__\n");
    const char *spellings[] = {"Templates", "TEMPLATES", "templates", "TeMpLaTeS"};
    for (const char *spelling : spellings) {
        SCOPED_TRACE(spelling);
        // The key stands both at the top level and in a section, so the template appears twice,
        // and __X__ from the top level reaches the section too.
        const QString ini =
            write(QStringLiteral("case.ini"),
                  QByteArray("__X__=x\n") + spelling + "=" + m_dir.filePath("t.template").toUtf8()
                      + "\n[Section]\n" + spelling + "=" + m_dir.filePath("t.template").toUtf8()
                      + "\n");
        // The key is a template list, never a placeholder.
        EXPECT_EQ(melix::buildStyleSheet(ini),
                  QStringLiteral("Templates TEMPLATES x\nTemplates TEMPLATES x\n"));
    }
    EXPECT_TRUE(m_handler->records.empty());
}

// A section starts from its parent's values and overrides or adds its own. For example, Beta/Child
// takes __A__=beta from Beta and __B__=b from the top level, giving "beta/b;".
TEST_F(StyleSheetTest, SectionPlaceholdersReachTheirSubSectionsOnlyAndSectionsComeInNameOrder)
{
    // Printing both values makes each piece of output show what its section inherited.
    const QByteArray t = write(QStringLiteral("t.template"), "__A__/__B__;").toUtf8();
    // Sections written out of order: the sheet follows their names.
    const QString ini = write(QStringLiteral("nest.ini"),
                              "[Zeta]\nTemplates=" + t + "\n"
                              "[General]\n__A__=top\n__B__=b\nTemplates=" + t + "\n"
                              "[Alpha]\n__A__=alpha\nTemplates=" + t + "\n"
                              "[Alpha/Inner]\n__B__=inner\nTemplates=" + t + "\n"
                              "[Alpha/Inner/Deep]\nTemplates=" + t + "\n"
                              "[Beta]\n__A__=beta\n"
                              "[Beta/Child]\nTemplates=" + t + "\n"
                              "[Alpha2]\nTemplates=" + t + "\n");
    // Seven sections list the template, hence seven pieces. Alpha2 shows that inheritance follows
    // the "/" and not a mere common prefix: otherwise it would give "alpha/b;".
    EXPECT_EQ(melix::buildStyleSheet(ini),
              QStringLiteral("top/b;"                 // top level first
                             "alpha/b;"               // Alpha overrides __A__
                             "alpha/inner;"           // Alpha/Inner inherits it and adds __B__
                             "alpha/inner;"           // and passes both on
                             "top/b;"                 // Alpha2, a sibling, sees the top level
                             "beta/b;"                // Beta has no templates but passes __A__ on
                             "top/b;"));              // Zeta
    EXPECT_TRUE(m_handler->records.empty());
}

// Each placeholder is replaced once, in name order, over the text as it stands by then. [__A__]
// first becomes [a-__B__-a], then [a-b-a] when __B__ has its turn. [__C__] becomes [c-__A__-c]
// only after __A__ is done, so that inner name stays.
TEST_F(StyleSheetTest, PlaceholdersAreReplacedInNameOrderWhateverTheirOrderInTheFile)
{
    const QByteArray t = write(QStringLiteral("t.template"), "[__A__] [__C__] [__M__]\n").toUtf8();
    const QString ini = write(QStringLiteral("order.ini"),
                              "Templates=" + t + "\n"
                              "__M__=\"Arial, Helvetica\"\n"
                              "__C__=c-__A__-c\n"   // __A__ sorts before __C__: stays
                              "__B__=b\n"
                              "__A__=a-__B__-a\n"); // __B__ sorts after __A__: replaced
    EXPECT_EQ(melix::buildStyleSheet(ini), QStringLiteral("[a-b-a] [c-__A__-c] [Arial, Helvetica]\n"));
}

TEST_F(StyleSheetTest, UnknownPlaceholdersStayAndTextIsUtf8)
{
    const QByteArray t =
        write(QStringLiteral("t.template"), "/* \xC2\xB5m */ __UNIT__ __UNKNOWN__\n").toUtf8();
    // The C of "°C" is written as \x43 because a hex escape takes in as many hex digits as follow:
    // "\xB0C" would be read as a single escape.
    const QString ini =
        write(QStringLiteral("utf8.ini"), "Templates=" + t + "\n__UNIT__=\xC2\xB0\x43\n");
    EXPECT_EQ(melix::buildStyleSheet(ini), QStringLiteral("/* µm */ °C __UNKNOWN__\n"));
}

TEST_F(StyleSheetTest, AMissingInstructionFileIsAnErrorAndGivesAnEmptySheet)
{
    const QString path = m_dir.filePath(QStringLiteral("nowhere.ini"));
    EXPECT_TRUE(melix::buildStyleSheet(path).isEmpty());
    // The message names the file by the path that was passed in.
    EXPECT_EQ(errorTexts(),
              QStringList{QStringLiteral("Stylesheet instructions file '%1' does not exist").arg(path)});
}

// Of the four list entries, the second does not exist and the third is a folder, which exists but
// cannot be opened as a file. Each gives its own error, in list order, and contributes no text.
TEST_F(StyleSheetTest, AnUnopenableTemplateIsReportedAndTheOthersAreStillUsed)
{
    const QByteArray first = write(QStringLiteral("first.template"), "first __V__\n").toUtf8();
    const QByteArray last = write(QStringLiteral("last.template"), "last __V__\n").toUtf8();
    const QString missing = m_dir.filePath(QStringLiteral("missing.template"));
    const QString ini = write(QStringLiteral("broken.ini"),
                              "__V__=v\nTemplates=" + first + ", " + missing.toUtf8() + ", "
                                  + m_dir.path().toUtf8() + ", " + last + "\n");
    EXPECT_EQ(melix::buildStyleSheet(ini), QStringLiteral("first v\nlast v\n"));
    EXPECT_EQ(errorTexts(),
              (QStringList{QStringLiteral("Cannot open stylesheet template '%1'").arg(missing),
                           QStringLiteral("Cannot open stylesheet template '%1'").arg(m_dir.path())}));
}

TEST_F(StyleSheetTest, RelativeTemplatePathsAreTakenFromTheInstructionFilesFolder)
{
    write(QStringLiteral("sheets/parts/a.template"), "a\n");
    write(QStringLiteral("sheets/b.template"), "b\n");
    const QString ini =
        write(QStringLiteral("sheets/relative.ini"), "Templates=parts/a.template, b.template\n");
    const QString saved = QDir::currentPath();
    // The working directory is moved away from the instruction file, so that a path resolved
    // against it would not find the templates. It is restored before the checks, as the setting
    // applies to the whole process and would carry over into later tests.
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    const QString sheet = melix::buildStyleSheet(ini);
    QDir::setCurrent(saved);
    EXPECT_EQ(sheet, QStringLiteral("a\nb\n"));
    EXPECT_TRUE(m_handler->records.empty());
}

TEST(StyleSheetRoleTest, TheRoleIsAStringProperty)
{
    QWidget widget;
    melix::setStyleSheetRole(&widget, melix::StyleSheetRole::GroupBoxNoTopPadding);
    const QVariant role = widget.property("StyleSheetRole");
    // The sheets select on this property with [StyleSheetRole="..."], so its value has to compare
    // as text.
    EXPECT_EQ(role.userType(), QMetaType::QString);
    EXPECT_EQ(role.toString(), QStringLiteral("GroupBoxNoTopPadding"));
    melix::setStyleSheetRole(nullptr, melix::StyleSheetRole::TransparentWidget); // no crash
}

// --- The compiled-in style sheets -------------------------------------------------

const QStringList &allRoles()
{
    namespace R = melix::StyleSheetRole;
    // Built on the first call and not during static initialisation, so the order in which this
    // list and the role constants are set up does not matter. A role that is not listed here is
    // not looked for in the sheets.
    static const QStringList roles = {R::TransparentWidget, R::MainMenuButton, R::HelpButton,
                                      R::ToggleButtonGreenLed, R::ToggleButtonWhiteLed,
                                      R::BigUpArrowButton, R::CheckBoxOnTitle, R::MainMenuBar,
                                      R::GroupBoxNoTopPadding, R::FatVerticalSlider,
                                      R::WidgetTextAlignBottom, R::WidgetTextAlignTop};
    return roles;
}

// Base names of the templates that have a version in the compact folder. The list serves both the
// expected markers and the rewriting of the default instructions, so it has to match the compact
// instruction file exactly.
const QStringList CompactVariants = {
    QStringLiteral("qmainwindow"), QStringLiteral("qpushbutton"), QStringLiteral("qlineedit"),
    QStringLiteral("qtabwidget"), QStringLiteral("qcombobox"),
    QStringLiteral("melix_led_toggle_button"), QStringLiteral("melix_led"), QStringLiteral("qgroupbox")};

// The templates in the order they must appear: each begins with a comment naming it.
QStringList expectedTemplateOrder(bool compact)
{
    // The top level's templates come first, up to qdatetimeedit_calendar_popup, followed by one
    // per section. Names such as qpushbutton_with_image occur twice because two sections use the
    // same template with their own values.
    QStringList order = {
        "qwidget", "qmainwindow", "qabstractitemview", "qlabel", "qpushbutton", "qslider", "qmenu",
        "qmenubar", "qlineedit", "qtextedit", "qradiobutton", "qprogressbar", "qstatusbar",
        "qsizegrip", "qheaderview", "qtabwidget", "melixplot", "melix_double_slider_spinbox",
        "melix_spinbox_popup", "qcombobox", "melix_sizehintgroup_widget", "melix_led_toggle_button",
        "melix_led", "qdatetimeedit_calendar_popup",
        // Sections in name order: CheckBoxOnTitle, FatVerticalSlider, MainMenuBar, QCheckbox,
        // QDockWidget, QDoubleSpinbox, QGroupBox, QPushButtonOnlyImage-BigUpArrow,
        // QPushButtonWithImage-Help, QPushButtonWithImage-MainMenu,
        // QWidgetWithTextAlignmentBottom, QWidgetWithTextAlignmentTop,
        // ToggleButtonWithLed-Green, ToggleButtonWithLed-White, TransparentWidget.
        "checkbox_on_title", "special_vertical_qslider", "main_menubar", "qcheckbox", "qdockwidget",
        "qabstractspinbox", "qgroupbox", "qpushbutton_only_image", "qpushbutton_with_image",
        "qpushbutton_with_image", "widget_with_text_alignment", "widget_with_text_alignment",
        "togglebutton_with_led", "togglebutton_with_led", "transparent_widget"};
    // For the compact sheet "qgroupbox" becomes "qgroupbox (compact)", while "qwidget" stays as it
    // is and comes from the shared default template.
    if (compact) {
        for (QString &name : order) {
            if (CompactVariants.contains(name))
                name += QStringLiteral(" (compact)");
        }
    }
    return order;
}

QStringList templateMarkers(const QString &sheet)
{
    QStringList markers;
    const QRegularExpression marker(QStringLiteral("^/\\* ([a-z_]+(?: \\(compact\\))?) \\*/$"),
                                    QRegularExpression::MultilineOption);
    auto it = marker.globalMatch(sheet);
    while (it.hasNext())
        markers << it.next().captured(1);
    return markers;
}

// An unreadable resource gives an empty array, the same as an empty one, so a caller that needs
// the content has to check for that.
QByteArray readResource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(StyleSheetTest, TheCompiledInSheetsHoldEveryTemplateInOrderWithEveryPlaceholderFilled)
{
    const struct {
        QString instructions;
        bool compact;
        int ledSize;
        int toggleLedSize;
        QString font;
    } sheets[] = {{melix::DefaultStyleSheetInstructions, false, 21, 15, "11pt \"Arial\""},
                  {melix::CompactStyleSheetInstructions, true, 17, 13, "10pt \"Arial\""}};
    for (const auto &row : sheets) {
        SCOPED_TRACE(row.instructions.toStdString());
        const QString sheet = melix::buildStyleSheet(row.instructions);
        ASSERT_FALSE(sheet.isEmpty());
        // Joined into one string with a name per line, so that a failure shows which lines differ.
        EXPECT_EQ(templateMarkers(sheet).join(QLatin1Char('\n')).toStdString(),
                  expectedTemplateOrder(row.compact).join(QLatin1Char('\n')).toStdString());

        // A placeholder without a value stays in the text, so a name missing from the instructions
        // shows up here. The dot is included because names may contain one.
        const QRegularExpression leftOver(QStringLiteral("__[A-Z0-9_.]+__"));
        EXPECT_FALSE(leftOver.match(sheet).hasMatch()) << leftOver.match(sheet).captured().toStdString();

        EXPECT_TRUE(sheet.contains(QStringLiteral("font: %1;").arg(row.font)));
        for (const QString &role : allRoles())
            EXPECT_TRUE(sheet.contains(QStringLiteral("[StyleSheetRole=\"%1\"]").arg(role)))
                << role.toStdString();
        // The leading newline demands a rule that starts with this selector, and [^}]* keeps the
        // match inside that rule's braces, so a size set in another rule does not count.
        EXPECT_TRUE(QRegularExpression(
                        QStringLiteral("\nMelixLED \\{[^}]*qproperty-StyleSheetAdjustedLedSize: %1;")
                            .arg(row.ledSize))
                        .match(sheet)
                        .hasMatch());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\nMelixLedToggleButton \\{[^}]*"
                                                      "qproperty-StyleSheetAdjustedLedSize: %1;")
                                           .arg(row.toggleLedSize))
                        .match(sheet)
                        .hasMatch());

        // Every image the sheet names is compiled in.
        auto urls = QRegularExpression(QStringLiteral("url\\(([^)]*)\\)")).globalMatch(sheet);
        // Counts references, not distinct images. The lower bound below keeps the loop from
        // passing on a sheet in which no url() was found.
        int images = 0;
        while (urls.hasNext()) {
            const QString url = urls.next().captured(1);
            // The capture is everything between the parentheses, so a quoted url would fail here.
            EXPECT_TRUE(url.startsWith(QStringLiteral(":/stylesheet/images/"))) << url.toStdString();
            EXPECT_TRUE(QFile::exists(url)) << url.toStdString();
            ++images;
        }
        EXPECT_GE(images, 21);
    }
    EXPECT_TRUE(m_handler->records.empty());
}

TEST_F(StyleSheetTest, TheCompactSheetDiffersOnlyInTheFontSizeAndTheCompactVariants)
{
    // The default instructions with the compact font and variants give exactly the compact sheet.
    QByteArray instructions = readResource(melix::DefaultStyleSheetInstructions);
    ASSERT_FALSE(instructions.isEmpty());
    // Exactly one occurrence is required, so that the replacement changes the font and nothing
    // else.
    ASSERT_EQ(instructions.count("11pt"), 1);
    instructions.replace("11pt", "10pt");
    for (const QString &name : CompactVariants) {
        // The ".template" ending is part of the search text, so melix_led does not also match
        // melix_led_toggle_button.
        const QByteArray from = ":/stylesheet/templates/default/" + name.toUtf8() + ".template";
        ASSERT_EQ(instructions.count(from), 1) << name.toStdString();
        instructions.replace(from, ":/stylesheet/templates/compact/" + name.toUtf8() + ".template");
        // Each compact variant is a variant indeed.
        EXPECT_NE(readResource(QString::fromUtf8(from)),
                  readResource(QStringLiteral(":/stylesheet/templates/compact/%1.template").arg(name)));
    }
    // The file lies in the temporary folder, but its template paths start with ":/" and so still
    // lead to the compiled-in resources.
    const QString rewritten = write(QStringLiteral("rewritten.ini"), instructions);
    const QString compact = melix::buildStyleSheet(melix::CompactStyleSheetInstructions);
    ASSERT_FALSE(compact.isEmpty());
    EXPECT_EQ(melix::buildStyleSheet(rewritten), compact);
    // Rules out that the two sheets are equal anyway, which would make the comparison above
    // meaningless.
    EXPECT_NE(melix::buildStyleSheet(melix::DefaultStyleSheetInstructions), compact);
}

// Collects the style-sheet parser's complaints.
QStringList *parserWarnings = nullptr;
// qInstallMessageHandler() takes a plain function pointer, so the list has to be reached through
// the global pointer. While this is installed, messages that are not warnings are dropped.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // The offscreen platform's own remark is no complaint about the sheet.
    if (parserWarnings && type == QtWarningMsg
        && !message.contains(QStringLiteral("propagateSizeHints")))
        *parserWarnings << message;
}

TEST_F(StyleSheetTest, TheCompiledInSheetsParseAndStyleTheirWidgets)
{
    const struct {
        QString instructions;
        int ledSize;
        int toggleLedSize;
    } sheets[] = {{melix::DefaultStyleSheetInstructions, 21, 15},
                  {melix::CompactStyleSheetInstructions, 17, 13}};
    for (const auto &row : sheets) {
        SCOPED_TRACE(row.instructions.toStdString());
        QStringList warnings;
        // Set before the handler is installed, so that no warning is lost, and cleared again below
        // because the list lives for just one round of the loop.
        parserWarnings = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *led = new MelixLED;
        auto *toggle = new MelixLedToggleButton;
        auto *padded = new QGroupBox(QStringLiteral("Title"));
        auto *unpadded = new QGroupBox(QStringLiteral("Title"));
        // Set before the style sheet is applied: Qt does not re-evaluate property selectors by
        // itself when a dynamic property changes later.
        melix::setStyleSheetRole(unpadded, melix::StyleSheetRole::GroupBoxNoTopPadding);
        for (QGroupBox *box : {padded, unpadded}) {
            auto *inner = new QVBoxLayout(box);
            // Without margins of its own, the layout adds nothing to the label's position, and the
            // offset measured below comes from the group box's styling.
            inner->setContentsMargins(0, 0, 0, 0);
            inner->addWidget(new QLabel(QStringLiteral("content")));
            layout->addWidget(box);
        }
        layout->addWidget(led);
        layout->addWidget(toggle);
        window.setStyleSheet(melix::buildStyleSheet(row.instructions));
        // Showing the window and handling the pending events makes Qt apply the style and lay out
        // the widgets. Before that, neither the LED sizes nor the label positions can be relied
        // on.
        window.show();
        QCoreApplication::processEvents();

        // Restored before the checks, so that their output and later tests meet the usual handler
        // again.
        qInstallMessageHandler(previous);
        parserWarnings = nullptr;
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();

        EXPECT_EQ(led->ledSize, row.ledSize);
        EXPECT_EQ(toggle->ledSize, row.toggleLedSize);
        // The title padding moves the contents down, except with GroupBoxNoTopPadding.
        const int paddedTop = padded->findChild<QLabel *>()->geometry().top();
        // Both positions are relative to the label's own group box, so where the boxes sit in the
        // window makes no difference. The title padding has to account for at least 20 pixels.
        const int unpaddedTop = unpadded->findChild<QLabel *>()->geometry().top();
        EXPECT_GE(paddedTop - unpaddedTop, 20) << paddedTop << " " << unpaddedTop;
    }
}

} // namespace

#include "stylesheet_test.moc"
