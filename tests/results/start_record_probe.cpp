// SPDX-License-Identifier: MIT
// Publishes one start record into the folder given, as the quiz does at a
// run's first Start, and prints the time this process is told it is.

#include <cstdio>
#include <ctime>

#include "start_record_writer.h"

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  kalvero::results::StartRecord record;
  record.runId = "0123456789abcdef0123456789abcdef";
  record.name = "Ana Novak 6.b";
  record.account = "ana";
  record.code = "345-678D";
  record.limitSeconds = 600;
  const kalvero::Published published = kalvero::results::PublishStartRecord(record, argv[1]);
  if (published.error) return 1;
  std::printf("%lld\n", static_cast<long long>(std::time(nullptr)));
  return 0;
}
