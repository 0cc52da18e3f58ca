#include <QApplication>
#include <gtest/gtest.h>

// Widgets and fonts need an application object. Tests run on the offscreen
// platform without a display, or when CTest says they need none.
int main(int argc, char **argv)
{
    const bool offscreen = qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsSet("RAVELLE_TEST_OFFSCREEN");
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
