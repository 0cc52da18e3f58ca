// Clip library figures with 100,000 clips: opening the library with its
// browsing rows, switching the type filter, searching as the operator types,
// the name check, the play count, and loading a 1,000-entry manual playlist.
// Prints one line per figure.
//   clip_library_bench                    the embedded library file
//   clip_library_bench postgresql://...   an empty database on a server, and
//       then the time from a change on one station to its appearance in the
//       grid of another (bench/clip-library-server.sh runs both on a
//       throw-away server)
#include "data/TDM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The figure labels (100,000, 10,000, 1,000) are written out by hand and match only these values;
// with ten types, each type holds kClips / 10 = 10,000 clips.
constexpr int kClips = 100000;
constexpr int kPlaylist = 1000;
// Clip i gets type kTypes[i % 10].
const QStringList kTypes{"新闻", "电影", "电视剧", "广告", "专题", "综艺", "体育", "少儿", "音乐", "戏曲"};

// Mean milliseconds of runs calls of step.
double meanMs(int runs, const std::function<void(int)> &step)
{
    // Times all the runs together and divides: for example, 110 runs taking 55 ms in total give
    // 0.5 ms.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        step(i);
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

void print(const char *what, double ms)
{
    std::printf("%-58s %10.3f ms\n", what, ms);
}

// Milliseconds until station b's grid shows what a change on station a did.
double untilSeen(const std::function<bool()> &seen)
{
    QElapsedTimer timer;
    timer.start();
    // Each turn processes events for up to 1 ms, so station b can take in what the server sends
    // it, then sleeps 100 µs; after 10 s it gives up and returns -1.
    while (!seen()) {
        if (timer.elapsed() > 10000)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(100);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void latencies(const LibrarySource &source)
{
    // Two TDMs on the same server, differing only in stationId, stand in for two stations.
    LibrarySource other = source;
    other.stationId = QStringLiteral("bench-b");
    TDM a(source);
    TDM b(other);
    std::vector<double> adds;
    std::vector<double> edits;
    for (int i = 0; i < 20; ++i) {
        ClipRecord clip;
        clip.ClipName = QStringLiteral("latency %1").arg(i);
        clip.ClipType = kTypes[0];
        const std::optional<int> id = a.InsertClip(clip);
        // A failed insert skips that round, so fewer than 20 samples can be reported.
        if (!id)
            continue;
        adds.push_back(untilSeen([&] { return b.ClipBase().model()->rowOfClip(*id) >= 0; }));
        // Refreshes a's rows and locates the new clip, so the edit starts from the record as a
        // reads it back.
        a.ClipBase().refresh();
        a.ClipBase().locate(*id);
        clip = a.ClipBase().currentClip();
        clip.ClipOsd = QStringLiteral("edited %1").arg(i);
        a.UpdateClip(clip);
        edits.push_back(untilSeen([&] {
            const int row = b.ClipBase().model()->rowOfClip(*id);
            return row >= 0 && b.ClipBase().clipAt(row).ClipOsd == clip.ClipOsd;
        }));
    }
    // Sorts its own copy; the median is the element at index size / 2, the 11th smallest of 20,
    // and both figures are -1 when there are no samples.
    auto report = [](const char *what, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        char line[128];
        std::snprintf(line, sizeof line, "%s, median of %zu", what, ms.size());
        print(line, ms.empty() ? -1 : ms[ms.size() / 2]);
        std::snprintf(line, sizeof line, "%s, worst", what);
        print(line, ms.empty() ? -1 : ms.back());
    };
    report("a clip added on one station, seen in another's grid", adds);
    report("a clip edited on one station, seen in another's grid", edits);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    LibrarySource source;
    source.file = dir.filePath(QStringLiteral("ClipBaseM.dat"));
    // An argument must parse as a server address, and station a is then bench-a; without one, the
    // library file lives in the temporary directory, which QTemporaryDir removes on exit.
    if (argc > 1) {
        const LibraryAddress address = ParseLibraryAddress(QString::fromLocal8Bit(argv[1]));
        if (!address.server) {
            std::fprintf(stderr, "usage: clip_library_bench [postgresql://user@host:port/empty-database]\n");
            return 2;
        }
        source.server = address.server;
        source.stationId = QStringLiteral("bench-a");
    }
    std::printf("%s\n", source.server ? "library on a PostgreSQL server" : "embedded library file");

    {
        // This TDM lives only in this block, so the next figure times a fresh TDM opening a full
        // library.
        TDM dm(source);
        if (!dm.connected()) {
            std::fprintf(stderr, "cannot create the library: %s\n", qPrintable(dm.lastError()));
            return 1;
        }
        // The ten types are registered before any clip uses them.
        for (const QString &type : kTypes)
            dm.ClipTypeCommand(0, type);
        QSqlDatabase db = dm.connection();
        // All 100,000 inserts share one transaction on dm's connection and are timed as a single
        // run.
        const double fill = meanMs(1, [&](int) {
            db.transaction();
            for (int i = 0; i < kClips; ++i) {
                ClipRecord clip;
                // Numbers are zero-padded to six digits: i = 42 gives a name ending in "000042"
                // and CN_PY "JM000042".
                clip.ClipName = QStringLiteral("节目 %1").arg(i, 6, 10, QLatin1Char('0'));
                clip.CN_PY = QStringLiteral("JM%1").arg(i, 6, 10, QLatin1Char('0'));
                // One clip in a thousand is a news programme, found by its abbreviation.
                if (i % 1000 == 7) {
                    clip.ClipName = QStringLiteral("新闻联播 %1").arg(i);
                    clip.CN_PY = QStringLiteral("XWLB%1").arg(i);
                }
                // For the ordinary clips this is 8, from "JM" plus six digits.
                clip.CN_Len = int(clip.CN_PY.size());
                // There are 500 authors, and each is shared by 200 clips.
                clip.Singer_Role = QStringLiteral("作者 %1").arg(i % 500);
                clip.SR_PY = QStringLiteral("ZZ%1").arg(i % 500);
                clip.ClipType = kTypes[i % kTypes.size()];
                clip.FileName = QStringLiteral("/media/clips/%1.mpg").arg(i);
                // Durations run from 60 to 3,659 seconds; the frame counts assume 25 frames a
                // second.
                clip.Duration = 60 + i % 3600;
                clip.TotalFrame = clip.Duration * 25;
                clip.Videofmt = QStringLiteral("MPEG2");
                dm.InsertClip(clip);
            }
            db.commit();
        });
        std::printf("library of %d clips, %d types\n", kClips, int(kTypes.size()));
        print("filling the library (one transaction)", fill);
    }

    std::unique_ptr<TDM> dm;
    // The first-page read is timed too, so the figure covers fetching rows, not just building the
    // TDM.
    print("opening the library with its browsing rows (first page read)", meanMs(1, [&](int) {
              dm = std::make_unique<TDM>(source);
              dm->ClipBase().clipAt(0);
          }));
    TClipBase &base = dm->ClipBase();
    // rowCount follows the current type filter and search, so this reads only the rows they let
    // through.
    auto readAll = [&base] {
        for (int row = 0; row < base.rowCount(); ++row)
            base.clipAt(row);
    };
    print("reading every clip of the browsing rows (100,000)", meanMs(1, [&](int) { readAll(); }));
    print("switching the type filter (first page read)", meanMs(110, [&](int i) {
              // When i % 11 is 10 the filter is cleared, so the 110 runs cover each of the ten
              // types and "all" ten times each.
              base.setTypeFilter(i % 11 == 10 ? QString() : kTypes[i % 11]);
              base.clipAt(0);
          }));
    print("switching to one type and reading all its 10,000 clips", meanMs(20, [&](int i) {
              base.setTypeFilter(kTypes[i % kTypes.size()]);
              readAll();
          }));
    base.setTypeFilter(QString());

    // Searching: what the field reads when it takes focus, then each keystroke
    // up to the first page of the answer, as the grid shows it.
    print("preparing the search (when the field takes focus)", meanMs(1, [&](int) { base.prepareSearch(); }));
    double worst = 0;
    // Clears the search, sets the type, then times each prefix as one keystroke. For "xwlb" these
    // are x, xw, xwl and xwlb, and the figure is their total divided by four. rows holds the count
    // after the full text, and worst carries over from one call to the next.
    auto typing = [&](const char *what, const QString &text, const QString &type) {
        base.setSearchText(QString());
        base.setTypeFilter(type);
        QElapsedTimer timer;
        double total = 0;
        int rows = 0;
        for (int length = 1; length <= text.size(); ++length) {
            timer.start();
            base.setSearchText(text.left(length));
            base.clipAt(0);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            total += ms;
            worst = std::max(worst, ms);
            rows = base.rowCount();
        }
        char line[128];
        std::snprintf(line, sizeof line, "typing %s, per keystroke (%d found)", what, rows);
        print(line, total / double(text.size()));
    };
    typing("\"xwlb\"", QStringLiteral("xwlb"), QString());
    typing("a name, \"节目 0999\"", QStringLiteral("节目 0999"), QString());
    typing("an author, \"作者 42\"", QStringLiteral("作者 42"), QString());
    typing("\"xwlb\" on one type's tab", QStringLiteral("xwlb"), kTypes[7]);
    // The text mixes LIKE wildcards, a quote and a backslash, so the search's handling of them is
    // timed on a text that matches nothing.
    typing("text found nowhere, with % _ ' \\", QStringLiteral("%_'\\x"), QString());
    print("worst single keystroke of the above", worst);
    double clearing = 0;
    // Each of the 20 runs starts from a two-letter search, and only the clearing and the
    // first-page read are timed.
    for (int i = 0; i < 20; ++i) {
        base.setSearchText(QStringLiteral("xw"));
        QElapsedTimer timer;
        timer.start();
        base.setSearchText(QString());
        base.clipAt(0);
        clearing += double(timer.nsecsElapsed()) / 1e6;
    }
    print("clearing the search (Escape), first page read", clearing / 20);
    base.setTypeFilter(QString());
    base.setSearchText(QString());

    int found = 0;
    print("ClipNameExists (hit or miss)", meanMs(2000, [&](int i) {
              // The numbers run up to 2 * kClips, so about half the names asked cannot exist: i =
              // 1500 gives 145500, past the last clip. Names ending in 7 mod 1000 were replaced
              // above, so those also miss.
              found += dm->ClipNameExists(QStringLiteral("节目 %1").arg(i * 97 % (2 * kClips), 6, 10, QLatin1Char('0')));
          }));
    print("AddRanking, with the browsing rows refreshed", meanMs(200, [&](int i) { dm->AddRanking(1 + i * 499 % kClips); }));
    // Makes a clip near the end current, so the refresh after each AddRanking has to find a late
    // row again.
    base.locate(kClips - 5);
    print("AddRanking while a clip near the end is current", meanMs(50, [&](int) { dm->AddRanking(kClips - 5); }));

    std::vector<ManualListItem> items;
    // Spreads the entries over clip numbers with a step of 61.
    for (int i = 0; i < kPlaylist; ++i)
        items.push_back({1 + i * 61 % kClips, i % 3});
    print("saving a 1,000-entry manual playlist", meanMs(10, [&](int) { dm->SaveManualList(0, items); }));
    std::size_t rows = 0;
    // rows keeps the size of the last list read back; it is printed below.
    print("loading a 1,000-entry manual playlist", meanMs(50, [&](int) { rows = dm->ManualListRows(0)->size(); }));
    std::printf("(%d of 2000 names found, playlist rows %zu)\n", found, rows);
    if (source.server) {
        // The benchmark's own TDM is closed before the two-station test, so only a and b use the
        // server.
        dm.reset();
        latencies(source);
    }
    return 0;
}
