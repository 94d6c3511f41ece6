// SPDX-License-Identifier: MIT
#pragma once

// The class overview's data, without widgets: the folder reader
// (folder_reader.h), the rows (class_rows.h), the summary
// (class_summary.h), the texts (display_texts.h) and the CSV export
// (class_csv.h).

#include "class_csv.h"
#include "class_rows.h"
#include "class_summary.h"
#include "display_texts.h"
#include "folder_reader.h"
