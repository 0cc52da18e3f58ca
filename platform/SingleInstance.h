#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One station per system folder: the first process holds a lock file in the
// station's control folder (see StationControlFolder) for as long as it runs;
// a lock left by a crashed process is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString &systemDir);
    bool isFirst() const { return held_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};
