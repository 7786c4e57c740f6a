#pragma once
// What the benchmarks measure besides time: the process's peak resident memory over a stretch of
// work (Linux: the peak is reset through /proc/self/clear_refs), medians of repetitions, and
// wall-clock and CPU seconds of a call.

#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace bench {

// Resets the peak so that peakMegabytes() reports the peak of what runs after this call.
inline void resetPeakMemory() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

inline double statusMegabytes(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray name(field);
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

// Peak resident memory (VmHWM) in MB since the last reset; 0 where the system does not tell.
inline double peakMegabytes() { return statusMegabytes("VmHWM:"); }
// Resident memory now (VmRSS) in MB.
inline double residentMegabytes() { return statusMegabytes("VmRSS:"); }

template <typename F>
double seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU seconds the calling thread spends in a call (waits for the disk left out).
template <typename F>
double cpuSeconds(F&& f) {
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  const double start = now();
  f();
  return now() - start;
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace bench
