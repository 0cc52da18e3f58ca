#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// Runs `trigger`, which opens a modal dialog of type T, and lets `work` act
// on that dialog as the operator would; the dialog is cancelled afterwards
// if `work` left it open.
template <typename T>
void WorkModalDialog(const std::function<void()> &trigger, const std::function<void(T &)> &work)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            poll.stop();
            seen = true;
            work(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        }
    });
    poll.start();
    trigger();
    EXPECT_TRUE(seen) << "no " << T::staticMetaObject.className() << " opened";
}
