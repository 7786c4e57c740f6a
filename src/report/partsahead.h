#pragma once
// The parts of a report generated one after another, prepared ahead on threads of their own while
// the parts before them are laid out. Each thread reads the project on a connection of its own
// (with its own stand-ins) through its own copy of the document and of the report as the first
// part left them, and raises the report's initialise and fetch-records events for its parts; the
// template and records a part leaves are then laid out and their pages numbered on the calling
// thread, in the parts' order, as if the part had been prepared there. Only for a report whose
// preparation reads the project and nothing else: no dialog, no window's watch or progress bar.

#include "report/recordset.h"
#include "report/reportstate.h"
#include "report/template/template.h"

#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ostrel::report {

class ReportSession;

class PartsAhead {
 public:
  // What the preparation of a part left: the report's template and records and the report state
  // of the document, or what it raised.
  struct Part {
    Template tpl;
    Recordset records;
    ReportState state;
    std::exception_ptr failed;
  };

  // Prepares parts first … last of the session's report as it stands on up to threads threads, a
  // few runs of parts ahead of those taken. Null when there is nothing to prepare or the project
  // cannot be read on other connections.
  static std::unique_ptr<PartsAhead> start(ReportSession& session, int first, int last, int threads);
  ~PartsAhead();  // stops the threads and waits for them
  PartsAhead(const PartsAhead&) = delete;
  PartsAhead& operator=(const PartsAhead&) = delete;

  // The next part, once prepared. None when part is not the next one (the parts are taken in
  // order) or lies beyond the last.
  std::optional<Part> take(int part);

 private:
  struct Worker;
  PartsAhead(int first, int last, int chunk);
  void prepare(Worker& worker);

  const int last_;
  // A thread prepares runs of this many parts one after another, the first run no other thread
  // has taken on: the rows of neighbouring parts lie together in the project file, and each
  // connection reads and decrypts the pages of the parts it prepares.
  const int chunk_;
  int next_;       // the part taken next
  int unclaimed_;  // the first part no thread has taken on
  int window_ = 1;  // how far beyond the next part the threads may prepare
  std::mutex mutex_;
  std::condition_variable readyCv_;  // the part taken next is prepared (or failed)
  std::condition_variable room_;     // parts were taken: threads waiting for room may go on
  int waitingForRoom_ = 0;
  bool stopping_ = false;
  std::map<int, Part> ready_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> threads_;
};

}  // namespace ostrel::report
