// One station's data module as a process of its own, driven line by line on
// standard input, for the tests of several stations on one library server.
//   library_station URL STATION_ID [LOCAL_COPY_FILE]
// Commands and answers (one line each):
//   add NAME               added ID | duplicate | unreachable | error TEXT
//   addat EPOCH_MS NAME    the same, at that moment
//   wait NAME TIMEOUT_MS   seen EPOCH_MS | timeout
//   read NAME              read ID VERSION | missing
//   save CAPTION           saved | changed-elsewhere | unreachable | error TEXT   (the clip last read)
//   play ID                played
//   setlist CHANNEL ID...  listed | unreachable | error TEXT
//   list CHANNEL           list NAME,NAME,...
//   reachable              yes | no
//   idle MS                idle   (lets the station run its timers)
#include "data/TDM.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void answer(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString refusal(TDM &dm)
{
    switch (dm.lastRefusal()) {
    case LibraryRefusal::DuplicateName: return QStringLiteral("duplicate");
    case LibraryRefusal::ChangedElsewhere: return QStringLiteral("changed-elsewhere");
    case LibraryRefusal::Unreachable: return QStringLiteral("unreachable");
    case LibraryRefusal::None: break;
    }
    return QStringLiteral("error ") + dm.lastError().simplified();
}

int rowNamed(TDM &dm, const QString &name)
{
    for (int row = 0; row < dm.ClipBase().rowCount(); ++row) {
        if (dm.ClipBase().clipAt(row).ClipName == name)
            return row;
    }
    return -1;
}

void runEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: library_station URL STATION_ID [LOCAL_COPY_FILE]\n");
        return 2;
    }
    const LibraryAddress address = ParseLibraryAddress(QString::fromUtf8(argv[1]));
    if (!address.server) {
        std::fprintf(stderr, "library_station: not a server address\n");
        return 2;
    }
    LibrarySource source;
    source.server = address.server;
    source.stationId = QString::fromUtf8(argv[2]);
    if (argc > 3)
        source.localCopyFile = QString::fromUtf8(argv[3]);
    TDM dm(source);
    dm.setReconnectInterval(500);
    answer(dm.connected() ? QStringLiteral("ready") : QStringLiteral("ready offline"));

    ClipRecord held;
    std::string input;
    while (std::getline(std::cin, input)) {
        const QString line = QString::fromUtf8(input.c_str());
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        QCoreApplication::processEvents();
        if (command == QLatin1String("add") || command == QLatin1String("addat")) {
            QString name = rest;
            if (command == QLatin1String("addat")) {
                const qint64 at = rest.section(QLatin1Char(' '), 0, 0).toLongLong();
                name = rest.section(QLatin1Char(' '), 1);
                while (QDateTime::currentMSecsSinceEpoch() < at)
                    QThread::usleep(200);
            }
            ClipRecord clip;
            clip.ClipName = name;
            clip.ClipType = QStringLiteral("News");
            clip.FileName = QStringLiteral("/media/") + name + QStringLiteral(".mpg");
            const std::optional<int> id = dm.InsertClip(clip);
            answer(id ? QStringLiteral("added %1").arg(*id) : refusal(dm));
        } else if (command == QLatin1String("wait")) {
            const QString name = rest.section(QLatin1Char(' '), 0, -2);
            const int timeout = rest.section(QLatin1Char(' '), -1).toInt();
            QElapsedTimer timer;
            timer.start();
            bool seen = false;
            while (!(seen = rowNamed(dm, name) >= 0) && timer.elapsed() < timeout) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                QThread::usleep(500);
            }
            answer(seen ? QStringLiteral("seen %1").arg(QDateTime::currentMSecsSinceEpoch()) : QStringLiteral("timeout"));
        } else if (command == QLatin1String("read")) {
            dm.ClipBase().refresh();
            const int row = rowNamed(dm, rest);
            held = row >= 0 ? dm.ClipBase().clipAt(row) : ClipRecord();
            answer(row >= 0 ? QStringLiteral("read %1 %2").arg(held.ClipID).arg(held.RowVersion) : QStringLiteral("missing"));
        } else if (command == QLatin1String("save")) {
            held.ClipOsd = rest;
            answer(dm.UpdateClip(held) ? QStringLiteral("saved") : refusal(dm));
        } else if (command == QLatin1String("play")) {
            dm.AddRanking(rest.toInt());
            answer(QStringLiteral("played"));
        } else if (command == QLatin1String("setlist")) {
            const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            std::vector<ManualListItem> items;
            for (int i = 1; i < words.size(); ++i)
                items.push_back({words[i].toInt(), 0});
            answer(dm.SaveManualList(words.value(0).toInt(), items) ? QStringLiteral("listed") : refusal(dm));
        } else if (command == QLatin1String("list")) {
            QStringList names;
            if (const auto rows = dm.ManualListRows(rest.toInt())) {
                for (const ManualListRow &row : *rows)
                    names << row.clip.ClipName;
            }
            answer(QStringLiteral("list ") + names.join(QLatin1Char(',')));
        } else if (command == QLatin1String("reachable")) {
            answer(dm.connected() ? QStringLiteral("yes") : QStringLiteral("no"));
        } else if (command == QLatin1String("idle")) {
            runEvents(rest.toInt());
            answer(QStringLiteral("idle"));
        } else if (command == QLatin1String("quit")) {
            break;
        } else {
            answer(QStringLiteral("unknown"));
        }
    }
    return 0;
}
