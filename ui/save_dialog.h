// SPDX-License-Identifier: MIT
#pragma once

// The save-file dialog for the PDF report, and the name it suggests.

#include <QString>
#include <QWidget>

#include <filesystem>
#include <optional>

namespace kalvero {

// The name field's text with ".pdf", each character that a Linux or
// Windows file system refuses in a file name (control characters,
// / \ : * ? " < > |) as "_". Lab folders are often Samba shares.
QString SuggestedPdfFileName(const QString &pupilName);

// Qt's own dialog, always (a native one would bring its own overwrite
// question and history): the suggested name in, the path of exactly the
// name the pupil confirmed out, nothing when the pupil cancels. It asks no
// overwrite question and adds no extension; it keeps no history of folders
// in Qt's shared settings, where the next pupil of a shared account would
// see where this one saved. It opens in startFolder, or where the program
// was started when that is empty.
std::optional<QString> AskPdfFileName(QWidget *parent, const QString &suggestedName,
                                      const std::filesystem::path &startFolder);

} // namespace kalvero
