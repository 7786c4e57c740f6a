#include "calc/rows/rowwriter.h"

#include <system_error>

namespace ostrel::calc {

RowWriter::RowWriter(const store::Database& db, RowTable& table) : db_(db), table_(table) {}

RowWriter::~RowWriter() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  handed_.notify_one();
  thread_.join();
}

void RowWriter::rethrow() const {
  if (failure_) std::rethrow_exception(failure_);
}

void RowWriter::write(int row) {
  if (inline_) {
    RowTable::Update& update = ring_[0];
    if (table_.takeChanges(row, update)) table_.writeChanges(db_, update);
    return;
  }
  {
    std::unique_lock lock(mutex_);
    // Woken once the writer has made room for a good part of the ring, not at every row.
    written_.wait(lock, [this] { return pending_ < kRing || failure_; });
    rethrow();
  }
  // The entry at head_ is this thread's until handed over.
  RowTable::Update& update = ring_[size_t(head_)];
  if (!table_.takeChanges(row, update)) return;
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      inline_ = true;
      table_.writeChanges(db_, update);
      return;
    }
  }
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    head_ = (head_ + 1) % kRing;
    ++pending_;
    wake = writerWaits_;
  }
  if (wake) handed_.notify_one();
}

void RowWriter::drain() {
  if (!thread_.joinable()) return;
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return pending_ == 0 || failure_; });
  rethrow();
}

void RowWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    writerWaits_ = true;
    handed_.wait(lock, [this] { return pending_ > 0 || stop_; });
    writerWaits_ = false;
    if (stop_) return;
    const RowTable::Update& update = ring_[size_t(tail_)];
    lock.unlock();
    try {
      table_.writeChanges(db_, update);
    } catch (...) {
      lock.lock();
      failure_ = std::current_exception();
      written_.notify_one();
      return;
    }
    lock.lock();
    tail_ = (tail_ + 1) % kRing;
    --pending_;
    // The computation waits for room (woken when half the ring is free) or for the last row.
    if (pending_ == 0 || pending_ == kRing / 2) written_.notify_one();
  }
}

}  // namespace ostrel::calc
