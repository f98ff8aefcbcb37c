/*
 * Cuts text into lines and fields, makes text fit for a single log line, and reads or appends to
 * files. Functions that return a string_view point into the caller's text, which must outlive the
 * result. LineAppender keeps a descriptor together with the path it was opened for; Append opens
 * it when needed and swaps it when the path changes.
 */
#include "helpers/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace helpers {

// "a\r\nb\n" gives "a", "b" and "", and an empty text gives one empty line, so the result is never
// empty.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        // With no further line feed, npos as the count takes the rest of the text.
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        out.emplace_back(line);
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

std::string_view StripLineFeeds(std::string_view text) {
    std::size_t b = text.find_first_not_of('\n');
    // Needed before the length is worked out: a text with nothing but line feeds has no first or
    // last position to subtract.
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of('\n');
    return text.substr(b, e - b + 1);
}

std::string Trim(std::string_view text) {
    constexpr std::string_view ws = " \t\r\n\v\f";
    std::size_t b = text.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of(ws);
    return std::string(text.substr(b, e - b + 1));
}

// Without a bar, find gives npos and substr then keeps the whole line.
std::string_view FirstField(std::string_view line) { return line.substr(0, line.find('|')); }

std::optional<std::string_view> SecondField(std::string_view line) {
    std::size_t bar = line.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(bar + 1);
    // For "a|b|c" the rest is "b|c" and the result "b". "a|" gives an empty field, which differs
    // from the nullopt of a line with no bar.
    return rest.substr(0, rest.find('|'));
}

std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass the range test instead of comparing as
        // negative numbers.
        auto byte = static_cast<unsigned char>(ch);
        if ((byte >= 0x20 && byte != 0x7f) || ch == '\t') out += ch;
        else if (ch == '\n') out += "\\n";
        else if (ch == '\r') out += "\\r";
        else {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, not on in, so it comes back as an empty string and
    // not as nullopt.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool AppendLine(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) out << text << '\n';
    if (!out) return engine::Log::Failure("cannot write file " + path);
    return true;
}

LineAppender::~LineAppender() { Close(); }

void LineAppender::Close() {
    if (fd_ >= 0) ::close(fd_);
    // The reset lets Close run again, for instance from the destructor after a failed write,
    // without closing a number that by then belongs to another file.
    fd_ = -1;
}

bool LineAppender::IsOpenOn(const std::string& path) {
    // A file removed or replaced (renamed over) has no name left: no look-up of the path needed.
    struct stat st;
    if (fd_ >= 0 && path == path_ && ::fstat(fd_, &st) == 0 && st.st_nlink > 0) return true;
    Close();
    return false;
}

bool LineAppender::Append(const std::string& path, std::string_view text) {
    if (fd_ >= 0 && path != path_) Close();
    if (fd_ < 0) {
        // O_APPEND puts each write at the current end of the file, even if something else has made
        // it longer; O_CLOEXEC keeps the descriptor out of programs started by exec.
        fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) return engine::Log::Failure("cannot write file " + path);
        path_ = path;
    }
    // Text and line feed are joined first so that they can go out in a single write.
    std::string line(text);
    line += '\n';
    // write may take fewer bytes than asked, so the loop goes on from done; an interrupted call is
    // repeated with done unchanged.
    for (std::size_t done = 0; done < line.size();) {
        ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Makes the next Append open the path again. Part of the line may already be in the
            // file.
            Close();
            return engine::Log::Failure("cannot write file " + path);
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace helpers
