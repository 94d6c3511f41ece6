// SPDX-License-Identifier: MIT
#include "step_error.h"

#include <cerrno>

namespace kalvero {

// Gives each Step a fixed label and builds the StepError that carries an errno value.
std::string_view StepName(Step step) {
  switch (step) {
  case Step::None: return "none";
  case Step::BuildReports: return "build reports";
  case Step::CreateFile: return "create file";
  case Step::WriteFile: return "write file";
  case Step::PlaceFile: return "place file";
  case Step::ProtectedFile: return "protected file";
  }
  return "unknown";
}

StepError FailedAt(Step step, int error) {
  // The generic category lets callers compare the code with std::errc values such as file_exists.
  return {step, std::error_code(error != 0 ? error : EIO, std::generic_category())};
}

} // namespace kalvero
