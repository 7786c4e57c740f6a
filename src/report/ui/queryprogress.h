#pragma once
// The watch of a long report query: once the query has run for a moment, a modal progress dialog
// "正在读取报表数据……" with 取消 shows until it ends; 取消 stops it.

#include <QtGlobal>

#include <functional>

class QWidget;

namespace ostrel::report {

// A watch for one query run (FeedHooks::watchQuery): asked with the milliseconds the query has run,
// it answers false once the user has cancelled. The dialog goes with the function.
std::function<bool(qint64 elapsedMs)> queryProgress(QWidget* parent);

}  // namespace ostrel::report
