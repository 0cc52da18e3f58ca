// Clip library manager figures: bulk-adding 200 clips against probing the
// same files with the media-information library alone, and opening the
// manager on a 100,000-clip library. Prints one line per figure.
#include "MediaFixtures.h"
#include "data/TDM.h"
#include "editors/BulkAdd.h"
#include "editors/ClipLibraryServices.h"
#include "editors/ManageForm.h"
#include "platform/OperatorMessages.h"
#include "player/MediaClass.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Each copy of the media fixture is a separate file, so the bulk add sees 200 distinct paths.
constexpr int kBulkFiles = 200;
// Large enough that opening the manager has to load a big table: fillLibrary inserts this many
// rows.
constexpr int kLibraryClips = 100000;

// Stays silent on warnings and information and answers every question with yes, so no dialog can
// stop a timed run.
class SilentMessages final : public OperatorMessages {
public:
    void warning(QWidget *, const QString &, const QString &) override {}
    void information(QWidget *, const QString &, const QString &) override {}
    bool question(QWidget *, const QString &, const QString &) override { return true; }
};

// Converts nanoseconds to milliseconds with a fractional part, e.g. 2,500,000 ns gives 2.5 ms.
double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void fillLibrary(TDM &dm)
{
    // Ten types; clip i takes types[i % 10], so clips 0, 10, 20 and so on share the first type.
    const QStringList types{"新闻", "电影", "电视剧", "广告", "专题", "综艺", "体育", "少儿", "音乐", "戏曲"};
    for (const QString &type : types)
        dm.ClipTypeCommand(0, type);
    // Reloads ClipTypes after the ten ClipTypeCommand calls, so the list the inserts rely on
    // includes them.
    dm.ClipTypes = dm.LoadClipTypes();
    QSqlDatabase db = dm.connection();
    // All 100,000 inserts share one transaction and commit once at the end.
    db.transaction();
    for (int i = 0; i < kLibraryClips; ++i) {
        ClipRecord clip;
        // The number is zero-padded to six digits, e.g. i = 42 gives "节目 000042".
        clip.ClipName = QStringLiteral("节目 %1").arg(i, 6, 10, QLatin1Char('0'));
        clip.ClipType = types[i % types.size()];
        clip.FileName = QStringLiteral("/media/clips/%1.mpg").arg(i);
        // Durations cycle from 60 to 3659 seconds; clip 3605 gets 60 + 5 = 65.
        clip.Duration = 60 + i % 3600;
        dm.InsertClip(clip);
    }
    db.commit();
    // Refreshes the clip base after the commit, so the form built on this TDM works from the
    // inserted rows.
    dm.ClipBase().refresh();
}

}  // namespace

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform only when none is set, so a caller can still ask for a
    // real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SilentMessages messages;
    std::int32_t playMode = 1;

    const QString source = MediaFixture(Media::Mpeg1);
    // An empty path means the fixture could not be made.
    if (source.isEmpty()) {
        std::fprintf(stderr, "cannot make the media fixture\n");
        return 1;
    }
    QStringList files;
    for (int i = 0; i < kBulkFiles; ++i) {
        const QString copy = dir.filePath(QStringLiteral("clip%1.mpg").arg(i, 3, 10, QLatin1Char('0')));
        QFile::copy(source, copy);
        files << copy;
    }

    {
        TDM dm(dir.filePath(QStringLiteral("bulk.dat")));
        ClipLibraryServices services = StationClipLibrary(dm, messages, QString(), playMode);
        QElapsedTimer timer;
        timer.start();
        // Probe-only baseline: each result is discarded, so only the media-information cost is
        // timed.
        for (const QString &file : files)
            QueryMediaInfo(file);
        const double mediaInfoMs = elapsedMs(timer);

        timer.restart();
        const BulkAddReport report =
            RunBulkAdd(nullptr, dm, services.probe, ManagerBulkAddRules(), QStringLiteral("新闻"), files);
        const double bulkMs = elapsedMs(timer);
        std::printf("%-58s %10.1f ms\n", "media information alone, 200 files", mediaInfoMs);
        std::printf("%-58s %10.1f ms  (%d added)\n", "bulk add with probe and thumbnail, 200 files", bulkMs, report.added);
        // The floor of 0.001 ms keeps the ratio finite if the baseline measures as zero.
        std::printf("%-58s %10.1f x\n", "ratio bulk add / media information", bulkMs / std::max(mediaInfoMs, 0.001));
    }

    {
        TDM dm(dir.filePath(QStringLiteral("large.dat")));
        fillLibrary(dm);
        ClipLibraryServices services = StationClipLibrary(dm, messages, QString(), playMode);
        QElapsedTimer timer;
        timer.start();
        // The time includes building the form, showing it and one pass of pending events.
        TManageForm form(services);
        form.show();
        QApplication::processEvents();
        std::printf("%-58s %10.1f ms\n", "open the manager on 100,000 clips (shown)", elapsedMs(timer));
    }
    return 0;
}
