/*
 * Drives the real main window, About box, output window, login and user windows through the
 * fixture to check that the language step reaches every text an operator sees. The helpers walk a
 * window's menus and child widgets into (where, text) pairs. Tests either compare those pairs with
 * the section generated into the Chinese file, or install the shipped English file and require
 * that no pair still holds a Chinese character. The language is chosen by writing Lang.ini before
 * create(). Switching at run time goes through the English menu action, whose notices are recorded
 * by the fixture's messages object.
 */
#include "app/MainFormFixture.h"

#include "app/AboutForm.h"
#include "app/HdOutputForm.h"
#include "data/TDM.h"
#include "editors/StationLogin.h"

#include "controls/PanelStatusBar.h"
#include "i18n/CommaText.h"
#include "platform/ProfileFile.h"
#include "RavelleVersion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QTreeView>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The where field is the object name plus a kind suffix such as " caption" or " item". It appears
// in failure output, and its part before the first space is checked in the English-everywhere
// test.
struct ShownText {
    QString where;
    QString text;
};

// Every text the main window shows the operator, but for those it makes
// itself after the language step: its caption, the channel titles, the clip
// types, the clock, the power-off time, the dated automatic page and the idle
// file panel.
std::vector<ShownText> widgetTexts(const QWidget *window, const QStringList &made = {});

// Takes menu-bar titles and their visible, non-blank items, then every other widget's texts. The
// five controls the window fills in after the language step are left out, because they cannot be
// in the generated section.
std::vector<ShownText> shownTexts(QMainWindow *window)
{
    std::vector<ShownText> texts;
    for (const QAction *top : window->menuBar()->actions()) {
        // Top-level titles are kept even when blank and assume each bar action has a menu. Only
        // the items below are filtered.
        texts.push_back({top->menu()->objectName() + QLatin1String(" menu"), top->text()});
        for (const QAction *item : top->menu()->actions()) {
            if (item->isVisible() && !item->isSeparator() && !item->text().trimmed().isEmpty())
                texts.push_back({item->objectName() + QLatin1String(" item"), item->text()});
        }
    }
    const std::vector<ShownText> others =
        widgetTexts(window, {"PC_MainControl", "TabCtrlClipTypes", "PanelClock", "LabelCloseTime", "LabelWatch"});
    texts.insert(texts.end(), others.begin(), others.end());
    return texts;
}

std::vector<ShownText> widgetTexts(const QWidget *window, const QStringList &made)
{
    std::vector<ShownText> texts;
    // Blank and whitespace-only texts are dropped, so empty labels and unused panels never count.
    auto add = [&texts](const QObject *control, const char *what, const QString &text) {
        if (!text.trimmed().isEmpty())
            texts.push_back({control->objectName() + QLatin1String(what), text});
    };
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // Labels inside a PanelStatusBar are skipped here, because the bar's texts are read
        // through panelText further down.
        const bool panelLabel = qobject_cast<const PanelStatusBar *>(widget->parentWidget()) && qobject_cast<const QLabel *>(widget);
        if (made.contains(widget->objectName()) || qobject_cast<const QTabBar *>(widget) || panelLabel)
            continue;
        add(widget, " hint", widget->toolTip());
        // Only one caption kind is taken per widget in this chain. The tab pages, tree columns and
        // status panels below are checked independently of it.
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            add(label, " caption", label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            add(button, " caption", button->text());
        else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            add(group, " caption", group->title());
        else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
            for (int i = 0; i < combo->count(); ++i)
                add(combo, " item", combo->itemText(i));
        if (const auto *pages = qobject_cast<const QTabWidget *>(widget)) {
            for (int i = 0; i < pages->count(); ++i) {
                // The automatic pages are skipped by name prefix, since their dated titles are
                // made after the language step.
                if (pages->widget(i)->objectName().startsWith(QLatin1String("TabSheetAuto")))
                    continue;
                add(pages->widget(i), " page", pages->tabText(i));
            }
        }
        if (const auto *list = qobject_cast<const QTreeView *>(widget)) {
            // Column titles come from the model's horizontal header data, one per header section.
            for (int i = 0; i < list->header()->count(); ++i)
                add(list, " column", list->model()->headerData(i, Qt::Horizontal).toString());
        }
        if (const auto *bar = qobject_cast<const PanelStatusBar *>(widget)) {
            // Panels 0 through 12 are read, and add drops the blank ones.
            for (int i = 0; i < 13; ++i)
                add(bar, " panel", bar->panelText(i));
        }
    }
    return texts;
}

// A whole window: its caption, every item of its menus, pop-up menus included, and its controls' texts.
std::vector<ShownText> everyText(const QWidget *window)
{
    // Unlike shownTexts, nothing is excluded. The window caption is included, as is every QMenu
    // beneath the window, with items kept even when hidden or blank, and each item is named
    // menu.item.
    std::vector<ShownText> texts{{window->objectName() + QLatin1String(" caption"), window->windowTitle()}};
    for (const QMenu *menu : window->findChildren<QMenu *>()) {
        for (const QAction *item : menu->actions()) {
            if (!item->isSeparator())
                texts.push_back({menu->objectName() + QLatin1Char('.') + item->objectName() + QLatin1String(" item"), item->text()});
        }
    }
    const std::vector<ShownText> others = widgetTexts(window);
    texts.insert(texts.end(), others.begin(), others.end());
    return texts;
}

bool hasChinese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
    });
}

}  // namespace

class MainWindowLanguage : public MainFormFixture {
protected:
    // Language files live under prog/Lang/ in the fixture's root. The trailing slash lets file
    // names be appended directly.
    QString langDir() const { return root.filePath(QStringLiteral("prog/Lang/")); }

    void chooseLanguage(const char *language)
    {
        QDir().mkpath(langDir());
        QFile file(langDir() + "Lang.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Replaces Lang.ini with a CRLF [Default] section. It must run before create() for the
        // window to start in that language.
        file.write(QByteArray("[Default]\r\nLanguage=") + language + "\r\n");
    }

    void installShippedEnglish()
    {
        QDir().mkpath(langDir());
        // QFile::copy does not overwrite an existing file, so installing twice in one test would
        // fail this assertion.
        ASSERT_TRUE(QFile::copy(QStringLiteral(SHIPPED_ENGLISH), langDir() + "ENGLISH.ini"));
    }
};

TEST_F(MainWindowLanguage, GeneratedSectionHoldsEveryTextTheWindowShows)
{
    writeConfig("[Common]\r\nChannels=1\r\n");
    chooseLanguage("CHINESE_SIMPLIFIED");
    create(oneMonitor());

    const ProfileFile file(langDir() + "CHINESE_SIMPLIFIED.ini");
    // Only Lang.ini was written, so starting in Chinese makes create() generate the TR6400Form
    // section from the window's own texts.
    ASSERT_TRUE(file.sectionExists("TR6400Form"));
    QStringList values;
    for (const QString &key : file.sectionKeys("TR6400Form")) {
        const QString value = file.readString("TR6400Form", key, QString());
        values << value;
        // A combo box's items are stored as one comma text under a .Items.CommaText key, so they
        // are split and added one by one.
        if (key.endsWith(QLatin1String(".Items.CommaText"), Qt::CaseInsensitive))
            values << SplitCommaText(value);
    }
    const std::vector<ShownText> shown = shownTexts(form.get());
    EXPECT_GT(shown.size(), 60u);
    for (const ShownText &text : shown)
        EXPECT_TRUE(values.contains(text.text.trimmed())) << text.where.toStdString() << ": " << text.text.toStdString();
}

// The operator picks English, the station closes after its question, and the
// next start shows the shipped English texts on every channel page.
TEST_F(MainWindowLanguage, EnglishFileTurnsTheWindowEnglishOnTheNextStart)
{
    writeConfig("[Common]\r\nChannels=3\r\n");
    chooseLanguage("CHINESE_SIMPLIFIED");
    installShippedEnglish();
    create(oneMonitor());
    show();
    // Confirms the window really started in Chinese, so the later English checks mean something.
    EXPECT_TRUE(hasChinese(child<QLabel>("PanelClock")->text()));
    ASSERT_TRUE(child<QAction>("English")->isVisible());
    // Cleared so that only the messages caused by the switch are counted.
    messages.shown.clear();
    child<QAction>("English")->trigger();

    // The switch shows one information notice and then the close question. The question is
    // answered yes here, so the form is no longer visible.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].kind, QStringLiteral("information"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Change language,Please restart Propram！"));
    // The close question is still in Chinese, because the running window keeps its old language
    // until it restarts.
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("是否要关闭应用程序？"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ProfileFile(langDir() + "Lang.ini").readString("Default", "Language", QString()), QStringLiteral("ENGLISH"));

    // Destroying and recreating the form stands for the restart, and Lang.ini now names ENGLISH.
    form.reset();
    create(oneMonitor());
    show();
    for (const ShownText &text : shownTexts(form.get())) {
        // The playlist total is the playout's own fixed text, not a designed one.
        if (text.where.startsWith(QLatin1String("LabelDuration")))
            continue;
        EXPECT_FALSE(hasChinese(text.text)) << text.where.toStdString() << ": " << text.text.toStdString();
    }
    EXPECT_TRUE(child<QAction>("English")->isChecked());
    // These controls sit on a channel page past the first of the three configured channels, so the
    // checks show the translation reaches every page.
    EXPECT_EQ(child<QTreeWidget>("LV_Manual2")->headerItem()->text(0), QStringLiteral("Program name"));
    EXPECT_EQ(child<QComboBox>("CB_AudioChannel2")->itemText(2), QStringLiteral("Track 3 (both)"));
    // The clock is filled in after the language step, and only its start is compared here.
    EXPECT_TRUE(child<QLabel>("PanelClock")->text().startsWith(QStringLiteral(" 2013-05-07 ")));

    // The screenshot is saved only where DISPLAY is set, so headless runs skip it.
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        form->grab().save(QStringLiteral(SCREENSHOT_DIR "/main-window-english.png"));
    }
}

// Answering No to the close question keeps the station running in its old language.
TEST_F(MainWindowLanguage, AnsweringNoKeepsTheWindowOpen)
{
    writeConfig("[Common]\r\nChannels=1\r\n");
    chooseLanguage("CHINESE_SIMPLIFIED");
    installShippedEnglish();
    create(oneMonitor());
    show();
    // Declines the close question. The answer is set back to true at the end for the fixture's
    // later use.
    messages.answer = false;
    child<QAction>("English")->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(messages.count(QStringLiteral("是否要关闭应用程序？")), 1);
    // The play button keeps its Chinese caption, showing that nothing was retranslated in place.
    EXPECT_EQ(child<QAbstractButton>("SB_VodPlay")->text(), QStringLiteral("播放"));
    messages.answer = true;
}

// The About box fills in the product name after its language step, as the main window does its caption.
TEST_F(MainWindowLanguage, AboutBoxTakesItsTextsBeforeTheProductName)
{
    chooseLanguage("ENGLISH");
    QFile file(langDir() + "ENGLISH.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file tries to rename LabelApp. The About box applies the file first and then sets the
    // product name, so the name passed to the constructor wins.
    file.write("[TAboutForm]\r\ncaption=About\r\nLabelApp.Caption=Some other name\r\n");
    file.close();

    TAboutForm about(QStringLiteral("Solvane"), QString(), root.filePath(QStringLiteral("prog/")));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.findChild<QLabel *>("LabelApp")->text(), QStringLiteral("Solvane"));
}

// The About box shows the program's version, in the words of the current language.
TEST_F(MainWindowLanguage, AboutBoxShowsTheVersion)
{
    const QString version = QStringLiteral(RAVELLE_VERSION);
    // Guards against an empty version, which would reduce the label checks to their prefixes.
    ASSERT_FALSE(version.isEmpty());
    chooseLanguage("CHINESE_SIMPLIFIED");
    {
        TAboutForm about(QStringLiteral("Solvane"), QString(), root.filePath(QStringLiteral("prog/")));
        EXPECT_EQ(about.findChild<QLabel *>("LabelVersion")->text(), QStringLiteral("版本 ") + version);
    }
    chooseLanguage("ENGLISH");
    installShippedEnglish();
    TAboutForm about(QStringLiteral("Solvane"), QString(), root.filePath(QStringLiteral("prog/")));
    EXPECT_EQ(about.findChild<QLabel *>("LabelVersion")->text(), QStringLiteral("Version ") + version);
}

// In English no window that exists shows a designed Chinese text: the main
// window's pop-up menus, the output window, the login and the user window.
TEST_F(MainWindowLanguage, EnglishReachesEveryWindowAndPopUpMenu)
{
    writeConfig("[Common]\r\nChannels=1\r\n[Channel0]\r\nTitle=Morning\r\n");
    chooseLanguage("ENGLISH");
    installShippedEnglish();
    create(twoMonitors());
    show();
    std::vector<ShownText> texts = shownTexts(form.get());
    // These pop-up menus are not on the menu bar, so their items are collected here by object
    // name.
    for (const char *popUp : {"PM_StartAll", "PopupMenuSchedule"}) {
        for (const QAction *item : child<QMenu>(popUp)->actions()) {
            if (!item->isSeparator())
                texts.push_back({QLatin1String(popUp) + QLatin1Char('.') + item->objectName() + QLatin1String(" item"), item->text()});
        }
    }
    const std::vector<ShownText> output = everyText(form->hdOutput());
    texts.insert(texts.end(), output.begin(), output.end());

    TDM dm(root.filePath(QStringLiteral("prog/ClipBaseM.dat")));
    ASSERT_TRUE(dm.connected());
    // The user and login windows block inside their show calls. A zero-delay timer queued just
    // before each call therefore runs in the modal loop, records the active modal window's texts
    // and closes it, letting the call return.
    auto collectModal = [&texts] {
        QTimer::singleShot(0, [&texts] {
            QWidget *window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            const std::vector<ShownText> shown = everyText(window);
            texts.insert(texts.end(), shown.begin(), shown.end());
            window->close();
            // If close() left the dialog visible, done(Rejected) ends its loop so the blocking
            // call still returns.
            if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
    };
    const QString programDir = root.filePath(QStringLiteral("prog/"));
    collectModal();
    ShowUserManagement(dm, messages, clock, nullptr, programDir);
    collectModal();
    // MakeLoginPrompt returns a callable, and invoking it with no parent shows the login window
    // that collectModal catches.
    MakeLoginPrompt(dm, messages, clock, [] { return true; }, programDir)(nullptr, true);

    QStringList sections;
    // The first word of each where is the object name, or menu.item for pop-up entries. It proves
    // each expected window and menu was really collected.
    for (const ShownText &text : texts)
        sections << text.where.section(QLatin1Char(' '), 0, 0);
    for (const char *expected : {"PM_StartAll.PM_StartAll_Play", "PopupMenuSchedule.PopupMenuSchedule_StartAll",
                                 "THDMIForm", "TUserForm", "TLoginForm"})
        EXPECT_TRUE(sections.contains(QString::fromLatin1(expected))) << expected;
    for (const ShownText &text : texts) {
        // The playlist total is exempt here, as in the restart test.
        if (text.where.startsWith(QLatin1String("LabelDuration")))
            continue;
        EXPECT_FALSE(hasChinese(text.text)) << text.where.toStdString() << ": " << text.text.toStdString();
    }
}
