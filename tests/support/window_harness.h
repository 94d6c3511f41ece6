// SPDX-License-Identifier: MIT
#pragma once

// The one harness of the window tests and the save-flow tests: a real
// TfrmKalvero with fixed draws, a fixed time of day, a scratch folder for
// output.html and itself as the pupil's dialogs, recording every message and
// every Exit, and answering the question before leaving as scripted. The save dialog answers what the test scripted;
// only a test that asks for the real dialog (realSaveDialog) gets it, and then drives it itself, so no test can end up
// waiting in a modal dialog by accident. The same holds for the message box (realMessageBox).

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>
#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "number_text.h"
#include "pupil_dialogs.h"
#include "report.h"
#include "safe_files.h"
#include "time_text.h"
#include "unitformapdf.h"

class QLabel;
class QLineEdit;
class QTimer;

namespace kalvero::testing {

// TestButton exists only in a test-mode window; RightAnswers is the Start
// button and then every right answer typed, as a pupil who knows them does.
enum class StartBy { Nothing, Button, Enter, TestButton, RightAnswers };

struct HarnessOptions {
  bool testMode = false;
  NumberFormat number{",", "."};
  std::vector<double> draws;      // empty: the draws of a fixed tick, as many as asked
  TimeFormat time;                // the clock's form
  ChunkWriter pdfWriter;          // empty: plain writes
  QString reportFolder;           // empty: the harness's own scratch folder
  bool reportFolderSet = false;   // named by --report-dir or the settings
  QString resultsFolder;          // empty: no result files
  bool realSaveDialog = false;    // Qt's own save dialog, for the test to drive
  bool realMessageBox = false;    // the real message box, for the test to close
  bool highContrast = false;      // the high-contrast look
  double scale = 1.0;             // view/scale
  bool fitToScreen = false;       // as with view/scale or QT_SCALE_FACTOR set
  std::optional<QString> pdfName; // without it: what the save dialog gives back
  LocalDateTime finishedAt{{2024, 3, 7}, 9, 5, 3};
  QString pdfFolder;               // pdf/folder: where the save dialog opens
  std::optional<TestSitting> test; // a class test: the window asks its code's questions
  std::string testProblem;         // a refused code or definition
  // How the test was chosen at start-up, chosen again at Začni; empty: never.
  std::optional<ClassTestSources> testSources;
  QString runFolder; // where a test's run is kept; empty: nowhere
};

class WindowHarness : public PupilDialogs {
public:
  explicit WindowHarness(HarnessOptions options = {});
  ~WindowHarness() override;
  WindowHarness(const WindowHarness &) = delete;
  WindowHarness &operator=(const WindowHarness &) = delete;

  std::optional<QString> AskPdfFileName(QWidget *parent, const QString &suggestedName,
                                        const std::filesystem::path &startFolder) override;
  void ShowMessage(QWidget *parent, const QString &text) override;
  bool ConfirmLeaving(QWidget *parent, const QString &question) override;
  void Quit() override;

  // A control by its name; a missing one ends the test program.
  template <typename T = QWidget> T *get(const QString &name) const {
    T *control = window->findChild<T *>(name);
    if (!control) Missing(name);
    return control;
  }
  QLineEdit *nameField() const;
  QLabel *clock() const;
  QTimer *timer() const;
  QString text(const QString &name) const;
  bool shown(const QString &name) const;

  // Time goes on to the given time of day, past midnight if it reads
  // earlier, on both clocks.
  void setTime(QTime time);
  // The system clock alone is set (NTP, a change of summer time); no time passes.
  void stepSystemClock(QTime time);
  void advance(std::int64_t milliseconds);

  // One tick of the window's own timer, without waiting for it.
  void tick() const;
  void start(StartBy how, const QString &name = QStringLiteral("Ana Novak 6.b"));
  // Types the right answer to each question on screen into its fields,
  // worked out from the window's quiz in the harness's number format.
  void typeRightAnswers() const;
  [[nodiscard]] bool showActive() const;

  // The scratch folder's files.
  QString path(const QString &file) const { return folder.filePath(file); }
  QByteArray html() const;

  QTemporaryDir folder;
  QStringList messages;
  QStringList leaveQuestions; // every question before leaving
  bool leaveAnswer = false;   // its answer: "Ne", the default
  QStringList suggestedNames; // what each save dialog offered
  QStringList startFolders;   // and the folder it opened in
  int quits = 0;
  double now;                      // the system clock's time of day, a fraction of a day
  std::int64_t steady = 1'000'000; // the monotonic clock, in nanoseconds
  // The moment with its zone, as the result file records start and finish.
  QDateTime moment{QDate(2024, 3, 7), QTime(9, 5, 3), QTimeZone(3600)};
  std::optional<QString> pdfName;
  std::function<void()> whileSaveDialogOpen; // runs inside the save dialog, as the event loop does
  std::unique_ptr<TfrmKalvero> window;

private:
  [[noreturn]] static void Missing(const QString &name);
  bool realSaveDialog_;
  bool realMessageBox_;
  NumberFormat number_;
};

// A time of day as the window reads it.
double At(int h, int m, int s, int ms = 0);

QByteArray ReadAll(const QString &path);

} // namespace kalvero::testing
