#pragma once

#include "support/FakeClock.h"
#include "support/FakeOperatorMessages.h"
#include "data/OperatorAccounts.h"
#include "data/TDM.h"

#include <QApplication>
#include <QWidget>
#include <QCloseEvent>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <memory>

// A library in a temporary folder with the accounts a test names, fake
// message boxes and a fake clock.
class AccountsFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    FakeOperatorMessages messages;
    FakeClock clock{QDateTime(QDate(2013, 5, 7), QTime(9, 30, 0))};

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dm = std::make_unique<TDM>(dir.filePath(QStringLiteral("ClipBaseM.dat")));
        ASSERT_TRUE(dm->connected());
    }

    void addAccount(const QString &name, const QString &password, int popedom)
    {
        ASSERT_TRUE(OperatorAccounts(*dm).add(name, password, popedom, clock.now()).ok);
    }

    bool sql(const QString &statement)
    {
        QSqlQuery query(dm->connection());
        return query.exec(statement);
    }

    // The close box: a close event that comes from the window system.
    static bool closeBox(QWidget *window)
    {
        QCloseEvent event;
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(window, &event);
        return event.isAccepted();
    }
};
