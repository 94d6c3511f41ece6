// SPDX-License-Identifier: MIT
#pragma once

// The names of the grades 1 to 5, the one place they are written. The class
// overview writes the words ("prav dobro"); the pupil's reports join them
// into one capitalised word ("Pravdobro"), and the PDF, whose standard
// fonts print no "č" in its fixed texts, takes that word without
// diacritics.

#include <string_view>

namespace kalvero {

struct GradeName {
  std::string_view words;       // "odlično"
  std::string_view reportWord;  // "Odlično"
  std::string_view asciiReport; // "Odlicno"
};

// Grade 1 to 5; anything else is taken as 1, as GradeOf never gives it.
const GradeName &GradeNameOf(int grade);

} // namespace kalvero
