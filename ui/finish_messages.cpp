// SPDX-License-Identifier: MIT
#include "finish_messages.h"

#include <QByteArray>
#include <QFile>

// Silent by default: only critical messages pass unless the rules enable
// the warnings these categories write.
Q_LOGGING_CATEGORY(lcKalveroFiles, "kalvero.files", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcKalveroReport, "kalvero.report", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcKalveroResults, "kalvero.results", QtCriticalMsg)

namespace kalvero {
namespace {

// The path's own bytes, decoded as the file system names are: a folder
// whose name is not valid UTF-8 is shown all the same.
QString Native(const std::filesystem::path &path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

bool RefusedFolder(const StepError &error) {
  return error.code == std::errc::permission_denied || error.code == std::errc::operation_not_permitted ||
         error.code == std::errc::read_only_file_system;
}

} // namespace

QString ReasonText(const StepError &error) { return QString::fromLocal8Bit(error.code.message()); }

QString FinishMessage(const FinishResult &result, const std::filesystem::path &reportFolder, const QString &chosen) {
  const QString reason = ReasonText(result.error);
  switch (result.outcome) {
  case FinishOutcome::ReportWritten:
  case FinishOutcome::PdfSaved: return {};
  case FinishOutcome::ReportsNotBuilt: return QStringLiteral("Poročil ni bilo mogoče pripraviti: %1").arg(reason);
  case FinishOutcome::ReportNotWritten: {
    QString message =
        QStringLiteral("Poročila output.html ni mogoče zapisati v mapo %1: %2").arg(Native(reportFolder), reason);
    // Only a refused folder is a matter of where Kalvero is installed; a
    // full disk or a vanished file is not.
    if (!RefusedFolder(result.error)) return message;
    return message + QStringLiteral("\nKalvero mora biti nameščen v mapo, v katero lahko pišete.");
  }
  case FinishOutcome::ReportProtected:
    return QStringLiteral("Poročila %1 ni mogoče zamenjati: datoteka je zaščitena pred pisanjem.")
        .arg(Native(reportFolder / kReportFileName));
  case FinishOutcome::PdfExists: return QStringLiteral("Datoteka s tem imenom že obstaja! Prosim, določite drugo ime.");
  case FinishOutcome::PdfNotCreated: return QStringLiteral("Datoteke %1 ni mogoče ustvariti: %2").arg(chosen, reason);
  case FinishOutcome::PdfNotWritten:
    return QStringLiteral("Datoteke %1 ni bilo mogoče zapisati: %2\nPoročilo ni shranjeno; shranite ga še enkrat.")
        .arg(chosen, reason);
  }
  return {};
}

void LogFinishFailure(const FinishResult &result, const QString &file) {
  if (!result.error) return;
  const QString line = QStringLiteral("%1 failed for %2: %3 (%4 %5)")
                           .arg(QString::fromUtf8(StepName(result.error.step)), file, ReasonText(result.error),
                                QString::fromUtf8(result.error.code.category().name()))
                           .arg(result.error.code.value());
  if (result.error.step == Step::BuildReports) {
    qCWarning(lcKalveroReport).noquote() << line;
  } else {
    qCWarning(lcKalveroFiles).noquote() << line;
  }
}

QString ResultMessage(const ResultFileResult &result, const std::filesystem::path &resultsFolder) {
  if (result.outcome != ResultOutcome::NotWritten) return {};
  return QStringLiteral("Rezultata ni bilo mogoče shraniti v mapo z rezultati %1: %2\n"
                        "Poročilo PDF lahko kljub temu shranite.")
      .arg(Native(resultsFolder), ReasonText(result.error));
}

void LogResultFailure(const ResultFileResult &result, const std::filesystem::path &resultsFolder) {
  if (result.outcome == ResultOutcome::Written && !result.folderSynced) {
    // Pupils of a lab folder may not list it; the file is written all the same.
    qCWarning(lcKalveroResults).noquote() << "results folder" << Native(resultsFolder) << "not flushed";
    return;
  }
  if (!result.error) return;
  qCWarning(lcKalveroResults).noquote() << QStringLiteral("%1 failed for the result file in %2: %3 (%4 %5)")
                                               .arg(QString::fromUtf8(StepName(result.error.step)),
                                                    Native(resultsFolder), ReasonText(result.error),
                                                    QString::fromUtf8(result.error.code.category().name()))
                                               .arg(result.error.code.value());
}

} // namespace kalvero
