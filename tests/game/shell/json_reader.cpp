// Recursive-descent reader for the state dumps.
#include "tests/game/shell/json_reader.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

// Turns JSON text into a tree of JsonValue nodes and lets callers walk that tree without checking
// each step. The reader keeps one position in the text: value picks a branch by the next
// character, and arrays and objects call back into value for their contents. A false result passes
// straight up, leaving the position where reading stopped for the error message. Lookups that find
// nothing return this shared null value, so chained lookups stay valid.
static const JsonValue kMissing;

const JsonValue& JsonValue::operator[](const std::string& name) const {
  auto found = members.find(name);
  return found == members.end() ? kMissing : found->second;
}

const JsonValue& JsonValue::operator[](size_t index) const {
  return index < items.size() ? items[index] : kMissing;
}

namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  bool document(JsonValue& out, std::string& error) {
    // Only blanks may follow the top value, so "1 2" fails with offset 2.
    bool ok = value(out, 0) && (skipBlanks(), pos_ == text_.size());
    if (!ok) error = "malformed JSON near offset " + std::to_string(pos_);
    return ok;
  }

 private:
  // The top value has depth 0, so 65 nested arrays are read and a 66th is refused before recursion
  // can exhaust the stack.
  static constexpr int MAX_DEPTH = 64;

  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }

  // Blanks stay skipped even when c is not found, so a failed try may still move the position.
  bool consume(char c) {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool word(const char* w) {
    size_t n = std::char_traits<char>::length(w);
    // compare stops at the end of the text, so a cut-off "tru" simply differs.
    if (text_.compare(pos_, n, w) != 0) return false;
    pos_ += n;
    return true;
  }

  bool value(JsonValue& out, int depth) {
    if (depth > MAX_DEPTH) return false;
    skipBlanks();
    if (pos_ >= text_.size()) return false;
    char c = text_[pos_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      out.type = JsonValue::STRING;
      return string(out.text);
    }
    if (word("true")) return out.type = JsonValue::BOOL, out.boolean = true, true;
    if (word("false")) return out.type = JsonValue::BOOL, out.boolean = false, true;
    if (word("null")) return out.type = JsonValue::NUL, true;
    return number(out);
  }

  bool number(JsonValue& out) {
    const char* start = text_.c_str() + pos_;
    char* end = nullptr;
    // strtod stops at the first character it cannot use: for "12," end is two past start and the
    // comma remains.
    out.number = std::strtod(start, &end);
    if (end == start) return false;
    out.type = JsonValue::NUMBER;
    pos_ += static_cast<size_t>(end - start);
    return true;
  }

  bool string(std::string& out) {
    ++pos_;  // opening quote
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) return false;
      char e = text_[pos_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (pos_ + 4 > text_.size()) return false;
          long code = std::strtol(text_.substr(pos_, 4).c_str(), nullptr, 16);
          out += code < 0x80 ? static_cast<char>(code) : '?';
          pos_ += 4;
          break;
        }
        // Covers the escaped quote, backslash and slash, which stand for themselves.
        default:
          out += e;
          break;
      }
    }
    return false;
  }

  bool array(JsonValue& out, int depth) {
    out.type = JsonValue::ARRAY;
    ++pos_;
    if (consume(']')) return true;
    do {
      out.items.emplace_back();
      // After a comma a value is required, so "[1,]" fails here.
      if (!value(out.items.back(), depth + 1)) return false;
    } while (consume(','));
    return consume(']');
  }

  bool object(JsonValue& out, int depth) {
    out.type = JsonValue::OBJECT;
    ++pos_;
    if (consume('}')) return true;
    do {
      skipBlanks();
      std::string name;
      if (pos_ >= text_.size() || text_[pos_] != '"' || !string(name) || !consume(':'))
        return false;
      if (!value(out.members[name], depth + 1)) return false;
    } while (consume(','));
    return consume('}');
  }

  const std::string& text_;
  size_t pos_ = 0;
};

}  // namespace

bool parseJson(const std::string& text, JsonValue& out, std::string& error) {
  // Strings and items are appended while parsing, so old contents must go first.
  out = JsonValue();
  return Parser(text).document(out, error);
}

bool readJsonFile(const std::string& path, JsonValue& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream buffer;
  // An empty file yields empty text, which parseJson rejects at offset 0.
  buffer << in.rdbuf();
  return parseJson(buffer.str(), out, error);
}
