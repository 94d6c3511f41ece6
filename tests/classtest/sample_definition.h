// SPDX-License-Identifier: MIT
#pragma once

// A class test with every field set, and its file exactly.

#include <array>
#include <filesystem>

#include "class_test_definition.h"
#include "teacher_keys.h"

namespace kalvero::testing {

// 345-678D, 30 minutes, half as much again for "dodatni-cas", the limits
// 50, 62, 76, 88, made by mojca.kovač at 8:00 on 20 December 2026.
inline ClassTest FullDefinition() {
  ClassTest definition;
  definition.code = ReadTestCode("345-678D").code;
  definition.minutes = 30;
  definition.extraTime = ExtraTime{"dodatni-cas", 1.5};
  definition.gradeLimits = {{50, 62, 76, 88}};
  definition.created = "2026-12-20T08:00:00+01:00";
  definition.createdBy = "mojca.kovač";
  return definition;
}

inline const char *const kFullJson = R"({
  "format": "kalvero-test",
  "formatVersion": 1,
  "code": "345-678D",
  "minutes": 30,
  "extraTime": {"group": "dodatni-cas", "factor": 1.5},
  "gradeLimits": [50, 62, 76, 88],
  "created": "2026-12-20T08:00:00+01:00",
  "createdBy": "mojca.kovač"
}
)";

// Two teachers' keys, from the seeds 1 to 32 and 33 to 64. The texts and
// the signature below were made with Python's cryptography package, not
// with this program.
inline const char *const kTeacherSeedFile = "AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyA=\n";
inline const char *const kTeacherPublicKey = "ebVWLo/mVPlAeLES6KmLp5AfhTrmlb7X4OORC60ElmQ=";
inline const char *const kOtherPublicKey = "5/FioQvsVZr+oZXk3OhLaVaNXSywlj60RsBoXisX8vA=";

inline SigningKey SeedKey(unsigned char first) {
  std::array<unsigned char, 32> seed{};
  for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<unsigned char>(first + i);
  return SigningKeyFromSeed(seed);
}
inline SigningKey TeacherKey() { return SeedKey(1); }
inline SigningKey OtherKey() { return SeedKey(33); }

// kFullJson signed with TeacherKey().
inline const char *const kSignedFullJson =
    "{\n"
    "  \"format\": \"kalvero-test\",\n"
    "  \"formatVersion\": 2,\n"
    "  \"definition\": "
    "\"ewogICJmb3JtYXQiOiAia2FsdmVyby10ZXN0IiwKICAiZm9ybWF0VmVyc2lvbiI6IDEsCiAgImNvZGUiOiAiMzQ1LTY3OEQiLAogICJtaW51"
    "dGVzIjogMzAsCiAgImV4dHJhVGltZSI6IHsiZ3JvdXAiOiAiZG9kYXRuaS1jYXMiLCAiZmFjdG9yIjogMS41fSwKICAiZ3JhZGVMaW1pdHMiOiBb"
    "NTAsIDYyLCA3NiwgODhdLAogICJjcmVhdGVkIjogIjIwMjYtMTItMjBUMDg6MDA6MDArMDE6MDAiLAogICJjcmVhdGVkQnkiOiAibW9qY2Eua292"
    "YcSNIgp9Cg==\",\n"
    "  \"publicKey\": \"ebVWLo/mVPlAeLES6KmLp5AfhTrmlb7X4OORC60ElmQ=\",\n"
    "  \"signature\": "
    "\"TPE4UWUBD/uNnJ1JdIcWZLQCY6G6UucEehwSkq6GQhv9BvVH11SfQvTrOCW1iyhv57uzbBJijRJI+Gn0qLFdAg==\"\n"
    "}\n";

// What the quiz trusts when `folder` is the results folder of the
// system-wide settings and the admin listed no keys: the owner rule there.
inline DefinitionTrust SystemFolderTrust(const std::filesystem::path &folder) {
  DefinitionTrust trust;
  trust.systemResultsFolder = folder;
  return trust;
}

} // namespace kalvero::testing
