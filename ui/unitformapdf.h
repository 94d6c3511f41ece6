// SPDX-License-Identifier: MIT
#pragma once

// The quiz window. TfrmKalvero is the whole program as the pupil sees it:
// the name group, the quiz area of twelve task rows and the command buttons,
// built from unitformapdf.ui.
//
// The flow: creation prepares a quiz and keeps it hidden; Start (the button,
// or Enter released in the name field) checks the name, shows the questions
// and starts the clock; Finish grades the quiz, writes output.html beside the
// program and offers the PDF report for saving; Exit ends the program. Test
// mode (the hidden check box, ticked by the KALVERO_TEST_MODE build) widens
// the window to show the report lines and a button that fills in a quiz;
// any other window has neither the button nor the check box.
//
// The quiz itself, its grading, the reports and finishing live in the quiz,
// grading and report libraries; the window gathers what the pupil typed,
// hands it to them and puts their results on screen, and turns the finish
// routine's outcome into the pupil's message. What the window takes from
// outside comes in three parts: plain values (WindowSettings), what talks to
// the pupil (PupilDialogs, pupil_dialogs.h) and the sources of draws and
// time (WindowSources), so the tests can hand in fixed ones.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "class_test_clock.h"
#include "class_test_terms.h"
#include "draws.h"
#include "finish_quiz.h"
#include "pupil_dialogs.h"
#include "quiz_result.h"
#include "quiz_tasks.h"
#include "regional_settings.h"
#include "report.h"
#include "safe_files.h"
#include "save_dialog.h"
#include "saved_run.h"

namespace Ui {
class TfrmKalvero;
}

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace kalvero {

// The time of day as a fraction of a day (0 at midnight), from local time
// with milliseconds.
double CurrentTimeOfDay();
// A monotonic clock in nanoseconds: what the quiz's elapsed time is measured
// with, so a step of the system clock never shows on the clock.
std::int64_t SteadyNanoseconds();
LocalDateTime CurrentLocalDateTime();

// The plain message box: the text, no icon, one OK button.
void ShowPlainMessage(QWidget *parent, const QString &text);

// Plain values, read once at start-up.
struct WindowSettings {
  RegionalSettings regional;
  bool testMode = false;               // the KALVERO_TEST_MODE build's: without it no btnTst, no chkTestMode
  std::filesystem::path reportFolder;  // of output.html; empty: the executable's folder
  bool reportFolderSet = false;        // named by --report-dir or the settings: output.html there is 0640
  std::filesystem::path pdfFolder;     // where the save dialog opens; empty: Qt's default
  std::filesystem::path resultsFolder; // of each finished quiz's result file; empty: none
  std::optional<TestSitting> test;     // the class test in force: the quiz is its code's
  std::string testProblem;             // why a code or definition was refused, told once the window shows
  // How the test was chosen at start-up: chosen again at Začni with the
  // folder's definition read anew, unless that definition was the one
  // chosen; empty: never read again.
  std::optional<ClassTestSources> testSources;
  std::filesystem::path runFolder; // the pupil's own, where a test's run is kept; empty: none
  bool highContrast = false;       // view/contrast=high or --high-contrast
  double scale = 1.0;              // view/scale: the layout and its fonts times this
  bool fitToScreen = false;        // view/scale or QT_SCALE_FACTOR set: never larger than the screen
};

// Where the draws and the time come from, and how the PDF's bytes are
// written; the defaults are the real ones. Under a class test the draws
// are always its code's.
struct WindowSources {
  std::unique_ptr<DrawSource> draws = std::make_unique<TickSeededDraws>();
  std::function<double()> timeOfDay = CurrentTimeOfDay;
  std::function<std::int64_t()> steadyNanoseconds = SteadyNanoseconds;
  std::function<LocalDateTime()> now = CurrentLocalDateTime;
  // The moment with its time zone, for the result file's start and finish.
  std::function<QDateTime()> moment = [] { return QDateTime::currentDateTime(); };
  ChunkWriter pdfWriter; // empty: plain writes to the file
};

class TfrmKalvero : public QWidget {
  Q_OBJECT

public:
  // `pupil` must outlive the window.
  TfrmKalvero(WindowSettings settings, PupilDialogs &pupil, WindowSources sources = {}, QWidget *parent = nullptr);
  ~TfrmKalvero() override;

  // The quiz now on screen.
  const QuizTasks &Tasks() const { return tasks_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private slots:
  // The handlers, run by their controls' events.
  void FormCreate();
  void txtImePriimekKeyUp(int &key, Qt::KeyboardModifiers modifiers);
  void btnStartClick();
  void tmrTimer();
  void btnTstClick();
  void btnIzhodClick();
  void btnOKClick();

private:
  // The controls that show one slot; the time split has three fields and
  // unit labels, smallest unit first like the slot tables.
  struct SlotControls {
    QLabel *question = nullptr;
    std::array<QLineEdit *, 3> fields{};
    std::array<QLabel *, 3> units{};
    int parts = 1;
  };
  static std::array<SlotControls, kSlotCount> SlotControlsOf(const Ui::TfrmKalvero &ui);

  void PrepareNewQuiz();
  ReportInput GatherReportInput() const;
  std::filesystem::path ReportFolder() const;
  void ShowSlot(int slot);
  void StyleControls();
  void SetTabOrder();
  void FitToScreen();
  void ScaleLayout(double factor);
  // What the name field's focus and keys do to its selection.
  void NameFieldEvent(const QEvent &event);
  // Ctrl+Return in an answer field; true when the key was the window's.
  bool FinishKey(const QKeyEvent &key);
  QStringList AnswerTexts() const;
  // Izhod and the window's frame ask first while typed answers are unsaved.
  bool MayLeave();
  // A class test: its code and the time left in the bottom box; at the
  // limit the answers lock and the quiz is handed in by itself.
  void MakeTestLabel();
  void ShowTimeLeft();
  void HandInByLimit();
  // At the first Start of a run: the folder's definition read again, a
  // saved run of this test continued, or a new run's start record published
  // and its keeping begun.
  void TakeTestAtStart();
  void BeginRun(const QString &name);
  bool ContinueSavedRun(const QString &name);
  void PublishStartOfRun(const QString &name);
  // The run as it stands written into runFolder, at every change.
  void KeepRun();
  // The finish of a press, of Ctrl+Return, or of the time limit.
  void Finish();
  std::optional<results::TestRecord> TestRecordOfRun() const;

  std::unique_ptr<Ui::TfrmKalvero> ui_;
  WindowSettings settings_;
  PupilDialogs &pupil_;
  WindowSources sources_;
  std::array<SlotControls, kSlotCount> slotControls_;
  QTimer tmr_{this};                // a child named "tmr", so findChild reaches it by name like every control
  bool placed_ = false;             // centred on the first show
  bool enterPressedInName_ = false; // its release is the pupil's Enter
  bool typingReplacesName_ = false; // the first key typed replaces the placeholder
  bool focusingName_ = false;       // the window itself gives the name field the focus
  bool finishPressed_ = false;      // Ctrl+Return pressed in an answer field; its release finishes
  bool leaving_ = false;            // the pupil chose to leave; nothing asks again
  QStringList savedAnswers_;        // the answers of the last saved PDF

  // Quiz flow.
  double startTime_ = 0;
  QString namePlaceholder_;
  std::int64_t startSteady_ = 0; // steadyNanoseconds() at the same Start
  QDateTime startMoment_;        // moment() at the same Start, for the result file
  std::string runId_;            // made at the first Start of these questions
  int finishCount_ = 0;          // finishes of this run so far

  // A class test's time limit, counted from the run's first Start.
  std::optional<TestClock> testClock_;
  QLabel *lblTest_ = nullptr;         // "Preizkus 345-678D", and the time left
  std::int64_t limitStartSteady_ = 0; // steadyNanoseconds() at the run's first Start
  bool handedIn_ = false;             // the time ran out and the answers are locked
  bool tellTimeUp_ = false;           // the hand-in's message is still to be shown
  bool finishing_ = false;            // a finish is running (its dialogs are open)
  QTimer problemTimer_{this};         // tells a refused test once the window shows
  std::optional<SavedRun> keptRun_;   // this run under a test as kept in runFolder
  bool restoring_ = false;            // a saved run's answers go back into their fields
  double layoutScale_ = 1.0;          // the scale the layout was drawn at, for a test label made later

  QuizTasks tasks_;
};

} // namespace kalvero
