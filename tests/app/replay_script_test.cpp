// The script checker of ironflag-replay, as a plain function on text.
#include "app/replay/replay_script.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>

#include "app/platform/keycodes.h"

namespace {

// Runs script text through parseReplayScript and checks what comes out: the list of commands for a
// good script, the exact error text for a bad one. Good scripts go through parseOk, which records
// a failed parse with its error but does not stop the test, so the longer tests assert the number
// of commands before they index the list. The key names, the usage text and the hash format are
// then held against the same parser, so that what the help and the formatter print stays readable
// by it. Each parse fills a vector of its own, so no test depends on another.
std::vector<ReplayCommand> parseOk(const std::string& text) {
  std::vector<ReplayCommand> commands;
  std::string error;
  EXPECT_TRUE(parseReplayScript(text, "s.script", commands, error)) << error;
  return commands;
}

TEST(ReplayScript, ReadsEveryCommandWithItsArguments) {
  std::vector<ReplayCommand> c = parseOk(
      "# a comment line\n"
      "\n"
      "step 0x14   # hexadecimal, trailing comment\n"
      "pass 3\n"
      "run 1000\n"
      "keydown LEFT\n"
      "keyrepeat 0x141\n"
      "keyup F11\n"
      "char 255\n"
      "type  a#b \r\n"
      "mousemove -5 460\n"
      "mousedown right 10 20\n"
      "mouseup left 0 0\n"
      "resize 300 0\n"
      "close\n"
      "screenshot out/a.ppm\n"
      "dump d.json\n"
      "record r.wav");
  // The text has 18 lines; the comment and the blank line give no command, which leaves 16. The
  // assertion is fatal because the lines below index up to c[15].
  ASSERT_EQ(c.size(), 16u);
  EXPECT_EQ(c[0].op, ReplayOp::Step);
  EXPECT_EQ(c[0].a, 20);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].op, ReplayOp::Pass);
  EXPECT_EQ(c[1].a, 3);
  EXPECT_EQ(c[2].op, ReplayOp::Run);
  EXPECT_EQ(c[3].a, VK_LEFT);
  EXPECT_EQ(c[4].op, ReplayOp::KeyRepeat);
  EXPECT_EQ(c[4].a, 0x141);  // the key table, not the script, reduces codes modulo 256
  EXPECT_EQ(c[5].a, VK_F11);
  EXPECT_EQ(c[6].a, 255);
  EXPECT_EQ(c[7].op, ReplayOp::Type);
  EXPECT_EQ(c[7].text, " a#b ");  // the rest after one blank, '#' included, CR dropped
  EXPECT_EQ(c[8].a, -5);
  EXPECT_EQ(c[8].b, 460);
  EXPECT_TRUE(c[9].right);
  EXPECT_FALSE(c[10].right);
  // A height of 0 passes the checker; resize refuses negative sizes, not zero.
  EXPECT_EQ(c[11].b, 0);
  EXPECT_EQ(c[12].op, ReplayOp::Close);
  EXPECT_EQ(c[13].text, "out/a.ppm");
  EXPECT_EQ(c[14].op, ReplayOp::Dump);
  EXPECT_EQ(c[14].line, 17);
  // The script ends without a newline, so this also shows that an unfinished last line is read.
  EXPECT_EQ(c[15].op, ReplayOp::Record);
  EXPECT_EQ(c[15].text, "r.wav");
}

TEST(ReplayScript, KeyNamesAndCodes) {
  struct Case {
    const char* token;
    int code;
  };
  // A single digit is the key of that name, not a code: "9" gives '9', which is 57, while "13"
  // gives code 13. Names are matched with their case, so "left" and "a" are refused although LEFT
  // and A are keys. The result -1 stands for a refused token.
  const Case cases[] = {
      {"SPACE", VK_SPACE},
      {"ESCAPE", VK_ESCAPE},
      {"RETURN", VK_RETURN},
      {"BACK", VK_BACK},
      {"TAB", VK_TAB},
      {"DELETE", VK_DELETE},
      {"HOME", VK_HOME},
      {"END", VK_END},
      {"F1", VK_F1},
      {"F12", VK_F12},
      {"A", 'A'},
      {"Z", 'Z'},
      {"0", '0'},
      {"9", '9'},
      {"13", 13},
      {"0x26", VK_UP},
      {"F13", -1},
      {"F0", -1},
      {"a", -1},
      {"left", -1},
      {"0x10000", -1},
      {"-1", -1},
      {"AB", -1},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(parseReplayKey(test.token), test.code) << test.token;
  }
}

TEST(ReplayScript, MalformedLinesNameTheFirstFault) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"pass 1\njump 3\n", "s.script:2: unknown command 'jump'"},
      {"pass\n", "s.script:1: pass: missing argument (1 expected)"},
      {"close now\n", "s.script:1: close: extra token 'now'"},
      {"step 0\n", "s.script:1: step: 0 is out of range (1 to 1000)"},
      {"step 1001\n", "s.script:1: step: 1001 is out of range (1 to 1000)"},
      {"pass 0\n", "s.script:1: pass: 0 is out of range (1 to 100000000)"},
      {"run ten\n", "s.script:1: 'ten' is not a number"},
      {"pass -1\n", "s.script:1: '-1' is not a number"},
      {"char 256\n", "s.script:1: char: 256 is out of range (0 to 255)"},
      {"keydown SHIFT\n", "s.script:1: unknown key 'SHIFT' (--help lists the key names)"},
      {"mousedown middle 1 2\n", "s.script:1: unknown mouse button 'middle' (left or right)"},
      {"mousemove 1 40000\n", "s.script:1: mousemove: 40000 is out of range (-32768 to 32767)"},
      {"resize 300\n", "s.script:1: resize: missing argument (2 expected)"},
      {"resize -1 10\n", "s.script:1: '-1' is not a number"},
      {"type\n", "s.script:1: type: missing text"},
      {"dump a b\n", "s.script:1: dump: extra token 'b'"},
      {"pass 1\r\n\r\nstep 0x\n", "s.script:3: '0x' is not a number"},
      {"checkhash 12345678901234567\n",
       "s.script:1: checkhash: '12345678901234567' is not a hash (1 to 16 hexadecimal digits)"},
      {"checkhash 0x\n", "s.script:1: checkhash: '0x' is not a hash (1 to 16 hexadecimal digits)"},
      {"checkhash 12g4\n",
       "s.script:1: checkhash: '12g4' is not a hash (1 to 16 hexadecimal digits)"},
      {"checkhash\n", "s.script:1: checkhash: missing argument (1 expected)"},
  };
  for (const Case& test : cases) {
    std::vector<ReplayCommand> commands;
    std::string error;
    EXPECT_FALSE(parseReplayScript(test.script, "s.script", commands, error)) << test.script;
    // The whole message is compared, since its file name and line number are what leads the user
    // to the fault.
    EXPECT_EQ(error, test.error) << test.script;
  }
}

// The usage is what a new user reads before guessing: every command the checker takes is in
// it with its arguments, and every key name it lists is one the checker takes, as one word.
TEST(ReplayUsage, ListsEveryCommandAndEveryKeyName) {
  const std::string usage = replayUsage();
  const char* commands[] = {"step MS",
                            "pass N",
                            "run MS",
                            "keydown KEY",
                            "keyrepeat KEY",
                            "keyup KEY",
                            "char CODE",
                            "type TEXT",
                            "mousemove X Y",
                            "mousedown left|right X Y",
                            "mouseup left|right X Y",
                            "resize W H",
                            "close",
                            "screenshot FILE",
                            "dump FILE",
                            "checkhash HEX"};
  for (const char* command : commands) {
    // The line break and two blanks in front make the command start a line of its own; the blank
    // behind ends its last argument, so "step MS" would not be found in "step MSEC".
    EXPECT_NE(usage.find(std::string("\n  ") + command + " "), std::string::npos) << command;
  }
  // The 7 skips the heading's end itself, six characters and the line break, so that the key list
  // starts with its first name.
  std::istringstream keyText(usage.substr(usage.find("names:\n") + 7));
  // Splitting at white space into a set compares whole words: F1 does not count as listed merely
  // because F12 contains it.
  std::set<std::string> listed{std::istream_iterator<std::string>(keyText), {}};
  for (const ReplayKeyName& key : replayKeyNames()) {
    EXPECT_EQ(parseReplayKey(key.name), key.code) << key.name;
    EXPECT_EQ(listed.count(key.name), 1u) << key.name;
  }
  // These fixed names keep the test meaningful if replayKeyNames() came back empty, when the loop
  // above would check nothing.
  for (const char* name : {"ESCAPE", "F12", "Q", "7"}) EXPECT_EQ(listed.count(name), 1u) << name;
}

// All 64 bits of a hash survive the round trip through its text, leading zeros included.
TEST(ReplayScript, CheckhashReadsBackWhatItsFormatWrites) {
  // Zero and 0x00ff need padding, the third value has its top bit set, and the last has all 64
  // bits set, so a signed or 32-bit step on the way would show.
  for (uint64_t hash :
       {uint64_t{0}, uint64_t{0x00ff}, uint64_t{0xfedcba9876543210}, ~uint64_t{0}}) {
    const std::string text = formatStateHash(hash);
    EXPECT_EQ(text.size(), 16u);
    // The same digits are read bare and with 0X in front; the prefix does not count towards the
    // limit of 16 digits.
    std::vector<ReplayCommand> c = parseOk("checkhash " + text + "\ncheckhash 0X" + text + "\n");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].op, ReplayOp::CheckHash);
    EXPECT_EQ(c[0].hash, hash) << text;
    EXPECT_EQ(c[1].hash, hash) << text;
  }
  // Reading is looser than writing: fewer than 16 digits and mixed case are accepted.
  EXPECT_EQ(parseOk("checkhash Ab\n")[0].hash, 0xabu);
}

TEST(ReplayScript, EmptyAndCommentOnlyScriptsHaveNoCommands) {
  EXPECT_TRUE(parseOk("").empty());
  EXPECT_TRUE(parseOk("  # nothing\n\t\n#\n").empty());
}

}  // namespace
