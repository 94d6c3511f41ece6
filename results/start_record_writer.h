// SPDX-License-Identifier: MIT
#pragma once

// Publishing a start record (start_record.h) into the results folder, and
// what the quiz knows of the machine it runs on for it.

#include <filesystem>
#include <string>

#include "safe_files.h"
#include "start_record.h"

namespace kalvero::results {

inline constexpr unsigned kStartRecordMode = 0640;

// "<folder>/<runId>.zacetek", new, mode 0640, never over an existing file.
Published PublishStartRecord(const StartRecord &record, const std::filesystem::path &folder,
                             const PublishOptions &hooks = {});

// /etc/machine-id's id (its first line, at most 64 characters of hex
// digits); empty where it is missing or is no such id.
std::string ThisMachineId(const std::filesystem::path &file = "/etc/machine-id");

} // namespace kalvero::results
