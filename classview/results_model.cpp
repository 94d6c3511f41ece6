// SPDX-License-Identifier: MIT
#include "results_model.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <climits>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "question_exports.h"

namespace kalvero::classview {
namespace {

// Feeds the views with results, refused files, question statistics, wrong answers and mistake
// counts, and filters and sorts the results through a proxy. A new results table goes through
// Prepare, which numbers the names and sorts without touching the model, and SwapIn, which
// installs it in one reset; Update changes rows in place or falls back on Rebuild. rows_ and
// shownOrder_ must match place by place, and names_ and nameOrder_ must hold the same names.
// Changes to the rows are announced to the views through Qt's begin and end calls or its change
// signals.
const QColor kRepeatedName(255, 160, 0); // amber: "look here", not "wrong"
const QColor kNotMatching(229, 57, 53);  // red: not counted
constexpr double kTintWeight = 0.22;     // little enough for the text to keep its contrast

// Copies the three values the order depends on out of the row, so rows can be compared without
// being read. The copy has to be made again whenever the row changes.
ResultsTableModel::ShownOrder OrderOf(const ClassRow &row) {
  // An invalid time sorts first, as QDateTime orders it.
  return {row.nameOrder, row.finished.isValid() ? row.finished.toMSecsSinceEpoch() : LLONG_MIN, row.sameTimeRank};
}

// The rows' places in the table's order, as each new place's old one;
// rows alike keep their order.
std::vector<size_t> OrderedPlaces(const std::vector<ResultsTableModel::ShownOrder> &order) {
  std::vector<size_t> from(order.size());
  for (size_t i = 0; i < from.size(); ++i) from[i] = i;
  // Sorts places instead of rows, so the same result can rearrange several vectors: keys C, A, B
  // give 1, 2, 0.
  std::stable_sort(from.begin(), from.end(),
                   [&order](size_t a, size_t b) { return ResultsTableModel::Before(order[a], order[b]); });
  return from;
}

// Each place must stand in from exactly once. Items are moved out, so a place named twice would
// yield an item already emptied, and one left out would be lost.
template <typename T> void Permute(std::vector<T> &items, const std::vector<size_t> &from) {
  std::vector<T> moved;
  moved.reserve(items.size());
  for (const size_t at : from) moved.push_back(std::move(items[at]));
  items = std::move(moved);
}

} // namespace

QColor TintOfBase(const QPalette &palette, const QColor &hue) {
  const QColor base = palette.color(QPalette::Base);
  // Goes 22 % of the way from the base to the hue. On a white base, green for the red tint is
  // 57/255, about 0.224, so the mix is 1 + (0.224 - 1) * 0.22, about 0.83.
  const auto mix = [](double over, double under) { return static_cast<float>(under + (over - under) * kTintWeight); };
  return QColor::fromRgbF(mix(hue.redF(), base.redF()), mix(hue.greenF(), base.greenF()),
                          mix(hue.blueF(), base.blueF()));
}

// For rows not yet marked: MarkRows keeps those to show and puts the rest into superseded, which
// the model holds on to for later marking.
void ResultsTableModel::SetRows(std::vector<ClassRow> rows) {
  MarkedRows marked;
  marked.shown = MarkRows(std::move(rows), &marked.superseded);
  SetMarkedRows(std::move(marked));
}

// The old rows SwapIn hands back are dropped here.
void ResultsTableModel::SetMarkedRows(MarkedRows rows) { SwapIn(Prepare(std::move(rows))); }

// Numbers the table's distinct names in Slovenian order, and each row.
ResultsTableModel::Prepared ResultsTableModel::Prepare(MarkedRows rows) {
  // Works on its argument and this local table alone and touches no member, so a table can be made
  // ready while the model still shows the old one.
  Prepared table;
  table.rows = std::move(rows);
  // Points at sort keys inside the rows, so the rows must not move until the keys are copied into
  // names below; the sorting comes after that.
  QHash<QString, const QCollatorSortKey *> distinct;
  // Superseded rows take part too, so a name found only among them is numbered as well.
  for (const auto *part : {&table.rows.shown, &table.rows.superseded})
    for (const ClassRow &row : *part)
      if (row.sortKey && !distinct.contains(row.nameKey)) distinct.insert(row.nameKey, &*row.sortKey);
  std::vector<OrderedName> &names = table.names;
  names.reserve(static_cast<size_t>(distinct.size()));
  for (auto it = distinct.cbegin(); it != distinct.cend(); ++it) names.push_back({*it.value(), it.key(), 0});
  // The hash gives its names in no fixed order, and different names may have equal collation keys;
  // nameKey settles those, so the same names are numbered alike each time.
  std::sort(names.begin(), names.end(), [](const OrderedName &a, const OrderedName &b) {
    const int byKey = a.key.compare(b.key);
    return byKey != 0 ? byKey < 0 : a.nameKey < b.nameKey;
  });
  table.nameOrder.reserve(static_cast<qsizetype>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    // Whole numbers held as doubles: the gaps between 0, 1, 2 leave PlaceName room to put new
    // names in without numbering the others again.
    names[i].order = static_cast<double>(i);
    table.nameOrder.insert(names[i].nameKey, names[i].order);
  }
  for (auto *part : {&table.rows.shown, &table.rows.superseded})
    for (ClassRow &row : *part) row.nameOrder = table.nameOrder.value(row.nameKey);
  // Only after the rows have their nameOrder, which is the first part of the key.
  table.shownOrder.reserve(table.rows.shown.size());
  for (const ClassRow &row : table.rows.shown) table.shownOrder.push_back(OrderOf(row));
  // In the table's order here, on the reading thread.
  if (!std::is_sorted(table.shownOrder.begin(), table.shownOrder.end(), Before)) {
    // One set of places rearranges both vectors, so entry i of each still belongs to the same row.
    const std::vector<size_t> from = OrderedPlaces(table.shownOrder);
    Permute(table.rows.shown, from);
    Permute(table.shownOrder, from);
  }
  // Counted over the shown rows alone. Update later keeps these three numbers by adding and taking
  // away single rows, so both ways must count by the same tests.
  table.notMatching = NotMatchingCount(table.rows.shown);
  table.leftOut = LeftOutCount(table.rows.shown);
  table.withTest = static_cast<int>(std::count_if(table.rows.shown.begin(), table.rows.shown.end(), HasTest));
  return table;
}

MarkedRows ResultsTableModel::SwapIn(Prepared table) {
  beginResetModel();
  // The old rows are moved out and returned, not destroyed inside the reset; the caller chooses
  // when to pay for letting a large table go.
  MarkedRows old{std::move(rows_), std::move(superseded_)};
  rows_ = std::move(table.rows.shown);
  superseded_ = std::move(table.rows.superseded);
  shownOrder_ = std::move(table.shownOrder);
  names_ = std::move(table.names);
  nameOrder_ = std::move(table.nameOrder);
  notMatching_ = table.notMatching;
  leftOut_ = table.leftOut;
  withTest_ = table.withTest;
  endResetModel();
  return old;
}

bool ResultsTableModel::PlaceName(ClassRow &row) {
  // Fills in the sort key, which the search below dereferences.
  if (!row.sortKey) NameRow(row);
  // Rows of one name share one number, so time and rank decide among them.
  if (const auto known = nameOrder_.constFind(row.nameKey); known != nameOrder_.cend()) {
    row.nameOrder = *known;
    return true;
  }
  // Compares as the sort in Prepare does, by key and then nameKey; a different comparison would
  // make the search in names_ meaningless.
  const auto place =
      std::lower_bound(names_.begin(), names_.end(), row, [](const OrderedName &name, const ClassRow &r) {
        const int byKey = name.key.compare(*r.sortKey);
        return byKey != 0 ? byKey < 0 : name.nameKey < r.nameKey;
      });
  // The number halfway between the neighbours. Between 3 and 4 a name gets 3.5; before a first
  // name at 0 the bounds are -2 and 0, giving -1; after a last one at 4 they are 4 and 6, giving
  // 5; in an empty table 0 and 2 give 1.
  const double before = place == names_.begin() ? names_.empty() ? 0 : names_.front().order - 2 : (place - 1)->order;
  const double after = place == names_.end() ? before + 2 : place->order;
  const double order = (before + after) / 2;
  // Halving the same gap again and again uses up a double's precision, until the middle equals a
  // neighbour. False then tells Update to number everything anew.
  if (!(order > before && order < after)) return false;
  row.nameOrder = order;
  // The name stays here even when its last row goes, until another table is swapped in; should it
  // come back, it finds its old number.
  names_.insert(place, {*row.sortKey, row.nameKey, order});
  nameOrder_.insert(row.nameKey, order);
  return true;
}

// Every row marked and numbered again, for a new table.
void ResultsTableModel::Rebuild(std::vector<ClassRow> arriving, const std::vector<EntryId> &gone) {
  const std::set<EntryId> goneIds(gone.begin(), gone.end());
  std::vector<ClassRow> all;
  all.reserve(rows_.size() + superseded_.size() + arriving.size());
  // Superseded rows go in as well, so MarkRows sees every row and can choose anew which ones to
  // show.
  for (auto *rows : {&rows_, &superseded_, &arriving}) std::move(rows->begin(), rows->end(), std::back_inserter(all));
  rows_.clear();
  // Works on the joined rows, so an id that is gone is dropped from the arriving rows too.
  if (!goneIds.empty()) std::erase_if(all, [&goneIds](const ClassRow &row) { return goneIds.contains(IdOf(row)); });
  superseded_.clear();
  SetRows(std::move(all));
}

void ResultsTableModel::Update(std::vector<ClassRow> arriving, const std::vector<EntryId> &gone) {
  // Many rows at once (a long reading's batch) are marked with all the
  // others in one pass, and the table is new for the sorting view: cheaper
  // than finding the places of thousands. So is a name with no room left
  // for its number.
  if (arriving.size() > kRowsChangedInPlace) return Rebuild(std::move(arriving), gone);
  // Giving up midway does no harm to the order: numbers already handed out to earlier rows are
  // replaced with the whole table.
  for (ClassRow &row : arriving)
    if (!PlaceName(row)) return Rebuild(std::move(arriving), gone);
  // The positions in change are those of rows_ as it stands now. That sets the order below:
  // changed rows first, then removals, then reordering, then insertions.
  RowsChange change = PlanRowsChange(rows_, superseded_, std::move(arriving), gone);
  // The counts kept beside the rows, each row added or taken away.
  const auto count = [this](const ClassRow &row, int by) {
    // The same three tests Prepare counts with. A row may count in more than one, so each is asked
    // separately.
    if (!row.mismatch.isEmpty()) notMatching_ += by;
    if (LeftOutOfCounts(row)) leftOut_ += by;
    if (HasTest(row)) withTest_ += by;
  };
  for (auto &[at, row] : change.changed) {
    // The old row is taken off before it is overwritten: one that gains a mismatch takes nothing
    // from notMatching_ and then adds 1.
    count(rows_[at], -1);
    count(row, 1);
    rows_[at] = std::move(row);
    // Renewed before dataChanged goes out, as a sorting proxy may answer that signal at once by
    // comparing rows through shownOrder_.
    shownOrder_[at] = OrderOf(rows_[at]);
    const int shown = static_cast<int>(at);
    emit dataChanged(index(shown, 0), index(shown, ColumnCount - 1));
  }
  // The rows were in order; only a changed one can be out of its place.
  const auto outOfPlace = [this](size_t at) {
    // Looks at both neighbours, as a changed row may belong further up or further down; the first
    // and last row have only one.
    return (at > 0 && Before(shownOrder_[at], shownOrder_[at - 1])) ||
           (at + 1 < shownOrder_.size() && Before(shownOrder_[at + 1], shownOrder_[at]));
  };
  // Asked before the removals, while the changed positions still hold; the reordering itself waits
  // until after them and has fewer rows to move.
  const bool reorder = std::any_of(change.changed.begin(), change.changed.end(),
                                   [&outOfPlace](const auto &changed) { return outOfPlace(changed.first); });
  // From the last: each removal leaves the positions before it as they were.
  for (size_t k = change.removed.size(); k > 0; --k) {
    const int shown = static_cast<int>(change.removed[k - 1]);
    beginRemoveRows({}, shown, shown);
    count(rows_[static_cast<size_t>(shown)], -1);
    rows_.erase(rows_.begin() + shown);
    shownOrder_.erase(shownOrder_.begin() + shown);
    endRemoveRows();
  }
  // Before the insertions, as their binary search needs shownOrder_ sorted.
  if (reorder) Reorder();
  // Each after the rows alike already shown, as sorting them all would place it.
  for (ClassRow &row : change.inserted) {
    const ShownOrder order = OrderOf(row);
    const auto place = std::upper_bound(shownOrder_.begin(), shownOrder_.end(), order, Before);
    // Taken as a number now, because the insertion into shownOrder_ below invalidates place.
    const auto at = place - shownOrder_.begin();
    beginInsertRows({}, static_cast<int>(at), static_cast<int>(at));
    count(row, 1);
    // Both vectors grow between the begin and end calls, so a view that reads on endInsertRows
    // finds them in step.
    shownOrder_.insert(place, order);
    rows_.insert(rows_.begin() + at, std::move(row));
    endInsertRows();
  }
}

// Sorts the rows as a layout change, not a reset, so that selections and the current cell, held as
// persistent indexes, follow their rows.
void ResultsTableModel::Reorder() {
  // Must go out before any row moves: proxies and views use it to note which rows they hold.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const std::vector<size_t> from = OrderedPlaces(shownOrder_);
  Permute(rows_, from);
  Permute(shownOrder_, from);
  std::vector<int> to(from.size());
  // Turns the places round, from new-to-old into old-to-new: from 2, 0, 1 becomes to 1, 2, 0, so
  // the row that was at 0 is now at 1.
  for (size_t i = 0; i < from.size(); ++i) to[from[i]] = static_cast<int>(i);
  // These still carry the old row numbers. Each is paired by position with its new index in after,
  // so the two lists must be equally long and in the same order.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex &kept : before) after.push_back(index(to[static_cast<size_t>(kept.row())], kept.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ResultsTableModel::rowCount(const QModelIndex &parent) const {
  // A valid parent is a cell, and cells of a flat table have no children; without this a view
  // could take the table for a tree.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultsTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ResultsTableModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const ClassRow &row = rows_[static_cast<size_t>(index.row())];
  const auto &totals = row.result().totals;
  const auto column = static_cast<Column>(index.column());
  if (role == Qt::DisplayRole) {
    switch (column) {
    case Name: return row.shownName;
    case Account: return row.account;
    case Finished: return DateTimeText(row.finished);
    case Elapsed: return VisibleText(row.result().elapsedText);
    case Correct: return totals.correct;
    case Wrong: return totals.wrong;
    case Points: return PointsText(row, locale_);
    case Percent: return PercentText(row, locale_);
    case Grade: return totals.grade;
    case Attempt: return AttemptText(row);
    case Note: return NoteText(row);
    case CommonMistake: return CommonMistakeText(row);
    case TestCode: return TestCodeText(row);
    case HandedInByLimit: return HandedInByLimitText(row);
    case ExtraTime: return ExtraTimeText(row);
    // Listed in place of a default, so that a compiler which checks switches can point out a new
    // column forgotten here.
    case ColumnCount: break;
    }
  } else if (role == SortRole) {
    // Raw values where the display has formatted text, so points and percentages compare as
    // numbers and elapsed times by their seconds.
    switch (column) {
    // ResultsFilterModel compares this column through shownOrder instead; the folded name serves
    // whoever sorts by the role itself.
    case Name: return row.shownName.toCaseFolded();
    case Account: return row.account;
    case Finished: return row.finished.toMSecsSinceEpoch();
    case Elapsed: return row.result().elapsedSeconds;
    case Correct: return totals.correct;
    case Wrong: return totals.wrong;
    case Points: return totals.points;
    case Percent: return totals.percent;
    case Grade: return totals.grade;
    // Number of attempts first, then which one this is: the 2nd of 3 gives 3002, the 3rd of 3
    // gives 3003 and a single one 1001. It holds while attempt stays below 1000.
    case Attempt: return row.attempts * 1000 + row.attempt;
    case Note: return NoteText(row);
    case CommonMistake: return CommonMistakeOrder(row);
    case TestCode: return TestCodeText(row);
    case HandedInByLimit: return HandedInByLimitText(row);
    case ExtraTime: return ExtraTimeText(row);
    case ColumnCount: break;
    }
  } else if (role == Qt::TextAlignmentRole) {
    // Takes the columns by their place in the enum, so one declared between Correct and Grade is
    // aligned right as well.
    if (column >= Correct && column <= Grade) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  } else if (role == Qt::BackgroundRole && (!row.mismatch.isEmpty() || HeldForAccount(row))) {
    // From the palette, so a dark or high-contrast theme keeps its text readable.
    return QBrush(TintOfBase(QGuiApplication::palette(), kNotMatching));
  } else if (role == Qt::BackgroundRole &&
             (row.attempts > 1 || row.otherAccount || row.sharedRun || row.otherStarter || row.oneAccountTwoNames ||
              row.secondRun || row.finishes > 1 || !row.testNote.isEmpty())) {
    // Reached only if the row is not red: a repeated name that also fails to match shows the
    // graver colour.
    return QBrush(TintOfBase(QGuiApplication::palette(), kRepeatedName));
  } else if (role == Qt::ToolTipRole) {
    // The first reason that applies gives the text, a mismatch before repeated attempts; only a
    // row with neither shows just its file.
    if (!row.mismatch.isEmpty())
      return QStringLiteral("Rezultat se ne ujema z odgovori (%1), zato ni štet. Datoteka: %2")
          .arg(row.mismatch, row.fileName);
    if (row.attempts > 1)
      return QStringLiteral("Za to ime je v mapi %1; ta je %2. po vrsti.")
          .arg(CountText(row.attempts, "rezultat", "rezultata", "rezultati", "rezultatov"))
          .arg(row.attempt);
    return QStringLiteral("Datoteka: ") + row.fileName;
  }
  return {};
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The hidden row headers name each row for a screen reader.
  if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 &&
      section < static_cast<int>(rows_.size()))
    return QString::fromStdString(rows_[static_cast<size_t>(section)].result().name);
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // In the order of Column, up to TestCode; the columns from there on take their titles from
  // kTestColumnTitles.
  static const char *const kTitles[] = {"Ime",       "Račun",    "Datum in čas", "Čas reševanja",
                                        "Pravilnih", "Napačnih", "Točke",        "Odstotek",
                                        "Ocena",     "Poskus",   "Opomba",       "Najpogostejša napaka"};
  constexpr int kOwnTitles = sizeof(kTitles) / sizeof(kTitles[0]);
  // Catches a column added without a title, or the reverse. It compares counts only, so the order
  // remains for the editor to keep.
  static_assert(kOwnTitles == TestCode && kOwnTitles + kTestColumnTitles.size() == ColumnCount);
  // TestCode is section 12, so section 13 reads the second of the shared titles.
  if (section >= TestCode && section < ColumnCount) return QString::fromUtf8(kTestColumnTitles[section - TestCode]);
  return section >= 0 && section < kOwnTitles ? QString::fromUtf8(kTitles[section]) : QVariant();
}

namespace {
// Compares plain code units, with no regard to language. Sorting, merging and the search for a
// place all have to use this one comparison.
bool NamedBefore(const RefusedFile &a, const RefusedFile &b) { return a.fileName < b.fileName; }
} // namespace

void RefusedTableModel::Order(std::vector<RefusedFile> &files) {
  // A few sorted runs, as batches that came together bring them, are
  // merged; anything else is sorted.
  constexpr size_t kMostRuns = 16;
  std::vector<std::vector<RefusedFile>::iterator> runEnds;
  // Each step finds the end of the next ascending run: a, c, b, d gives the ends 2 and 4. It stops
  // at the 17th run, as by then sorting is chosen anyway.
  for (auto end = files.begin(); end != files.end() && runEnds.size() <= kMostRuns;)
    runEnds.push_back(end = std::is_sorted_until(end, files.end(), NamedBefore));
  if (runEnds.size() > kMostRuns) {
    std::sort(files.begin(), files.end(), NamedBefore);
    return;
  }
  // Everything before runEnds[run - 1] is already one sorted run, and the next is merged into it.
  // With one run, or no files, nothing is done.
  for (size_t run = 1; run < runEnds.size(); ++run)
    std::inplace_merge(files.begin(), runEnds[run - 1], runEnds[run], NamedBefore);
}

void RefusedTableModel::SetFiles(std::vector<RefusedFile> files) {
  // Sorted before the reset begins, so views wait only for the move. Update relies on files_ being
  // in this order.
  Order(files);
  beginResetModel();
  files_ = std::move(files);
  endResetModel();
}

// Kept in file-name order here rather than by a sorting view: a hundred
// thousand junk files would cost such a view seconds at each batch.
void RefusedTableModel::Update(std::vector<RefusedFile> arriving, const std::vector<EntryId> &gone) {
  Order(arriving);
  const std::set<EntryId> goneIds(gone.begin(), gone.end());
  // Removals count as much as arrivals, as each would cost the views a signal of its own.
  if (arriving.size() + gone.size() > kRowsChangedInPlace) {
    beginResetModel();
    if (!goneIds.empty())
      std::erase_if(files_, [&goneIds](const RefusedFile &file) { return goneIds.contains(IdOf(file)); });
    std::vector<RefusedFile> merged;
    merged.reserve(files_.size() + arriving.size());
    // Both sides are sorted, so one pass joins them; of equal names, those already in files_ come
    // first, as upper_bound places them in the other branch.
    std::merge(std::make_move_iterator(files_.begin()), std::make_move_iterator(files_.end()),
               std::make_move_iterator(arriving.begin()), std::make_move_iterator(arriving.end()),
               std::back_inserter(merged), NamedBefore);
    files_ = std::move(merged);
    endResetModel();
    return;
  }
  // From the last row to the first, so a removal does not shift the rows still to be looked at.
  // With nothing gone the loop does not start.
  for (int at = static_cast<int>(files_.size()) - 1; at >= 0 && !goneIds.empty(); --at) {
    if (!goneIds.contains(IdOf(files_[static_cast<size_t>(at)]))) continue;
    beginRemoveRows({}, at, at);
    files_.erase(files_.begin() + at);
    endRemoveRows();
  }
  for (RefusedFile &file : arriving) {
    // Searched anew for each file, as the ones inserted before it have shifted the places.
    const auto place = std::upper_bound(files_.begin(), files_.end(), file, NamedBefore);
    const int at = static_cast<int>(place - files_.begin());
    beginInsertRows({}, at, at);
    files_.insert(place, std::move(file));
    endInsertRows();
  }
}

int RefusedTableModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(files_.size());
}

int RefusedTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant RefusedTableModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(files_.size())) return {};
  const RefusedFile &file = files_[static_cast<size_t>(index.row())];
  if (role != Qt::DisplayRole && role != SortRole && role != Qt::ToolTipRole) return {};
  // One text serves display, sorting and tooltip, so a column too narrow for it can still be read
  // in full by pointing at it.
  return index.column() == File ? file.fileName : file.reason;
}

QVariant RefusedTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // A screen reader names each row by its file; the row headers stay hidden.
  if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 &&
      section < static_cast<int>(files_.size()))
    return files_[static_cast<size_t>(section)].fileName;
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char *const kTitles[] = {"Datoteka", "Razlog"};
  return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

void QuestionsModel::SetStats(const std::array<QuestionStats, results::kSlotCount> &stats) {
  beginResetModel();
  // A copy, so the caller's statistics may change or go without the table noticing.
  stats_ = stats;
  endResetModel();
}

int QuestionsModel::rowCount(const QModelIndex &parent) const {
  // One row per slot, fixed by the array's size, so the rows are there even before any statistics
  // are set.
  return parent.isValid() ? 0 : static_cast<int>(stats_.size());
}

int QuestionsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

// In percent, 3 of 4 giving 75. A question with no results gives 0, the same as one nobody got
// right.
double ShareRight(const QuestionStats &stats) { return 100 * RightShare(stats).value_or(0); }

QVariant QuestionsModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  // The row is the slot: the stats of a slot nobody answered carry no number of their own.
  const int slot = index.row();
  const QuestionStats &stats = stats_.at(static_cast<size_t>(slot));
  const auto column = static_cast<Column>(index.column());
  if (role == Qt::DisplayRole) {
    switch (column) {
    case Slot: return slot + 1;
    case Topic: return SlotTopic(slot);
    case Question: return stats.question;
    case Correct: return stats.correct;
    case Right: return QStringLiteral("%1 od %2").arg(stats.right).arg(stats.results);
    // Rounded for display only: 2 of 3 shows as 67 %, while SortRole keeps the unrounded share and
    // so tells close questions apart.
    case Share: return QStringLiteral("%1 %").arg(qRound(ShareRight(stats)));
    case Blank: return stats.blank;
    case CommonKind: return CommonKindText(stats);
    case Discrimination:
      return stats.discrimination ? locale_.toString(*stats.discrimination, 'f', 2) : QStringLiteral("—");
    case Note: return DiscriminationNote(stats);
    case ColumnCount: break;
    }
  } else if (role == SortRole) {
    switch (column) {
    case Slot: return slot;
    case Topic: return SlotTopic(slot);
    case Question: return stats.question;
    case Correct: return stats.correct;
    // By the number itself; as text, "9 od 20" would come after "10 od 20".
    case Right: return stats.right;
    case Share: return ShareRight(stats);
    case Blank: return stats.blank;
    // By how often the kind was made, not by its name, so sorting brings the most frequent
    // mistakes together.
    case CommonKind: return stats.commonKindCount;
    // Below any index, which lies between -1 and 1.
    case Discrimination: return stats.discrimination.value_or(-2.0);
    case Note: return DiscriminationNote(stats);
    case ColumnCount: break;
    }
  } else if (role == Qt::ToolTipRole && column == CommonKind && stats.commonKind) {
    return QString::fromUtf8(InfoOf(stats.commonKind->kind).explanation.data(),
                             static_cast<qsizetype>(InfoOf(stats.commonKind->kind).explanation.size()));
  } else if (role == Qt::ToolTipRole && column == Discrimination) {
    return stats.discrimination
               ? QStringLiteral("Kako se točke te naloge ujemajo s točkami ostalih nalog (od −1 do 1).")
               : QStringLiteral("Izračuna se od %1 rezultatov naprej.").arg(kMinResultsForDiscrimination);
  } else if (role == Qt::TextAlignmentRole &&
             (column == Slot || column == Right || column == Blank || column == Discrimination)) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  } else if (role == Qt::TextAlignmentRole && column == Share) {
    return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
  }
  return {};
}

QVariant QuestionsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < rowCount())
    return QStringLiteral("Naloga %1").arg(section + 1);
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char *const kTitles[] = {"Naloga",       "Vrsta", "Vprašanje",     "Pravilni odgovor",
                                        "Pravilno",     "Delež", "Brez odgovora", "Najpogostejša napaka",
                                        "Razločevanje", "Opomba"};
  // Ties the number of titles to the enum; their order still has to be kept by hand.
  static_assert(std::size(kTitles) == ColumnCount);
  return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

namespace {
QString ExplanationText(MistakeKind kind) {
  const std::string_view explanation = InfoOf(kind).explanation;
  return QString::fromUtf8(explanation.data(), static_cast<qsizetype>(explanation.size()));
}
} // namespace

void WrongAnswersModel::SetQuestion(const QuestionStats &stats) {
  beginResetModel();
  lines_.clear();
  // Kept in the order QuestionStatsOf left them, most given first, and copied, so the model does
  // not depend on stats afterwards.
  for (const WrongAnswer &wrong : stats.wrong) lines_.push_back({wrong.text, wrong.count, wrong.kindText});
  // Blanks are counted apart from the wrong answers, so they get a line of their own, last
  // whatever their number, and none when there are no blanks.
  if (stats.blank > 0) lines_.push_back({QStringLiteral("(prazno)"), stats.blank, KindNameText(MistakeKind::NoAnswer)});
  endResetModel();
}

int WrongAnswersModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int WrongAnswersModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant WrongAnswersModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Line &line = lines_[static_cast<size_t>(index.row())];
  const auto column = static_cast<Column>(index.column());
  // One set of values does for both roles, as the count is returned as a number and sorts as one.
  if (role == Qt::DisplayRole || role == SortRole) {
    switch (column) {
    case Answer: return line.answer;
    case Count: return line.count;
    case Kind: return line.kind;
    case ColumnCount: break;
    }
  } else if (role == Qt::TextAlignmentRole && column == Count) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant WrongAnswersModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // A screen reader names each row by its answer.
  if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < rowCount())
    return lines_[static_cast<size_t>(section)].answer;
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char *const kTitles[] = {"Odgovor", "Kolikokrat", "Vrsta napake"};
  return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

void MistakesModel::SetCounts(const MistakeCounts &counts) {
  beginResetModel();
  counts_ = counts;
  // The rows of the table are these kinds, so they must be renewed together with counts_; a kind
  // nobody made gets no row.
  kinds_ = CountedKinds(counts_);
  endResetModel();
}

int MistakesModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kinds_.size());
}

int MistakesModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant MistakesModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const MistakeKind kind = kinds_[static_cast<size_t>(index.row())];
  const int column = index.column();
  // Not for column 0, which holds the name: the callers below test for it first and run this only
  // for the others.
  const auto count = [this, kind, column] {
    if (column == kTotalColumn) return counts_.ByKind(kind);
    return counts_.byKindAndFamily.at(static_cast<size_t>(kind)).at(static_cast<size_t>(column - kFamilyColumn));
  };
  if (role == Qt::DisplayRole) return column == 0 ? QVariant(KindNameText(kind)) : QVariant(count());
  // The name column sorts by the kind's place in MistakeKind, not by the alphabet, so the enum's
  // order can be had back.
  if (role == SortRole) return column == 0 ? QVariant(static_cast<int>(kind)) : QVariant(count());
  if (role == Qt::ToolTipRole && column == 0) return ExplanationText(kind);
  if (role == Qt::TextAlignmentRole && column > 0) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant MistakesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < rowCount())
    return KindNameText(kinds_[static_cast<size_t>(section)]);
  // The range is checked here, before the section is turned into a family further down.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
  if (section == 0) return QStringLiteral("Vrsta napake");
  if (section == kTotalColumn) return QStringLiteral("Skupaj");
  const std::string_view family = MistakeFamilyName(static_cast<MistakeFamily>(section - kFamilyColumn));
  return QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
}

void ResultsFilterModel::SetFilter(const RowFilter &filter) {
  filter_ = filter;
  // Makes the proxy ask filterAcceptsRow again for its rows; without it the table would go on
  // showing what the old filter let through.
  invalidateFilter();
}

void ResultsFilterModel::setSourceModel(QAbstractItemModel *model) {
  // Cast once here, as comparing and filtering run for every row, and before the base call, which
  // may already need it. Another kind of model leaves it null, and the proxy then sorts plainly
  // and lets every row through.
  results_ = dynamic_cast<const ResultsTableModel *>(model);
  QSortFilterProxyModel::setSourceModel(model);
}

bool ResultsFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const {
  const ResultsTableModel *model = results_;
  // Names are compared by the order worked out beforehand, which also settles equal names by time
  // and rank; other columns go by the base class's comparison.
  if (model == nullptr || left.column() != ResultsTableModel::Name || right.column() != ResultsTableModel::Name)
    return QSortFilterProxyModel::lessThan(left, right);
  return ResultsTableModel::Before(model->shownOrder().at(static_cast<size_t>(left.row())),
                                   model->shownOrder().at(static_cast<size_t>(right.row())));
}

void ResultsFilterModel::sort(int column, Qt::SortOrder order) {
  const bool sourceOrder = results_ != nullptr && column == ResultsTableModel::Name && order == Qt::AscendingOrder;
  // Column -1 tells the proxy to keep the source's own order. The source is already sorted by
  // name, so the usual view needs no comparisons; descending order goes through lessThan.
  QSortFilterProxyModel::sort(sourceOrder ? -1 : column, order);
}

bool ResultsFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
  const ResultsTableModel *model = results_;
  if (model == nullptr || sourceParent.isValid()) return true;
  const auto &rows = model->rows();
  // A row outside the vector is let through without being read, which keeps the index below within
  // bounds.
  return sourceRow < 0 || sourceRow >= static_cast<int>(rows.size()) ||
         PassesFilter(rows[static_cast<size_t>(sourceRow)], filter_);
}

} // namespace kalvero::classview
