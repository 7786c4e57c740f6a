#include "report/partsahead.h"

#include "report/data/recordfetch.h"
#include "report/reportsession.h"

#include <algorithm>

namespace ostrel::report {

// A thread's own documents (the program values without their databases, the document with
// connections of its own) and the report session preparing its parts.
struct PartsAhead::Worker {
  Documents docs;
  std::unique_ptr<ReportSession> session;
};

namespace {

// A copy of the document reading the project on connections of its own; none when one cannot be
// opened.
bool copyDocument(const DocSlot& doc, Documents& to) {
  std::optional<store::Database> gcdb = doc.gcdb.openReader();
  if (!gcdb) return false;
  std::optional<store::Database> dedb;
  if (doc.dedb.isOpen() && !(dedb = doc.dedb.openReader())) return false;
  static_cast<ProgramValues&>(to) = doc.shared();
  to.xtdb = store::Database();
  to.setdb = store::Database();
  DocSlot& copy = to.slot(0);
  copy = doc;
  copy.program = &to;
  copy.gcdb = *gcdb;
  copy.dedb = dedb ? *dedb : store::Database();
  copy.engineState.reset();
  copy.reportState = std::make_shared<ReportState>(reportState(doc));
  return true;
}

}  // namespace

int aheadThreads() { return std::clamp(int(std::thread::hardware_concurrency()) / 2, 1, 4); }

PartsAhead::PartsAhead(int first, int last) : last_(last), next_(first) {}

std::unique_ptr<PartsAhead> PartsAhead::start(ReportSession& session, int first, int last, int threads) {
  threads = std::min(threads, last - first + 1);
  if (threads < 1) return nullptr;
  std::unique_ptr<PartsAhead> ahead(new PartsAhead(first, last));
  for (int k = 0; k < threads; ++k) {
    auto worker = std::make_unique<Worker>();
    if (!copyDocument(session.doc(), worker->docs)) break;
    worker->session = std::make_unique<ReportSession>(worker->docs, 0);
    installReportData(*worker->session);
    worker->session->setTemplate(session.loadedTemplate());
    worker->session->report().tmpl() = session.report().tmpl();
    ahead->workers_.push_back(std::move(worker));
  }
  if (ahead->workers_.empty()) return nullptr;
  ahead->window_ = 4 * int(ahead->workers_.size());
  for (size_t k = 0; k < ahead->workers_.size(); ++k) {
    ahead->threads_.emplace_back([a = ahead.get(), k, first] { a->prepare(*a->workers_[k], first + int(k)); });
  }
  return ahead;
}

PartsAhead::~PartsAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void PartsAhead::prepare(Worker& worker, int from) {
  // The worker's stand-ins stay made and what its parts read alike is read once.
  const PartRun kept(*worker.session);
  DocSlot& doc = worker.session->doc();
  Report& report = worker.session->report();
  const int stride = int(workers_.size());
  for (int part = from; part <= last_; part += stride) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || part < next_ + window_; });
      if (stopping_) return;
    }
    Part done;
    try {
      reportState(doc).bbpart = part;
      report.prepare();
      done.tpl = report.tmpl();
      done.records = report.records();
      done.state = reportState(doc);
    } catch (...) {
      done.failed = std::current_exception();
    }
    const bool failed = bool(done.failed);
    {
      const std::lock_guard lock(mutex_);
      ready_.emplace(part, std::move(done));
    }
    changed_.notify_all();
    if (failed) return;
  }
}

std::optional<PartsAhead::Part> PartsAhead::take(int part) {
  std::unique_lock lock(mutex_);
  if (stopping_ || part != next_ || part > last_) return std::nullopt;
  changed_.wait(lock, [&] { return ready_.count(part) > 0; });
  auto at = ready_.find(part);
  Part done = std::move(at->second);
  ready_.erase(at);
  ++next_;
  // The threads stop at a part that failed: no later part is taken.
  if (done.failed) stopping_ = true;
  lock.unlock();
  changed_.notify_all();
  if (done.failed) std::rethrow_exception(done.failed);
  return done;
}

}  // namespace ostrel::report
