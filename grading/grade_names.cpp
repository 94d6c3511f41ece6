// SPDX-License-Identifier: MIT
#include "grade_names.h"

#include <array>

namespace kalvero {

// Picks a grade's names from a static table at index grade - 1, so the returned reference stays
// valid for the whole run.
const GradeName &GradeNameOf(int grade) {
  static constexpr std::array<GradeName, 5> kNames = {{
      {"nezadostno", "Nezadostno", "Nezadostno"},
      {"zadostno", "Zadostno", "Zadostno"},
      {"dobro", "Dobro", "Dobro"},
      {"prav dobro", "Pravdobro", "Pravdobro"},
      {"odlično", "Odlično", "Odlicno"},
  }};
  return kNames[grade >= 1 && grade <= 5 ? grade - 1 : 0];
}

} // namespace kalvero
