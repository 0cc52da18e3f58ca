/*
 * Tests CreateFilterFromModule, which loads a module file and asks it for the filter of a given
 * class id. Here the modules are GStreamer plugin libraries copied under module file names. A
 * missing or unloadable module returns false and sets the out pointer to null. A module that loads
 * but yields no filter for the class throws FilterModuleError. A module that a user other than the
 * station's own, or root, could change is refused, and one log line names the file or folder at
 * fault. ModuleDistrust gives that reason as text for a path and user id, or an empty string when
 * nothing is wrong.
 */
#include "player/FilterClasses.h"
#include "player/Filters.h"
#include "player/GraphPins.h"
#include "platform/TrustedModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// GST_PLUGIN_DIR comes from the build; every module below is a plugin copied from this folder.
const QString kPlugins = QStringLiteral(GST_PLUGIN_DIR "/");

// Copies a plugin library into dir under a module's file name, so the module is a real loadable
// library with a different name.
QString moduleFrom(const QTemporaryDir &dir, const QString &plugin, const char *module)
{
    const QString path = dir.filePath(QString::fromLatin1(module));
    QFile::copy(kPlugins + plugin, path);
    return path;
}

TEST(FilterModule, MissingOrUnloadableModulesFallBack)
{
    QTemporaryDir dir;
    // Starts non-null so the check below shows that a failed call sets the pointer to nullptr.
    GstElement *filter = reinterpret_cast<GstElement *>(0x1);
    EXPECT_FALSE(CreateFilterFromModule(dir.filePath(QStringLiteral("mcmpgdmx.ax")), clsid::MpegDemuxB, &filter));
    EXPECT_EQ(filter, nullptr);

    // A text file under a module name fails to load; the call returns false and does not throw.
    const QString text = dir.filePath(QStringLiteral("mpeg2dmx.ax"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a module");
    file.close();
    EXPECT_FALSE(CreateFilterFromModule(text, clsid::MpegDemuxA, &filter));
}

TEST(FilterModule, ModuleOfTheRightPluginYieldsItsFilter)
{
    QTemporaryDir dir;
    const QString module = moduleFrom(dir, QStringLiteral("libgstmpegpsdemux.so"), "mcmpgdmx.ax");
    GstElement *filter = nullptr;
    ASSERT_TRUE(CreateFilterFromModule(module, clsid::MpegDemuxB, &filter));
    EXPECT_NE(PadNamed(filter, "Input"), nullptr);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(FilterClassOf(filter), QString::fromLatin1(clsid::MpegDemuxB));
    // ref_sink takes the element's floating reference first, so the unref that follows releases
    // it.
    gst_object_unref(gst_object_ref_sink(filter));
}

TEST(FilterModule, ModuleThatYieldsNoFilterRaisesTheError)
{
    QTemporaryDir dir;
    // The core elements plugin loads, but it has no filter of this class, so the call must throw
    // with the module's path in the message.
    const QString module = moduleFrom(dir, QStringLiteral("libgstcoreelements.so"), "mcmpgdmx.ax");
    GstElement *filter = nullptr;
    try {
        CreateFilterFromModule(module, clsid::MpegDemuxB, &filter);
        FAIL() << "no error raised";
    } catch (const FilterModuleError &error) {
        EXPECT_EQ(QString::fromStdString(error.what()), QStringLiteral("Error: Failed to add filter: ") + module);
    }
    EXPECT_EQ(filter, nullptr);
}

// Collects each log message so a test can count them and read what they name.
QStringList logged;
void keepLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    logged << text;
}

// Others than the station's user and root could slip their own code into the
// station through a module: such a module is not loaded, and the log names it.
TEST(FilterModule, ModulesOthersCouldChangeAreRefused)
{
    struct Case {
        const char *what;
        mode_t folder;
        mode_t file;
        bool loads;
    };
    // Write permission for the group or for others, on the file or on its folder, is refused. A
    // sticky folder that anyone may write is accepted, because others cannot replace a file in it.
    const Case cases[] = {
        {"file anyone may write", 0755, 0666, false},
        {"file its group may write", 0755, 0664, false},
        {"folder anyone may write", 0777, 0644, false},
        {"folder its group may write", 0775, 0644, false},
        {"sticky folder", 01777, 0644, true},
        {"the station's own", 0755, 0644, true},
    };
    QTemporaryDir dir;
    const QtMessageHandler before = qInstallMessageHandler(keepLog);
    for (const Case &c : cases) {
        const QString folder = dir.filePath(QString::fromLatin1(c.what));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString module = folder + QStringLiteral("/mcmpgdmx.ax");
        ASSERT_TRUE(QFile::copy(kPlugins + QStringLiteral("libgstmpegpsdemux.so"), module));
        ASSERT_EQ(::chmod(QFile::encodeName(module).constData(), c.file), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folder), 0);
        // Cleared before each case so the count below covers only this load.
        logged.clear();
        GstElement *filter = nullptr;
        EXPECT_EQ(CreateFilterFromModule(module, clsid::MpegDemuxB, &filter), c.loads) << c.what;
        EXPECT_EQ(filter != nullptr, c.loads) << c.what;
        if (filter)
            gst_object_unref(gst_object_ref_sink(filter));
        if (c.loads) {
            EXPECT_TRUE(logged.isEmpty()) << c.what;
        } else {
            ASSERT_EQ(logged.size(), 1) << c.what;
            // The two file cases (0666 and 0664) have the group write bit, so their log line must
            // name the module; the folder cases use 0644 files, so theirs must name the folder.
            EXPECT_TRUE(logged[0].contains(c.file & S_IWGRP ? module : folder)) << logged[0].toStdString();
        }
    }
    // Puts back the earlier message handler so later tests log as before.
    qInstallMessageHandler(before);
}

TEST(FilterModule, ModulesOfOtherUsersAreRefused)
{
    QTemporaryDir dir;
    GstElement *filter = nullptr;
    // A link in the station's folder to a file in a folder anyone may write.
    QTemporaryDir elsewhere;
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0777), 0);
    const QString target = moduleFrom(elsewhere, QStringLiteral("libgstmpegpsdemux.so"), "real.so");
    const QString link = dir.filePath(QStringLiteral("mpeg2dmx.ax"));
    ASSERT_TRUE(QFile::link(target, link));
    // The link sits in a private folder, but its target's folder is 0777, so the load is refused;
    // ModuleDistrust names the target's folder, which shows it follows the link.
    EXPECT_FALSE(CreateFilterFromModule(link, clsid::MpegDemuxA, &filter));
    EXPECT_TRUE(ModuleDistrust(link, ::geteuid()).contains(elsewhere.path()));

    // A file of another user: as root, hand it to nobody; otherwise the station is someone else.
    const QString module = moduleFrom(dir, QStringLiteral("libgstmpegpsdemux.so"), "mcmpgdmx.ax");
    // A plugin copied by the current user into a private temporary folder gives no reason to
    // distrust it.
    EXPECT_EQ(ModuleDistrust(module, ::geteuid()), QString());
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(module).constData(), 65534, 65534), 0);
        EXPECT_FALSE(CreateFilterFromModule(module, clsid::MpegDemuxB, &filter));
        EXPECT_TRUE(ModuleDistrust(module, 0).contains(module));
    } else {
        // Without root the file cannot change owner, so the station's user id is given as one more
        // than the real one, and the file's owner then differs from it.
        EXPECT_TRUE(ModuleDistrust(module, ::geteuid() + 1).contains(module));
    }
    EXPECT_EQ(filter, nullptr);
}

}  // namespace
