#pragma once
// The watch of long work (a report's query, an export, a paste, a price file applied, a batch of
// reports, the recalculation of every unit): once the work has run for a moment, a modal progress
// dialog with its text and 取消 shows until the work ends; 取消 stops it.

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace ostrel {

// A watch for one piece of work: asked now and then with the milliseconds the work has run, it
// answers false once the user has cancelled. The dialog (object name "workProgress", the text
// and the title given) goes with the function.
std::function<bool(qint64 elapsedMs)> workProgress(QWidget* parent, const QString& text, const QString& title);

// The same watch for work counted in steps (the reports of a batch, the units of a project): the
// dialog's bar shows done of total.
std::function<bool(qint64 elapsedMs, int done, int total)> countedWorkProgress(QWidget* parent, const QString& text,
                                                                               const QString& title);

// How long work runs before its dialog shows: 700 ms; window tests show it at once (0).
void setWorkProgressDelay(qint64 ms);

}  // namespace ostrel
