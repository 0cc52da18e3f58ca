// Today's schedule built in the designer, opened from the main window's
// toolbar, reaches the output: the operator drags a clip, makes it a timed
// start a few seconds ahead and saves; the engine starts it on the second
// monitor at that time, with the real player.
#include "ScreenFilm.h"
#include "support/FakeCardOverlay.h"
#include "support/FakeOperatorMessages.h"
#include "support/FakeSerialPort.h"
#include "app/MainForm.h"
#include "app/StationWiring.h"
#include "support/TestStationOutside.h"
#include "data/StationStartup.h"
#include "data/TDM.h"
#include "editors/DesignForm.h"
#include "editors/EditModeForm.h"
#include "player/DSVodPlayer.h"
#include "platform/Clock.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include "controls/SpeedButtonsPanel.h"
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// The control of a window whose accessible name is `name`, found the way a
// screen reader finds it.
QWidget *accessibleControl(QWidget *window, const QString &name)
{
    // Walks the window's accessibility tree depth first with a stack, skipping null interfaces,
    // and returns the first widget whose accessible name equals `name`, or nullptr when none does;
    // children are pushed in order, so the last child is searched first and wins over an earlier
    // one of the same name.
    std::vector<QAccessibleInterface *> open{QAccessible::queryAccessibleInterface(window)};
    while (!open.empty()) {
        QAccessibleInterface *node = open.back();
        open.pop_back();
        if (!node)
            continue;
        if (node->text(QAccessible::Name) == name && node->object() && node->object()->isWidgetType())
            return static_cast<QWidget *>(node->object());
        for (int i = 0; i < node->childCount(); ++i)
            open.push_back(node->child(i));
    }
    return nullptr;
}

void click(QWidget *window, const QString &name)
{
    // A control that is missing or is no button fails the assertion, which leaves only this
    // helper; the test goes on and fails on its own later checks.
    auto *button = qobject_cast<QAbstractButton *>(accessibleControl(window, name));
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
}

// A ten-second clip of one bright colour with sound, as the station plays them.
QString makeClip(const QString &dir)
{
    // Ten seconds at 25 frames a second gives the 250 frames the library record gives it below; an
    // empty string comes back when ffmpeg fails or takes more than a minute.
    const QString file = dir + "/red.mpg";
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0xE01010:s=720x576:r=25:d=10", "-f", "lavfi",
                            "-i", "sine=frequency=440:sample_rate=48000:duration=10", "-c:v", "mpeg2video", "-b:v", "3M",
                            "-c:a", "mp2", "-b:a", "192k", "-f", "vob", file});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? file : QString();
}

bool redAtCentre(const QString &saveAs)
{
    // The second screen is the output monitor; the test has already skipped when there are fewer
    // than two, so `at(1)` is in range.
    QScreen *output = QGuiApplication::screens().at(1);
    const QRect area = output->geometry();
    const QImage shot = output->grabWindow(0, 0, 0, area.width(), area.height()).toImage();
    shot.save(saveAs);
    // The shot is saved so a failing run leaves the picture behind, and only the centre pixel
    // decides.
    return ScreenFilm::classify(shot.pixel(shot.width() / 2, shot.height() / 2)) == ScreenFilm::Seen::Red;
}

}  // namespace

TEST(DesignerOnAir, TimedStartSavedInTheDesignerPlaysOnTheOutputAtItsTime)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::screens().size() < 2)
        GTEST_SKIP() << "needs the two-monitor test display (scripts/test.sh starts one)";
    QTemporaryDir root;
    const QString clip = makeClip(root.path());
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made no clip";

    StationPaths paths;
    paths.programDir = root.filePath("prog/");
    paths.systemDir = root.filePath("sys/");
    paths.libraryDir = root.filePath("lib/");
    QDir().mkpath(paths.systemDir);
    QFile config(paths.configFile());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // One channel with StartUp=1, which the test relies on when it checks that the channel starts
    // on its schedule.
    config.write("[Common]\r\nChannels=1\r\n[Channel0]\r\nStartUp=1\r\n");
    config.close();
    QDir().mkpath(paths.programDir + "Lang");
    QFile choice(paths.programDir + "Lang/Lang.ini");
    ASSERT_TRUE(choice.open(QIODevice::WriteOnly));
    choice.write("[Default]\r\nLanguage=CHINESE_SIMPLIFIED\r\n");
    choice.close();
    const SystemClock clock;
    Station station;
    PrepareStation(station, paths, clock.now());

    TDM library(paths.programDir + "ClipBaseM.dat");
    ASSERT_TRUE(library.connected());
    ClipRecord red;
    red.ClipName = "Red";
    red.ClipType = "Test";
    red.FileName = clip;
    red.Duration = 10;
    // 10 seconds times 25 frames a second, matching the clip that makeClip makes.
    red.TotalFrame = 250;
    ASSERT_TRUE(library.InsertClip(red));
    ASSERT_TRUE(library.ClipBase().refresh());

    FakeOperatorMessages messages;
    FakeCardOverlay cardOverlay;
    FakeSerialPort port1;
    FakeSerialPort port2;
    QList<QRect> monitors;
    for (const QScreen *screen : QGuiApplication::screens())
        monitors << screen->geometry();

    // Both are set inside the designer callback and read after the toolbar click has returned.
    QTime due;
    bool designed = false;
    StationOutside outside = TestStationOutside(station, clock, messages, cardOverlay, port1, port2);
    outside.monitors = monitors;
    outside.dataModule = &library;
    outside.makePlayer = [] { return std::make_unique<TDSVodPlayer>(); };
    // The operator's hands on the designer and on its mode editor.
    outside.runDesignerDialog = [&](QDialog *dialog) {
        dialog->show();
        QTest::qWait(200);
        // When the dialog is the mode editor, it picks the first mode button, sets the start time
        // and accepts, and returns at once without the designer's drag.
        if (auto *editor = qobject_cast<TEditModeForm *>(dialog)) {
            editor->SBPanelMode->button(0)->click();  // "定时播出"
            due = QTime::currentTime().addSecs(8);
            // Eight seconds ahead, cut to whole seconds: 10:00:03.700 becomes 10:00:11.700 and
            // then 10:00:11.
            due = QTime(due.hour(), due.minute(), due.second());
            editor->DTP_Time->setTime(due);
            editor->BtnOK->click();
            return editor->result();
        }
        auto *list = qobject_cast<QTreeWidget *>(accessibleControl(dialog, "LV_Schedule"));
        auto *grid = qobject_cast<QAbstractItemView *>(accessibleControl(dialog, "dxDBGridClip"));
        EXPECT_TRUE(list && grid);
        if (!list || !grid)
            return int(QDialog::Rejected);
        // The drag of the clip's row, dropped on the end row.
        std::unique_ptr<QMimeData> mime(grid->model()->mimeData({grid->model()->index(0, 0)}));
        const QPoint endRow = list->visualItemRect(list->topLevelItem(0)).center();
        // Enter, move, then drop, each on the list's viewport, the order of a real drag.
        QDragEnterEvent enter(endRow, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(endRow, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
        QDropEvent drop(QPointF(endRow), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &drop);
        // One drop makes two rows, and row 0 is the one selected for editing.
        EXPECT_EQ(list->topLevelItemCount(), 2);
        list->setCurrentItem(list->topLevelItem(0));
        // The edit opens the mode editor, which the callback's other branch answers; then the
        // schedule is saved and the designer closed.
        click(dialog, QStringLiteral("编辑节目"));
        click(dialog, QStringLiteral("保存修改"));
        click(dialog, QStringLiteral("确定"));
        designed = true;
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << "the designer saved";
        return dialog->result();
    };
    StationWiring wiring(outside);

    TR6400Form form(wiring.services());
    wiring.attach(form);
    form.setLoginPrompt({});  // nobody logs in: the test gives the rights itself
    // With no login, rights of 1 let the toolbar command through.
    station.params.Popedom = 1;
    form.show();
    QTest::qWait(1500);
    ASSERT_TRUE(station.channels[0].AutoSchedule) << "the channel starts on its schedule";
    ASSERT_NE(form.hdOutput(), nullptr);

    click(&form, QStringLiteral("节目制单"));
    ASSERT_TRUE(designed);
    ASSERT_TRUE(due.isValid());

    const QDateTime start(QDate::currentDate(), due);
    // Waits until 1.5 s before the start; the max with 0 turns a time already passed into no wait.
    QTest::qWait(int(std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(start.addMSecs(-1500)))));
    EXPECT_FALSE(redAtCentre(root.filePath("before.png"))) << "nothing plays before its time";
    // -1: no schedule row is on air yet.
    EXPECT_EQ(station.channels[0].CurrentEntry, -1);

    // 3.5 s past the start leaves the engine its time to open the clip and show it.
    QTest::qWait(int(std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(start.addMSecs(3500)))));
    EXPECT_EQ(station.channels[0].CurrentEntry, 0) << "the timed row is on air";
    EXPECT_TRUE(redAtCentre(root.filePath("after.png"))) << "the clip is on the output";

    form.Tag = 1;
    form.close();
}
