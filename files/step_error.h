// SPDX-License-Identifier: MIT
#pragma once

// The one error type of the reports and the file library: the step that
// failed and the system's reason as a std::error_code. The window turns the
// step into its Slovenian sentence and appends the code's own text; tests
// compare steps and codes, never message texts of the C library.

#include <string_view>
#include <system_error>

namespace kalvero {

enum class Step {
  None,          // nothing failed
  BuildReports,  // libharu or the character conversion refused the reports
  CreateFile,    // the file, or its temporary beside it, could not be made;
                 // std::errc::file_exists when the name is taken
  WriteFile,     // writing, flushing or closing the bytes failed
  PlaceFile,     // moving the finished file to its name failed
  ProtectedFile, // the file to replace is write-protected by its owner
};

std::string_view StepName(Step step);

struct StepError {
  Step step = Step::None;
  std::error_code code;

  explicit operator bool() const { return step != Step::None; }
};

// A failure of `step` with the errno value `error` (EIO when it is 0, so a
// failure never carries "success").
StepError FailedAt(Step step, int error);

} // namespace kalvero
