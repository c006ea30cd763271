// Hands the numbers of buffer slots from one thread to another, first in
// first out. Two queues make a pipeline stage: one carries filled slots
// forward, the other brings emptied slots back. A queue holds more numbers
// than any pipeline has slots, so pushing never waits.
#pragma once

#include <condition_variable>
#include <mutex>

struct SlotQueue {
    static constexpr int room = 8;
    std::mutex m;
    std::condition_variable cv;
    int slot[room] = {};
    int head = 0;
    int count = 0;
    bool closed = false;
};

// Empties the queue and opens it again; no thread may be using it.
void queue_reset(SlotQueue* q);

void queue_push(SlotQueue* q, int s);

// Waits for a slot and takes it; false once the queue is closed.
bool queue_pop(SlotQueue* q, int* s);

// Gives up the queue: every waiting thread wakes, and no slot is taken from
// it any more.
void queue_close(SlotQueue* q);
