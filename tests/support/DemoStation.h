#pragma once

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

// A demo station made by the ravelle-demo program in a folder of the test's:
// its program and system folders, the environment that runs the station on
// them, and the time of its first timed block.
struct DemoStation {
    QString home;
    QString sys;
    QProcessEnvironment env;
    QDateTime firstBlock;
    QString error;  // empty when the station was made

    // Clips of clipSeconds, the first block firstBlockAfter seconds and the timed stop stopAfter seconds from now.
    DemoStation(const QString &stationDir, const QString &root, int clipSeconds, int firstBlockAfter, int stopAfter)
        : home(root + "/home"), sys(root + "/sys"), env(QProcessEnvironment::systemEnvironment())
    {
        env.insert("RAVELLE_HOME", home);
        env.insert("RAVELLE_SYSDIR", sys);
        env.insert("RAVELLE_HIVE", root + "/registry.hive");
        env.insert("RAVELLE_DEMO_CLIP_SECONDS", QString::number(clipSeconds));
        env.insert("RAVELLE_DEMO_FIRST_BLOCK", QString::number(firstBlockAfter));
        env.insert("RAVELLE_DEMO_STOP_AFTER", QString::number(stopAfter));
        env.remove("QT_QPA_PLATFORM");
        QProcess demo;
        demo.setProcessEnvironment(env);
        demo.start(stationDir + "/ravelle-demo", {home, sys});
        if (!demo.waitForFinished(120000) || demo.exitCode() != 0) {
            error = QString::fromUtf8(demo.readAllStandardError());
            return;
        }
        const QRegularExpressionMatch match =
            QRegularExpression("timed blocks at (\\d\\d:\\d\\d:\\d\\d)").match(QString::fromUtf8(demo.readAllStandardOutput()));
        if (!match.hasMatch()) {
            error = QStringLiteral("the demo did not say when its first block starts");
            return;
        }
        firstBlock = QDateTime(QDate::currentDate(), QTime::fromString(match.captured(1), "HH:mm:ss"));
    }
};
