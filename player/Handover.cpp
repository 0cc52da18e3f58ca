#include "player/Handover.h"

#include <QDateTime>

#include <atomic>
#include <mutex>

// Shared between the owner and the thread that makes the change (a streaming
// thread of the outgoing graph, or the system clock's thread); guarded by mutex.
struct Handover::Shared {
    std::mutex mutex;
    GstElement *outgoing = nullptr;  // held while armed
    GstElement *next = nullptr;      // held while armed
    GstBus *watched = nullptr;       // outgoing's bus while following its end
    GstClockID timer = nullptr;
    std::atomic<qint64> changedAt{0};

    // With mutex held: lets go of everything armed.
    void disarm()
    {
        if (watched) {
            gst_bus_set_sync_handler(watched, nullptr, nullptr, nullptr);
            gst_object_unref(watched);
            watched = nullptr;
        }
        if (timer) {
            gst_clock_id_unschedule(timer);
            gst_clock_id_unref(timer);
            timer = nullptr;
        }
        if (outgoing)
            gst_object_unref(outgoing);
        if (next)
            gst_object_unref(next);
        outgoing = next = nullptr;
    }

    // Any thread, mutex held: the change itself. The next graph goes first, so
    // the window never waits on the outgoing one.
    void change()
    {
        if (!next)
            return;
        gst_element_set_state(next, GST_STATE_PLAYING);
        if (outgoing)
            gst_element_set_state(outgoing, GST_STATE_PAUSED);
        changedAt = QDateTime::currentMSecsSinceEpoch();
    }
};

namespace {

// Streaming thread of the outgoing graph (the sink that posts its end).
GstBusSyncReply onOutgoingMessage(GstBus *, GstMessage *message, gpointer data)
{
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR)
        return GST_BUS_PASS;
    auto *shared = static_cast<std::weak_ptr<Handover::Shared> *>(data);
    if (std::shared_ptr<Handover::Shared> s = shared->lock()) {
        std::lock_guard lock(s->mutex);
        if (s->next) {
            gst_element_set_state(s->next, GST_STATE_PLAYING);
            s->changedAt = QDateTime::currentMSecsSinceEpoch();
            gst_object_unref(s->next);
            s->next = nullptr;
        }
    }
    return GST_BUS_PASS;
}

// The system clock's thread.
gboolean onDue(GstClock *, GstClockTime, GstClockID, gpointer data)
{
    auto *shared = static_cast<std::weak_ptr<Handover::Shared> *>(data);
    if (std::shared_ptr<Handover::Shared> s = shared->lock()) {
        std::lock_guard lock(s->mutex);
        s->change();
        if (s->next)
            gst_object_unref(s->next);
        s->next = nullptr;
    }
    return TRUE;
}

void dropWeak(gpointer data)
{
    delete static_cast<std::weak_ptr<Handover::Shared> *>(data);
}

GstElement *hold(GstElement *element)
{
    return element ? GST_ELEMENT(gst_object_ref(element)) : nullptr;
}

}  // namespace

Handover::Handover() : shared_(std::make_shared<Shared>()) {}

Handover::~Handover()
{
    cancel();
}

void Handover::followAtEnd(GstElement *outgoing, GstElement *next)
{
    std::lock_guard lock(shared_->mutex);
    shared_->disarm();
    shared_->outgoing = hold(outgoing);
    shared_->next = hold(next);
    shared_->watched = gst_element_get_bus(outgoing);
    gst_bus_set_sync_handler(shared_->watched, onOutgoingMessage, new std::weak_ptr<Shared>(shared_), dropWeak);
}

void Handover::cutAt(GstElement *outgoing, GstElement *next, GstClockTime at)
{
    std::lock_guard lock(shared_->mutex);
    shared_->disarm();
    shared_->outgoing = hold(outgoing);
    shared_->next = hold(next);
    GstClock *clock = gst_system_clock_obtain();
    shared_->timer = gst_clock_new_single_shot_id(clock, at);
    gst_clock_id_wait_async(shared_->timer, onDue, new std::weak_ptr<Shared>(shared_), dropWeak);
    gst_object_unref(clock);
}

void Handover::cutNow(GstElement *outgoing, GstElement *next)
{
    std::lock_guard lock(shared_->mutex);
    shared_->disarm();
    shared_->outgoing = hold(outgoing);
    shared_->next = hold(next);
    shared_->change();
    shared_->disarm();
}

void Handover::cancel()
{
    std::lock_guard lock(shared_->mutex);
    shared_->disarm();
}

bool Handover::pending() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->next != nullptr;
}

qint64 Handover::changedAt() const
{
    return shared_->changedAt;
}

GstClockTime Handover::clockTimeOf(qint64 wallMs)
{
    GstClock *clock = gst_system_clock_obtain();
    const GstClockTime now = gst_clock_get_time(clock);
    gst_object_unref(clock);
    const qint64 aheadNs = (wallMs - QDateTime::currentMSecsSinceEpoch()) * GST_MSECOND;
    return aheadNs <= 0 ? now : now + GstClockTime(aheadNs);
}
