#pragma once
// Work split in parts run side by side.

#include <exception>
#include <future>
#include <system_error>
#include <vector>

namespace ostrel::store {

// Runs work(k) for k in [0, n): on threads of their own, the first on the calling thread (and any
// no thread can be had for); the first failure is raised once all have ended.
template <typename Work>
void inParts(int n, Work&& work) {
  std::vector<std::future<void>> others;
  std::vector<int> here = {0};
  for (int k = 1; k < n; ++k) {
    try {
      others.push_back(std::async(std::launch::async, [&work, k] { work(k); }));
    } catch (const std::system_error&) {
      here.push_back(k);
    }
  }
  std::exception_ptr failed;
  for (const int k : here) {
    try {
      work(k);
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  for (std::future<void>& f : others) {
    try {
      f.get();
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  if (failed) std::rethrow_exception(failed);
}

}  // namespace ostrel::store
