#pragma once
// The rows of a whole-sheet computation written on a thread of its own while the computation goes
// on with the next rows: the file's share (finding each row's page, reading it again, rewriting the
// row's record) then overlaps the computing. Each row's changes are taken when it is handed over
// (RowTable::takeChanges), so what is written is what the row held then, whatever the table holds
// later. The thread starts with the first row that has changes; from then on the connection is
// the writer's alone until drain() answers.

#include "calc/rows/rowtable.h"
#include "store/database.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace ostrel::calc {

class RowWriter {
 public:
  RowWriter(const store::Database& db, RowTable& table);
  // Stops the thread; rows handed over and not yet written stay unwritten (after a failure, when
  // the transaction is rolled back).
  ~RowWriter();
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  // Hands over the row's changes, when it has any, to be written in the order handed over. A
  // failure of the writing throws here or in drain().
  void write(int row);
  // Waits until every row handed over is written.
  void drain();

 private:
  static constexpr int kRing = 256;  // rows handed over and not yet written, at most
  void run();
  // Throws the writing's failure, if any (mutex held).
  void rethrow() const;

  const store::Database& db_;
  RowTable& table_;
  std::array<RowTable::Update, kRing> ring_;
  std::mutex mutex_;
  std::condition_variable handed_;   // a row handed over, or stop
  std::condition_variable written_;  // room in the ring, everything written, or a failure
  int head_ = 0;     // the next entry to fill (this thread's)
  int tail_ = 0;     // the next entry to write (the writer's)
  int pending_ = 0;  // entries handed over and not yet written
  bool writerWaits_ = false;
  bool stop_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
  bool inline_ = false;  // no thread to be had: rows are written as they are handed over
};

}  // namespace ostrel::calc
