/*
 * Writes fixed decoder, demultiplexer and splitter settings into a registry hive, and adds the
 * running program's name to the whitelist of the filters that keep one. Small helpers write a list
 * of integer values, set every name in a blank-separated list to 1, or prepend a name to a stored
 * whitelist. The overload with a hive does all the writing. The one without arguments loads the
 * user's hive, passes it the program's file name and saves the hive once every value is written.
 */
#include "player/DecoderPresets.h"

#include "platform/RegistryHive.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <initializer_list>
#include <utility>

namespace {

using Numbers = std::initializer_list<std::pair<const char *, qint32>>;

// Writes each pair as an integer value under the same key, in the order the list gives them.
void writeNumbers(RegistryHive &hive, const QString &key, Numbers values)
{
    for (const auto &[name, value] : values)
        hive.writeInteger(key, QString::fromLatin1(name), value);
}

void writeOnes(RegistryHive &hive, const QString &key, const char *blankSeparatedNames)
{
    // Only blanks separate names, so SkipEmptyParts keeps a doubled blank from making an empty
    // name. An entry such as "hls,applehttp" or "v210/v410" stays one value name.
    const QStringList names = QString::fromLatin1(blankSeparatedNames).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &name : names)
        hive.writeInteger(key, name, 1);
}

// A missing whitelist reads as empty. The check is a case-sensitive substring test, so a second
// call with the same name leaves the value as it is. For example, old "a.exe;" and name "b.exe"
// give "b.exe;a.exe;", and an empty old gives "b.exe;".
void updateWhitelist(RegistryHive &hive, const QString &key, const QString &programName)
{
    const QString old = hive.readString(key, QStringLiteral("whitelist")).value_or(QString());
    if (!old.contains(programName, Qt::CaseSensitive))
        hive.writeString(key, QStringLiteral("whitelist"), programName + QLatin1Char(';') + old);
}

const QString kDemux = QStringLiteral("SOFTWARE\\Moonlight Cordless\\MPEG2 Demultiplexer");
const QString kFfdshow = QStringLiteral("Software\\GNU\\ffdshow\\");
const QString kAudio = QStringLiteral("Software\\GNU\\ffdshow_audio\\");
const QString kAudioDefault = QStringLiteral("Software\\GNU\\ffdshow_audio\\default");
const QString kRaw = QStringLiteral("Software\\GNU\\ffdshow_audio_raw\\");
const QString kRawDefault = QStringLiteral("Software\\GNU\\ffdshow_audio_raw\\default");
const QString kAc3 = QStringLiteral("Software\\AC3Filter\\preset\\Default\\");
const QString kSplitter = QStringLiteral("Software\\LAV\\Splitter\\Formats\\");
const QString kVideo = QStringLiteral("Software\\LAV\\Video\\Formats\\");

}  // namespace

void WriteDecoderPresets(RegistryHive &hive, const QString &programName)
{
    // Keys are written in a fixed order. The same key is written more than once where settings are
    // grouped, and the later write of a name replaces the earlier one.
    writeNumbers(hive, kDemux, {{"Init Method", 1}, {"Subpicture Enabled", 0}});

    writeNumbers(hive, kFfdshow, {{"trayIcon", 0}, {"isBlacklist", 1}, {"isWhitelist", 1}});
    updateWhitelist(hive, kFfdshow, programName);
    writeNumbers(hive, kFfdshow,
                 {{"multipleInstances", 0}, {"xvid", 1}, {"h261", 1}, {"wvp2", 1}, {"mpg1", 5}, {"mpg2", 5}, {"mjpg", 1},
                  {"rv10", 1}, {"rv30", 1}, {"rv40", 1}, {"div3", 1}, {"dx50", 1}, {"mp4v", 1}, {"mp43", 1}, {"mp42", 1},
                  {"h263", 1}, {"h264", 1}, {"wmv1", 1}, {"wmv2", 1}, {"wmv3", 1}, {"mpegAVI", 1}, {"em2v", 5},
                  {"wvc1", 1}, {"rawv", 1}});

    writeNumbers(hive, kAudio, {{"multipleInstances", 0}, {"trayIcon", 0}});
    updateWhitelist(hive, kAudio, programName);
    writeNumbers(hive, kAudioDefault,
                 {{"isResample", 0}, {"resampleFreq", 44100}, {"resampleIf", 1}, {"resampleIfCond", -1}, {"resampleIfFreq", 44100}});

    writeNumbers(hive, kRaw, {{"multipleInstances", 0}, {"trayIcon", 0}});
    updateWhitelist(hive, kRaw, programName);
    writeNumbers(hive, kRawDefault,
                 {{"isVolume", 0}, {"isResample", 0}, {"resampleFreq", 48000}, {"resampleIf", 1}, {"resampleIfCond", -1},
                  {"resampleIfFreq", 48000}, {"isAudioDenoise", 0}});

    writeNumbers(hive, kAudio,
                 {{"wma1", 1}, {"wma2", 1}, {"mp2", 1}, {"mp3", 1}, {"ac3", 1}, {"eac3", 1}, {"dts", 1}, {"aac", 8}, {"amr", 1},
                  {"lpcm", 4}, {"cook", 1}, {"ra", 1}, {"vorbis", 1}, {"trayIcon", 0}});
    // The name was already added for this key above, so this call finds it and writes nothing.
    updateWhitelist(hive, kAudio, programName);

    writeNumbers(hive, kAc3,
                 {{"auto_gain", 1}, {"normalize", 1}, {"normalize_matrix", 1}, {"auto_matrix", 1}, {"bass_redir", 0},
                  {"voice_control", 1}, {"expand_stereo", 1}});
    // These values are stored as strings, not integers, unlike the others under the same key.
    hive.writeString(kAc3, QStringLiteral("time_shift"), QStringLiteral("0"));
    writeNumbers(hive, kAc3, {{"mask", 5}, {"sample_rate", 44100}, {"format", 2}, {"formats", 129020}});
    hive.writeString(kAc3, QStringLiteral("eq_gain_0"), QStringLiteral("1.09648"));
    hive.writeString(kAc3, QStringLiteral("eq_gain_1"), QStringLiteral("1.04713"));
    // Bands 2 through 9 each get "1", so bands 0 to 9 all have a gain after the two writes above.
    for (int band = 2; band <= 9; ++band)
        hive.writeString(kAc3, QStringLiteral("eq_gain_%1").arg(band), QStringLiteral("1"));

    writeOnes(hive, kSplitter,
              "4xm aac ac3 act adf aea aiff alaw amr anm apc ape asf au avi avs bethsoftvid bfi bin bink bit c93 caf "
              "cavsvideo cdg daud dfa dsicin dts dv dxa ea ea_cdata eac3 film_cpk filmstrip flac flic flv g723_1 gxf "
              "idcin idf IFF image2 image2pipe ipmovie ISS iv8 ivf jv latm lmlm4 loas lxf m4v matroska mlp mm mmf mp3 "
              "mp4 mpc mpc8 mpeg mpegts mpegvideo msnwctcp MTV mulaw mvi mxf mxg nc nsv nut nuv ogg oma pmp psxstr pva "
              "qcp r3d rawaudio rawvideo rl2 rm RoQ rpl rso siff smk sol sox swf thp tiertexseq tmv truehd tta txd vmd "
              "voc vqf w64 wav wc3movie wsaud wsvqa wtv wv xa xbin xmv xwma yop adx bmv cdxl g729 hls,applehttp ico rtp "
              "rtsp sap sbg sdp shn smjpeg jacosub mgsts");
    writeOnes(hive, kVideo,
              "h264 vc1 mpeg1 mpeg2 mpeg4 msmpeg4 vp8 wmv3 wmv12 mjpeg theora flash vp6 svq h261 h263 indeo camtasia "
              "fraps huffyuv qtrle dvvideo bink smackvid rv12 rv34 lagarith cinepak camstudio qpeg zlib rpza png msrle "
              "prores utvideo dirac dnxhd msvideo1 8bps loco zmbv vcr1 snow ffv1 v210/v410");
}

void WriteDecoderPresets()
{
    // If the hive fails to load, the function returns at once: nothing is written and nothing is
    // saved.
    RegistryHive hive(RegistryHive::userHivePath());
    if (!hive.load())
        return;
    // Only the executable's file name is used, without its directory, so "C:/apps/player.exe"
    // whitelists "player.exe".
    WriteDecoderPresets(hive, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // Saving once at the end puts all the values written above into the hive file together.
    hive.save();
}
