// SPDX-License-Identifier: MIT
#include "export_row.h"

#include <QChar>

#include <algorithm>
#include <exception>
#include <thread>

namespace kalvero::classview {

ExportRow ExportRowOf(const ClassRow &row) {
  const auto &result = row.result();
  const auto &totals = result.totals;
  // Designated initializers must follow the order in which ExportRow declares its fields, so a
  // field moved there has to move here as well.
  return {.name = QString::fromStdString(result.name),
          .finished = row.finished,
          .elapsedText = QString::fromStdString(result.elapsedText),
          .elapsedSeconds = result.elapsedSeconds,
          .correct = totals.correct,
          .wrong = totals.wrong,
          .points = totals.points,
          .percent = totals.percent,
          .grade = totals.grade,
          .attempt = row.attempt,
          .attempts = row.attempts,
          .attemptText = AttemptText(row),
          .account = row.account,
          .note = NoteText(row),
          .matching = row.mismatch.isEmpty()};
}

std::vector<ExportRow> ExportRowsOf(const std::vector<ClassRow> &rows) {
  std::vector<ExportRow> out;
  out.reserve(rows.size());
  for (const auto &row : rows) out.push_back(ExportRowOf(row));
  return out;
}

void AppendUtf8(std::string &out, QStringView text) {
  // Remembered so that a lone surrogate can undo just this call's bytes and leave what `out` held
  // before.
  const size_t start = out.size();
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t unit = text[i].unicode();
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
      // Two bytes carry 5 and 6 bits: "č", U+010D, becomes C4 8D.
      out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
      out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else if (!QChar::isSurrogate(unit)) {
      // Three bytes carry 4, 6 and 6 bits: "—", U+2014, becomes E2 80 94.
      out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
      out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else if (QChar::isHighSurrogate(unit) && i + 1 < size && text[i + 1].isLowSurrogate()) {
      // The increment consumes the low half here, so the loop goes on after the pair. U+1F600
      // becomes F0 9F 98 80.
      const char32_t code = QChar::surrogateToUcs4(unit, text[++i].unicode());
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      // A lone surrogate: Qt's own encoder says what becomes of it.
      out.resize(start);
      // Encodes the whole text again, not only the rest, which is why the bytes written so far
      // were dropped first.
      const QByteArray bytes = text.toUtf8();
      out.append(bytes.constData(), static_cast<size_t>(bytes.size()));
      return;
    }
  }
}

void AppendNoteUtf8(std::string &out, const ClassRow &row) {
  if (row.mismatch.isEmpty() && row.testNote.isEmpty() && row.finishes <= 1 && !row.otherAccount && !row.otherStarter &&
      !row.sharedRun && !row.oneAccountTwoNames) {
    // The shown name is the typed one made visible (NameRow): where their
    // bytes agree, the name has nothing invisible to mark.
    thread_local std::string shown;
    // Clearing keeps the capacity, so later rows on the same thread reuse the buffer.
    shown.clear();
    AppendUtf8(shown, row.shownName);
    if (shown == row.result().name) return;
  }
  AppendUtf8(out, NoteText(row));
}

std::vector<std::pair<size_t, size_t>> RowChunks(size_t count) {
  // Fewer rows than this are written before a thread would have started.
  constexpr size_t kLeastRows = 2000;
  // hardware_concurrency may return 0 when the number is not known; the clamp makes that one
  // thread.
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  // With 8 threads, 5000 rows make two chunks. No rows still make one, the empty range [0, 0).
  const size_t chunks = std::clamp<size_t>(count / kLeastRows, 1, threads);
  std::vector<std::pair<size_t, size_t>> ranges;
  // Each end is computed by the same formula as the next begin, so the chunks leave no gap and do
  // not overlap: 5001 rows in two give [0, 2500) and [2500, 5001).
  for (size_t i = 0; i < chunks; ++i) ranges.emplace_back(count * i / chunks, count * (i + 1) / chunks);
  return ranges;
}

void RunTogether(size_t tasks, const std::function<void(size_t)> &work) {
  // Each task writes only its own slot, so no lock is needed.
  std::vector<std::exception_ptr> failures(tasks);
  const auto guarded = [&](size_t task) {
    // An exception that left a thread's function would end the whole program, so it is kept for
    // the caller.
    try {
      work(task);
    } catch (...) {
      failures[task] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(tasks);
  for (size_t task = 1; task < tasks; ++task) threads.emplace_back(guarded, task);
  // The first task runs on the calling thread, so a single task starts no thread.
  if (tasks > 0) guarded(0);
  // All threads must finish before the slots are read, and before the locals they refer to go
  // away. If several tasks failed, the lowest-numbered failure is thrown and the others are
  // dropped.
  for (auto &thread : threads) thread.join();
  for (const auto &failure : failures)
    if (failure) std::rethrow_exception(failure);
}

} // namespace kalvero::classview
