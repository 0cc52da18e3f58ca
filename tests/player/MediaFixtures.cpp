/*
 * Makes the media that the player tests use, on demand, with ffmpeg reading lavfi test sources,
 * and writes the corrupt file by hand. Each fixture has a fixed file name under the fixtures
 * folder and is made once. produce makes it under a lock file, writes a .part file and renames it
 * on success, so concurrent test processes and failed runs never leave a half-made file. The
 * public functions pick a recipe and return the path, or an empty string when making the file
 * failed. LongMediaFixture adds a length prefix to the name. MediaFixtureCopy copies a fixture
 * into a caller's temporary folder.
 */
#include "MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// RAVELLE_MEDIA_FIXTURES comes from the build; the folder is created, if missing, on every call.
QString fixtureDir()
{
    const QString dir = QStringLiteral(RAVELLE_MEDIA_FIXTURES);
    QDir().mkpath(dir);
    return dir;
}

struct Recipe {
    const char *name;
    QStringList arguments;  // ffmpeg arguments between the inputs and the output
};

// ffmpeg's lavfi input reads the filter graph itself as an input file.
QStringList lavfi(const QString &graph)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph};
}

QStringList video(const char *size, const char *rate, int seconds)
{
    // For example, video("352x288", "25", 3) gives testsrc=size=352x288:rate=25:duration=3; the
    // first arg fills %1 and %2, and the second fills %3.
    return lavfi(QStringLiteral("testsrc=size=%1:rate=%2:duration=%3").arg(QLatin1String(size), QLatin1String(rate)).arg(seconds));
}

QStringList tone(int frequency, int rate, int seconds)
{
    return lavfi(QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3").arg(frequency).arg(rate).arg(seconds));
}

// Joins the parts in order. Order matters: ffmpeg numbers inputs by position, so "-map 0 -map 1
// -map 2" picks the first, second and third -i.
QStringList args(std::initializer_list<QStringList> parts)
{
    QStringList out;
    for (const QStringList &p : parts)
        out += p;
    return out;
}

QStringList split(const char *text)
{
    // Splits on single spaces and skips empty pieces, so no argument in these strings can hold a
    // space.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Gives a file name and the ffmpeg arguments; seconds only sets the lavfi durations, so make must
// give different lengths different names.
Recipe recipe(Media media, int seconds)
{
    switch (media) {
    case Media::Mpeg1:
        return {"mpeg1.mpg", args({video("352x288", "25", seconds), tone(440, 44100, seconds),
                                   split("-c:v mpeg1video -b:v 1M -c:a mp2 -ac 2 -b:a 192k -f mpeg")})};
    case Media::Mpeg1TwoAudio:
        return {"mpeg1-two-audio.mpg",
                args({video("352x288", "25", seconds), tone(440, 44100, seconds), tone(880, 44100, seconds),
                      split("-map 0 -map 1 -map 2 -c:v mpeg1video -b:v 1M -c:a mp2 -ac 2 -b:a 192k -f mpeg")})};
    case Media::Mpeg1Mp3:
        return {"mpeg1-mp3.mpg", args({video("352x288", "25", seconds), tone(440, 44100, seconds),
                                       split("-c:v mpeg1video -b:v 1M -c:a libmp3lame -joint_stereo 0 -ac 2 -b:a 128k -f mpeg")})};
    case Media::Mpeg2Pal:
        return {"mpeg2-pal.mpg", args({video("720x576", "25", seconds), tone(440, 48000, seconds),
                                       split("-c:v mpeg2video -b:v 4M -c:a mp2 -ac 2 -b:a 192k -f dvd")})};
    case Media::Mpeg2NtscAc3:
        // The 8M bit rate, pinned at both its minimum and its maximum, keeps the video above the
        // rate that the class table in the tests expects.
        return {"mpeg2-ntsc-ac3.mpg",
                args({video("720x480", "30000/1001", seconds), tone(440, 48000, seconds),
                      split("-c:v mpeg2video -b:v 8M -minrate 8M -maxrate 8M -bufsize 1835k -c:a ac3 -ac 6 -b:a 448k -f dvd")})};
    case Media::H264Ts:
        return {"h264-hd.ts", args({video("1920x1080", "25", seconds), tone(440, 48000, seconds),
                                    split("-c:v libx264 -preset ultrafast -b:v 2M -pix_fmt yuv420p -c:a aac -b:a 128k -f mpegts")})};
    case Media::Mpeg4Avi:
        return {"mpeg4.avi", args({video("640x480", "25", seconds), tone(440, 44100, seconds),
                                   split("-c:v mpeg4 -vtag XVID -b:v 1M -c:a libmp3lame -b:a 128k -f avi")})};
    case Media::Wave:
        return {"tone.wav", args({tone(440, 44100, seconds), split("-c:a pcm_s16le -f wav")})};
    case Media::Corrupt:
        break;
    }
    // Corrupt, and any unlisted value, gets corrupt.mpg with no ffmpeg arguments; produce then
    // writes it by hand.
    return {"corrupt.mpg", {}};
}

bool writeCorrupt(const QString &path)
{
    // Four start-code bytes followed by 64 KiB of noise from a fixed seed, 65540 bytes in all, the
    // same on every run; true only if the whole buffer was written.
    QByteArray data = QByteArray::fromHex("000001B3");
    QRandomGenerator noise(20240601);
    for (int i = 0; i < 64 * 1024; ++i)
        data.append(char(noise.bounded(256)));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The file under the fixtures folder, made with ffmpeg (or by hand for the corrupt one) the first time.
QString produce(const QString &name, const QStringList &ffmpegArguments, bool corrupt)
{
    const QString path = QDir(fixtureDir()).filePath(name);
    QLockFile lock(path + QStringLiteral(".lock"));
    // lock() blocks until other processes let go, and the size check comes after it, so a process
    // that waited reuses the file the other one made.
    lock.lock();  // other test processes make the same file at the same time
    // Any non-empty file counts as made; an empty one is made again.
    if (QFileInfo(path).size() > 0)
        return path;
    // Writing to .part and renaming only on success keeps a failed or killed ffmpeg from leaving a
    // file that the size check above would accept.
    const QString partial = path + QStringLiteral(".part");
    bool made = false;
    if (corrupt) {
        made = writeCorrupt(partial);
    } else {
        QProcess ffmpeg;
        // -y lets ffmpeg overwrite a .part left by an earlier failed run, and the output path goes
        // last.
        QStringList arguments = {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error")};
        arguments += ffmpegArguments;
        arguments << partial;
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        // Success needs ffmpeg to finish within two minutes, to exit normally, and to return code
        // 0.
        made = ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
    }
    if (!made || !QFile::rename(partial, path)) {
        // On any failure the partial file is removed and the empty string tells the caller no
        // fixture was made.
        QFile::remove(partial);
        return {};
    }
    return path;
}

QString make(Media media, int seconds, const QString &suffix)
{
    const Recipe r = recipe(media, seconds);
    return produce(suffix + QString::fromLatin1(r.name), r.arguments, media == Media::Corrupt);
}

QStringList colour(const char *name, const char *size, const char *rate, const char *seconds)
{
    return lavfi(QStringLiteral("color=c=%1:size=%2:rate=%3:duration=%4")
                     .arg(QLatin1String(name), QLatin1String(size), QLatin1String(rate), QLatin1String(seconds)));
}

QStringList silence(const char *seconds)
{
    // A sine at frequency 0 gives a silent 48 kHz track.
    return lavfi(QStringLiteral("sine=frequency=0:sample_rate=48000:duration=%1").arg(QLatin1String(seconds)));
}

}  // namespace

QString MediaFixture(Media media)
{
    // Three seconds, with no prefix on the recipe's name.
    return make(media, 3, QString());
}

QString LongMediaFixture(Media media, int seconds)
{
    // For example, LongMediaFixture(Media::Mpeg2Pal, 60) makes long60-mpeg2-pal.mpg, so each
    // length gets a file of its own.
    return make(media, seconds, QStringLiteral("long%1-").arg(seconds));
}

QString MediaFixtureCopy(Media media, const QTemporaryDir &dir)
{
    const QString source = MediaFixture(media);
    // The copy keeps the fixture's file name, suffix included, so name-based checks see the same
    // name and anything written beside the copy stays in dir.
    const QString copy = dir.filePath(QFileInfo(source).fileName());
    QFile::copy(source, copy);
    return copy;
}

// Single-colour clips with silent sound, except the short blue one, which has none (-an). Each has
// a fixed name and length.
QString ColourClipFixture(ColourClip clip)
{
    switch (clip) {
    case ColourClip::RedMpeg2:
        return produce(QStringLiteral("colour-red-mpeg2.mpg"),
                       args({colour("red", "720x576", "25", "2"), silence("2"),
                             split("-c:v mpeg2video -b:v 2M -c:a mp2 -ac 2 -b:a 192k -f dvd")}),
                       false);
    case ColourClip::BlueH264Short:
        return produce(QStringLiteral("colour-blue-h264.mp4"),
                       args({colour("blue", "1280x720", "30", "0.8"),
                             split("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -an -f mp4")}),
                       false);
    case ColourClip::GreenTwoAudio:
        return produce(QStringLiteral("colour-green-two-audio.mpg"),
                       args({colour("green", "352x288", "25", "1.5"), silence("1.5"), silence("1.5"),
                             split("-map 0 -map 1 -map 2 -c:v mpeg1video -b:v 1M -c:a mp2 -ac 2 -b:a 192k -f mpeg")}),
                       false);
    case ColourClip::RedMpeg2Long:
        return produce(QStringLiteral("colour-red-mpeg2-long.mpg"),
                       args({colour("red", "720x576", "25", "30"), silence("30"),
                             split("-c:v mpeg2video -b:v 2M -c:a mp2 -ac 2 -b:a 192k -f dvd")}),
                       false);
    case ColourClip::BlueMpeg2:
        return produce(QStringLiteral("colour-blue-mpeg2.mpg"),
                       args({colour("blue", "720x576", "25", "10"), silence("10"),
                             split("-c:v mpeg2video -b:v 1M -c:a mp2 -ac 2 -b:a 128k -f dvd")}),
                       false);
    }
    return {};
}

// Each frame shows its own number N as kCountedBits stripes, each 2 pixels wide and 18 high. The
// stripe at x shows bit floor(x/2) of N, at 235 when set and 16 when clear. For N = 5 (binary
// 101), stripes 0 and 2 are bright and stripe 1 is dark. Nearest-neighbour scaling to 352x288
// keeps the stripe edges sharp.
QString CountedClipFixture(CountedClip clip)
{
    // Drawn two pixels a stripe and scaled up without smoothing, which is far
    // quicker than drawing every pixel of the full picture.
    const QStringList counter =
        lavfi(QStringLiteral("color=c=black:size=%1x18:rate=%2:duration=6,format=gray,"
                             "geq=lum='if(mod(floor(N/pow(2,floor(X/2))),2),235,16)',"
                             "scale=352:288:flags=neighbor,format=yuv420p")
                  .arg(2 * kCountedBits)
                  .arg(kCountedRate));
    const char *name = "";
    const char *encoding = "";
    // All four clips share the counter picture and 6 s of silence and differ only in codec and
    // container; for the H.264 ones, -g 50 asks for a key frame at least every 50 frames.
    switch (clip) {
    case CountedClip::Mpeg2Ps:
        name = "counted-mpeg2.mpg";
        encoding = "-c:v mpeg2video -b:v 2M -c:a mp2 -ac 2 -b:a 128k -f dvd";
        break;
    case CountedClip::Mpeg2Ts:
        name = "counted-mpeg2.ts";
        encoding = "-c:v mpeg2video -b:v 2M -c:a mp2 -ac 2 -b:a 128k -f mpegts";
        break;
    case CountedClip::H264Ts:
        name = "counted-h264.ts";
        encoding = "-c:v libx264 -preset ultrafast -g 50 -pix_fmt yuv420p -c:a aac -b:a 96k -f mpegts";
        break;
    case CountedClip::H264Mp4:
        name = "counted-h264.mp4";
        encoding = "-c:v libx264 -preset ultrafast -g 50 -pix_fmt yuv420p -c:a aac -b:a 96k -f mp4";
        break;
    }
    return produce(QString::fromLatin1(name), args({counter, silence("6"), split(encoding)}), false);
}

// Writes 4096 'x' bytes under an .mpg name; returns the empty string if the file cannot be opened
// or fully written.
QString TextNamedLikeMedia(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("notes.mpg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, 'x')) != 4096)
        return {};
    return path;
}
