/*
 * Runs a clip's chain builder on a worker thread that the constructor starts, and passes the
 * outcome back through a mutex-guarded record that both sides hold by shared pointer. Readers poll
 * ready or block in wait, then read result or error and move the chain out with take. The
 * destructor joins the worker, so DroppedClips keeps unwanted clips until their workers finish.
 */
#include "player/PreparedClip.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Filled by the worker, read by the owner; guarded by mutex.
struct PreparedClip::Shared {
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    int result = -5;
    ChainContext chain;
    QString error;
};

namespace {

// A preparation may take the full time of a slow disk: only the close waits on it.
constexpr std::chrono::milliseconds kPrepareBudget{5000};

// Worker thread.
void build(const std::shared_ptr<PreparedClip::Shared> &shared, const QString &file, quintptr window, int playerNumber,
           const PreparedClip::Builder &builder)
{
    ChainContext chain;
    chain.window = window;
    chain.playerNumber = playerNumber;
    chain.budget = kPrepareBudget;
    int result = -5;
    QString error;
    try {
        result = builder(chain, file);
    } catch (const std::exception &e) {
        // An exception from the builder becomes the filter-raised code, and its text is kept as
        // the error that result() reports.
        error = QString::fromStdString(e.what());
        result = PlayerFailureCode(PlayerFailure::FilterRaised);
    }
    if (chain.graph)
        chain.graph->leaveWindowAtRelease(true);  // it shares the window with the clip on air
    // A failed chain keeps no graph, so graph() gives null for it even after the worker is done.
    if (result < 0)
        chain.graph.reset();
    // Everything is published in one locked step, so a reader that sees done also sees the result
    // and the chain.
    std::lock_guard lock(shared->mutex);
    shared->chain = std::move(chain);
    shared->result = result;
    shared->error = error;
    shared->done = true;
    shared->doneChanged.notify_all();
}

}  // namespace

PreparedClip::PreparedClip(const QString &file, quintptr window, int playerNumber, Builder builder)
    : file_(file), shared_(std::make_shared<Shared>()),
      worker_(build, shared_, file, window, playerNumber, std::move(builder))
{
}

PreparedClip::~PreparedClip()
{
    worker_.join();
    shared_->chain.graph.reset();
}

void DroppedClips::add(std::unique_ptr<PreparedClip> clip)
{
    // Each add first frees the clips whose workers have finished; a new clip that is already done
    // is freed at once rather than kept.
    std::erase_if(clips_, [](const std::unique_ptr<PreparedClip> &dropped) { return dropped->ready(); });
    if (clip && !clip->ready())
        clips_.push_back(std::move(clip));
}

bool PreparedClip::ready() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->done;
}

int PreparedClip::wait()
{
    std::unique_lock lock(shared_->mutex);
    shared_->doneChanged.wait(lock, [this] { return shared_->done; });
    return shared_->result;
}

ChainContext PreparedClip::take()
{
    std::lock_guard lock(shared_->mutex);
    return std::move(shared_->chain);
}

MediaGraph *PreparedClip::graph() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->done ? shared_->chain.graph.get() : nullptr;
}

QString PreparedClip::error() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->error;
}

PlayerResult PreparedClip::result() const
{
    std::lock_guard lock(shared_->mutex);
    if (!shared_->done)
        return PlayerResult::failure(PlayerFailure::NoData, file_, QStringLiteral("still preparing"));
    return PlayerResult::fromCode(shared_->result, file_, shared_->error);
}
