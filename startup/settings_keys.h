// SPDX-License-Identifier: MIT
#pragma once

// Every key of <config>/Kalvero/Kalvero.conf that kalvero or kalvero-razred
// reads, spelled here and nowhere else: group/key, as QSettings names them.

namespace kalvero {

inline constexpr char kReportFolderKey[] = "reports/folder";  // output.html
inline constexpr char kPdfFolderKey[] = "pdf/folder";         // where the save dialog opens
inline constexpr char kResultsFolderKey[] = "results/folder"; // the result files; the overview's folder
inline constexpr char kContrastKey[] = "view/contrast";       // "high": the high-contrast look
inline constexpr char kScaleKey[] = "view/scale";             // 0,5 to 3, with a comma or a point
inline constexpr char kTestCodeKey[] = "test/code";           // the class test a quiz runs under

} // namespace kalvero
