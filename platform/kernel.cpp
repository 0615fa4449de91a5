#include "platform/kernel.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/halt.h"

namespace plat {

namespace {

// Thrown inside a terminated thread's pending wait, caught by its entry wrapper.
struct Terminated {};

struct Thread {
  KernelThreadEntry entry = nullptr;
  void* arg = nullptr;
  std::thread host;
  bool started = false;
  bool terminated = false;
  bool finished = false;
};

struct Kernel {
  std::mutex lock;
  std::condition_variable turnChanged;
  int running = 0;             // the thread holding the turn
  std::deque<int> ready;       // waiting for the turn, in order
  std::map<int, std::unique_ptr<Thread>> threads;
  int nextThread = 1;
  std::map<int, std::pair<int, int>> semas;  // id -> {count, maximum}
  int nextSema = 1;
  int interruptsOff = 0;
};

// Never destroyed: a program may end (a frame limit, a script's stop) while threads still
// wait for the turn, and their host threads can be neither joined nor destroyed then.
Kernel& K() {
  static Kernel* k = new Kernel;
  return *k;
}

// Hands the turn to the first ready thread (the caller has queued itself or ended).
void PassTurn(Kernel& k) {
  if (!k.ready.empty()) {
    k.running = k.ready.front();
    k.ready.pop_front();
  }
  k.turnChanged.notify_all();
}

// Waits, with the lock held, until `self` holds the turn again; a thread terminated
// meanwhile unwinds.
void AwaitTurn(Kernel& k, std::unique_lock<std::mutex>& held, int self) {
  k.turnChanged.wait(held, [&] {
    auto it = k.threads.find(self);
    return k.running == self || (it != k.threads.end() && it->second->terminated);
  });
  auto it = k.threads.find(self);
  if (self != 0 && it != k.threads.end() && it->second->terminated) throw Terminated{};
}

thread_local int t_self = 0;

void HostEntry(int id) {
  Kernel& k = K();
  t_self = id;
  Thread* t;
  {
    std::unique_lock<std::mutex> held(k.lock);
    t = k.threads[id].get();
    try {
      AwaitTurn(k, held, id);
    } catch (const Terminated&) {
      t->finished = true;
      return;
    }
  }
  try {
    t->entry(t->arg);
  } catch (const Terminated&) {
    std::lock_guard<std::mutex> g(k.lock);
    t->finished = true;
    return;
  }
  // Returning from the entry ends the thread like a termination by itself.
  std::lock_guard<std::mutex> g(k.lock);
  t->finished = true;
  PassTurn(k);
}

}  // namespace

int KernelThreadCreate(KernelThreadEntry entry, void* arg) {
  Kernel& k = K();
  std::lock_guard<std::mutex> g(k.lock);
  const int id = k.nextThread++;
  auto t = std::make_unique<Thread>();
  t->entry = entry;
  t->arg = arg;
  k.threads[id] = std::move(t);
  return id;
}

void KernelThreadStart(int id) {
  Kernel& k = K();
  std::lock_guard<std::mutex> g(k.lock);
  auto it = k.threads.find(id);
  if (it == k.threads.end() || it->second->started) return;
  it->second->started = true;
  k.ready.push_back(id);
  it->second->host = std::thread(HostEntry, id);
}

bool KernelThreadTerminate(int id) {
  Kernel& k = K();
  std::unique_ptr<Thread> t;
  {
    std::lock_guard<std::mutex> g(k.lock);
    auto it = k.threads.find(id);
    if (it == k.threads.end() || id == t_self) return false;
    for (auto q = k.ready.begin(); q != k.ready.end();) q = *q == id ? k.ready.erase(q) : q + 1;
    it->second->terminated = true;
    k.turnChanged.notify_all();
  }
  // The host thread unwinds without the turn (it touches nothing shared but its record).
  Thread* raw;
  {
    std::lock_guard<std::mutex> g(k.lock);
    raw = k.threads[id].get();
  }
  if (raw->host.joinable()) raw->host.join();
  std::lock_guard<std::mutex> g(k.lock);
  k.threads.erase(id);
  return true;
}

void KernelRotateReadyQueue() {
  Kernel& k = K();
  std::unique_lock<std::mutex> held(k.lock);
  const int self = t_self;
  if (k.ready.empty()) return;
  k.ready.push_back(self);
  PassTurn(k);
  AwaitTurn(k, held, self);
}

int KernelThreadCurrent() { return t_self; }

int KernelThreadsAlive() {
  Kernel& k = K();
  std::lock_guard<std::mutex> g(k.lock);
  int n = 0;
  for (const auto& [id, t] : k.threads) n += !t->finished;
  return n;
}

int KernelSemaCreate(int initial, int maximum) {
  Kernel& k = K();
  std::lock_guard<std::mutex> g(k.lock);
  const int id = k.nextSema++;
  k.semas[id] = {initial, maximum};
  return id;
}

void KernelSemaWait(int id) {
  for (;;) {
    {
      Kernel& k = K();
      std::lock_guard<std::mutex> g(k.lock);
      auto it = k.semas.find(id);
      if (it == k.semas.end()) Halt("KernelSemaWait: no semaphore %d\n", id);
      if (it->second.first > 0) {
        --it->second.first;
        return;
      }
    }
    KernelRotateReadyQueue();
  }
}

void KernelSemaSignal(int id) {
  Kernel& k = K();
  std::lock_guard<std::mutex> g(k.lock);
  auto it = k.semas.find(id);
  if (it != k.semas.end() && it->second.first < it->second.second) ++it->second.first;
}

void KernelSemaDelete(int id) {
  Kernel& k = K();
  std::lock_guard<std::mutex> g(k.lock);
  k.semas.erase(id);
}

void KernelInterruptsDisable() { ++K().interruptsOff; }
void KernelInterruptsEnable() {
  if (K().interruptsOff > 0) --K().interruptsOff;
}

}  // namespace plat
