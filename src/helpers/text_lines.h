#pragma once
// Text helpers for the list files: lines split on line feeds only, trimming, field cuts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helpers {

// Every piece between line feeds, the empty one after a final line feed included. A carriage
// return ending a piece is dropped: lines ending in CR LF read as if they ended in LF.
std::vector<std::string> SplitLines(std::string_view text);
// Line feeds removed from both ends (other white space stays).
std::string_view StripLineFeeds(std::string_view text);
// White space removed from both ends.
std::string Trim(std::string_view text);
// The text before the first "|" (the whole text when there is none).
std::string_view FirstField(std::string_view line);
// The text between the first and the second "|"; nothing when the line has no "|".
std::optional<std::string_view> SecondField(std::string_view line);

// The text as one log line: line feeds, carriage returns and the other control characters
// (C0 and DEL, but not the tab) written as escapes ("\n", "\r", "\x1b"), so that no text can
// start a line of its own or move the terminal's cursor. Other bytes, UTF-8 included, stay.
std::string OneLine(std::string_view text);

// Whole-file helpers; nothing when the file cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);
// Appends text followed by a line feed; false and an error line when it cannot.
bool AppendLine(const std::string& path, std::string_view text);

// AppendLine for many lines in a row: the file stays open between lines (each line is still
// written at once).
class LineAppender {
public:
    LineAppender() = default;
    ~LineAppender();
    LineAppender(const LineAppender&) = delete;
    LineAppender& operator=(const LineAppender&) = delete;
    // True when the file open here is still the one at path (so it exists); otherwise it is
    // let go, and the next Append opens path anew.
    bool IsOpenOn(const std::string& path);
    bool Append(const std::string& path, std::string_view text);

private:
    void Close();
    std::string path_;
    int fd_ = -1;
};

}  // namespace helpers
