// SPDX-License-Identifier: MIT
#pragma once

// One pupil's start of a class test written out by hand: Ana Žužek of 5.a
// on ucilnica-3, test 345-678D, 45 minutes with extra time granted.

#include "start_record.h"

namespace kalvero::testing {

inline results::StartRecord SampleStartRecord() {
  results::StartRecord record;
  record.runId = "0123456789abcdef0123456789abcdef";
  record.name = "Ana Žužek 5.a";
  record.account = "ana";
  record.host = "ucilnica-3";
  record.machine = "4f1c0d2e9b8a7f6e5d4c3b2a19081726";
  record.code = "345-678D";
  record.limitSeconds = 2700;
  record.extraTimeGranted = true;
  record.programVersion = "1.4.0";
  return record;
}

} // namespace kalvero::testing
