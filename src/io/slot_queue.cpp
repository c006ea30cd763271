/*
 * A ring of slot numbers guarded by one mutex; a pop sleeps on the condition variable until a push
 * or a close wakes it.
 */
#include "io/slot_queue.h"

void queue_reset(SlotQueue* q)
{
    q->head = 0;
    q->count = 0;
    q->closed = false;
}

void queue_push(SlotQueue* q, int s)
{
    {
        const std::lock_guard<std::mutex> lock(q->m);
        // The index wraps: with head 6 and count 3 the number goes to index 1.
        q->slot[(q->head + q->count) % SlotQueue::room] = s;
        q->count++;
    }
    q->cv.notify_one();
}

bool queue_pop(SlotQueue* q, int* s)
{
    std::unique_lock<std::mutex> lock(q->m);
    q->cv.wait(lock, [q] { return q->count > 0 || q->closed; });
    if (q->closed) {
        return false;
    }
    *s = q->slot[q->head];
    q->head = (q->head + 1) % SlotQueue::room;
    q->count--;
    return true;
}

void queue_close(SlotQueue* q)
{
    {
        const std::lock_guard<std::mutex> lock(q->m);
        q->closed = true;
    }
    q->cv.notify_all();
}
