#pragma once
// The codes of the summary's lines (calc/summary/summarylines.h), one a line: two bytes each while
// every code fits in them (a unit holds millions of lines and mostly a few thousand codes), four
// each from the first that does not. Every code reads back as put.

#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <vector>

namespace ostrel::calc {

class LineCodes {
 public:
  size_t size() const { return wide_ ? wideCodes_.size() : codes_.size(); }
  qint32 operator[](size_t k) const { return wide_ ? wideCodes_[k] : codes_[k]; }
  void set(size_t k, qint32 code) {
    if (!wide_ && !fits(code)) widen();
    if (wide_) {
      wideCodes_[k] = code;
    } else {
      codes_[k] = qint16(code);
    }
  }
  void push_back(qint32 code) {
    if (!wide_ && !fits(code)) widen();
    if (wide_) {
      wideCodes_.push_back(code);
    } else {
      codes_.push_back(qint16(code));
    }
  }
  void reserve(size_t n) {
    if (wide_) {
      wideCodes_.reserve(n);
    } else {
      codes_.reserve(n);
    }
  }
  void shrink_to_fit() {
    codes_.shrink_to_fit();
    wideCodes_.shrink_to_fit();
  }

 private:
  static bool fits(qint32 code) {
    return code >= std::numeric_limits<qint16>::min() && code <= std::numeric_limits<qint16>::max();
  }
  void widen() {
    wideCodes_.reserve(std::max(codes_.capacity(), codes_.size() + 1));
    wideCodes_.assign(codes_.begin(), codes_.end());
    codes_ = std::vector<qint16>();
    wide_ = true;
  }
  bool wide_ = false;
  std::vector<qint16> codes_;
  std::vector<qint32> wideCodes_;
};

}  // namespace ostrel::calc
