#pragma once

#include "vestra/Vestra.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>

// A copy of the built library, loaded from a folder of the test's own so that
// its settings file (its own path with ".ini") is the test's too. Functions
// are found by their exported names, as a host binds them.
class LoadedVestra {
public:
    bool load(const QString &folder)
    {
        path_ = folder + QStringLiteral("/Vestra.so");
        QFile::remove(path_);
        if (!QFile::copy(QStringLiteral(VESTRA_LIBRARY), path_))
            return false;
        handle_ = dlopen(QFile::encodeName(path_).constData(), RTLD_NOW | RTLD_LOCAL);
        return handle_ != nullptr;
    }

    ~LoadedVestra()
    {
        if (handle_) {
            if (auto freeOsd = symbol<decltype(::FreeOSDRm)>("FreeOSDRm"))
                freeOsd();
            // The library keeps its state for the life of the process; it stays loaded.
        }
    }

    template <typename Function>
    Function *symbol(const char *name) const
    {
        return handle_ ? reinterpret_cast<Function *>(dlsym(handle_, name)) : nullptr;
    }

#define VESTRA_CALL(name)                                                  \
    template <typename... Args>                                            \
    auto name(Args... args) const                                          \
    {                                                                      \
        auto *f = symbol<decltype(::name)>(#name);                         \
        EXPECT_NE(f, nullptr) << #name;                                    \
        return f(args...);                                                 \
    }
    VESTRA_CALL(InitOSDRm)
    VESTRA_CALL(FreeOSDRm)
    VESTRA_CALL(SetHandleOSDRm)
    VESTRA_CALL(SetScrollTextOSDRm)
    VESTRA_CALL(GetisScrollOSDRm)
    VESTRA_CALL(LoadLogoFileOSDRm)
    VESTRA_CALL(UpdateTimeRmOSDRm)
    VESTRA_CALL(UpdateCornerRmOSDRm)
    VESTRA_CALL(SetFullScreenOSDRm)
    VESTRA_CALL(ClearBufferRmOSDRm)
    VESTRA_CALL(UpdateBufferRmOSDRm)
    VESTRA_CALL(SetScrollFontPropertyRm)
#undef VESTRA_CALL

private:
    QString path_;
    void *handle_ = nullptr;
};

inline const VestraWideChar *wide(const QString &text)
{
    return reinterpret_cast<const VestraWideChar *>(text.utf16());
}

inline VestraWindow handleOf(QWidget &window)
{
    return VestraWindow(window.winId());
}

// Runs the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &condition, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

inline QWidget *topLevelNamed(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name))
            return w;
    }
    return nullptr;
}
