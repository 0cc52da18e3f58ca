#include "player/FilterClasses.h"
#include "player/Filters.h"
#include "player/GraphPins.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kPlugins = QStringLiteral(GST_PLUGIN_DIR "/");

QString moduleFrom(const QTemporaryDir &dir, const QString &plugin, const char *module)
{
    const QString path = dir.filePath(QString::fromLatin1(module));
    QFile::copy(kPlugins + plugin, path);
    return path;
}

TEST(FilterModule, MissingOrUnloadableModulesFallBack)
{
    QTemporaryDir dir;
    GstElement *filter = reinterpret_cast<GstElement *>(0x1);
    EXPECT_FALSE(CreateFilterFromModule(dir.filePath(QStringLiteral("mcmpgdmx.ax")), clsid::MpegDemuxB, &filter));
    EXPECT_EQ(filter, nullptr);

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
    gst_object_unref(gst_object_ref_sink(filter));
}

TEST(FilterModule, ModuleThatYieldsNoFilterRaisesTheError)
{
    QTemporaryDir dir;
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

}  // namespace
