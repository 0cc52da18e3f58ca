// The worker of a prepared clip never outlives its player: a clip dropped
// while it is still being prepared does not hold up the drop, and is waited
// for when the player goes, before the window the worker draws into.
#include "player/PreparedClip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A preparation that lasts until the test lets it end.
class HeldPreparation {
public:
    PreparedClip::Builder builder()
    {
        return [this](ChainContext &, const QString &) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return open_; });
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++finished;
            return -1;
        };
    }
    void releaseAfter(std::chrono::milliseconds delay)
    {
        releaser_ = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            std::lock_guard lock(mutex_);
            open_ = true;
            released_.notify_all();
        });
    }
    ~HeldPreparation()
    {
        if (releaser_.joinable())
            releaser_.join();
    }

    std::atomic<int> finished{0};

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
    std::thread releaser_;
};

}  // namespace

TEST(PreparedClip, DropDoesNotWaitAndTheLastOwnerWaitsForTheWorker)
{
    HeldPreparation held;
    {
        DroppedClips dropped;
        const auto before = std::chrono::steady_clock::now();
        held.releaseAfter(std::chrono::milliseconds(300));
        dropped.add(std::make_unique<PreparedClip>(QStringLiteral("a.mpg"), 0, 1, held.builder()));
        dropped.add(std::make_unique<PreparedClip>(QStringLiteral("b.mpg"), 0, 1, held.builder()));
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200)) << "a drop does not wait";
        EXPECT_EQ(dropped.waiting(), 2u);
    }
    EXPECT_EQ(held.finished, 2) << "both workers were done before their clips went";

    HeldPreparation second;
    second.releaseAfter(std::chrono::milliseconds(100));
    { PreparedClip clip(QStringLiteral("c.mpg"), 0, 1, second.builder()); }
    EXPECT_EQ(second.finished, 1) << "a clip itself waits for its worker";
}

TEST(PreparedClip, DroppedClipsGoOnceTheirWorkersAreDone)
{
    HeldPreparation held;
    HeldPreparation later;
    DroppedClips dropped;
    held.releaseAfter(std::chrono::milliseconds(0));
    dropped.add(std::make_unique<PreparedClip>(QStringLiteral("a.mpg"), 0, 1, held.builder()));
    while (held.finished == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // it returns and says it is done
    dropped.add(std::make_unique<PreparedClip>(QStringLiteral("b.mpg"), 0, 1, later.builder()));
    EXPECT_EQ(dropped.waiting(), 1u) << "only the clip still being prepared is kept";
    later.releaseAfter(std::chrono::milliseconds(0));
}
