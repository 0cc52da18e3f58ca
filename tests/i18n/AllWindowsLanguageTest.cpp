// The station in one language from end to end: the main window after its
// clock has ticked, every window its menus open and the windows those open,
// and every message box on the way, each text in the chosen language.
#include "app/MainFormFixture.h"

#include "controls/PanelStatusBar.h"
#include "data/TDM.h"
#include "platform/ProfileFile.h"
#include "quietus/PowerOffCountdown.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

struct ShownText {
    QString where;
    QString text;
};

void addText(std::vector<ShownText> &texts, const QString &where, const QString &text)
{
    if (!text.trimmed().isEmpty())
        texts.push_back({where, text});
}

void addMenu(std::vector<ShownText> &texts, const QString &where, const QMenu *menu)
{
    for (const QAction *item : menu->actions()) {
        if (item->isSeparator() || !item->isVisible())
            continue;
        addText(texts, where + QLatin1Char('.') + item->objectName(), item->text());
        if (item->menu())
            addMenu(texts, where + QLatin1Char('.') + item->objectName(), item->menu());
    }
}

// What the window shows the operator: caption, menus and pop-up menus, and the
// captions, items, tabs, column titles and panels of its visible controls.
// The rows of lists and grids are the station's data, not texts of the window.
std::vector<ShownText> shownTexts(const QWidget *window)
{
    const QString name = window->objectName();
    std::vector<ShownText> texts;
    addText(texts, name + QLatin1String(" caption"), window->windowTitle());
    if (const auto *main = qobject_cast<const QMainWindow *>(window); main && main->menuWidget()) {
        for (const QAction *top : main->menuBar()->actions()) {
            if (top->isVisible() && top->menu()) {
                addText(texts, name + QLatin1String(" menu ") + top->menu()->objectName(), top->text());
                addMenu(texts, name + QLatin1String(" menu ") + top->menu()->objectName(), top->menu());
            }
        }
    }
    for (const QMenu *menu : window->findChildren<QMenu *>()) {
        if (!qobject_cast<const QMenuBar *>(menu->parentWidget()))
            addMenu(texts, name + QLatin1String(" pop-up ") + menu->objectName(), menu);
    }
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        // Colour boxes name their colours as the desktop's colour chooser does, and a font button shows the font.
        if (!w->isVisibleTo(window) || w->inherits("TColorBox") || w->objectName() == QLatin1String("SB_FontName"))
            continue;
        const QString where = name + QLatin1Char(' ') + w->objectName() + QLatin1Char('(') +
                              QLatin1String(w->metaObject()->className()) + QLatin1Char(')');
        addText(texts, where + QLatin1String(" hint"), w->toolTip());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            addText(texts, where, label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            addText(texts, where, button->text());
        else if (const auto *group = qobject_cast<const QGroupBox *>(w))
            addText(texts, where, group->title());
        else if (const auto *combo = qobject_cast<const QComboBox *>(w); combo && !combo->isEditable())
            for (int i = 0; i < combo->count(); ++i)
                addText(texts, where + QLatin1String(" item"), combo->itemText(i));
        if (const auto *tabs = qobject_cast<const QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                addText(texts, where + QLatin1String(" tab"), tabs->tabText(i));
        if (const auto *view = qobject_cast<const QTableView *>(w); view && view->model()) {
            for (int i = 0; i < view->model()->columnCount(); ++i)
                if (!view->isColumnHidden(i))
                    addText(texts, where + QLatin1String(" column"), view->model()->headerData(i, Qt::Horizontal).toString());
        }
        if (const auto *view = qobject_cast<const QTreeView *>(w); view && view->model()) {
            for (int i = 0; i < view->model()->columnCount(); ++i)
                if (!view->isColumnHidden(i))
                    addText(texts, where + QLatin1String(" column"), view->model()->headerData(i, Qt::Horizontal).toString());
        }
        // A tree's roots are the window's own; what hangs below them is the station's data.
        if (const auto *tree = qobject_cast<const QTreeWidget *>(w); tree && tree->rootIsDecorated()) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                if (tree->topLevelItem(i)->childCount() > 0)
                    addText(texts, where + QLatin1String(" root"), tree->topLevelItem(i)->text(0));
        }
        if (const auto *bar = qobject_cast<const PanelStatusBar *>(w))
            for (int i = 0; i < 14; ++i)
                addText(texts, where + QLatin1String(" panel"), bar->panelText(i));
    }
    return texts;
}

bool isChinese(QChar c)
{
    return (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
}

// The text without what may stand in any language: the station's data and
// names (product, channels, clips, types), file paths, and the language menu.
QString withoutExceptions(QString text, const QStringList &names)
{
    for (const QString &name : names)
        text.remove(name);
    text.remove(QRegularExpression(QStringLiteral(R"([^\s:：]*[/\\][^\s]*)")));       // paths
    text.remove(QRegularExpression(QStringLiteral(R"(\b\w+\.(ini|dat|lst|osd)\b)")));  // files named in texts
    return text;
}

// Latin words of three letters or more: English in a Chinese window. Short
// marks (X, Y, OK, a track "L") and names of formats and parts stay.
QStringList latinWords(const QString &text)
{
    // The language menu names each language in its own words; "Esc" is the key's own label;
    // loudness is counted in the same units in every language, and so are rates; codecs and transports keep their names.
    static const QStringList allowed{QStringLiteral("Language"), QStringLiteral("Chinese"), QStringLiteral("Traditional"),
                                     QStringLiteral("Simplified"), QStringLiteral("English"), QStringLiteral("Esc"),
                                     QStringLiteral("LUFS"), QStringLiteral("dBTP"), QStringLiteral("kbps"),
                                     QStringLiteral("MPEG"), QStringLiteral("AAC"), QStringLiteral("udp"), QStringLiteral("srt")};
    QStringList words;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("[A-Za-z]{3,}")).globalMatch(text);
    while (it.hasNext()) {
        const QString word = it.next().captured();
        if (!allowed.contains(word))
            words << word;
    }
    return words;
}

class AllWindowsLanguage : public MainFormFixture {
protected:
    std::unique_ptr<TDM> dm;
    std::vector<ShownText> texts;
    QStringList opened;  // the windows seen, by name

    QString programDir() const { return root.filePath(QStringLiteral("prog/")); }

    void chooseLanguage(const char *language)
    {
        QDir().mkpath(programDir() + "Lang");
        QFile choice(programDir() + "Lang/Lang.ini");
        ASSERT_TRUE(choice.open(QIODevice::WriteOnly));
        choice.write(QByteArray("[Default]\r\nLanguage=") + language + "\r\n");
        choice.close();
        ASSERT_TRUE(QFile::copy(QStringLiteral(SHIPPED_ENGLISH), programDir() + "Lang/ENGLISH.ini"));
    }

    // The station as the program wires it: the same windows behind the same services.
    void createStation()
    {
        writeConfig("[Common]\r\nChannels=2\r\n[Channel0]\r\nTitle=Morning\r\n[Channel1]\r\nTitle=Evening\r\n");
        QDir().mkpath(programDir());
        dm = std::make_unique<TDM>(programDir() + "ClipBaseM.dat");
        ASSERT_TRUE(dm->connected());
        dm->ClipTypeCommand(0, QStringLiteral("News"));
        dm->ClipTypes << QStringLiteral("News");
        ClipRecord clip;
        clip.ClipName = QStringLiteral("Headlines");
        clip.ClipType = QStringLiteral("News");
        clip.FileName = QStringLiteral("/media/headlines.mpg");
        clip.Duration = 90;
        ASSERT_TRUE(dm->InsertClip(clip));
        dm->ClipBase().refresh();

        dataModule = dm.get();
        askLogin = true;
        create(oneMonitor());
        station.params.AutoLogin = true;  // no login at the start: the test opens it from the menu
        show();
        station.params.Popedom = 1;
    }

    // Lets the main window's one-second clock tick once, at the fake clock's next second.
    void tickClock()
    {
        clock.advanceSeconds(1);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 1300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    void collect(const QWidget *window)
    {
        opened << window->objectName();
        const std::vector<ShownText> shown = shownTexts(window);
        texts.insert(texts.end(), shown.begin(), shown.end());
    }

    // The next modal window that opens: its texts are taken, `inside` runs in
    // it (it may open windows of its own), and it is closed.
    void whenModalOpens(std::function<void(QWidget *)> inside = {})
    {
        auto tries = std::make_shared<int>(0);
        auto look = std::make_shared<std::function<void()>>();
        *look = [this, inside, tries, look] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window->property("seenByTest").toBool()) {
                if (++*tries < 100)
                    QTimer::singleShot(20, *look);
                return;
            }
            window->setProperty("seenByTest", true);
            collect(window);
            if (inside)
                inside(window);
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->done(QDialog::Rejected);  // past a login that will not be cancelled
            else
                window->close();
        };
        QTimer::singleShot(0, *look);
    }

    template <typename T>
    static T *in(QWidget *window, const char *name)
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    // Opens every window of the main window and the windows they open.
    void openEveryWindow()
    {
        whenModalOpens();
        form->runCommand(QStringLiteral("ID_ACT_LOGIN"));
        QElapsedTimer waited;
        waited.start();
        while (!opened.contains(QStringLiteral("TLoginForm")) && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        station.params.Popedom = 1;

        whenModalOpens();
        form->runCommand(QStringLiteral("ID_ACT_USER"));

        whenModalOpens([this](QWidget *library) {
            whenModalOpens();
            in<QAction>(library, "PM_AddType")->trigger();
            whenModalOpens();
            in<QAction>(library, "PM_SortType")->trigger();
            whenModalOpens();
            in<QAbstractButton>(library, "SB_Add")->click();
        });
        form->runCommand(QStringLiteral("ID_SET_CLIP"));

        whenModalOpens([this](QWidget *designer) {
            whenModalOpens();
            in<QAction>(designer, "ID_CopyToDates")->trigger();
        });
        form->runCommand(QStringLiteral("ID_SET_Schedule"));

        whenModalOpens([this](QWidget *designer) {
            whenModalOpens();
            in<QAbstractButton>(designer, "SB_AddOSD")->click();
        });
        form->runCommand(QStringLiteral("ID_Set_OSDSchedule"));

        whenModalOpens([this](QWidget *settings) {
            whenModalOpens();
            in<QAbstractButton>(settings, "SB_OsdText")->click();
        });
        form->runCommand(QStringLiteral("ID_ACT_OSD"));

        whenModalOpens();
        form->runCommand(QStringLiteral("ID_SET_OPTIONS"));
        whenModalOpens();
        form->runCommand(QStringLiteral("ID_HELP_SUBJECT"));
        // A command that needs rights, without them: the station's message.
        station.params.Popedom = 0;
        form->runCommand(QStringLiteral("ID_SET_CLIP"));
        station.params.Popedom = 1;
    }

    // Every text the operator saw: the windows' and the message boxes'.
    std::vector<ShownText> everythingShown() const
    {
        std::vector<ShownText> all = texts;
        for (const FakeOperatorMessages::Shown &box : messages.shown) {
            addText(all, QLatin1String("message box caption"), box.caption);
            addText(all, QLatin1String("message box"), box.text);
        }
        return all;
    }

    QStringList stationNames() const
    {
        return {station.agent.SoftName, QStringLiteral("Morning"), QStringLiteral("Evening"), QStringLiteral("Headlines"),
                QStringLiteral("News")};
    }

    void expectEveryWindowSeen() const
    {
        for (const char *window : {"TR6400Form", "TLoginForm", "TUserForm", "TManageForm", "TClipEditForm", "TClipSortForm",
                                   "TClipManageForm", "TDesignForm", "TSelectCopyDateForm", "TDesignOsdForm", "TEditOsdForm",
                                   "TOsdSetForm", "TOsdTextForm", "TParamsForm", "TAboutForm"})
            EXPECT_TRUE(opened.contains(QString::fromLatin1(window))) << window << " was not seen; seen: "
                                                                      << opened.join(", ").toStdString();
    }
};

}  // namespace

TEST_F(AllWindowsLanguage, EnglishStationShowsNoChinese)
{
    chooseLanguage("ENGLISH");
    createStation();
    tickClock();
    form->setProperty("seenByTest", true);
    collect(form.get());
    openEveryWindow();
    expectEveryWindowSeen();
    for (const ShownText &text : everythingShown()) {
        const QString rest = withoutExceptions(text.text, stationNames());
        EXPECT_FALSE(std::any_of(rest.begin(), rest.end(), isChinese))
            << text.where.toStdString() << ": " << text.text.toStdString();
    }
}

TEST_F(AllWindowsLanguage, ChineseStationShowsNoEnglish)
{
    chooseLanguage("CHINESE_SIMPLIFIED");
    createStation();
    tickClock();
    form->setProperty("seenByTest", true);
    collect(form.get());
    openEveryWindow();
    expectEveryWindowSeen();
    for (const ShownText &text : everythingShown()) {
        const QStringList words = latinWords(withoutExceptions(text.text, stationNames()));
        EXPECT_TRUE(words.isEmpty()) << text.where.toStdString() << ": " << text.text.toStdString();
    }
}

// The power-off countdown takes the station's language: thirty seconds are
// not the moment to look for a Chinese button.
TEST_F(AllWindowsLanguage, PowerOffCountdownSpeaksTheStationsLanguage)
{
    struct Case {
        const char *language;
        const char *button;
        bool chinese;
    };
    for (const Case c : {Case{"ENGLISH", "Cancel power-off", false}, Case{"CHINESE_SIMPLIFIED", "取消关机", true}}) {
        QFile::remove(programDir() + "Lang/ENGLISH.ini");
        chooseLanguage(c.language);
        PowerOffCountdown countdown(30, [] {}, programDir());
        EXPECT_EQ(countdown.findChild<QAbstractButton *>("BtnCancel")->text(), QString::fromUtf8(c.button));
        const QString message = countdown.findChild<QLabel *>("LabelCountdown")->text();
        EXPECT_TRUE(message.contains(QLatin1String("30"))) << message.toStdString();
        EXPECT_EQ(std::any_of(message.begin(), message.end(), isChinese), c.chinese) << message.toStdString();
        const QString title = countdown.windowTitle();
        EXPECT_EQ(std::any_of(title.begin(), title.end(), isChinese), c.chinese) << title.toStdString();
    }
}
