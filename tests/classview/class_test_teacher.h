// SPDX-License-Identifier: MIT
#pragma once

// The teacher the class-test actions run as in the tests: mojca.kovač, at
// 8:00 on 20 December 2026, whose new code gets the values 1 to 6: 345-678D,
// on a system whose one group with extra time is dodatni-cas, and whose
// key is TeacherKey().

#include <sys/types.h>

#include <sys/stat.h>

#include <filesystem>

#include "class_test_actions.h"
#include "number_formats.h"
#include "run_program.h"
#include "sample_definition.h"

namespace kalvero::testing {

// Her data folder, holding the key of the seed 1 to 32 (TeacherKey()), for
// the whole test program: her definitions' bytes are then fixed.
inline std::filesystem::path TeacherKeyFolder() {
  static const TemporaryDirectory folder;
  static const bool written = [] {
    const std::filesystem::path file = folder.path() / "skrivni-kljuc-preizkusov";
    WriteFile(file, kTeacherSeedFile);
    return ::chmod(file.c_str(), 0600) == 0;
  }();
  (void)written;
  return folder.path();
}

inline ClassTestContext Teacher(uid_t uid) {
  ClassTestContext context;
  context.number = kSlovenian;
  context.account = "mojca.kovač";
  context.uid = uid;
  context.created = "2026-12-20T08:00:00+01:00";
  context.now = {{2026, 12, 20}, 8, 0, 0};
  context.random = [next = 0](int) mutable { return ++next; };
  context.groupExists = [](std::string_view group) { return group == "dodatni-cas"; };
  context.keyFolder = TeacherKeyFolder();
  return context;
}

} // namespace kalvero::testing
