/*
 * Tests how loading reads the branding file into station.agent and into the COM32 flag. Without a
 * file, the software name has its default and the other fields stay empty. A branding file in GBK
 * is read with its Url trimmed and its content section gathered line by line. A splash path that
 * does not exist is replaced by the same file name inside the system directory, while a splash
 * file that exists keeps its full path.
 */
#include "StationFixture.h"

TEST_F(StationFixture, BrandingDefaults)
{
    prepare();
    EXPECT_EQ(station.agent.SoftName, QStringLiteral("Solvane高清硬盘播出系统V2013"));
    EXPECT_TRUE(station.agent.Splash.isEmpty());
    EXPECT_TRUE(station.agent.Url.isEmpty());
    EXPECT_TRUE(station.agent.Content.isEmpty());
    EXPECT_FALSE(station.COM32);
}

TEST_F(StationFixture, BrandingFileIsRead)
{
    writeGbk(paths.brandingFile(), QStringLiteral("[Ravelle]\r\nSplash=C:\\x\\logo.bmp\r\nUrl=  http://tv.example/  \r\n"
                                                  "SoftName=东方台播出系统\r\nCOM32=1\r\n"
                                                  "[Content_Ravelle]\r\n第一行\r\nSecond line\r\n"));
    prepare();
    // The given splash path does not exist, so only its file name, logo.bmp, is kept and joined to
    // systemDir.
    EXPECT_EQ(station.agent.Splash, paths.systemDir + QStringLiteral("logo.bmp"));
    // The spaces around the Url value are trimmed.
    EXPECT_EQ(station.agent.Url, QStringLiteral("http://tv.example/"));
    EXPECT_EQ(station.agent.SoftName, QStringLiteral("东方台播出系统"));
    EXPECT_TRUE(station.COM32);
    EXPECT_EQ(station.agent.Content, QStringLiteral("\r\n第一行\r\n\r\nSecond line"));
}

TEST_F(StationFixture, ExistingSplashFileIsKept)
{
    const QString splash = paths.programDir + QStringLiteral("splash.png");
    QFile(splash).open(QIODevice::WriteOnly);
    writeGbk(paths.brandingFile(), QStringLiteral("[Ravelle]\r\nSplash=") + splash + QStringLiteral("\r\n"));
    prepare();
    EXPECT_EQ(station.agent.Splash, splash);
}
