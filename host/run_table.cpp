#include "host/run_table.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/value_text.h"

namespace host {

namespace {

// What gives a NaN, for the line of a value not written.
constexpr const char* kNaNCauses =
    ", as fmod(x, 0), log(-1), pow(-8, 1 / 3) and angle() with a zero vector give; guard what leads to it, as in "
    "if (y != 0)";

// Below an error's line: its frame, line and column, the expression's line and a
// caret under the place, and for the errors whose text does not say it, how to mend.
void PrintErrorPlace(const InstanceOutcome& o, std::FILE* out) {
  ExpressionErrorRec e = o.error;
  // A missing ";" is shown where it belongs, at the end of the line before.
  if (o.hint.at && ErrorPlaceOf(e, o.expression)) {
    e.textStartOfs = e.textEndOfs = *o.hint.at;
    e.textLineNum = uint32_t(1 + std::count(o.expression.begin(), o.expression.begin() + *o.hint.at, '\r'));
  }
  const auto place = ErrorPlaceOf(e, o.expression);
  std::string where;
  if (e.frame > 0) where = "frame " + std::to_string(e.frame - 1);
  if (place) {
    where += where.empty() ? "" : ", ";
    where += "line " + std::to_string(e.textLineNum) + ", column " + std::to_string(place->column);
  }
  if (!where.empty()) {
    std::fprintf(out, "  at %s\n", where.c_str());
  } else if (e.ID > 0) {
    std::fprintf(out, "  in the instance's \"sources\", before any frame was evaluated\n");
  }
  if (place && !place->line.empty()) std::fprintf(out, "  %s\n  %s\n", place->line.c_str(), place->marker.c_str());
  if (!o.hint.text.empty()) std::fprintf(out, "  %s\n", o.hint.text.c_str());
  if (const char* hint = MendHint(e.ID)) std::fprintf(out, "  to mend: %s\n", hint);
  if (!o.page.empty()) std::fprintf(out, "  explained in %s\n", o.page.c_str());
}

// A written value as the run table shows it.
void AppendTableCell(std::string& cell, const RunReport& report, const WrittenValue& w) {
  AppendCellText(cell, report.targets[w.target].type, w.data, w.Size());
  if (w.Kind() != WriteKind::Value) cell += " (key)";
}

// One write placed in the run table: its row and its column.
struct TableCell {
  int32_t frame = 0;
  uint32_t column = 0;
  uint32_t write = 0;  // in RunReport::writes
};

// The cells of the run table in frame order, a frame's cells in the order written;
// `columns` gets the column titles in the order their channels were first written.
// Targets of the same names share a column.
std::vector<TableCell> TableCells(const RunReport& report, std::vector<std::string>& columns) {
  constexpr uint32_t kNone = UINT32_MAX;
  std::vector<uint32_t> targetColumn(report.targets.size(), kNone);
  std::vector<TableCell> cells;
  cells.reserve(report.writes.size());
  for (size_t i = 0; i < report.writes.size(); ++i) {
    const WrittenValue& w = report.writes[i];
    uint32_t& column = targetColumn[w.target];
    if (column == kNone) {
      const WriteTarget& t = report.targets[w.target];
      const std::string title = t.objectName + "." + t.channel;
      column = uint32_t(std::find(columns.begin(), columns.end(), title) - columns.begin());
      if (column == columns.size()) columns.push_back(title);
    }
    cells.push_back({w.frame, column, uint32_t(i)});
  }
  // Passes write their frames in order, the frame after each pass's own included; a
  // key can fall elsewhere.
  const auto byFrame = [](const TableCell& a, const TableCell& b) { return a.frame < b.frame; };
  if (!std::is_sorted(cells.begin(), cells.end(), byFrame)) std::stable_sort(cells.begin(), cells.end(), byFrame);
  return cells;
}

// Calls `row(frame, shown)` for each frame with cells, where shown[column] is the
// frame's last cell in that column, or null.
template <class RowFn>
void ForEachRow(const std::vector<TableCell>& cells, size_t columns, RowFn row) {
  std::vector<const TableCell*> shown(columns);
  for (size_t i = 0; i < cells.size();) {
    std::fill(shown.begin(), shown.end(), nullptr);
    const int32_t frame = cells[i].frame;
    for (; i < cells.size() && cells[i].frame == frame; ++i) shown[cells[i].column] = &cells[i];
    row(frame, shown);
  }
}

}  // namespace

void PrintRunTable(const RunReport& report, std::FILE* out) {
  // Columns in the order the channels were first written; the last value per frame.
  std::vector<std::string> columns;
  const std::vector<TableCell> cells = TableCells(report, columns);

  // Only the cells shown (a frame's last in its column) count for the widths. Their
  // texts are kept end to end, row after row, for the lines: a long run's numbers are
  // turned into text once.
  std::vector<size_t> widths;
  for (const std::string& c : columns) widths.push_back(c.size());
  std::string texts;
  std::vector<size_t> textEnds;
  ForEachRow(cells, columns.size(), [&](int32_t, const std::vector<const TableCell*>& shown) {
    for (size_t i = 0; i < shown.size(); ++i) {
      const size_t start = texts.size();
      if (shown[i] != nullptr) AppendTableCell(texts, report, report.writes[shown[i]->write]);
      textEnds.push_back(texts.size());
      widths[i] = std::max(widths[i], texts.size() - start);
    }
  });
  if (!columns.empty()) {
    // Rows are laid out whole and written many at once: a long run has a line per
    // frame. Every column but the last is padded to its width; a cell's text ends at a
    // zero byte, as it always has.
    constexpr size_t kWriteAt = size_t(1) << 16;
    std::string line;
    auto cell = [&](size_t i, std::string_view cellText) {
      const size_t width = i + 1 < columns.size() ? widths[i] : 0;
      const size_t n = strnlen(cellText.data(), cellText.size());
      line += "  ";
      line.append(cellText.data(), n);
      if (n < width) line.append(width - n, ' ');
    };
    auto put = [&] {
      std::fwrite(line.data(), 1, line.size(), out);
      line.clear();
    };
    auto putWhenFull = [&] {
      if (line.size() >= kWriteAt) put();
    };
    line = " frame";
    for (size_t i = 0; i < columns.size(); ++i) cell(i, columns[i]);
    line += '\n';
    size_t next = 0, start = 0;
    ForEachRow(cells, columns.size(), [&](int32_t frame, const std::vector<const TableCell*>&) {
      // The frame right-aligned in six places, as "%6d" puts it.
      char number[16];
      const size_t digits = size_t(std::to_chars(number, number + sizeof number, frame).ptr - number);
      if (digits < 6) line.append(6 - digits, ' ');
      line.append(number, digits);
      for (size_t i = 0; i < columns.size(); ++i) {
        const size_t end = textEnds[next++];
        cell(i, std::string_view(texts).substr(start, end - start));
        start = end;
      }
      if (frame >= report.sceneFrames) {
        line += "  (past the scene's end: evaluated ahead by the last pass)";
      } else if (frame == int64_t(report.to) + 1) {
        line += "  (past the range's end: evaluated ahead by the last pass)";
      }
      line += '\n';
      putWhenFull();
    });
    put();
  } else {
    std::fprintf(out, "nothing written\n");
  }

  for (const NotWritten& n : report.notWritten)
    std::fprintf(out, "%s at frame %d: not written: %s%s\n", n.variable.c_str(), int(n.frame), n.why.c_str(),
                 n.why.find("NaN") != std::string::npos ? kNaNCauses : "");
  for (const auto& c : report.created) {
    const std::string parent = c["parent"].is_null() ? "" : " under " + c["parent"].get<std::string>();
    std::fprintf(out, "created %s (%s)%s\n", c["object"].get<std::string>().c_str(),
                 c["type"].get<std::string>().c_str(), parent.c_str());
  }
  for (const InstanceOutcome& o : report.instances) {
    if (o.controlDataReset) std::fprintf(out, "%s: warning: %s\n", o.name.c_str(), ResetWarning(o).c_str());
    for (const std::string& log : o.buildLogs) std::fprintf(out, "%s: build log %s\n", o.name.c_str(), log.c_str());
    if (o.result == "ok") {
      std::fprintf(out, "%s: ok (%s)\n", o.name.c_str(), o.Evaluation().c_str());
      continue;
    }
    if (!o.notBuilt.empty()) std::fprintf(out, "%s: not built: %s\n", o.name.c_str(), o.notBuilt.c_str());
    if (o.result == "skipped") {
      std::fprintf(out, "%s: skipped: %s\n", o.name.c_str(), kSkippedNote);
      continue;
    }
    if (o.initResult != 0) {
      std::fprintf(out, "%s: error: \"INIT\" answered %d%s%s\n", o.name.c_str(), int(o.initResult),
                   o.description.empty() ? "" : ": ", o.description.c_str());
      continue;
    }
    if (!o.failure.empty()) {
      std::fprintf(out, "%s: error: %s\n", o.name.c_str(), o.failure.c_str());
      if (o.failureFrame >= 0) std::fprintf(out, "  at frame %d\n", int(o.failureFrame));
      continue;
    }
    const ExpressionErrorRec& e = o.error;
    // The text the plug-in describes the failure with, as a host would show it.
    const std::string text = !o.description.empty()
                                 ? o.description
                                 : std::string(e.explanationString, strnlen(e.explanationString, sizeof e.explanationString));
    std::fprintf(out, "%s: %s %d: %s\n", o.name.c_str(), o.result.c_str(), int(e.ID), text.c_str());
    PrintErrorPlace(o, out);
  }
  if (report.interrupted) std::fprintf(out, "interrupted\n");
}

}  // namespace host
