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
// the window to show the report lines and a button that fills in a quiz.
//
// The quiz itself, its grading and the report texts live in the quiz,
// grading and report libraries; the window gathers what the pupil typed,
// hands it to them and puts their results on screen. Everything the window
// takes from outside (the draws, the clock, the regional settings, message
// boxes, the folder of output.html) comes in through WindowServices, so the
// tests can hand in fixed ones.

#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "draws.h"
#include "file_output.h"
#include "quiz_tasks.h"
#include "regional_settings.h"
#include "report.h"
#include "save_dialog.h"

namespace Ui {
class TfrmKalvero;
}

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

struct WindowServices {
  RegionalSettings settings;
  std::unique_ptr<DrawSource> draws = std::make_unique<TickSeededDraws>();
  std::function<double()> timeOfDay = CurrentTimeOfDay;
  std::function<std::int64_t()> steadyNanoseconds = SteadyNanoseconds;
  std::function<LocalDateTime()> now = CurrentLocalDateTime;
  std::function<std::optional<QString>(QWidget *parent, const QString &suggestedName,
                                       const std::filesystem::path &startFolder)>
      askPdfFileName = AskPdfFileName;
  ChunkWriter pdfWriter;               // empty: plain writes to the file
  std::filesystem::path reportFolder;  // of output.html; empty: the executable's folder
  std::filesystem::path pdfFolder;     // where the save dialog opens; empty: Qt's default
  std::filesystem::path resultsFolder; // of each finished quiz's result file; empty: none
  // The plain message box: the text, no icon, one OK button. Returns when
  // the pupil has closed it.
  std::function<void(QWidget *parent, const QString &text)> showMessage;
  // Ends the program (exit status 0).
  std::function<void()> quit;
  bool testMode = false; // the stored state of chkTestMode
  WindowServices();
};

class TfrmKalvero : public QWidget {
  Q_OBJECT

public:
  explicit TfrmKalvero(WindowServices services = {}, QWidget *parent = nullptr);
  ~TfrmKalvero() override;

  // The quiz now on screen.
  const QuizTasks &Tasks() const { return tasks_; }

  // The handlers, run by their controls' events.
  void FormCreate();
  void txtImePriimekKeyUp(int &key, Qt::KeyboardModifiers modifiers);
  void btnStartClick();
  void tmrTimer();
  void btnTstClick();
  void btnIzhodClick();
  void btnOKClick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  // The controls that show one slot; the time split has three fields and
  // unit labels, smallest unit first like the slot tables.
  struct SlotControls {
    QLabel *question = nullptr;
    std::array<QLineEdit *, 3> fields{};
    std::array<QLabel *, 3> units{};
    int parts = 1;
  };

  void PrepareTasks();
  ReportInput GatherReportInput() const;
  std::filesystem::path ReportFolder() const;
  void ShowSlot(int slot);
  void StyleControls();
  void SetTabOrder();

  std::unique_ptr<Ui::TfrmKalvero> ui;
  WindowServices services_;
  std::array<SlotControls, kSlotCount> slotControls_;
  QTimer tmr{this};                 // a child, so findChild reaches it by name like every control
  bool placed_ = false;             // centred on the first show
  bool enterPressedInName_ = false; // its release is the pupil's Enter

  // Quiz flow.
  double startTime = 0;
  QString namePlaceholder;
  std::int64_t startSteady_ = 0; // steadyNanoseconds() at the same Start

  QuizTasks tasks_;
};

} // namespace kalvero
