// SPDX-License-Identifier: MIT
#include "save_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QVariant>

#include <map>

#include "file_names.h"
#include "high_contrast.h"

namespace kalvero {
namespace {

const QString kPdfFilter = QStringLiteral("Datoteka PDF (*.pdf)");

// Qt's dialog reads quotes in the file name as a list of names, so
// `Janez "Jani" Novak.pdf` would come back as "Jani". The pupil's name is
// taken from the field as it stands instead.
class SaveDialog : public QFileDialog {
public:
  using QFileDialog::QFileDialog;

  QString chosen;

  void accept() override {
    auto *field = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (field == nullptr || !field->text().contains(QLatin1Char('"'))) {
      QFileDialog::accept();
      if (result() == Accepted && !selectedFiles().isEmpty()) chosen = selectedFiles().constFirst();
      return;
    }
    QString typed = field->text();
    if (typed.startsWith(QStringLiteral("~/"))) typed = QDir::homePath() + typed.mid(1);
    const QString path = QDir::cleanPath(directory().absoluteFilePath(typed));
    if (QFileInfo(path).isDir()) {
      setDirectory(path);
      field->clear();
      return;
    }
    chosen = path;
    // Past QFileDialog's own accept, which would read the quotes again.
    QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
  }
};

// Qt's dialogs keep their folders in one settings file shared by every Qt
// program of the account. What it held before the dialog goes back in
// afterwards, so nothing of this dialog stays.
class SharedDialogSettingsKept {
public:
  SharedDialogSettingsKept() {
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.beginGroup(QStringLiteral("FileDialog"));
    for (const QString &key : settings.allKeys()) before_[key] = settings.value(key);
  }
  ~SharedDialogSettingsKept() {
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.beginGroup(QStringLiteral("FileDialog"));
    for (const QString &key : settings.allKeys()) {
      if (!before_.contains(key)) settings.remove(key);
    }
    for (const auto &[key, value] : before_) settings.setValue(key, value);
  }
  SharedDialogSettingsKept(const SharedDialogSettingsKept &) = delete;
  SharedDialogSettingsKept &operator=(const SharedDialogSettingsKept &) = delete;

private:
  std::map<QString, QVariant> before_;
};

} // namespace

QString SuggestedPdfFileName(const QString &pupilName) {
  QString name = pupilName;
  for (QChar &c : name) {
    if (RefusedInFileNames(c.unicode())) c = QLatin1Char('_');
  }
  return name + QStringLiteral(".pdf");
}

std::optional<QString> AskPdfFileName(QWidget *parent, const QString &suggestedName,
                                      const std::filesystem::path &startFolder) {
  const SharedDialogSettingsKept kept;
  SaveDialog SaveDialog1(parent);
  SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
  SaveDialog1.setOption(QFileDialog::DontUseNativeDialog);
  SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1.setFileMode(QFileDialog::AnyFile);
  SaveDialog1.setOption(QFileDialog::DontConfirmOverwrite);
  SaveDialog1.setNameFilter(kPdfFilter);
  // Where an earlier pupil of this account saved is not shown.
  SaveDialog1.setHistory({});
  SaveDialog1.setDirectory(startFolder.empty() ? QDir::currentPath()
                                               : QFile::decodeName(QByteArray::fromStdString(startFolder.native())));
  SaveDialog1.selectFile(suggestedName);
  FollowHighContrast(&SaveDialog1, parent);
  if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.chosen.isEmpty()) return std::nullopt;
  return SaveDialog1.chosen;
}

} // namespace kalvero
