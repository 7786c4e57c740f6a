#include "report/partsahead.h"

#include "report/data/recordfetch.h"
#include "report/reportsession.h"
#include "store/pagecache.h"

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
// opened. The project's connection keeps a small cache: a thread reads the pages of its runs of
// parts once, and keeps those every part reads.
bool copyDocument(const DocSlot& doc, Documents& to) {
  std::optional<store::Database> gcdb = doc.gcdb.openReader();
  if (!gcdb) return false;
  try {
    store::setCacheKiB(*gcdb, store::SmallCachePass::kKiB);
  } catch (const store::StoreError&) {
    // Only more memory held.
  }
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

PartsAhead::PartsAhead(int first, int last, int chunk) : last_(last), chunk_(chunk), next_(first), unclaimed_(first) {}

std::unique_ptr<PartsAhead> PartsAhead::start(ReportSession& session, int first, int last, int threads) {
  threads = std::min(threads, last - first + 1);
  if (threads < 1) return nullptr;
  // Runs of up to sixteen parts, and four runs a thread where there are parts enough.
  std::unique_ptr<PartsAhead> ahead(new PartsAhead(first, last, std::clamp((last - first + 1) / (4 * threads), 1, 16)));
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
  ahead->window_ = 2 * ahead->chunk_ * int(ahead->workers_.size());
  for (const std::unique_ptr<Worker>& worker : ahead->workers_) {
    ahead->threads_.emplace_back([a = ahead.get(), w = worker.get()] { a->prepare(*w); });
  }
  return ahead;
}

PartsAhead::~PartsAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void PartsAhead::prepare(Worker& worker) {
  // The worker's stand-ins stay made and what its parts read alike is read once.
  const PartRun kept(*worker.session);
  DocSlot& doc = worker.session->doc();
  Report& report = worker.session->report();
  for (;;) {
    int from = 0;
    {
      const std::lock_guard lock(mutex_);
      from = unclaimed_;
      unclaimed_ += chunk_;
    }
    for (int part = from; part < from + chunk_ && part <= last_; ++part) {
      {
        std::unique_lock lock(mutex_);
        ++waitingForRoom_;
        room_.wait(lock, [&] { return stopping_ || part < next_ + window_; });
        --waitingForRoom_;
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
      bool awaited = false;
      {
        const std::lock_guard lock(mutex_);
        ready_.emplace(part, std::move(done));
        awaited = part == next_;
      }
      if (awaited) readyCv_.notify_one();
      if (failed) return;
    }
    if (from + chunk_ > last_) return;
  }
}

std::optional<PartsAhead::Part> PartsAhead::take(int part) {
  std::unique_lock lock(mutex_);
  if (stopping_ || part != next_ || part > last_) return std::nullopt;
  readyCv_.wait(lock, [&] { return ready_.count(part) > 0; });
  auto at = ready_.find(part);
  Part done = std::move(at->second);
  ready_.erase(at);
  ++next_;
  // The threads stop at a part that failed: no later part is taken.
  if (done.failed) stopping_ = true;
  const bool waiting = waitingForRoom_ > 0;
  lock.unlock();
  if (waiting) room_.notify_all();
  if (done.failed) std::rethrow_exception(done.failed);
  return done;
}

}  // namespace ostrel::report
